#!/usr/bin/env bash
# Builds the shell and starts it. On Linux quivo.exe runs under Wine on the engine runtime (the
# development runtime whose pages run in Debian's Chromium; build/windows/engine-runtime). With
# a display, the window is left to the user. Without one, a virtual display is started and the
# main job is shown there: a screenshot of the whole display once the landing page is painted in
# the window titled "Quivo", a real click on its button, a second screenshot after the jump to
# the remote address (with no network, the engine's page for it), then the window is closed and
# the command returns with quivo.exe's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quivo quivo_engine_runtime_folder window_driver
exe=build/windows/src/win/quivo.exe
runtime=$(pwd)/build/windows/engine-runtime
export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="Z:${runtime//\//\\}"
had_display=${DISPLAY:-}
if [ -n "$had_display" ]; then
    export QUIVO_DISPLAY=$had_display
    source scripts/wine-env.sh
    quivo_prepare_prefix
    echo "starting $exe"
    exec wine "$exe"
fi

source scripts/wine-env.sh
quivo_start_display
quivo_prepare_prefix
quivo_frames_by_wine
trap quivo_frames_by_window_manager EXIT
shots=$(pwd)/build/screenshots
mkdir -p "$shots"
echo "starting $exe on virtual display $DISPLAY"
status=0
timeout 180 node scripts/show-main-job.mjs "$(pwd)/$exe" \
    "$(pwd)/build/windows/tests/e2e/window_driver.exe" "$shots" || status=$?
exit "$status"
