# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The harness of every end-to-end script, benchmark script and scripts/run.sh: the real program on
# private servers. Source this file alone; it brings in the rest of lib/ (xvfb.sh for the X server
# and its windows, pulse.sh for the sound server, tonkaro.sh for the program, drag.sh for drags,
# weston.sh for Wayland, stallshare.sh for a FUSE mirror that stalls) and defines:
#   e2e_setup [NEED...]   the start of a script. First it skips (exit 77) when something a NEED
#                         asks for is not installed, and fails when TONKARO_BIN does not name the
#                         program or a test tool is not built. Then it makes the scratch folder $W,
#                         sends the program's output to $W/program.log (TONKARO_LOG), and sets a
#                         trap that at exit runs the e2e_at_exit commands, stops everything the
#                         libraries started and removes $W. Last it starts the servers asked for.
#                         NEEDs:
#       x             a private X server (xvfb_start): DISPLAY
#       pulse         a private sound server with a null sink, settled (pulse_start): PulseAudio,
#                     or PipeWire when TONKARO_SOUND_SERVER=pipewire (see pulse.sh)
#       pulse-folder  only the sound server's private folder (pulse_prepare): programs started now
#                     find no server, and find the one a later pulse_start or pulse_launch brings up
#       Name          (a capital first letter) the test tool Name is built in TONKARO_TOOLS
#       name          the command name is on the PATH
#   e2e_at_exit FUNCTION  run FUNCTION at exit, before the libraries stop what they started
#   e2e_end PID_VAR [PATH_VAR]
#                         the stop of every helper process the libraries start (end.sh)
#   e2e_build_tree DIR    take the program and the test tools from the build tree DIR: exports
#                         TONKARO_BIN and TONKARO_TOOLS; the tree's absolute path is E2E_BUILD
# Settings: E2E_KEEP=1 keeps $W at exit and names it.

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xvfb.sh
source "$e2e_lib/xvfb.sh"
# shellcheck source=pulse.sh
source "$e2e_lib/pulse.sh"
# shellcheck source=tonkaro.sh
source "$e2e_lib/tonkaro.sh"
# shellcheck source=drag.sh
source "$e2e_lib/drag.sh"
# shellcheck source=weston.sh
source "$e2e_lib/weston.sh"
# shellcheck source=stallshare.sh
source "$e2e_lib/stallshare.sh"

# Under a sanitizer build, leaks inside system libraries are not the program's.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$e2e_lib/lsan.supp:print_suppressions=0}

E2E_AT_EXIT=()

e2e_setup() { # need...
    local need
    for need in "$@"; do
        case $need in
        x) xvfb_installed || skip "Xvfb, xdotool, xdpyinfo or xwininfo not found" ;;
        pulse) pulse_installed || skip "$(pulse_server_name), pactl, parec or sox not found" ;;
        pulse-folder | [A-Z]*) ;;
        *) command -v "$need" >/dev/null || skip "$need not found" ;;
        esac
    done
    [ -x "${TONKARO_BIN:-}" ] || fail "TONKARO_BIN does not name the program"
    for need in "$@"; do
        case $need in
        [A-Z]*) [ -x "${TONKARO_TOOLS:-}/$need" ] || fail "TONKARO_TOOLS has no $need (build the test tools)" ;;
        esac
    done
    W=$(mktemp -d) || fail "no scratch folder"
    TONKARO_LOG=$W/program.log
    trap e2e_cleanup EXIT
    for need in "$@"; do
        case $need in
        x) xvfb_start || fail "Xvfb did not start: $(cat "$XVFB_DIR/server.log" 2>/dev/null)" ;;
        pulse) pulse_start || fail "$(pulse_server_name) did not start: $(cat "$PULSE_DIR/server.log")" ;;
        pulse-folder) pulse_prepare || fail "no private folder for the sound server" ;;
        esac
    done
}

e2e_build_tree() { # dir
    E2E_BUILD=$(cd "$1" && pwd) || fail "no build tree $1"
    export TONKARO_BIN=$E2E_BUILD/tonkaro TONKARO_TOOLS=$E2E_BUILD/tests
}

e2e_at_exit() { # function
    E2E_AT_EXIT+=("$1")
}

# Goes through to the end under set -e as well.
e2e_cleanup() {
    local command
    for command in "${E2E_AT_EXIT[@]}"; do
        "$command" || true
    done
    drag_source_stop
    drop_target_stop
    x_maps_unwatch
    tonkaro_stop
    weston_stop
    pulse_thaw 2>/dev/null || true
    pulse_stop
    xvfb_stop
    if [ -n "${E2E_KEEP:-}" ]; then
        echo "run folder: $W"
    else
        rm -rf "$W"
    fi
}
