#!/usr/bin/env bash
# Sets up, builds a release build and a sanitizer build, and runs every test in both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
status=0
for variant in release asan; do
    dir="$root/build/$variant"
    if [[ $variant == asan ]]; then
        args=(-DCMAKE_BUILD_TYPE=Debug -DRAVIZIV_SANITIZE=ON -DRAVIZIV_BENCH=OFF)
    else
        args=(-DCMAKE_BUILD_TYPE=Release -DRAVIZIV_BENCH=ON)
    fi
    echo "=== $variant build ==="
    cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "=== $variant tests ==="
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
done
exit $status
