#!/usr/bin/env bash
# Sets up, builds a release build and starts the program; arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVIZIV_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target raviziv
exec "$root/build/release/bin/raviziv" "$@"
