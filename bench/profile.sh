#!/usr/bin/env bash
# Where quorvane's time goes at N = 10,000 cards, beside the floor's
# (bench/floor.c) for the same pages:
#   - callgrind's count of the instructions each runs, which is the same from
#     run to run however busy the machine, and the program's functions that
#     run the most of them (a build with -g names their source files);
#   - where perf works, the share of each one's time spent in the kernel and
#     in each library, from perf's cpu-clock samples (hardware counters are
#     not needed).
#
# Usage: bench/profile.sh QUORVANE
# Needs valgrind (apt-get install valgrind) and, for the shares, perf
# (apt-get install linux-perf).
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 QUORVANE" >&2
    exit 2
fi
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/common.sh
source "$here/common.sh"
for tool in valgrind callgrind_annotate "${CC:-cc}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install valgrind gcc" >&2
        exit 2
    fi
done

n=10000
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-profile-XXXXXX")
trap 'rm -rf "$work"' EXIT
make_design_header "$work"
"${CC:-cc}" -O2 -Wall -Wextra -I"$work" -o "$work/floor" "$here/floor.c"
template=$(make_template "$work")
make_answers "$n" >"$work/answers"
prog="$work/prog"
setfolder="$work/floor-home/flashcard/bench/"

# Runs the program for the answers, in a fresh home, under the command `$@`.
program_under() {
    rm -rf "$prog" && mkdir -p "$prog"
    (cd "$prog" && HOME="$prog" timeout 600 "$@" "$exe" <"$work/answers" >/dev/null 2>&1)
}

# Runs the floor for the answers, into a fresh set folder, under `$@`.
floor_under() {
    rm -rf "$work/floor-home" && mkdir -p "$setfolder"
    timeout 600 "$@" "$work/floor" "$work/answers" "$template" "$here/../src/text/words/en.txt" \
        "$work/workbook.xlsx" "$setfolder"
}

# The total of callgrind's counts in the output file `$1`.
instructions() {
    callgrind_annotate "$1" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}

program_under valgrind --tool=callgrind --callgrind-out-file="$work/program.out"
# The floor writes the program's own workbook for the same answers.
cp "$prog/flashcard/bench/bench.xlsx" "$work/workbook.xlsx"
floor_under valgrind --tool=callgrind --callgrind-out-file="$work/floor.out" 2>/dev/null
qir=$(instructions "$work/program.out")
fir=$(instructions "$work/floor.out")
echo "Instructions for $((2 * n)) pages (callgrind, N=$n):"
awk -v q="$qir" -v f="$fir" -v p=$((2 * n)) 'BEGIN {
    printf "  quorvane %d (%d a page), floor %d (%d a page), ratio %.2f\n",
        q, q / p, f, f / p, q / f
}'
echo
echo "quorvane's functions by the instructions they and what they call run:"
# Every line is read to the end, so that no tool of the pipe is cut off.
callgrind_annotate --inclusive=yes "$work/program.out" |
    awk '/file:function/ {on = 1; next} on && NF && !/below main|ld-linux|libc-start|^-/' |
    sed -e 's/std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >/std::string/g' \
        -e 's/(std::string const&[^)]*)/(...)/' | cut -c1-150 | sed -n '1,30p'

if ! perf record -q -e cpu-clock -o "$work/probe.data" true >/dev/null 2>&1; then
    echo
    echo "perf cannot sample here; the shares of time are left out."
    exit 0
fi
# The share of samples in the kernel and in each library, `$1` naming the run.
shares() {
    echo
    echo "$1: share of its time (perf cpu-clock samples), by where it was spent:"
    perf report -i "$work/$1.data" --sort dso --stdio 2>/dev/null |
        awk '!/^#/ && NF && ++shown <= 6 {printf "  %s %s\n", $1, $2}'
}
program_under perf record -q -F 10000 -e cpu-clock -o "$work/quorvane.data"
floor_under perf record -q -F 10000 -e cpu-clock -o "$work/floor.data"
shares quorvane
shares floor
