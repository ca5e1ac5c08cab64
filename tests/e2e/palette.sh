#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The file list of the real program under a real X server, on Qt's default light palette and on a
# dark one (qt6ct's "darker" colour scheme with the Fusion style). The file names are black on
# both. On the light palette the list's background is the system's window colour, the same as the
# path field's. On the dark one, whose window colour black names cannot be read on, the list's
# background is lighter, while the path field keeps the dark colour: the contrast between names
# and background, measured in a screenshot, is at least 4.5:1 on both.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (ShotContrast). Exit 77 (skipped) when Xvfb, imagemagick,
# sox or qt6ct is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
[ "$(dpkg-query -W -f='${Status}' qt6ct 2>/dev/null)" = "install ok installed" ] || skip "qt6ct not installed"
e2e_setup x import sox ShotContrast

for name in alpha bravo charlie delta; do
    tone "$W/sounds/$name.wav" 440
done
tonkaro_dark_scheme "$W/config" || fail "no qt6ct setting"

# Starts the program on alpha.wav (so the list shows the folder, the first row selected), takes a
# screenshot and reads the file list below that row and the path field, into FILES and PATH_FIELD:
# "background #rrggbb text #rrggbb contrast N".
measure() { # label [environment...]
    local label=$1 wid
    shift
    env "$@" "$TONKARO_BIN" "$W/sounds/alpha.wav" >>"$TONKARO_LOG" 2>&1 &
    # shellcheck disable=SC2034 # the program tonkaro_stop ends
    TONKARO_PID=$!
    wid=$(tonkaro_main_window) || fail "$label: the main window did not open: $(cat "$TONKARO_LOG")"
    tonkaro_wait_folder "$W/sounds" || fail "$label: the lists did not go to the folder"
    sleep 0.5 # let the lists finish painting
    import -window "$wid" "$W/$label.png" || fail "$label: no screenshot"
    tonkaro_stop
    # The file list stands at 192, 40 (241 x 252) inside a 2-pixel frame, rows 16 pixels high.
    FILES=$("$TONKARO_TOOLS/ShotContrast" "$W/$label.png" 196 60 232 228)
    PATH_FIELD=$("$TONKARO_TOOLS/ShotContrast" "$W/$label.png" 52 12 376 17)
    echo "$label: file list: $FILES; path field: $PATH_FIELD"
}

field() { # text name: the word after name
    awk -v name="$2" '{ for (i = 1; i < NF; i++) if ($i == name) print $(i + 1) }' <<<"$1"
}

readable() { awk -v c="$(field "$1" contrast)" 'BEGIN { exit !(c >= 4.5) }'; }

measure light
check "light: the names are black" [ "$(field "$FILES" text)" = "#000000" ]
check "light: the list has the path field's background" \
    [ "$(field "$FILES" background)" = "$(field "$PATH_FIELD" background)" ]
check "light: names readable" readable "$FILES"

measure dark QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$W/config"
check "dark: the path field has the scheme's window colour" [ "$(field "$PATH_FIELD" background)" = "#3d3d3d" ]
check "dark: the names are black" [ "$(field "$FILES" text)" = "#000000" ]
check "dark: names readable (contrast at least 4.5)" readable "$FILES"

checks_done
