#!/usr/bin/env bash
# Makes the README's example set twice, on fresh machines: typed into
# quorvane from its answer file, and by quorvane-sheet from its sheet. The two
# sets must have the same pages, byte for byte, and quorvane-sheet must say
# how many cards it read.
#   example_sheet.sh <quorvane> <quorvane-sheet> <answer file> <sheet>
set -u
quorvane=$(realpath "$1")
sheetprogram=$(realpath "$2")
answers=$(realpath "$3")
sheet=$(realpath "$4")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/typed/work" "$scratch/sheet/work"

fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$scratch/typed/work" && HOME="$scratch/typed" timeout 60 "$quorvane" <"$answers" \
  >"$scratch/typed.out" 2>&1) || fail "quorvane < $answers: $(cat "$scratch/typed.out")"
(cd "$scratch/sheet/work" && HOME="$scratch/sheet" timeout 60 "$sheetprogram" "$sheet" \
  >"$scratch/sheet.out" 2>&1) || fail "quorvane-sheet $sheet: $(cat "$scratch/sheet.out")"

name=$(head -n 1 "$answers" | tr -d '\r')
count=$(sed -n 2p "$answers" | tr -d '\r')
typed=$scratch/typed/flashcard/$name
made=$scratch/sheet/flashcard/$name
pages=$(find "$typed" -name "$name*side[ab].html" | wc -l)
((pages >= 2 * count)) || fail "quorvane made $pages card pages, not $((2 * count))"
diff -r "$typed" "$made" || fail "the sets made from $answers and from $sheet differ"
grep -qF "Read $count card(s) from $sheet; the set is ready: open $made/index.html" \
  "$scratch/sheet.out" ||
  fail "quorvane-sheet did not end with its line: $(cat "$scratch/sheet.out")"
echo "The set $name: every page and its sheet the same from $answers and from $sheet"
