#!/usr/bin/env bash
# Builds and starts the demo promo server on 127.0.0.1 (default port 8765;
# --port N picks another, --port 0 any free one). It serves a house-ad feed,
# an ad switch feed and pictures the project draws itself; then, in another
# terminal: ./scripts/run-game.sh --promo-server http://127.0.0.1:8765
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWS_BUILD_TESTS=OFF -DWS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target serve_promo -j"$(nproc)"
exec "$build/serve_promo" "$@"
