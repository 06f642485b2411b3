#!/usr/bin/env bash
# Measures quorvane-sheet making a set from a workbook beside the same rows
# saved as CSV: the set's own sheet and workbook (bench.csv, bench.xlsx, the
# workbook's cells inline) of a set of N rows, and the workbook as a
# spreadsheet saves it, its text in shared strings (written by openpyxl,
# when python3-openpyxl is there). Prints the median wall time of each at
# 10,000 rows and the ratio of the workbook's to the CSV's (the goal: at
# most 2), then quorvane-sheet's peak resident memory on workbooks of 10,000
# and 100,000 rows (the goal: flat, the larger within 10% of the smaller).
# Each run goes into a fresh folder, the rounds alternating which goes
# first, timed by bash's own clock (EPOCHREALTIME).
#
# Usage: bench/workbook.sh QUORVANE_SHEET BUILD_TYPE [ROUNDS]
#   QUORVANE_SHEET  the program to measure; BUILD_TYPE must be Release
#   ROUNDS          timed rounds of one run each (default 10)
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
rounds=${3:-10}
if ! command -v /usr/bin/time >/dev/null; then
    echo "/usr/bin/time is missing: apt-get install time" >&2
    exit 2
fi
loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-workbook-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs quorvane-sheet in a fresh home `$1` on the sheet `$2`, quietly.
run_sheet() {
    rm -rf "$1" && mkdir -p "$1"
    (cd "$1" && HOME="$1" timeout 300 "$sheetexe" --name bench "$2" >/dev/null 2>&1)
}

# The set's own sheet and workbook for N rows of words and numbers.
make_sheets() {
    awk -v n="$1" 'BEGIN { print "Question,Answer";
        for (i = 1; i <= n; i++) printf "word %d of the list,answer %d: %07d\n", i, i, i * 7 }' \
        >"$work/rows-$1.csv"
    run_sheet "$work/make-$1" "$work/rows-$1.csv"
    cp "$work/make-$1/flashcard/bench/bench.csv" "$work/bench-$1.csv"
    cp "$work/make-$1/flashcard/bench/bench.xlsx" "$work/bench-$1.xlsx"
    rm -rf "$work/make-$1"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Seconds that `run_sheet` takes on `$1`.
timed() {
    local start=$EPOCHREALTIME
    run_sheet "$work/run" "$1"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}

make_sheets 10000
kinds=(csv xlsx)
if /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
    /usr/bin/python3 - "$work/bench-10000.xlsx" "$work/bench-10000-shared.xlsx" <<'PY'
import sys, openpyxl
source = openpyxl.load_workbook(sys.argv[1], read_only=True)
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Cards")
for row in source.worksheets[0].iter_rows(values_only=True):
    sheet.append(list(row))
book.save(sys.argv[2])
PY
    kinds+=(shared)
fi
declare -A times
for kind in "${kinds[@]}"; do
    times[$kind]=""
done
file_of() {
    case $1 in
        csv) echo "$work/bench-10000.csv" ;;
        xlsx) echo "$work/bench-10000.xlsx" ;;
        shared) echo "$work/bench-10000-shared.xlsx" ;;
    esac
}
for ((round = 0; round < rounds; round++)); do
    order=("${kinds[@]}")
    if ((round % 2 == 1)); then
        order=($(printf '%s\n' "${kinds[@]}" | tac))
    fi
    for kind in "${order[@]}"; do
        times[$kind]+="$(timed "$(file_of "$kind")") "
    done
done
csvmedian=$(tr ' ' '\n' <<<"${times[csv]}" | grep . | median)
echo "10,000 rows, median of $rounds runs each (load before: $loadbefore):"
echo "  CSV sheet:                        ${csvmedian} s"
met=yes
for kind in "${kinds[@]:1}"; do
    m=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | median)
    ratio=$(awk -v a="$m" -v b="$csvmedian" 'BEGIN { printf "%.2f", a / b }')
    label=$([ "$kind" = xlsx ] && echo "workbook, inline text (.xlsx):" || echo "workbook, shared strings (.xlsx):")
    printf '  %-33s %s s, %s times the CSV'"'"'s\n' "$label" "$m" "$ratio"
    awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }' || met=no
done

make_sheets 100000
declare -A peak
for n in 10000 100000; do
    rm -rf "$work/run" && mkdir -p "$work/run"
    peak[$n]=$(cd "$work/run" && HOME="$work/run" /usr/bin/time -f %M "$sheetexe" --name bench \
        "$work/bench-$n.xlsx" 2>&1 >/dev/null | tail -n 1)
done
echo "Peak resident memory: ${peak[10000]} KiB at 10,000 rows, ${peak[100000]} KiB at 100,000 rows"
awk -v a="${peak[10000]}" -v b="${peak[100000]}" 'BEGIN { exit !(b <= a * 1.1) }' || met=no
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Goals met: $met"
