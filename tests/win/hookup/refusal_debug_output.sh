#!/usr/bin/env bash
# The shell's debug output names the cause of each refused call: runs the hookup tests that make
# refused calls with the debug output shown on standard error (debugstr; Wine 8 shows the strings
# under its seh channel's warnings) and looks for the line of each cause.
# Usage: refusal_debug_output.sh <web_view_hookup_tests.exe>
set -uo pipefail
program=$1
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
WINEDEBUG=-all,+debugstr,warn+seh timeout "${QUIVO_WINE_TIMEOUT:-240}" wine "$program" \
    --gtest_filter='WebViewHookupTest.RefusedCallsOfTheMainWindowGetTheirUsualTexts:WebViewHookupTest.ACallFromAnotherWindowGetsTheUsualText' \
    2>"$trace"
status=$?
if [ "$status" -ne 0 ]; then
    echo "refusal_debug_output.sh: the tests failed ($status)" >&2
    exit "$status"
fi
# The strings as Wine quotes them, its escapes undone.
shown=$(grep -o 'OutputDebugString[AW] ".*"$' "$trace" | sed -e 's/^OutputDebugString[AW] "//' \
    -e 's/\\n"$//' -e 's/\\"/"/g')
local_origin="http://quivo-shell.localhost"
expected=(
    "quivo: refused \"window:minimize\" from $local_origin (window main): the operation is not granted to pages"
    "quivo: refused \"window:title\" from https://quivo.korvanex.io (window main): origin is not the local one (own document remote)"
    "quivo: refused \"window:title\" from $local_origin (window main): origin is not the local one (top-level document remote)"
    "quivo: refused \"window:title\" from $local_origin (window tools): the operation is granted to pages of other windows only"
)
missing=0
for line in "${expected[@]}"; do
    if ! grep -qxF "$line" <<<"$shown"; then
        echo "missing on the debug output: $line" >&2
        missing=1
    fi
done
if [ "$missing" -ne 0 ]; then
    echo "the debug output had:" >&2
    echo "$shown" >&2
    exit 1
fi
echo "refusal_debug_output.sh: each cause was named on the debug output"
