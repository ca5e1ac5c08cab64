# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests on a real X server (Xvfb). Source this file; it sets a trap that
# stops the server and everything the test started when the script ends.
#
#   x11_start                       start Xvfb on a free display and export DISPLAY
#   x11_find_window NAME [SECONDS]  print the id of the visible window titled exactly NAME
#   x11_screenshot WID FILE         save a PNG of the window
#   x11_close_window WID            ask the window to close, as a window manager's close button does
#   x11_stop                        stop the server (also done on exit)

X11_PIDS=()
X11_TMP=$(mktemp -d)

# Under a sanitizer build, leaks of system libraries are not the program's.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0}

x11_cleanup() {
    local pid
    for pid in "${X11_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${X11_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    X11_PIDS=()
    rm -rf "$X11_TMP"
}
trap x11_cleanup EXIT

x11_skip_unless() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

x11_start() {
    x11_skip_unless Xvfb xdpyinfo xdotool
    # A random display well away from the usual :0, :1 and :99, so that tests of other programs
    # on the same machine neither take it nor clean it up.
    local attempt display pid i
    for ((attempt = 0; attempt < 20; attempt++)); do
        display=$((200 + RANDOM % 700))
        [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]] && continue
        # -noreset: otherwise the server resets when its last client leaves, and a program
        # started during that reset cannot connect.
        Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp -noreset 2>"$X11_TMP/xvfb.log" &
        pid=$!
        for ((i = 0; i < 250; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            # The display is ours when the lock names our server: one that lost the number to
            # another run exits, while xdpyinfo may reach that other run's server.
            if DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 &&
                [[ "$(tr -d ' \n' <"/tmp/.X$display-lock" 2>/dev/null)" == "$pid" ]]; then
                X11_PIDS+=("$pid")
                export DISPLAY=":$display"
                return 0
            fi
            sleep 0.02
        done
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    echo "Xvfb did not start:" >&2
    cat "$X11_TMP/xvfb.log" >&2
    return 1
}

x11_stop() { x11_cleanup; }

x11_find_window() {
    local name=$1 seconds=${2:-10} wid i
    for ((i = 0; i < seconds * 50; i++)); do
        wid=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1)
        if [[ -n $wid ]]; then
            echo "$wid"
            return 0
        fi
        sleep 0.02
    done
    return 1
}

x11_screenshot() { import -window "$1" "$2"; }

x11_close_window() { "$TONKARO_TOOLS/SendDeleteWindow" "$1"; }
