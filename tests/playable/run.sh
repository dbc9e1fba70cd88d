#!/usr/bin/env bash
# The tests of the playable ad: its packer on small fixtures, then the browser test of the ad itself
# (build-playable/playable.html, made by scripts/playable/build.sh): the ad in the system Chromium (on PATH, or $QS_CHROMIUM) under a test double of an ad host, every network request
# refused. Uses the web test's playwright-core (installed into the web cache; no browser is downloaded).
# Screenshots go to build-playable/playable-test/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"
here="$root/tests/playable"
web="$root/tests/web"

export QS_CHROMIUM="${QS_CHROMIUM:-$(command -v chromium || true)}"
if [ -z "$QS_CHROMIUM" ]; then
  echo "playable test: no chromium on PATH (nor QS_CHROMIUM)" >&2
  exit 1
fi
ad="$root/build-playable/playable.html"
[ -f "$ad" ] || { echo "playable test: no playable ad; run ./play --playable or scripts/playable/build.sh" >&2; exit 1; }

modules="$("$web/playwright.sh")"

node "$here/pack_test.mjs"

shots="$root/build-playable/playable-test"
rm -rf "$shots"
node "$here/playable_ad.mjs" "$ad" "$shots" "$modules"
echo "playable test: screenshots in $shots"
