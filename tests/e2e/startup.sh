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
QT_QPA_PLATFORM=offscreen "$binary" "-CONFIG:$work/r.ini" -READONLY &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
kill -TERM "$pid"
wait "$pid" 2>/dev/null
[[ ! -e "$work/r.ini" ]] || fail "read-only run wrote a settings file"
echo "startup: ok"
