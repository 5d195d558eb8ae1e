#!/usr/bin/env bash
# Instructions counted by valgrind's callgrind: per landing-page request, the whole answer path
# and the content handler alone against the bare Brotli decode of the same bytes, the same three
# steps that answer_path_bench times; and per small page-bridge call against the bare parse of its
# payload, as bridge_bench times them: on the shell's path (the router's head step, then the body
# step, the answer converted for the runtime) and in the dispatcher alone. Counts do not depend on the machine's load, so they show
# small changes that times on a shared machine hide.
# Usage: scripts/bench-instructions.sh [iterations]   (QUIVO_BENCH_BUILD picks another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=${1:-1000}
build=${QUIVO_BENCH_BUILD:-build/bench}
scripts/setup.sh
cmake --preset native -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target answer_path_instructions bridge_call_instructions >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A per_run
# program, step: the counter runs inside count_<step> only.
count() {
    local program=$1 step=$2
    local function=count_${step//-/_}
    valgrind --tool=callgrind --callgrind-out-file="$out/$step" --toggle-collect="*$function*" \
        "$build/bench/$program" "$step" "$iterations" 2>/dev/null
    local total
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$step")
    per_run[$step]=$((total / iterations))
}
for step in bare-decode content-handler answer-path; do
    count answer_path_instructions "$step"
    echo "$step: ${per_run[$step]} instructions per request"
done
for step in answer-path content-handler; do
    awk -v step="$step" -v measured="${per_run[$step]}" -v bare="${per_run[bare-decode]}" \
        'BEGIN { printf "landing page: %s / bare Brotli decode = %.3fx in instructions\n", step, measured / bare }'
done
for step in bare-parse shell-call small-call; do
    count bridge_call_instructions "$step"
    echo "$step: ${per_run[$step]} instructions per call"
done
awk -v measured="${per_run[shell-call]}" -v bare="${per_run[bare-parse]}" \
    'BEGIN { printf "page bridge: one small call on the shell'"'"'s path / bare parse of its payload = %.2fx in instructions (goal <= 3x)\n", measured / bare }'
awk -v measured="${per_run[small-call]}" -v bare="${per_run[bare-parse]}" \
    'BEGIN { printf "page bridge: one small call, the dispatcher alone / bare parse of its payload = %.2fx in instructions\n", measured / bare }'
