#!/bin/bash
# The game builds with the run tier's packages alone: configured without its
# tests, it looks for none of the tests' or the benchmarks' libraries (each is
# made unfindable here, so that looking for one fails the configuration).
set -euo pipefail
source="$1"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
if ! cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.log" 2>&1; then
    echo "the game alone did not configure without the tests' libraries:"
    cat "$build/configure.log"
    exit 1
fi
# The program is a target of that build.
cmake --build "$build" --target help | grep -x '\.\.\. zarvel' >/dev/null ||
    { echo "no target zarvel in the game's build"; exit 1; }
