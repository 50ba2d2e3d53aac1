#!/usr/bin/env bash
# The program stays up until it is closed, and says plainly when there is no display.
set -u
binary="$1"
fail() { echo "FAIL: $*"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Without any display and no platform chosen: a plain message, no toolkit abort.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" -READONLY 2>&1)"
status=$?
[[ $status -eq 2 ]] || fail "expected exit status 2 without a display, got $status"
grep -q "no display found" <<<"$out" || fail "no plain message without a display: $out"

# Offscreen, read-only: it keeps running until it is told to stop, and writes no settings file.
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$binary" "-CONFIG:$work/r.ini" -READONLY >/dev/null 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
kill -TERM "$pid"
wait "$pid" 2>/dev/null
[[ ! -e "$work/r.ini" ]] || fail "read-only run wrote a settings file"
# With SOUND as well, the output file is written and the program closes instead of playing.
printf 'SOS\r\n' >"$work/in.txt"
timeout 20 env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY -SOUND "$work/in.txt" "$work/out.txt" >/dev/null 2>&1
status=$?
[[ $status -eq 0 ]] || fail "input, output and SOUND: exit status $status"
[[ -s "$work/out.txt" ]] || fail "input, output and SOUND: no output file"

# An output file without an existing input file: nothing is written and the program stays open.
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY "$work/missing.txt" "$work/out2.txt" >/dev/null 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program closed without an input file"
kill -TERM "$pid"
wait "$pid" 2>/dev/null
[[ ! -e "$work/out2.txt" ]] || fail "an output file was written without an input file"
echo "startup: ok"
