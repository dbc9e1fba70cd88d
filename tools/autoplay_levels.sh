#!/usr/bin/env bash
# Plays levels FROM..TO headless with the --autoplay bot and with the bot that never leans (--autoplay-still).
# One row per stage: each stage played on its own from --level/--stage, judged by what happened first in it (the
# player died, or the stage was cleared and the flow went on to the next stage or the clear screen; "alive,Nleft"
# only when the frames ran out with N enemies left), and, on the level's first row, the bot's run through the
# whole level from its first stage, stage after stage with the arena moves in between. A summary line closes.
#
# usage: tools/autoplay_levels.sh [--ab KEY=VALUE]... path/to/quickstep [FROM [TO [FRAMES]]]
#   FRAMES: frames for one stage (a whole level gets FRAMES per stage)
#   --ab: a remote A/B value for every run (--ab levels=1: table B)
set -euo pipefail
usage="usage: autoplay_levels.sh [--ab KEY=VALUE]... path/to/quickstep [FROM [TO [FRAMES]]]"
ab=()
args=()
while (($#)); do
    case "$1" in
        --ab) [[ $# -ge 2 ]] || { echo "$usage" >&2; exit 2; }; ab+=(--ab "$2"); shift 2 ;;
        --ab=*) ab+=(--ab "${1#--ab=}"); shift ;;
        *) args+=("$1"); shift ;;
    esac
done
set -- "${args[@]+"${args[@]}"}"
exe="${1:?$usage}"
from="${2:-1}"
to="${3:-10}"
frames="${4:-1800}"
work="$(mktemp -d "${TMPDIR:-/tmp}/qs-autoplay-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One run from a stage; prints "level stage alive enemies coins screen" of every frame. The flow goes on after the
# level's last stage (the clear screen, then the next level, or after a table's last level the level it loops
# back to), so rows are told apart by their level.
# Nothing when the level or stage does not exist; a game that fails otherwise leaves $work/failed, which stops the
# table (a missing or half-built executable must not read as the table's end).
trace() {
    local level=$1 stage=$2 flag=$3 n=$4 code=0
    rm -rf "$work/data" && mkdir -p "$work/data"
    "$exe" --headless "$flag" --level "$level" --stage "$stage" --frames "$n" --data-dir "$work/data" \
        ${ab[@]+"${ab[@]}"} --trace level,stage,alive,enemies,coins,screen >"$work/out" 2>"$work/err" || code=$?
    if ((code != 0)); then
        grep -q "no such level or stage" "$work/err" ||
            echo "autoplay_levels.sh: $exe failed (code $code) on level $level stage $stage: $(tail -n 1 "$work/err")" >"$work/failed"
        return 0
    fi
    sed -n 's/.*"level":\([0-9]*\),"stage":\([0-9]*\),"alive":\([a-z]*\),"enemies":\([a-z0-9]*\),"coins":\([0-9]*\),"screen":"\([a-z_]*\)".*/\1 \2 \3 \4 \5 \6/p' "$work/out" || true  # the reader stops at its verdict
}
stop_if_failed() {
    [[ ! -e "$work/failed" ]] || { cat "$work/failed" >&2; exit 1; }
}
# The stage asked, on its own, by what happened first: "died", "cleared(Nc)" (N: the coins on the stage's last
# frame, before a level's clear bonus), or "alive,Nleft" when the frames ran out in it; nothing when there is no
# such stage.
stage_run() {
    trace "$1" "$2" "$3" "$frames" | awk -v l="$1" -v s="$2" '
        $1 == l && $2 == s { seen = 1 }
        !seen { next }
        ($1 == l && $2 > s) || $1 != l || $6 == "clear" { print "cleared(" coins "c)"; done = 1; exit }
        $1 == l && $2 == s && $3 == "false" { print "died"; done = 1; exit }
        $1 == l && $2 == s { left = $4; coins = $5 }
        END { if (!done && seen) print "alive," left "left" }'
}
# The whole level from stage 1 by --autoplay: "all N (Cc)" when every stage was cleared without a death, "all N,
# K deaths" when it got through with revives or restarts, else "died in S" (its first death) or "stuck in S".
level_run() {
    local level=$1 stages=$2
    trace "$level" 1 --autoplay $((frames * stages)) | awk -v l="$level" -v n="$stages" '
        $1 != l || $6 == "clear" { through = 1; coins = $5; exit }
        $1 != l { next }
        $3 == "false" && was_alive { deaths++; if (!first) first = $2 }
        { was_alive = ($3 == "true"); stage = $2 }
        END {
            if (through && !deaths) print "all " n " (" coins "c)"
            else if (through) print "all " n ", " deaths " deaths"
            else if (deaths) print "died in " first
            else print "stuck in " stage
        }'
}

printf "%-6s %-6s %-14s %-14s %s\n" level stage autoplay still "autoplay, whole level"
stages=0 bot_cleared=0 still_cleared=0 levels=0 levels_cleared=0 late=0 late_still_died=0
for ((level = from; level <= to; level++)); do
    rows=()
    for ((stage = 1; ; stage++)); do
        bot="$(stage_run "$level" "$stage" --autoplay)"
        stop_if_failed
        [[ -n "$bot" ]] || break  # no such stage
        still="$(stage_run "$level" "$stage" --autoplay-still)"
        stop_if_failed
        rows+=("$(printf "%-6s %-6s %-14s %-14s" "$level" "$stage" "$bot" "$still")")
        ((++stages))
        [[ "$bot" != cleared* ]] || ((++bot_cleared))
        [[ "$still" != cleared* ]] || ((++still_cleared))
        if ((level >= 4)); then
            ((++late))
            [[ "$still" != died ]] || ((++late_still_died))
        fi
    done
    ((${#rows[@]})) || continue
    whole="$(level_run "$level" "${#rows[@]}")"
    stop_if_failed
    ((++levels))
    [[ "$whole" != "all ${#rows[@]} ("* ]] || ((++levels_cleared))
    for i in "${!rows[@]}"; do
        if ((i == 0)); then echo "${rows[$i]} $whole"; else echo "${rows[$i]}"; fi
    done
done
summary="stages cleared: autoplay $bot_cleared/$stages, still $still_cleared/$stages; whole levels cleared without a death by autoplay: $levels_cleared/$levels"
((late == 0)) || summary+="; still died in $late_still_died/$late stages from level 4 on ($((100 * late_still_died / late)) %)"
echo "$summary"
