#!/usr/bin/env bash
# Runs every `--headless` line of the README as written (the built game for
# ./scripts/run-game.sh, which would build a release first; /tmp/ moved into a
# folder of this run's own) and expects each to end by itself with status 0.
#   headless-lines.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
game=$2/worksite
tmp=$(mktemp -d "${TMPDIR:-/tmp}/worksite-readme-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_DATA_HOME=$tmp/data
unset WORKSITE_DATA_DIR
# Under the sanitizers the game's exit unloads the GL driver before the leak
# check runs, so the driver's own allocations can no longer be told from ours
# by library name; the in-process suites check our leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0"
cd "$src"
count=0
while IFS= read -r line; do
  args=${line#*./scripts/run-game.sh }
  args=${args%%#*}
  args=${args//\/tmp\//$tmp/}
  count=$((count + 1))
  echo "README: worksite $args"
  status=0
  # shellcheck disable=SC2086  # the words of the line, as a shell would split them
  timeout 300 "$game" $args >"$tmp/out.txt" 2>&1 || status=$?
  if ((status != 0)); then
    tail -n 5 "$tmp/out.txt" >&2
    echo "FAIL: status $status from: $line" >&2
    exit 1
  fi
done < <(grep -E '^ +\./scripts/run-game\.sh .*--headless' README.md)
((count > 0)) || { echo "FAIL: no --headless line found in README.md" >&2; exit 1; }
echo "$count README lines ended by themselves with status 0"
