#!/usr/bin/env bash
# The browser test of the web build (build-web/web, made by scripts/setup.sh web): serves it on a loopback
# port, installs playwright-core from npm into the web cache (outside the clone; no browser is downloaded) and
# drives the page in the system Chromium (on PATH, or $QS_CHROMIUM): its messages, the flags a link may set,
# the shapes of screen, the sound and the pause, offline play, level 1, a desktop save, two tabs.
# Screenshots go to build-web/web-test/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"
here="$root/tests/web"

export QS_CHROMIUM="${QS_CHROMIUM:-$(command -v chromium || true)}"
if [ -z "$QS_CHROMIUM" ]; then
  echo "web test: no chromium on PATH (nor QS_CHROMIUM)" >&2
  exit 1
fi
[ -f "$root/build-web/web/quickstep.wasm" ] || { echo "web test: no web build; run scripts/setup.sh web" >&2; exit 1; }

modules="$("$here/playwright.sh")"

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
node "$root/scripts/web/serve.mjs" "$root/build-web/web" "${QS_WEB_TEST_PORT:-18470}" >"$work/url" 2>"$work/serve.err" &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/url" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/serve.err" >&2; exit 1; }
  sleep 0.1
done
url="$(head -n 1 "$work/url")"
[ -n "$url" ] || { echo "web test: the server printed no address" >&2; exit 1; }

shots="$root/build-web/web-test"
rm -rf "$shots"
# QS_WEB_TESTS="page_sound offline" runs only those of the tests that need no desktop save (then the save tests).
for t in ${QS_WEB_TESTS:-page_messages page_links page_screens page_sound offline play_level1}; do
  node "$here/$t.mjs" "$url" "$shots" "$modules"
done

# Saves the desktop game wrote: one (level 7, 4321 coins) read by the browser game, and two more as the
# progress the tabs of the two-tab test make.
desktop="$root/build/bin/quickstep"
if [ ! -x "$desktop" ]; then
  echo "web test: no desktop build at $desktop; the save tests need one (scripts/setup.sh ci)" >&2
  exit 1
fi
desktop_save() {  # DIR LEVEL COINS
  "$desktop" --headless --frames 30 --data-dir "$1" >/dev/null 2>&1
  "$desktop" save set "level=$2" --data-dir "$1" >/dev/null
  "$desktop" save set "coin=$3" --data-dir "$1" >/dev/null
}
desktop_save "$work/desktop" 7 4321
desktop_save "$work/tab-a" 3 330
desktop_save "$work/tab-b" 5 999
node "$here/desktop_save.mjs" "$url" "$shots" "$modules" "$work/desktop" 7 4321
node "$here/two_tabs.mjs" "$url" "$shots" "$modules" "$work/tab-a" 330 "$work/tab-b" 999
echo "web test: screenshots in $shots"
