#!/usr/bin/env bash
# Window test of how the game starts and fills its window, under Xvfb with no window manager:
#   - with no display at all it says so in one line, suggests --headless and exits non-zero instead of running
#     unseen;
#   - --fullscreen fills the whole display: what the screen shows is the game's own full picture, not a part of it;
#   - a plain start prints nothing on stderr about the swap interval (software GL has none);
#   - after the window is resized, the picture fills the new size.
# The screen is read with ImageMagick and compared with the game's own --screenshot of its last frame; the few
# frames between them differ only by the characters' motion and the shots, which the comparison at a twentieth of
# the size mostly averages out.
#
# usage: window_start.sh path/to/quickstep [work-dir]
set -euo pipefail

exe="${1:?usage: window_start.sh path/to/quickstep [work-dir]}"
frames=90       # each run's last frame: it writes the screenshot there and quits
capture_at=80   # the frame after which the screen is read
max_rmse=0.15   # normalised RMSE of the two at 54x96: the same picture ~0.05, a misplaced one ~0.55

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
window_test_start "${2:-}"
show_failure() {
    echo "--- work directory kept: $work"
    tail -n 20 "$work"/*.stderr 2>/dev/null || true
}
need_tools Xvfb xdotool xwininfo import compare convert identify xdpyinfo

# --- no display ----------------------------------------------------------------------------------------------------
# --frames bounds the run: a game that opened nothing would play its frames unseen and exit 0.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 60 "$exe" --frames "$frames" --data-dir "$work/data" \
    >"$work/nodisplay.stdout" 2>"$work/nodisplay.stderr"
code=$?
set -e
((code != 124)) || fail "with no display the game ran on for a minute"
((code != 0)) || fail "with no display the game exited 0"
last="$(tail -n 1 "$work/nodisplay.stderr")"
[[ "$last" == *"no display"* && "$last" == *"--headless"* ]] ||
    fail "with no display the last line is \"$last\", not one about the display and --headless"
lines="$(wc -l <"$work/nodisplay.stderr")"
((lines == 1)) || fail "with no display stderr has $lines lines, not the one message: $(cat "$work/nodisplay.stderr")"
echo "no display: exit $code, \"$last\""

open_display

# --- one run of the game -----------------------------------------------------------------------------------------
# Starts the game with the given flags, tracing the frame; the name keys the files in $work.
start_game() {
    local name=$1
    shift
    trace="$work/$name.trace"
    : >"$trace"
    "$exe" "$@" --trace frame --frames "$frames" --screenshot "$work/$name.png" --data-dir "$work/data" \
        >"$trace" 2>"$work/$name.stderr" &
    game_pid=$!
}
# The screen's capture against the game's screenshot: same size, nearly the same picture.
same_picture() {
    local name=$1 capture=$2 rmse
    [[ -s "$work/$name.png" ]] || fail "$name: no screenshot written"
    read -r cw ch < <(identify -format "%w %h\n" "$capture")
    read -r sw sh < <(identify -format "%w %h\n" "$work/$name.png")
    ((cw == sw && ch == sh)) || fail "$name: the screen shows ${cw}x${ch}, the game drew ${sw}x${sh}"
    convert "$capture" -resize '54x96!' "$work/$name-screen-small.png"
    convert "$work/$name.png" -resize '54x96!' "$work/$name-small.png"
    rmse="$(compare -metric RMSE "$work/$name-screen-small.png" "$work/$name-small.png" null: 2>&1 |
        sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')" || true
    [[ -n "$rmse" ]] || fail "$name: compare gave no figure"
    echo "$name: the screen against the game's screenshot, ${cw}x${ch}: RMSE $rmse (allowed $max_rmse)"
    awk -v r="$rmse" -v m="$max_rmse" 'BEGIN { exit !(r <= m) }' ||
        fail "$name: what the screen shows is not the game's picture"
}

# --- full screen ----------------------------------------------------------------------------------------------------
read -r disp_w disp_h < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
start_game fullscreen --fullscreen
find_game_window
wait_frame "$capture_at"
import -window root "$work/fullscreen-screen.png"
read -r win_w win_h < <(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
finish_game
((win_w == disp_w && win_h == disp_h)) || fail "fullscreen: the window is ${win_w}x${win_h}, the display ${disp_w}x${disp_h}"
same_picture fullscreen "$work/fullscreen-screen.png"

# --- a window, resized -------------------------------------------------------------------------------------------
start_game resized
find_game_window
wait_frame 10
xdotool windowsize "$wid" 720 1280
wait_frame "$capture_at"
import -window "$wid" "$work/resized-screen.png"
finish_game
same_picture resized "$work/resized-screen.png"

# --- a quiet start -----------------------------------------------------------------------------------------------
if grep -q "Swap interval" "$work/resized.stderr"; then fail "the swap interval note reached stderr"; fi
if grep "Swap interval" "$work/data/quickstep.log" | grep -qv "^debug: "; then
    fail "the swap interval note is logged above debug level"
fi
echo "PASS"
