#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of a group: scripts/install-deps.sh [run|test]
#   run    what building the program and running it need (scripts/run.sh): the compiler and CMake,
#          the libraries it links, the Wayland platform plugin and a font, and the virtual X server
#          and screenshot tool that run.sh uses when there is no display.
#   test   run, and everything the tests, benchmarks and checks use (scripts/test.sh); the default.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

group=${1:-test}

run_packages=(
    # build; make is in build-essential, for CMake's default generator
    build-essential cmake ninja-build pkg-config
    # the libraries the program links: Qt, libsndfile, the PulseAudio and PipeWire clients, the
    # resampler
    qt6-base-dev qt6-base-dev-tools libsndfile1-dev libpulse-dev libpipewire-0.3-dev libsoxr-dev
    # the window's size limits told to a Wayland compositor: Qt's native window handles, the
    # client library and the window protocol
    qt6-base-private-dev libwayland-dev wayland-protocols
    # run: Qt's X11 and Wayland platform plugins, a font
    qt6-qpa-plugins qt6-wayland fonts-dejavu-core
    # run.sh with no display: a virtual X server, finding the window, its screenshot
    xvfb x11-utils xdotool imagemagick
)

test_packages=(
    # style checks (scripts/test.sh); the tree's file list comes from git
    clang-format shellcheck git
    libgtest-dev libgmock-dev libbenchmark-dev
    # the start-up benchmark watches for the window's map on the X server (bench/tools/MapTime)
    libxcb1-dev
    # sound servers: PulseAudio with its client tools, and PipeWire with its PulseAudio server and
    # session manager on a session bus of its own
    pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus-daemon
    # virtual X server's access, recording and measuring sound, a file system whose reads hang
    # (FUSE), the program's system calls and processes (strace, pgrep), packaging checks (Debian's
    # rules: lintian; the manual page: man-db), a Wayland compositor, a dark palette (qt6ct)
    xauth sox python3 fuse3 python3-fusepy strace procps
    desktop-file-utils appstream dpkg-dev lintian man-db file valgrind weston qt6ct
    # fuzzing the play path (scripts/fuzz.sh)
    clang libclang-rt-14-dev
)

case $group in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
