#!/usr/bin/env bash
# Regenerates the golden save-format files with Mono's BinaryFormatter (Debian: mono-mcs).
# Usage: tools/nrbf-fixtures/generate.sh [output dir]   (default: tests/game/persistence/fixtures)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/tests/game/persistence/fixtures}"
command -v mcs >/dev/null && command -v mono >/dev/null || { echo "needs mcs and mono (apt-get install mono-mcs)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The assembly name is the library the files record for the game's records.
mcs -langversion:7 -warnaserror -out:"$work/QuickstepArena.exe" "$here/Fixtures.cs"
rm -f "$out"/*.bin
mono "$work/QuickstepArena.exe" "$out"
