#!/usr/bin/env bash
# Runs quivo.exe in a copy of the test prefix changed for one scenario, so the shared prefix
# stays as it is:
#   scale-150  LogPixels 144 on a large virtual display of its own: the window opens at 150 %.
#   windows-7  the prefix reports Windows 7: the window opens and no dark-mode function is
#              called (checked against the same trace under Windows 10, where they are).
#   system-theme  the window tests that change the user's theme settings.
# Usage: prefix_copy_scenario.sh <scenario> <shell_driver.exe> <quivo.exe> [driver options]
#        prefix_copy_scenario.sh system-theme <win_unit_tests.exe>
set -uo pipefail
scenario=$1
driver=$2
exe=${3:-}
driver_options=("${@:4}")
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

copy=$(mktemp -d /tmp/quivo-prefix.XXXXXX)
xvfb_pid=
cleanup() {
    quivo_remove_prefix_copy "$copy"
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
quivo_use_prefix_copy "$copy"

set_value() {
    timeout 60 wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1
}

# A display of its own, large enough for the window at 150 %.
start_large_display() {
    local number
    for number in $(seq 120 160); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 3200x2000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 100); do
        quivo_display_answers && break
        sleep 0.1
    done
}

# Calls into the dark-mode exports and the caption attribute, as Wine's relay trace shows them.
# The trace leaves out uxtheme's unnamed exports, so under Windows 10 it is the caption attribute
# that shows; which exports are called on which version is checked with fakes in win_unit_tests.
dark_mode_calls() {
    grep -cE 'Call (uxtheme\.(104|132|133|135)|dwmapi\.DwmSetWindowAttribute)\(' "$1"
}

case "$scenario" in
scale-150)
    start_large_display
    set_value 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 144
    timeout 60 wineserver -w
    timeout 180 wine "$driver" layout "$exe" 1.5 "${driver_options[@]}"
    ;;
windows-7)
    set_value 'HKCU\Software\Wine\Debug' RelayInclude REG_SZ 'uxtheme.*;dwmapi.*'
    trace=$copy/relay.log
    WINEDEBUG=+relay timeout 180 wine "$driver" layout "$exe" 1.0 "${driver_options[@]}" 2>"$trace" || exit 1
    calls_on_10=$(dark_mode_calls "$trace")
    echo "dark-mode calls under Windows 10: $calls_on_10"
    if [ "$calls_on_10" -eq 0 ]; then
        echo "FAIL: the trace shows no dark-mode call under Windows 10; it cannot tell"
        exit 1
    fi
    timeout 60 winecfg -v win7 >/dev/null 2>&1
    timeout 60 wineserver -w
    WINEDEBUG=+relay timeout 180 wine "$driver" layout "$exe" 1.0 "${driver_options[@]}" 2>"$trace" || exit 1
    calls_on_7=$(dark_mode_calls "$trace")
    echo "dark-mode calls under Windows 7: $calls_on_7"
    if [ "$calls_on_7" -ne 0 ]; then
        grep -E 'Call (uxtheme|dwmapi)\.' "$trace" | head -5
        echo "FAIL: dark-mode functions were called under Windows 7"
        exit 1
    fi
    echo "ok  : no dark-mode call under Windows 7"
    ;;
system-theme)
    QUIVO_OWN_PREFIX=1 timeout 180 wine "$driver" --gtest_filter='SystemThemeTest.*'
    ;;
*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
