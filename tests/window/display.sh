# Sourced by the window tests: open_display WORK-DIR starts an Xvfb of 1080x1920 on the first free display
# number, sets xvfb_pid and exports DISPLAY; fails (through the caller's fail) when none comes up.
open_display() {
    local work=$1 n display=""
    for n in $(seq 91 160); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
