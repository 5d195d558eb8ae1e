#!/usr/bin/env bash
# Builds the shell and starts it. On Linux quivo.exe runs under Wine, which has no WebView2
# runtime: the shell shows its missing-runtime dialog. Without a display, a virtual one is
# started, a screenshot of that dialog is saved, the dialog is closed, and what the window shows
# on Windows is shown instead: the landing page in Chromium at the window's client size, with
# the page-bridge scripts. Both screenshots' paths are printed, and the command returns by
# itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quivo
exe=build/windows/src/win/quivo.exe
had_display=${DISPLAY:-}
if [ -n "$had_display" ]; then
    export QUIVO_DISPLAY=$had_display
    source scripts/wine-env.sh
    quivo_prepare_prefix
    echo "starting $exe"
    exec wine "$exe"
fi

# The preview server serves the landing page as the shell's local origin does.
cmake --preset native >/dev/null
cmake --build --preset native --target quivo_preview_server
source scripts/wine-env.sh
quivo_start_display
quivo_prepare_prefix
shots=$(pwd)/build/screenshots
mkdir -p "$shots"

echo "starting $exe on virtual display $DISPLAY"
timeout 120 wine "$exe" &
pid=$!
sleep 8
import -display "$DISPLAY" -window root "$shots/quivo-window.png" 2>/dev/null &&
    echo "screenshot of the display under Wine: $shots/quivo-window.png"
# Nobody can press the dialog's button on a virtual display: ask the process to close, as the
# task manager would, and end it when it does not.
timeout 30 wine taskkill /im quivo.exe >/dev/null 2>&1 || true
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && timeout 30 wine taskkill /f /im quivo.exe >/dev/null 2>&1
status=0
wait "$pid" || status=$?
echo "quivo.exe ended with exit code $status (101: no WebView2 runtime, as under Wine)"

echo "what the window shows on Windows:"
QUIVO_PREVIEW_SERVER=$(pwd)/build/native/tools/preview_server/quivo_preview_server \
    timeout 120 node tests/browser/window_preview.mjs "$shots/quivo-landing-page.png"
