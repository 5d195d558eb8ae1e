#!/usr/bin/env bash
# The web view driver told no scenario, or one it does not have, fails with its usage, which
# names every scenario given here.
# Usage: expect_usage.sh <emulator> <web_view_driver.exe> <scenario>...
set -uo pipefail
emulator=$1
driver=$2
shift 2
failed=0
for arguments in "" "no-such-scenario quivo.exe" "start-up quivo.exe"; do
    # shellcheck disable=SC2086 # the words are meant to be split
    output=$("$emulator" "$driver" $arguments 2>&1)
    code=$?
    if [ "$code" -ne 2 ]; then
        echo "web_view_driver $arguments: exit code $code, not 2"
        failed=1
    fi
    for scenario in "$@"; do
        if ! grep -q "^  $scenario " <<<"$output"; then
            echo "web_view_driver $arguments: the usage does not name $scenario"
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] && echo "the driver's usage names all $# scenarios, and it fails without one"
exit "$failed"
