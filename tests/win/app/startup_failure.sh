#!/usr/bin/env bash
# A real start-up failure end to end: quivo.exe started (by the driver, inside Wine) on a display
# that does not exist cannot create its window. The driver checks exit code 101 and the report on
# a redirected standard error, and the same exit code without any standard error.
# Usage: startup_failure.sh <shell_driver.exe> <quivo.exe>
set -uo pipefail
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix
missing=
for number in $(seq 170 199); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
        missing=":$number"
        break
    fi
done
DISPLAY=$missing timeout 180 wine "$1" startup-failure "$2"
