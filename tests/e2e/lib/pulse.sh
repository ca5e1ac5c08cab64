# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private sound server with a null sink for end-to-end scripts, PulseAudio or PipeWire (see
# TONKARO_SOUND_SERVER below); the programs and the functions here talk to either through the
# PulseAudio protocol. Source it, then:
#   pulse_start                  start the server (and a keep-alive recorder); exports XDG_RUNTIME_DIR,
#                                PULSE_RUNTIME_PATH and PULSE_SERVER so that programs started from
#                                this shell use it; returns 1 when it did not come up (see $PULSE_DIR/server.log)
#   pulse_launch                 pulse_start without its settling time: returns as soon as the server
#                                answers and the keep-alive recorder is attached (the null sink may
#                                still run in 2-second blocks for a while)
#   pulse_record_start FILE [MSEC [RATE]]
#                                record the null sink's monitor into FILE (wave, float, stereo, at RATE
#                                Hz, 44100), read in MSEC-ms fragments (20; with 1000, what a rewind
#                                replaces on the sink is replaced in the recording too: see
#                                PULSE_SINK_REWINDS)
#   pulse_sink_rate              the null sink's sample rate (Hz): 44100 on PulseAudio, 48000 on PipeWire
#   pulse_wait_no_streams [SECONDS]
#                                wait until no playback stream is left on the server, up to SECONDS
#                                (15: a player may keep its stream for a while after its last sound);
#                                fails when one is left then. STREAMS_LEFT holds the count
#   pulse_record_stop            stop that recording (the file is complete when this returns)
#   pulse_watch_first FILE [MSEC [LEVEL [COPY [QUIET_MS]]]]
#                                watch the monitor, read in MSEC-ms fragments (5), for its first frame
#                                above LEVEL (0.001, -60 dBFS): that frame's time (ms since the epoch,
#                                see the FirstSound tool in TONKARO_TOOLS) goes to FILE; with COPY (a
#                                file, or /dev/null), all the monitor carries goes there too (raw mono
#                                float, 44100 Hz), until pulse_watch_stop. With QUIET_MS, the watch goes
#                                on until pulse_watch_stop and writes every onset, one a line: each
#                                frame above LEVEL after at least QUIET_MS without one. Returns once
#                                the watch is attached; fails when it ended at once (a sound was
#                                playing already)
#   pulse_watch_stop             end that watch
#   pulse_dominant_frequency F   the strongest frequency in F (Hz, integer), from sox
#   pulse_audible_seconds F      how long F is louder than -60 dBFS on some channel
#   pulse_kill                   end the server at once, as a crash would (pulse_start starts it again;
#                                on PipeWire the three servers end, and the session bus stays)
#   pulse_prepare                make the private folder and export the variables of pulse_start, but
#                                start no server: programs started now find none, and find the one a
#                                later pulse_start brings up
#   pulse_freeze / pulse_thaw    stop the server's process (SIGSTOP; on PipeWire, pipewire-pulse and
#                                the graph, pipewire, the two that programs talk to) and let it go
#                                on: a hung server, whose socket still takes connections but never
#                                answers (thaw it before pulse_stop, which cannot end a stopped
#                                server)
#   pulse_stop                   stop everything and remove the private folder
#   pulse_environment            print NAME=VALUE lines, one a variable: the private folder and the
#                                server's and keep-alive recorder's process ids (PULSE_DIR, PULSE_PID,
#                                PULSE_KEEPALIVE_PID; on PipeWire also PIPEWIRE_PID,
#                                PIPEWIRE_SESSION_PID and PIPEWIRE_BUS_PID, see pipewire.sh), then the
#                                variables pulse_prepare exports. A
#                                program that starts the server through this library reads them to
#                                take it over once the shell has exited (PULSE_DIR set beforehand
#                                makes pulse_prepare and pulse_start reuse that folder)
# Needs pulseaudio (or PipeWire's servers, see pipewire.sh), pactl, parec and sox. Everything lives in
# a private folder ($PULSE_DIR), so no other server, setting or sound card is touched.
# Settings (environment, before pulse_start or pulse_launch):
#   TONKARO_SOUND_SERVER  pulseaudio (the default) or pipewire: the server started (pipewire.sh
#                         describes PipeWire's setting of the graph's period, PIPEWIRE_QUANTUM)
#   PULSE_KEEPALIVE_MSEC  the latency (ms) at which the keep-alive recorder holds the null sink (20);
#                         0: no keep-alive recorder, so the sink runs at the latency its clients ask
#                         for, or at its own (blocks of seconds) when none asks
#   PULSE_SINK_REWINDS    1 (the default): the null sink rewinds what it has mixed ahead when a stream
#                         starts or changes, so a new sound is mixed at once; but its monitor has
#                         already passed on what it replaced, and so misses the first milliseconds
#                         of every new sound (up to the sink's latency). 0: no rewinds, so a new
#                         sound waits for the next block the sink mixes, and the monitor carries all
#                         of it. PipeWire never rewinds

