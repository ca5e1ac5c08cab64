#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A short soak of the real program under a real X server and a real sound server: a few hundred
# selection changes at key-repeat speed (Down, Up, PageDown, PageUp, Home, End and clicks) across a
# folder of short and long tones in several formats. Never more than one stream of the program on
# the server; descriptors, threads and memory do not grow; the last change is heard; the program
# closes with exit code 0 and, under a sanitizer build, without a report. scripts/soak.sh runs the
# same for as many changes as asked.
#
# Needs TONKARO_BIN and TONKARO_TOOLS. Exit 77 (skipped) when a tool is missing. SOAK_CHANGES sets
# the count (600); SOAK_KEEP=1 keeps the run's folder (samples, server events, program output).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/e2e.sh"
source "$here/lib/soak.sh"

E2E_KEEP=${SOAK_KEEP:-}
e2e_setup x pulse InputPlayer
SOAK_DIR=$W
e2e_at_exit soak_watch_stop

soak_run "${SOAK_CHANGES:-600}"
soak_checks_done
