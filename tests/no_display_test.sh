#!/usr/bin/env bash
# Velorand without a display: with neither DISPLAY nor WAYLAND_DISPLAY, and with an X display
# that no server answers, it prints one line that says so and exits with status 1.
# Usage: no_display_test.sh <velorand binary>
set -euo pipefail
binary=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check() {
    local what=$1
    shift
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch" "$@" \
        "$binary" >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$what: status $status, stderr: $(cat "$scratch/err")"
    [[ $status == 1 ]] || { echo "expected status 1" >&2; exit 1; }
    [[ $(wc -l <"$scratch/err") == 1 && ! -s $scratch/out ]] ||
        { echo "expected one line on stderr and nothing on stdout" >&2; exit 1; }
    grep -q 'cannot open a display' "$scratch/err"
    grep -q 'xvfb-run' "$scratch/err"
}

check "no display at all"
# A display number no server listens on: the connection is refused.
check "a display nobody answers" DISPLAY=:987
