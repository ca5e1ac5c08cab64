#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sound benchmarks against a private PulseAudio server with a null sink.
# Usage: bench/sound_bench.sh BUILD_DIR [benchmark options...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR [benchmark options...]}
shift
export TONKARO_BIN=${TONKARO_BIN:-$build/tonkaro}
source "$here/../tests/e2e/lib/e2e.sh"
e2e_setup pulse
"$build/bench/SoundBench" "$@"
