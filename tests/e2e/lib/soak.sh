# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak runs: many selection changes in the file list at key-repeat speed, as a user holding a key,
# while the program's memory, descriptors, threads and sound streams are watched. Source
# lib/e2e.sh first and start both servers (e2e_setup x pulse); needs TONKARO_BIN and
# TONKARO_TOOLS (InputPlayer plays the keys and clicks, SendDeleteWindow closes the window). Then:
#   soak_make_folder DIR COUNT   COUNT wave files of distinct pitch, half of them 20 s long and half
#                                0.05 s, in five formats (rates, sample types, channel counts)
#   soak_hz INDEX                the pitch of file INDEX (Hz)
#   soak_run CHANGES [LAUNCHER...]
#                                the whole run: starts the program (through LAUNCHER, e.g. valgrind)
#                                on $SOAK_DIR/files, makes CHANGES selection changes, checks that it
#                                still answers and that it closes with exit code 0; the figures and
#                                every check are printed; the samples are in $SOAK_DIR/samples
#   soak_checks_done             fail (exit 1) when any check failed, else PASS
# Settings (environment, before soak_run):
#   SOAK_DIR          the working folder (made by mktemp when empty); the caller removes it
#   SOAK_FILES        how many files (40)
#   SOAK_RATE         actions per second (30)
#   SOAK_RSS_SLACK_KB how far the median RSS of the last fifth may lie above that of the first:
#                     4096, or 8192 for a program under AddressSanitizer or a launcher (see below)
#   SOAK_FD_SLACK     how many more open descriptors the end may have than the start (2)
#   SOAK_THREAD_SLACK how many more threads the end may have than the start (1)
#   SOAK_EXIT_SECONDS how long the program may take to close (20; give valgrind more)
#
# Every action is sure to move the selection, because the script follows where it is: Down and Up
# only where there is a row to go to, Home and End away from the ends, a click only on a row that
# is on screen while the list is scrolled to the top, and after PageDown (PageUp) only Home (End).
# So the count of actions is the count of selection changes.

SOAK_DIR=${SOAK_DIR:-}
SOAK_FILES=${SOAK_FILES:-40}
SOAK_RATE=${SOAK_RATE:-30}
SOAK_RSS_SLACK_KB=${SOAK_RSS_SLACK_KB:-}
SOAK_FD_SLACK=${SOAK_FD_SLACK:-2}
SOAK_THREAD_SLACK=${SOAK_THREAD_SLACK:-1}
SOAK_EXIT_SECONDS=${SOAK_EXIT_SECONDS:-20}

# AddressSanitizer keeps freed memory in a quarantine of 256 MB, which would read as growth: a
# small one (unless the caller chose a size) lets the memory figure mean something while a use
# after free is still caught at once. (lib/e2e.sh points LeakSanitizer at the system libraries'
# leaks to pass over.)
case ${ASAN_OPTIONS:-} in
*quarantine_size_mb=*) ;;
*) export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16 ;;
esac

# File list rows: the list is 252 pixels high with 16-pixel rows, so rows 0 to 14 are whole on
# screen while it is scrolled to the top. Clicks stay well inside that.
SOAK_VISIBLE_ROWS=14
soak_row_y() { echo $((50 + 16 * $1)); }
SOAK_ROW_X=250

soak_hz() { # index
    # Steps of 6 %, twice the tolerance of `near`, from 400 Hz up.
    awk -v i="$1" 'BEGIN { printf "%d\n", 400 * 1.06 ^ i + 0.5 }'
}

soak_is_long() { [ $(($1 % 2)) -eq 0 ]; }

