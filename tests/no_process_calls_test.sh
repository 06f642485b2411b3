#!/usr/bin/env bash
# Shows that tests/no_process_calls.sh catches what it is for: each kind of
# process call planted in a copy of the source folder fails the check, which
# names the file and line; the same words in a comment or a string, and a
# call in the Windows platform file, pass.
#   tests/no_process_calls_test.sh SOURCE_FOLDER
set -euo pipefail

check="$(dirname "$0")/no_process_calls.sh"
source_folder=${1:?usage: no_process_calls_test.sh SOURCE_FOLDER}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs the check on a fresh copy of the sources with LINE appended to FILE,
# and says whether it ended as EXPECTED ("pass" or "fail").
try() {
  local expected=$1 file=$2 line=$3
  rm -rf "$scratch/src"
  cp -r "$source_folder" "$scratch/src"
  printf '%s\n' "$line" >>"$scratch/src/$file"
  local lineno output status=0
  lineno=$(wc -l <"$scratch/src/$file")
  output=$(bash "$check" "$scratch/src" 2>&1) || status=$?
  if [ "$expected" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL: '$line' in $file was taken for a process call:"
    echo "$output"
    failures=$((failures + 1))
  elif [ "$expected" = fail ] && ! { [ "$status" -eq 1 ] &&
    grep -qF "$scratch/src/$file:$lineno:" <<<"$output"; }; then
    echo "FAIL: '$line' in $file was not named as $file:$lineno (status $status):"
    echo "$output"
    failures=$((failures + 1))
  fi
}

try pass pages/link.cpp ''
for call in 'std::system("rm -rf ~");' 'FILE* p = popen("ls", "r");' 'execvp(args[0], args);' \
  'execl("/bin/sh", "sh", nullptr);' 'execve(path, argv, envp);' 'pid_t pid = fork();' \
  'pid_t pid = vfork ();' 'posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ);' \
  'posix_spawn_file_actions_t actions;' 'int status = ::system(line.c_str());'; do
  try fail pages/link.cpp "$call"
  try fail platform/platform_posix.cpp "    $call"
done
try fail dialogue/flow.h 'inline int run() { return std::system("x"); }'
try pass pages/link.cpp '// std::system("rm -rf ~"); fork();'
try pass pages/link.cpp '/* execvp(args[0], args);'
try pass pages/link.cpp 'static const char kText[] = "fork() and system(\"x\")"; // popen('
try pass pages/link.cpp 'static const char kRaw[] = R"(posix_spawn(a) "system(b)")";'
try pass pages/link.cpp 'static int forked(int myfork) { return myfork; }'
try pass platform/platform_windows.cpp 'static void run() { std::system("cls"); }'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "Every planted process call was caught; comments, strings and the Windows file passed."
