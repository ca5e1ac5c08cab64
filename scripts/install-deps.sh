#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Tonkaro needs to build, run and test. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config
    # style checks (scripts/test.sh)
    clang-format shellcheck
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libsndfile1-dev libpulse-dev
    # the start-up benchmark watches for the window's map on the X server (bench/tools/MapTime)
    libxcb1-dev
    # the window's size limits told to a Wayland compositor: Qt's native window handles, the
    # client library and the window protocol
    qt6-base-private-dev libwayland-dev wayland-protocols
    libgtest-dev libgmock-dev libbenchmark-dev
    # run: fonts, the sound server client tools
    fonts-dejavu-core pulseaudio pulseaudio-utils qt6-wayland
    # test: virtual X server and its tools, recording and measuring sound, a file system whose
    # reads hang (FUSE), packaging checks (Debian's rules: lintian; the manual page: man-db), a
    # Wayland compositor, a dark palette (qt6ct)
    xvfb xauth xdotool x11-utils imagemagick sox python3 fuse3 python3-fusepy
    desktop-file-utils appstream dpkg-dev lintian man-db file valgrind weston qt6ct
    # fuzzing the play path (scripts/fuzz.sh)
    clang libclang-rt-14-dev
)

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
