#!/usr/bin/env bash
# Window test of the room and the shop, played as a returning player would, under Xvfb with xdotool:
#   - a second launch on a data directory opens the room;
#   - SKINS opens the shop; a drag to the left turns the skin list to its second page, where a skin is bought for
#     coins; then a weapon and an enemy skin are bought on their tabs;
#   - the close button brings the room back, and PLAY opens the game at the saved level;
#   - in the game the player wears the bought skin and holds the bought weapon, and the enemies wear the bought
#     enemy skin (read from the models by --trace skin,weapon,enemy_skin), and `quickstep save dump` shows the three
#     purchases equipped and their prices paid.
# Each step waits for its effect in the trace and fails when it does not come.
#
# usage: room_shop.sh path/to/quickstep [work-dir]
set -euo pipefail

exe="${1:?usage: room_shop.sh path/to/quickstep [work-dir]}"
coins=5000
# What is bought, from the shipped catalogues: the second cell of the skins' second page, the second weapon and
# the fifth enemy skin, with their prices.
skin=Leading skin_price=2000
weapon=Machinegun weapon_price=1500
enemy_skin=Blonde enemy_skin_price=1000

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
window_test_start "${2:-}"
trace="$work/trace.jsonl"
log="$work/quickstep.stderr"
show_failure() {
    echo "--- last trace line ($trace):"
    tail -n 1 "$trace" 2>/dev/null || true
    echo "--- game stderr ($log):"
    tail -n 20 "$log" 2>/dev/null || true
    [[ -n "${DISPLAY:-}" && -n "${wid:-}" ]] && import -window "$wid" "$work/failure.png" 2>/dev/null &&
        echo "--- the window at the failure: $work/failure.png"
    true
}
need_tools Xvfb xdotool xdpyinfo import

# --- the first launch, which goes into level 1, and the coins to shop with ---------------------------------------
"$exe" --headless --frames 30 --data-dir "$work/data" >/dev/null 2>"$work/first.stderr" || fail "the first launch failed"
"$exe" save set coin=$coins --data-dir "$work/data" >/dev/null || fail "cannot set the coins"

open_display
: >"$trace"
"$exe" --trace frame,scene,coins,skin,weapon,enemy_skin --frames 100000 --data-dir "$work/data" >"$trace" 2>"$log" &
game_pid=$!
find_game_window
read -r win_w win_h < <(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ -n "${win_w:-}" && -n "${win_h:-}" ]] || fail "cannot read the window's size"

# The last whole trace line, and one value of it (strings without their quotes).
last_line() { tail -n 3 "$trace" | grep '}$' | tail -n 1; }
value() { last_line | sed -n "s/.*\"$1\":\(\"[^\"]*\"\|\[[^]]*\]\|[^,}]*\).*/\1/p" | tr -d '"'; }
# Waits, by the game's frames, until value KEY reads WANT; fails after about 20 s of game frames.
wait_value() {
    local key=$1 want=$2 what=$3 from
    from=$(last_frame)
    while [[ "$(value "$key")" != "$want" ]]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        (($(last_frame) < from + 1200)) || fail "$what: $key is $(value "$key"), not $want"
        sleep 0.02
    done
    echo "$what: $key $want (frame $(last_frame))"
}
# Reference-screen pixels (1080x1920) to the window's.
wx() { echo $(($1 * win_w / 1080)); }
wy() { echo $(($2 * win_h / 1920)); }
tap() {
    xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy 0 "$2")"
    wait_frame $(($(last_frame) + 2))
    xdotool click 1
    wait_frame $(($(last_frame) + 30))  # the press feedback and the shop's slide settle
}
drag() {
    local x0=$1 y=$2 x1=$3 i
    xdotool mousemove --window "$wid" "$(wx "$x0")" "$(wy 0 "$y")"
    wait_frame $(($(last_frame) + 2))
    xdotool mousedown 1
    for i in $(seq 1 8); do
        xdotool mousemove --window "$wid" "$(wx $((x0 + (x1 - x0) * i / 8)))" "$(wy 0 "$y")"
        wait_frame $(($(last_frame) + 1))
    done
    xdotool mouseup 1
    wait_frame $(($(last_frame) + 30))  # the page tween (0.2 s) has ended
}

# Where things are, in reference pixels: the room's top buttons, the shop's tabs, cells, close button, PLAY.
skins_button=(420 330)
tab_y=843
weapons_tab_x=540 enemies_tab_x=870
cell() { echo $((208 + 332 * ($1 % 3))) $((1120 + 360 * ($1 / 3))); }
close_button=(110 110)
play_button=(540 1670)

wait_value scene Room "the second launch"
wait_frame $(($(last_frame) + 60))  # the loading's hand-over and the room's first frames

tap "${skins_button[@]}"
# The second cell of the first page is Astronaut (3000): bought there, skin would read Astronaut.
drag 900 1300 250
tap $(cell 1)
wait_value skin "$skin" "a drag to the second page and a touch of its second cell"
wait_value coins $((coins - skin_price)) "the skin's price paid"

tap "$weapons_tab_x" "$tab_y"
tap $(cell 1)
wait_value coins $((coins - skin_price - weapon_price)) "the weapon bought"

tap "$enemies_tab_x" "$tab_y"
tap $(cell 4)
wait_value coins $((coins - skin_price - weapon_price - enemy_skin_price)) "the enemy skin bought"

# While the shop is open its scrim takes every touch: PLAY answers only once the close has given the room back.
tap "${close_button[@]}"
tap "${play_button[@]}"
wait_value scene Game "PLAY"
wait_value skin "$skin" "the player in the game"
wait_value weapon "$weapon" "the player's weapon"
wait_value enemy_skin "[$enemy_skin]" "the enemies"  # every enemy of the stage

kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""

# --- what was saved --------------------------------------------------------------------------------------------
dump="$work/save.json"
"$exe" save dump --data-dir "$work/data" >"$dump" 2>/dev/null || fail "save dump failed"
saved() { sed -n "s/^    \"$1\": \(.*\),\{0,1\}$/\1/p" "$dump" | sed 's/,$//' | tr -d '"'; }
[[ "$(saved skin)" == "$skin" ]] || fail "saved skin is $(saved skin), not $skin"
[[ "$(saved weapon)" == "$weapon" ]] || fail "saved weapon is $(saved weapon), not $weapon"
[[ "$(saved enemy_skin)" == "$enemy_skin" ]] || fail "saved enemy skin is $(saved enemy_skin), not $enemy_skin"
[[ "$(saved coin)" == "$((coins - skin_price - weapon_price - enemy_skin_price))" ]] ||
    fail "saved coins are $(saved coin), not $((coins - skin_price - weapon_price - enemy_skin_price))"
tr -d ' \n' <"$dump" | grep -q "\"skin_status\":{\"availables\":\[[^]]*\"$skin\"" || fail "$skin is not saved as owned"
tr -d ' \n' <"$dump" | grep -q "\"weapon_status\":{\"availables\":\[[^]]*\"$weapon\"" || fail "$weapon is not saved as owned"
tr -d ' \n' <"$dump" | grep -q "\"enemy_skin_status\":{\"availables\":\[[^]]*\"$enemy_skin\"" ||
    fail "$enemy_skin is not saved as owned"
echo "saved: skin $skin, weapon $weapon, enemy skin $enemy_skin, coins $(saved coin)"
echo "PASS"
