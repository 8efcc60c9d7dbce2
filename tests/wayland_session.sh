#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Runs a command as a client of its own headless Weston compositor, on Qt's wayland platform.
# Usage: wayland_session.sh command [args...]
set -euo pipefail
scratch=$(mktemp -d)
chmod 700 "$scratch"
export XDG_RUNTIME_DIR=$scratch
socket=velorand-test-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$scratch/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
# Weston's socket appears once it accepts clients: wait for it while Weston runs, for up to
# a minute (a guard against a hang, not against a slow machine).
deadline=$((SECONDS + 60))
until [[ -S $scratch/$socket ]] || ! kill -0 "$weston" 2>/dev/null || ((SECONDS >= deadline)); do
    sleep 0.05
done
[[ -S $scratch/$socket ]] || { echo "weston did not start" >&2; cat "$scratch/weston.log" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
"$@"
