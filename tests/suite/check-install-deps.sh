#!/bin/bash
# tools/install-deps against a made-up machine: dpkg-query answers from a
# table of package states, apt-get and sudo only write down how they were
# called, and PATH holds nothing else, so that no real package is touched.
# Each case: who runs it (root, a user with sudo without a password, a user
# whose sudo asks for one, a user without sudo), the tier, and what must come
# of it.
set -uo pipefail
script="$1/tools/install-deps"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"

# States as dpkg keeps them, one "package state" a line; a package not named
# is unknown to dpkg.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
for pkg; do :; done
while read -r name state; do
    if [ "$name" = "$pkg" ]; then
        echo "$state"
        exit 0
    fi
done <"$FAKE/states"
echo "dpkg-query: no packages found matching $pkg" >&2
exit 1
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE/calls"
EOF
cat >"$bin/env" <<'EOF'
#!/bin/sh
echo "env $1" >>"$FAKE/calls"
shift
exec "$@"
EOF
cat >"$bin/id" <<'EOF'
#!/bin/sh
cat "$FAKE/uid"
EOF
# sudo runs the command when it needs no password; `sudo -n` fails when it
# would ask for one, as the real one does.
cat >"$bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$FAKE/calls"
[ "$1" = -n ] || { echo "sudo asked for a password" >>"$FAKE/calls"; exit 1; }
[ -e "$FAKE/password" ] && exit 1
shift
exec "$@"
EOF
ln -s "$(command -v cat)" "$bin/cat"
ln -s /bin/true "$bin/true"
chmod +x "$bin"/*

everything="$(sh -c ". /dev/stdin; echo \$RUN \$TEST \$PACKAGE" <<<"$(
    sed -n '/^[A-Z]*="$/,/^"$/p' "$script")")"

failures=0
# try NAME WHO TIER STATES-FILE STATUS CALLS STDERR-PATTERN [ENV...]
#   WHO: root, sudo, password or nosudo; CALLS: the calls expected, "|"
#   between them; STDERR-PATTERN: a grep -E pattern that stderr must match,
#   or "" for an empty stderr.
try() {
    local name="$1" who="$2" tier="$3" states="$4" want_status="$5" want_calls="$6"
    local want_err="$7"
    shift 7
    local fake="$work/$name"
    mkdir -p "$fake"
    cp "$states" "$fake/states"
    : >"$fake/calls"
    if [ "$who" = root ]; then echo 0 >"$fake/uid"; else echo 1000 >"$fake/uid"; fi
    [ "$who" = password ] && touch "$fake/password"
    local hide=0
    if [ "$who" = nosudo ]; then hide=1; fi
    [ "$hide" = 1 ] && mv "$bin/sudo" "$bin/sudo.away"
    env -i PATH="$bin" FAKE="$fake" "$@" /bin/sh "$script" "$tier" \
        >"$fake/out" 2>"$fake/err" </dev/null
    local status=$?
    [ "$hide" = 1 ] && mv "$bin/sudo.away" "$bin/sudo"
    local calls
    calls="$(paste -sd'|' "$fake/calls")"
    local wrong=""
    [ "$status" = "$want_status" ] || wrong+=" status $status, not $want_status;"
    [ "$calls" = "$want_calls" ] || wrong+=" calls [$calls], not [$want_calls];"
    if [ -z "$want_err" ]; then
        [ -s "$fake/err" ] && wrong+=" printed on stderr: $(cat "$fake/err");"
    else
        grep -qE -- "$want_err" "$fake/err" || wrong+=" stderr lacks /$want_err/: $(cat "$fake/err");"
    fi
    if [ -n "$wrong" ]; then
        echo "FAIL $name:$wrong"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# Every package there, in each state that dpkg gives a package whose files
# are unpacked, whether configured or not.
all="$work/all"
: >"$all"
i=0
states=(installed half-configured triggers-pending triggers-awaited unpacked)
for pkg in $everything; do
    echo "$pkg ${states[i % 5]}" >>"$all"
    i=$((i + 1))
done
# The same with three gone: one never installed, one removed with its
# configuration kept, one broken off while unpacking; and one unknown.
gone="$work/gone"
grep -vE '^(cmake|xvfb|lintian|qt6-wayland) ' "$all" >"$gone"
printf '%s\n' "cmake not-installed" "xvfb config-files" "qt6-wayland half-installed" >>"$gone"
# The run tier's packages alone, as `make run` leaves a machine.
runonly="$work/runonly"
sh -c ". /dev/stdin; for p in \$RUN; do echo \"\$p installed\"; done" <<<"$(
    sed -n '/^RUN="$/,/^"$/p' "$script")" >"$runonly"

apt="apt-get -q -o DPkg::Lock::Timeout=600"
install="install -y --no-install-recommends"
test_line="sudo apt-get update && sudo apt-get $install cmake qt6-wayland xvfb lintian\$"

for who in root sudo password nosudo; do
    try "present-$who" "$who" test "$all" 0 "" ""
done
try missing-root root test "$gone" 0 \
    "$apt update|env DEBIAN_FRONTEND=noninteractive|$apt $install cmake qt6-wayland xvfb lintian" ""
try missing-sudo sudo test "$gone" 0 \
    "sudo -n true|sudo -n $apt update|$apt update|sudo -n env DEBIAN_FRONTEND=noninteractive $apt $install cmake qt6-wayland xvfb lintian|env DEBIAN_FRONTEND=noninteractive|$apt $install cmake qt6-wayland xvfb lintian" ""
try missing-password password test "$gone" 1 "sudo -n true" "$test_line"
try missing-nosudo nosudo test "$gone" 1 "" "$test_line"
try skipped nosudo test "$gone" 0 "" "" ZARVEL_SKIP_DEPS=1
# The run tier asks only for its own; the test tier, on a machine that has
# run the game, for the tests' alone.
try run-tier root run "$gone" 0 \
    "$apt update|env DEBIAN_FRONTEND=noninteractive|$apt $install cmake qt6-wayland" ""
try run-tier-complete nosudo run "$runonly" 0 "" ""
try test-after-run nosudo test "$runonly" 1 "" "sudo apt-get $install libgtest-dev .*xvfb .*fonts-urw-base35\$"
try package-tier nosudo package "$runonly" 1 "" "sudo apt-get $install dpkg-dev file git\$"
try no-such-tier root everything "$all" 2 "" 'no tier "everything"'

exit $((failures > 0))
