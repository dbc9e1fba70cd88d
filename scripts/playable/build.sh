#!/usr/bin/env bash
# Builds the playable ad, build-playable/playable.html (one file; the build prints its size), with the web
# build's toolchain and libraries. Installs nothing itself: scripts/setup.sh --install-only web does that first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"
deps="$("$root/scripts/web/build-deps.sh")"
cd "$root"
log="$QS_WEB_CACHE/configure-playable.log"
emcmake cmake --preset playable -DQS_WEB_DEPS="$deps" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build --preset playable -j "${QS_BUILD_JOBS:-$(nproc)}"
# Up to date, the packing step does not run again: the size is said here every time.
echo "build-playable/playable.html: $(stat -c %s "$root/build-playable/playable.html") bytes (the budget is 2000000)"
