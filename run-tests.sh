#!/usr/bin/env bash
# Sets the machine up (scripts/setup.sh tests), builds Quorvane and runs every
# test, in five groups:
#   native     build/: the unit, end-to-end, terminal and property tests, the
#              no-process check, the Debian package and the README's example
#   windows    build/: the end-to-end suite against quorvane.exe under Wine
#              (wine.*) and the zip for teachers (windows.*)
#   browser    build/: a set clicked through in Chromium (browser*)
#   sanitizer  build-asan/: the native suite under ASan and UBSan
#   fuzz       build-fuzz/: the libFuzzer targets, built with clang
# then one summary: each group's passed, failed and skipped tests, each
# skipped group with the reason, and last the line "N passed, N failed, N
# skipped". A test counts as passed only when it ran and passed; a group that
# could not be set up or built counts as one skipped or failed test. Exits 1
# when anything failed, and under CI (CI set) also when anything was skipped.
#
#   ./run-tests.sh --quick   sets up GoogleTest alone, builds only the native
#                            unit, end-to-end and terminal tests and runs them
#                            (seconds once built)
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

jobs=$(nproc 2>/dev/null || echo 2)
case ${1:-} in
  --quick) mode=quick ;;
  "") mode=tests ;;
  *)
    echo "usage: $0 [--quick]" >&2
    exit 2
    ;;
esac

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
groups=(native windows browser sanitizer fuzz)
[[ $mode == quick ]] && groups=(native)
declare -A passed=() failed=() skipped=() reasons=() failures=()
for group in "${groups[@]}"; do
  passed[$group]=0
  failed[$group]=0
  skipped[$group]=0
done

# Records that group $1 did not run at all: one test $2 (skipped or failed),
# for the reason $3.
notRun() {
  if [[ $2 == skipped ]]; then
    skipped[$1]=$((skipped[$1] + 1))
    reasons[$1]+="    $3"$'\n'
  else
    failed[$1]=$((failed[$1] + 1))
    failures[$1]+="    $3"$'\n'
  fi
}

# The group of test $2 in build folder $1.
groupOf() {
  case $1 in
    build-asan) echo sanitizer ;;
    build-fuzz) echo fuzz ;;
    *)
      case $2 in
        wine.* | windows.*) echo windows ;;
        browser*) echo browser ;;
        *) echo native ;;
      esac
      ;;
  esac
}

# Prints one line per test of CTest's JUnit file $1: name, result (passed,
# failed or skipped) and why, tab-separated. Only CTest's own skips (a
# SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION) count as skipped; a test that
# did not run for another reason (a fixture that failed, a missing program)
# counts as failed. The reason of a skip is the test's "SKIPPED:" line, or
# the line after GoogleTest's "Skipped".
junitResults() {
  awk '
    function attr(s, key,   i, rest) {
      i = index(s, key "=\"")
      if (!i) return ""
      rest = substr(s, i + length(key) + 2)
      return substr(rest, 1, index(rest, "\"") - 1)
    }
    function plain(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); gsub(/\t/, " ", s)
      return s
    }
    /<testcase / {
      name = plain(attr($0, "name")); status = attr($0, "status")
      message = ""; reason = ""; afterskipped = 0; inout = 0
      next
    }
    /<skipped message=|<failure message=/ { message = plain(attr($0, "message")); next }
    /<system-out>/ { inout = 1; sub(/.*<system-out>/, "") }
    inout {
      line = $0
      ended = sub(/<\/system-out>.*/, "", line)
      line = plain(line)
      if (reason == "" && afterskipped) reason = line
      if (reason == "" && line ~ /^SKIPPED:/) { reason = line; sub(/^SKIPPED: */, "", reason) }
      afterskipped = (line ~ /: Skipped$/)
      if (ended) inout = 0
      next
    }
    /<\/testcase>/ {
      if (status == "run") result = "passed"
      else if (status == "notrun" && message ~ /^SKIP_/) result = "skipped"
      else if (status == "disabled") { result = "skipped"; reason = "disabled" }
      else { result = "failed"; if (status == "notrun") reason = message }
      if (result == "skipped" && reason == "") reason = message
      print name "\t" result "\t" reason
    }
  ' "$1"
}

