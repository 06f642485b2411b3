#!/usr/bin/env bash
# Runs the browser tests (pages.test.mjs) under node's test runner. Exits 77,
# which CTest reports as skipped, when what they need is not installed.
set -euo pipefail
cd "$(dirname "$0")"

chromium=${CHROMIUM:-/usr/bin/chromium}
missing=()
command -v node >/dev/null || missing+=("node (apt-get install nodejs npm)")
[[ -x $chromium ]] || missing+=("$chromium (apt-get install chromium)")
[[ -f node_modules/playwright-core/package.json ]] ||
  missing+=("playwright-core (cd tests/browser && npm ci)")
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: the browser tests need what is not installed:"
  printf '  %s\n' "${missing[@]}"
  exit 77
fi

export CHROMIUM=$chromium
exec node --test --test-reporter=spec pages.test.mjs
