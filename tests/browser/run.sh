#!/usr/bin/env bash
# Runs the browser tests (pages.test.mjs) under node's test runner. Exits 77,
# which CTest reports as skipped, when what they need is not installed.
set -euo pipefail
cd "$(dirname "$0")"

chromium=${CHROMIUM:-/usr/bin/chromium}
missing=()
command -v node >/dev/null || missing+=("node (scripts/setup.sh tests)")
[[ -x $chromium ]] || missing+=("$chromium (scripts/setup.sh tests)")
[[ -f node_modules/playwright-core/package.json ]] ||
  missing+=("playwright-core (scripts/setup.sh tests)")
if ((${#missing[@]} > 0)); then
  echo "SKIPPED: the browser tests need what is not installed:"
  printf '  %s\n' "${missing[@]}"
  exit 77
fi

export CHROMIUM=$chromium
exec node --test --test-reporter=spec pages.test.mjs sheet.test.mjs
