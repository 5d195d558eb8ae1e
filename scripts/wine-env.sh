# Sourced by the scripts that run Windows programs: a Wine prefix of the build tree and a
# virtual display. Safe to source many times; the first time creates what is missing.
quivo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$quivo_root/build/windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QUIVO_DISPLAY_NUMBER=${QUIVO_DISPLAY_NUMBER:-91}
export DISPLAY=${QUIVO_DISPLAY:-:$QUIVO_DISPLAY_NUMBER}

# True when an X server answers on $DISPLAY. A socket file alone proves nothing: a machine
# started from a saved disk can keep the socket and lock of a server that no longer runs.
quivo_display_answers() {
    xdpyinfo -display "$DISPLAY" >/dev/null 2>&1
}

quivo_start_display() {
    quivo_display_answers && return 0
    local number=${DISPLAY#:}
    number=${number%%.*}
    local lock=/tmp/.X$number-lock
    if [ -e "$lock" ]; then
        local owner
        owner=$(tr -d ' ' <"$lock" 2>/dev/null)
        # Left by a server that is gone: Xvfb refuses the number until both files are removed.
        if [ -z "$owner" ] || ! kill -0 "$owner" 2>/dev/null; then
            rm -f "$lock" "/tmp/.X11-unix/X$number"
        fi
    fi
    local log=${TMPDIR:-/tmp}/quivo-xvfb-$number.log
    (Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$log" 2>&1 &)
    for _ in $(seq 100); do
        quivo_display_answers && return 0
        sleep 0.1
    done
    echo "no X server answers on $DISPLAY; Xvfb printed:" >&2
    cat "$log" >&2
    return 1
}

quivo_prepare_prefix() {
    if [ ! -f "$WINEPREFIX/.quivo-ready" ]; then
        mkdir -p "$WINEPREFIX"
        timeout 300 wineboot -i >/dev/null 2>&1 || true
        # A crash must end the program with a backtrace, not hang on a dialog nobody closes.
        timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        # Report Windows 10 (build 18362) as the system version.
        timeout 60 winecfg -v win10 >/dev/null 2>&1 || true
        timeout 60 wineserver -w || true
        touch "$WINEPREFIX/.quivo-ready"
    fi
}
