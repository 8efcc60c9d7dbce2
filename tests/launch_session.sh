#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The installed menu entry launched the way desktops launch it: through GLib's DesktopAppInfo
# (GNOME Shell, Xfce and most launchers) or gtk-launch. The program's own window opens, with no
# terminal around it. Installs the build into a scratch prefix and runs on the X display the
# session gives (tests/x11_session.sh, no window manager: every client window is the root's).
# Usage: launch_session.sh <build-dir> <application id> <launcher> [args...]
#   the launcher is given the application id last: gtk-launch, or tests/desktop_launch.py
set -euo pipefail
build=$1
app_id=$2
shift 2
scratch=$(mktemp -d)
cleanup() {
    [[ -n ${program:-} ]] && kill "$program" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
binary=$scratch/usr/games/velorand
# The install's menu entry alone, as a desktop finds it.
export XDG_DATA_DIRS=$scratch/usr/share XDG_DATA_HOME=$scratch/data HOME=$scratch
export XDG_CONFIG_HOME=$scratch/config XDG_CONFIG_DIRS=$scratch/config
unset QT_QPA_PLATFORM

# Waits until `condition` holds: 60 s at most, a guard against a hang.
wait_for() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}
# The mapped client windows, each as "id pid".
mapped_windows() {
    xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r id; do
        xwininfo -id "$id" | grep -q IsViewable || continue
        echo "$id $(xprop -id "$id" _NET_WM_PID | sed -n 's/.* = //p')"
    done
}
velorand_shown() { xwininfo -root -tree | grep -q '"Velorand": ('; }

# The launcher prints the process it started, if it tells (into a file: the program it starts
# keeps its output open).
"$@" "$app_id" >"$scratch/launched"
launched=$(cat "$scratch/launched")
[[ -z $launched ]] || echo "the launcher started process $launched"

wait_for velorand_shown || { echo "the window never appeared" >&2; exit 1; }
wait_for eval '[[ -n $(mapped_windows) ]]' || { echo "the window was never mapped" >&2; exit 1; }
# One window, its process known; a window that stays beside it (a terminal's) fails. Windows
# read while the program is still mapping may not say their process yet.
one_window() {
    windows=$(mapped_windows)
    [[ $(wc -l <<<"$windows") == 1 && -n $(cut -s -d' ' -f2 <<<"$windows") ]]
}
if ! wait_for one_window; then
    echo "mapped windows (id pid): $(echo $windows)"
    echo "another window opened beside the program's" >&2
    exit 1
fi
echo "mapped windows (id pid): $(echo $windows)"
program=$(cut -d' ' -f2 <<<"$windows")
exe=$(readlink "/proc/$program/exe")
echo "the window's process runs $exe"
[[ $exe == "$binary" ]] || { echo "the window is not the installed program's" >&2; exit 1; }
# What the launcher started is the program itself, not a terminal that runs it.
[[ -z $launched || $launched == "$program" ]] ||
    { echo "the launcher started $(readlink "/proc/$launched/exe" || echo "$launched")" >&2; exit 1; }
