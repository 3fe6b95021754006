#!/bin/bash
# The tests run in a home of their own inside the build folder, with the XDG
# folders, the runtime folder and the temporary folder in it, as ctest sets
# them when it reads the tests (make test, ctest --preset ..., a plain ctest):
# what the tests start inherits them, and writes nothing into the user's home
# or /tmp.
set -uo pipefail
home="$1/test-home"
wrong=0
for setting in HOME=. XDG_CONFIG_HOME=.config XDG_CACHE_HOME=.cache XDG_DATA_HOME=.local/share \
    XDG_STATE_HOME=.local/state XDG_RUNTIME_DIR=runtime TMPDIR=tmp; do
    name="${setting%%=*}"
    want="$(realpath -m "$home/${setting#*=}")"
    have="${!name:-}"
    if [ -z "$have" ] || [ "$(realpath -m "$have")" != "$want" ]; then
        echo "$name is \"$have\", not $want"
        wrong=1
    elif [ ! -d "$have" ]; then
        echo "$name: there is no folder $have"
        wrong=1
    fi
done
# Its user's alone, or the programs that use it refuse it.
if [ -d "${XDG_RUNTIME_DIR:-}" ] && [ "$(stat -c %a "$XDG_RUNTIME_DIR")" != 700 ]; then
    echo "the runtime folder is open to others: $(stat -c %a "$XDG_RUNTIME_DIR")"
    wrong=1
fi
exit "$wrong"
