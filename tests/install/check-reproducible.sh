#!/bin/bash
# The Debian package and the installed program come out the same, byte for
# byte, from two builds in folders of different paths made at different
# times: the plain build that `make` made and the package build (the program
# alone, the preset `make package` uses), made now from a copy of the sources
# dated the time of the copy, as after a fresh checkout. The copy builds while
# the first build is packed. On a difference it names the files that differ.
set -euo pipefail
source="$1"
build="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH # the date must come from the last commit

copy="$scratch/a/copy/in/a/longer/path"

# The sources as they stand in the work tree, with their history.
mkdir -p "$copy"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf -) | tar -xmf - -C "$copy"
cp -a "$source/.git" "$copy/.git"
{
    (cd "$copy" && cmake --preset package && cmake --build --preset package -j "$(nproc)") &&
        (cd "$copy/build-package" && cpack -B "$scratch/second") &&
        cmake --install "$copy/build-package" --prefix "$scratch/second/installed"
} >"$scratch/second.log" 2>&1 &
second=$!

(cd "$build" && cpack -B "$scratch/first" >"$scratch/first.log" 2>&1) ||
    { cat "$scratch/first.log"; echo "packing $build failed"; exit 1; }
cmake --install "$build" --prefix "$scratch/first/installed" >>"$scratch/first.log" 2>&1
wait "$second" || { cat "$scratch/second.log"; echo "building in $copy failed"; exit 1; }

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

one="$(ls "$scratch"/first/zarvel_*.deb)"
two="$(ls "$scratch"/second/zarvel_*.deb)"
status=0
if ! cmp -s "$one" "$two"; then
    echo "the packages of $build and $copy/build-package differ:"
    explain "$one" "$two"
    status=1
fi
# The programs as built, with their debugging information, and as installed.
if ! cmp -s "$build/zarvel" "$copy/build-package/zarvel"; then
    echo "the two built programs differ"
    status=1
fi
if ! cmp -s "$scratch/first/installed/games/zarvel" "$scratch/second/installed/games/zarvel"; then
    echo "the two installed programs differ"
    status=1
fi
[ "$status" -eq 0 ] && echo "the same package twice: $(sha256sum <"$one" | cut -d' ' -f1)"
exit "$status"
