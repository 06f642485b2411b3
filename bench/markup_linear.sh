#!/usr/bin/env bash
# Times quorvane-sheet on sheets whose one card's side A is a long run of
# markup that never closes or only looks like a tag ('<b ', '<!--', '<img ',
# 'a<b', attributes whose quote never closes) beside one of plain letters, at
# two sizes ten times apart.
# Every side is read in linear time whatever it holds: ten times the size
# takes about ten times the time. Prints the median wall time of each, timed
# by bash's own clock (EPOCHREALTIME), the ratio of the larger to the smaller,
# and whether the goal is met.
#
# Usage: bench/markup_linear.sh QUORVANE_SHEET BUILD_TYPE [ROUNDS]
#   QUORVANE_SHEET  the program to measure; BUILD_TYPE must be Release
#   ROUNDS          timed rounds (default 3)
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 QUORVANE_SHEET BUILD_TYPE [ROUNDS]" >&2
    exit 2
fi
sheetexe=$(realpath "$1")
if [ "$2" != Release ]; then
    echo "The benchmark measures a Release build; this one is '$2'." >&2
    exit 2
fi
rounds=${3:-3}
loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-markup-linear-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The sizes of side A, in bytes, and what it repeats.
sizes=(100000 1000000)
kinds=(plain bold comment picture lessthan quote)
declare -A pieces=(
    [plain]="x"
    [bold]="<b "
    [comment]="<!--"
    [picture]="<img "
    [lessthan]="a<b"
    [quote]="<b title='x "
)

# Writes a sheet to `$3` whose one card's side A is `$1` repeated to `$2` bytes.
make_sheet() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys
piece, size, path = sys.argv[1].encode(), int(sys.argv[2]), sys.argv[3]
side = (piece * (size // len(piece) + 1))[:size]
with open(path, "wb") as f:
    f.write(b"Side A\tSide B\n" + side + b"\tback\n")
PY
}

for size in "${sizes[@]}"; do
    for kind in "${kinds[@]}"; do
        make_sheet "${pieces[$kind]}" "$size" "$work/$kind-$size.txt"
    done
done

# Seconds one run of quorvane-sheet on the sheet `$1` takes, in a fresh home.
timed_run() {
    rm -rf "$work/home" && mkdir -p "$work/home"
    local start end
    start=$EPOCHREALTIME
    (cd "$work/home" && HOME="$work/home" timeout 600 "$sheetexe" --name bench "$1" >/dev/null 2>&1) ||
        {
            echo "quorvane-sheet failed on $1" >&2
            exit 1
        }
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}'
}
median() {
    sort -g | awk '{t[NR] = $1} END {print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}

declare -A medians
for size in "${sizes[@]}"; do
    for kind in "${kinds[@]}"; do
        : >"$work/$kind.times"
        for _ in $(seq "$rounds"); do
            timed_run "$work/$kind-$size.txt" >>"$work/$kind.times"
        done
        medians[$kind-$size]=$(median <"$work/$kind.times")
    done
done

small=${sizes[0]}
large=${sizes[1]}
echo "Made by: bench/markup_linear.sh $* ($(nproc) cores, $(uname -sr))"
echo "Load average (1, 5, 15 min): $loadbefore before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
echo "| side A repeats | ${small} bytes (ms) | ${large} bytes (ms) | large / small |"
echo "|---|---:|---:|---:|"
met=1
for kind in "${kinds[@]}"; do
    s=${medians[$kind-$small]}
    l=${medians[$kind-$large]}
    awk -v k="${pieces[$kind]}" -v s="$s" -v l="$l" \
        'BEGIN {printf "| `%s` | %.1f | %.1f | %.1f |\n", k, s * 1000, l * 1000, l / s}'
    # Goal: ten times the size within twenty times the time (start-up and
    # the theme's copy make the smaller run's time the larger part fixed).
    if ! awk -v s="$s" -v l="$l" 'BEGIN {exit !(l <= 20 * s)}'; then
        met=0
    fi
done
echo
if [ "$met" = 1 ]; then
    echo "Ten times the size within twenty times the time, for every side: met"
else
    echo "Ten times the size within twenty times the time, for every side: NOT met"
    exit 1
fi
