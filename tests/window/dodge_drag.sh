#!/usr/bin/env bash
# Window test of the dodge, driven like a finger: start the game under Xvfb on a stage an upright player survives, press and drag sideways with xdotool,
# hold, release, and read the game's own per-frame trace:
#   - the lean follows the drag's direction (a drag toward screen right, world +x, leans positive) and stays
#     within -90..90; it holds still while the finger rests;
#   - after the release it is back to 0 within 0.3 s (plus the input's latency of a couple of frames);
#   - a second drag is held until the game's last frame, whose screenshot must show a picture, not a blank.
#
# usage: dodge_drag.sh path/to/quickstep [work-dir]
set -euo pipefail

exe="${1:?usage: dodge_drag.sh path/to/quickstep [work-dir]}"
frames=230         # the last frame, before the stage's shooting pose ends the dodge: screenshot, quit
start_frames=45    # frames to let the scene settle and play start (the dodge comes on at 0.5 s)
hold_frames=12
return_budget=0.3  # seconds of game time for the lean to come back upright after the release

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
window_test_start "${2:-}"
trace="$work/trace.jsonl"
shot="$work/shot.png"
log="$work/quickstep.stderr"
: >"$trace"
show_failure() {
    echo "--- last trace lines ($trace):"
    tail -n 5 "$trace" 2>/dev/null || true
    echo "--- game stderr ($log):"
    tail -n 20 "$log" 2>/dev/null || true
}
need_tools Xvfb xdotool identify xdpyinfo

# --- a display of our own --------------------------------------------------------------------------------------
open_display

# --- the game ----------------------------------------------------------------------------------------------------
"$exe" --level 1 --stage 2 --trace frame,t,lean --data-dir "$work/data" --frames "$frames" --screenshot "$shot" >"$trace" 2>"$log" &
game_pid=$!

# frame t lean, one row per frame, for awk.
table() { sed -n 's/.*"frame":\([0-9]*\),"t":\([-0-9.e]*\),"lean":\([-0-9.enul]*\).*/\1 \2 \3/p' "$trace"; }

find_game_window
read -r win_w win_h < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ -n "${win_w:-}" && -n "${win_h:-}" ]] || fail "cannot read the window's size"
wait_frame "$start_frames"
[[ "$(table | tail -n 1 | awk '{print $3}')" != "null" ]] || fail "the trace has no lean: no player in the scene"

# Drag from the middle toward the right by a quarter of the width, in steps, a frame or two apart.
x0=$((win_w / 2))
y0=$((win_h * 55 / 100))
step=$((win_w / 32))
xdotool mousemove --window "$wid" "$x0" "$y0"
wait_frame $(($(last_frame) + 2))
xdotool mousedown 1
press_frame=$(last_frame)
wait_frame $((press_frame + 3))
for i in $(seq 1 8); do
    xdotool mousemove --window "$wid" $((x0 + step * i)) "$y0"
    wait_frame $(($(last_frame) + 2))
done
hold_from=$(($(last_frame) + 5))  # the last move has surely arrived by then
wait_frame $((hold_from + hold_frames))
hold_to=$(last_frame)
xdotool mouseup 1
release_frame=$(last_frame)  # the release is polled in a later frame than this
wait_frame $((release_frame + 30))
second_from=$(last_frame)

# A second drag, toward the left this time, held until the game's last frame (the screenshot).
xdotool mousemove --window "$wid" "$x0" "$y0"
wait_frame $(($(last_frame) + 2))
xdotool mousedown 1
wait_frame $(($(last_frame) + 3))
for i in $(seq 1 4); do
    xdotool mousemove --window "$wid" $((x0 - step * i)) "$y0"
    wait_frame $(($(last_frame) + 2))
done

# The game writes the screenshot at its last frame and quits.
finish_game
xdotool mouseup 1 2>/dev/null || true

# --- the lean, from the trace ------------------------------------------------------------------------------------
table >"$work/lean.txt"
awk -v press="$press_frame" -v hold_from="$hold_from" -v hold_to="$hold_to" -v release="$release_frame" \
    -v second="$second_from" -v budget="$return_budget" -v last="$frames" '
    $3 == "null" { print "FAIL: no lean at frame " $1; bad = 1; next }
    {
        f = $1; t[f] = $2; lean[f] = $3 + 0
        if (lean[f] > 90.001 || lean[f] < -90.001) { print "FAIL: lean " lean[f] " out of -90..90 at frame " f; bad = 1 }
        if (f > last_seen) last_seen = f
    }
    END {
        if (bad) exit 1
        for (f = press; f <= hold_to; f++) if (f in lean && lean[f] > peak) peak = lean[f]
        printf "drag right: peak lean %.2f; held %.2f .. %.2f (frames %d..%d)\n", peak, lean[hold_from], lean[hold_to], hold_from, hold_to
        if (peak < 5) { print "FAIL: the lean did not follow the drag toward +x (peak " peak ")"; exit 1 }
        if (lean[hold_from] - lean[hold_to] > 0.01 || lean[hold_to] - lean[hold_from] > 0.01) {
            print "FAIL: the lean drifted while the finger rested"; exit 1 }
        # The upright return: the first frame after the release with the lean back at 0.
        dt_max = 0
        for (f = release + 1; f <= release + 4 && (f in t); f++) if (t[f] - t[f - 1] > dt_max) dt_max = t[f] - t[f - 1]
        for (f = release + 1; f < second; f++) if ((f in lean) && lean[f] < 0.05 && lean[f] > -0.05) { zero = f; break }
        if (!zero) { print "FAIL: the lean did not come back to 0 after the release"; exit 1 }
        back = t[zero] - t[release]
        allowed = budget + 2 * dt_max + 0.001
        printf "release at frame %d: upright at frame %d, %.3f s later (allowed %.3f s)\n", release, zero, back, allowed
        if (back > allowed) { print "FAIL: the return upright took too long"; exit 1 }
        for (f = zero; f < second; f++) if ((f in lean) && (lean[f] > 0.05 || lean[f] < -0.05)) {
            print "FAIL: the lean moved again before the second press (frame " f ")"; exit 1 }
        # The shooting pose of the stage may end the dodge before the last frame on a slow machine (real-time steps),
        # and the lean then eases back: judge the second drag by its deepest lean.
        for (f = second; f <= last_seen; f++) if ((f in lean) && lean[f] < low) low = lean[f]
        printf "drag left: deepest lean %.2f (frames %d..%d)\n", low, second, last_seen
        if (low > -5) { print "FAIL: the second drag toward -x did not lean negative"; exit 1 }
    }' "$work/lean.txt"

# --- the screenshot ----------------------------------------------------------------------------------------------
[[ -s "$shot" ]] || fail "no screenshot written"
read -r shot_w shot_h deviation colours < <(identify -format "%w %h %[fx:standard_deviation] %k\n" "$shot")
echo "screenshot ${shot_w}x${shot_h}: standard deviation $deviation, $colours colours"
((shot_w == win_w && shot_h == win_h)) || fail "the screenshot is ${shot_w}x${shot_h}, the window ${win_w}x${win_h}"
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || fail "the screenshot is nearly uniform (blank?)"
((colours > 64)) || fail "the screenshot has only $colours colours (blank?)"
echo "PASS"
