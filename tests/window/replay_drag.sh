#!/usr/bin/env bash
# Window test of --record and --replay: a first launch in a real window under Xvfb, from the loading screen to
# level 1's start screen, whose press starts the stage and goes on as the first drag (xdotool, like a finger), then
# a second drag, with --record; then replay the recording headless and compare the two traces frame by frame. The
# window's steps are real time (never exactly 1/60 s) and its screen is 540x960, so the replay has to take both
# from the recording to come out the same.
#
# usage: replay_drag.sh path/to/quickstep [work-dir]
set -euo pipefail

exe="${1:?usage: replay_drag.sh path/to/quickstep [work-dir]}"
frames=320
keys=frame,t,scene,lean,level,stage,coins,alive,enemies,bullets,screen

work="${2:-}"
own_work=0
if [[ -z "$work" ]]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/qs-window-XXXXXX")"
    own_work=1
fi
mkdir -p "$work/data" "$work/replay-data"
trace="$work/window.jsonl"
replayed="$work/replay.jsonl"
recording="$work/recording.jsonl"
log="$work/quickstep.stderr"
: >"$trace"

xvfb_pid=""
game_pid=""
cleanup() {
    local code=$?
    set +e
    if [[ -n "$game_pid" ]]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    if [[ $code -ne 0 ]]; then
        echo "--- game stderr ($log):"
        tail -n 20 "$log" 2>/dev/null || true
    elif [[ $own_work -eq 1 ]]; then
        rm -rf "$work"
    fi
    exit $code
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages.txt)"
done

source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
open_display "$work"

# --- the recorded session in the window ------------------------------------------------------------------------
"$exe" --seed 5 --trace "$keys" --data-dir "$work/data" --frames "$frames" \
    --record "$recording" >"$trace" 2>"$log" &
game_pid=$!

last_frame() {
    local line
    line="$(tail -n 3 "$trace" 2>/dev/null | grep '}$' | tail -n 1)" || true
    [[ "$line" =~ \"frame\":([0-9]+) ]] && echo "${BASH_REMATCH[1]}" || echo 0
}
wait_frame() {
    local target=$1 waited=0
    while (($(last_frame) < target)); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended (at frame $(last_frame)) before frame $target"
        sleep 0.01
        waited=$((waited + 1))
        ((waited < 6000)) || fail "frame $target never came (stuck at $(last_frame))"
    done
}

wid="$(timeout 30 xdotool search --sync --onlyvisible --name "Quickstep Arena" | head -n 1)" ||
    fail "the game window did not appear"
[[ -n "$wid" ]] || fail "the game window did not appear"
read -r win_w win_h < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ -n "${win_w:-}" && -n "${win_h:-}" ]] || fail "cannot read the window's size"
for _ in $(seq 1 3000); do
    grep -q '"screen":"start"' "$trace" && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the start screen"
    sleep 0.01
done
grep -q '"screen":"start"' "$trace" || fail "the start screen never showed"
wait_frame $(($(last_frame) + 10))

# Two drags, right then left, with the finger resting in between; the first press is on the start area.
x0=$((win_w / 2))
y0=$((win_h * 75 / 100))
step=$((win_w / 32))
for direction in 1 -1; do
    xdotool mousemove --window "$wid" "$x0" "$y0"
    wait_frame $(($(last_frame) + 2))
    xdotool mousedown 1
    wait_frame $(($(last_frame) + 3))
    for i in $(seq 1 6); do
        xdotool mousemove --window "$wid" $((x0 + direction * step * i)) "$y0"
        wait_frame $(($(last_frame) + 2))
    done
    wait_frame $(($(last_frame) + 8))
    xdotool mouseup 1
    wait_frame $(($(last_frame) + 20))
done

for _ in $(seq 1 6000); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.01
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit at frame $frames"
set +e
wait "$game_pid"
game_code=$?
set -e
game_pid=""
((game_code == 0)) || fail "the game exited with $game_code"

# --- the recording: real-time steps and the drags in it ----------------------------------------------------------
[[ "$(tail -n 1 "$recording")" == "{\"end\":$frames}" ]] || fail "the recording does not end with {\"end\":$frames}"
presses=$(grep -c '\["down"' "$recording" || true)
((presses == 2)) || fail "the recording holds $presses presses, not the 2 made"
steps=$(sed -n 's/.*"dt":\([0-9.e-]*\).*/\1/p' "$recording" | sort -u | wc -l)
((steps > 1)) || fail "every recorded step is the same: not the window's real-time steps"
grep -q '"screen":\['"$win_w,$win_h"'\]' "$recording" || fail "the recording does not hold the window's size ${win_w}x${win_h}"
grep -q '"scene":"Loading"' "$trace" || fail "the session did not begin on the loading screen"
grep -q '"screen":"play"' "$trace" || fail "the press on the start area never started the stage"
grep -q '"lean":[1-9]' "$trace" || fail "the drag toward +x never leaned the player"
grep -q '"lean":-[1-9]' "$trace" || fail "the drag toward -x never leaned the player"

# --- the replay, headless, frame by frame ------------------------------------------------------------------------
"$exe" --replay "$recording" --trace "$keys" --data-dir "$work/replay-data" >"$replayed" 2>>"$log" ||
    fail "the replay exited with $?"
window_lines=$(wc -l <"$trace")
((window_lines == frames)) || fail "the window traced $window_lines frames, not $frames"
if ! cmp -s "$trace" "$replayed"; then
    diff <(cat -n "$trace") <(cat -n "$replayed") | head -n 6
    fail "the replay's trace differs from the window's"
fi
echo "window and replay: $frames frames, $steps distinct steps, $presses presses; last frame:"
tail -n 1 "$replayed"
echo "PASS"
