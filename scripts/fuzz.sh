#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, address and undefined-behaviour checks) and
# runs each for a bounded time. Exits non-zero when a target finds a crash or broken rule; the
# input that did it is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QUIVO_FUZZ_SECONDS:-60}
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build "$build" --target content_fuzz bridge_call_fuzz

for target in content_fuzz bridge_call_fuzz; do
    corpus=$build/corpus/$target
    seeds=tests/fuzz/corpus
    [ -d "tests/fuzz/corpus-$target" ] && seeds=tests/fuzz/corpus-$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    echo "== fuzzing $target for ${seconds} s"
    log=$build/$target.log
    status=0
    "$build/tests/fuzz/$target" "$corpus" "$seeds" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
    tail -n 20 "$log"
    if [ "$status" -ne 0 ]; then
        echo "fuzz: $target failed (exit $status); inputs in $findings"
        exit 1
    fi
done
