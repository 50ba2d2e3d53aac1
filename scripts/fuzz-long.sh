#!/usr/bin/env bash
# Runs every fuzz target long, one after another, and prints how many executions each made:
#   bash scripts/fuzz-long.sh [runs] [target...]     (default 10000000 runs, every target)
# FUZZ_LONG_SECONDS=n stops each target after n seconds as well (for a machine that is shared).
# The corpus of each target grows in build/fuzz/corpus-long/<target>, starting from its seeds, so a
# second run goes on where the first stopped. Crashing inputs land in build/fuzz/fuzz-artifacts.
# Every run adds a line to build/fuzz/fuzz-long/history.tsv; the last column is the target's total
# over all runs recorded there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-10000000}"
shift || true
dir="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DRAVIZIV_FUZZ=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for seeds in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi

mkdir -p "$dir/fuzz-long" "$dir/fuzz-artifacts"
history="$dir/fuzz-long/history.tsv"
# Allocation stacks and a long quarantine halve the speed of allocating targets; a crash found
# here is run again alone, with the full report, from its artifact.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0:quarantine_size_mb=16}"
status=0
printf '%-12s %14s %14s %9s  %s\n' target executions total seconds result
for name in "${targets[@]}"; do
    corpus="$dir/corpus-long/$name"
    log="$dir/fuzz-long/$name.log"
    mkdir -p "$corpus"
    cp -rn "$root/fuzz/corpus/$name/." "$corpus/"
    start=$(date +%s)
    # Low priority: the machine stays usable while this runs.
    if nice -n 10 "$dir/bin/fuzz_$name" -runs="$runs" -max_total_time="${FUZZ_LONG_SECONDS:-0}" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$dir/fuzz-artifacts/fuzz_$name-" "$corpus" >"$log" 2>&1; then
        result=ok
    else
        result="FAILED, see $log"
        status=1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    seconds=$(($(date +%s) - start))
    total=$(awk -F'\t' -v t="$name" -v n="${executions:-0}" '$2 == t { s += $3 } END { print s + n }' \
        "$history" 2>/dev/null || echo "${executions:-0}")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "${executions:-0}" "$seconds" "$result" \
        "$total" >>"$history"
    printf '%-12s %14s %14s %9s  %s\n' "$name" "${executions:-?}" "$total" "$seconds" "$result"
done
exit $status
