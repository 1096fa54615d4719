#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the game
# (see `scripts/run-game.sh --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWS_BUILD_TESTS=OFF -DWS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target worksite -j"$(nproc)"
exec "$build/worksite" "$@"
