#!/usr/bin/env bash
# Whole-process benchmark of the keyer server: 40 x "PARIS " at 40 WPM sent as a logger sends it, with a
# reply request, to Raviziv and, in the same run, to cwdaemon.
#
#   bash bench/station_paris.sh [build folder]      (default build/release)
#
# Raviziv keys a fake line (RAVIZIV_FAKE_KEY_LINE) that records each change with its stream sample and
# the steady clock: the keyed time (first key-down to last key-up, plus the closing word gap of 7 units),
# the word gaps in units, the largest difference of an element's real length from its sample length,
# and the reply's delay after the last key-up, all on one clock with the client.
# cwdaemon runs with "-d null" (no keying device); its timing is read from its sidetone, played into the
# private PulseAudio of scripts/pulse.sh and recorded from the null sink's monitor (sound dropouts
# shorter than 15 ms are bridged), and its total time from the message to the reply is measured with
# "-x n" (no sound) as well.
set -u
build="${1:-build/release}"
binary="$build/bin/raviziv"
client="$build/bin/cw_client"
[[ -x "$binary" && -x "$client" ]] || { echo "build raviziv and cw_client first" >&2; exit 1; }
command -v cwdaemon >/dev/null || { echo "cwdaemon is not installed" >&2; exit 1; }
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

paris=""
for _ in $(seq 40); do paris+="PARIS "; done
unit_ms=30

wait_port() {
    local hex
    hex=$(printf '%04X' "$1")
    for _ in $(seq 100); do
        grep -q ":$hex " /proc/net/udp && return 0
        sleep 0.1
    done
    return 1
}

# --- Raviziv -------------------------------------------------------------------------------------
port=$((20000 + RANDOM % 20000))
printf '[Stanice]\r\nKlicovatLinku=Ano\r\nServer=Ano\r\nPortServeru=%s\r\n' "$port" >"$work/r.ini"
env RAVIZIV_FAKE_KEY_LINE="$work/line.txt" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$binary" "-CONFIG:$work/r.ini" -READONLY >"$work/log" 2>&1 &
pids+=($!)
wait_port "$port" || { echo "Raviziv's server did not open" >&2; exit 1; }
"$client" "$port" 'send:\e240' 'send:\ehdone' "send:$paris" sent 'reply:90' >"$work/replies"
kill "${pids[0]}"
echo "Raviziv (fake line, sample clock 96 kHz):"
awk -v unit=2880 -v unitms=$unit_ms -v reply="$(awk '$1 == "reply" { print $3 }' "$work/replies")" \
    -v sent="$(awk '$1 == "sent" { print $2 }' "$work/replies")" '
    $1 == "key" && $2 == 1 { if (up != "") { gap = $3 - up; if (gap > 5 * unit) { words++; if (gap == 7 * unit) exact++; if (min == "" || gap < min) min = gap; if (gap > max) max = gap } }
                             if (first == "") { first = $3; firstns = $4 } down = $3; downns = $4 }
    $1 == "key" && $2 == 0 { up = $3; upns = $4; d = ((upns - downns) / 1e6) - (up - down) / 96.0; if (d < 0) d = -d; if (d > worst) worst = d; if (d > 1) off1++; if (d > 5) off5++; elements++ }
    END {
        keyed = (up - first + 7 * unit) / 96000.0
        wall = (upns - firstns) / 1e9 + 7 * unitms / 1000.0
        printf "  elements %d; keyed %.4f s by the sample clock (%+.3f %%), %.4f s by the steady clock (%+.3f %%)\n", elements, keyed, (keyed - 60) / 0.6, wall, (wall - 60) / 0.6
        printf "  word gaps %d, exactly 7 units: %d (shortest %.3f, longest %.3f units)\n", words, exact, min / unit, max / unit
        printf "  elements whose real length is off by more than 1 ms: %d, by more than 5 ms: %d; the largest by %.3f ms\n", off1, off5, worst
        if (reply != "") printf "  reply %.3f ms after the last key-up; message to reply %.3f s\n", (reply - upns) / 1e6, (reply - sent) / 1e9; else print "  no reply"
    }' "$work/line.txt"

# --- cwdaemon --------------------------------------------------------------------------------------
measure_total() {   # <sound system>
    local p=$((20000 + RANDOM % 20000))
    cwdaemon -n -d null -x "$1" -p "$p" -y n >"$work/cwd-$1.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    wait_port "$p" || { echo "cwdaemon did not open its port" >&2; return 1; }
    "$client" "$p" 'send:\e240' 'send:\ehdone' "send:$paris" sent 'reply:120' >"$work/cwd-$1.replies"
    kill "$pid"
    awk '$1 == "sent" { s = $2 } $1 == "reply" { printf "%.3f", ($3 - s) / 1e9 }' "$work/cwd-$1.replies"
}
echo "cwdaemon $(cwdaemon -V 2>&1 | head -1 | grep -o '[0-9][0-9.]*' | head -1) (-d null):"
echo "  message to reply with -x n (no sound): $(measure_total n) s (the keyed time is 60 s less the 7-unit closing gap: 59.79 s)"

export RAVIZIV_PULSE_DIR="${RAVIZIV_PULSE_DIR:-/tmp/raviziv-pulse-bench}"
if eval "$(bash "$(dirname "$0")/../scripts/pulse.sh" start)" 2>/dev/null; then
    parec -d cap.monitor --rate=48000 --channels=1 --format=s16le --raw >"$work/cwd.raw" &
    pids+=($!)
    sleep 0.5
    total=$(measure_total p)
    kill "${pids[-1]}" 2>/dev/null
    sleep 0.3
    echo "  message to reply with -x p (sidetone to PulseAudio): $total s"
    sox -t raw -r 48000 -e signed -b 16 -c 1 "$work/cwd.raw" -t dat - 2>/dev/null | awk -v unitms=$unit_ms '
        NR > 2 { t = $1; v = $2 < 0 ? -$2 : $2
                 if (v > 0.05) { if (!on) { if (last != "" && t - last < 0.015) { on = 1 } else { on = 1; if (last != "") gaps[n] = t - last; starts[++n] = t } } above = t }
                 else if (on && t - above > 0.015) { on = 0; ends[n] = above; last = above } }
        END {
            if (on) ends[n] = above
            for (i = 2; i <= n; ++i) { g = gaps[i - 1] * 1000 / unitms; if (g > 5) { words++; sum += g; if (min == "" || g < min) min = g; if (g > max) max = g } }
            keyed = ends[n] - starts[1] + 7 * unitms / 1000.0
            printf "  sidetone: %d tones, keyed %.3f s (%+.2f %%) with a 7-unit closing gap added\n", n, keyed, (keyed - 60) / 0.6
            if (words) printf "  word gaps %d: mean %.2f units (shortest %.2f, longest %.2f)\n", words, sum / words, min, max
        }'
    bash "$(dirname "$0")/../scripts/pulse.sh" stop >/dev/null 2>&1
else
    echo "  (no private PulseAudio: the sidetone was not measured)"
fi
