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

# Removes the lock and socket of display $1 when the server that made them is gone (its process
# no longer exists, or the number now belongs to another program): Xvfb refuses the number
# until both are removed.
quivo_clear_dead_display() {
    local lock=/tmp/.X$1-lock owner
    [ -e "$lock" ] || return 0
    owner=$(tr -d ' ' <"$lock" 2>/dev/null)
    case $(cat "/proc/$owner/comm" 2>/dev/null) in
    Xvfb | Xorg | X) ;;
    *) rm -f "$lock" "/tmp/.X11-unix/X$1" ;;
    esac
}

# Waits up to 10 s for a server on $DISPLAY, or until the server process $1 has ended.
quivo_wait_for_display() {
    for _ in $(seq 100); do
        quivo_display_answers && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

quivo_start_display() {
    quivo_display_answers && return 0
    local number=${DISPLAY#:}
    number=${number%%.*}
    quivo_clear_dead_display "$number"
    local log=${TMPDIR:-/tmp}/quivo-xvfb.log
    local server
    server=$(Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$log" 2>&1 & echo $!)
    quivo_wait_for_display "$server" && return 0
    # The number stays taken: let Xvfb pick a free one, and hand it to every program started
    # from here on.
    local picked=${TMPDIR:-/tmp}/quivo-xvfb-display.$$
    rm -f "$picked"
    server=$(Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$picked" >>"$log" 2>&1 &
        echo $!)
    for _ in $(seq 100); do
        [ -s "$picked" ] && break
        sleep 0.1
    done
    if [ -s "$picked" ]; then
        export QUIVO_DISPLAY=:$(tr -d '[:space:]' <"$picked")
        export DISPLAY=$QUIVO_DISPLAY
        rm -f "$picked"
        quivo_wait_for_display "$server" && return 0
    fi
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

# The virtual display has no window manager, so nobody draws the windows' frames and captions;
# while this is on, Wine draws them itself and a screenshot shows a window with its title.
# quivo_frames_by_window_manager turns it off again (the prefix as the other tests know it).
quivo_frames_by_wine() {
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f \
        >/dev/null 2>&1
}
quivo_frames_by_window_manager() {
    timeout 60 wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Decorated /f >/dev/null 2>&1
    true
}

# Copies the prepared test prefix into the folder $1 (made when missing) and uses the copy from
# here on, for tests that change the prefix: the shared one stays as it is. The copy is not
# marked ready.
quivo_use_prefix_copy() {
    mkdir -p "$1"
    cp -a "$WINEPREFIX/." "$1/"
    rm -f "$1/.quivo-ready"
    export WINEPREFIX=$1
}

# Ends every process of the prefix copy $1 and removes the copy.
quivo_remove_prefix_copy() {
    WINEPREFIX=$1 timeout 30 wineserver -k >/dev/null 2>&1
    rm -rf "$1"
}