# shellcheck source=end.sh
source "$(dirname "${BASH_SOURCE[0]}")/end.sh"
# shellcheck source=pipewire.sh
source "$(dirname "${BASH_SOURCE[0]}")/pipewire.sh"

_pulse_on_pipewire() {
    [ "${TONKARO_SOUND_SERVER:-pulseaudio}" = pipewire ]
}

pulse_installed() {
    if _pulse_on_pipewire; then
        pipewire_installed || return 1
    else
        command -v pulseaudio >/dev/null || return 1
    fi
    command -v pactl >/dev/null && command -v parec >/dev/null && command -v sox >/dev/null
}

# The server's name for messages: "PulseAudio" or "PipeWire".
pulse_server_name() {
    if _pulse_on_pipewire; then echo PipeWire; else echo PulseAudio; fi
}

# How many recorders are attached (the keep-alive recorder among them).
_pulse_source_outputs() {
    pactl list short source-outputs 2>/dev/null | wc -l
}

_pulse_wait_source_outputs() { # count
    local _
    for _ in $(seq 500); do
        [ "$(_pulse_source_outputs)" -ge "$1" ] && return 0
        sleep 0.01
    done
    return 1
}

pulse_prepare() {
    if [ -z "${PULSE_DIR:-}" ]; then
        PULSE_DIR=$(mktemp -d) || return 1
        chmod 700 "$PULSE_DIR"
    fi
    export XDG_RUNTIME_DIR="$PULSE_DIR"
    export PULSE_RUNTIME_PATH="$PULSE_DIR/pulse"
    export PULSE_SERVER="unix:$PULSE_DIR/pulse/native"
    export PULSE_COOKIE="$PULSE_DIR/cookie"
}

pulse_environment() {
    local name
    for name in PULSE_DIR PULSE_PID PULSE_KEEPALIVE_PID PIPEWIRE_PID PIPEWIRE_SESSION_PID PIPEWIRE_BUS_PID \
        XDG_RUNTIME_DIR PULSE_RUNTIME_PATH PULSE_SERVER PULSE_COOKIE; do
        printf '%s=%s\n' "$name" "${!name:-}"
    done
}

pulse_start() {
    pulse_launch || return 1
    # PulseAudio's null sink runs in 2-second blocks until a low-latency client has been attached
    # for a while; PipeWire's runs at the graph's period from the start.
    _pulse_on_pipewire || [ "${PULSE_KEEPALIVE_MSEC:-20}" = 0 ] || sleep 2.5
}

pulse_launch() {
    pulse_prepare || return 1
    if _pulse_on_pipewire; then
        pipewire_launch "$PULSE_DIR" "$PULSE_DIR/server.log" || return 1
        PULSE_PID=$PIPEWIRE_PULSE_PID
    else
        _pulse_launch_pulseaudio || return 1
    fi
    [ "${PULSE_KEEPALIVE_MSEC:-20}" = 0 ] && return 0
    # The low-latency client that moves the null sink out of its 2-second blocks (on PipeWire it
    # changes nothing, the period being fixed, but the count of recorders is the same on both).
    parec --latency-msec="${PULSE_KEEPALIVE_MSEC:-20}" -d null.monitor --raw >/dev/null 2>&1 &
    PULSE_KEEPALIVE_PID=$!
    _pulse_wait_source_outputs 1 || return 1
}

_pulse_launch_pulseaudio() {
    HOME="$PULSE_DIR" XDG_CONFIG_HOME="$PULSE_DIR/config" XDG_STATE_HOME="$PULSE_DIR/state" \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n --enable-memfd=no --use-pid-file=no \
        --load="module-null-sink$([ "${PULSE_SINK_REWINDS:-1}" = 0 ] && echo " norewinds=1")" \
        --load="module-native-protocol-unix auth-anonymous=1" \
        >>"$PULSE_DIR/server.log" 2>&1 &
    PULSE_PID=$!
    local _
    for _ in $(seq 500); do
        pactl info >/dev/null 2>&1 && break
        kill -0 "$PULSE_PID" 2>/dev/null || return 1
        sleep 0.02
    done
    pactl info >/dev/null 2>&1
}

