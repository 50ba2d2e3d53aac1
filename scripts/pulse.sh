#!/usr/bin/env bash
# A private PulseAudio with a null sink "cap" (96 000 Hz, stereo) whose monitor the sound tests record.
#
#   eval "$(scripts/pulse.sh start)"   starts it unless it already runs; prints the variables to export
#   scripts/pulse.sh stop              stops it, only when this script started it
#
# It lives in its own runtime folder, so a desktop's own sound server is never touched.
set -euo pipefail
dir="${RAVIZIV_PULSE_DIR:-/tmp/raviziv-pulse-$(id -u)}"
export XDG_RUNTIME_DIR="$dir"
export PULSE_RUNTIME_PATH="$dir/pulse"
export PULSE_STATE_PATH="$dir/state"
export PULSE_SERVER="unix:$dir/pulse/native"
# Clients must not start a server of their own when this one is gone.
export PULSE_CLIENTCONFIG="$dir/client.conf"
marker="$dir/started-by-pulse-sh"

case "${1:-}" in
start)
    mkdir -p "$dir" && chmod 700 "$dir"
    echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        echo "pulse.sh: pulseaudio or pactl is not installed" >&2
        exit 1
    fi
    if ! pactl info >/dev/null 2>&1; then
        # No realtime scheduling: on a busy machine the kernel would kill a realtime server that overruns
        # its CPU limit. No shared memory: plain socket transfer is enough for one test stream.
        pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$dir/log" \
            --realtime=no --high-priority=yes --disable-shm=yes \
            -L "module-native-protocol-unix auth-anonymous=1" \
            -L "module-null-sink sink_name=cap rate=96000 channels=2" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            pactl info >/dev/null 2>&1 && break
            sleep 0.1
        done
        if ! pactl info >/dev/null 2>&1; then
            echo "pulse.sh: the sound server did not start; see $dir/log" >&2
            exit 1
        fi
        touch "$marker"
    fi
    pactl set-default-sink cap >/dev/null 2>&1 || true
    echo "export XDG_RUNTIME_DIR='$dir' PULSE_RUNTIME_PATH='$dir/pulse' PULSE_STATE_PATH='$dir/state'" \
         "PULSE_SERVER='unix:$dir/pulse/native' PULSE_CLIENTCONFIG='$dir/client.conf' RAVIZIV_PULSE=1"
    ;;
stop)
    if [[ -f "$marker" ]]; then
        pid="$(cat "$dir/pulse/pid" 2>/dev/null || true)"
        pactl exit >/dev/null 2>&1 || true
        # The server leaves within a moment; if not, end that one process.
        for _ in $(seq 30); do
            [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null || true
        rm -f "$marker"
    fi
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
