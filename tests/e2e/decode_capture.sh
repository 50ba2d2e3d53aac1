#!/usr/bin/env bash
# The real program plays a text through PulseAudio into the null sink; the sink's monitor is
# recorded to a WAV file, which the program then decodes as the input of an unattended run and
# translates back to the text. Needs the server of scripts/pulse.sh: without one the test is
# skipped, unless the test run started one (RAVIZIV_PULSE set), when a missing server is a failure.
set -u
binary="$1"
fail() { echo "FAIL: $*"; exit 1; }
no_server() {
    [[ -n "${RAVIZIV_PULSE:-}" ]] && fail "$*"
    echo "SKIP: $* (start one with: eval \"\$(scripts/pulse.sh start)\")"
    exit 0
}

command -v parec >/dev/null && command -v pactl >/dev/null || no_server "parec or pactl is not installed"
pactl info >/dev/null 2>&1 || no_server "no PulseAudio server to play into"
pactl list short sinks 2>/dev/null | awk '{print $2}' | grep -qx cap || no_server "the sound server has no null sink \"cap\""

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# Czech tables, dot 60 ms (20 WPM), the standard gaps, 700 Hz.
printf '[Obecne]\r\nJazyk=czech.lng\r\n[Preklad]\r\nVelikost pismen=0\r\n[Zvuk]\r\nDelka tecky=60\r\nDelka carky=3\r\nMezera mezi zvuky=1\r\nMezera mezi znaky=3\r\nMezera mezi slovy=7\r\nMezera mezi vetami=10\r\nVyska tonu=700\r\n' >"$work/r.ini"
text="CQ DE OK1RAV TEST"
printf '%s' "$text" >"$work/in.txt"

# Record the monitor while the program plays the text, then end both.
# An idle null sink's monitor delivers nothing until something plays into it, and then its first
# moments may be lost: a stream of silence keeps it running, so the recording holds the whole text.
pacat --playback -d cap --rate=16000 --channels=1 --format=s16le </dev/zero &
pids+=("$!")
sleep 0.5
parec -d cap.monitor --rate=16000 --channels=1 --format=s16le --file-format=wav "$work/rec.wav" &
recorder=$!
pids+=("$recorder")
# A capture stream can take a second to deliver: the text is played once the recording grows.
for _ in $(seq 100); do
    (( $(stat -c %s "$work/rec.wav" 2>/dev/null || echo 0) > 8044 )) && break
    sleep 0.1
done
# The server holds 100 ms of the program's stream, so a busy test machine does not underrun it.
env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=pulseaudio PULSE_LATENCY_MSEC=100 \
    "$binary" "-CONFIG:$work/r.ini" -READONLY -TEXTTOMORSE -SOUND "$work/in.txt" >"$work/play.log" 2>&1 &
program=$!
pids+=("$program")
sleep 12
kill -0 "$program" 2>/dev/null || fail "the program ended early: $(tail -3 "$work/play.log")"
kill "$program"
wait "$program" 2>/dev/null
sleep 0.3
kill "$recorder"
wait "$recorder" 2>/dev/null
[[ -s "$work/rec.wav" ]] || fail "nothing was recorded"

# The recording, told by its content (the name says nothing), decoded and translated unattended.
cp "$work/rec.wav" "$work/recording.dat"
env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY "$work/recording.dat" "$work/out.txt" >"$work/decode.log" 2>&1 ||
    fail "decoding ended with an error: $(tail -3 "$work/decode.log")"
[[ -f "$work/out.txt" ]] || fail "no output file"
got="$(tr -d '\r' <"$work/out.txt")"
[[ "$got" == "$text" ]] || fail "decoded \"$got\", expected \"$text\""

# As notation: the options ask for Morse code.
env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY -TEXTTOMORSE "$work/recording.dat" "$work/morse.txt" >"$work/decode.log" 2>&1 ||
    fail "decoding to notation ended with an error: $(tail -3 "$work/decode.log")"
[[ "$(cat "$work/morse.txt")" == "$(printf -- '-.-./--.-//-.././/---/-.-/.----/.-./.-/...-//-/./.../-' | sed "s/\./$(printf '\xb7')/g")" ]] ||
    fail "notation \"$(cat "$work/morse.txt")\" is not the code of \"$text\""
echo "decode_capture: ok"
