#!/usr/bin/env bash
# Runs one web view driver scenario in a copy of the test prefix, for scenarios that change the
# prefix (the user's app theme), so the shared prefix stays as it is. In the copy, web links open
# in a stand-in browser that only records the address, in the file QUIVO_OPENED_LINKS names.
# Usage: in_prefix_copy.sh <web_view_driver.exe> <scenario> <arguments>...
set -uo pipefail
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

copy=$(mktemp -d /tmp/quivo-prefix.XXXXXX)
trap 'quivo_remove_prefix_copy "$copy"' EXIT
quivo_use_prefix_copy "$copy"

recorder=$copy/record-link
cat >"$recorder" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$copy/opened-links.txt"
SCRIPT
chmod +x "$recorder"
timeout 60 wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$recorder" /f \
    >/dev/null 2>&1
export QUIVO_OPENED_LINKS="Z:$copy/opened-links.txt"
timeout 180 wine "$@"
