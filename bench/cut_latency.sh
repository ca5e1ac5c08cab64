#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Key press to first audible frame, from outside: the real program under Xvfb, a key pressed
# through XTest (InputPlayer), and the first frame of the new sound on the null sink's monitor
# (FirstSound), on the wall clock. Cases:
#   silence     from silence, within 5 s of the last sound (a quiet tone stopped with Escape);
#   cut-same    a quiet tone plays and the key lands on a file of the same format (44.1 kHz stereo);
#   cut-48to44  the quiet tone is 48 kHz mono, the file 44.1 kHz stereo;
#   cut-44to48  the other way round;
#   idle        from silence after a long idle: more than 15 s since the program's last sound
#               (each build runs a few programs that take this case in turn, so that the wait
#               costs no time; other programs play meanwhile, so the server itself is not idle);
#   paplay      paplay's start, from its start to its first frame;
#   floor       no program: a client kept playing silence writes a burst where the server reads
#               next (ReadIndexWriter), from the line that asks for it to its first frame: the
#               soonest any client of the server is heard with the program's buffer, the mark the
#               cases above are read against. Its stream plays through the condition, beside the
#               programs' streams. On PulseAudio it reads below zero: the monitor passes
#               on what the sink mixes before it is due, so the watch dates frames early there
#               (every case alike).
# Every file the key lands on starts with a ramp far louder than the quiet tone, so its first
# frame is the first above NEW_LEVEL. In four conditions, each with a server of its own:
#   pa5       PulseAudio, the null sink held at 5 ms by the keep-alive recorder
#   pa20      PulseAudio, held at 20 ms (the latency of a sound card under timer scheduling)
#   pw-small  PipeWire, the graph's period forced to 256 frames
#   pw-1024   PipeWire, forced to 1024 frames, a desktop's
# The cases take turns round by round, and so do the two builds, so that a busy spell of the
# machine falls on all of them alike; before and after come from one run. The report prints the
# targets beside each median; none makes the script fail.
#
# Usage: bench/cut_latency.sh BUILD [EARLIER] [ROUNDS]
#   BUILD, EARLIER  build trees (the program is BUILD/tonkaro; the test tools come from BUILD);
#                   "-" or nothing for EARLIER measures BUILD alone
#   ROUNDS          rounds per condition (16); about 10 minutes for two builds, 6 for one
#   CUT_CONDITIONS="pa5 pa20 pw-small pw-1024"   the conditions to run (PipeWire's are left out
#                   when it is not installed)
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

usage="usage: $0 BUILD [EARLIER] [ROUNDS]"
source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?$usage}"
declare -A BIN=([now]=$TONKARO_BIN)
BUILDS=(now)
if [ -n "${2:-}" ] && [ "$2" != - ]; then
    BIN[earlier]=$(cd "$2" && pwd)/tonkaro
    [ -x "${BIN[earlier]}" ] || fail "$2 holds no program"
    BUILDS=(now earlier)
fi
rounds=${3:-16}
pulse_installed || skip "pulseaudio, pactl, parec or sox not found"
e2e_setup x paplay python3 InputPlayer FirstSound ReadIndexWriter
here=$(cd "$(dirname "$0")" && pwd)
conditions=${CUT_CONDITIONS:-pa5 pa20 pw-small pw-1024}
if ! TONKARO_SOUND_SERVER=pipewire pulse_installed; then
    echo "note: PipeWire is not installed; its conditions are left out" >&2
    conditions=$(tr ' ' '\n' <<<"$conditions" | grep -v '^pw' | tr '\n' ' ')
fi

