#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, address and undefined-behaviour checks) and
# runs each for its share of a bounded time (QUIVO_FUZZ_SECONDS, 90 s in all by default). Exits
# non-zero when a target finds a crash or broken rule; the input that did it is left in
# build/fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${QUIVO_FUZZ_SECONDS:-90}
build=build/fuzz
cmake --preset fuzz >/dev/null

# target, share of the time in percent, longest input in bytes, whether inputs may reach that
# length at once (else libFuzzer lets them grow slowly from the longest seed). The content
# handler's addresses need only be long enough for its checks' blocks of 8 and 256 bytes (and a
# few of each); longer ones cost every input without reaching anything new. The bridge's inputs
# reach the small payload cap (256 KiB) and the posted head's bound past it at once: left to grow
# slowly, they stayed near 4 KiB, where no cap is ever met.
targets=(
    "content_fuzz 25 1024 grow"
    "request_path_fuzz 25 4096 grow"
    "url_fuzz 25 4096 grow"
    "bridge_call_fuzz 25 270336 at-once"
)
names=()
for entry in "${targets[@]}"; do
    names+=("${entry%% *}")
done
cmake --build "$build" --target "${names[@]}"

for entry in "${targets[@]}"; do
    read -r target share max_len growth <<<"$entry"
    len_control=()
    [ "$growth" = at-once ] && len_control=(-len_control=0)
    seconds=$((total * share / 100))
    [ "$seconds" -ge 1 ] || seconds=1
    seeds=tests/fuzz/corpus/${target%_fuzz}
    if [ "$target" = bridge_call_fuzz ]; then
        # Written as the page's client sends calls, from the script, not kept in the repository.
        seeds=$build/seeds/bridge_call
        python3 tests/fuzz/make_bridge_call_seeds.py "$seeds" || exit 1
    fi
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    echo "== fuzzing $target for ${seconds} s"
    log=$build/$target.log
    status=0
    # A small quarantine: a large one makes each input's allocations land on fresh pages, which
    # cost the allocation-heavy targets more than half their time; use after free is still found
    # within 16 MiB of later allocations.
    ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16} \
        "$build/tests/fuzz/$target" "$corpus" "$seeds" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        "${len_control[@]}" \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
    # The last lines hold the final stats and, for the bridge, its slowest input's time.
    tail -n 20 "$log"
    if [ "$status" -ne 0 ]; then
        echo "fuzz: $target failed (exit $status); inputs in $findings"
        exit 1
    fi
done
