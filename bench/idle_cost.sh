#!/usr/bin/env bash
# CPU a running `vantor` uses on a scene at its normal 60 fps pacing: user + system seconds per
# wall second, over the whole process (renderer threads, mixer, main thread), after a warm-up.
# Uses two software-renderer threads on two cores, a 540 x 960 off-screen window.
#   bench/idle_cost.sh [vantor program] [scene] [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$top/build/apps/vantor}
scene=${2:-1}
seconds=${3:-8}
[ -d "$program" ] && program=$program/vantor
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
taskset -c 0,1 "$program" --data "$data" --scene "$scene" --width 540 --height 960 >/dev/null 2>&1 &
pid=$!
sleep 2
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' /proc/$pid/stat)
t0=$(date +%s.%N)
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' /proc/$pid/stat)
t1=$(date +%s.%N)
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v u="$((u1 - u0))" -v s="$((s1 - s0))" -v hz="$ticks" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "cores %.3f (user %.2f s, system %.2f s over %.2f s)\n", (u + s) / hz / (b - a), u / hz, s / hz, b - a }'
