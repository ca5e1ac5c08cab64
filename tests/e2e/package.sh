#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree, unpacks it into a scratch root and checks what a
# desktop and a packager get from it: lintian finds no error and no warning; the runtime
# dependencies cover every library the binary links; the binary is hardened (PIE, full RELRO,
# stack protector, checked buffer calls); the copyright file, the change log of this version and a
# manual page that covers every option of --help are in place; the desktop entry and the AppStream
# metainfo validate (pedantic), the metainfo names its licence, developer and content rating and
# shows the committed screenshots at their size; the icons sit in the hicolor theme at the sizes
# their folders name, with a scalable one; and the installed program starts with a wave file under
# a real X server and exits 0 after a close request.
#
# Usage: package.sh [BUILD_DIR]   (default: the folder of $TONKARO_BIN, the program of the build)
# Exit 77 (skipped) when a needed tool is missing.
set -euo pipefail

APP_ID=org.tonkaro.Tonkaro
WAVE_TYPES="audio/x-wav audio/wav audio/vnd.wave audio/x-wave"
source "$(dirname "$0")/lib/e2e.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli objdump readelf lintian man; do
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

# ---- Debian's rules ------------------------------------------------------------------------------
# Errors and warnings fail; the informational and pedantic notes are shown for the log.
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings"; }
echo "lintian: no error, no warning$([ -s "$work/lintian.log" ] && printf '; notes:\n%s' "$(cat "$work/lintian.log")")"

# The hardening flags leave their marks in the binary: a position-independent executable, the
# relocations read-only before main() runs (full RELRO: a GNU_RELRO segment, bound now), the
# stack protector's failure routine, and checked buffer calls (__NAME_chk) where the compiler
# could check them: a binary that calls libc routines which have a checked form but calls none of
# the checked forms was built without _FORTIFY_SOURCE.
# A sanitizer build goes without them (it brings checks of its own): its package is for testing,
# not for shipping.
if grep -q '^TONKARO_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "hardening: not checked on a sanitizer build"
else
    readelf -lW "$bin" | grep -q '^ *GNU_RELRO ' || fail "the binary has no GNU_RELRO segment"
    flags=$(readelf -d "$bin" | grep '(FLAGS_1)' || true)
    grep -qw NOW <<<"$flags" || fail "the binary is not bound at load time (-z now): $flags"
    grep -qw PIE <<<"$flags" || fail "the binary is not a position-independent executable: $flags"
    imports=$(objdump -T "$bin")
    grep -q '__stack_chk_fail' <<<"$imports" || fail "the binary has no stack protector"
    if ! grep -Eq '__[a-z0-9_]+_chk\b' <<<"$(grep -v __stack_chk_fail <<<"$imports")"; then
        libc=$(ldd "$bin" | awk '$1 == "libc.so.6" { print $3 }')
        unchecked=$(objdump -T "$libc" | awk '$NF ~ /^__[a-z0-9_]+_chk$/ { print substr($NF, 3, length($NF) - 6) }' |
            sort -u | comm -12 - <(awk '$NF ~ /^[a-z]/ { print $NF }' <<<"$imports" | sort -u))
        [ -z "$unchecked" ] || fail "the binary calls only unchecked forms of $(tr "\n" " " <<<"$unchecked")(no _FORTIFY_SOURCE)"
    fi
    echo "hardened: PIE, full RELRO, stack protector, fortified calls"
fi

# ---- documentation -------------------------------------------------------------------------------
doc=$root/usr/share/doc/tonkaro
copyright=$doc/copyright
[ -f "$copyright" ] || fail "no usr/share/doc/tonkaro/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "the copyright file does not name GPL-3.0-or-later"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL-3 text"
changelog=$doc/changelog.Debian.gz
gzip -t "$changelog" || fail "no gzip'd changelog.Debian.gz"
version=$(dpkg-deb -f "$deb" Version)
top=$(gzip -dc "$changelog" | head -n 1)
[[ "$top" == "tonkaro ($version) "* ]] || fail "the change log begins with '$top', not the package's version $version"

manual=$root/usr/share/man/man1/tonkaro.1.gz
gzip -t "$manual" || fail "no gzip'd usr/share/man/man1/tonkaro.1.gz"
page=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$manual" 2>"$work/man.log") || fail "man cannot show the manual page"
[ ! -s "$work/man.log" ] || fail "man complains about the manual page: $(cat "$work/man.log")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "DRIVE LETTERS" SOUND FILES "EXIT STATUS"; do
    grep -q "^$section\$" <<<"$page" || fail "the manual page has no $section section"
done
# Every option the program's own usage lists is described in the manual page.
mapfile -t options < <("$bin" --help | awk '/^ +-/ { sub(/^ +/, ""); split($0, column, /   */)
    n = split(column[1], names, /, /); for (i = 1; i <= n; i++) print names[i] }')
[ ${#options[@]} -ge 5 ] || fail "--help lists the options: ${options[*]}"
for option in "${options[@]}"; do
    grep -qE "(^|[ ,])$option([ ,]|$)" <<<"$page" || fail "the manual page does not describe $option"
done
echo "copyright, change log ($version) and manual page (options: ${options[*]}) are in place"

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
[ -f "$root/usr/share/icons/hicolor/256x256/apps/$APP_ID.png" ] || fail "no 256x256 icon in hicolor"
svg=$root/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" 2>/dev/null || fail "no scalable SVG icon in hicolor"

# ---- metainfo -----------------------------------------------------------------------------------
metainfo=$root/usr/share/metainfo/$APP_ID.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at usr/share/metainfo/$APP_ID.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $APP_ID.desktop"
for element in '<project_license>GPL-3.0-or-later</project_license>' '<developer id="[^"]+">' \
    '<content_rating type="oars-1.1"' "<release version=\"${version%-*}\" date=\"[0-9-]+\""; do
    grep -Eq "$element" "$metainfo" || fail "the metainfo lacks $element"
done
# Each screenshot is one committed under resources/, at the size the metainfo gives.
shots=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">https://[^<]*</image>' "$metainfo" || true)
[ "$(wc -l <<<"$shots")" -ge 3 ] || fail "the metainfo shows fewer than three screenshots"
image='width="([0-9]+)" height="([0-9]+)">https://[^<]*/([^/<]+)</image>'
while read -r shot; do
    [[ "$shot" =~ $image ]] || fail "cannot read the screenshot $shot"
    size=${BASH_REMATCH[1]}x${BASH_REMATCH[2]}
    file=${TONKARO_SOURCE:-$(dirname "$0")/../..}/resources/${BASH_REMATCH[3]}
    [ -f "$file" ] || fail "the metainfo shows $(basename "$file"), which resources/ does not hold"
    [ "$(png_size "$file")" = "$size" ] || fail "$(basename "$file") is $(png_size "$file"), the metainfo says $size"
done <<<"$shots"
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
