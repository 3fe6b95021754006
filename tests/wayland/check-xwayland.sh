#!/bin/bash
# The game under mutter (nested in Xvfb) and kwin_wayland (--virtual, from a
# copy of its binary), each with its Xwayland beside it, where it chooses
# to run: exactly as on X11. The main window and the info dialog centred with
# the compositor's frames at their first showing, no maximise, the dialog
# active and in front again after a click on the main window and closed by
# Enter, a game won as the window shows it, the memory of a plain X11 run,
# "Beenden" ending it with status 0, nothing printed.
set -uo pipefail
zarvel="$1"
work="$(mktemp -d)"
pids=""
game=""
cleanup() {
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
status=0
fail() { echo "$compositor: $*"; status=1; }
giveUp() { echo "$*"; for log in "$work"/*.log; do echo "--- $log"; tail -n 5 "$log"; done; exit 1; }
eventually() { # test
    for _ in $(seq 400); do eval "$1" && return 0; sleep 0.05; done
    return 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
eventually '[ -s "$work/display" ]' || giveUp "Xvfb did not start"
xvfb=":$(cat "$work/display")"

DISPLAY="$xvfb" dbus-run-session -- mutter --wayland --nested --wayland-display=mutter \
    >"$work/mutter.log" 2>&1 </dev/null &
pids="$pids $!"
mkdir "$work/kwin" && cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
dbus-run-session -- "$work/kwin/kwin_wayland" --virtual --xwayland --socket kwin \
    --width 1280 --height 1024 >"$work/kwin.log" 2>&1 </dev/null &
pids="$pids $!"

# Where each compositor's Xwayland serves: mutter names it and writes its
# key; kwin's is a child of its own.
eventually 'grep -q "Using public X11 display" "$work/mutter.log"' || giveUp "mutter has no Xwayland"
mutterX="$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$work/mutter.log")"
mutterAuth="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)"
kwinXwayland() {
    local kwin
    kwin="$(pgrep -f "^$work/kwin/kwin_wayland" | head -n 1)"
    [ -n "$kwin" ] && pgrep -P "$kwin" -x Xwayland | head -n 1
}
eventually '[ -n "$(kwinXwayland)" ] && [ -S "$XDG_RUNTIME_DIR/kwin" ]' || giveUp "kwin has no Xwayland"
kwinX="$(tr '\0' '\n' </proc/"$(kwinXwayland)"/cmdline | grep -m 1 '^:[0-9]*$')"
[ -S "$XDG_RUNTIME_DIR/mutter" ] || eventually '[ -S "$XDG_RUNTIME_DIR/mutter" ]' || giveUp "no mutter"

title() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
# The frame of a window as "left top width height", from where the X server
# has the client and the frame that the window manager tells.
frame() {
    local id="$1" x y w h extents l r t b
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}')
    extents="$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
centred() { # id
    local left top width height screenW screenH
    read -r left top width height < <(frame "$1")
    read -r screenW screenH < <(xwininfo -root | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w, h}')
    [ "$left" -eq $(((screenW - width) / 2)) ] && [ "$top" -eq $(((screenH - height) / 2)) ]
}
clickAt() { # id x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
pixel() { # id x y: the colour there, as r,g,b
    import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p'
}
near() { # r,g,b r,g,b
    local a b
    IFS=, read -r -a a <<<"$1"
    IFS=, read -r -a b <<<"$2"
    [ "${#a[@]}" -eq 3 ] || return 1
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le 12 ] || return 1
    done
}
rssOf() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# The memory of a plain X11 run, to compare with.
DISPLAY="$xvfb" "$zarvel" 2>/dev/null &
game=$!
DISPLAY="$xvfb" eventually '[ -n "$(DISPLAY=$xvfb title "MOLVA-Software  ZARVEL")" ]' || giveUp "no window on X11"
sleep 1
plainRss="$(rssOf "$game")"
kill "$game"
wait "$game" 2>/dev/null
game=""

for compositor in mutter kwin_wayland; do
    if [ "$compositor" = mutter ]; then
        export DISPLAY="$mutterX" XAUTHORITY="$mutterAuth" WAYLAND_DISPLAY=mutter
    else
        export DISPLAY="$kwinX" WAYLAND_DISPLAY=kwin
        unset XAUTHORITY
    fi
    "$zarvel" 2>"$work/game.err" &
    game=$!
    if ! eventually '[ -n "$(title "MOLVA-Software  ZARVEL")" ] && xprop -id "$(title "MOLVA-Software  ZARVEL")" _NET_FRAME_EXTENTS | grep -q =' ; then
        fail "the main window never showed framed"
        kill "$game"; wait "$game" 2>/dev/null; game=""
        continue
    fi
    main="$(title "MOLVA-Software  ZARVEL")"
    grep -q libqxcb "/proc/$game/maps" || fail "not run through Xwayland"
    eventually 'centred "$main"' || fail "the main window is not centred: $(frame "$main")"
    xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "the main window can be maximised"
    sleep 1
    rss="$(rssOf "$game")"
    [ "$((rss * 100))" -le "$((plainRss * 115))" ] || fail "VmRSS $rss kB against $plainRss kB on X11"

    clickAt "$main" 269 22 # "Info"
    if eventually '[ -n "$(title INFO)" ] && xprop -id "$(title INFO)" _NET_FRAME_EXTENTS | grep -q ='; then
        info="$(title INFO)"
        eventually 'centred "$info"' || fail "the info dialog is not centred: $(frame "$info")"
        xprop -id "$info" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "the info dialog can be maximised"
        activeIs() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p')" = "$(printf '0x%x' "$1")" ]; }
        eventually 'activeIs "$info"' || fail "the info dialog is not active"
        clickAt "$main" 40 200 # on the blocked main window, beside the dialog
        sleep 0.3
        eventually 'activeIs "$info"' || fail "the info dialog is not active after a click on the main window"
        stacking="$(xprop -root _NET_CLIENT_LIST_STACKING)"
        [ "${stacking##*$(printf '0x%x' "$info")}" != "$stacking" ] && \
            [ -z "$(grep -o "$(printf '0x%x' "$info").*$(printf '0x%x' "$main")" <<<"$stacking")" ] || \
            fail "the main window stands in front of the dialog: $stacking"
        xdotool key Return
        eventually '[ -z "$(title INFO)" ]' || fail "Enter did not close the info dialog"
    else
        fail "the info dialog never showed framed"
    fi

    height=0
    for column in 1 2 1 2 1 2 1; do # player 1 wins in column 1
        height=$(((height + 1) % 4)) # never two clicks at one place: no double click
        clickAt "$main" $((16 + 56 * (column - 1) + 24)) $((110 + 60 * height))
    done
    # Column 1 bright yellow up to row 4, column 2's blue ball dimmed.
    won() {
        near "$(pixel "$main" 39 319)" 191,191,0 && near "$(pixel "$main" 39 175)" 191,191,0 &&
            near "$(pixel "$main" 95 319)" 0,0,145
    }
    eventually won || fail "the won game does not show: $(pixel "$main" 39 319) $(pixel "$main" 95 319)"
    clickAt "$main" 374 23 # "Beenden"
    eventually '! kill -0 "$game" 2>/dev/null' || fail "Beenden did not end the game"
    wait "$game"
    ended=$?
    game=""
    [ "$ended" -eq 0 ] || fail "the game ended with status $ended"
    [ -s "$work/game.err" ] && fail "the game printed: $(cat "$work/game.err")"
done
exit "$status"
