#!/usr/bin/env bash
# Builds the browser version into build-web/web/ (index.html, quickstep.js, quickstep.wasm, quickstep.data)
# (the build reports the download's size). Installs nothing itself: scripts/setup.sh web does that first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"
deps="$("$root/scripts/web/build-deps.sh")"
cd "$root"
log="$QS_WEB_CACHE/configure.log"
emcmake cmake --preset web -DQS_WEB_DEPS="$deps" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build --preset web -j "$(nproc)"
