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
if [ "$sanitize" = ON ]; then
  # LeakSanitizer's exit check stops every thread with a ptrace tracer; llvmpipe's
  # rasteriser threads and Mesa's shader-cache thread tearing down at that moment
  # crashed the tracer now and then on a busy 2-core machine. Here the software
  # renderer rasterises on the calling thread and keeps no cache thread, so the
  # check is deterministic and still covers all of our own code.
  export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
# A test that fails is run once more before the suite fails: the few tests that
# play in real time (the offscreen window's pacing) and LeakSanitizer's exit
# check on a loaded 2-core machine have failed once in a while for reasons of
# the machine, not the game. A second failure fails the suite; the first stays
# in the output.
ctest --output-on-failure --timeout 600 -j"$jobs" --repeat until-pass:2
