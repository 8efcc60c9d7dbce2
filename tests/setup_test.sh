#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The set-up's two package lists: ./run's holds what building and running the program needs and
# no test tool; ./test's holds the test tools besides.
# Usage: setup_test.sh <scripts/setup> <Qt's plugin folder>
set -euo pipefail
setup=$1
qt_plugins=$2
run_list=$("$setup" --list)
test_list=$("$setup" --list --tests)
echo "./run installs: $(echo $run_list)"
has() { grep -qx -- "$2" <<<"$1"; }
for package in g++ cmake qt6-base-dev libxcb1-dev qt6-wayland fonts-liberation2; do
    has "$run_list" "$package" || { echo "./run does not install $package" >&2; exit 1; }
done
# Qt's SVG image plugin, which draws the window icon, in whichever package ships it here.
svg_plugin=$qt_plugins/imageformats/libqsvg.so
svg_package=$(dpkg-query --search "$svg_plugin" | cut -d: -f1)
has "$run_list" "$svg_package" ||
    { echo "./run does not install $svg_package, which ships $svg_plugin" >&2; exit 1; }
for package in libgtest-dev libbenchmark-dev xvfb openbox weston valgrind lintian dpkg-dev orca \
    speech-dispatcher xdotool stress-ng appstream g++-mingw-w64-x86-64-posix wine64 googletest; do
    ! has "$run_list" "$package" || { echo "./run installs the test tool $package" >&2; exit 1; }
    has "$test_list" "$package" || { echo "./test does not install $package" >&2; exit 1; }
done
while read -r package; do
    has "$test_list" "$package" || { echo "./test does not install $package" >&2; exit 1; }
done <<<"$run_list"
