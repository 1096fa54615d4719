#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   --sanitize   build and run with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
build="$root/build/test"
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; build="$root/build/asan" ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
"$root/scripts/install-deps.sh"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWS_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j"$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure --timeout 600 -j"$jobs"
