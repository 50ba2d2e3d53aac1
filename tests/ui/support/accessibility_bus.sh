#!/usr/bin/env bash
# Runs a ui test on its own X display with a session bus and an accessibility bus, so that Qt
# raises accessibility events (it raises none while no accessibility bus listens). Exits 77 (skip)
# when the display or the buses cannot be had.
set -u
skip() { echo "SKIP: $*"; exit 77; }
for tool in xvfb-run dbus-run-session; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || skip "at-spi2-core is not installed"

if [[ ${1:-} != --inside ]]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$@"
fi
shift
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill $bus 2>/dev/null' EXIT
sleep 1
kill -0 $bus 2>/dev/null || skip "the accessibility bus does not start"
env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
