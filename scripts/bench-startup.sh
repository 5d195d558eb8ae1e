#!/usr/bin/env bash
# Start-up cost of quivo.exe against the least a Win32 program does to show one window, both run
# alternately under the same Wine: median time from process creation to a visible window and
# median peak working set, as ratios; the time until the web view's environment request reaches
# the (stand-in) runtime, against the same baseline; and the size of quivo.exe.
# Then quivo.exe against the minimal web view host built from tests/win/app/minimal_host.cpp: the
# fair floor, which takes each step of the shell's start-up order once and nothing more
# (minimal_host_with_steps, tests/win/app/minimal_host_steps.h), and bare; the three run
# alternately: executable sizes,
# time to the environment request, time to a visible window, peak working set, context switches
# and CPU time over an idle period after the page has loaded (from Linux's /proc), and the
# modules each has loaded at idle.
# Usage: scripts/bench-startup.sh [runs] [idle seconds]   (defaults 5 and 30; QUIVO_WINDOWS_BUILD
# picks another build folder, a relative path below the project)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
idle=${2:-30}
build=${QUIVO_WINDOWS_BUILD:-build/windows}
scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target quivo shell_driver plain_window quivo_test_runtime_folder \
    web_view_driver minimal_host minimal_host_with_steps startup_bench >/dev/null
source scripts/wine-env.sh
quivo_start_display
quivo_prepare_prefix
root=$(pwd)
# The stand-in web view runtime of the tests keeps the shell's window open without a real one.
timeout 900 wine "$build/tests/win/app/shell_driver.exe" measure "$root/$build/src/win/quivo.exe" \
    "$root/$build/tests/win/app/plain_window.exe" "$runs" \
    --runtime-folder "$root/$build/tests/win/test-runtime"
timeout 900 wine "$build/tests/win/web_view/web_view_driver.exe" measure \
    "$root/$build/src/win/quivo.exe" "$root/$build/tests/win/test-runtime" \
    "$root/$build/tests/win/app/plain_window.exe" "$runs"
size=$(stat -c %s "$build/src/win/quivo.exe")
echo "quivo.exe size: $size bytes ($((size / 1024)) KiB; goal <= 583680 bytes (570 KiB), ratio $(awk -v s="$size" 'BEGIN { printf "%.2f", s / 583680 }'))"
# The Linux processes of the programs measured are told apart from any other on the machine by
# this value in their environment, which Wine hands on from the driver.
export QUIVO_BENCH_SESSION="$$-$(date +%s%N)"
echo
timeout $((runs * (idle + 25) * 3 + 120)) wine "$build/tests/win/app/startup_bench.exe" \
    "$root/$build/tests/win/test-runtime" "$runs" "$idle" "$root/$build/src/win/quivo.exe" \
    "$root/$build/tests/win/app/minimal_host_with_steps.exe" \
    "$root/$build/tests/win/app/minimal_host.exe"
