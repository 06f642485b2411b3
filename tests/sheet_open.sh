#!/usr/bin/env bash
# quorvane-sheet --open hands the set's start page to xdg-open, here a
# stand-in on PATH that notes what it was given and ends with the status
# the case asks for; without --open nothing is opened.
#   sheet_open.sh <quorvane-sheet> <sheet>
set -u
program=$(realpath "$1")
sheet=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"
cat >"$scratch/bin/xdg-open" <<'STAND_IN'
#!/bin/sh
printf '%s\n' "$@" >>"$OPENED"
exit "$OPEN_STATUS"
STAND_IN
chmod +x "$scratch/bin/xdg-open"

failed=0
# Each case: its name, the options, xdg-open's status, what it must have been
# given, the status of the run, and what the error output must hold.
check() {
  local what=$1 options=$2 openstatus=$3 opened=$4 status=$5 said=$6
  local home="$scratch/home-$what"
  mkdir -p "$home"
  : >"$scratch/opened"
  # shellcheck disable=SC2086
  (cd "$home" && HOME="$home" PATH="$scratch/bin:$PATH" OPENED="$scratch/opened" \
    OPEN_STATUS=$openstatus timeout 60 "$program" $options "$sheet" >"$scratch/out" 2>"$scratch/err")
  local got=$?
  opened=${opened//HOME/$home}
  said=${said//HOME/$home}
  if [[ $got != "$status" || "$(cat "$scratch/opened")" != "$opened" || "$(cat "$scratch/err")" != "$said" ]]; then
    echo "FAIL: $what: status $got, opened [$(cat "$scratch/opened")], said [$(cat "$scratch/err")]"
    failed=1
  elif [[ -n $opened && ! -f $opened ]]; then
    echo "FAIL: $what: $opened is no file"
    failed=1
  else
    echo "ok: $what"
  fi
}
check opened --open 0 HOME/flashcard/bio/index.html 0 ""
check not-asked "" 0 "" 0 ""
check browser-fails --open 3 HOME/flashcard/bio/index.html 0 \
  "Could not open HOME/flashcard/bio/index.html in the browser: xdg-open: status 3."
exit $failed