# Each condition: the server's settings, and the latency (ms) at which the monitor is watched.
# On PulseAudio the watch holds the sink low as well, so it reads at the condition's latency.
declare -A SETTINGS=(
    [pa5]="TONKARO_SOUND_SERVER=pulseaudio PULSE_KEEPALIVE_MSEC=5 PULSE_SINK_REWINDS=1 : 5"
    [pa20]="TONKARO_SOUND_SERVER=pulseaudio PULSE_KEEPALIVE_MSEC=20 PULSE_SINK_REWINDS=1 : 20"
    [pw-small]="TONKARO_SOUND_SERVER=pipewire PIPEWIRE_QUANTUM=256 : 5"
    [pw-1024]="TONKARO_SOUND_SERVER=pipewire PIPEWIRE_QUANTUM=1024 : 5"
)
NEW_LEVEL=0.025 # above the quiet tone (0.01), below the ramp's first frame (0.05)
IDLE_MS=15500
QUIET_MS=50       # the watch's quiet before an onset
QUIET_GAP_MS=200  # the quiet left before a start after a sound: the fade heard out, and QUIET_MS
IDLE_PROGRAMS=3 # per build: each takes the long-idle case every third round

mkdir -p "$W/files"
python3 "$here/cut_latency.py" make "$W/files" || fail "the wave files were not made"

# Keys and clicks go through one InputPlayer, so that a press costs no process start; each action
# is answered once it has reached the X server.
coproc INPUT { "$TONKARO_TOOLS/InputPlayer" 1000; }
play() { # action...
    echo "$*" >&"${INPUT[1]}" && read -r _ <&"${INPUT[0]}"
}
now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
sleep_ms() { sleep "$(($1 / 1000)).$(printf %03d $(($1 % 1000)))"; }

PROGRAMS=()
stop_programs() {
    local pid
    for pid in "${PROGRAMS[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    PROGRAMS=()
}
e2e_at_exit stop_programs

# Starts one program of BUILD on the folder and prints its window, found as the one window of
# the main window's size not seen before.
start_program() { # build
    local before id end=$(($(now_ms) + 20000))
    before=$(x_windows_named Tonkaro | sort)
    "${BIN[$1]}" "$W/files" >>"$TONKARO_LOG" 2>&1 &
    PROGRAMS+=($!)
    while [ "$(now_ms)" -lt "$end" ]; do
        for id in $(comm -13 <(echo "$before") <(x_windows_named Tonkaro | sort)); do
            [ "$(x_window_size "$id")" = "$TONKARO_MAIN_SIZE" ] && echo "$id" && return 0
        done
        sleep 0.05
    done
    return 1
}

# Brings the window to the top, so that clicks land on it, and gives it the keyboard.
to_front() { # window
    xdotool windowraise "$1" windowfocus --sync "$1" 2>/dev/null
}

row() { # window n: a click on the file list's row N (the file plays)
    play click "$1" 250 $((50 + 16 * $2))
}

# The time from ACTION to the next onset on the monitor (one watch runs through the condition:
# every loud onset is a ramp sound's start, as only they rise above NEW_LEVEL); "condition build
# case ms" goes to the runs, ms "-" when no sound came within a second.
measure() { # build case action...
    local build=$1 kind=$2 start delay end seen
    shift 2
    seen=$(wc -l <"$W/onsets")
    start=$(now_us)
    "$@"
    end=$(($(now_ms) + 1000))
    while [ "$(wc -l <"$W/onsets")" -le "$seen" ] && [ "$(now_ms)" -lt "$end" ]; do
        sleep 0.005
    done
    delay=$(awk -v n="$((seen + 1))" -v start="$start" 'NR == n { printf "%.2f\n", $1 - start / 1000 }' "$W/onsets")
    echo "$cond $build $kind ${delay:--}" >>"$W/runs"
}

paplay_start() { paplay "$W/files/b.wav"; }

# The floor's client, one a condition, asked through two named pipes (fd 7 and 8) so that a burst
# costs no process start either; not a second coproc, which bash does not keep apart from the first.
FLOOR_PID=
floor_begin() {
    local minreq=0
    [ "$TONKARO_SOUND_SERVER" = pipewire ] && minreq=1 # as the program asks there
    rm -f "$W/floor.in" "$W/floor.out"
    mkfifo "$W/floor.in" "$W/floor.out"
    "$TONKARO_TOOLS/ReadIndexWriter" "$minreq" <"$W/floor.in" >"$W/floor.out" 2>>"$TONKARO_LOG" &
    FLOOR_PID=$!
    exec 7>"$W/floor.in" 8<"$W/floor.out"
    local answer=notready end=$(($(now_ms) + 5000))
    while [ "$answer" != ok ] && [ "$(now_ms)" -lt "$end" ]; do
        sleep 0.1
        echo go >&7 && read -r answer <&8
    done
    [ "$answer" = ok ]
}
floor_end() {
    [ -n "$FLOOR_PID" ] || return 0
    kill "$FLOOR_PID" 2>/dev/null && wait "$FLOOR_PID" 2>/dev/null
    exec 7>&- 8<&-
    FLOOR_PID=
}
floor_start() { echo go >&7 && read -r _ <&8; }
e2e_at_exit floor_end

