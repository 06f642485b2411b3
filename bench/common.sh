# shellcheck shell=bash
# What the benchmark (run.sh) and the profile (profile.sh) share: the answers
# they give the program, its runs, and the page the floor is cut from.
# Sourced; needs `exe`, the program to measure, set to an absolute path.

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

# Runs the program in a fresh home `$1` (also its working folder) with the
# answers `$2`, its console output thrown away, for a user whose language is
# none (so the pages are in English, as the floor writes them). No run may
# hang the caller.
run_program() {
    rm -rf "$1" && mkdir -p "$1"
    (cd "$1" && HOME="$1" LANGUAGE= LC_ALL=C timeout 120 "${exe:?}" <"$2" >/dev/null 2>&1)
}

# Makes, in the folder `$1`, the page the floor is cut from and prints its
# path: card 1, side A, of the set "QVMARK", whose text is "QVTEXT". The floor
# cuts it where the four values go in, so its fixed text is the program's own,
# byte for byte.
make_template() {
    printf 'QVMARK\n1\nQVTEXT\nback\n' >"$1/template-answers"
    run_program "$1/template" "$1/template-answers"
    echo "$1/template/flashcard/QVMARK/QVMARK1sidea.html"
}

# Writes into the folder `$1` the header of the designed pages' text that
# the floor includes (design_text.h), made from src/makeset/design/ as the
# program's build makes it, its slots filled in with the English words.
make_design_header() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cmake "-DDESIGN_DIR=$root/src/makeset/design" "-DOUTPUT=$1/design_text.h" \
        "-DFILL_WORDS=$root/src/text/words/en.txt" -P "$root/cmake/EmbedDesign.cmake"
}
