#!/usr/bin/env bash
# Runs a command on an X server of its own with no window manager. Xvfb picks
# a free display itself (-displayfd), so runs side by side never collide, as
# xvfb-run -a can; -noreset: the server stays up between one test's window
# and the next (a reset refuses the connections that come meanwhile).
#   with-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -euo pipefail
size=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/worksite-xvfb-XXXXXX")
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do
  [[ -s "$tmp/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$tmp/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$tmp/display") "$@"
