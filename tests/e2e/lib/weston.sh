# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private Wayland compositor (weston) for end-to-end scripts; source it, then:
#   weston_installed            weston and Qt's Wayland plugin are installed
#   weston_start [nested]       start weston on its own socket (the headless backend, or with
#                               "nested" a 1200x800 output in a window of the X server on $DISPLAY,
#                               so that xdotool drives its pointer and keyboard); exports
#                               WAYLAND_DISPLAY, and XDG_RUNTIME_DIR unless that names a folder
#                               we may write to; its log is $WESTON_DIR/weston.log; returns 1
#                               when it did not come up
#   weston_stop                 stop it
# Nested (needs lib/xvfb.sh and imagemagick), weston_start returns once weston has drawn its
# desktop. Its window is the only one on the X server, at its top-left corner: screen
# positions on the X server are positions on weston's output. Weston draws a 32-pixel panel along
# the top and places new windows where it likes.

# shellcheck source=end.sh
source "$(dirname "${BASH_SOURCE[0]}")/end.sh"

weston_installed() {
    command -v weston >/dev/null &&
        [ "$(dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null)" = "install ok installed" ]
}

weston_start() { # [nested]
    WESTON_DIR=$(mktemp -d) || return 1
    if [ ! -w "${XDG_RUNTIME_DIR:-/nonexistent}" ]; then
        export XDG_RUNTIME_DIR=$WESTON_DIR/runtime
        mkdir -m 700 "$XDG_RUNTIME_DIR"
    fi
    local socket=tonkaro-test-$$-$RANDOM backend=(--backend=headless-backend.so) _
    [ "${1:-}" = nested ] && backend=(--backend=x11-backend.so --use-pixman --width=1200 --height=800)
    weston "${backend[@]}" --socket="$socket" --idle-time=0 >"$WESTON_DIR/weston.log" 2>&1 &
    WESTON_PID=$!
    for _ in $(seq 300); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
        kill -0 "$WESTON_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/$socket" ] || return 1
    export WAYLAND_DISPLAY=$socket
    if [ "${1:-}" = nested ]; then
        # The pointer must enter weston's window once before weston sees it.
        xdotool mousemove 1250 790 mousemove 600 400
        _weston_wait_drawn
    fi
}

# Waits up to 20 s for weston to finish fading its desktop in: a picture that is not black and
# the same as the one before, below the panel (whose clock may tick).
_weston_wait_drawn() {
    local end=$(($(now_ms) + 20000)) before=$WESTON_DIR/before.png now=$WESTON_DIR/now.png
    import -window root "$before" || return 1
    while [ "$(now_ms)" -lt "$end" ]; do
        sleep 0.2
        import -window root "$now" || return 1
        [ "$(convert "$before" "$now" -compose difference -composite -crop 1200x760+0+40 +repage \
            -format '%[fx:maxima]' info:)" = 0 ] &&
            [ "$(convert "$now" -format '%[fx:mean>0.1]' info:)" = 1 ] && return 0
        mv "$now" "$before"
    done
    return 1
}

weston_stop() {
    e2e_end WESTON_PID WESTON_DIR
}
