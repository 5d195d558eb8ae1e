#!/usr/bin/env bash
# Runs one Windows test program in a copy of the test prefix, for tests that write the registry:
# the shared prefix stays as it is. The copy and its wineserver are removed afterwards.
# Usage: run_in_prefix_copy.sh <program.exe> [arguments...]
set -uo pipefail
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

copy=$(mktemp -d /tmp/quivo-wv2-prefix.XXXXXX)
trap 'quivo_remove_prefix_copy "$copy"' EXIT
quivo_use_prefix_copy "$copy"
export QUIVO_OWN_PREFIX=1
timeout "${QUIVO_WINE_TIMEOUT:-240}" wine "$@"
