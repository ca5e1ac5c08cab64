#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the play path for a number of seconds (default 60): builds the fuzz target with clang in
# build-fuzz/, writes the seed corpus, and runs libFuzzer over it. Exits non-zero on a crash, a leak,
# an input that takes over 10 s (a hang) or over 512 MB (unbounded memory); the input that did it is
# kept in build-fuzz/fuzz/artifacts/. The corpus the run grows stays in build-fuzz/fuzz/corpus/.
#
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

dir=build-fuzz
work=$dir/fuzz
CC=clang CXX=clang++ TONKARO_TARGETS="PlayPathFuzzer MakeFuzzSeeds" \
    scripts/build.sh "$dir" -DTONKARO_FUZZ=ON -DTONKARO_TESTS=OFF -DTONKARO_BENCHMARKS=OFF

rm -rf "$work/seeds"
mkdir -p "$work/corpus" "$work/artifacts"
"$dir/MakeFuzzSeeds" "$work/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# New inputs go to corpus/ only; the seeds are read and stay as written.
exec "$dir/PlayPathFuzzer" "$work/corpus" "$work/seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=16384 \
    -dict=fuzz/wave.dict -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@"
