#!/usr/bin/env bash
# Builds the benchmarks in an optimised native build and runs them; each prints its figures
# (ratios against a baseline measured in the same run) after its table of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# One program per bench/<name>.cpp.
targets=()
for source in bench/*_bench.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target "${targets[@]}"
for target in "${targets[@]}"; do
    echo "== $target"
    "$build/bench/$target" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
