#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Losing the display is no crash. The program runs on a private X server that then ends under it,
# as at a log-out or a crash of the display server: while the window is up and idle, while a sound
# plays, while the error box of a missing file is up, right before a request to end (SIGTERM) and
# right after one. Then the same with a Wayland
# compositor (weston) stopped under the program. Each time the program ends by itself, with the
# exit code Qt gives for a lost display (1) or the 0 of an orderly end, never by a signal; a
# sanitizer build reports nothing; and no sound stream of the program is left on the server.
#
# Needs TONKARO_BIN. Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse
sox -n -r 44100 -c 2 -b 16 "$W/long.wav" synth 30 sine 440 vol 0.3

playback_streams() { pactl list short sink-inputs 2>/dev/null | wc -l; }

sanitizer_silent() { ! grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$TONKARO_LOG"; }

# Waits for the program to end by itself and checks how it ended. EXPECTED lists the exit codes
# allowed (a lost display gives 1; an end request that wins the race gives 0).
check_ended() { # name expected...
    local name=$1
    shift
    if ! tonkaro_wait_exit 20000; then
        check "$name: the program ends" false
        tonkaro_stop
        return
    fi
    check "$name: ends with exit code $* (got $TONKARO_STATUS)" grep -qw "$TONKARO_STATUS" <<<"$*"
    check "$name: the sanitizers report nothing" sanitizer_silent
    check "$name: no sound stream is left on the server" [ "$(playback_streams)" = 0 ]
}

# Starts the program on a fresh X server (with ARGS) and waits for its window.
start_on_x() { # args...
    [ -n "${DISPLAY:-}" ] || xvfb_start || fail "Xvfb did not start"
    : >"$TONKARO_LOG"
    tonkaro_start "$@"
    tonkaro_main_window >/dev/null || fail "the main window did not open: $(tail -n 5 "$TONKARO_LOG")"
}

x_gone() {
    xvfb_stop
    unset DISPLAY
}

echo "--- the X server ends under the idle program"
start_on_x
x_gone
check_ended "idle" 1

echo "--- the X server ends while a sound plays"
start_on_x "$W/long.wav"
for _ in $(seq 100); do
    [ "$(playback_streams)" -ge 1 ] && break
    sleep 0.05
done
check "playing: the sound plays" [ "$(playback_streams)" -ge 1 ]
x_gone
check_ended "playing" 1

echo "--- the X server ends under the error box of a missing file, before the window"
[ -n "${DISPLAY:-}" ] || xvfb_start || fail "Xvfb did not start"
: >"$TONKARO_LOG"
tonkaro_start "$W/missing.wav"
tonkaro_error_box >/dev/null || fail "the error box did not show: $(tail -n 5 "$TONKARO_LOG")"
x_gone
check_ended "error box" 1

echo "--- the X server ends, then SIGTERM at once"
start_on_x
pid=$TONKARO_PID
x_gone
kill -TERM "$pid" 2>/dev/null # it may have ended already
check_ended "X server, then SIGTERM" 0 1

echo "--- SIGTERM, then the X server ends at once"
start_on_x
kill -TERM "$TONKARO_PID"
x_gone
check_ended "SIGTERM, then X server" 0 1

if weston_installed; then
    echo "--- the Wayland compositor ends under the program"
    weston_start || fail "weston did not start: $(tail -n 5 "$WESTON_DIR/weston.log" 2>/dev/null)"
    : >"$TONKARO_LOG"
    QT_QPA_PLATFORM=wayland tonkaro_start "$W/long.wav"
    for _ in $(seq 200); do
        [ "$(playback_streams)" -ge 1 ] && break
        sleep 0.05
    done
    check "Wayland: the sound plays" [ "$(playback_streams)" -ge 1 ]
    sleep 1 # the window is up by now
    weston_stop
    check_ended "Wayland" 1
else
    echo "weston not installed: the Wayland case is left out"
fi

checks_done
