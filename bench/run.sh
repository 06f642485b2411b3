#!/usr/bin/env bash
# Measures how fast quorvane turns answers into pages, beside the floor: a
# minimal C program (bench/floor.c) that writes the same pages with the same
# bytes and nothing else. For each number of cards it prints the median wall
# time of both, their ratio, pages per second and the program's peak resident
# memory, the CPU time each spent in itself and in the kernel, how widely
# the runs spread and the median of the ratios taken round by round (which a
# changing load on the machine disturbs less), then whether the goals are met.
# Each size is measured twice: a new set, whose pages are written where none
# were, and a rerun of the same set over its own pages, which replaces each
# page by writing it beside the old one and renaming it.
#
# Usage: bench/run.sh QUORVANE BUILD_TYPE [N]
#   QUORVANE    the program to measure; BUILD_TYPE must be Release
#   N           1000 or 10000: measure that number of cards alone (to measure
#               one size again when the machine is calmer)
# The CMake target `bench` runs it with the program it just built.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ $# -eq 3 ] && [ "$3" != 1000 ] && [ "$3" != 10000 ]; }; then
    echo "usage: $0 QUORVANE BUILD_TYPE [1000|10000]" >&2
    exit 2
fi
exe=$(realpath "$1")
if [ "$2" != Release ]; then
    echo "The benchmark measures a Release build; this one is '$2'." >&2
    echo "Configure with -DCMAKE_BUILD_TYPE=Release." >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/common.sh
source "$here/common.sh"
for tool in hyperfine jq /usr/bin/time "${CC:-cc}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install hyperfine jq time gcc" >&2
        exit 2
    fi
done

