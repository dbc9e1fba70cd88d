#!/usr/bin/env bash
# Takes the screenshots of docs/polish/ with the built game: capture.sh SUFFIX (before|after) [quickstep
# [quickstep_gallery]]; the development scenes (--scene UiGallery.*) are the gallery's, beside the game by default.
# Every shot runs in its own Xvfb window on a fresh data directory holding 99999 coins. QS_CONTENT_DIR picks the
# content an older build goes with.
set -euo pipefail
suffix="$1"
bin="${2:-$(dirname "$0")/../../build/bin/quickstep}"
gallery="${3:-$(dirname "$bin")/quickstep_gallery}"
out="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# shot NAME WxH FRAMES [INPUT-JSON|-] [flags...]
shot() {
    local name="$1" size="$2" frames="$3" input="$4"
    shift 4
    local d="$tmp/$name"
    mkdir -p "$d"
    "$bin" save set coin=99999 --data-dir "$d" >/dev/null
    local extra=() run="$bin"
    [[ " $* " == *" --scene UiGallery."* ]] && run="$gallery"
    if [[ "$input" != "-" ]]; then
        echo "$input" >"$d/input.json"
        extra=(--input "$d/input.json")
    fi
    xvfb-run -a -s "-screen 0 1300x1940x24" "$run" --width "${size%x*}" --height "${size#*x}" --data-dir "$d" \
        --frames "$frames" --screenshot "$out/${name}_$suffix.png" "${extra[@]}" "$@" >/dev/null 2>&1 || true
    echo "$out/${name}_$suffix.png"
}
tap() { echo "{\"frame\":$1,\"type\":\"down\",\"x\":$2,\"y\":$3},{\"frame\":$(($1 + 2)),\"type\":\"up\",\"x\":$2,\"y\":$3}"; }

shot coin_room 540x960 40 - --scene Room --ads none
shot coin_shop 540x960 70 "[$(tap 30 660 390)]" --scene Room --ads none
shot labels_decorate 540x960 70 "[$(tap 30 180 340)]" --scene Room --ads none
shot targets_decorate_360 360x640 70 "[$(tap 30 180 340)]" --scene Room --ads none
shot targets_shop_360 360x640 70 "[$(tap 30 660 390)]" --scene Room --ads none
shot targets_clear_360 360x640 880 - --level 2 --stage 3 --autoplay --ads none
shot weapon_dialog 540x960 60 - --scene UiGallery.NewWeaponBlast
shot praise 540x960 24 - --scene UiGallery.Hud
shot clear_flight 540x960 655 - --level 2 --stage 3 --autoplay --ads none
shot gameover 540x960 470 - --level 2 --stage 3 --autoplay-still --ads none
shot continue 540x960 600 - --level 2 --stage 3 --autoplay-still --ads none
shot room_rug 540x960 130 "[$(tap 30 180 340),$(tap 60 340 1356),$(tap 90 530 1620)]" --scene Room --ads none
shot room_1280x720 1280x720 40 - --scene Room --ads none
shot skins_game 540x960 170 - --level 2 --stage 1 --ads none
shot skins_shop_enemies 540x960 70 "[$(tap 30 900 390)]" --scene Room --ads none
shot dialog_new_skin 540x960 90 - --scene UiGallery.NewSkin
