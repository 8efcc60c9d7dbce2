#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix, or unpacks its Debian package into a scratch root,
# and checks that the binary, the manual page, the menu entry, the metainfo and the icon land
# where a desktop looks for them; the menu entry and metainfo must pass their validators, and
# the package Debian's lintian without an error, a warning or a note.
# Usage: install_test.sh install|package <build-dir> <Qt's plugin folder>
set -euo pipefail
mode=$1
build=$2
qt_plugins=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $mode in
install)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    ;;
package)
    (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null)
    deb=$(ls "$scratch"/out/velorand_*.deb)
    echo "package: $(basename "$deb")"
    dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
    [[ $(dpkg-deb --field "$deb" Package) == velorand ]]
    dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6'
    dpkg-deb --field "$deb" Depends | grep -q 'fonts-liberation2'
    # The package that ships Qt's SVG plugins here (the image format, and the icon engine that
    # draws the window icon).
    svg_plugin=$qt_plugins/imageformats/libqsvg.so
    svg_package=$(dpkg-query --search "$svg_plugin" | cut -d: -f1)
    dpkg-deb --field "$deb" Depends | grep -qE "(^|, )$svg_package(\b|$)" ||
        { echo "the package does not depend on $svg_package, which ships $svg_plugin" >&2; exit 1; }
    # Qt's Wayland platform, which no Qt library brings with it.
    [[ $(dpkg-deb --field "$deb" Recommends) == qt6-wayland ]] ||
        { echo "the package does not recommend qt6-wayland" >&2; exit 1; }
    if dpkg-deb --field "$deb" Description | grep ';'; then
        echo "stray ';' in the description" >&2
        exit 1
    fi
    # Not an error, a warning nor a note (its notes name a hardening flag the binary lacks, a
    # section a stripped binary should not keep, an override that overrides nothing).
    lintian --display-info --fail-on error,warning,info --tag-display-limit 0 "$deb" ||
        { echo "lintian reports an error, a warning or a note" >&2; exit 1; }
    dpkg-deb -x "$deb" "$scratch"
    for doc in copyright changelog.gz; do
        [[ -f $scratch/usr/share/doc/velorand/$doc ]] || { echo "missing: $doc" >&2; exit 1; }
    done
    # Stripped: no symbol table, no debug sections, no compiler's version notes.
    if readelf -S "$scratch/usr/games/velorand" | grep -E '\.symtab|\.debug_|\.comment'; then
        echo "the packaged binary is not stripped" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: install_test.sh install|package <build-dir> <Qt's plugin folder>" >&2
    exit 2
    ;;
esac

expected=(
    usr/games/velorand
    usr/share/man/man6/velorand.6.gz
    usr/share/applications/org.velorand.velorand.desktop
    usr/share/metainfo/org.velorand.velorand.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/org.velorand.velorand.svg
)
for file in "${expected[@]}"; do
    [[ -f $scratch/$file ]] || { echo "missing: $file" >&2; exit 1; }
done
[[ -x $scratch/usr/games/velorand ]]
zcat "$scratch/usr/share/man/man6/velorand.6.gz" | grep -q 'roulette wheel simulator'
# The manual page, as a reader sees it (one line a paragraph, so that no phrase is broken): what
# ends a run, which keys press a button, and a window taller than the screen.
manual=$(zcat "$scratch/usr/share/man/man6/velorand.6.gz" | groff -man -Tascii -rLL=2000n -P-cbou)
for phrase in \
    "when the total's text equals the games box's text exactly" \
    '"1000 " with a space after it, "01000", "1e3" or a pasted line break never equals a total' \
    'Space, Return and keypad Enter press the focused button' \
    "on a smaller screen, such as a 1366 by 768 laptop's, its top edge and title bar are above" \
    'hold Alt and drag'; do
    grep -qF -- "$phrase" <<<"$manual" || { echo "the manual page does not say: $phrase" >&2; exit 1; }
done

entry=$scratch/usr/share/applications/org.velorand.velorand.desktop
desktop-file-validate "$entry"
# The menu entry names the installed binary by its full path, under the prefix it went to.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
echo "Exec=$exec_line"
case $mode in
install) [[ $exec_line == "$scratch/usr/games/velorand" ]] ;;
package) [[ $exec_line == /usr/games/velorand ]] ;;
esac
[[ -x $scratch$([[ $mode == package ]] && echo "$exec_line" || echo "${exec_line#"$scratch"}") ]] ||
    { echo "Exec names no executable of the install" >&2; exit 1; }
# The menu entry's icon is one the install put into the icon theme, under the name it gives.
icon=$(sed -n 's/^Icon=//p' "$entry")
echo "Icon=$icon"
installed_icons=$(find "$scratch/usr/share/icons/hicolor" -path "*/apps/$icon.svg" -o \
    -path "*/apps/$icon.png" 2>/dev/null)
[[ -n $icon && -n $installed_icons ]] || { echo "Icon names no installed icon" >&2; exit 1; }
metainfo=$scratch/usr/share/metainfo/org.velorand.velorand.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo"
# The metainfo launches the installed menu entry.
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
echo "launchable: $launchable"
[[ $launchable == "$(basename "$entry")" ]] ||
    { echo "the metainfo launches no installed menu entry" >&2; exit 1; }
# Each command the metainfo says the package provides is one the install put on the PATH, and
# the menu entry runs one of them.
binaries=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
echo "binaries: $(echo $binaries)"
[[ -n $binaries ]] || { echo "the metainfo names no binary" >&2; exit 1; }
for binary in $binaries; do
    [[ -x $scratch/usr/games/$binary || -x $scratch/usr/bin/$binary ]] ||
        { echo "the metainfo names $binary, which is not installed" >&2; exit 1; }
done
grep -qx -- "${exec_line##*/}" <<<"$binaries" ||
    { echo "the menu entry runs no binary the metainfo names" >&2; exit 1; }
(cd "$scratch" && find usr -type f | sort)

# `cmake --install` lists what it installed, and the README's command removes it all by that
# list; a package has dpkg's list instead.
list=$scratch/usr/share/doc/velorand/installed-files
case $mode in
install)
    diff <(sort "$list") <(find "$scratch/usr" -type f | sort) ||
        { echo "installed-files is not the list of the installed files" >&2; exit 1; }
    xargs rm -v <"$list"
    rmdir "$scratch/usr/share/doc/velorand"
    left=$(find "$scratch/usr" -type f)
    [[ -z $left ]] || { echo "left after the removal: $left" >&2; exit 1; }
    ;;
package)
    [[ ! -e $list ]] || { echo "the package holds an installed-files list" >&2; exit 1; }
    ;;
esac