# Runs CTest in build folder $1 (further arguments go to ctest) and counts
# each test into its group.
runCtest() {
  local folder=$1 junit="$results/$1.xml" name result reason group
  shift
  ctest --test-dir "$folder" --output-on-failure -j"$jobs" --output-junit "$junit" "$@"
  if [[ ! -s $junit ]]; then
    notRun "$(groupOf "$folder" "")" failed "CTest in $folder gave no results"
    return
  fi
  while IFS=$'\t' read -r name result reason; do
    group=$(groupOf "$folder" "$name")
    case $result in
      passed) passed[$group]=$((passed[$group] + 1)) ;;
      failed)
        failed[$group]=$((failed[$group] + 1))
        failures[$group]+="    $name${reason:+ ($reason)}"$'\n'
        ;;
      skipped)
        skipped[$group]=$((skipped[$group] + 1))
        # One line per reason: a group skipped as a whole says it once.
        grep -qxF "    $reason" <<<"${reasons[$group]:-}" || reasons[$group]+="    $reason"$'\n'
        ;;
    esac
  done < <(junitResults "$junit")
}

# Configures folder $1 with the further arguments and builds it (only the
# targets after a "--target" among them, when one is there); on failure the
# groups named in $2 count one failure each.
build() {
  local folder=$1 group
  local -a owners
  shift
  read -ra owners <<<"$1"
  shift
  local -a targets=()
  # Configure arguments come first; "--target" and what follows name what to build.
  local -a configure=()
  while (($# > 0)) && [[ $1 != --target ]]; do
    configure+=("$1")
    shift
  done
  (($# > 0)) && targets=("$@")
  if cmake -S . -B "$folder" "${configure[@]}" && cmake --build "$folder" -j"$jobs" "${targets[@]}"; then
    return 0
  fi
  for group in "${owners[@]}"; do
    notRun "$group" failed "the build in $folder/ failed"
  done
  return 1
}

echo "== Setting up"
if ! scripts/setup.sh "$mode"; then
  echo "The machine could not be set up for the tests (see above)." >&2
  exit 1
fi

if [[ $mode == quick ]]; then
  echo "== Native unit and end-to-end tests (build/)"
  # Native code alone, and seconds: the one target quorvane_quick_tests
  # builds the native unit, end-to-end and terminal tests (and the programs
  # they run), and only the tests labelled quick run, which are theirs. The
  # slow cases (a 10 MiB answer, 40 pairs of runs, a run held for seconds)
  # are left to the full run.
  build build native -DBUILD_TESTING=ON --target quorvane_quick_tests &&
    runCtest build -L '^quick$' -E 'TenMebibytes|TwoRunsInOneWorkingFolder|ScriptHeldSaysSoOnce'
else
  echo "== Native, Windows and browser tests (build/)"
  build build "native windows browser" -DBUILD_TESTING=ON && runCtest build

  echo "== The native suite under AddressSanitizer and UBSan (build-asan/)"
  build build-asan sanitizer -DBUILD_TESTING=ON -DQUORVANE_SANITIZE=ON && runCtest build-asan

  echo "== The fuzz targets (build-fuzz/)"
  if command -v clang++ >/dev/null; then
    build build-fuzz fuzz -DBUILD_TESTING=ON -DQUORVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ &&
      runCtest build-fuzz
    cat build-fuzz/fuzz/run-*/summary.txt 2>/dev/null
  else
    notRun fuzz skipped "clang++ is missing (scripts/setup.sh tests installs it)"
  fi
fi

# A group with no test at all did not run either.
for group in "${groups[@]}"; do
  if ((passed[$group] + failed[$group] + skipped[$group] == 0)); then
    notRun "$group" skipped "no $group test was registered in this build"
  fi
done

echo
echo "== Summary"
total=(0 0 0)
for group in "${groups[@]}"; do
  printf '%-10s %5d passed, %d failed, %d skipped\n' "$group" \
    "${passed[$group]}" "${failed[$group]}" "${skipped[$group]}"
  [[ -n ${failures[$group]:-} ]] && printf '  failed:\n%s' "${failures[$group]}"
  [[ -n ${reasons[$group]:-} ]] && printf '  skipped, because:\n%s' "${reasons[$group]}"
  total[0]=$((total[0] + passed[$group]))
  total[1]=$((total[1] + failed[$group]))
  total[2]=$((total[2] + skipped[$group]))
done
status=0
((total[1] > 0)) && status=1
if ((total[2] > 0)) && [[ -n ${CI:-} ]]; then
  echo "Under CI a skipped test is a failure."
  status=1
fi
echo "${total[0]} passed, ${total[1]} failed, ${total[2]} skipped"
exit "$status"
