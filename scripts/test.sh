#!/usr/bin/env bash
# Sets up, builds a release build and a sanitizer build and runs every test in both, then builds the
# fuzz targets with clang and runs each for a bounded time (ctest label "fuzz").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
# Compiler output is cached by path relative to the checkout, so another clone of the project reuses it.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
status=0
# The sound tests play through a private PulseAudio with a null sink; it is stopped however the run ends.
trap 'bash "$root/scripts/pulse.sh" stop' EXIT
if pulse_env="$(bash "$root/scripts/pulse.sh" start)"; then
    eval "$pulse_env"
else
    echo "No sound server could be started: the sound capture tests are skipped."
fi
for variant in release asan fuzz; do
    dir="$root/build/$variant"
    compilers=()
    labels=()
    if [[ $variant == asan ]]; then
        args=(-DCMAKE_BUILD_TYPE=Debug -DRAVIZIV_SANITIZE=ON -DRAVIZIV_BENCH=OFF)
    elif [[ $variant == fuzz ]]; then
        # libFuzzer comes with clang; only the core and the fuzz targets are built.
        args=(-DCMAKE_BUILD_TYPE=Release -DRAVIZIV_FUZZ=ON)
        compilers=(CC=clang CXX=clang++)
        labels=(-L fuzz)
    else
        args=(-DCMAKE_BUILD_TYPE=Release -DRAVIZIV_BENCH=ON)
    fi
    echo "=== $variant build ==="
    env "${compilers[@]}" cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "=== $variant tests ==="
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 "${labels[@]}") || status=1
done
exit $status
