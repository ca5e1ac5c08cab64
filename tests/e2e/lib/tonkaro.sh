# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Watching the program from outside, for end-to-end scripts; sourced by lib/e2e.sh after
# lib/xvfb.sh and lib/pulse.sh. Needs TONKARO_BIN (the program) and TONKARO_TOOLS (the folder of
# the test tools).
#   tonkaro_start [ARG...]      start the program in the background (TONKARO_PID); its standard
#                               streams go to $TONKARO_LOG
#   tonkaro_stop                end it and wait for it
#   tonkaro_wait_exit MS        wait up to MS milliseconds for it to end by itself; then its exit
#                               code is in TONKARO_STATUS; fails when it is still running
#   tonkaro_main_window         wait for the main window; prints its id
#   tonkaro_error_box [SECONDS] wait for the error box (the other top-level window titled
#                               "Tonkaro"); prints its id; fails when none shows
#   tonkaro_dismiss_box ID      press OK (Return) in the error box and wait until it is gone
#   tonkaro_box_says ID TEXT    the error box shows exactly TEXT (compared, picture for picture,
#                               with the stock box the ReferenceBox tool shows for TEXT)
#   tonkaro_folder              the folder the lists show: the program's current directory
#   tonkaro_wait_folder DIR     wait until that is DIR
#   tone_of FILE                the dominant frequency of a recording, or "silence"
#   heard_case NAME HZ SECONDS ACTION...
#                               record while ACTION runs and for SECONDS after; check that HZ was
#                               heard; the time from the action to the first audible frame on the
#                               monitor goes to HEARD_AFTER (ms; empty when there was none)
#   near HZ EXPECTED            HZ lies within 3 % of EXPECTED
#   check_heard NAME HZ FILE    check that the recording FILE holds HZ, or nothing when HZ is
#                               "silence"; what was heard goes to HEARD
#   check_one_tone NAME FILE    check that the recording FILE holds one tone's length (tone, 0.4 s)
#   tonkaro_dark_scheme DIR     write a qt6ct setting under DIR (for XDG_CONFIG_HOME) that gives a
#                               program started with QT_QPA_PLATFORMTHEME=qt6ct a dark palette:
#                               qt6ct's "darker" colour scheme with the Fusion style
#   fail MESSAGE / skip MESSAGE report and exit 1 / 77
# The main window is the one of the designed size; every other window titled "Tonkaro" is an
# error box.

TONKARO_MAIN_SIZE=441x300

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

tonkaro_dark_scheme() { # dir
    mkdir -p "$1/qt6ct" || return 1
    cat >"$1/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
}

tonkaro_start() {
    TONKARO_LOG=${TONKARO_LOG:-$(mktemp)}
    "$TONKARO_BIN" "$@" >>"$TONKARO_LOG" 2>&1 &
    TONKARO_PID=$!
}

tonkaro_stop() {
    [ -n "${TONKARO_PID:-}" ] || return 0
    kill "$TONKARO_PID" 2>/dev/null
    # Its exit status is not the caller's (a script under set -e would end here).
    wait "$TONKARO_PID" 2>/dev/null || true
    TONKARO_PID=
    return 0
}

tonkaro_wait_exit() { # ms
    local end=$(($(now_ms) + $1))
    while kill -0 "$TONKARO_PID" 2>/dev/null; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.01
    done
    wait "$TONKARO_PID"
    # shellcheck disable=SC2034 # read by the caller
    TONKARO_STATUS=$?
    TONKARO_PID=
}

tonkaro_main_window() {
    x_wait_window Tonkaro "$TONKARO_MAIN_SIZE" 20
}

tonkaro_error_box() { # [seconds]
    x_wait_window_not Tonkaro "$TONKARO_MAIN_SIZE" "${1:-20}"
}

tonkaro_dismiss_box() { # id
    xdotool key --window "$1" Return 2>/dev/null
    # The press closes the box, and xdotool, failing on the window that is gone, may leave before
    # sending the release: a Return left down then repeats into every later program.
    xdotool keyup Return 2>/dev/null
    local _
    for _ in $(seq 250); do
        x_windows_named Tonkaro | grep -qx "$1" || return 0
        sleep 0.02
    done
    return 1
}