sizes=(1000 10000)
if [ $# -eq 3 ]; then
    sizes=("$3")
fi
# Runs of each program, taken in short rounds that alternate the two, and
# which of them goes first, so that a change in the machine's load while the
# benchmark runs falls on both alike.
declare -A rounds=([1000]=40 [10000]=40)
declare -A runsperround=([1000]=2 [10000]=1)

# Other work on the machine shows in the times; the load says how much.
loadbefore=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

make_design_header "$work"
"${CC:-cc}" -O2 -Wall -Wextra -I"$work" -o "$work/floor" "$here/floor.c"

template=$(make_template "$work")
words="$here/../src/text/words/en.txt"

# The theme images that the program copies in beside the pages, those the card
# page names (as the build reads them); the floor writes the pages alone.
mapfile -t theme_images < <(grep -o 'src="[^"]*"' "$here/../src/makeset/design/card.html" |
    sed 's/^src="//; s/"$//' | sort -u)

# The wall times in seconds of all runs of program `$1` for `$2` cards, sorted.
wall_seconds() {
    jq -r --arg name "$1 N=$2" '.results[] | select(.command == $name) | .times[]' \
        "$work"/times-"$2"-*.json | sort -g
}

# The median of sorted numbers, one a line.
median() {
    awk '{t[NR] = $1} END {print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}

# The spread of sorted numbers, one a line: the third quartile less the first.
interquartile() {
    awk '{t[NR] = $1} END {print t[int(NR * 3 / 4) + 1] - t[int(NR / 4) + 1]}'
}

# The program's median time over the floor's, round by round, sorted: the two
# in a round ran close together, so a change in the machine's load between
# rounds falls on both alike.
round_ratios() {
    for round in "$work"/times-"$1"-*.json; do
        jq -r --arg q "quorvane N=$1" --arg f "floor N=$1" \
            '(.results[] | select(.command == $q) | .median) /
             (.results[] | select(.command == $f) | .median)' "$round"
    done | sort -g
}

# The mean CPU time in seconds, `$3` being user or system, that program `$1`
# spent per run for `$2` cards; every round has as many runs of each.
cpu_seconds() {
    jq -r --arg name "$1 N=$2" --arg kind "$3" \
        '.results[] | select(.command == $name) | .[$kind]' \
        "$work"/times-"$2"-*.json | awk '{sum += $1} END {print sum / NR}'
}

table="$work/table.md"
{
    echo "| N cards | case | pages | runs each | quorvane median (ms) | floor median (ms) | ratio | pages/s | quorvane peak RSS (KiB) | quorvane user + system CPU (ms) | floor user + system CPU (ms) | quorvane IQR (ms) | floor IQR (ms) | median ratio of a round |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
} >"$table"
declare -A ratio rss

for n in "${sizes[@]}"; do
    answers="$work/answers-$n"
    make_answers "$n" >"$answers"
    prog="$work/prog-$n"
    floorhome="$work/floor-$n"
    setfolder="$floorhome/flashcard/bench/"

    # Once, untimed: the floor must leave exactly the files the program leaves,
    # byte for byte, less the theme images, and they must be the 2N card
    # pages, the two pages past either end and the start, study and print
    # pages.
    run_program "$prog" "$answers"
    rm -rf "$floorhome" && mkdir -p "$setfolder"
    # The floor writes the program's own workbook for the same answers.
    workbook="$work/workbook-$n.xlsx"
    cp "$prog/flashcard/bench/bench.xlsx" "$workbook"
    timeout 120 "$work/floor" "$answers" "$template" "$words" "$workbook" "$setfolder"
    if ! diff -r "${theme_images[@]/#/--exclude=}" "$prog/flashcard/bench" "$setfolder" \
        >"$work/diff.txt"; then
        echo "The floor's pages differ from the program's for N=$n:" >&2
        head -n 20 "$work/diff.txt" >&2
        exit 1
    fi
    pages=$(find "$setfolder" -type f | wc -l)
    named=$(find "$setfolder" -type f -name 'bench*side[ab].html' | wc -l)
    # The card pages and the two ends, the start, study and print pages, and
    # the set's sheet and workbook.
    if [ "$pages" -ne $((2 * n + 7)) ] || [ "$named" -ne $((2 * n + 2)) ]; then
        echo "Expected $((2 * n + 7)) files for N=$n, found $pages files," \
            "$named of them card and end pages." >&2
        exit 1
    fi

    # Peak resident memory: the largest of three runs.
    rss[$n]=0
    for _ in 1 2 3; do
        rm -rf "$prog" && mkdir -p "$prog"
        (cd "$prog" && HOME="$prog" timeout 120 /usr/bin/time -v -o "$work/time.txt" "$exe" \
            <"$answers" >/dev/null 2>&1)
        kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
        if [ "$kib" -gt "${rss[$n]}" ]; then
            rss[$n]=$kib
        fi
    done

    for case in new rerun; do
        key="$n-$case"
        # Both run into a fresh, empty home every time; the preparation also
        # flushes the previous run's pages, so no run pays for another's
        # write-back. For a rerun the preparation makes the set first, untimed.
        q=$(printf '%q' "$prog")
        f=$(printf '%q' "$floorhome")
        a=$(printf '%q' "$answers")
        qexe=$(printf '%q' "$exe")
        fexe=$(printf '%q' "$work/floor")
        t="$(printf '%q' "$template") $(printf '%q' "$words") $(printf '%q' "$workbook")"
        qfresh="rm -rf $q && mkdir -p $q"
        ffresh="rm -rf $f && mkdir -p $f/flashcard/bench"
        if [ "$case" = rerun ]; then
            qfresh="$qfresh && (cd $q && HOME=$q LANGUAGE= LC_ALL=C $qexe <$a >/dev/null 2>&1)"
            ffresh="$ffresh && $fexe $a $t $f/flashcard/bench/"
        fi
        program=(--command-name "quorvane N=$key"
            --prepare "$qfresh && sync"
            "cd $q && HOME=$q LANGUAGE= LC_ALL=C exec $qexe <$a")
        floor=(--command-name "floor N=$key"
            --prepare "$ffresh && sync"
            "exec $fexe $a $t $f/flashcard/bench/")
        for round in $(seq "${rounds[$n]}"); do
            echo "N=$key: round $round of ${rounds[$n]}"
            if [ $((round % 2)) -eq 1 ]; then
                order=("${program[@]}" "${floor[@]}")
            else
                order=("${floor[@]}" "${program[@]}")
            fi
            # One warm-up run each fills the caches; after it they stay warm.
            timeout 900 hyperfine --style none --export-json "$work/times-$key-$round.json" \
                --runs "${runsperround[$n]}" --warmup $((round == 1)) "${order[@]}"
        done

        qmedian=$(wall_seconds quorvane "$key" | median)
        fmedian=$(wall_seconds floor "$key" | median)
        qspread=$(wall_seconds quorvane "$key" | interquartile)
        fspread=$(wall_seconds floor "$key" | interquartile)
        runs=$(wall_seconds floor "$key" | wc -l)
        paired=$(round_ratios "$key" | median)
        # User CPU is what each does in itself; the floor's bounds all it does
        # besides the system calls, which the two share.
        cpu="$(cpu_seconds quorvane "$key" user) $(cpu_seconds quorvane "$key" system)"
        cpu="$cpu $(cpu_seconds floor "$key" user) $(cpu_seconds floor "$key" system)"
        ratio[$key]=$(awk -v q="$qmedian" -v f="$fmedian" 'BEGIN {printf "%.3f", q / f}')
        echo "$n $case $runs $qmedian $fmedian ${ratio[$key]} ${rss[$n]} $cpu $qspread $fspread $paired" | awk '{
            printf "| %d | %s | %d | %d | %.1f | %.1f | %s | %.0f | %d | %.1f + %.1f | %.1f + %.1f | %.1f | %.1f | %.3f |\n",
                $1, $2, 2 * $1, $3, $4 * 1000, $5 * 1000, $6, 2 * $1 / $4, $7, $8 * 1000, $9 * 1000,
                $10 * 1000, $11 * 1000, $12 * 1000, $13 * 1000, $14
        }' >>"$table"
    done
done

# Only what this run measured is judged.
goal() {
    if awk "BEGIN {exit !($2)}"; then
        echo "- met: $1"
    else
        echo "- MISSED: $1"
    fi
}
small=${sizes[0]}
large=${sizes[-1]}
rssdiff=$((rss[$large] - rss[$small]))

echo
echo "Made by: bench/run.sh $* ($(nproc) cores, $(uname -sr), $(findmnt -n -o FSTYPE -T "$work") temp folder)"
echo "Load average (1, 5, 15 min): $loadbefore before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
cat "$table"
echo
for case in new rerun; do
    goal "N=$large $case ratio ${ratio[$large-$case]} <= 1.10" "${ratio[$large-$case]} <= 1.10"
    if [ "$small" != "$large" ]; then
        goal "N=$small $case ratio ${ratio[$small-$case]} <= 1.10 as well (cost linear in N)" \
            "${ratio[$small-$case]} <= 1.10"
    fi
done
if [ "$small" != "$large" ]; then
    goal "peak RSS differs by ${rssdiff#-} KiB between the sizes (<= 256)" "${rssdiff#-} <= 256"
fi
goal "peak RSS ${rss[$large]} KiB < 8192 KiB" "${rss[$large]} < 8192"