pulse_record_start() { # file [msec [rate]]
    local attached
    attached=$(_pulse_source_outputs)
    parec --latency-msec="${2:-20}" -d null.monitor --file-format=wav --format=float32le --rate="${3:-44100}" \
        --channels=2 "$1" 2>/dev/null &
    PULSE_RECORDER_PID=$!
    _pulse_wait_source_outputs $((attached + 1))
}

pulse_watch_first() { # file [msec [level [copy]]]
    local attached
    attached=$(_pulse_source_outputs)
    rm -f "$1"
    (parec --latency-msec="${2:-5}" -d null.monitor --raw --format=float32le --rate=44100 --channels=1 |
        tee -p "${4:-/dev/null}" | "$TONKARO_TOOLS/FirstSound" 44100 "${3:-0.001}" ${5:+"$5"} >"$1") 2>/dev/null &
    PULSE_WATCH_PID=$!
    _pulse_wait_source_outputs $((attached + 1))
}

pulse_watch_stop() {
    [ -n "${PULSE_WATCH_PID:-}" ] || return 0
    pkill -P "$PULSE_WATCH_PID" 2>/dev/null
    wait "$PULSE_WATCH_PID" 2>/dev/null
    PULSE_WATCH_PID=
    return 0
}

pulse_record_stop() {
    [ -n "${PULSE_RECORDER_PID:-}" ] || return 0
    kill -INT "$PULSE_RECORDER_PID" 2>/dev/null
    wait "$PULSE_RECORDER_PID" 2>/dev/null
    PULSE_RECORDER_PID=
}

pulse_sink_rate() {
    pactl list short sinks 2>/dev/null | awk '$2 == "null" { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+Hz$/) { print $i + 0; exit } }'
}

pulse_wait_no_streams() { # [seconds]
    local end=$((${EPOCHREALTIME/[.,]/} + ${1:-15} * 1000000))
    while :; do
        STREAMS_LEFT=$(pactl list short sink-inputs 2>/dev/null | wc -l)
        [ "$STREAMS_LEFT" = 0 ] && return 0
        [ "${EPOCHREALTIME/[.,]/}" -lt "$end" ] || return 1
        sleep 0.05
    done
}

pulse_dominant_frequency() { # file
    sox "$1" -n remix 1 stat -freq 2>&1 | awk 'NF==2 && $1+0>0 { if ($2>m) { m=$2; f=$1 } } END { printf "%d\n", f+0.5 }'
}

pulse_audible_seconds() { # file
    sox "$1" -t dat - 2>/dev/null | awk '
        /^;/ { next }
        { if (($2 > 0.001 || $2 < -0.001) || ($3 > 0.001 || $3 < -0.001)) n++ }
        END { printf "%.3f\n", n / 44100 }'
}

pulse_kill() {
    pulse_record_stop
    [ -n "${PULSE_PID:-}" ] && kill -KILL "$PULSE_PID" 2>/dev/null && wait "$PULSE_PID" 2>/dev/null
    [ -n "${PULSE_KEEPALIVE_PID:-}" ] && kill -KILL "$PULSE_KEEPALIVE_PID" 2>/dev/null &&
        wait "$PULSE_KEEPALIVE_PID" 2>/dev/null
    _pulse_on_pipewire && pipewire_kill
    PULSE_PID='' PULSE_KEEPALIVE_PID=''
    return 0
}

pulse_freeze() {
    _pulse_on_pipewire && [ -n "${PIPEWIRE_PID:-}" ] && kill -STOP "$PIPEWIRE_PID"
    [ -n "${PULSE_PID:-}" ] && kill -STOP "$PULSE_PID"
}

pulse_thaw() {
    _pulse_on_pipewire && [ -n "${PIPEWIRE_PID:-}" ] && kill -CONT "$PIPEWIRE_PID"
    [ -n "${PULSE_PID:-}" ] && kill -CONT "$PULSE_PID"
}

pulse_stop() {
    pulse_watch_stop
    pulse_record_stop
    e2e_end PULSE_KEEPALIVE_PID
    if _pulse_on_pipewire; then
        pipewire_stop
        PULSE_PID=''
    fi
    e2e_end PULSE_PID PULSE_DIR
}
