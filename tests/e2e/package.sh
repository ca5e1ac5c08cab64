#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree, unpacks it into a scratch root and checks what a
# desktop gets from it: the runtime dependencies cover every library the binary links, the desktop
# entry and the AppStream metainfo validate, the icons sit in the hicolor theme at the sizes their
# folders name, and the installed program starts with a wave file under a real X server and exits 0
# after a close request.
#
# Usage: package.sh [BUILD_DIR]   (default: the folder of $TONKARO_BIN, the program of the build)
# Exit 77 (skipped) when a needed tool is missing.
set -euo pipefail

APP_ID=org.tonkaro.Tonkaro
WAVE_TYPES="audio/x-wav audio/wav audio/vnd.wave audio/x-wave"
source "$(dirname "$0")/lib/e2e.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli objdump; do
    command -v "$tool" >/dev/null || skip "$tool not found"
done

build=${1:-}
if [ -z "$build" ] && [ -n "${TONKARO_BIN:-}" ]; then
    build=$(dirname "$TONKARO_BIN")
fi
[ -n "$build" ] || fail "no build tree: pass BUILD_DIR or set TONKARO_BIN"
e2e_build_tree "$build"
build=$E2E_BUILD
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build tree (no CPackConfig.cmake)"
e2e_setup
work=$W

# ---- the package --------------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/tonkaro
[ -x "$bin" ] || fail "the package does not install usr/bin/tonkaro"

