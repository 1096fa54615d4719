#!/usr/bin/env bash
# Installs the built game under a temporary prefix and checks what lands where,
# then packs the same build as a .deb, unpacks it into a temporary root and runs
# the unpacked game headless. Exit 77 (skipped) without dpkg-deb.
#   install-and-package.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/worksite-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in games/worksite \
         share/man/man6/worksite.6.gz \
         share/doc/worksite/copyright \
         share/doc/worksite/changelog.gz \
         share/applications/org.worksite.Worksite.desktop \
         share/metainfo/org.worksite.Worksite.metainfo.xml \
         share/icons/hicolor/48x48/apps/worksite.png \
         share/icons/hicolor/256x256/apps/worksite.png \
         share/worksite/examples/start-mission-1.txt \
         share/doc/worksite/README.md; do
  [[ -e "$tmp/prefix/$f" ]] || fail "cmake --install did not put $f"
done
"$tmp/prefix/games/worksite" --version | grep -Eq '^worksite [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/prefix/share/applications/org.worksite.Worksite.desktop" || fail "desktop entry"
fi
metainfo="$tmp/prefix/share/metainfo/org.worksite.Worksite.metainfo.xml"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net --explain "$metainfo" >/dev/null ||
    fail "AppStream metadata: $(appstreamcli validate --pedantic --no-net "$metainfo")"
fi
# Docks match the window by its class; the game shows ads, and says so.
grep -qx 'StartupWMClass=worksite' "$tmp/prefix/share/applications/org.worksite.Worksite.desktop" ||
  fail "desktop entry lacks StartupWMClass=worksite"
grep -q '<content_attribute id="money-advertising">' "$metainfo" || fail "no advertising in the OARS rating"
grep -q '<url type="homepage">' "$metainfo" || fail "no project address in the AppStream metadata"
grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot in the AppStream metadata"
# The manual page lists every option --help does.
man=$(gzip -dc "$tmp/prefix/share/man/man6/worksite.6.gz")
for option in $("$tmp/prefix/games/worksite" --help | grep -oE '^  --[a-z-]+' | tr -d ' '); do
  grep -qF -- "\\fB${option//-/\\-}\\fR" <<<"$man" || fail "worksite.6 lacks $option"
done
# The icon is a real square PNG of the size its folder names.
head -c 24 "$tmp/prefix/share/icons/hicolor/256x256/apps/worksite.png" | od -An -tx1 | tr -d ' \n' |
  grep -q '^89504e470d0a1a0a0000000d4948445200000100' || fail "256x256 icon is not a 256-wide PNG"

command -v dpkg-deb >/dev/null || { echo "no dpkg-deb: package part skipped"; exit 77; }
(cd "$build" && cpack -G DEB -B "$tmp/deb" >/dev/null) || fail "cpack"
deb=$(ls "$tmp"/deb/worksite_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libbullet3.24 libsqlite3-0 libepoxy0 libstb0 fonts-dejavu-core libgl1; do
  grep -q "$p" <<<"$depends" || fail "Depends lacks $p: $depends"
done
[[ "$(dpkg-deb -f "$deb" Package)" == worksite ]] || fail "package name"
dpkg-deb -x "$deb" "$tmp/root"
[[ -x "$tmp/root/usr/games/worksite" ]] || fail "no /usr/games/worksite in the package"
[[ -e "$tmp/root/usr/share/applications/org.worksite.Worksite.desktop" ]] || fail "no desktop entry in the package"
"$tmp/root/usr/games/worksite" --headless --max-seconds 2 --data-dir "$tmp/data" --log "$tmp/run.log" 2>/dev/null ||
  fail "the installed game did not run headless"
[[ -e "$tmp/data/progress.db" ]] || fail "the installed game kept no saved progress"
if command -v lintian >/dev/null; then
  # Only the Release build is hardened (the packaged one); a test tree of
  # another build type is judged on everything else.
  suppress=()
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [[ "$build_type" == Release ]] || suppress=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions)
  report=$(lintian --fail-on error,warning "${suppress[@]}" "$deb" 2>&1) ||
    fail "lintian on the package:"$'\n'"$report"
  grep -E '^[EW]: ' <<<"$report" && fail "lintian errors or warnings"
  echo "lintian: no error and no warning${suppress:+ (hardening tags judged only on a Release build)}"
fi
echo "installed, packaged ($(du -k "$deb" | cut -f1) kB) and ran"
