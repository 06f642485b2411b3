#!/usr/bin/env bash
# Measures how fast quorvane turns answers into pages, beside the floor: a
# minimal C program (bench/floor.c) that writes the same pages with the same
# bytes and nothing else. For each number of cards it prints the median wall
# time of both, their ratio, pages per second and the program's peak resident
# memory, then whether the goals are met.
#
# Usage: bench/run.sh QUORVANE BUILD_TYPE
#   QUORVANE    the program to measure; BUILD_TYPE must be Release
# The CMake target `bench` runs it with the program it just built.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 QUORVANE BUILD_TYPE" >&2
    exit 2
fi
exe=$(realpath "$1")
if [ "$2" != Release ]; then
    echo "The benchmark measures a Release build; this one is '$2'." >&2
    echo "Configure with -DCMAKE_BUILD_TYPE=Release." >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
for tool in hyperfine jq /usr/bin/time "${CC:-cc}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install hyperfine jq time gcc" >&2
        exit 2
    fi
done

sizes=(1000 10000)
# Runs of each program, taken in short rounds that alternate the two, and
# which of them goes first, so that a change in the machine's load while the
# benchmark runs falls on both alike.
declare -A rounds=([1000]=20 [10000]=15)
declare -A runsperround=([1000]=3 [10000]=2)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

"${CC:-cc}" -O2 -Wall -Wextra -o "$work/floor" "$here/floor.c"

# Runs the program in a fresh home `$1` (also its working folder) with the
# answers `$2`, its console output thrown away.
run_program() {
    rm -rf "$1" && mkdir -p "$1"
    (cd "$1" && HOME="$1" "$exe" <"$2" >/dev/null 2>&1)
}

# Answers for a set named "bench" with `$1` cards of ordinary length.
make_answers() {
    awk -v n="$1" 'BEGIN {
        print "bench"; print n
        for (i = 1; i <= n; i++) {
            print "What is the capital of the country numbered " i " on the map?"
            print "The city marked " i " on the map, beside the river."
        }
    }'
}

# The floor cuts this page where the four values go in, so its fixed text is
# the program's own, byte for byte.
printf 'QVMARK\n1\nQVTEXT\nback\n' >"$work/template-answers"
run_program "$work/template" "$work/template-answers"
template="$work/template/flashcard/QVMARK/QVMARK1sidea.html"

# Every page of a set folder with its checksum, in name order.
page_sums() {
    (cd "$1" && find . -name '*.html' -print0 | sort -z | xargs -0 sha256sum)
}

# The median wall time in seconds of all runs of program `$1` for `$2` cards.
median_seconds() {
    jq -r --arg name "$1 N=$2" '.results[] | select(.command == $name) | .times[]' \
        "$work"/times-"$2"-*.json | sort -g | awk '{t[NR] = $1}
        END {print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}'
}

table="$work/table.md"
{
    echo "| N cards | pages | quorvane median (ms) | floor median (ms) | ratio | pages/s | quorvane peak RSS (KiB) | floor user CPU (ms) |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
} >"$table"
declare -A ratio rss

for n in "${sizes[@]}"; do
    answers="$work/answers-$n"
    make_answers "$n" >"$answers"
    prog="$work/prog-$n"
    floorhome="$work/floor-$n"
    setfolder="$floorhome/flashcard/bench/"

    # Once, untimed: the floor must leave exactly the pages the program leaves.
    run_program "$prog" "$answers"
    rm -rf "$floorhome" && mkdir -p "$setfolder"
    "$work/floor" "$answers" "$template" "$setfolder"
    if ! cmp -s <(page_sums "$prog/flashcard/bench") <(page_sums "$setfolder"); then
        echo "The floor's pages differ from the program's for N=$n." >&2
        exit 1
    fi
    pages=$(page_sums "$setfolder" | wc -l)
    if [ "$pages" -ne $((2 * n)) ]; then
        echo "Expected $((2 * n)) pages for N=$n, found $pages." >&2
        exit 1
    fi

    # Peak resident memory: the largest of three runs.
    rss[$n]=0
    for _ in 1 2 3; do
        rm -rf "$prog" && mkdir -p "$prog"
        (cd "$prog" && HOME="$prog" /usr/bin/time -v -o "$work/time.txt" "$exe" <"$answers" \
            >/dev/null 2>&1)
        kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
        if [ "$kib" -gt "${rss[$n]}" ]; then
            rss[$n]=$kib
        fi
    done

    # Both run into a fresh, empty home every time; the preparation also
    # flushes the previous run's pages, so no run pays for another's write-back.
    q=$(printf '%q' "$prog")
    f=$(printf '%q' "$floorhome")
    program=(--command-name "quorvane N=$n"
        --prepare "rm -rf $q && mkdir -p $q && sync"
        "cd $q && HOME=$q exec $(printf '%q' "$exe") <$(printf '%q' "$answers")")
    floor=(--command-name "floor N=$n"
        --prepare "rm -rf $f && mkdir -p $f/flashcard/bench && sync"
        "exec $(printf '%q' "$work/floor") $(printf '%q' "$answers") $(printf '%q' "$template") $f/flashcard/bench/")
    for round in $(seq "${rounds[$n]}"); do
        echo "N=$n: round $round of ${rounds[$n]}"
        if [ $((round % 2)) -eq 1 ]; then
            order=("${program[@]}" "${floor[@]}")
        else
            order=("${floor[@]}" "${program[@]}")
        fi
        # One warm-up run each fills the caches; after it they stay warm.
        hyperfine --style none --export-json "$work/times-$n-$round.json" \
            --runs "${runsperround[$n]}" --warmup $((round == 1)) "${order[@]}"
    done

    qmedian=$(median_seconds quorvane "$n")
    fmedian=$(median_seconds floor "$n")
    # The floor's user CPU time bounds all it does besides the system calls.
    fuser=$(jq -r '.results[] | select(.command | startswith("floor")) | .user' \
        "$work"/times-"$n"-*.json | awk '{sum += $1} END {print sum / NR}')
    ratio[$n]=$(awk -v q="$qmedian" -v f="$fmedian" 'BEGIN {printf "%.3f", q / f}')
    awk -v n="$n" -v q="$qmedian" -v f="$fmedian" -v u="$fuser" -v r="${ratio[$n]}" \
        -v rss="${rss[$n]}" 'BEGIN {
            printf "| %d | %d | %.1f | %.1f | %s | %.0f | %d | %.1f |\n",
                n, 2 * n, q * 1000, f * 1000, r, 2 * n / q, rss, u * 1000
        }' >>"$table"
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
large=${sizes[1]}
rssdiff=$((rss[$large] - rss[$small]))

echo
echo "Made by: bench/run.sh $* ($(nproc) cores, $(uname -sr), $(findmnt -n -o FSTYPE -T "$work") temp folder)"
echo
cat "$table"
echo
goal "N=$large ratio ${ratio[$large]} <= 1.10" "${ratio[$large]} <= 1.10"
goal "N=$small ratio ${ratio[$small]} <= 1.10 as well (cost linear in N)" "${ratio[$small]} <= 1.10"
goal "peak RSS differs by ${rssdiff#-} KiB between the sizes (<= 256)" "${rssdiff#-} <= 256"
goal "peak RSS ${rss[$large]} KiB < 8192 KiB" "${rss[$large]} < 8192"
