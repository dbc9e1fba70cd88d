#!/usr/bin/env bash
# Installs the missing Debian packages of scripts/packages.txt (through sudo when not root), then configures
# and builds the given CMake preset. Usage: scripts/setup.sh PRESET
# The web preset also installs scripts/packages-web.txt and builds the browser version (scripts/web/build.sh).
#        scripts/setup.sh --install-only PRESET   installs that preset's packages and builds nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
install_only=0
if [ "${1:-}" = "--install-only" ]; then
  install_only=1
  shift
fi
preset="${1:-default}"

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
cmake --build --preset "$preset" -j "$(nproc)"
