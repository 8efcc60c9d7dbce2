#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The program as a desktop matches its windows to its menu entry: on Wayland its window's
# app_id is the entry's name, on X11 its window's WM_CLASS is the entry's StartupWMClass, and
# there its window is a normal one, transient for nothing. Runs the program on the display the
# session gives (tests/wayland_session.sh or tests/x11_session.sh), reads what it tells the
# display, then ends it.
# Usage: identity_session.sh <velorand binary> <application id> <menu entry template>
set -euo pipefail
binary=$1
app_id=$2
entry=$3
scratch=$(mktemp -d)
program=
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until `condition` holds, as long as the program runs: 30 s at most.
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        kill -0 "$program" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    # The client's side of the protocol, as libwayland logs it: an object is interface@id up to
    # libwayland 1.22, interface#id from 1.23.
    WAYLAND_DEBUG=client "$binary" 2>"$scratch/protocol" &
    program=$!
    set_app_id() { grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$scratch/protocol"; }
    wait_for set_app_id || { echo "the window never gave an app_id" >&2; exit 1; }
    given=$(grep -o 'set_app_id("[^"]*")' "$scratch/protocol" | head -1)
    echo "Wayland: $given"
    [[ $given == "set_app_id(\"$app_id\")" ]] || { echo "expected the app_id $app_id" >&2; exit 1; }
else
    "$binary" &
    program=$!
    # The program's top-level window, by its title.
    window_id() { xwininfo -root -tree | awk '/"Velorand": \(/ { print $1; exit }'; }
    shown() { [[ -n $(window_id) ]] && xwininfo -id "$(window_id)" | grep -q IsViewable; }
    wait_for shown || { echo "the window never appeared" >&2; exit 1; }
    # A main window, as task bars and switchers list it: of the normal type, transient for
    # nothing (a dialog is transient for its program's client leader).
    window_type=$(xprop -id "$(window_id)" _NET_WM_WINDOW_TYPE)
    transient=$(xprop -id "$(window_id)" WM_TRANSIENT_FOR)
    echo "X11: $window_type; $transient"
    [[ $window_type == "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" ]] ||
        { echo "the window is not of the normal type alone" >&2; exit 1; }
    [[ $transient == *"not found"* ]] || { echo "the window is transient for another" >&2; exit 1; }
    wm_class=$(xprop -id "$(window_id)" WM_CLASS)
    wm_class_name=$(sed -n 's/^StartupWMClass=//p' "$entry")
    echo "X11: $wm_class; StartupWMClass=$wm_class_name"
    [[ -n $wm_class_name && $wm_class == *", \"$wm_class_name\"" ]] ||
        { echo "the window's class is not the menu entry's StartupWMClass" >&2; exit 1; }
fi
