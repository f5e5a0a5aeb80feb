#!/usr/bin/env bash
# scripts/monkey.sh [EVENTS] [SEED]: the long run of the random-input driver (1,000,000 events by
# default) against the demonstration's main window with every page in every look, in the
# sanitizer build (build-asan, or $KV_ASAN_BUILD_DIR): AddressSanitizer and
# UndefinedBehaviorSanitizer stop it at the first memory or undefined-behaviour fault, and
# LeakSanitizer reports what is left at the end. The driver itself runs on a temporary home
# folder (HOME and the XDG folders pointed into it, every change to files fenced into it, the
# folder removed at the end), so the real home folder is never read or changed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
events="${1:-1000000}"
seed="${2:-20261213}"
build="${KV_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/setup.sh"
KV_BUILD_DIR="$build" KV_TARGETS=kv_monkey "$root/scripts/build.sh" -DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
export FONTCONFIG_FILE="$root/tests/support/fonts.conf"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$build/tests/app/kv_monkey" --events "$events" --seed "$seed"
