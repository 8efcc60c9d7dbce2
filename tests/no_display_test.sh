#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Velorand without a display: with neither DISPLAY nor WAYLAND_DISPLAY, with an X display that
# no server answers, with no Wayland compositor (under each name of Qt's Wayland platform), and
# with a platform Qt does not have, it prints one line that says what went wrong and exits with
# status 1. In a Wayland session (a compositor's socket there) a Wayland platform that no plugin
# of this Qt serves is named as missing. Which platforms Qt has is what Qt reports of its plugins
# (QT_DEBUG_PLUGINS): the names in each plugin's metadata, whatever its file is called (Qt 6.4
# has a file for each Wayland platform, Qt 6.11 one that serves three).
# Usage: no_display_test.sh <velorand binary> <Qt's platform plugin folder>
set -euo pipefail
binary=$1
plugins=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check() {
    local what=$1 expected=$2
    shift 2
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH \
        XDG_RUNTIME_DIR="$scratch" "$@" "$binary" >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$what: status $status, stderr: $(cat "$scratch/err")"
    [[ $status == 1 ]] || { echo "expected status 1" >&2; exit 1; }
    [[ $(wc -l <"$scratch/err") == 1 && ! -s $scratch/out ]] ||
        { echo "expected one line on stderr and nothing on stdout" >&2; exit 1; }
    grep -Eq "$expected" "$scratch/err" || { echo "expected: $expected" >&2; exit 1; }
}

check "no display at all" 'cannot open a display.*; run it in a desktop session, or under xvfb-run'
# A display number no server listens on: the connection is refused.
check "a display nobody answers" \
    '^velorand: cannot open a display \(platform "xcb"\); run it in a desktop session, or under xvfb-run for a virtual one$' \
    DISPLAY=:987
# Every name Qt's Wayland platforms go by, whether this Qt has that plugin or not: without a
# compositor the display is what is missing.
for platform in wayland wayland-egl wayland-brcm wayland-xcomposite-egl wayland-xcomposite-glx; do
    check "no Wayland compositor, $platform" \
        "^velorand: cannot open a display \\(platform \"$platform\"\\); run it in a desktop session" \
        QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=velorand-nobody-$$
done
# Ends the program PID once FILE holds PATTERN (as grep reads it), or once it
# has ended by itself; gives up after 30 s.
await_and_end() {
    local pid=$1 pattern=$2 file=$3
    for _ in $(seq 600); do
        grep -q -- "$pattern" "$file" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# The platform names ("keys") that Qt finds in the metadata of each plugin in its folder, as it
# reports them while it starts a platform it has: one line "FILE NAME" for each. Nothing of the
# caller's logging settings shapes or silences the report.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_PLUGIN_PATH -u QT_MESSAGE_PATTERN -u QT_LOGGING_RULES \
    QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 XDG_RUNTIME_DIR="$scratch" \
    XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS="$scratch/config" "$binary" \
    >"$scratch/out" 2>"$scratch/plugins" &
await_and_end $! 'libqoffscreen\.so" loaded library' "$scratch/plugins"
awk -v dir="$plugins/" '
    match($0, /Found metadata in lib [^,]*,/) { file = substr($0, RSTART + 22, RLENGTH - 23) }
    match($0, /Got keys from plugin meta data QList\(.*\)/) && file != "" {
        n = split(substr($0, RSTART + 37, RLENGTH - 38), key, /, /)
        for (i = 1; i <= n; i++) {
            gsub(/"/, "", key[i])
            if (index(file, dir) == 1) print substr(file, length(dir) + 1), key[i]
        }
        file = ""
    }' "$scratch/plugins" | sort -u >"$scratch/keys"
echo "Qt's platform plugins and the names they serve: $(tr '\n' ' ' <"$scratch/keys")"
for plugin in "$plugins"/*.so; do
    grep -q "^${plugin##*/} " "$scratch/keys" ||
        { echo "Qt reported no platform names for $plugin" >&2; exit 1; }
done
grep -q '^libqoffscreen\.so offscreen$' "$scratch/keys" ||
    { echo "Qt's report of its plugins was not read" >&2; exit 1; }
served() { awk -v name="$1" '$2 == name { found = 1 } END { exit !found }' "$scratch/keys"; }

# In a Wayland session, a name of Qt's Wayland platform that no plugin of this Qt serves is what
# is wrong, and is named. The session's socket stands in for its compositor: bound, and left by
# the process that bound it, so that nothing answers a client that would connect to it.
wayland_socket=$scratch/velorand-session
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "$wayland_socket"
[[ -S $wayland_socket ]] || { echo "could not make a socket" >&2; exit 1; }
lacked=0
for platform in wayland wayland-egl wayland-brcm wayland-xcomposite-egl wayland-xcomposite-glx; do
    if served "$platform"; then
        # This Qt has it: it connects, and nobody answers.
        check "a Wayland session nobody answers, $platform" \
            "^velorand: cannot open a display \\(platform \"$platform\"\\); run it in a desktop session" \
            QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=$wayland_socket
    else
        check "a Wayland session, $platform missing" \
            "^velorand: there is no platform \"$platform\" \\(QT_QPA_PLATFORM\\); the platforms here are: [a-z]" \
            QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=$wayland_socket
        lacked=$((lacked + 1))
    fi
done
# Debian's Qt serves two or three of the five; with all five the rows above would name none
# missing.
((lacked > 0)) || { echo "this Qt has every Wayland platform: none was missing" >&2; exit 1; }

# A platform that does not exist is named, with the ones that do: every name the plugins in
# Qt's folder serve.
check "a platform Qt does not have" \
    '^velorand: there is no platform "foo" \(QT_QPA_PLATFORM\); the platforms here are: [a-z]' \
    QT_QPA_PLATFORM=foo
named=$(sed 's/.*the platforms here are: //' "$scratch/err" | tr ',' '\n' | tr -d ' ' | sort)
present=$(awk '{ print $2 }' "$scratch/keys" | sort -u)
echo "platforms present: $(echo $present)"
[[ -n $present && $named == "$present" ]] ||
    { echo "the message names other platforms than Qt's: $(echo $named)" >&2; exit 1; }

# A warning Qt gives while it starts its platform (here about an input plugin it cannot find,
# named in QT_QPA_GENERIC_PLUGINS) still reaches the terminal once the platform stands and the
# window opens.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_PLUGIN_PATH QT_QPA_PLATFORM=offscreen \
    QT_QPA_GENERIC_PLUGINS=velorand-nothing XDG_RUNTIME_DIR="$scratch" "$binary" \
    >"$scratch/out" 2>"$scratch/err" &
await_and_end $! 'velorand-nothing' "$scratch/err"
echo "a warning while it starts: stderr: $(cat "$scratch/err")"
# Qt names the plugin it could not load, in quotes, in its warning.
grep -q '^No such plugin for .*"velorand-nothing"' "$scratch/err" ||
    { echo "the warning did not reach the terminal" >&2; exit 1; }