# Every library the binary names must come from a package listed in Depends.
has_dependency() {
    local wanted=$1 entry
    IFS=',' read -ra entries <<<"$depends"
    for entry in "${entries[@]}"; do
        entry=${entry#"${entry%%[![:space:]]*}"}
        [ "${entry%% *}" = "$wanted" ] && return 0
    done
    return 1
}
mapfile -t needed < <(objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }')
[ ${#needed[@]} -gt 0 ] || fail "objdump finds no NEEDED entries in the installed binary"
for soname in "${needed[@]}"; do
    case $soname in ld-linux*) continue ;; esac # the loader comes with libc6, which is always there
    path=$(ldd "$bin" | awk -v so="$soname" '$1 == so && $3 ~ /^\// { print $3; exit }' || true)
    [ -n "$path" ] || fail "$soname is not found on this machine"
    owner=$( (dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) | head -n 1 || true)
    [ -n "$owner" ] || fail "no package owns $path"
    package=${owner%%:*}
    has_dependency "$package" || fail "the binary links $soname from $package, which Depends does not list"
done
echo "dependencies cover: ${needed[*]}"

# ---- desktop entry ------------------------------------------------------------------------------
desktop=$root/usr/share/applications/$APP_ID.desktop
[ -f "$desktop" ] || fail "no desktop entry at usr/share/applications/$APP_ID.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_line=$(entry Exec)
[[ " $exec_line " == *" %f "* ]] || fail "Exec=$exec_line does not pass one file with %f"
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec names ${exec_line%% *}, which the package does not install"
[ "$(entry Name)" = Tonkaro ] || fail "Name is '$(entry Name)'"
[ "$(entry Icon)" = "$APP_ID" ] || fail "Icon is '$(entry Icon)', not $APP_ID"
mime=";$(entry MimeType)"
for type in $WAVE_TYPES; do
    [[ "$mime" == *";$type;"* ]] || fail "MimeType lacks $type"
done

# ---- icons --------------------------------------------------------------------------------------
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 16 32 48; do
    [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png" ] || fail "no ${size}x$size icon in hicolor"
done
for icon in "$root"/usr/share/icons/hicolor/*/apps/$APP_ID.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$folder icon is not a PNG"
    [ "$(png_size "$icon")" = "$folder" ] || fail "the icon in $folder is $(png_size "$icon")"
done

# ---- metainfo -----------------------------------------------------------------------------------
metainfo=$root/usr/share/metainfo/$APP_ID.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at usr/share/metainfo/$APP_ID.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $APP_ID.desktop"
echo "desktop entry, metainfo and icons are in place"

# ---- the installed program under a real X server -------------------------------------------------
xvfb_installed || skip "package checks passed; start check needs Xvfb, xdotool, xdpyinfo and xwininfo"
for tool in xprop python3; do
    command -v "$tool" >/dev/null || skip "package checks passed; start check needs $tool"
done
[ -x "$TONKARO_TOOLS/SendDeleteWindow" ] || skip "package checks passed; start check needs the SendDeleteWindow tool"

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
xvfb_start || fail "Xvfb did not start: $(cat "$XVFB_DIR/server.log")"

# Sound goes to a null sink when a PulseAudio server can be started, else nowhere (no autospawn).
if pulse_installed; then
    pulse_launch || fail "PulseAudio did not start: $(cat "$PULSE_DIR/server.log")"
else
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export PULSE_SERVER=unix:$work/no-sound-server
fi

wave=$work/tone.wav
python3 - "$wave" <<'EOF'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", (i % 50 - 25) * 400) for i in range(11025)))
EOF

TONKARO_BIN=$bin tonkaro_start "$wave"
window=
for _ in $(seq 300); do
    kill -0 "$TONKARO_PID" 2>/dev/null || { cat "$TONKARO_LOG" >&2; fail "the program ended before showing its window"; }
    window=$(x_windows_named Tonkaro | head -n 1) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window titled Tonkaro within 15 s"
echo "window $window: $(xprop -id "$window" WM_CLASS)"

# The task switcher takes the icon from the window; when one is set it must offer every size we ship.
icon_sizes=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)
if [ -n "$icon_sizes" ]; then
    for size in 16 32 48; do
        grep -q "($size x $size)" <<<"$icon_sizes" || fail "the window icon has no $size px image"
    done
    echo "window icon sizes: $(tr '\n' ' ' <<<"$icon_sizes")"
    # Qt's xcb plugin leaves out images above 128 px, so only the sizes up to that are looked for.
    for icon in "$root"/usr/share/icons/hicolor/*/apps/$APP_ID.png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        [ "${size%%x*}" -le 128 ] || continue
        grep -q "(${size/x/ x })" <<<"$icon_sizes" || echo "note: the window icon has no $size image"
    done
else
    echo "note: the window sets no icon"
fi

# A close request as a window manager sends it: WM_PROTOCOLS / WM_DELETE_WINDOW.
x_close_window "$window" || fail "could not send the close request"
tonkaro_wait_exit 10000 || fail "the program still runs 10 s after the close request"
[ "$TONKARO_STATUS" -eq 0 ] || { cat "$TONKARO_LOG" >&2; fail "the program exited with $TONKARO_STATUS after the close request"; }
echo "the installed program started with a wave file and exited 0 after a close request"

# ---- the installed program on a Wayland compositor --------------------------------------------------
# A headless compositor has no way to ask a window to close from outside, so this part checks that the
# program comes up as a Wayland client with its titled window, and then ends it.
weston_installed || skip "X11 checks passed; the Wayland start check needs weston and qt6-wayland"
weston_start || fail "weston did not start: $(tail -n 5 "$WESTON_DIR/weston.log")"

env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$bin" "$wave" \
    >"$work/wayland.log" 2>&1 &
TONKARO_PID=$!
program=$TONKARO_PID
shown=
for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || { tail -n 20 "$work/wayland.log" >&2; fail "the program ended on Wayland"; }
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("Tonkaro")' "$work/wayland.log" &&
        grep -q 'wl_surface@[0-9]*\.commit()' "$work/wayland.log"; then
        shown=yes
        break
    fi
    sleep 0.05
done
[ -n "$shown" ] || fail "no Wayland window titled Tonkaro within 15 s"
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the program ended right after showing its Wayland window"
app_id=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$work/wayland.log" | head -n 1 | sed 's/.*("\(.*\)")/\1/')
echo "Wayland window shown, app id '$app_id'"
# Compositors find the desktop entry, and with it the icon, by the app id.
[ "$app_id" = "$APP_ID" ] || echo "note: the app id is not $APP_ID, so the compositor may not match the desktop entry"
tonkaro_stop
