#!/bin/bash
# The platform the game chooses under each desktop's compositor when the user
# has chosen none: with an X server beside the compositor, through it (the
# toolkit's xcb plugin) under mutter, kwin_wayland and weston, which cannot
# place the windows where the game asks or draw no frame of their own, and
# natively under sway, which places and frames them alike either way; there
# without the toolkit's stand-in frame, so that the memory is the X11 run's.
# A compositor that never answers does not hold the game up, nor does one
# stopped all through the game's choice, which the game knows by the program
# listening on its socket and chooses for as when it answers; a DISPLAY that
# names a screen of the server (":1.0") counts as the server, and so does a
# server that listens only by its socket's abstract name; an X server that
# does not let the game in has it start natively after all, the user's own
# choice stands, and the game prints nothing. sway runs as an unprivileged
# user (it refuses root), kwin_wayland from a copy of its binary (the
# packaged one carries file capabilities that fail here).
set -uo pipefail
zarvel="$1"
# sway runs as nobody, who must reach its folder: the tests' temporary folder
# lies in the build folder, which may be in a home only its owner can enter.
parent="${TMPDIR:-/tmp}"
setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$parent" || parent=/tmp
work="$(mktemp -d -p "$parent")"
chmod 755 "$work"
pids=""
game=""
stopped=""
cleanup() {
    [ -n "$stopped" ] && kill -CONT "$stopped" 2>/dev/null
    [ -n "$game" ] && kill "$game" 2>/dev/null
    # What dbus-run-session started (the bus, kwin) outlives it otherwise.
    for pid in $pids; do
        pkill -P "$pid" 2>/dev/null
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; for log in "$work"/*.log; do echo "--- $log"; tail -n 5 "$log"; done; exit 1; }
waitFor() { # test, what
    for _ in $(seq 400); do eval "$1" && return 0; sleep 0.05; done
    fail "$2 within 20 s"
}

export XDG_RUNTIME_DIR="$work/root"
# No session bus: without an address the toolkit has the bus library start one
# through the X server (dbus-launch), which a locked server keeps waiting.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
waitFor '[ -s "$work/display" ]' "Xvfb did not start"
x=":$(cat "$work/display")"
# An X server that lets in only those with its key, which the game lacks.
xauth -f "$work/key" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
Xvfb -displayfd 8 -auth "$work/key" -screen 0 640x480x24 -nolisten tcp 8>"$work/locked" \
    >"$work/locked.log" 2>&1 &
pids="$pids $!"
waitFor '[ -s "$work/locked" ]' "the locked Xvfb did not start"
locked=":$(cat "$work/locked")"
# An X server that listens only by its socket's abstract name, with no file
# for it. (One that listens only by the file cannot be had here: with no
# abstract name to claim, Xvfb takes the first number and the file of
# another server that has it.)
Xvfb -displayfd 7 -nolisten unix -screen 0 640x480x24 -nolisten tcp 7>"$work/by-name" \
    >"$work/by-name.log" 2>&1 &
pids="$pids $!"
waitFor '[ -s "$work/by-name" ]' "the Xvfb known by name alone did not start"
byName=":$(cat "$work/by-name")"

weston --backend=headless-backend.so --socket=weston --idle-time=0 >"$work/weston.log" 2>&1 </dev/null &
pids="$pids $!"
mkdir "$work/kwin" && cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
dbus-run-session -- "$work/kwin/kwin_wayland" --virtual --socket kwin --width 1280 --height 1024 \
    >"$work/kwin.log" 2>&1 </dev/null &
pids="$pids $!"
DISPLAY="$x" dbus-run-session -- mutter --wayland --nested --no-x11 --wayland-display=mutter \
    >"$work/mutter.log" 2>&1 </dev/null &
pids="$pids $!"
sway="$work/sway"
mkdir -m 700 "$sway" && chown nobody "$sway"
printf "output HEADLESS-1 resolution 1280x1024\nxwayland disable\n" >"$work/sway.conf"
setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$sway" XDG_RUNTIME_DIR="$sway" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" \
    >"$work/sway.log" 2>&1 </dev/null &
pids="$pids $!"
# A compositor that never answers: the kernel takes connections to a
# listening socket that nobody accepts.
python3 -c 'import socket,sys,time
s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); time.sleep(600)' \
    "$XDG_RUNTIME_DIR/deaf" &
pids="$pids $!"
for socket in "$XDG_RUNTIME_DIR/weston" "$XDG_RUNTIME_DIR/kwin" "$XDG_RUNTIME_DIR/mutter" \
    "$sway/wayland-1" "$XDG_RUNTIME_DIR/deaf"; do
    waitFor '[ -S "$socket" ]' "no compositor on $socket"
    # Up and answering, as a desktop is before its games start.
    [ "$socket" = "$XDG_RUNTIME_DIR/deaf" ] ||
        /usr/bin/python3 "$(dirname "$0")/pointer.py" --ready "$socket" ||
        fail "the compositor on $socket does not answer"
done

# The program listening on a socket, as the kernel tells it.
listener() {
    python3 -c 'import socket,struct,sys
s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])
print(struct.unpack("3i", s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])' "$1"
}

# The game started with the given environment; prints the plugin it runs on
# once it has shown its window, and its VmRSS one second later. Through xcb
# it counts once its window is on the X server: a game that an X server
# refused starts again natively, having loaded xcb first. A compositor
# stopped for the run (as one too busy to answer) goes on once the game has
# chosen: natively the toolkit waits for it then, through xcb the game is
# already on the X server.
shownOn="$x"
onX() { DISPLAY="$shownOn" xdotool search --name "ZARVEL" >/dev/null 2>&1; }
run() {
    env "$@" "$zarvel" 2>"$work/game.err" &
    game=$!
    plugin=""
    for _ in $(seq 400); do
        maps="$(cat /proc/$game/maps 2>/dev/null)"
        if grep -q libqwayland-generic <<<"$maps"; then
            plugin=libqwayland-generic
        elif grep -q libqxcb <<<"$maps" && onX; then
            plugin=libqxcb
        fi
        [ -n "$plugin" ] && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.05
    done
    if [ -n "$stopped" ]; then
        kill -CONT "$stopped"
        stopped=""
    fi
    sleep 1
    rss="$(awk '/^VmRSS/ { print $2 }' /proc/$game/status 2>/dev/null)"
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    game=""
    [ -s "$work/game.err" ] && fail "the game printed: $(cat "$work/game.err")"
    echo "$plugin $rss"
}

status=0
onX11="$(run -u WAYLAND_DISPLAY DISPLAY="$x")"
[ "${onX11%% *}" = libqxcb ] || fail "on X11 alone the game ran on ${onX11%% *}"
while read -r what socket display platform expected stop; do
    [ "$display" = - ] && display=""
    [ "$platform" = - ] && platform=""
    # Stopped all through the game's choice: the choice cannot wait for it.
    if [ "$stop" = stopped ]; then
        stopped="$(listener "$socket")" && [ -n "$stopped" ] || fail "$what: no one listens"
        kill -STOP "$stopped"
    fi
    shownOn="${display:-$x}"
    got="$(run -u XAUTHORITY WAYLAND_DISPLAY="$socket" DISPLAY="$display" QT_QPA_PLATFORM="$platform")"
    plugin="${got%% *}"
    if [ "$plugin" != "$expected" ]; then
        echo "$what: the game ran on '$plugin', not on $expected"
        status=1
    fi
    # Natively under sway: the memory of the X11 run, without the stand-in frame.
    if [ "$what" = "sway" ] && [ -z "$stop" ] && [ "$((${got##* } * 100))" -gt "$((${onX11##* } * 115))" ]; then
        echo "$what: VmRSS ${got##* } kB natively against ${onX11##* } kB on X11"
        status=1
    fi
done <<LIST
mutter $XDG_RUNTIME_DIR/mutter $x - libqxcb
kwin_wayland $XDG_RUNTIME_DIR/kwin $x - libqxcb
weston $XDG_RUNTIME_DIR/weston $x - libqxcb
weston-screen $XDG_RUNTIME_DIR/weston $x.0 - libqxcb
x-server-by-name $XDG_RUNTIME_DIR/weston $byName - libqxcb
sway $sway/wayland-1 $x - libqwayland-generic
sway-alone $sway/wayland-1 - - libqwayland-generic
kwin-alone $XDG_RUNTIME_DIR/kwin - - libqwayland-generic
mutter-stopped $XDG_RUNTIME_DIR/mutter $x - libqxcb stopped
kwin-stopped $XDG_RUNTIME_DIR/kwin $x - libqxcb stopped
weston-stopped $XDG_RUNTIME_DIR/weston $x - libqxcb stopped
sway-stopped $sway/wayland-1 $x - libqwayland-generic stopped
never-answers $XDG_RUNTIME_DIR/deaf $x - libqxcb
locked-x-server $XDG_RUNTIME_DIR/weston $locked - libqwayland-generic
asked-for-wayland $XDG_RUNTIME_DIR/weston $x wayland libqwayland-generic
LIST
exit "$status"
