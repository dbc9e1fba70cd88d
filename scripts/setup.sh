#!/usr/bin/env bash
# Installs the missing Debian packages of scripts/packages.txt (through sudo when not root), then configures
# and builds the given CMake preset. Usage: scripts/setup.sh PRESET [TARGET...]
# With TARGETs only those are built, and the build says how far it is in a few lines (its whole output goes to a
# log, shown when it fails); without, everything is built with the build tool's own output.
# The web preset also installs scripts/packages-web.txt, checks Node.js and npm, and builds the browser version
# (scripts/web/build.sh).
#        scripts/setup.sh --install-only PRESET   installs that preset's packages and builds nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
install_only=0
if [ "${1:-}" = "--install-only" ]; then
  install_only=1
  shift
fi
preset="${1:-default}"
shift || true
targets=("$@")

if [ "$preset" = web ]; then
  # The browser test drives Chromium with playwright-core from npm, which needs Node.js 20 or later: checked first,
  # as Debian 12's own nodejs (18, without npm) does not do.
  node_major="$(node --version 2>/dev/null | sed -n 's/^v\([0-9]*\).*/\1/p')"
  if [ -z "$node_major" ] || [ "$node_major" -lt 20 ] || ! command -v npm >/dev/null; then
    found="$(node --version 2>/dev/null || echo 'no node')"
    command -v npm >/dev/null || found="$found, no npm"
    echo "setup: the browser test needs Node.js 20 or later with npm (found: $found); Debian 12 has 18 without" \
         "npm: install Node.js 20 from nodejs.org or NodeSource, or leave the web out with QS_SKIP_WEB=1" >&2
    exit 1
  fi
fi

lists=("$root/scripts/packages.txt")
[ "$preset" = web ] && lists+=("$root/scripts/packages-web.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -vE '^\s*(#|$)')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing Debian packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$install_only" = 1 ] && exit 0
cd "$root"
if [ "$preset" = web ]; then
  exec "$root/scripts/web/build.sh"
fi
cmake --preset "$preset" >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build --preset "$preset" -j "$(nproc)"
  exit 0
fi
log="$(mktemp "${TMPDIR:-/tmp}/quickstep-build.XXXXXX")"
start=$SECONDS
echo "build: ${targets[*]} ($preset preset; the first build takes a few minutes)"
if ! cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]}" 2>&1 | "$root/scripts/build-progress.sh" "$log"; then
  echo "build: failed; its output ($log):" >&2
  grep -E -A3 'error|FAILED' "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
  exit 1
fi
echo "build: done in $((SECONDS - start)) s"
rm -f "$log"
