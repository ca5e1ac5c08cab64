#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sound-server faults on the real program, under a real X server and a real sound server: none at
# start, one killed while a long sound plays, one restarted, one hung (between sounds and in the
# middle of one). Through all of them the window keeps answering (an X ping sent right after each
# key press comes back, and the file list shows the new selection), nothing is reported (no error
# box, nothing on the program's output), no stream is left on the server, and once the server is
# back the next selection is heard, checked by its tone on the null sink's monitor.
#
# Prints, for the record: the ping round trip after a key press with and without a server, and the
# time from the first key press after a restart to the first frame on the monitor.
#
# Needs TONKARO_BIN and TONKARO_TOOLS. Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
# The sound server starts later, in the cases.
pulse_installed || skip "$(pulse_server_name), pactl, parec or sox not found"
e2e_setup x pulse-folder import compare PingWindow FirstSound

# The list is sorted: a, b, c, d, and e, a tone long enough to be playing when the server dies.
declare -A HZ=([a]=440 [b]=554 [c]=660 [d]=880 [e]=330)
for name in a b c d; do
    tone "$W/tones/$name.wav" "${HZ[$name]}"
done
sox -n -r 44100 -c 2 -b 16 "$W/tones/e.wav" synth 8 sine "${HZ[e]}"
# How long the program may take to give up a server that does not answer (its connection deadline).
CONNECT_DEADLINE_MS=1000

# --- Helpers ------------------------------------------------------------------------------------

row() { echo 250 $((50 + 16 * $1)); }

# The file list's picture (the selection shows in it) goes to FILE.
list_picture() { # file
    import -window "$WID" -crop 241x252+192+40 +repage "$1" 2>/dev/null
}

