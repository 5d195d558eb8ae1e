# Sourced by the scripts that run Windows programs: a Wine prefix of the build tree and a
# virtual display. Safe to source many times; the first time creates what is missing.
quivo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$quivo_root/build/windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QUIVO_DISPLAY_NUMBER=${QUIVO_DISPLAY_NUMBER:-91}
export DISPLAY=${QUIVO_DISPLAY:-:$QUIVO_DISPLAY_NUMBER}

quivo_start_display() {
    if [ ! -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
        (Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &)
        for _ in $(seq 50); do
            [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && break
            sleep 0.1
        done
    fi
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
