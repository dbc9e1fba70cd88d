#!/usr/bin/env bash
# Window test of the layout of every screen: the development program's screen walk (--scene UiTour) runs in a real window under
# Xvfb at 360x640, 540x960, 1080x1920 and 1280x720, with 99999 coins saved, and audits each screen from the UI
# layer's own layout rectangles: no text outside its box or its button, none running into a picture or a panel
# beside it, and no touch target under 44 CSS pixels on a phone 360 CSS pixels wide (132 canvas units).
#
# usage: ui_layout.sh path/to/quickstep_gallery [work-dir]
set -euo pipefail

exe="${1:?usage: ui_layout.sh path/to/quickstep_gallery [work-dir]}"
sizes=(360x640 540x960 1080x1920 1280x720)
# Every screen the walk opens; a screen missing from the report was not looked at.
screens=(start start_bonus shoot clear clear_no_thanks skin_dialog gameover continue skip weapon_dialog
         enemy_skin_dialog settings room room_custom_1 room_custom_7 room_custom_10 shop_0 shop_1 shop_2)

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
window_test_start "${2:-}"
show_failure() {
    echo "--- work directory kept: $work"
    for f in "$work"/*.report; do grep -v " ok$" "$f" | head -n 20; done 2>/dev/null || true
    tail -n 5 "$work"/*.stderr 2>/dev/null || true
}
need_tools Xvfb xdpyinfo
open_display 1280x1920

for size in "${sizes[@]}"; do
    rm -rf "$work/data" && mkdir -p "$work/data"
    set +e
    timeout 120 "$exe" --scene UiTour --width "${size%x*}" --height "${size#*x}" --data-dir "$work/data" \
        --frames 4000 >"$work/$size.stdout" 2>"$work/$size.stderr"
    code=$?
    set -e
    ((code == 0)) || fail "$size: the walk exited with $code"
    grep '^ui-audit ' "$work/$size.stdout" >"$work/$size.report" || true
    grep -q '^ui-audit done ' "$work/$size.report" || fail "$size: the walk did not finish"
    for screen in "${screens[@]}"; do
        grep -q "^ui-audit $screen " "$work/$size.report" || fail "$size: the screen $screen was not audited"
    done
    faults="$(grep -v -e ' ok$' -e '^ui-audit done ' "$work/$size.report" || true)"
    [[ -z "$faults" ]] || fail "$size: $(echo "$faults" | wc -l) layout faults, the first: $(echo "$faults" | head -n 1)"
    echo "$size: $(grep -c ' ok$' "$work/$size.report") screens laid out clean"
done
