#!/usr/bin/env bash
# Runs one web view driver scenario in a copy of the test prefix, for scenarios that change the
# prefix (the user's app theme), so the shared prefix stays as it is.
# Usage: in_prefix_copy.sh <web_view_driver.exe> <scenario> <arguments>...
set -uo pipefail
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

copy=$(mktemp -d /tmp/quivo-prefix.XXXXXX)
cleanup() {
    WINEPREFIX=$copy timeout 30 wineserver -k >/dev/null 2>&1
    rm -rf "$copy"
}
trap cleanup EXIT
cp -a "$WINEPREFIX/." "$copy/"
rm -f "$copy/.quivo-ready"
export WINEPREFIX=$copy
timeout 180 wine "$@"
