#!/bin/bash
# Installs the build into a fresh prefix and checks what lands there, and that
# the desktop entry and the AppStream metainfo pass their validators.
set -euo pipefail
build="$1"
version="$2"
source="$3"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
id=example.molva_software.zarvel
for file in games/zarvel share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/man/man6/zarvel.6.gz share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
    if [ ! -e "$prefix/$file" ]; then
        echo "missing: $file"
        status=1
    fi
done
[ -x "$prefix/games/zarvel" ] || { echo "games/zarvel is not executable"; status=1; }
# The program as the package has it: no debugging information, no symbols, no
# compilers' notes.
sections="$(readelf -S -W "$prefix/games/zarvel" 2>&1)"
for section in .symtab .comment .debug_info; do
    grep -qF " $section " <<<"$sections" && { echo "games/zarvel keeps its $section"; status=1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" \
    >/dev/null || { appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"; status=1; }
# The desktop entry names its icons, and the metainfo its desktop entry, by
# the AppStream id; its screenshot is the won game as the looks test has it.
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" ||
    { echo "the desktop entry's icon is not $id"; status=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$prefix/share/metainfo/$id.metainfo.xml" || { echo "the metainfo launches no $id.desktop"; status=1; }
cmp -s "$source/assets/desktop/screenshot.png" "$source/tests/window/looks/main-window-won@2x.png" ||
    { echo "assets/desktop/screenshot.png is not tests/window/looks/main-window-won@2x.png"; status=1; }
for url in bugtracker help homepage; do
    grep -q "<url type=\"$url\">https://" "$prefix/share/metainfo/$id.metainfo.xml" ||
        { echo "the metainfo has no $url address"; status=1; }
done
man -l "$prefix/share/man/man6/zarvel.6.gz" >/dev/null 2>&1 || { echo "man page does not render"; status=1; }
# The version the program carries, in its man page and its release record.
zcat "$prefix/share/man/man6/zarvel.6.gz" | head -1 | grep -q "\"ZARVEL $version\"" ||
    { echo "the man page is not of version $version"; status=1; }
grep -q "<release version=\"$version\"" \
    "$prefix/share/metainfo/$id.metainfo.xml" ||
    { echo "the metainfo names no release $version"; status=1; }
# Software centres show a release's notes; the changelog is only in the package.
sed -n "/<release version=\"$version\"/,/<\/release>/p" "$prefix/share/metainfo/$id.metainfo.xml" |
    grep -q "<description>" || { echo "release $version has no notes in the metainfo"; status=1; }
exit "$status"
