#!/usr/bin/env bash
# Runs the reference workload on our host and on the peer engine alternately, three times
# each (RUNS=n to change), and prints the median of every figure and the ratio ours/peer.
#
#   bench/compare_reference.sh            builds bench_reference in build/bench-release
#   BUILD=dir PEER=path/run.sh RUNS=5 bench/compare_reference.sh
#
# The peer is ../shared/bench/peer-godot/run.sh (Godot 3.2 with Bullet, Debian's godot3;
# it installs godot3 and Xvfb itself when they are missing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/bench-release}"
PEER="${PEER:-$ROOT/../shared/bench/peer-godot/run.sh}"
RUNS="${RUNS:-3}"
[ -x "$PEER" ] || [ -f "$PEER" ] || { echo "peer benchmark not found: $PEER (set PEER=...)" >&2; exit 2; }

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS_BUILD_TESTS=OFF \
    -DHS_ONLY="src/engine/core;src/engine/physics;src/engine/nav;bench/reference" >/dev/null
fi
ninja -C "$BUILD" reference_workload >/dev/null
OURS="$BUILD/bench/reference/reference_workload"

WORK="$(mktemp -d /tmp/compare-reference.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

# value NAME FILE...: the number after "NAME=" on the RESULT / checksum lines (the peer
# prints its checksum line on stderr, prefixed with the run number).
value() {
  local n="$1"; shift
  cat "$@" | grep -E '(^|\] )(RESULT|checksum)' | grep -oE "(^| )$n=[0-9.]+" | head -1 | cut -d= -f2
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

FIGS=(sim_seconds_per_wall_second workload_ms_per_frame_mean workload_ms_per_frame_p99 navmesh_bake_ms
      retargets timeouts path_points rays fan_hits los_visible)
for ((r = 1; r <= RUNS; r++)); do
  echo "[run $r/$RUNS] ours" >&2
  "$OURS" >"$WORK/ours$r.txt"
  echo "[run $r/$RUNS] peer" >&2
  bash "$PEER" 1 >"$WORK/peer$r.txt" 2>"$WORK/peer$r.err" || { cat "$WORK/peer$r.err" >&2; exit 1; }
done

printf '%-30s %14s %14s %12s\n' figure "ours (median)" "peer (median)" "ours/peer"
for f in "${FIGS[@]}"; do
  o=(); p=()
  for ((r = 1; r <= RUNS; r++)); do
    o+=("$(value "$f" "$WORK/ours$r.txt")")
    p+=("$(value "$f" "$WORK/peer$r.txt" "$WORK/peer$r.err")")
  done
  om=$(median "${o[@]}"); pm=$(median "${p[@]}")
  ratio=$(awk -v a="$om" -v b="$pm" 'BEGIN { if (b == 0) print "-"; else printf "%.3f", a / b }')
  printf '%-30s %14s %14s %12s\n' "$f" "$om" "$pm" "$ratio"
done
echo "(medians of $RUNS runs per side; higher is better for sim_seconds_per_wall_second, lower for the ms figures)"
