#!/usr/bin/env bash
# Checks that a built POSIX program starts no process: none of the C
# library's calls that start one (system, popen, wordexp, the exec family,
# posix_spawn, fork, vfork, clone) is among the symbols the program leaves to
# the dynamic linker, which is where every call into the C library goes.
# ALLOWED names the calls this program may import all the same (quorvane-sheet:
# posix_spawnp, for --open); every other one still fails the check.
#   tests/no_process_calls.sh NM PROGRAM [ALLOWED...]
# Exits 0 when there is none; names those it found and exits 1; exits 2 when
# the program does not take the C library from the dynamic linker, where this
# check cannot see its calls.
set -euo pipefail

nm=${1:?usage: no_process_calls.sh NM PROGRAM}
program=${2:?usage: no_process_calls.sh NM PROGRAM}
shift 2
allowed=" $* "

# The undefined dynamic symbols, without their version ("fork@GLIBC_2.2.5").
imports=$("$nm" --dynamic --undefined-only "$program" | awk '{ sub(/@.*/, "", $NF); print $NF }' |
  sort -u)
if ! grep -qx '__libc_start_main' <<<"$imports"; then
  echo "$program takes no C library from the dynamic linker; its calls cannot be checked" >&2
  exit 2
fi

found=$(grep -xE 'system|popen|wordexp|fork|_Fork|vfork|clone|clone3|execl|execle|execlp|execv|execve|execveat|execvp|execvpe|fexecve|posix_spawnp?|pidfd_spawnp?' \
  <<<"$imports" | while read -r call; do [[ $allowed == *" $call "* ]] || echo "$call"; done |
  tr '\n' ' ' | sed 's/ $//' || true)
if [ -n "$found" ]; then
  echo "$program imports calls that start a process: $found"
  exit 1
fi
echo "$program imports no call that starts a process${*:+ but $*}"