soak_make_folder() { # dir count
    local dir=$1 count=$2 i seconds format name
    local formats=("-r 44100 -c 2 -b 16 -e signed-integer" "-r 48000 -c 1 -b 24 -e signed-integer"
        "-r 96000 -c 2 -b 32 -e floating-point" "-r 22050 -c 1 -b 8 -e unsigned-integer"
        "-r 44100 -c 1 -b 8 -e u-law")
    mkdir -p "$dir"
    for ((i = 0; i < count; i++)); do
        seconds=0.05
        soak_is_long "$i" && seconds=20
        format=${formats[i % ${#formats[@]}]}
        printf -v name '%s/%02d-%s.wav' "$dir" "$i" "$seconds"
        # shellcheck disable=SC2086
        sox -n $format "$name" synth "$seconds" sine "$(soak_hz "$i")" vol 0.5 || return 1
    done
}

# --- Watching ---------------------------------------------------------------------------------

# CPU seconds (in clock ticks) the thread has used: user plus system time.
_soak_ticks() { # pid tid
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/task/$2/stat" 2>/dev/null || echo 0
}

_soak_streams() { # pid
    pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$1\""
}

# The program's threads but those of Qt's shared pool: the raster engine paints large areas on it,
# and it grows on demand up to one thread per core (they expire after 30 s idle), whatever the
# program does.
_soak_own_threads() { # pid
    cat "/proc/$1/task/"*/comm 2>/dev/null | grep -cvx 'Thread (pooled)'
}

# One line a second: seconds since the start, changes made so far, VmRSS (kB), open descriptors,
# threads (see _soak_own_threads), the program's streams on the server.
_soak_sample_loop() { # pid start-ms
    local pid=$1 start=$2 rss fds threads streams changes next=$2 wait
    while kill -0 "$pid" 2>/dev/null; do
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
        fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
        threads=$(_soak_own_threads "$pid")
        streams=$(_soak_streams "$pid")
        changes=$(cat "$SOAK_DIR/changes" 2>/dev/null)
        [ -n "$rss" ] && echo "$((($(now_ms) - start) / 1000)).$((($(now_ms) - start) % 1000 / 100)) ${changes:-0} $rss $fds $threads $streams"
        next=$((next + 1000))
        wait=$((next - $(now_ms)))
        if [ "$wait" -gt 0 ]; then
            sleep "$((wait / 1000)).$(printf %03d $((wait % 1000)))"
        else
            next=$(now_ms)
        fi
    done
}

# Every stream the server creates or removes, as it happens: the most that were there at once.
# Only the program plays on this private server (the recorders are sources, not sink inputs).
# Streams are followed by their index: the server may announce the removal of a stream it never
# announced (one gone before it was fully set up), which must not count against the others.
_soak_count_streams() { # indices of the streams there at the start
    awk -v start="$1" '
        BEGIN { n = split(start, at, " "); for (i = 1; i <= n; i++) live["#" at[i]] = 1; max = n; print max; fflush() }
        /on sink-input #/ {
            if ($2 == "\x27new\x27" && !($5 in live)) { live[$5] = 1; n++ }
            else if ($2 == "\x27remove\x27" && ($5 in live)) { delete live[$5]; n-- }
            if (n > max) { max = n; print max; fflush() }
        }'
}

soak_watch_start() { # pid
    SOAK_START_MS=$(now_ms)
    : >"$SOAK_DIR/samples"
    _soak_sample_loop "$1" "$SOAK_START_MS" >>"$SOAK_DIR/samples" &
    SOAK_SAMPLER_PID=$!
    local there
    there=$(pactl list short sink-inputs 2>/dev/null | cut -f1 | tr '\n' ' ')
    pactl subscribe 2>/dev/null > >(tee "$SOAK_DIR/events" | _soak_count_streams "$there" >"$SOAK_DIR/stream-peaks") &
    SOAK_EVENTS_PID=$!
    # The first changes come at once: the subscription is in place once it reports a client of
    # our own coming and going.
    local i
    for i in $(seq 100); do
        pactl info >/dev/null 2>&1
        grep -q "on client" "$SOAK_DIR/events" 2>/dev/null && break
        sleep 0.02
    done
}

soak_watch_stop() {
    local pid
    for pid in "${SOAK_SAMPLER_PID:-}" "${SOAK_EVENTS_PID:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    SOAK_SAMPLER_PID='' SOAK_EVENTS_PID=
    return 0
}

# Waits until the program's main thread has used less than BELOW % of a core over half a second,
# for at most MAX seconds: so that a slow build (valgrind) is not sent keys faster than it takes
# them, and the end is judged once it has caught up. Prints the seconds it was busy.
_soak_wait_main_thread() { # pid below-percent max-seconds
    local pid=$1 below=$2 end=$(($(now_ms) + $3 * 1000)) waited=0 before after
    while [ "$(now_ms)" -lt "$end" ]; do
        before=$(_soak_ticks "$pid" "$pid")
        sleep 0.5
        after=$(_soak_ticks "$pid" "$pid")
        # Clock ticks are hundredths of a second: over half a second, 100 % of a core is 50.
        [ $(((after - before) * 2)) -lt "$below" ] && break
        waited=$((waited + 1))
    done
    echo $((waited / 2))
}

# --- Driving ----------------------------------------------------------------------------------

# The state the script knows: the selected row (-1: none yet); whether it is known exactly, and
# if not, which of Home or End is sure to move it; whether the list is scrolled to the top.
_soak_reset_state() {
    SOAK_INDEX=-1 SOAK_KNOWN=1 SOAK_RESYNC='' SOAK_TOP=1
}

# Adds one gesture (one or more actions, all of them selection changes, at most `budget`) to
# SOAK_ACTIONS, and follows the selection.
_soak_gesture() { # budget
    local budget=$1 last=$((SOAK_FILES - 1)) steps roll row
    if [ "$SOAK_KNOWN" = 0 ]; then
        SOAK_ACTIONS+=("key $SOAK_RESYNC")
        [ "$SOAK_RESYNC" = Home ] && SOAK_INDEX=0 SOAK_TOP=1 || SOAK_INDEX=$last SOAK_TOP=0
        SOAK_KNOWN=1
        return
    fi
    if [ "$SOAK_INDEX" -lt 0 ]; then
        _soak_click 0
        return
    fi
    roll=$((RANDOM % 100))
    if [ "$roll" -lt 35 ] && [ "$SOAK_INDEX" -lt "$last" ]; then # hold Down
        steps=$((1 + RANDOM % (last - SOAK_INDEX)))
        ((steps > budget)) && steps=$budget
        _soak_keys Down "$steps"
        SOAK_INDEX=$((SOAK_INDEX + steps))
        [ "$SOAK_INDEX" -ge "$SOAK_VISIBLE_ROWS" ] && SOAK_TOP=0
    elif [ "$roll" -lt 65 ] && [ "$SOAK_INDEX" -gt 0 ]; then # hold Up
        steps=$((1 + RANDOM % SOAK_INDEX))
        ((steps > budget)) && steps=$budget
        _soak_keys Up "$steps"
        SOAK_INDEX=$((SOAK_INDEX - steps))
    elif [ "$roll" -lt 75 ] && [ "$SOAK_TOP" = 1 ]; then # a few clicks on rows in sight
        steps=$((1 + RANDOM % 4))
        while ((steps-- > 0 && budget-- > 0)); do
            row=$((RANDOM % SOAK_VISIBLE_ROWS))
            [ "$row" = "$SOAK_INDEX" ] && row=$(((row + 1) % SOAK_VISIBLE_ROWS))
            _soak_click "$row"
        done
    elif [ "$roll" -lt 82 ] && [ "$SOAK_INDEX" -lt "$last" ]; then
        SOAK_ACTIONS+=("key Next")
        SOAK_KNOWN=0 SOAK_RESYNC=Home SOAK_TOP=0
    elif [ "$roll" -lt 86 ] && [ "$SOAK_INDEX" -gt 0 ]; then
        SOAK_ACTIONS+=("key Prior")
        SOAK_KNOWN=0 SOAK_RESYNC=End SOAK_TOP=0
    elif [ "$roll" -lt 93 ] && [ "$SOAK_INDEX" -gt 0 ]; then
        SOAK_ACTIONS+=("key Home")
        SOAK_INDEX=0 SOAK_TOP=1
    elif [ "$SOAK_INDEX" -lt "$last" ]; then
        SOAK_ACTIONS+=("key End")
        SOAK_INDEX=$last SOAK_TOP=0
    else
        SOAK_ACTIONS+=("key Home")
        SOAK_INDEX=0 SOAK_TOP=1
    fi
}

_soak_keys() { # key count
    local i
    for ((i = 0; i < $2; i++)); do
        SOAK_ACTIONS+=("key $1")
    done
}

_soak_click() { # row
    SOAK_ACTIONS+=("click $SOAK_WID $SOAK_ROW_X $(soak_row_y "$1")")
    SOAK_INDEX=$1
}

# The next batch: a second's worth of actions (fewer at the end), in SOAK_ACTIONS.
_soak_batch() { # left
    SOAK_ACTIONS=()
    local want=$SOAK_RATE
    ((want > $1)) && want=$1
    while [ "${#SOAK_ACTIONS[@]}" -lt "$want" ]; do
        _soak_gesture $((want - ${#SOAK_ACTIONS[@]}))
    done
}

# Sends the actions to the InputPlayer tool, which plays them at RATE a second, a batch of a second
# ahead so that it never waits for the script. Returns when CHANGES selection changes have reached
# the X server; $SOAK_DIR/changes follows the count. When the program's main thread was busy
# through a batch (over 85 % of a core: it cannot keep up, as under valgrind), the next batch waits
# until it has caught up.
soak_drive() { # changes pid
    local changes=$1 pid=$2 sent=0 made=0 inflight reply ticks at busy
    SOAK_THROTTLED=0
    echo 0 >"$SOAK_DIR/changes"
    coproc SOAK_PLAYER { "$TONKARO_TOOLS/InputPlayer" "$SOAK_RATE"; }
    _soak_batch "$changes"
    printf '%s\n' "${SOAK_ACTIONS[@]}" >&"${SOAK_PLAYER[1]}"
    sent=${#SOAK_ACTIONS[@]}
    while [ "$made" -lt "$changes" ]; do
        inflight=$((sent - made))
        ticks=$(_soak_ticks "$pid" "$pid") at=$(now_ms)
        if [ "$sent" -lt "$changes" ]; then
            _soak_batch $((changes - sent))
            printf '%s\n' "${SOAK_ACTIONS[@]}" >&"${SOAK_PLAYER[1]}"
            sent=$((sent + ${#SOAK_ACTIONS[@]}))
        fi
        while ((inflight-- > 0)); do
            read -r reply <&"${SOAK_PLAYER[0]}" || return 1
        done
        made=$reply
        echo "$made" >"$SOAK_DIR/changes"
        kill -0 "$pid" 2>/dev/null || return 1
        # Clock ticks are hundredths of a second.
        busy=$((($(_soak_ticks "$pid" "$pid") - ticks) * 1000 / ($(now_ms) - at + 1)))
        if [ "$busy" -gt 85 ]; then
            SOAK_THROTTLED=$((SOAK_THROTTLED + $(_soak_wait_main_thread "$pid" 85 600)))
        fi
    done
    local input=${SOAK_PLAYER[1]}
    exec {input}>&-
    wait "$SOAK_PLAYER_PID" 2>/dev/null
    return 0
}

# The last change: from wherever the selection is, to a row the script knows, with the sound
# recorded. Returns that row.
_soak_last_change() {
    local last=$((SOAK_FILES - 1))
    SOAK_ACTIONS=()
    if [ "$SOAK_KNOWN" = 1 ] && [ "$SOAK_INDEX" -ge 0 ]; then
        if [ "$SOAK_INDEX" -lt "$last" ]; then
            SOAK_ACTIONS+=("key Down") && SOAK_INDEX=$((SOAK_INDEX + 1))
        else
            SOAK_ACTIONS+=("key Up") && SOAK_INDEX=$((SOAK_INDEX - 1))
        fi
    else
        _soak_gesture 1
    fi
    echo "${SOAK_ACTIONS[0]}" | "$TONKARO_TOOLS/InputPlayer" 1 >/dev/null
}

# --- Figures and checks -----------------------------------------------------------------------

# Prints NAME=VALUE lines from the samples: the samples before `warm` changes had been made are
# the warm-up (the first stream, Qt's lazy set-up) and count only for the peak.
soak_figures() { # samples warm
    awk -v warm="$2" '
        function median(a, from, to,    n, i, j, t, b) {
            n = 0
            for (i = from; i <= to; i++) b[++n] = a[i]
            for (i = 2; i <= n; i++) for (j = i; j > 1 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
            return n % 2 ? b[(n + 1) / 2] : int((b[n / 2] + b[n / 2 + 1]) / 2)
        }
        {
            if ($3 > peak) peak = $3
            if ($6 > streams) streams = $6
            samples++
            if ($2 < warm) next
            n++; rss[n] = $3
            if (n == 1) { fds0 = $4; threads0 = $5 }
            fds1 = $4; threads1 = $5
            if ($4 > fdsmax) fdsmax = $4
            if ($5 > threadsmax) threadsmax = $5
        }
        END {
            fifth = int(n / 5); if (fifth < 1) fifth = 1
            printf "samples=%d\nsteady_samples=%d\npeak_rss_kb=%d\n", samples, n, peak
            printf "rss_first_fifth_kb=%d\nrss_last_fifth_kb=%d\n", median(rss, 1, fifth), median(rss, n - fifth + 1, n)
            printf "fds_start=%d\nfds_end=%d\nfds_max=%d\n", fds0, fds1, fdsmax
            printf "threads_start=%d\nthreads_end=%d\nthreads_max=%d\n", threads0, threads1, threadsmax
            printf "max_streams_sampled=%d\n", streams
        }' "$1"
}

soak_failures=0
soak_check() { # what condition...
    local what=$1
    shift
    if "$@"; then
        echo "ok:   $what"
    else
        echo "FAIL: $what" >&2
        soak_failures=$((soak_failures + 1))
    fi
}

# Closes the main window as a window manager's close button does (SIGTERM when the tool that sends
# the request is not there) and waits; returns the exit code, or 124 when it did not end in time.
soak_close() { # pid wid
    if [ -x "${TONKARO_TOOLS:-}/SendDeleteWindow" ]; then
        "$TONKARO_TOOLS/SendDeleteWindow" "$2" || kill "$1"
    else
        kill "$1"
    fi
    local end=$(($(now_ms) + SOAK_EXIT_SECONDS * 1000))
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$end" ]; do
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && return 124
    wait "$1"
}

# Starts the program with its standard streams in $TONKARO_LOG.
_soak_start() { # launcher...
    TONKARO_LOG=$SOAK_DIR/program.log
    (cd "$SOAK_DIR/files" && exec "$@" "$TONKARO_BIN" "$SOAK_DIR/files") >"$TONKARO_LOG" 2>&1 &
    TONKARO_PID=$!
}

# The memory check compares the median RSS of the first and the last fifth of the samples taken
# after the warm-up (the first fifth of the changes). The program's own build stays flat to within
# tens of kB over 10,000 changes. Under AddressSanitizer the allocator's RSS creeps up by a few MB
# over such a run, more slowly as it goes (freed blocks pass through the quarantine before they are
# used again, and its size classes fill one after another), with no leak behind it; valgrind's
# allocator holds freed blocks back the same way. Those get twice the room.
_soak_rss_slack() { # launcher...
    if [ -n "$SOAK_RSS_SLACK_KB" ]; then
        echo "$SOAK_RSS_SLACK_KB"
    elif [ $# -gt 0 ] || ldd "$TONKARO_BIN" 2>/dev/null | grep -q libasan; then
        echo 8192
    else
        echo 4096
    fi
}

soak_run() { # changes launcher...
    local changes=$1 warm started seconds heard audible status final
    shift
    SOAK_RSS_SLACK_KB=$(_soak_rss_slack "$@")
    [ -n "$SOAK_DIR" ] || SOAK_DIR=$(mktemp -d)
    _soak_reset_state
    echo "making $SOAK_FILES files in $SOAK_DIR/files"
    soak_make_folder "$SOAK_DIR/files" "$SOAK_FILES" || fail "sox could not make the files"

    _soak_start "$@"
    SOAK_WID=$(x_wait_window Tonkaro "$TONKARO_MAIN_SIZE" 300) ||
        fail "the main window did not open: $(cat "$TONKARO_LOG")"
    sleep 0.5 # let the lists fill
    soak_watch_start "$TONKARO_PID"

    # Everything up to the last change; the last one is made with the recorder on.
    started=$(now_ms)
    soak_drive $((changes - 1)) "$TONKARO_PID" || fail "the program ended during the run: $(tail -n 40 "$TONKARO_LOG")"
    seconds=$((($(now_ms) - started) / 1000))
    _soak_wait_main_thread "$TONKARO_PID" 20 600 >/dev/null
    # Escape stops what plays, so that only the last change's sound is recorded.
    echo "key Escape" | "$TONKARO_TOOLS/InputPlayer" 1 >/dev/null
    sleep 1
    pulse_record_start "$SOAK_DIR/last.wav"
    _soak_last_change
    echo "$changes" >"$SOAK_DIR/changes"
    _soak_wait_main_thread "$TONKARO_PID" 20 600 >/dev/null
    sleep 1.5
    pulse_record_stop
    # The end is judged at rest, as the start of a new run would be: the last sound stopped, and its
    # reader (a thread, the file and its folder) gone. A long last sound would otherwise count
    # against the slack that the start's own sound may or may not use.
    echo "key Escape" | "$TONKARO_TOOLS/InputPlayer" 1 >/dev/null
    sleep 1.5 # one more sample after the end
    soak_watch_stop # the end's figures are those of the program still running
    final=$SOAK_INDEX
    heard=$(tone_of "$SOAK_DIR/last.wav")
    audible=$(pulse_audible_seconds "$SOAK_DIR/last.wav")

    soak_close "$TONKARO_PID" "$SOAK_WID"
    status=$?

    warm=$((changes / 5))
    ((warm < 100)) && warm=100
    local name value peaks
    declare -gA SOAK_FIG=()
    while IFS='=' read -r name value; do
        SOAK_FIG[$name]=$value
    done < <(soak_figures "$SOAK_DIR/samples" "$warm")
    peaks=$(tail -n1 "$SOAK_DIR/stream-peaks" 2>/dev/null)
    SOAK_FIG[max_streams_events]=${peaks:-0}
    SOAK_FIG[changes]=$changes SOAK_FIG[warm]=$warm SOAK_FIG[seconds]=$seconds SOAK_FIG[final]=$final
    # shellcheck disable=SC2034 # read through the name reference of _soak_print_figures
    SOAK_FIG[heard]=$heard SOAK_FIG[audible]=$audible SOAK_FIG[status]=$status

    _soak_print_figures
    _soak_judge
}

_soak_print_figures() {
    local -n f=SOAK_FIG
    local driven=$((${f[changes]} - 1))
    echo "--- figures"
    echo "changes:           ${f[changes]} (the last to row ${f[final]}, $(soak_hz "${f[final]}") Hz)"
    echo "duration:          ${f[seconds]} s for the first $driven ($(awk -v c="$driven" -v s="${f[seconds]}" \
        'BEGIN { printf "%.1f", c / (s ? s : 1) }') changes a second; $SOAK_THROTTLED s waited for a busy program)"
    echo "samples:           ${f[samples]} (${f[steady_samples]} after the first ${f[warm]} changes)"
    echo "peak RSS:          $((${f[peak_rss_kb]} / 1024)) MB (${f[peak_rss_kb]} kB)"
    echo "RSS first fifth:   ${f[rss_first_fifth_kb]} kB (median)"
    echo "RSS last fifth:    ${f[rss_last_fifth_kb]} kB (median, $((${f[rss_last_fifth_kb]} - ${f[rss_first_fifth_kb]}))" \
        "kB above the first)"
    echo "fds start/end/max: ${f[fds_start]} / ${f[fds_end]} / ${f[fds_max]}"
    echo "threads s/e/max:   ${f[threads_start]} / ${f[threads_end]} / ${f[threads_max]}"
    echo "max streams:       ${f[max_streams_sampled]} in the samples, ${f[max_streams_events]} by the server's events"
    echo "last sound:        ${f[heard]} Hz, ${f[audible]} s audible"
    echo "exit code:         ${f[status]}"
}

_soak_judge() {
    local -n f=SOAK_FIG
    local made
    made=$(cat "$SOAK_DIR/changes")
    echo "--- checks"
    soak_check "every change was made ($made of ${f[changes]})" [ "$made" = "${f[changes]}" ]
    soak_check "at most one stream in every sample" [ "${f[max_streams_sampled]}" -le 1 ]
    soak_check "at most one stream at any time on the server" [ "${f[max_streams_events]}" -le 1 ]
    soak_check "open descriptors: end ${f[fds_end]} <= start ${f[fds_start]} + $SOAK_FD_SLACK" \
        [ "${f[fds_end]}" -le $((${f[fds_start]} + SOAK_FD_SLACK)) ]
    soak_check "threads: end ${f[threads_end]} <= start ${f[threads_start]} + $SOAK_THREAD_SLACK" \
        [ "${f[threads_end]}" -le $((${f[threads_start]} + SOAK_THREAD_SLACK)) ]
    soak_check "memory flat: last fifth within $SOAK_RSS_SLACK_KB kB of the first" \
        [ "${f[rss_last_fifth_kb]}" -le $((${f[rss_first_fifth_kb]} + SOAK_RSS_SLACK_KB)) ]
    soak_check "the last change is heard: row ${f[final]} at $(soak_hz "${f[final]}") Hz (heard ${f[heard]})" \
        near "${f[heard]}" "$(soak_hz "${f[final]}")"
    soak_check "closes with exit code 0 (got ${f[status]})" [ "${f[status]}" = 0 ]
    soak_check "no sanitizer report" _soak_no_sanitizer_report
    if grep -q "^==$TONKARO_PID== LEAK SUMMARY" "$TONKARO_LOG"; then
        echo "--- valgrind (the program's process; a child it forks reports separately)"
        grep -E "^==$TONKARO_PID== +(definitely lost|indirectly lost|possibly lost|still reachable|ERROR SUMMARY)" \
            "$TONKARO_LOG" | sed 's/^==[0-9]*== *//'
        echo "where each error and definitely lost block comes from (first frame past the allocator):"
        _soak_valgrind_origins "$TONKARO_PID" | sort | uniq -c
        soak_check "no definitely lost block allocated by the program itself" _soak_valgrind_own_leaks_none
    fi
}

# The first stack frame of every valgrind error and definitely lost block that is not valgrind's
# own (the allocator, a system call wrapper), one a line.
_soak_valgrind_origins() { # pid
    awk -v p="==$1==" '
        index($0, p) != 1 { next }
        / definitely lost in loss record / || /^==[0-9]+== (Syscall param|Invalid|Conditional jump|Use of uninit|Mismatched)/ { want = 1; kind = (/definitely lost/ ? "leak:  " : "error: "); next }
        want && /^==[0-9]+== +(at|by) / {
            if ($0 ~ /vgpreload|writev\.c|writev \(/) next
            sub(/^==[0-9]+== +(at|by) 0x[0-9A-F]+: /, ""); print kind $0; want = 0
        }' "$TONKARO_LOG"
}

# A block the program's own code allocated shows its source file and line in that first frame;
# system libraries show only their file.
_soak_valgrind_own_leaks_none() {
    ! _soak_valgrind_origins "$TONKARO_PID" | grep "^leak:" | grep -q "([A-Za-z]*\.\(cpp\|h\):[0-9]*)"
}

_soak_no_sanitizer_report() {
    ! grep -qE "ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:" "$TONKARO_LOG"
}

soak_checks_done() {
    if [ "$soak_failures" -ne 0 ]; then
        echo "program output (last 60 lines):" >&2
        tail -n 60 "$TONKARO_LOG" >&2
        fail "$soak_failures check(s) failed"
    fi
    echo "PASS"
}
