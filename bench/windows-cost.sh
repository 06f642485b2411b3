#!/usr/bin/env bash
# What the Windows tests add to a CI run, measured on this machine:
#   1. the apt install of the cross compiler and Wine, the line .ci/run adds
#      for them, on a clean Debian 12: a throwaway debootstrap chroot that
#      already holds the packages of .ci/run's first line, so that only what
#      the Windows tests need is downloaded, unpacked and timed;
#   2. the making of one Wine prefix (wineboot), which the Wine suite does
#      once per run;
#   3. a fresh cross build of quorvane.exe, which the native build now makes;
#   4. the end-to-end suite under Wine beside the native one, and the zip.
#
# Usage, as root: bench/windows-cost.sh [BUILD]
#   BUILD  a native build folder with the Windows build in it (default: build);
#          it is configured and built first.
# Needs debootstrap (apt-get install debootstrap) and Debian's mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=2

work=$(mktemp -d /tmp/quorvane-windows-cost-XXXXXX)
root="$work/root"
cleanup() {
    if mountpoint -q "$root/proc"; then
        umount "$root/proc"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Seconds since the epoch, with fractions.
now() {
    date +%s.%N
}

# Prints a label and the seconds between two times.
report() {
    printf "%-58s %7.1f s\n" "$1" "$(awk -v from="$2" -v to="$3" 'BEGIN { print to - from }')"
}

echo "1. apt install on a clean Debian 12 (chroot in $root)"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log"
mount -t proc proc "$root/proc"
# Runs a command in the chroot, its output appended to the log $log.
inroot() {
    chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@" </dev/null >>"$work/$log" 2>&1
}
log=base.log
inroot apt-get update -qq
inroot apt-get install -y -qq --no-install-recommends cmake g++ libgtest-dev
log=windows.log
start=$(now)
inroot apt-get install -y -qq --no-install-recommends wine wine64 g++-mingw-w64-x86-64
report "apt-get install wine wine64 g++-mingw-w64-x86-64" "$start" "$(now)"
echo "   packages set up by it: $(grep -c '^Setting up' "$work/windows.log")"

echo "2. one Wine prefix"
prefix="$work/prefix"
start=$(now)
env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" HOME="$work" \
    sh -c 'wineboot --init && wineserver -w' >/dev/null 2>&1
report "wineboot --init, until wineserver has ended" "$start" "$(now)"
echo "   prefix size: $(du -sh "$prefix" | cut -f1)"

echo "3. quorvane.exe, built afresh (-j$jobs)"
start=$(now)
cmake -S . -B "$work/win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build "$work/win" -j"$jobs" >/dev/null
report "cmake configure and build with the mingw-w64 toolchain" "$start" "$(now)"

echo "4. the end-to-end suite, natively and under Wine (ctest -j$jobs)"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
start=$(now)
ctest --test-dir "$build" -R '^EndToEnd\.' -j"$jobs" >"$work/native.log" 2>&1 || true
report "native: ctest -R '^EndToEnd\\.'" "$start" "$(now)"
grep -E "tests passed|tests failed" "$work/native.log" | sed 's/^/   /'
start=$(now)
ctest --test-dir "$build" -R '^wine\.EndToEnd\.' -j"$jobs" >"$work/wine.log" 2>&1 || true
report "under Wine: ctest -R '^wine\.EndToEnd\.' (prefix included)" "$start" "$(now)"
grep -E "tests passed|tests failed" "$work/wine.log" | sed 's/^/   /'
start=$(now)
ctest --test-dir "$build" -R '^windows\.package$' >"$work/package.log" 2>&1 || true
report "the zip: ctest -R '^windows\.package\$'" "$start" "$(now)"
grep -E "tests passed|tests failed" "$work/package.log" | sed 's/^/   /'
