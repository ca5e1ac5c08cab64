#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Tonkaro: the one configure line of every script.
# Usage: scripts/build.sh [build-dir] [extra cmake args...]
#   TONKARO_TARGETS="tonkaro ..."   build only these targets (default: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086 # a list of target names
cmake --build "$dir" ${TONKARO_TARGETS:+--target $TONKARO_TARGETS}
