#!/bin/bash
# Builds the Debian package twice, one build after the other, from two copies
# of the sources in folders of different paths, and compares the two packages
# byte for byte, and the two programs that `cmake --install` puts in place. On
# a difference it names the files that differ.
set -euo pipefail
source="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH # the date must come from the last commit

# The sources as they stand in the work tree, with their history; each file
# dated the time of the copy, as after a fresh checkout.
copy() {
    mkdir -p "$1"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - -cf -) | tar -xmf - -C "$1"
    cp -a "$source/.git" "$1/.git"
}

package() {
    local tree="$1"
    copy "$tree"
    local log="$tree.log"
    {
        cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
            cmake --build "$tree/build" -j "$(nproc)" &&
            (cd "$tree/build" && cpack) &&
            cmake --install "$tree/build" --prefix "$tree/installed"
    } >"$log" 2>&1 || { cat "$log"; echo "building in $tree failed"; exit 1; }
}

# Names what differs between two packages, member by member and file by file.
explain() {
    local a="$1" b="$2" part
    for part in a b; do
        mkdir -p "$scratch/unpacked-$part"
        (cd "$scratch/unpacked-$part" && ar x "$([ $part = a ] && echo "$a" || echo "$b")")
    done
    for member in $(ls "$scratch/unpacked-a"); do
        cmp -s "$scratch/unpacked-a/$member" "$scratch/unpacked-b/$member" ||
            echo "differs: the member $member"
    done
    dpkg-deb -x "$a" "$scratch/files-a"
    dpkg-deb -x "$b" "$scratch/files-b"
    diff -rq "$scratch/files-a" "$scratch/files-b" || true
    diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") || true
}

package "$scratch/first"
sleep 1 # the second build starts in another second
package "$scratch/second/in/a/longer/path"
one="$(ls "$scratch"/first/build/zarvel_*.deb)"
two="$(ls "$scratch"/second/in/a/longer/path/build/zarvel_*.deb)"

status=0
if ! cmp -s "$one" "$two"; then
    echo "the two packages differ:"
    explain "$one" "$two"
    status=1
fi
if ! cmp -s "$scratch/first/installed/bin/zarvel" \
    "$scratch/second/in/a/longer/path/installed/bin/zarvel"; then
    echo "the two installed programs differ"
    status=1
fi
[ "$status" -eq 0 ] && echo "the same package twice: $(sha256sum <"$one" | cut -d' ' -f1)"
exit "$status"
