#!/usr/bin/env bash
# Times quorvane-sheet on a sheet whose one long row holds nothing but spaces
# and tabs (a cell of spaces between every two tabs) against a plain sheet of
# the same size (one long row of letters, a card's side A), at two sizes ten
# times apart.
# Reading a sheet is linear in its size whatever it holds: the whitespace
# sheet takes about as long as the plain one, and ten times the size about
# ten times the time. Prints the median wall time of each, timed by bash's
# own clock (EPOCHREALTIME), rounds alternating which sheet goes first, and
# whether the goals are met.
#
# Usage: bench/sheet_whitespace.sh QUORVANE_SHEET BUILD_TYPE [ROUNDS]
#   QUORVANE_SHEET  the program to measure; BUILD_TYPE must be Release
#   ROUNDS          timed rounds (default 5)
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
rounds=${3:-5}
loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-sheet-whitespace-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The sizes, in bytes, of the two pairs of sheets.
sizes=(200000 2000000)

# Writes a sheet of `$2` bytes to `$3`: one card, then, `$1` whitespace, a row
# of spaces and tabs; `$1` plain, a row of letters.
make_sheet() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys
kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
head = b"card\tside\n"
if kind == "whitespace":
    body = (b" \t" * (size // 2))[: size - len(head) - 1] + b"\n"
else:
    body = b"x" * (size - len(head) - 1) + b"\n"
with open(path, "wb") as f:
    f.write(head + body)
PY
}

for size in "${sizes[@]}"; do
    for kind in whitespace plain; do
        make_sheet "$kind" "$size" "$work/$kind-$size.txt"
    done
done

# Seconds one run of quorvane-sheet on the sheet `$1` takes, in a fresh home.
timed_run() {
    rm -rf "$work/home" && mkdir -p "$work/home" && sync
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
    timed_run "$work/plain-$size.txt" >/dev/null
    : >"$work/whitespace.times"
    : >"$work/plain.times"
    for round in $(seq "$rounds"); do
        order=(whitespace plain)
        if [ $((round % 2)) -eq 0 ]; then
            order=(plain whitespace)
        fi
        for kind in "${order[@]}"; do
            timed_run "$work/$kind-$size.txt" >>"$work/$kind.times"
        done
    done
    for kind in whitespace plain; do
        medians[$kind-$size]=$(median <"$work/$kind.times")
    done
done

small=${sizes[0]}
large=${sizes[1]}
echo "Made by: bench/sheet_whitespace.sh $* ($(nproc) cores, $(uname -sr))"
echo "Load average (1, 5, 15 min): $loadbefore before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
echo "| sheet | ${small} bytes (ms) | ${large} bytes (ms) | large / small |"
echo "|---|---:|---:|---:|"
for kind in whitespace plain; do
    awk -v k="$kind" -v s="${medians[$kind-$small]}" -v l="${medians[$kind-$large]}" \
        'BEGIN {printf "| %s | %.1f | %.1f | %.1f |\n", k, s * 1000, l * 1000, l / s}'
done
echo
# Goals: the whitespace sheet within three times the plain one's time at the
# larger size, and ten times its size within twenty times its time.
awk -v w="${medians[whitespace-$large]}" -v p="${medians[plain-$large]}" \
    -v ws="${medians[whitespace-$small]}" 'BEGIN {
    same = w <= 3 * p
    linear = w <= 20 * ws
    printf "Whitespace against plain at %d bytes: %.2f (goal at most 3): %s\n", '"$large"', w / p, same ? "met" : "NOT met"
    printf "Whitespace at ten times the size: %.1f times the time (goal at most 20): %s\n", w / ws, linear ? "met" : "NOT met"
    exit !(same && linear)
}'
