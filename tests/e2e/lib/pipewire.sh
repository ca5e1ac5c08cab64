# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# PipeWire as the private sound server of pulse.sh: Debian's pipewire, wireplumber and
# pipewire-pulse (which serves the PulseAudio protocol), started in a folder of their own with a
# session bus of their own, so no other server, setting or sound card is touched. Scripts do not
# call this file: pulse.sh sources it and uses it when TONKARO_SOUND_SERVER=pipewire, so that its
# functions (start, record, watch, kill, freeze...) work on either server.
#   pipewire_installed       pipewire, wireplumber, pipewire-pulse, pw-metadata and dbus-daemon are
#                            on the PATH
#   pipewire_launch DIR LOG  start the bus (unless it runs already), pipewire, wireplumber and
#                            pipewire-pulse with DIR as their runtime folder, their output to LOG;
#                            then load a null sink named "null", make it the default sink, and fix
#                            the graph's period. Sets PIPEWIRE_PULSE_PID (the server programs
#                            talk to); returns 1 when something did not come up
#   pipewire_kill            end the three servers at once, as a crash would (the bus stays)
#   pipewire_stop            end the servers and the bus
# Settings (environment, before pipewire_launch):
#   PIPEWIRE_QUANTUM  the graph's period in frames at 48000 Hz, forced (clock.force-quantum) so
#                     that no client changes it (256, 5.3 ms; a desktop runs at 1024)
# PipeWire runs its graph at 48000 Hz, float, and never rewinds: it takes a stream's data up to a
# period ahead of what is heard, and its monitor carries what is played.

# shellcheck source=end.sh
source "$(dirname "${BASH_SOURCE[0]}")/end.sh"

pipewire_installed() {
    local program
    for program in pipewire wireplumber pipewire-pulse pw-metadata dbus-daemon; do
        command -v "$program" >/dev/null || return 1
    done
}

pipewire_launch() { # dir log
    local dir=$1 log=$2 _
    # WirePlumber 0.4 exits where no logind runs unless Bluetooth is off; the sound cards and
    # cameras of the machine are left alone.
    mkdir -p "$dir/config/wireplumber/bluetooth.lua.d" "$dir/config/wireplumber/main.lua.d" || return 1
    printf 'bluez_monitor.properties["with-logind"] = false\nbluez_monitor.enabled = false\n' \
        >"$dir/config/wireplumber/bluetooth.lua.d/51-tonkaro.lua"
    printf 'alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n' \
        >"$dir/config/wireplumber/main.lua.d/51-tonkaro.lua"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
    if [ -z "${PIPEWIRE_BUS_PID:-}" ]; then
        rm -f "$dir/bus"
        dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >>"$log" 2>&1 &
        PIPEWIRE_BUS_PID=$!
    fi
    # Their own folders for settings and state, as a desktop user's are.
    local -a env=(env XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state"
        HOME="$dir")
    "${env[@]}" pipewire >>"$log" 2>&1 &
    PIPEWIRE_PID=$!
    for _ in $(seq 500); do
        [ -S "$dir/pipewire-0" ] && [ -S "$dir/bus" ] && break
        sleep 0.01
    done
    "${env[@]}" wireplumber >>"$log" 2>&1 &
    PIPEWIRE_SESSION_PID=$!
    "${env[@]}" pipewire-pulse >>"$log" 2>&1 &
    PIPEWIRE_PULSE_PID=$!
    for _ in $(seq 500); do
        pactl info >/dev/null 2>&1 && break
        kill -0 "$PIPEWIRE_PULSE_PID" 2>/dev/null || return 1
        sleep 0.02
    done
    pactl load-module module-null-sink sink_name=null >>"$log" 2>&1 || return 1
    # WirePlumber keeps the defaults and applies the choice: until it is up, the server refuses it
    # ("Not supported"), and then names no default for a moment.
    for _ in $(seq 200); do
        pactl set-default-sink null 2>/dev/null
        [ "$(pactl get-default-sink 2>/dev/null)" = null ] && break
        sleep 0.05
    done
    [ "$(pactl get-default-sink 2>/dev/null)" = null ] || return 1
    "${env[@]}" pw-metadata -n settings 0 clock.force-quantum "${PIPEWIRE_QUANTUM:-256}" >>"$log" 2>&1
}

pipewire_kill() {
    local pid
    for pid in "${PIPEWIRE_PULSE_PID:-}" "${PIPEWIRE_SESSION_PID:-}" "${PIPEWIRE_PID:-}"; do
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    PIPEWIRE_PULSE_PID='' PIPEWIRE_SESSION_PID='' PIPEWIRE_PID=''
    return 0
}

pipewire_stop() {
    e2e_end PIPEWIRE_PULSE_PID
    e2e_end PIPEWIRE_SESSION_PID
    e2e_end PIPEWIRE_PID
    e2e_end PIPEWIRE_BUS_PID
}
