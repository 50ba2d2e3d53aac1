#!/usr/bin/env bash
# The real program plays Morse code through PulseAudio into a null sink; the sink's monitor is
# recorded and checked for tone lengths, pitch and rhythm. Needs the server of scripts/pulse.sh:
# without one the test is skipped, unless the test run started one (RAVIZIV_PULSE set), when a
# missing server is a failure.
set -u
binary="$1"
check="$(dirname "$binary")/capture_check"
fail() { echo "FAIL: $*"; exit 1; }
no_server() {
    [[ -n "${RAVIZIV_PULSE:-}" ]] && fail "$*"
    echo "SKIP: $* (start one with: eval \"\$(scripts/pulse.sh start)\")"
    exit 0
}

command -v parec >/dev/null && command -v pactl >/dev/null || no_server "parec or pactl is not installed"
pactl info >/dev/null 2>&1 || no_server "no PulseAudio server to play into"
pactl list short sinks 2>/dev/null | awk '{print $2}' | grep -qx cap || no_server "the sound server has no null sink \"cap\""
[[ -x "$check" ]] || fail "the capture checker was not built: $check"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    # RAVIZIV_KEEP_CAPTURES=<folder> keeps the recordings for a closer look.
    [[ -n "${RAVIZIV_KEEP_CAPTURES:-}" ]] && cp "$work"/*.raw "$RAVIZIV_KEEP_CAPTURES"/ 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Czech tables, dot 50 ms, the other lengths at their defaults, 600 Hz.
printf '[Obecne]\r\nJazyk=czech.lng\r\n[Zvuk]\r\nDelka tecky=50\r\nDelka carky=3\r\nMezera mezi zvuky=1\r\nMezera mezi znaky=3\r\nMezera mezi slovy=5\r\nMezera mezi vetami=10\r\nVyska tonu=600\r\n' >"$work/r.ini"

# Audio files of the unattended runs: 96 000 Hz like the stream, so they compare sample by sample.
printf '[Zvukovy soubor]\r\nVzorkovaci frekvence=96000\r\nStereo=Ano\r\n' >>"$work/r.ini"

# save <morse> <file>: the same string saved as audio by an unattended run (-AUDIO).
save() {
    printf '%s' "$1" >"$work/in.txt"
    env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy timeout 120 \
        "$binary" "-CONFIG:$work/r.ini" -READONLY -MORSETOTEXT "$work/in.txt" "-AUDIO:$2" >"$work/log" 2>&1 ||
        fail "the unattended audio export failed: $(tail -3 "$work/log")"
    [[ -s "$2" ]] || fail "no audio file was written: $2"
}

# play <morse> <seconds to record after the start> <capture file>
play() {
    local morse="$1" seconds="$2" capture="$3"
    printf '%s' "$morse" >"$work/in.txt"
    parec -d cap.monitor --rate=96000 --channels=2 --format=s16le --raw >"$capture" &
    local recorder=$!
    pids+=("$recorder")
    sleep 0.5
    # The server holds 100 ms of the program's stream: what is measured is the program's sample
    # schedule, and a 10 ms buffer on a busy test machine once underran into a gap inside a tone.
    env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=pulseaudio PULSE_LATENCY_MSEC=100 \
        "$binary" "-CONFIG:$work/r.ini" -READONLY -MORSETOTEXT -SOUND "$work/in.txt" >"$work/log" 2>&1 &
    local program=$!
    pids+=("$program")
    sleep "$seconds"
    kill -0 "$program" 2>/dev/null || fail "the program ended early: $(tail -3 "$work/log")"
    kill "$program"
    for _ in $(seq 50); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program" 2>/dev/null; then
        kill -9 "$program"
        fail "the program did not end on SIGTERM"
    fi
    wait "$program" 2>/dev/null
    kill "$recorder"
    wait "$recorder" 2>/dev/null
}

# play_checked <morse> <seconds> <capture file>: plays, records and checks the timing. A capture
# that fails is recorded once more, so a stall of the machine is told from a fault of the program,
# which fails both times.
play_checked() {
    play "$@"
    "$check" "$3" "$1" 50 600 1 && return 0
    echo "the capture is outside the targets; recording it again"
    play "$@"
    "$check" "$3" "$1" 50 600 1
}

# The example: a dot, a dash, a word gap and a dash at 50 ms a dot.
play_checked ".-//-" 4 "$work/short.raw" || fail "short example outside the targets"
save ".-//-" "$work/short.wav"
"$check" --compare "$work/short.raw" "$work/short.wav" 1 || fail "the saved short example differs from the capture"

# About 60 seconds of text: no onset more than 1 ms from its ideal time.
long=""
for _ in $(seq 38); do long+="-.-./--.-//"; done
play_checked "$long" 66 "$work/long.raw" || fail "60-second text outside the targets"
save "$long" "$work/long.wav"
"$check" --compare "$work/long.raw" "$work/long.wav" 1 || fail "the saved 60-second text differs from the capture"
echo "sound_capture: ok"
