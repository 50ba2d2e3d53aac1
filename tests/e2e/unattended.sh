#!/usr/bin/env bash
# Unattended runs: load the input file, translate, write the output file exactly as the result box
# holds it, and close. Compares the output bytes with the expected files.
set -u
binary="$1"
data="$2/unattended"
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Czech tables and messages whatever the machine's locale; nothing is written back.
cp "$data/r.ini" "$work/r.ini"

# run <expected file> <input file> [options...]
run() {
    local expected="$1" input="$2"
    shift 2
    local output="$work/out-$(basename "$expected")"
    rm -f "$output"
    timeout 60 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        "$binary" "-CONFIG:$work/r.ini" -READONLY "$@" "$input" "$output" >"$work/log" 2>&1
    local status=$?
    [[ $status -eq 0 ]] || fail "$(basename "$input") $*: exit status $status; $(tail -3 "$work/log")"
    [[ -f "$output" ]] || fail "$(basename "$input") $*: no output file"
    cmp -s "$output" "$expected" || {
        echo "got:      $(od -c "$output" | head -4)"
        echo "expected: $(od -c "$expected" | head -4)"
        fail "$(basename "$input") $*: output differs from $(basename "$expected")"
    }
}

# The direction is detected from the first ten characters.
run "$data/text.morse" "$data/text.txt"
run "$data/text.back" "$data/text.morse"
run "$data/short.text" "$data/short.morse"
# A UTF-8 file is read as UTF-8; the output is Windows-1250 all the same.
run "$data/text.morse" "$data/text-utf8.txt"
# A direction option holds whatever the file contains; with both, Morse to text wins.
run "$data/short.forced" "$data/short.morse" -TEXTTOMORSE
run "$data/word.forced" "$data/short.text" -MORSETOTEXT
run "$data/short.text" "$data/short.morse" -TEXTTOMORSE -MORSETOTEXT
run "$data/text.morse" "$data/text.txt" /TEXTTOMORSE

# The output is what the box holds: a final line break stays, none is added.
run "$data/line.morse" "$data/line.txt"
# Showing a table page first does not change what is translated.
run "$data/text.morse" "$data/text.txt" -ALPHABET -QCODES

# A byte-order mark in front of UTF-8 is not read as text.
{ printf '\xEF\xBB\xBF'; cat "$data/text-utf8.txt"; } >"$work/bom.txt"
run "$data/text.morse" "$work/bom.txt"

# An empty input gives an empty output file.
: >"$work/empty.txt"
run "$work/empty.txt" "$work/empty.txt"

[[ ! -e "$work/raviziv.ini" ]] && cmp -s "$work/r.ini" "$data/r.ini" || fail "a read-only run wrote settings"
echo "unattended: ok"
