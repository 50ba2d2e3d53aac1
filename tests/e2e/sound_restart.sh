#!/usr/bin/env bash
# The sound server goes away during playback and comes back: the program opens its device again and
# the rest of the playback sounds with the right pitch, lengths and rhythm. Restarts the test run's own
# PulseAudio (scripts/pulse.sh); any other server is never touched, and without one the test is skipped.
set -u
binary="$1"
source_dir="$3"
check="$(dirname "$binary")/capture_check"
pulse="$source_dir/scripts/pulse.sh"
fail() { echo "FAIL: $*"; exit 1; }
skip() {
    echo "SKIP: $*"
    exit 0
}

command -v parec >/dev/null && command -v pactl >/dev/null || skip "parec or pactl is not installed"
dir="${RAVIZIV_PULSE_DIR:-/tmp/raviziv-pulse-$(id -u)}"
[[ -n "${RAVIZIV_PULSE:-}" && -f "$dir/started-by-pulse-sh" ]] ||
    skip "no sound server of this test run to restart (start one with: eval \"\$(scripts/pulse.sh start)\")"
pactl info >/dev/null 2>&1 || fail "the test run's sound server does not answer"
[[ -x "$check" ]] || fail "the capture checker was not built: $check"

work="$(mktemp -d)"
program=""
recorder=""
cleanup() {
    [[ -n "$program" ]] && kill "$program" 2>/dev/null
    [[ -n "$recorder" ]] && kill "$recorder" 2>/dev/null
    # Whatever happened, the server is up again for the tests after this one.
    bash "$pulse" start >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

printf '[Obecne]\r\nJazyk=czech.lng\r\n[Zvuk]\r\nDelka tecky=50\r\nDelka carky=3\r\nMezera mezi zvuky=1\r\nMezera mezi znaky=3\r\nMezera mezi slovy=5\r\nMezera mezi vetami=10\r\nVyska tonu=600\r\n' >"$work/r.ini"
# Dashes a character apart for about 36 seconds: any stretch of the capture is the same pattern.
long=""
for _ in $(seq 120); do long+="-/"; done
printf '%s' "$long" >"$work/in.txt"

env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=pulseaudio \
    "$binary" "-CONFIG:$work/r.ini" -READONLY -MORSETOTEXT -SOUND "$work/in.txt" >"$work/log" 2>&1 &
program=$!
sleep 3
bash "$pulse" stop
pactl info >/dev/null 2>&1 && fail "the sound server did not stop"
sleep 2
kill -0 "$program" 2>/dev/null || fail "the program ended when the sound server went away: $(tail -3 "$work/log")"
eval "$(bash "$pulse" start)" || fail "the sound server did not start again"
parec -d cap.monitor --rate=96000 --channels=2 --format=s16le --raw >"$work/capture.raw" &
recorder=$!
sleep 8
kill -0 "$program" 2>/dev/null || fail "the program ended early: $(tail -3 "$work/log")"
kill "$recorder"
wait "$recorder" 2>/dev/null
recorder=""
kill "$program"
wait "$program" 2>/dev/null
program=""

# The tones of the capture (left channel above the silence, 1 ms of quiet inside a tone merged), as
# "first last" frame numbers.
od -An -v -td2 -w4 "$work/capture.raw" | awk '
    function abs(v) { return v < 0 ? -v : v }
    { if (abs($1) > 200) { if (!on) { first = NR - 1; on = 1 } last = NR - 1 }
      else if (on && NR - 1 - last > 96) { print first, last; on = 0 } }
    END { if (on) print first, last }' >"$work/tones"
count=$(wc -l <"$work/tones")
# The first and the last tone may be cut by the start and the end of the recording.
((count >= 10)) || fail "only $count tones after the server came back"
from=$(awk 'NR == 1 { print $2 + 1 }' "$work/tones")
to=$(awk -v n="$count" 'NR == n - 1 { print $2 + 4800 }' "$work/tones")
tail -c +$((from * 4 + 1)) "$work/capture.raw" | head -c $(((to - from) * 4)) >"$work/whole.raw"
morse="-"
for _ in $(seq $((count - 3))); do morse+="/-"; done
"$check" "$work/whole.raw" "$morse" 50 600 2 || fail "playback after the restart outside the targets"
echo "sound_restart: ok"