tonkaro_box_says() { # id text
    local dir ref id pixels
    dir=$(mktemp -d)
    # Each picture is taken while its box is the active window, as the look of a box depends on that.
    sleep 0.2 # let the box finish painting
    # import given no window waits for a click on one: never let it.
    [ -n "$1" ] && import -window "$1" "$dir/box.png" || {
        rm -rf "$dir"
        return 1
    }
    "$TONKARO_TOOLS/ReferenceBox" "$2" >/dev/null 2>&1 &
    ref=$!
    id=$(x_wait_window_not ReferenceBox 0x0 20)
    sleep 0.2
    [ -n "$id" ] && import -window "$id" "$dir/ref.png"
    pixels=$(compare -metric AE "$dir/box.png" "$dir/ref.png" null: 2>&1)
    kill "$ref" 2>/dev/null
    wait "$ref" 2>/dev/null
    rm -rf "$dir"
    [ "$pixels" = 0 ]
}

tonkaro_folder() {
    readlink "/proc/$TONKARO_PID/cwd"
}

tonkaro_wait_folder() { # dir
    local _
    for _ in $(seq 250); do
        [ "$(tonkaro_folder)" = "$1" ] && return 0
        sleep 0.02
    done
    return 1
}

tone_of() { # recording
    if [ "$(pulse_audible_seconds "$1")" = 0.000 ]; then
        echo silence
    else
        pulse_dominant_frequency "$1"
    fi
}

heard_case() { # name hz seconds action...
    local name=$1 hz=$2 seconds=$3 start heard
    shift 3
    pulse_watch_first "$PULSE_DIR/first" ||
        fail "$name: the monitor watch did not attach, or heard a sound before the key"
    pulse_record_start "$PULSE_DIR/heard.wav" || fail "$name: the recorder did not attach"
    start=$(now_ms)
    "$@"
    sleep "$seconds"
    pulse_record_stop
    pulse_watch_stop
    heard=$(tone_of "$PULSE_DIR/heard.wav")
    HEARD_AFTER=$([ -s "$PULSE_DIR/first" ] && awk -v start="$start" '{ printf "%.0f\n", $1 - start }' "$PULSE_DIR/first")
    echo "--- $name: $heard, first frame ${HEARD_AFTER:-never} ms after the key"
    check "$name: $hz Hz heard (heard $heard)" near "$heard" "$hz"
}

near() { # hz expected
    [ "$1" != silence ] && [ $(($1 * 100)) -ge $(($2 * 97)) ] && [ $(($1 * 100)) -le $(($2 * 103)) ]
}

check_heard() { # name hz recording
    HEARD=$(tone_of "$3")
    if [ "$2" = silence ]; then
        check "$1: silence (heard $HEARD)" [ "$HEARD" = silence ]
    else
        check "$1: $2 Hz (heard $HEARD)" near "$HEARD" "$2"
    fi
}

check_one_tone() { # name recording
    local seconds
    seconds=$(pulse_audible_seconds "$2")
    check "$1: one tone's length (heard $seconds s)" awk "BEGIN { exit !($seconds > 0.3 && $seconds < 0.6) }"
}

# A 0.4 s sine tone of HZ in FILE, its folder made as needed.
tone() { # file hz
    mkdir -p "$(dirname "$1")"
    sox -n -r 44100 -c 2 -b 16 "$1" synth 0.4 sine "$2"
}

# Runs a condition; a false one is counted and named, and the script goes on.
failures=0
check() { # what condition...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what" >&2
        failures=$((failures + 1))
    fi
}

# Ends the script: failed (with the program's output) when a check failed.
checks_done() {
    if [ "$failures" -ne 0 ]; then
        echo "program output:" >&2
        cat "$TONKARO_LOG" >&2
        fail "$failures check(s) failed"
    fi
    echo "PASS"
}
