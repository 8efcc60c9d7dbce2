#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The sessions leave the caller's home as they found it. A caller's home holds a screen
# reader user's desktop settings (the screen reader and the toolkits' accessibility switched
# on, in dconf); sessions that would write into it if they could are run from it: xfwm4 (its
# settings, through the xfconfd its bus starts), a client of the session's bus (where it has
# none, libdbus starts one for the display and notes it in ~/.dbus), a settings write through dconf on a screen
# reader's bus, Orca (its settings, through dconf), and mutter's Wayland session. Afterwards the
# caller's home holds what it held, byte for byte, and a session sees none of its settings.
# Usage: scratch_home_test.sh
set -euo pipefail
tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
caller=$(mktemp -d)
trap 'rm -rf "$caller"' EXIT
export HOME=$caller XDG_CONFIG_HOME=$caller/.config XDG_DATA_HOME=$caller/.local/share \
    XDG_CACHE_HOME=$caller/.cache XDG_STATE_HOME=$caller/.local/state
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR

# The caller's settings, written as a desktop writes them: through dconf on a bus of its own.
dbus-run-session -- sh -c 'gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true &&
    gsettings set org.gnome.desktop.interface toolkit-accessibility true'
[[ -s $caller/.config/dconf/user ]] || { echo "the caller's dconf was not written" >&2; exit 1; }
snapshot() { (cd "$caller" && find . -printf '%p %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
before=$(snapshot)

sessions_ran=0
run() {
    echo "== $*"
    "$@" || { echo "scratch_home_test: the session failed: $*" >&2; exit 1; }
    sessions_ran=$((sessions_ran + 1))
}
run "$tests/x11_session.sh" --wm=xfwm4 -- true
run "$tests/x11_session.sh" -- dbus-send --session --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.Peer.Ping
# Inside a session the screen reader is off, as in a fresh account: the caller's is not seen.
# (A screen reader's session switches it on itself: at-spi-bus-launcher writes it.)
seen=$("$tests/x11_session.sh" -- gsettings get org.gnome.desktop.a11y.applications \
    screen-reader-enabled)
[[ $seen == false ]] ||
    { echo "a session saw the caller's screen reader setting: $seen" >&2; exit 1; }
run "$tests/x11_session.sh" -- "$tests/atspi_session.sh" \
    gsettings set org.gnome.desktop.interface toolkit-accessibility true
run "$tests/x11_session.sh" --wm -- "$tests/orca_session.sh" true
run "$tests/wayland_session.sh" --compositor=mutter true

after=$(snapshot)
if [[ $after != "$before" ]]; then
    echo "scratch_home_test: the sessions changed the caller's home:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
fi
echo "scratch_home_test: $sessions_ran sessions left the caller's home as it was"
