#!/usr/bin/env bash
# Private memory (RssAnon) of a whole `vantor` run: the peak and the steady figure, sampled
# from /proc/PID/status every few milliseconds, and where it goes late in the run (the
# process's smaps, taken every half second, the one before the last (which may catch the
# program letting go of everything as it ends) shown, summed by mapping: the heap,
# anonymous mappings, the pages written in libraries' own mappings).
# Uses two software-renderer threads on two cores, a 540 x 960 off-screen window.
#   bench/private_memory.sh [vantor program] [scene] [frames]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$top/build/apps/vantor}
scene=${2:-3}
frames=${3:-600}
[ -d "$program" ] && program=$program/vantor
data=$(mktemp -d)
samples=$data/samples
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
taskset -c "${VANTOR_BENCH_CORES:-0,1}" "$program" --data "$data/data" --scene "$scene" \
    --frames "$frames" --width 540 --height 960 >/dev/null 2>&1 &
pid=$!
# Sampled with the shell's own reads (no program started per sample, which would take longer
# than the 2 ms between samples): a read that times out on a pipe nothing writes to is the
# sleep.
exec {never}<> <(:)
start=$EPOCHREALTIME
breakdown="" latest="" shown=0 taken=0
while kill -0 "$pid" 2>/dev/null; do
    now=$EPOCHREALTIME
    mapfile -t status <"/proc/$pid/status" 2>/dev/null || break
    for line in "${status[@]}"; do
        [[ $line == RssAnon:* ]] && echo "$now ${line//[!0-9]/}" >>"$samples"
    done
    half=$(( (${now/./} - ${start/./}) / 500000 ))
    if (( half > taken )); then
        smaps=$(cat /proc/$pid/smaps 2>/dev/null || true)
        [ -n "$smaps" ] && breakdown=$latest shown=$taken latest=$smaps taken=$half
    fi
    read -r -t 0.002 -u "$never" || true
done
wait "$pid" 2>/dev/null || true
# Steady: the median of the last third of the samples (the scene plays on, nothing new made).
count=$(wc -l <"$samples")
steady=$(tail -n "$((count / 3 + 1))" "$samples" | awk '{print $2}' | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v t0="$start" -v steady="$steady" '
    { last = $1 - t0; if ($2 > peak) { peak = $2; when = $1 - t0 } }
    END {
        printf "peak RssAnon %.1f MB at %.2f s, steady %.1f MB (%d samples over %.2f s)\n",
               peak / 1024, when, steady / 1024, NR, last
    }' "$samples"
[ -n "$breakdown" ] || exit 0
echo "breakdown at $(awk -v h="$shown" 'BEGIN { printf "%.1f", h / 2 }') s (private anonymous kB by mapping):"
# A mapping's Anonymous pages: the heap, the stacks, plain anonymous mappings (by size, as the
# render buffers are), and the pages written in each library's own mappings.
echo "$breakdown" | awk '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; next }
    /^Size:/ {
        if (name == "") key = sprintf("anonymous %d kB mappings", $2)
        else { n = split(name, p, "/"); key = p[n] }
        next
    }
    /^Anonymous:/ { if ($2 > 0) sum[key] += $2 }
    END {
        for (k in sum) if (sum[k] >= 100) printf "%8d  %s\n", sum[k], k; else rest += sum[k]
        printf "%8d  %s\n", rest, "(the rest, each under 100 kB)"
    }' | sort -rn
