#!/usr/bin/env bash
# Checks the main window from inside Wine (title, size, centred place, minimum size, clean close)
# and saves a screenshot of the virtual display while the window is open.
# Usage: layout_with_screenshot.sh <shell_driver.exe> <quivo.exe> [driver options]
set -uo pipefail
driver=$1
exe=$2
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

artifacts=$root/build/test-artifacts
mkdir -p "$artifacts"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

timeout 180 wine "$driver" layout "$exe" 1.0 --hold 2000 "${@:3}" >"$log" 2>&1 &
driver_pid=$!
for _ in $(seq 600); do
    grep -q "holding the window" "$log" && break
    kill -0 "$driver_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q "holding the window" "$log"; then
    import -display "$DISPLAY" -window root "$artifacts/quivo-window.png" &&
        echo "screenshot: $artifacts/quivo-window.png"
fi
wait "$driver_pid"
status=$?
cat "$log"
exit "$status"
