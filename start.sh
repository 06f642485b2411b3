#!/usr/bin/env bash
# Sets up what building the programs needs (scripts/setup.sh program: CMake, a
# C++ compiler, make and zlib), builds quorvane and quorvane-sheet in build/
# beside this script and starts quorvane in the current folder, with the
# terminal or a file piped in as its answers. Arguments go to the program.
set -u
here=$(cd "$(dirname "$0")" && pwd)

"$here/scripts/setup.sh" program >&2 || exit 1
# Set-up and build talk on the error output, so that what the program says is
# all that reaches the standard output.
{
  cmake -S "$here" -B "$here/build" &&
    cmake --build "$here/build" --target quorvane quorvane-sheet -j"$(nproc 2>/dev/null || echo 2)"
} >&2 </dev/null || exit 1
exec "$here/build/quorvane" "$@"
