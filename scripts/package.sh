#!/usr/bin/env bash
# Builds a release of the game and packs it as a .deb with CPack; prints the
# package's path. The package depends on the Debian runtime packages of the
# libraries the game links (found by dpkg-shlibdeps), the font and the GL drivers.
#   ./scripts/package.sh [OUTDIR]   (default: build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build/package"}
"$root/scripts/install-deps.sh"
build="$root/build/release-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWS_BUILD_TESTS=OFF -DWS_BUILD_BENCH=OFF -DWS_SCREENSHOTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls -1 "$out"/worksite_*.deb
echo "AppStream screenshots (to publish at the project's address): $build/packaging/screenshots/"
