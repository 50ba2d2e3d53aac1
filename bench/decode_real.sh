#!/usr/bin/env bash
# The decoder of heard Morse on real recordings and generated signals in one run: the real clips
# (off-air contacts, a beacon, band noise, a steady carrier) scored beside morse2ascii and
# multimon-ng, then bench_decode's table of generated signals, noise alone and speed.
#   bash bench/decode_real.sh [build folder] [clips folder] [bench_decode options]
# Needs the folder's raviziv and raviziv_data built (and bench_decode, configured with
# -DRAVIZIV_BENCH=ON); sox, morse2ascii and multimon-ng for the peers.
set -euo pipefail
build="$(realpath "${1:-build/release}")"
clips="$(realpath "${2:-../shared/decode-real}")"
shift $(( $# > 2 ? 2 : $# ))
echo "Real recordings: character error rate beside the peers"
python3 "$clips/score.py" "$build/bin/raviziv" --dir "$clips" || true
echo
"$build/bin/bench_decode" "$@"
