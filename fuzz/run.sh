#!/usr/bin/env bash
# Runs one fuzz target for a while on a copy of its seed corpus:
#   fuzz/run.sh FUZZER SEEDS SCRATCH SECONDS [libFuzzer flags...]
# New inputs, crash files, the target's temporary folders and the full log go
# to SCRATCH (emptied first); the seeds are only read. Prints one line with
# the inputs run and the time taken; on a finding, the end of the log and the
# crash file, and exits non-zero.
set -euo pipefail

fuzzer=$1 seeds=$2 scratch=$3 seconds=$4
shift 4

# SCRATCH is emptied only when an earlier run of this script made it.
if [ -e "$scratch" ] && [ ! -e "$scratch/.fuzz-scratch" ]; then
  echo "$scratch exists and is no scratch folder of this script; not emptying it" >&2
  exit 2
fi
rm -rf "$scratch"
mkdir -p "$scratch"
touch "$scratch/.fuzz-scratch"
mkdir "$scratch/corpus" "$scratch/artifacts" "$scratch/tmp"
log="$scratch/fuzz.log"

# libFuzzer stops itself after SECONDS; the outer limit only catches a
# fuzzer that could not stop. The log is a file of bounded size: libFuzzer
# prints a line per new input, and a finding's report is short.
status=0
TMPDIR="$scratch/tmp" timeout -k 10 $((seconds + 60)) "$fuzzer" \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$scratch/artifacts/" "$@" \
  "$scratch/corpus" "$seeds" >"$log" 2>&1 </dev/null || status=$?

# Status 77: the target refused to run unguarded (it says why).
if [ "$status" -eq 77 ]; then
  tail -n 5 "$log"
  exit 77
fi

done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1 || true)
echo "$(basename "$fuzzer"): ${done_line:-no summary} (corpus now $(find "$scratch/corpus" -type f | wc -l) inputs beyond the seeds)" |
  tee "$scratch/summary.txt"
if [ "$status" -ne 0 ] || [ -z "$done_line" ]; then
  echo "exit status $status; the end of $log:"
  tail -n 80 "$log"
  ls -l "$scratch/artifacts"
  exit 1
fi
rm -rf "$scratch/tmp"
