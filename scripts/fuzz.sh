#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#
# Builds the libFuzzer program of one reader (style, form, png, imagecollection, numericedit, calcengine) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/ (or $KV_FUZZ_BUILD_DIR), and
# runs it for SECONDS on one core, starting from the seeds (fuzz/corpus/TARGET) and the inputs
# that once found a fault (fuzz/regressions/TARGET). The corpus it grows stays in the build
# folder. An input that finds a fault is copied into fuzz/regressions/TARGET, where CTest
# replays it in every build from then on, and the script fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh style|form|png|imagecollection|numericedit|calcengine SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
case "$target" in
  style|form|png|imagecollection|numericedit|calcengine) ;;
  *) echo "fuzz.sh: unknown target '$target' (style, form, png, imagecollection, numericedit, calcengine)" >&2; exit 2 ;;
esac
build="${KV_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target "fuzz_$target"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
regressions="$root/fuzz/regressions/$target"
mkdir -p "$corpus" "$findings" "$regressions"

export FONTCONFIG_FILE="$root/tests/support/fonts.conf"
export KV_BACKEND=headless
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

status=0
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus" "$root/fuzz/corpus/$target" "$regressions" || status=$?

found=0
for f in "$findings"/*; do
  [ -f "$f" ] || continue
  cp "$f" "$regressions/"
  echo "fuzz.sh: kept $(basename "$f") in fuzz/regressions/$target" >&2
  rm "$f"
  found=1
done
echo "fuzz.sh: corpus $(find "$corpus" -type f | wc -l) inputs in $corpus"
if [ $status -ne 0 ] || [ $found -ne 0 ]; then
  echo "fuzz.sh: the $target fuzzer found a fault" >&2
  exit 1
fi
