#!/usr/bin/env bash
# Builds the benchmarks in an optimised native build and runs them; each prints its figures
# (ratios against a baseline measured in the same run) after its table of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target content_bench answer_path_bench
for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
