#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the sources' format, builds both presets,
# runs the native tests (unit, browser), the Windows tests under Wine on a virtual display, and a
# bounded fuzzing run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh || exit 1

log_dir=$root/build/test-logs
mkdir -p "$log_dir"
failed_steps=()
passed=0
failed=0

# Runs one ctest preset and adds its counts to the totals.
run_ctest() {
    local preset=$1
    local out=$log_dir/ctest-$preset.txt
    ctest --preset "$preset" 2>&1 | tee "$out"
    local status=${PIPESTATUS[0]}
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1)
    if [ -n "$line" ]; then
        local total bad
        total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
        bad=$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    [ "$status" -eq 0 ] || failed_steps+=("ctest $preset")
}

step() {
    local name=$1
    shift
    echo "== $name"
    "$@" || failed_steps+=("$name")
}

# Every C++ source of the repository as .clang-format writes it.
check_format() {
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror
}
step "format" check_format

step "configure native" cmake --preset native >/dev/null
step "build native" cmake --build --preset native
run_ctest native

source scripts/wine-env.sh
step "start the virtual display" quivo_start_display
quivo_prepare_prefix
step "configure windows" cmake --preset windows >/dev/null
step "build windows" cmake --build --preset windows
run_ctest windows

if [ -x scripts/fuzz.sh ]; then
    step "fuzz" scripts/fuzz.sh
fi

if ((${#failed_steps[@]})); then
    echo "failed steps: ${failed_steps[*]}"
    failed=$((failed > 0 ? failed : 1))
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ ${#failed_steps[@]} -eq 0 ]
