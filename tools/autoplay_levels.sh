#!/usr/bin/env bash
# Plays levels FROM..TO headless with the --autoplay bot and with the bot that never leans (--autoplay-still).
# One row per stage: each stage played on its own from --level/--stage (whether the player lived through it and
# how many enemies were left when it ended), and, on the level's first row, the bot's run through the whole level
# from its first stage, stage after stage with the arena moves in between (how far it got).
#
# usage: tools/autoplay_levels.sh path/to/quickstep [FROM [TO [FRAMES]]]
#   FRAMES: frames for one stage (a whole level gets FRAMES per stage)
set -euo pipefail
exe="${1:?usage: autoplay_levels.sh path/to/quickstep [FROM [TO [FRAMES]]]}"
from="${2:-1}"
to="${3:-10}"
frames="${4:-1800}"
work="$(mktemp -d "${TMPDIR:-/tmp}/qs-autoplay-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One run from a stage; prints "level stage alive enemies coins" of every frame. The flow goes on after the level's
# last stage (the clear screen, then the next level), so rows are told apart by their level.
trace() {
    local level=$1 stage=$2 flag=$3 n=$4
    rm -rf "$work/data" && mkdir -p "$work/data"
    "$exe" --headless "$flag" --level "$level" --stage "$stage" --frames "$n" --data-dir "$work/data" \
        --trace level,stage,alive,enemies,coins 2>/dev/null |
        sed -n 's/.*"level":\([0-9]*\),"stage":\([0-9]*\),"alive":\([a-z]*\),"enemies":\([0-9]*\),"coins":\([0-9]*\).*/\1 \2 \3 \4 \5/p' || true
}
# The stage asked, on its own: its last frame before the flow moved on to the next stage.
stage_run() {
    trace "$1" "$2" "$3" "$frames" | awk -v l="$1" -v s="$2" '$1 == l && $2 == s { last = $3 " " $4 " " $5 } END { print last }'
}
verdict() {  # alive enemies coins -> a word
    if [[ "$1" != true ]]; then echo "died"; elif [[ "$2" == 0 ]]; then echo "cleared($3c)"; else echo "alive,$2left"; fi
}
# The whole level from stage 1: "all N (coins)" when every stage was cleared, else where the run ended.
level_run() {
    local level=$1 stages=$2
    local last
    # The first frame of the next level (the clear screen) if the run got there, else its last frame.
    last="$(trace "$level" 1 --autoplay $((frames * stages)) |
        awk -v l="$level" '$1 > l { print; found = 1; exit } { last = $0 } END { if (!found) print last }')"
    read -r reached stage alive enemies coins <<<"$last"
    if [[ "$reached" -gt "$level" ]]; then echo "all $stages (${coins}c)"
    elif [[ "$alive" != true ]]; then echo "died in $stage"
    else echo "stuck in $stage"; fi
}

printf "%-6s %-6s %-14s %-14s %s\n" level stage autoplay still "autoplay, whole level"
for ((level = from; level <= to; level++)); do
    rows=()
    for ((stage = 1; ; stage++)); do
        bot="$(stage_run "$level" "$stage" --autoplay)"
        [[ -n "$bot" ]] || break  # no such stage
        still="$(stage_run "$level" "$stage" --autoplay-still)"
        rows+=("$(printf "%-6s %-6s %-14s %-14s" "$level" "$stage" "$(verdict $bot)" "$(verdict $still)")")
    done
    ((${#rows[@]})) || continue
    whole="$(level_run "$level" "${#rows[@]}")"
    for i in "${!rows[@]}"; do
        if ((i == 0)); then echo "${rows[$i]} $whole"; else echo "${rows[$i]}"; fi
    done
done
