#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A short soak of the real program under a real X server and a real sound server: a few hundred
# selection changes at key-repeat speed (Down, Up, PageDown, PageUp, Home, End and clicks) across a
# folder of short and long tones in several formats. Never more than one stream of the program on
# the server; descriptors, threads and memory do not grow; the last change is heard; the program
# closes with exit code 0 and, under a sanitizer build, without a report. scripts/soak.sh runs the
# same for as many changes as asked.
#
# Needs TONKARO_BIN and TONKARO_TOOLS. Exit 77 (skipped) when a tool is missing. SOAK_CHANGES sets
# the count (600); SOAK_KEEP=1 keeps the run's folder (samples, server events, program output).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/xvfb.sh"
source "$here/lib/pulse.sh"
source "$here/lib/tonkaro.sh"
source "$here/lib/soak.sh"

xvfb_installed || skip "Xvfb, xdotool, xdpyinfo or xwininfo not found"
pulse_installed || skip "pulseaudio, pactl, parec or sox not found"
[ -x "${TONKARO_BIN:-}" ] || fail "TONKARO_BIN does not name the program"
[ -x "${TONKARO_TOOLS:-}/InputPlayer" ] || fail "TONKARO_TOOLS has no InputPlayer (build the test tools)"

SOAK_DIR=$(mktemp -d)
cleanup() {
    soak_watch_stop
    tonkaro_stop
    pulse_stop
    xvfb_stop
    [ -n "${SOAK_KEEP:-}" ] || rm -rf "$SOAK_DIR"
}
trap cleanup EXIT

xvfb_start || fail "Xvfb did not start"
pulse_start || fail "PulseAudio did not start: $(cat "$PULSE_DIR/server.log")"

soak_run "${SOAK_CHANGES:-600}"
soak_checks_done
