#!/usr/bin/env bash
# Measures quorvane-sheet making a set from a sheet of N rows beside the
# floor (bench/floor_files.c): a program that writes the very files the set
# folder ends up with, each with one open, one write and one close, and
# nothing else. Prints the median wall time of both, their ratio, the median
# of the ratios taken round by round, and quorvane-sheet's peak resident
# memory at 1,000 and at 10,000 rows, then whether the goals are met. The
# rounds alternate which of the two goes first, each run into a fresh folder
# after a sync, timed by bash's own clock (EPOCHREALTIME).
#
# Usage: bench/sheet.sh QUORVANE QUORVANE_SHEET BUILD_TYPE [ROUNDS]
#   QUORVANE        makes the sheet: the set of bench/common.sh's answers, typed
#   QUORVANE_SHEET  the program to measure; BUILD_TYPE must be Release
#   ROUNDS          timed rounds of one run each (default 20)
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: $0 QUORVANE QUORVANE_SHEET BUILD_TYPE [ROUNDS]" >&2
    exit 2
fi
exe=$(realpath "$1")
sheetexe=$(realpath "$2")
if [ "$3" != Release ]; then
    echo "The benchmark measures a Release build; this one is '$3'." >&2
    exit 2
fi
rounds=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/common.sh
source "$here/common.sh"
for tool in /usr/bin/time "${CC:-cc}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install time gcc" >&2
        exit 2
    fi
done

loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-sheet-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"${CC:-cc}" -O2 -Wall -Wextra -o "$work/floor" "$here/floor_files.c"

# Runs quorvane-sheet in a fresh home `$1` (also its working folder) on the
# sheet `$2`, its console output thrown away.
run_sheet() {
    rm -rf "$1" && mkdir -p "$1"
    (cd "$1" && HOME="$1" timeout 120 "$sheetexe" --name bench "$2" >/dev/null 2>&1)
}

declare -A rss
for n in 1000 10000; do
    # The sheet: the one quorvane writes for the set typed from the answers.
    make_answers "$n" >"$work/answers-$n"
    run_program "$work/typed-$n" "$work/answers-$n"
    cp "$work/typed-$n/flashcard/bench/bench.csv" "$work/bench-$n.csv"
    rows=$(($(wc -l <"$work/bench-$n.csv") - 1))
    if [ "$rows" -ne "$n" ]; then
        echo "The sheet for N=$n has $rows rows." >&2
        exit 1
    fi
    # Once, untimed: the set made from the sheet is the typed set, and the
    # floor's archive is packed from it.
    run_sheet "$work/made-$n" "$work/bench-$n.csv"
    if ! diff -r "$work/typed-$n/flashcard/bench" "$work/made-$n/flashcard/bench" >/dev/null; then
        echo "The set made from the sheet differs from the typed set for N=$n." >&2
        exit 1
    fi
    "$work/floor" pack "$work/made-$n/flashcard/bench" "$work/archive-$n"
    rm -rf "$work/floor-$n" && mkdir -p "$work/floor-$n/flashcard/bench"
    "$work/floor" "$work/archive-$n" "$work/floor-$n/flashcard/bench/"
    diff -r "$work/made-$n/flashcard/bench" "$work/floor-$n/flashcard/bench"
    # Peak resident memory: the largest of three runs.
    rss[$n]=0
    for _ in 1 2 3; do
        rm -rf "$work/prog" && mkdir -p "$work/prog"
        (cd "$work/prog" && HOME="$work/prog" /usr/bin/time -v -o "$work/time.txt" \
            "$sheetexe" --name bench "$work/bench-$n.csv" >/dev/null 2>&1)
        kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
        if [ "$kib" -gt "${rss[$n]}" ]; then
            rss[$n]=$kib
        fi
    done
done

n=10000
# Seconds one run of `$@` takes; the callers make its fresh folder and
# flush the file system first.
timed() {
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}'
}
run_program_once() {
    rm -rf "$work/prog" && mkdir -p "$work/prog" && sync
    (cd "$work/prog" && HOME="$work/prog" timed "$sheetexe" --name bench "$work/bench-$n.csv")
}
run_floor_once() {
    rm -rf "$work/floorrun" && mkdir -p "$work/floorrun/flashcard/bench" && sync
    timed "$work/floor" "$work/archive-$n" "$work/floorrun/flashcard/bench/"
}
# One warm-up run each fills the caches.
run_program_once >/dev/null
run_floor_once >/dev/null
: >"$work/program.txt"
: >"$work/floor.txt"
: >"$work/rounds.txt"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
        p=$(run_program_once)
        f=$(run_floor_once)
    else
        f=$(run_floor_once)
        p=$(run_program_once)
    fi
    echo "$p" >>"$work/program.txt"
    echo "$f" >>"$work/floor.txt"
    awk -v p="$p" -v f="$f" 'BEGIN {print p / f}' >>"$work/rounds.txt"
done

median() {
    sort -g | awk '{t[NR] = $1} END {print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}
qmedian=$(median <"$work/program.txt")
fmedian=$(median <"$work/floor.txt")
paired=$(median <"$work/rounds.txt")
ratio=$(awk -v q="$qmedian" -v f="$fmedian" 'BEGIN {printf "%.3f", q / f}')
files=$(find "$work/made-$n/flashcard/bench" -type f | wc -l)

echo "Made by: bench/sheet.sh $* ($(nproc) cores, $(uname -sr), $(findmnt -n -o FSTYPE -T "$work") temp folder)"
echo "Load average (1, 5, 15 min): $loadbefore before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
echo "| rows | files written | rounds | quorvane-sheet median (ms) | floor median (ms) | ratio | median ratio of a round | peak RSS at 1,000 rows (KiB) | peak RSS at 10,000 rows (KiB) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
awk -v n="$n" -v files="$files" -v r="$rounds" -v q="$qmedian" -v f="$fmedian" -v ratio="$ratio" \
    -v p="$paired" -v s="${rss[1000]}" -v l="${rss[10000]}" 'BEGIN {
    printf "| %d | %d | %d | %.1f | %.1f | %s | %.3f | %d | %d |\n", n, files, r, q * 1000, f * 1000, ratio, p, s, l
}'
echo
if awk "BEGIN {exit !($ratio <= 1.10)}"; then
    echo "- met: ratio $ratio <= 1.10"
else
    echo "- MISSED: ratio $ratio <= 1.10"
fi
echo "- peak RSS changes by $((rss[10000] - rss[1000])) KiB from 1,000 to 10,000 rows" \
    "(the sheet: $(stat -c %s "$work/bench-1000.csv") bytes at 1,000 rows," \
    "$(stat -c %s "$work/bench-10000.csv") bytes at 10,000)"
