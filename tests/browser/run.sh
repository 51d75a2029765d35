#!/usr/bin/env bash
# Runs the browser tests of qvhost serve (node --test) for ctest. Fails with the reason when
# what they need is missing: node, the installed packages (scripts/setup.sh runs npm ci), or
# Debian's Chromium.
#
#   tests/browser/run.sh QVHOST SAMPLES_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! command -v node >/dev/null; then
  echo "browser tests: node is not installed" >&2
  exit 1
fi
if [[ ! -d "$here/node_modules/playwright-core" ]]; then
  echo "browser tests: $here/node_modules is missing; run scripts/setup.sh (npm ci --prefix tests/browser)" >&2
  exit 1
fi
if [[ ! -x /usr/bin/chromium ]]; then
  echo "browser tests: /usr/bin/chromium is missing; run scripts/setup.sh (Debian package chromium)" >&2
  exit 1
fi
cd "$here"
QV_QVHOST="$1" QV_SAMPLES_DIR="$2" exec node --test --test-reporter=spec serve.test.mjs
