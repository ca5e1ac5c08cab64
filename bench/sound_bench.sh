#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the sound benchmarks against a private PulseAudio server with a null sink.
# Usage: bench/sound_bench.sh BUILD_DIR [benchmark options...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR [benchmark options...]}
shift
. "$here/../tests/e2e/lib/pulse.sh"
trap pulse_stop EXIT
pulse_start || { echo "the sound server did not start" >&2; exit 1; }
"$build/bench/SoundBench" "$@"
