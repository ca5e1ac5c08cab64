#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sound benchmarks against a private PulseAudio server with a null sink, or a private
# PipeWire with TONKARO_SOUND_SERVER=pipewire.
# Usage: bench/sound_bench.sh BUILD_DIR [benchmark options...]
set -u
source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?usage: $0 BUILD_DIR [benchmark options...]}"
shift
e2e_setup pulse
"$E2E_BUILD/bench/SoundBench" "$@"
