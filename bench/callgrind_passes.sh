#!/bin/sh
# Instructions per frame of each pass of bench_frame's timed frames, counted
# by callgrind over every thread (llvmpipe's rasterisers too), so the figures
# hold on a busy machine. Each pass ends with a finish and a mark function;
# callgrind dumps before each mark, and the dumps are summed per mark.
#
#   bench/callgrind_passes.sh BENCH_FRAME CONFIG [FRAMES] [OUTDIR]
set -eu
bench=$1
config=$2
frames=${3:-10}
out=${4:-$(mktemp -d)}
mkdir -p "$out"
set --
for pass in Update Shadows View Stretch MiniMap Canvases Overlay Present; do
  set -- "$@" "--dump-before=ws::(anonymous namespace)::CallgrindPass$pass()"
done
LP_NUM_THREADS=${LP_NUM_THREADS:-2} valgrind --tool=callgrind --smc-check=all-non-file \
  --callgrind-out-file="$out/callgrind.out" \
  --zero-before='ws::(anonymous namespace)::CallgrindMeasureBegin()' \
  --dump-before='ws::(anonymous namespace)::CallgrindMeasureEnd()' "$@" \
  "$bench" --warmup 30 --frames "$frames" --config "$config" >"$out/bench.txt" 2>"$out/valgrind.txt"
# Each dump names the mark it was taken before and holds the cost since the
# dump before it: the pass that mark ends.
for f in "$out"/callgrind.out.[0-9]*; do
  trigger=$(sed -n 's/^desc: Trigger: --dump-before=\(.*\)/\1/p' "$f" | head -1)
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$f" | head -1)
  echo "$trigger ${total:-0}"
done | awk -v frames="$frames" '
  /CallgrindPass/ { name = $0; sub(/.*CallgrindPass/, "", name); sub(/\(\).*/, "", name); sum[name] += $NF; all += $NF; next }
  /CallgrindMeasureEnd/ { sum["(after the last pass)"] += $NF; all += $NF }
  END {
    printf "%-22s %14s\n", "pass", "Minstr/frame"
    for (n in sum) printf "%-22s %14.1f\n", n, sum[n] / frames / 1e6
    printf "%-22s %14.1f\n", "all", all / frames / 1e6
  }'
