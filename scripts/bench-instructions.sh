#!/usr/bin/env bash
# Instructions per landing-page request, counted by valgrind's callgrind: the whole answer path
# and the content handler alone against the bare Brotli decode of the same bytes, the same three
# steps that answer_path_bench times. Counts do not depend on the machine's load, so they show
# small changes that times on a shared machine hide.
# Usage: scripts/bench-instructions.sh [iterations]   (QUIVO_BENCH_BUILD picks another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=${1:-1000}
build=${QUIVO_BENCH_BUILD:-build/bench}
scripts/setup.sh
cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target answer_path_instructions >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A per_request
for step in bare-decode content-handler answer-path; do
    function=count_${step//-/_}
    valgrind --tool=callgrind --callgrind-out-file="$out/$step" --toggle-collect="*$function*" \
        "$build/bench/answer_path_instructions" "$step" "$iterations" 2>/dev/null
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$step")
    per_request[$step]=$((total / iterations))
    echo "$step: ${per_request[$step]} instructions per request"
done
for step in answer-path content-handler; do
    awk -v step="$step" -v measured="${per_request[$step]}" -v bare="${per_request[bare-decode]}" \
        'BEGIN { printf "landing page: %s / bare Brotli decode = %.3fx in instructions\n", step, measured / bare }'
done
