#!/usr/bin/env bash
# quivo.exe on the engine runtime under Wine: start to the first painted frame against the
# minimal web view host showing the same page, painted frames per second at 1280 x 820 while a
# page animates, click-to-repaint latency and CPU while the page is still (scripts/bench-engine.mjs
# says how each is taken). Figures and ratios of one run; nothing passes or fails.
# Usage: scripts/bench-engine.sh [runs]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
root=$(pwd)
build=$root/build/windows
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quivo quivo_e2e minimal_host_with_steps window_driver \
    quivo_engine_runtime_folder >/dev/null
source scripts/wine-env.sh
quivo_start_display
quivo_prepare_prefix
runtime=$build/engine-runtime
export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="Z:${runtime//\//\\}"
# Every Linux process of the run (Wine's, the engine host, Chromium) carries this value.
export QUIVO_BENCH_SESSION="$$-$(date +%s%N)"
timeout $((runs * 60 + 240)) node scripts/bench-engine.mjs "$build/src/win/quivo.exe" \
    "$build/tests/e2e/shell/quivo.exe" "$build/tests/win/app/minimal_host_with_steps.exe" \
    "$build/tests/e2e/window_driver.exe" "$runs"
