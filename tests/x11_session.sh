#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Runs a command on an X server of its own: a fresh Xvfb (1920x1080 unless told), with a window
# manager when --wm is given (openbox, or --wm=kwin_x11, --wm=xfwm4, --wm=mutter: Plasma's,
# Xfce's and GNOME's), on Qt's xcb platform whatever the caller's
# environment says. Exits with the command's status. Any number of sessions can run at once:
# each Xvfb picks a free display itself (-displayfd). The command finds the server's process
# id in X11_SESSION_SERVER_PID, and X11_SESSION_WM is set when a window manager runs. The
# session has a D-Bus session bus of its own, and everything in it a home and XDG folders of
# its own (tests/scratch_home.sh), removed at its end. Each
# start-up wait guards against a server that never comes, not against a slow machine: it
# gives up after a minute.
# Usage: x11_session.sh [--wm[=NAME]] [--screen WxHxD] -- command [args...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/scratch_home.sh"
wm=
screen=1920x1080x24
while (($#)); do
    case $1 in
    --wm) wm=openbox ;;
    --wm=*) wm=${1#--wm=} ;;
    --screen) screen=$2; shift ;;
    --) shift; break ;;
    *) echo "usage: x11_session.sh [--wm[=NAME]] [--screen WxHxD] -- command..." >&2; exit 2 ;;
    esac
    shift
done

# Runs a check until it holds, for up to a minute; fails if it never does.
wait_until() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}
server_answers() {
    xprop -root >/dev/null 2>&1 || ! kill -0 "$X11_SESSION_SERVER_PID" 2>/dev/null
}
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

scratch=$(mktemp -d)
pids=()
bus=
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [[ -n $bus ]] && end_bus "$bus"
    rm -rf "$scratch"
}
trap cleanup EXIT
use_scratch_home "$scratch/user"

# Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
# Without -noreset it would reset whenever its last client leaves, and a client that came
# during the reset (the check below, the test's own xprop) would find no server.
exec {numbers}<> <(:)
Xvfb -displayfd "$numbers" -screen 0 "$screen" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
export X11_SESSION_SERVER_PID=$!
read -r -t 60 -u "$numbers" number || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=:$number
export XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# Wait until the server answers a client, as long as it runs.
wait_until server_answers || true
xprop -root >/dev/null || { echo "Xvfb on $DISPLAY does not answer" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }

# A session bus of its own: KWin and mutter claim their names on it, xfwm4 reads its settings
# through the xfconfd it starts, and a client finds no bus of the caller's (nor starts one for
# the display by itself, as libdbus does for a client without a bus).
dbus-daemon --session --fork --address="unix:path=$scratch/bus" --print-pid=3 3>"$scratch/bus.pid"
bus=$(cat "$scratch/bus.pid")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/bus

if [[ -n $wm ]]; then
    case $wm in
    openbox) wm_command=(openbox --sm-disable) ;;
    kwin_x11) wm_command=(kwin_x11) ;;
    xfwm4) wm_command=(xfwm4 --compositor=off) ;;
    mutter) wm_command=(mutter --x11 --sm-disable) ;;
    *) echo "x11_session.sh: no window manager $wm" >&2; exit 2 ;;
    esac
    NO_AT_BRIDGE=1 "${wm_command[@]}" >"$scratch/wm.log" 2>&1 &
    pids+=($!)
    # A window manager announces itself on the root window.
    wait_until wm_announced ||
        { echo "$wm did not start" >&2; cat "$scratch/wm.log" >&2; exit 1; }
    export X11_SESSION_WM=$wm
else
    unset X11_SESSION_WM
fi

"$@"
