#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan/UBSan) into build-fuzz/ and
# runs each from its seed corpus in tests/fuzz/corpus/ for a bounded time.
# Fails when a target crashes or breaks one of its checks; the input that did
# it lands in build-fuzz/artifacts/.
# Usage: scripts/fuzz.sh [seconds, default 60: the targets run side by side]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

# setup.sh installs what is missing (clang and its runtime among it).
CC=clang CXX=clang++ ./scripts/setup.sh "$build" -DZEPHAN_FUZZ=ON

mkdir -p "$build/artifacts"
targets=(editor_text bench_pins parameter_file)

# One target for its bounded time; its status is its fuzzer's.
fuzz_one() {
    local target=$1 found
    found=$(mktemp -d) # inputs found on the way stay out of the repository
    local status=0
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        "$found" "tests/fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1 || status=$?
    rm -rf "$found"
    return "$status"
}

# The targets run side by side: the bound is wall time, so together they
# take one bound instead of three.
pids=()
for target in "${targets[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    echo "fuzz_$target: ${seconds} s"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/fuzz_$target.log" || true
    if ((status != 0)); then
        tail -n 40 "$build/fuzz_$target.log"
        echo "fuzz_$target failed (status $status); the input is in $build/artifacts/" >&2
        failed=1
    fi
done
exit "$failed"