# One round of one build's cases, on its programs.
round_of() { # build round
    local b=$1 w=${WARM[$1]} idle
    to_front "$w"
    row "$w" 0
    sleep 0.1
    play key Escape
    sleep 0.4
    measure "$b" silence play key Down
    row "$w" 0
    sleep 0.15
    measure "$b" cut-same play key Down
    row "$w" 2
    sleep 0.15
    measure "$b" cut-48to44 play key Up
    row "$w" 4
    sleep 0.15
    measure "$b" cut-44to48 play key Up
    play key Escape
    # The long-idle case: on the program of this build whose turn it is, its last sound long past.
    # The watch takes a start for an onset only after QUIET_MS without sound, so the Escape just
    # pressed must be heard out first even when that program's idle is long over.
    idle=$b-$(($2 % IDLE_PROGRAMS))
    local wait=$((LAST_SOUND[$idle] + IDLE_MS - $(now_ms)))
    [ "$wait" -lt "$QUIET_GAP_MS" ] && wait=$QUIET_GAP_MS
    sleep_ms "$wait"
    to_front "${IDLE_WINDOW[$idle]}"
    measure "$b" idle play key Down
    sleep 0.2
    play key Up
    play key Escape
    LAST_SOUND[$idle]=$(now_ms)
}

: >"$W/runs"
declare -A WARM IDLE_WINDOW LAST_SOUND
for cond in $conditions; do
    read -ra setting <<<"${SETTINGS[$cond]}"
    stop_programs
    floor_end
    pulse_watch_stop
    pulse_stop
    for word in "${setting[@]}"; do
        [ "$word" = : ] && break
        export "${word?}"
    done
    watch_msec=${setting[-1]}
    pulse_start || fail "$cond: $(pulse_server_name) did not start: $(cat "$PULSE_DIR/server.log")"
    for b in "${BUILDS[@]}"; do
        WARM[$b]=$(start_program "$b") || fail "$cond: the window of build $b did not open"
        for i in $(seq 0 $((IDLE_PROGRAMS - 1))); do
            IDLE_WINDOW[$b-$i]=$(start_program "$b") || fail "$cond: a window of build $b did not open"
            to_front "${IDLE_WINDOW[$b-$i]}"
            row "${IDLE_WINDOW[$b-$i]}" 0
            sleep 0.1
            play key Escape
            LAST_SOUND[$b-$i]=$(now_ms)
        done
    done
    floor_begin || fail "$cond: the floor's client did not start"
    sleep 0.5 # its start-up bursts heard out
    pulse_watch_first "$W/onsets" "$watch_msec" "$NEW_LEVEL" /dev/null "$QUIET_MS" || fail "the monitor watch did not attach"
    echo "--- $cond: $rounds rounds" >&2
    for r in $(seq "$rounds"); do
        # The builds take turns going first.
        order=("${BUILDS[@]}")
        [ $((r % 2)) = 1 ] || mapfile -t order < <(printf '%s\n' "${BUILDS[@]}" | tac)
        for b in "${order[@]}"; do
            round_of "$b" "$r"
        done
        # The quiet gap first: the watch takes no onset within QUIET_MS of the last sound, and the
        # round has just ended on one.
        sleep_ms "$QUIET_GAP_MS"
        measure - paplay paplay_start
        sleep_ms "$QUIET_GAP_MS"
        measure - floor floor_start
        sleep_ms "$QUIET_GAP_MS"
    done
done
stop_programs
floor_end

python3 "$here/cut_latency.py" report "$W/runs"
echo "builds: now = $E2E_BUILD${BIN[earlier]:+, earlier = $(dirname "${BIN[earlier]}")}"