same_picture() { # a b
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# Waits (up to 5 s) until the file list's picture differs from, or equals, the one in FILE: the
# list repaints a moment after the key, on the next turn of the event loop.
wait_list() { # differs|equals file
    local end=$(($(now_ms) + 5000))
    while [ "$(now_ms)" -lt "$end" ]; do
        list_picture "$W/now.png"
        if same_picture "$W/now.png" "$2"; then
            [ "$1" = equals ] && return 0
        else
            [ "$1" = differs ] && return 0
        fi
        sleep 0.05
    done
    return 1
}

# Presses KEY and pings the window right after, twice (see PingWindow): the time from the press to
# the answer covers the whole handling of the key, play request included. It goes to $PING (ms),
# which stays empty when the window did not answer within 10 s (a frozen window).
key_then_ping() { # key
    PING=$("$TONKARO_TOOLS/PingWindow" "$WID" "$1" 10000)
}

# A key press that moves the selection: the window answers, and the list shows the move.
moves_selection() { # what key
    list_picture "$W/before.png"
    key_then_ping "$2"
    check "$1: the window answers" [ -n "$PING" ]
    check "$1: the file list shows the new selection" wait_list differs "$W/before.png"
    [ -n "$PING" ] && echo "$PING" >>"$W/pings-$PHASE"
    echo "--- $1: ping after the key $PING ms"
}

nothing_reported() { # when
    local box
    if box=$(tonkaro_error_box 1); then
        check "$1: no error box" false
        tonkaro_dismiss_box "$box"
    fi
    check "$1: nothing on the program's output" [ ! -s "$TONKARO_LOG" ]
}

# Records for a while with no key pressed: what is heard then came late. Checks silence.
silence_case() { # name seconds
    pulse_record_start "$W/rec.wav"
    _pulse_wait_source_outputs 2 || fail "$1: the recorder did not attach"
    sleep "$2"
    pulse_record_stop
    local heard
    heard=$(tone_of "$W/rec.wav")
    echo "--- $1: $heard"
    check "$1: silence (heard $heard)" [ "$heard" = silence ]
}

# Once its sounds are over, the program leaves no stream on the server (streams are ended with
# their sounds, also those cut off before the server had set them up). The program may keep its
# stream for some seconds after its last sound, so that the next one starts at once: the wait
# goes up to 15 s, and ends as soon as none is left.
no_stream_left() { # when
    pulse_wait_no_streams 15
    check "$1: no stream left on the server ($STREAMS_LEFT)" [ "$STREAMS_LEFT" = 0 ]
}

not_near() { # hz expected
    ! near "$1" "$2"
}

summary() { # label phase
    sort -n "$W/pings-$2" | awk -v label="$1" '
        { v[NR] = $1 }
        END { printf "=== %s: %d pings, min %.1f, median %.1f, max %.1f ms\n", label, NR, v[1],
                      (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

# --- No server at start -------------------------------------------------------------------------
# Selecting a file plays nothing and says nothing, and the window goes on answering keys.
PHASE=none
tonkaro_start "$W/tones"
WID=$(tonkaro_main_window) ||
    fail "the main window did not open: $(cat "$TONKARO_LOG"; echo "X server on $DISPLAY:"; cat "$XVFB_DIR/server.log")"
tonkaro_wait_folder "$W/tones" || fail "the lists did not go to $W/tones"

list_picture "$W/none.png"
# shellcheck disable=SC2046 # row prints the two words X Y
x_click "$WID" $(row 0)
check "no server: clicking a file selects it" wait_list differs "$W/none.png"
list_picture "$W/first-row.png"
moves_selection "no server, down arrow" Down
moves_selection "no server, down arrow again" Down
moves_selection "no server, up arrow" Up
moves_selection "no server, up arrow again" Up
check "no server: back on the first file" wait_list equals "$W/first-row.png"
nothing_reported "no server"

# The server comes up; the program finds it on the next selection.
pulse_start || fail "$(pulse_server_name) did not start: $(cat "$PULSE_DIR/server.log")"
heard_case "server started, down arrow" "${HZ[b]}" 0.8 xdotool key Down
PHASE=server
moves_selection "server up, down arrow" Down
moves_selection "server up, up arrow" Up
sleep 0.6
no_stream_left "server started"

# --- The server killed while a long sound plays -------------------------------------------------
heard_case "the long sound plays" "${HZ[e]}" 0.8 xdotool key End
pulse_kill
PING=$("$TONKARO_TOOLS/PingWindow" "$WID" "" 10000)
check "server killed: the window answers at once" [ -n "$PING" ]
echo "--- server killed: ping ${PING:-none} ms"
PHASE=killed
moves_selection "server gone, up arrow" Up
moves_selection "server gone, home" Home
nothing_reported "server killed"

# --- The server restarted: the next selection is heard, the right tone ---------------------------
pulse_start || fail "$(pulse_server_name) did not start again: $(cat "$PULSE_DIR/server.log")"
heard_case "server restarted, down arrow" "${HZ[b]}" 0.8 xdotool key Down
RESTART_HEARD=$HEARD_AFTER
heard_case "server restarted, down arrow again" "${HZ[c]}" 0.8 xdotool key Down
nothing_reported "server restarted"
no_stream_left "server restarted"

# --- A hung server: it takes the connection and never answers -----------------------------------
# Waiting for it would hold the window for the whole connection deadline; the window answers long
# before that.
heard_case "before the hang" "${HZ[d]}" 0.8 xdotool key Down
pulse_freeze
PHASE=hung
moves_selection "hung server, up arrow" Up
check "hung server: the window answered before the connection deadline" \
    awk -v ms="${PING:-99999}" -v limit="$CONNECT_DEADLINE_MS" 'BEGIN { exit !(ms < limit) }'
moves_selection "hung server, down arrow" Down
# The sounds asked for while it hung are given up at the deadline: not heard when the server
# wakes up, which plays the next one.
sleep $((CONNECT_DEADLINE_MS / 1000 + 1))
pulse_thaw
silence_case "hung server back: nothing comes late" 1
no_stream_left "hung server back"
heard_case "hung server back, up arrow" "${HZ[c]}" 0.8 xdotool key Up
nothing_reported "hung server"

# A server that hangs while a long sound plays: the sound asked for meanwhile waits for the old
# one to fade out, which the hung server never lets happen; it is given up too. When the server
# wakes up, at most the end of the old sound is heard.
heard_case "the long sound again" "${HZ[e]}" 0.8 xdotool key End
pulse_freeze
moves_selection "hung mid-sound, up arrow" Up
sleep $((CONNECT_DEADLINE_MS / 1000 + 1))
pulse_thaw
pulse_record_start "$W/rec.wav"
_pulse_wait_source_outputs 2 || fail "the recorder did not attach"
sleep 1
pulse_record_stop
heard=$(tone_of "$W/rec.wav")
seconds=$(pulse_audible_seconds "$W/rec.wav")
echo "--- hung mid-sound, server back: $heard, $seconds s"
check "hung mid-sound: the sound asked for is not heard late (heard $heard)" not_near "$heard" "${HZ[d]}"
check "hung mid-sound: at most the end of the old sound ($seconds s)" \
    awk -v s="$seconds" 'BEGIN { exit !(s < 0.25) }'
no_stream_left "hung mid-sound, server back"
heard_case "hung mid-sound, server back, up arrow" "${HZ[c]}" 0.8 xdotool key Up
nothing_reported "hung mid-sound"

summary "no server: ping after a key" none
summary "server up: ping after a key" server
summary "server killed: ping after a key" killed
summary "server hung: ping after a key" hung
echo "=== restart: first frame ${RESTART_HEARD:-never} ms after the first key"
check "the window is still open" tonkaro_main_window >/dev/null
checks_done
