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
id=example.molva_software.zarvel
for file in usr/games/zarvel usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/zarvel.6.gz \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
    [ -e "$scratch/root/$file" ] || { echo "missing from the package: $file"; status=1; }
done
# What cmake --install puts under /usr, file for file, byte for byte.
DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >/dev/null
for file in $(cd "$scratch/installed" && find . -type f); do
    cmp -s "$scratch/installed/$file" "$scratch/root/$file" ||
        { echo "the package's $file is not what cmake --install puts there"; status=1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q libqt6widgets6 <<<"$depends" || { echo "no Qt dependency found"; status=1; }
# The windows are placed through the toolkit's platform layer: its version.
grep -q "qt6-base-abi (= " <<<"$depends" || { echo "no Qt ABI dependency"; status=1; }
# The font the windows' texts are laid out to fit, where the desktop has none.
grep -q "fonts-liberation" <<<"$depends" || { echo "no dependency on the windows' font"; status=1; }
twice="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//' | sort | uniq -d)"
[ -z "$twice" ] || { echo "dependencies named twice: $twice"; status=1; }
[ "$(dpkg-deb -f "$deb" Homepage)" = https://www.molva-software.example ] ||
    { echo "no Homepage: $(dpkg-deb -f "$deb" Homepage)"; status=1; }
# Nothing at all from lintian, infos included (its warning about being run as
# root is about the machine, not the package). Its own scratch files go into
# ours, as it leaves some behind.
report="$(TMPDIR="$scratch" lintian --info --display-info "$deb" 2>&1 | grep -v "running with root privileges" || true)"
if [ -n "$report" ]; then
    printf 'lintian reports:\n%s\n' "$report"
    status=1
fi
exit "$status"
