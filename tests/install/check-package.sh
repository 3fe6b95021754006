#!/bin/bash
# Builds the Debian package into a scratch folder, unpacks it and finds every
# installed file in it (the program in /usr/games, where Debian keeps games),
# and lets lintian check it: it must report nothing, not even an info.
set -euo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -B "$scratch" >/dev/null)
deb=$(ls "$scratch"/zarvel_"$version"_*.deb)
dpkg-deb -x "$deb" "$scratch/root"
status=0
for file in usr/games/zarvel usr/share/applications/zarvel.desktop \
    usr/share/metainfo/example.molva_software.zarvel.metainfo.xml usr/share/man/man6/zarvel.6.gz \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zarvel.png; do
    [ -e "$scratch/root/$file" ] || { echo "missing from the package: $file"; status=1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no Qt dependency found"; status=1; }
# The windows are placed through the toolkit's platform layer: its version.
dpkg-deb -f "$deb" Depends | grep -q "qt6-base-abi (= " || { echo "no Qt ABI dependency"; status=1; }
# Nothing at all from lintian, infos included (its warning about being run as
# root is about the machine, not the package). Its own scratch files go into
# ours, as it leaves some behind.
report="$(TMPDIR="$scratch" lintian --info --display-info "$deb" 2>&1 | grep -v "running with root privileges" || true)"
if [ -n "$report" ]; then
    printf 'lintian reports:\n%s\n' "$report"
    status=1
fi
exit "$status"
