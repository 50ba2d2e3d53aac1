#!/usr/bin/env bash
# Unattended runs on one long line: a saved translation with ASCII dots, 3 MB without a line break,
# translates back and forth without the window laying it out.
set -u
binary="$1"
data="$2/unattended"
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data/r.ini" "$work/r.ini"

run() {
    timeout 120 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        "$binary" "-CONFIG:$work/r.ini" -READONLY "$@" >"$work/log" 2>&1 || fail "$*: $(tail -3 "$work/log")"
}

# "AHOJ " 170000 times: the Morse line, the text it gives, and that text's Morse in standard dots.
count=170000
yes '.-/..../---/.---//' | head -n "$count" | tr -d '\n' | sed 's|//$||' >"$work/line.morse"
{ printf 'Ahoj'; yes ' ahoj' | head -n $((count - 1)) | tr -d '\n'; } >"$work/line.expected"
tr '.' '\267' <"$work/line.morse" >"$work/line.standard"
(($(stat -c %s "$work/line.morse") > 3000000)) || fail "the input is not as long as meant"

run -MORSETOTEXT "$work/line.morse" "$work/line.text"
cmp -s "$work/line.text" "$work/line.expected" || fail "Morse to text of one long line differs"
run -TEXTTOMORSE "$work/line.text" "$work/line.back"
cmp -s "$work/line.back" "$work/line.standard" || fail "text to Morse of one long line differs"
echo "large_texts: ok"
