# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X server for end-to-end scripts, and ways to find and drive the program's windows on
# it. Source it, then:
#   xvfb_installed              Xvfb, xdotool, xdpyinfo and xwininfo are on the PATH
#   xvfb_start                  start Xvfb on a display it finds free (1280x800x24); exports
#                               DISPLAY; its log is $XVFB_DIR/server.log
#   xvfb_stop                   stop it
#   x_windows_named NAME        visible windows whose title is exactly NAME, one id a line
#   x_find_window NAME [SECONDS] wait for a visible window titled NAME, of any size; prints its id
#   x_window_size ID            "WIDTHxHEIGHT"
#   x_window_origin ID          "X Y", the window's top-left corner on the screen
#   x_wait_window NAME SIZE [SECONDS]
#                               wait until a visible window titled NAME of that size shows; prints its id
#   x_wait_window_not NAME SIZE [SECONDS]
#                               wait until a visible window titled NAME of another size shows
#   x_click ID X Y              left click at (X, Y) inside window ID
#   x_key KEY...                type keys into the window that has the focus
#   x_screenshot ID FILE        save a PNG of the window
#   x_close_window ID           ask the window to close, as a window manager's close button does
#                               (needs the SendDeleteWindow tool in TONKARO_TOOLS)
#   x_maps_watch                start counting the windows mapped on the screen (needs xev and
#                               stdbuf); returns once the count is live
#   x_maps_seen                 how many windows have been mapped since x_maps_watch, up to now
#   x_maps_unwatch              stop counting
# No window manager runs: windows have no frames, and focus follows what the program asks for.

# shellcheck source=end.sh
source "$(dirname "${BASH_SOURCE[0]}")/end.sh"

xvfb_installed() {
    command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xdpyinfo >/dev/null &&
        command -v xwininfo >/dev/null
}

xvfb_start() {
    XVFB_DIR=$(mktemp -d) || return 1
    # The server takes a free display itself and writes its number to descriptor 3 once it
    # accepts connections. -noreset: otherwise the server resets when its last client leaves, and
    # a program started during that reset cannot connect.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$XVFB_DIR/display" >"$XVFB_DIR/server.log" 2>&1 &
    XVFB_PID=$!
    local end=$(($(now_ms) + 20000))
    until [ -s "$XVFB_DIR/display" ]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$(now_ms)" -ge "$end" ]; then
            kill "$XVFB_PID" 2>/dev/null
            wait "$XVFB_PID" 2>/dev/null
            XVFB_PID=
            return 1
        fi
        sleep 0.02
    done
    DISPLAY=:$(head -n 1 "$XVFB_DIR/display")
    export DISPLAY
}

xvfb_stop() {
    e2e_end XVFB_PID XVFB_DIR
}

x_windows_named() { # name
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

x_find_window() { # name [seconds]
    local id end=$(($(now_ms) + ${2:-10} * 1000))
    while [ "$(now_ms)" -lt "$end" ]; do
        id=$(x_windows_named "$1" | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.02
    done
    return 1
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

x_screenshot() { # id file
    import -window "$1" "$2"
}

x_close_window() { # id
    "$TONKARO_TOOLS/SendDeleteWindow" "$1"
}

# Every window mapped on the screen shows in xev's log of the root window's children; a change of a
# property of the root window, made by us, marks how far the log has got.
x_maps_watch() {
    X_MAPS_LOG=$(mktemp) || return 1
    stdbuf -oL xev -root -event substructure -event property >"$X_MAPS_LOG" 2>/dev/null &
    # shellcheck disable=SC2034 # e2e_end stops it
    X_MAPS_PID=$!
    _x_maps_mark 10
}

x_maps_seen() {
    _x_maps_mark 10 && grep -c '^MapNotify' "$X_MAPS_LOG"
}

x_maps_unwatch() {
    e2e_end X_MAPS_PID X_MAPS_LOG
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
