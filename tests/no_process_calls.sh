#!/usr/bin/env bash
# Checks that the code in a source folder starts no process on POSIX: no call
# of system, popen, the exec family, posix_spawn, fork or vfork, outside
# comments and string literals, in any file but the Windows platform file
# (platform/platform_windows.cpp), which reaches cmd.exe through system().
#   tests/no_process_calls.sh SOURCE_FOLDER
# Names each call found as FILE:LINE and exits 1; exits 0 when there is none.
set -euo pipefail

folder=${1:?usage: no_process_calls.sh SOURCE_FOLDER}
[ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }

# Prints "FILE:LINE:CODE" for every line of the C++ files given, with comments
# blanked and string and character literals emptied. Raw strings (R"x(...)x")
# and comments may span lines.
strip_literals() {
  awk '
    FNR == 1 { block = 0; raw = "" }
    function ident(c) { return c ~ /[A-Za-z0-9_]/ }
    {
      line = $0; out = ""; i = 1; n = length(line)
      while (i <= n) {
        if (raw != "") {
          end = index(substr(line, i), raw)
          if (end == 0) { i = n + 1; continue }
          out = out raw; i += end - 1 + length(raw); raw = ""; continue
        }
        if (block) {
          end = index(substr(line, i), "*/")
          if (end == 0) { i = n + 1; continue }
          out = out " "; i += end + 1; block = 0; continue
        }
        c = substr(line, i, 1); two = substr(line, i, 2)
        if (two == "//") { break }
        if (two == "/*") { block = 1; i += 2; continue }
        if (c == "\"") {
          # A raw string: R just before the quote, not ending a longer name
          # other than an encoding prefix (u8R, uR, UR, LR).
          before = substr(out, 1, length(out) - 1)
          if (substr(out, length(out), 1) == "R" &&
              (before == "" || !ident(substr(before, length(before), 1)) ||
               before ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)$/)) {
            open = index(substr(line, i + 1), "(")
            if (open > 0) {
              raw = ")" substr(line, i + 1, open - 1) "\""
              out = out "\""; i += open + 1; continue
            }
          }
          # An ordinary string or character literal ends at its unescaped quote.
        }
        if (c == "\"" || (c == "\047" && !(i > 1 && substr(line, i - 1, 1) ~ /[0-9]/))) {
          j = i + 1
          while (j <= n && substr(line, j, 1) != c) {
            j += substr(line, j, 1) == "\\" ? 2 : 1
          }
          out = out c c; i = j + 1; continue
        }
        out = out c; i++
      }
      print FILENAME ":" FNR ":" out
    }
  ' "$@"
}

files=()
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' \
  -o -name '*.hpp' -o -name '*.in' \) ! -path '*/platform/platform_windows.cpp' -print0 | sort -z)

if [ "${#files[@]}" -eq 0 ]; then
  echo "no C++ files in $folder" >&2
  exit 2
fi

calls='(^|[^A-Za-z0-9_])((system|_?popen|execl|execlp|execle|execv|execvp|execvpe|execve|fexecve|fork|vfork)[[:space:]]*\(|posix_spawn)'
found=$(strip_literals "${files[@]}" | grep -E "$calls" || true)
if [ -n "$found" ]; then
  echo "A call that starts a process, in code that must start none:"
  echo "$found" | while IFS=: read -r file line code; do
    echo "$file:$line: $(echo "$code" | sed -E 's/^[[:space:]]+//')"
  done
  exit 1
fi
echo "No process is started: ${#files[@]} files under $folder checked."
