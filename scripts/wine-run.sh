#!/usr/bin/env bash
# Runs one Windows program under Wine with the build tree's prefix and display; the emulator of
# the windows preset's tests. Every run is bounded in time.
source "$(dirname "$0")/wine-env.sh"
quivo_start_display
quivo_prepare_prefix
exec timeout "${QUIVO_WINE_TIMEOUT:-240}" wine "$@"
