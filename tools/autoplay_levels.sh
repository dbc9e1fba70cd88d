#!/usr/bin/env bash
# Plays every stage of levels FROM..TO headless with the --autoplay bot and with the bot that never leans
# (--autoplay-still), and prints one row per stage: whether the player lived and how many enemies were left.
#
# usage: tools/autoplay_levels.sh path/to/quickstep [FROM [TO [FRAMES]]]
set -euo pipefail
exe="${1:?usage: autoplay_levels.sh path/to/quickstep [FROM [TO [FRAMES]]]}"
from="${2:-1}"
to="${3:-10}"
frames="${4:-1800}"
work="$(mktemp -d "${TMPDIR:-/tmp}/qs-autoplay-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One run; prints "alive enemies coins" of the last frame.
run() {
    local level=$1 stage=$2 flag=$3
    rm -rf "$work/data" && mkdir -p "$work/data"
    "$exe" --headless "$flag" --level "$level" --stage "$stage" --frames "$frames" --data-dir "$work/data" \
        --trace alive,enemies,coins 2>/dev/null | tail -n 1 |
        sed -n 's/.*"alive":\([a-z]*\),"enemies":\([0-9]*\),"coins":\([0-9]*\).*/\1 \2 \3/p' || true
}
verdict() {  # alive enemies coins -> a word
    if [[ "$1" != true ]]; then echo "died"; elif [[ "$2" == 0 ]]; then echo "cleared($3c)"; else echo "alive,$2left"; fi
}

printf "%-6s %-6s %-14s %-14s\n" level stage autoplay still
for ((level = from; level <= to; level++)); do
    for ((stage = 1; ; stage++)); do
        bot="$(run "$level" "$stage" --autoplay)"
        [[ -n "$bot" ]] || break  # no such stage
        still="$(run "$level" "$stage" --autoplay-still)"
        printf "%-6s %-6s %-14s %-14s\n" "$level" "$stage" "$(verdict $bot)" "$(verdict $still)"
    done
done
