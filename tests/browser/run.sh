#!/usr/bin/env bash
# Runs the browser tests (the .test.mjs files here) under node's test runner.
# Exits 77, which CTest reports as skipped, when what they need is not
# installed.
set -euo pipefail
cd "$(dirname "$0")"

chromium=${CHROMIUM:-/usr/bin/chromium}
missing=()
command -v node >/dev/null || missing+=("node (scripts/setup.sh tests)")
[[ -x $chromium ]] || missing+=("$chromium (scripts/setup.sh tests)")
for module in playwright-core axe-core vnu-jar; do
  [[ -f node_modules/$module/package.json ]] || missing+=("$module (scripts/setup.sh tests)")
done
for tool in linkchecker firefox-esr pdftoppm pdftotext pdfinfo java python3; do
  command -v "$tool" >/dev/null || missing+=("$tool (scripts/setup.sh tests)")
done
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: the browser tests need what is not installed:"
  printf '  %s\n' "${missing[@]}"
  exit 77
fi

export CHROMIUM=$chromium
exec node --test --test-concurrency=1 --test-reporter=spec pages.test.mjs setpages.test.mjs \
  study.test.mjs sheet.test.mjs markup.test.mjs languages.test.mjs
