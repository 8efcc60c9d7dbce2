#!/usr/bin/env bash
# Installs the build into a scratch prefix, or unpacks its Debian package into a scratch root,
# and checks that the binary, the menu entry, the metainfo and the icon land where a desktop
# looks for them; the menu entry and metainfo must pass their validators.
# Usage: install_test.sh install|package <build-dir>
set -euo pipefail
mode=$1
build=$2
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
    dpkg-deb --field "$deb" Package Version Architecture Depends
    [[ $(dpkg-deb --field "$deb" Package) == velorand ]]
    dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6'
    dpkg-deb --field "$deb" Depends | grep -q 'fonts-liberation2'
    dpkg-deb -x "$deb" "$scratch"
    ;;
*)
    echo "usage: install_test.sh install|package <build-dir>" >&2
    exit 2
    ;;
esac

expected=(
    usr/bin/velorand
    usr/share/applications/org.velorand.velorand.desktop
    usr/share/metainfo/org.velorand.velorand.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/org.velorand.velorand.svg
)
for file in "${expected[@]}"; do
    [[ -f $scratch/$file ]] || { echo "missing: $file" >&2; exit 1; }
done
[[ -x $scratch/usr/bin/velorand ]]

desktop-file-validate "$scratch/usr/share/applications/org.velorand.velorand.desktop"
appstreamcli validate --no-net --pedantic \
    "$scratch/usr/share/metainfo/org.velorand.velorand.metainfo.xml"
(cd "$scratch" && find usr -type f | sort)
