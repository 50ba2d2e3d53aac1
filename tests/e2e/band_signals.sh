#!/usr/bin/env bash
# The -SIGNALS run: three stations saved as sound by the program itself at their own pitches and
# speeds, mixed into one recording, and listed a line each (pitch, speed, text) by pitch; then the
# failures: an input that is no recording, a list that is the input, a list that cannot be written.
set -u
binary="$1"
data="$2/unattended"
fail() { echo "FAIL: $*"; exit 1; }
command -v sox >/dev/null || { echo "sox is missing"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
raviziv() { timeout 120 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" -READONLY "$@"; }

# station <name> <pitch Hz> <dot ms> <text>: the text's sound as a WAV file.
station() {
    { cat "$data/r.ini"; printf '[Zvuk]\r\nVyska tonu=%s\r\nDelka tecky=%s\r\n' "$2" "$3"; } >"$work/$1.ini"
    printf '%s' "$4" >"$work/$1.txt"
    raviziv "-CONFIG:$work/$1.ini" -TEXTTOMORSE "-AUDIO:$work/$1.wav" "$work/$1.txt" >"$work/log" 2>&1 ||
        fail "sound of $1: $(tail -3 "$work/log")"
}
station a 700 60 "CQ CQ DE OK1RAV OK1RAV K"
station b 1200 48 "TEST DE DL2XYZ DL2XYZ TEST"
station c 1900 70 "QRL DE G4ABC K"
sox -m "$work/a.wav" "$work/b.wav" "$work/c.wav" -r 16000 "$work/band.wav" || fail "sox could not mix"

cp "$data/r.ini" "$work/r.ini"
raviziv "-CONFIG:$work/r.ini" "$work/band.wav" "-SIGNALS:$work/signals.txt" >"$work/log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "exit status $status; $(tail -3 "$work/log")"
# A line each, by pitch: the pitch within 5 Hz, the speed and the text as sent, CR LF at the end.
expected=$'700 20 CQ CQ DE OK1RAV OK1RAV K\n1200 25 TEST DE DL2XYZ DL2XYZ TEST\n1900 17 QRL DE G4ABC K'
[[ $(grep -c $'\r$' "$work/signals.txt") -eq 3 ]] || fail "not three CR LF lines: $(od -c "$work/signals.txt" | head)"
got=$(tr -d '\r' <"$work/signals.txt" | awk -F'\t' '{ hz = $1 + 0; printf "%d %d %s\n", int((hz + 50) / 100) * 100, $2 + 0, $3;
    if (hz % 100 > 5 && hz % 100 < 95) print "pitch " hz " off" }')
[[ "$got" == "$expected" ]] || fail "the list differs: $(cat "$work/signals.txt")"

# failure <status> <message part> <arguments...>
failure() {
    local want="$1" message="$2"
    shift 2
    raviziv "-CONFIG:$work/r.ini" "$@" >"$work/log" 2>&1
    local status=$?
    [[ $status -eq $want ]] || fail "$*: exit status $status, not $want; $(tail -3 "$work/log")"
    grep -q "$message" "$work/log" || fail "$*: no message with \"$message\": $(cat "$work/log")"
}
printf 'CQ DE OK1RAV\r\n' >"$work/text.wav"
failure 3 "text.wav" "$work/text.wav" "-SIGNALS:$work/list.txt"
[[ ! -e "$work/list.txt" ]] || fail "a list was written for a text"
cp "$work/band.wav" "$work/same.wav"
failure 4 "same.wav" "$work/same.wav" "-SIGNALS:$work/./same.wav"
cmp -s "$work/band.wav" "$work/same.wav" || fail "the input was overwritten"
failure 4 "nowhere" "$work/band.wav" "-SIGNALS:$work/nowhere/list.txt"
echo "PASS"
