# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X server for end-to-end scripts, and ways to find and drive the program's windows on
# it. Source it, then:
#   xvfb_installed              Xvfb, xdotool, xdpyinfo and xwininfo are on the PATH
#   xvfb_start                  start Xvfb on a free display (1280x800x24); exports DISPLAY;
#                               its log is $XVFB_DIR/server.log
#   xvfb_stop                   stop it
#   x_windows_named NAME        visible windows whose title is exactly NAME, one id a line
#   x_window_size ID            "WIDTHxHEIGHT"
#   x_window_origin ID          "X Y", the window's top-left corner on the screen
#   x_wait_window NAME SIZE [SECONDS]
#                               wait until a visible window titled NAME of that size shows; prints its id
#   x_wait_window_not NAME SIZE [SECONDS]
#                               wait until a visible window titled NAME of another size shows
#   x_click ID X Y              left click at (X, Y) inside window ID
#   x_key KEY...                type keys into the window that has the focus
#   x_maps_watch                start counting the windows mapped on the screen (needs xev and
#                               stdbuf); returns once the count is live
#   x_maps_seen                 how many windows have been mapped since x_maps_watch, up to now
#   x_maps_unwatch              stop counting
# No window manager runs: windows have no frames, and focus follows what the program asks for.

xvfb_installed() {
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xdpyinfo >/dev/null &&
        command -v xwininfo >/dev/null
}

x_owns_display() { # number pid
    [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ]
}

xvfb_start() {
    XVFB_DIR=$(mktemp -d) || return 1
    # A random display well above the ones people and other test runs usually take; one whose
    # lock is held, or whose server gives up, is skipped for another.
    local attempt n i
    for attempt in $(seq 20); do
        n=$((100 + RANDOM % 800))
        [ -e "/tmp/.X$n-lock" ] && continue
        # -noreset: otherwise the server resets when its last client leaves, and a program
        # started during that reset cannot connect.
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >"$XVFB_DIR/server.log" 2>&1 &
        XVFB_PID=$!
        for i in $(seq 1000); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            # The display is ours when the lock names our server: one that lost the number to
            # another run exits, while xdpyinfo may reach that other run's server.
            if xdpyinfo -display ":$n" >/dev/null 2>&1 && x_owns_display "$n" "$XVFB_PID"; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.02
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
    XVFB_PID=
    return 1
}

xvfb_stop() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
    XVFB_DIR=
    return 0
}

x_windows_named() { # name
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

x_window_size() { # id
    xwininfo -id "$1" 2>/dev/null | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'
}

x_window_origin() { # id
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'
}

# Milliseconds on the wall clock; waits run against a deadline, since on a loaded machine one
# round of polling can take far longer than its pause.
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}

_x_wait_window() { # name size seconds want-equal
    local id end=$(($(now_ms) + ${3:-10} * 1000))
    while [ "$(now_ms)" -lt "$end" ]; do
        for id in $(x_windows_named "$1"); do
            if { [ "$4" = same ] && [ "$(x_window_size "$id")" = "$2" ]; } ||
                { [ "$4" = other ] && [ "$(x_window_size "$id")" != "$2" ]; }; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.02
    done
    return 1
}

x_wait_window() { # name size [seconds]
    _x_wait_window "$1" "$2" "${3:-10}" same
}

x_wait_window_not() { # name size [seconds]
    _x_wait_window "$1" "$2" "${3:-10}" other
}

x_click() { # id x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

x_key() { # key...
    xdotool key "$@"
}

# Every window mapped on the screen shows in xev's log of the root window's children; a change of a
# property of the root window, made by us, marks how far the log has got.
x_maps_watch() {
    X_MAPS_LOG=$(mktemp) || return 1
    stdbuf -oL xev -root -event substructure -event property >"$X_MAPS_LOG" 2>/dev/null &
    X_MAPS_PID=$!
    _x_maps_mark 10
}

x_maps_seen() {
    _x_maps_mark 10 && grep -c '^MapNotify' "$X_MAPS_LOG"
}

x_maps_unwatch() {
    [ -n "${X_MAPS_PID:-}" ] && kill "$X_MAPS_PID" 2>/dev/null && wait "$X_MAPS_PID" 2>/dev/null
    X_MAPS_PID=
    [ -n "${X_MAPS_LOG:-}" ] && rm -f "$X_MAPS_LOG"
    X_MAPS_LOG=
    return 0
}

# Marks the log and waits until the mark shows: then it holds every event the server sent before.
# The mark is made again while it does not show, as xev may not be listening yet.
_x_maps_mark() { # seconds
    local marks end=$(($(now_ms) + $1 * 1000))
    marks=$(grep -c TONKARO_MAPS_MARK "$X_MAPS_LOG")
    while [ "$(now_ms)" -lt "$end" ]; do
        xprop -root -f TONKARO_MAPS_MARK 8s -set TONKARO_MAPS_MARK "$marks" 2>/dev/null
        sleep 0.02
        [ "$(grep -c TONKARO_MAPS_MARK "$X_MAPS_LOG")" -gt "$marks" ] && return 0
    done
    return 1
}
