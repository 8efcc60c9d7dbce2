#!/usr/bin/env bash
# Velorand without a display: with neither DISPLAY nor WAYLAND_DISPLAY, with an X display that
# no server answers, and with a platform Qt does not have, it prints one line that says what
# went wrong and exits with status 1.
# Usage: no_display_test.sh <velorand binary>
set -euo pipefail
binary=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check() {
    local what=$1 expected=$2
    shift 2
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch" "$@" \
        "$binary" >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$what: status $status, stderr: $(cat "$scratch/err")"
    [[ $status == 1 ]] || { echo "expected status 1" >&2; exit 1; }
    [[ $(wc -l <"$scratch/err") == 1 && ! -s $scratch/out ]] ||
        { echo "expected one line on stderr and nothing on stdout" >&2; exit 1; }
    grep -Eq "$expected" "$scratch/err" || { echo "expected: $expected" >&2; exit 1; }
}

display='cannot open a display.*xvfb-run'
check "no display at all" "$display"
# A display number no server listens on: the connection is refused.
check "a display nobody answers" 'cannot open a display \(platform "xcb"\).*xvfb-run' DISPLAY=:987
# A platform that does not exist is named, with the ones that do.
check "a platform Qt does not have" 'no platform "foo".*platforms here are: .*xcb' QT_QPA_PLATFORM=foo
