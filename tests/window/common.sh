# Sourced by the window tests. window_test_start WORK-DIR|"" sets work (a new temporary directory when empty,
# removed again after a pass), xvfb_pid and game_pid, and on exit stops the game and Xvfb; after a failure it
# calls the test's show_failure, when the test defines one, and keeps the work directory.
window_test_start() {
    work="$1"
    own_work=0
    if [[ -z "$work" ]]; then
        work="$(mktemp -d "${TMPDIR:-/tmp}/qs-window-XXXXXX")"
        own_work=1
    fi
    mkdir -p "$work/data"
    xvfb_pid=""
    game_pid=""
    trap window_test_end EXIT
}

window_test_end() {
    local code=$?
    set +e
    if [[ -n "$game_pid" ]]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    if [[ $code -ne 0 ]]; then
        declare -F show_failure >/dev/null && show_failure
    elif [[ $own_work -eq 1 ]]; then
        rm -rf "$work"
    fi
    exit $code
}

fail() {
    echo "FAIL: $*"
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages.txt)"
    done
}

# open_display [WxH] starts an Xvfb of that size (1080x1920 if not given) on the first free display number, sets
# xvfb_pid and exports DISPLAY.
open_display() {
    local n display="" screen="${1:-1080x1920}"
    for n in $(seq 91 160); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 100); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            # Ours, not another test's that took the number first: ours would have quit on the lock by now.
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                sleep 0.1
                kill -0 "$xvfb_pid" 2>/dev/null && display=":$n"
                break
            fi
            sleep 0.05
        done
        [[ -n "$display" ]] && break
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    [[ -n "$display" ]] || fail "no free X display for Xvfb"
    export DISPLAY="$display"
}

# Sets wid to the game's window once it shows.
find_game_window() {
    wid="$(timeout 30 xdotool search --sync --onlyvisible --name "Quickstep Arena" | head -n 1)" || true
    [[ -n "$wid" ]] || fail "the game window did not appear"
}

# Reads of the game's --trace output in $trace: lines look like {"frame":12,...}.
last_frame() {
    local line
    # Only whole lines: the game may be writing the next one.
    line="$(tail -n 3 "$trace" 2>/dev/null | grep '}$' | tail -n 1)" || true
    [[ "$line" =~ \"frame\":([0-9]+) ]] && echo "${BASH_REMATCH[1]}" || echo 0
}
# Waits until the game ($game_pid) has run past frame $1; fails if the game ends first. Waits follow the game's
# frame counter rather than the wall clock, so a slow machine (software GL) only makes the test take longer.
wait_frame() {
    local target=$1 waited=0
    while (($(last_frame) < target)); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended (at frame $(last_frame)) before frame $target"
        sleep 0.01
        waited=$((waited + 1))
        ((waited < 6000)) || fail "frame $target never came (stuck at $(last_frame))"
    done
}
# Waits for the game to quit by itself (at its --frames) and fails unless it exits 0.
finish_game() {
    local code
    for _ in $(seq 1 6000); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.01
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit at its last frame"
    set +e
    wait "$game_pid"
    code=$?
    set -e
    game_pid=""
    ((code == 0)) || fail "the game exited with $code"
}
