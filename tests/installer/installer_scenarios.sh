#!/usr/bin/env bash
# quivo-setup.exe under Wine, in a copy of the test prefix so the shared one stays as it is.
#   silent  an older version installed, then this one silently over it; the installed copy
#           checked and started, a silent uninstall, and what stays afterwards; installed again,
#           a file of the user's put in the program's folder, and uninstalled: the file stays
#   pages   a silent install, then the installer run over a running copy, interactively, in
#           English and in Russian (the system's language), with a screenshot of each page in
#           build/test-artifacts/installer/ and the build's picture checked on the welcome and
#           finish pages; then, with only a stale per-user key of version 0.0.0.0, the runtime
#           page; with a per-machine one beside it, no runtime page. The runtime page's link is
#           clicked in both languages; a stand-in browser records what it opens.
# Usage: installer_scenarios.sh silent|pages <installer_driver.exe> <quivo-setup.exe> <quivo.exe>
#                               <runtime folder>
set -uo pipefail
scenario=$1
driver=$2
setup=$3
exe=$4
runtime=$5
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

copy=$(mktemp -d /tmp/quivo-prefix.XXXXXX)
trap 'quivo_remove_prefix_copy "$copy"' EXIT
quivo_use_prefix_copy "$copy"

failed=0
step() {
    echo "== $1"
    shift
    "$@" || { echo "FAIL: step ended with $?"; failed=1; }
}
# Every process of the prefix has ended (the uninstaller runs from a copy of itself and returns
# at once).
wait_for_prefix() {
    timeout 60 wineserver -w
}
silent_install() {
    timeout 120 wine "$setup" /S && wait_for_prefix
}
# The welcome and finish pages' picture, drawn by the build beside the installer.
picture=$(dirname "$setup")/wizard-picture.bmp
programs=$(find "$copy/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -n 1)
programs=$programs/AppData/Local/Programs/Quivo

# An installer of an older version (1.0.0) made here from the same script, holding another
# program (the driver's bytes) as its quivo.exe.
older_install() {
    local older=$copy/older
    mkdir -p "$older"
    sed -e 's/^!define QUIVO_VERSION_TEXT .*/!define QUIVO_VERSION_TEXT "1.0.0"/' \
        -e 's/^!define QUIVO_VERSION_NUMBERS .*/!define QUIVO_VERSION_NUMBERS "1.0.0.0"/' \
        "$(dirname "$setup")/product_identity.nsh" >"$older/identity.nsh"
    makensis -V1 -INPUTCHARSET UTF8 -DQUIVO_IDENTITY="$older/identity.nsh" -DQUIVO_EXE="$driver" \
        -DQUIVO_ICON="$root/icons/icon.ico" -DQUIVO_PICTURE="$picture" \
        -DQUIVO_SETUP="$older/quivo-setup.exe" \
        "$root/installer/quivo.nsi" || return 1
    timeout 120 wine "$older/quivo-setup.exe" /S && wait_for_prefix || return 1
    timeout 60 wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.korvanex.quivo.desktop' \
        /v DisplayVersion | grep -q '1\.0\.0'
}

case "$scenario" in
silent)
    step "older version installed" older_install
    step "silent install over it" silent_install
    step "installed" timeout 180 wine "$driver" installed "$exe" "$runtime"
    step "silent uninstall" bash -c "timeout 120 wine '$programs/uninstall.exe' /S && timeout 60 wineserver -w"
    step "removed" timeout 60 wine "$driver" removed
    step "installed again" silent_install
    step "a file of the user's in the program's folder" timeout 60 wine "$driver" user-file
    step "uninstalled again" bash -c "timeout 120 wine '$programs/uninstall.exe' /S && timeout 60 wineserver -w"
    step "the user's file stays" timeout 60 wine "$driver" removed-beside-user-file
    ;;
pages)
    # Russian as the system's language: a locale of the test's own, so the machine needs none.
    locales=$copy/locales
    mkdir -p "$locales"
    localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" 2>/dev/null
    shots=$root/build/test-artifacts/installer
    rm -rf "$shots"
    mkdir -p "$shots"
    # Web links open in a stand-in browser that only records the address.
    opened=$copy/opened-links.txt
    cat >"$copy/record-link" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$opened"
SCRIPT
    chmod +x "$copy/record-link"
    timeout 60 wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ \
        /d "$copy/record-link" /f >/dev/null 2>&1
    step "silent install" silent_install
    step "over a running copy, English" \
        env LANG=en_US.UTF-8 LC_ALL= timeout 240 wine "$driver" over-running "$setup" "$runtime" "$shots" en "$picture"
    wait_for_prefix
    step "over a running copy, Russian" \
        env LOCPATH="$locales" LANG=ru_RU.UTF-8 LC_ALL= timeout 240 wine "$driver" over-running "$setup" "$runtime" "$shots" ru "$picture"
    wait_for_prefix
    echo "== the download link opened:"
    cat "$opened" 2>/dev/null
    if [ "$(grep -c '^https://developer.microsoft.com/microsoft-edge/webview2/$' "$opened" 2>/dev/null)" = 2 ]; then
        echo "ok  : each language's link opened Microsoft's download page"
    else
        echo "FAIL: the links did not open Microsoft's download page once in each language"
        failed=1
    fi
    client_key='Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
    timeout 60 wine reg add "HKCU\\$client_key" /v pv /t REG_SZ /d 0.0.0.0 /f >/dev/null 2>&1
    step "only a stale runtime registered" env LANG=en_US.UTF-8 LC_ALL= timeout 240 wine "$driver" runtime-stale "$setup"
    wait_for_prefix
    timeout 60 wine reg add "HKLM\\$client_key" /v pv /t REG_SZ /d 120.0.2210.91 /f /reg:32 \
        >/dev/null 2>&1
    step "a runtime registered" env LANG=en_US.UTF-8 LC_ALL= timeout 240 wine "$driver" runtime-found "$setup"
    for bmp in "$shots"/*.bmp; do
        [ -e "$bmp" ] || continue
        convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
    done
    ls "$shots"
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
exit "$failed"
