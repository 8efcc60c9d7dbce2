#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Runs a command as a client of its own headless Wayland compositor on a private socket and a
# session bus of its own, everything in it with a home and XDG folders of its own
# (tests/scratch_home.sh), on Qt's wayland platform unless --platform names another of Qt's
# Wayland platforms (wayland-egl): Weston unless told, or --compositor=kwin_wayland (Plasma's, on a
# 1920x1080 virtual output), --compositor=mutter (GNOME's) or --compositor=sway. Two things of
# a container rather than a desktop: sway refuses to run as root, so as root it runs as the
# unprivileged user nobody; /usr/bin/kwin_wayland carries the file capability cap_sys_resource,
# which a container's bounding set may lack, so a copy without it runs. The command finds the
# compositor in WAYLAND_SESSION_COMPOSITOR, sway's control socket in SWAYSOCK (swaymsg), and the
# session bus of a compositor that has one in WAYLAND_SESSION_BUS, for a command that starts a
# bus of its own (atspi_session.sh). Start-up waits guard against a hang, not a slow machine: a
# minute. With --trace the command's requests to the compositor are traced by libwayland
# (WAYLAND_DEBUG=client) into a file of the session's own that the command finds in
# WAYLAND_TRACE; its other standard error is passed on once it ends.
# Usage: wayland_session.sh [--compositor=NAME] [--platform=NAME] [--trace] command [args...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/scratch_home.sh"
compositor=weston
platform=wayland
trace=false
while (($#)); do
    case $1 in
    --compositor=*) compositor=${1#--compositor=}; shift ;;
    --platform=*) platform=${1#--platform=}; shift ;;
    --trace) trace=true; shift ;;
    *) break ;;
    esac
done
scratch=$(mktemp -d)
chmod 700 "$scratch"
export XDG_RUNTIME_DIR=$scratch
socket=velorand-test-$$
pid=
bus=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    wait 2>/dev/null || true
    [[ -n $bus ]] && end_bus "$bus"
    rm -rf "$scratch"
}
trap cleanup EXIT
use_scratch_home "$scratch/user"
# A session bus of its own, ended with the session: the compositors that need one claim their
# names on it, and the command finds no bus of the caller's.
start_bus() {
    dbus-daemon --session --fork --address="unix:path=$scratch/bus" --print-pid=3 3>"$scratch/bus.pid"
    bus=$(cat "$scratch/bus.pid")
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/bus NO_AT_BRIDGE=1
    export WAYLAND_SESSION_BUS=$DBUS_SESSION_BUS_ADDRESS
}
log=$scratch/compositor.log
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

case $compositor in
weston)
    start_bus
    weston --backend=headless-backend.so \
        --socket="$socket" --idle-time=0 >"$log" 2>&1 &
    ;;
kwin_wayland)
    # The copy keeps the name: KWin's own platform plugin starts only in a binary so called.
    mkdir "$scratch/bin"
    cp "$(command -v kwin_wayland)" "$scratch/bin/kwin_wayland"
    start_bus
    "$scratch/bin/kwin_wayland" \
        --virtual --width 1920 --height 1080 --socket "$socket" --no-lockscreen \
        --no-global-shortcuts --no-kactivities >"$log" 2>&1 &
    ;;
mutter)
    start_bus
    mutter --headless --wayland \
        --no-x11 --wayland-display="$socket" --virtual-monitor 1920x1080 >"$log" 2>&1 &
    ;;
sway)
    # A runtime folder of sway's own, which the client reaches by the socket's full path.
    runtime=$scratch/sway
    mkdir -m 700 "$runtime"
    printf 'output HEADLESS-1 resolution 1920x1080 scale 1\n' >"$scratch/sway.config"
    export SWAYSOCK=$runtime/sway.sock
    user=()
    if ((EUID == 0)); then
        chmod 711 "$scratch"
        chown nobody "$runtime"
        user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    # wlroots' headless back end, drawing in software, no input devices; sway names its socket
    # itself (the only one in its runtime folder).
    (cd "$runtime" && "${user[@]}" env HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SWAYSOCK="$SWAYSOCK" \
        sway -c "$scratch/sway.config") >"$log" 2>&1 &
    ;;
*)
    echo "wayland_session.sh: no compositor $compositor" >&2
    exit 2
    ;;
esac
pid=$!
# The socket appears once the compositor accepts clients.
found_socket() {
    if [[ $compositor == sway ]]; then
        local candidate
        for candidate in "$runtime"/wayland-*; do
            [[ -S $candidate && -S $SWAYSOCK ]] && socket=$candidate && return 0
        done
        return 1
    fi
    [[ -S $scratch/$socket ]]
}
deadline=$((SECONDS + 60))
until found_socket || ! kill -0 "$pid" 2>/dev/null || ((SECONDS >= deadline)); do
    sleep 0.05
done
found_socket || { echo "$compositor did not start" >&2; cat "$log" >&2; exit 1; }

if [[ $compositor == sway ]]; then
    # The client's own runtime folder, private as Qt wants it.
    mkdir -m 700 "$scratch/client"
    export XDG_RUNTIME_DIR=$scratch/client
fi
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=$platform WAYLAND_SESSION_COMPOSITOR=$compositor
if $trace; then
    export WAYLAND_TRACE=$scratch/wayland.trace
    status=0
    WAYLAND_DEBUG=client "$@" 2>"$WAYLAND_TRACE" || status=$?
    # libwayland's lines start with a time stamp in brackets: seconds, or from 1.26 the time of
    # day (12:24:20.793476).
    grep -v '^\[ *[0-9.:]*\]' "$WAYLAND_TRACE" >&2 || true
    exit "$status"
fi
"$@"
