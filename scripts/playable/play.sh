#!/usr/bin/env bash
# ./play --playable [FLAGS...]: installs what the web build needs, builds the playable ad and serves it on this
# machine like ./play --web (the address is printed; FLAGS become its query: --trace screen,stage). The ad is
# the one file build-playable/playable.html; the server's folder holds a copy of it as its index.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/setup.sh" --install-only web >&2
"$root/scripts/playable/build.sh" >&2
site="$root/build-playable/site"
rm -rf "$site"
mkdir -p "$site"
cp "$root/build-playable/playable.html" "$site/index.html"
exec node "$root/scripts/web/serve.mjs" "$site" "${QS_WEB_PORT:-8080}" "$@"
