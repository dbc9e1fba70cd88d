#!/usr/bin/env bash
# The browser tests' one dependency, playwright-core from npm (tests/web/package.json), installed once into
# the web cache (outside the clone; no browser is downloaded). Prints the folder that holds its node_modules.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/web/env.sh"
modules="$QS_WEB_CACHE/npm-$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -c1-12)"
if [ ! -f "$modules/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) >&2
fi
echo "$modules"
