#!/usr/bin/env bash
# A screen reader's view of the program in both languages: every control that takes the focus has
# a name, in the language shown, on every page and in every dialog, and Escape closes each dialog.
# Runs on its own X server and accessibility bus; skipped (77) when they cannot be started.
set -u
binary="$1"
source="$3"
data="$(dirname "$binary")"
python=/usr/bin/python3
skip() { echo "SKIP: $*"; exit 77; }

for tool in xvfb-run dbus-run-session xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "at-spi2-core is not installed"
"$python" -c "import pyatspi" 2>/dev/null || skip "python3-pyatspi is not installed"
# The accessibility bus must answer before anything can be walked.
dbus-run-session -- "$python" -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount" >/dev/null 2>&1 \
    || skip "the accessibility bus does not start"

status=0
for language in ${RAVIZIV_A11Y_LANGUAGES:-czech english}; do
    work="$(mktemp -d)"
    timeout 300 dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$python" "$source/tests/e2e/accessible_tree.py" "$binary" "$data" "$language" "$work" 2>&1 \
        | grep -v "fd limit\|dbus-daemon\|SpiRegistry"
    [[ ${PIPESTATUS[0]} -eq 0 ]] || status=1
    rm -rf "$work"
done
exit $status
