#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The program as its Debian package ships it, on the X server the session gives
# (tests/x11_session.sh): unpacked from the package, it opens its window with its icon
# (_NET_WM_ICON), and every Qt plugin it has loaded by then (the xcb platform, the SVG icon
# engine that draws the icon, the input context) is shipped by a package the package depends
# on, so that `apt-get install` of it alone brings them. Qt's SVG plugins moved from libqt6svg6
# into a package of their own in Debian 13.
# Usage: package_window.sh <build-dir> <Qt's plugin folder>
set -euo pipefail
build=$1
qt_plugins=$(realpath "$2")
scratch=$(mktemp -d)
program=
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/velorand_*.deb)
dpkg-deb -x "$deb" "$scratch/root"
# The package's names in Depends, alternatives included, without their versions.
depends=$(dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' |
    grep -v '^$')
echo "Depends: $(echo $depends)"

# Waits until `condition` holds, as long as the program runs: a minute at most.
wait_for() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        ((SECONDS < deadline)) && kill -0 "$program" 2>/dev/null || return 1
        sleep 0.05
    done
}
# Started as a desktop with no settings of its own starts it: no platform theme, input method
# or plugin folder of the caller's.
env -u QT_PLUGIN_PATH -u QT_QPA_PLATFORMTHEME -u QT_IM_MODULE -u QT_IM_MODULES \
    -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GTK_MODULES \
    "$scratch/root/usr/games/velorand" &
program=$!
window_id() { xwininfo -root -tree | awk '/"Velorand": \(/ { print $1; exit }'; }
shown() { [[ -n $(window_id) ]] && xwininfo -id "$(window_id)" | grep -q IsViewable; }
has_icon() { xprop -id "$(window_id)" _NET_WM_ICON | grep -q 'Icon ('; }
wait_for shown || { echo "the packaged program's window never appeared" >&2; exit 1; }
wait_for has_icon || { echo "the packaged program's window has no icon" >&2; exit 1; }
xprop -id "$(window_id)" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u

plugins=$(awk -v dir="$qt_plugins/" 'index($6, dir) == 1 { print $6 }' "/proc/$program/maps" |
    sort -u)
[[ -n $plugins ]] || { echo "no Qt plugin under $qt_plugins is loaded" >&2; exit 1; }
grep -q '/iconengines/\|/imageformats/' <<<"$plugins" ||
    { echo "no SVG plugin drew the icon: $(echo $plugins)" >&2; exit 1; }
status=0
for plugin in $plugins; do
    owner=$(dpkg-query --search "$plugin" | cut -d: -f1)
    echo "${plugin#"$qt_plugins/"}: $owner"
    grep -qx -- "$owner" <<<"$depends" ||
        { echo "the package does not depend on $owner, which ships $plugin" >&2; status=1; }
done
exit "$status"
