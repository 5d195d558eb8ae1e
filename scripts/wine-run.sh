#!/usr/bin/env bash
# Runs one Windows program under Wine with the build tree's prefix and display; the emulator of
# the windows preset's tests. Every run is bounded in time. Wine's crash handler can end a
# crashed program with exit code 0, so a crash reported on standard error fails the run.
source "$(dirname "$0")/wine-env.sh"
quivo_start_display
quivo_prepare_prefix
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
timeout "${QUIVO_WINE_TIMEOUT:-240}" wine "$@" 2>"$errors"
status=$?
cat "$errors" >&2
if [ "$status" -eq 0 ] && grep -q '^wine: Unhandled' "$errors"; then
    echo "wine-run.sh: $1 crashed (see the backtrace above)" >&2
    status=70
fi
exit "$status"
