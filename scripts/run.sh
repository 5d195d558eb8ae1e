#!/usr/bin/env bash
# Builds the shell and starts it. On Linux quivo.exe runs under Wine; without a display a
# virtual one is started, a screenshot of the window is saved and its path printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quivo
exe=build/windows/src/win/quivo.exe
had_display=${DISPLAY:-}
if [ -z "$had_display" ]; then
    source scripts/wine-env.sh
    quivo_start_display
else
    export QUIVO_DISPLAY=$had_display
    source scripts/wine-env.sh
fi
quivo_prepare_prefix
echo "starting $exe"
if [ -z "$had_display" ]; then
    timeout 600 wine "$exe" &
    pid=$!
    sleep 8
    mkdir -p build/screenshots
    shot=build/screenshots/quivo-window.png
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null && echo "screenshot of the window: $(pwd)/$shot"
    echo "quivo.exe runs on virtual display $DISPLAY (pid $pid); press Ctrl+C to stop"
    echo "(Wine has no WebView2 runtime: the shell shows its missing-runtime dialog, and ends"
    echo " with exit code 101 when it is closed)"
    status=0
    wait "$pid" || status=$?
    echo "quivo.exe ended with exit code $status"
else
    exec wine "$exe"
fi
