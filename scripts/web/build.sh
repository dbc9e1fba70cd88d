#!/usr/bin/env bash
# Builds the browser version into build-web/web/ (index.html, quickstep.js, quickstep.wasm, quickstep.data)
# and reports the download's size. Installs nothing itself: scripts/setup.sh web does that first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"
deps="$("$root/scripts/web/build-deps.sh")"
cd "$root"
emcmake cmake --preset web -DQS_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web -j "$(nproc)"
"$root/scripts/web/size-report.sh" "$root/build-web/web"
