#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Runs a command with a screen reader's view of the desktop: a private D-Bus session, the
# accessibility bus it starts on demand (at-spi-bus-launcher, and the registry on it) with
# accessibility switched on, as a screen reader switches it on. Qt's applications in it report
# to that bus. The bus, what it activates (dconf among them) and the command have a home of
# their own. Use it inside an X session (tests/x11_session.sh), where Qt's AT-SPI bridge runs.
# Usage: atspi_session.sh command [args...]
set -euo pipefail
if [[ -z ${ATSPI_SESSION_INSIDE:-} ]]; then
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    source "$here/scratch_home.sh"
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    use_scratch_home "$scratch"
    status=0
    ATSPI_SESSION_SERVICES=$scratch/services ATSPI_SESSION_INSIDE=1 \
        dbus-run-session -- "$0" "$@" || status=$?
    # The bus is gone; the services it started end as they lose it, writing into the home.
    [[ -f $scratch/services ]] && mapfile -t services <"$scratch/services" &&
        await_end "${services[@]}"
    exit "$status"
fi
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null
# A screen reader says so where the bus has a property for it: at-spi2-core 2.62 dropped it.
properties=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.GetAll string:org.a11y.Status)
if [[ $properties == *ScreenReaderEnabled* ]]; then
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
        variant:boolean:true >/dev/null
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
status=0
"$@" || status=$?
# The services the bus started, for the outer half to await once the bus is gone.
bus=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus 2>/dev/null |
    awk '{print $2}') || true
if [[ $bus =~ ^[0-9]+$ ]]; then
    source "$(dirname "${BASH_SOURCE[0]}")/scratch_home.sh"
    bus_services "$bus" >"$ATSPI_SESSION_SERVICES"
fi
exit "$status"
