#!/usr/bin/env bash
# Makes the set of an answer file as the README shows (the program with the
# file piped in, on a fresh machine) and checks it: the set folder holds both
# pages of every card, each with its card's text, and every picture and link
# of every page leads to a file there (Previous on the first card and Next on
# the last to the pages that say the set starts or ends there).
#   example_set.sh <quorvane> <answer file>
set -u
program=$(realpath "$1")
answers=$(realpath "$2")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/work"

fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$scratch/work" && HOME="$scratch/home" timeout 60 "$program" <"$answers" >"$scratch/out" 2>&1) ||
  fail "$program < $answers exited with status $?: $(cat "$scratch/out")"

mapfile -t lines <"$answers"
lines=("${lines[@]%$'\r'}")
name=${lines[0]}
count=${lines[1]}
folder=$scratch/home/flashcard/$name
[[ -d $folder ]] || fail "no set folder $folder"
((${#lines[@]} == 2 + 2 * count)) || fail "$answers holds ${#lines[@]} lines, not 2 + 2 x $count"

checked=0
for ((card = 1; card <= count; card++)); do
  for side in a b; do
    page=$folder/$name${card}side$side.html
    [[ -f $page ]] || fail "no page $page"
    if [[ $side == a ]]; then text=${lines[2 * card]}; else text=${lines[2 * card + 1]}; fi
    grep -qF ">$text<" "$page" || fail "$page does not show \"$text\""
    while read -r target; do
      [[ -f $folder/$target ]] || fail "$page leads to $target, which is not in the set folder"
      checked=$((checked + 1))
    done < <(grep -o '\(href\|src\)="[^"]*"' "$page" | sed 's/^[a-z]*="//; s/"$//' | sort -u)
  done
done
echo "The set $name: $count cards, $((2 * count)) pages, $checked links and pictures that lead to files"
