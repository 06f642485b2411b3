#!/usr/bin/env bash
# Measures the Windows program under Wine beside its floor: floor.c built with
# the mingw-w64 compiler, which writes the same pages the same way (a page
# made anew, or made beside the old one and moved over it) and nothing else.
# For a new set and for a rerun over its own pages it prints the median wall
# time of each, in rounds that alternate which goes first, and their ratio.
# Both run in one throwaway Wine prefix whose server, with Wine's own
# services, is kept running throughout: a server left to end after each run
# is started again, with those services, by whichever run comes next, a
# second or more that is Wine's and not the run's. The program also pays its
# script (cmd.exe and xcopy).
#
# Usage: bench/wine.sh QUORVANE_EXE [N [ROUNDS]]
#   QUORVANE_EXE  the quorvane.exe to measure (a Release build)
#   N             the number of cards (3000 unless given)
#   ROUNDS        runs of each program per case (5 unless given)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: $0 QUORVANE_EXE [N [ROUNDS]]" >&2
    exit 2
fi
exe=$(realpath "$1")
n=${2:-3000}
rounds=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine wineboot wineserver x86_64-w64-mingw32-gcc; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: scripts/setup.sh tests installs it" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine-bench-XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME="$work"
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# shellcheck source=bench/common.sh
source "$here/common.sh"
make_design_header "$work"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -I"$work" -include "$here/floor_windows.h" \
    -o "$work/floor.exe" "$here/floor.c"
wineboot --init >/dev/null 2>&1
wineserver -w
wineserver -p

# The program's runs (in place of common.sh's): working folder on drive c:,
# answers piped in.
drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/work"
run_program() {
    (cd "$drive/work" && timeout 600 wine "$exe" <"$1" >/dev/null 2>&1)
}
make_answers "$n" >"$work/answers"
printf 'QVMARK\n1\nQVTEXT\nback\n' >"$work/template-answers"
run_program "$work/template-answers"
template="$work/template.html"
cp "$drive/flashcard/QVMARK/QVMARK1sidea.html" "$template"

floorset="$drive/floor/bench/"
run_floor() {
    # Started on drive z:, where the host's paths are the folders they name.
    (cd "$work" && timeout 600 wine "$work/floor.exe" "$work/answers" "$template" \
        "$here/../src/text/words/en.txt" "$work/workbook.xlsx" "$floorset" >/dev/null 2>&1)
}

# Once, untimed: the floor leaves the program's pages, byte for byte.
run_program "$work/answers"
# The floor writes the program's own workbook for the same answers.
cp "$drive/flashcard/bench/bench.xlsx" "$work/workbook.xlsx"
mkdir -p "$floorset"
run_floor
if ! diff -r -x '*.jpg' -x '*.gif' "$drive/flashcard/bench" "$floorset" >"$work/diff.txt"; then
    echo "The floor's pages differ from the program's:" >&2
    grep -E "^(diff|Only|Binary)" "$work/diff.txt" >&2; head -c 2000 "$work/diff.txt" | cat -A >&2
    exit 1
fi

# Seconds that command `$@` takes.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

# The median of numbers, one a line.
median() {
    sort -g | awk '{t[NR] = $1} END {print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}

loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
for case in new rerun; do
    : >"$work/program-$case"
    : >"$work/floor-$case"
    for ((round = 0; round < rounds; ++round)); do
        for who in $( ((round % 2 == 0)) && echo "program floor" || echo "floor program"); do
            if [ "$who" = program ]; then
                if [ "$case" = new ]; then
                    rm -rf "$drive/flashcard/bench"
                fi
                sync
                seconds run_program "$work/answers" >>"$work/program-$case"
            else
                if [ "$case" = new ]; then
                    rm -rf "$floorset" && mkdir -p "$floorset"
                fi
                sync
                seconds run_floor >>"$work/floor-$case"
            fi
        done
    done
done

echo "Wine, N = $n cards, $rounds runs of each; load $loadbefore before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
echo "| case | quorvane.exe median (s) | floor.exe median (s) | ratio |"
echo "|---|---:|---:|---:|"
for case in new rerun; do
    p=$(median <"$work/program-$case")
    f=$(median <"$work/floor-$case")
    printf '| %s | %.2f | %.2f | %.2f |\n' "$case" "$p" "$f" "$(echo "$p / $f" | bc -l)"
done
