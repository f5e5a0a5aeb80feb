#!/usr/bin/env bash
# Builds the tests of the threaded code with ThreadSanitizer (-DKV_TSAN=ON) into build-tsan/ (or
# $KV_TSAN_BUILD_DIR) and runs them: the change notification of the shell layer, the shell
# change notifier with its watcher thread, and the framework's threads and hand-overs. Any race
# or lock-order report fails the run. Extra arguments go to CMake when the folder is configured.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_TSAN_BUILD_DIR:-$root/build-tsan}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_BUILD_BENCH=OFF \
    "${launcher[@]}" "$@"
fi
cmake --build "$build" --parallel "${KV_JOBS:-$(nproc)}" --target shell_tests kvShellControls_tests controls_tests
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/shell/shell_tests" --gtest_filter='ChangeNotify*'
"$build/tests/kvShellControls/kvShellControls_tests" --gtest_filter='ChangeNotifier*'
# Left out: a hand-over's exception reaching its thread. The exception object is shared through
# std::exception_ptr, whose reference count lives in the uninstrumented libstdc++, so the
# sanitizer does not see that the last owner frees it and reports a race that is not there.
"$build/tests/controls/controls_tests" --gtest_filter='*Thread*:*Synchronize*:*HandOver*:-*ExceptionsOfHandOversReachTheirThread*'
