#!/usr/bin/env bash
# A page author's loop: builds quivo.exe with the pages of <folder> in place of desktop-shell/
# (a build folder of its own, build/author, so only what changed is rebuilt and the shipped
# build keeps desktop-shell/), and runs it under Wine on the engine runtime with the DevTools
# endpoint open, through the same variable that opens it on the real runtime on Windows. The
# page's console messages and uncaught errors are printed here as well, and so is why the shell
# refused a call: the line it hands to the debug output (Wine 8 shows it among its seh warnings).
# Usage: scripts/author.sh <folder> [DevTools port, default 9222]
set -euo pipefail
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: scripts/author.sh <folder of pages> [DevTools port]" >&2
    exit 2
fi
folder=$(cd "$1" && pwd)
port=${2:-9222}
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
build=$root/build/author
cmake --preset windows -B "$build" -DQUIVO_CONTENT_FOLDER="$folder" >/dev/null
cmake --build "$build" -j"${QUIVO_BUILD_JOBS:-6}" --target quivo quivo_engine_runtime_folder
exe=$build/src/win/quivo.exe
runtime=$build/engine-runtime
export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="Z:${runtime//\//\\}"
export WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS="--remote-debugging-port=$port"

[ -n "${DISPLAY:-}" ] && export QUIVO_DISPLAY=$DISPLAY
source scripts/wine-env.sh
quivo_start_display
quivo_prepare_prefix
echo "quivo.exe with the pages of $folder on display $DISPLAY"
echo "DevTools endpoint: http://127.0.0.1:$port (pages and their DevTools: http://127.0.0.1:$port/json;"
echo "  in Chromium: chrome://inspect, Configure..., add 127.0.0.1:$port)"
# Standard error as before, but of what Wine shows of the debug output only the shell's own
# lines, Wine's quoting undone.
WINEDEBUG=-all,+debugstr,warn+seh wine "$exe" 2> >(
    sed -u -e '/OutputDebugString[AW] "quivo: /{s/.*OutputDebugString[AW] "\(quivo: .*\)\\n"$/\1/;s/\\"/"/g;b' \
        -e '}' -e '/:warn:seh:/d' >&2
) &
shell=$!
node scripts/page-console.mjs "http://127.0.0.1:$port" &
console=$!
trap 'kill "$console" 2>/dev/null; kill "$shell" 2>/dev/null' INT TERM
status=0
wait "$shell" || status=$?
kill "$console" 2>/dev/null || true
echo "quivo.exe ended with exit code $status"
exit "$status"
