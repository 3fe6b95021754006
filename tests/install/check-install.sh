#!/bin/bash
# Installs the build into a fresh prefix and checks what lands there, and that
# the desktop entry and the AppStream metainfo pass their validators.
set -euo pipefail
build="$1"
version="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/zarvel share/applications/zarvel.desktop \
    share/metainfo/example.molva_software.zarvel.metainfo.xml share/man/man6/zarvel.6.gz \
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zarvel.png; do
    if [ ! -e "$prefix/$file" ]; then
        echo "missing: $file"
        status=1
    fi
done
[ -x "$prefix/bin/zarvel" ] || { echo "bin/zarvel is not executable"; status=1; }
desktop-file-validate "$prefix/share/applications/zarvel.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/example.molva_software.zarvel.metainfo.xml" \
    >/dev/null || { appstreamcli validate --no-net \
    "$prefix/share/metainfo/example.molva_software.zarvel.metainfo.xml"; status=1; }
man -l "$prefix/share/man/man6/zarvel.6.gz" >/dev/null 2>&1 || { echo "man page does not render"; status=1; }
# The version the program carries, in its man page and its release record.
zcat "$prefix/share/man/man6/zarvel.6.gz" | head -1 | grep -q "\"ZARVEL $version\"" ||
    { echo "the man page is not of version $version"; status=1; }
grep -q "<release version=\"$version\"" \
    "$prefix/share/metainfo/example.molva_software.zarvel.metainfo.xml" ||
    { echo "the metainfo names no release $version"; status=1; }
exit "$status"
