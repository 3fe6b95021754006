#!/bin/bash
# The game on Wayland: a headless weston of our own on its own socket; the
# built program must start and stay up there, and the window tests that click
# through whole games and quit with "Beenden" must pass on the Wayland platform.
# Then a screen reader's view, under a weston that has a seat (nested in an X
# server of its own), as a desktop's compositor has: the frame is active at
# start, and a column pressed through the tree drops a ball that is heard.
set -uo pipefail
zarvel="$1"
window_tests="$2"
reader="$3"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
socket="zarvel-test-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    >"$runtime/weston.log" 2>&1 </dev/null &
weston_pid=$!
game_pid=""
nested_pids=""
cleanup() {
    local ended=$?
    # A failure keeps the compositors' last words, to tell their part from ours.
    if [ "$ended" -ne 0 ]; then
        for log in "$runtime"/weston.log "$runtime"/seated.log "$runtime"/xvfb.log; do
            [ -s "$log" ] && { echo "--- ${log##*/}"; tail -n 20 "$log"; }
        done
    fi
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$nested_pids" ] && kill $nested_pids 2>/dev/null
    kill "$weston_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY
# Under the sanitizers: the Wayland client libraries keep memory for the life
# of their connection, which LeakSanitizer cannot tell from a leak through
# their frames; the program's own leaks are checked by the X11 runs.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi

"$zarvel" &
game_pid=$!
sleep 2
if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    echo "the game ended at once on Wayland, with status $?"
    exit 1
fi
kill "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""

# All four must have run: a filter that matches no test passes in GoogleTest.
run_window_tests() {
    output="$("$window_tests" --gtest_filter='Process.QuitsWithStatusZero:MainWindow.AWholeGameWonWithTheMouse:Mouse.WhereAClickDropsABall:Mouse.ADoubleClickCountsOnce' 2>&1)"
    status=$?
    printf '%s\n' "$output"
}
run_window_tests
# The toolkit's Wayland client (6.4) may free a window's frame callback on its
# event thread while the window is being destroyed on the main thread, and
# libwayland aborts; about once in a hundred runs of these tests, which make
# and destroy a window each. That abort, and only that, earns one more run.
race="wl_proxy_unref: Assertion \`proxy->refcount > 0' failed"
if [ "$status" -ne 0 ] && grep -qF "$race" <<<"$output"; then
    echo "the toolkit's Wayland client aborted in its frame callback race; once more"
    run_window_tests
fi
[ "$status" -eq 0 ] || exit "$status"
if ! grep -q '^\[  PASSED  \] 4 tests\.$' <<<"$output"; then
    echo "the window tests on Wayland did not run all four tests"
    exit 1
fi

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$runtime/display" \
    >"$runtime/xvfb.log" 2>&1 &
nested_pids="$!"
for _ in $(seq 100); do
    [ -s "$runtime/display" ] && break
    sleep 0.05
done
[ -s "$runtime/display" ] || { echo "Xvfb did not start"; exit 1; }
seated="zarvel-seat-$$"
DISPLAY=":$(cat "$runtime/display")" weston --backend=x11-backend.so --socket="$seated" \
    --idle-time=0 --width=1280 --height=1024 >"$runtime/seated.log" 2>&1 </dev/null &
nested_pids="$nested_pids $!"
for _ in $(seq 100); do
    [ -S "$runtime/$seated" ] && break
    sleep 0.05
done
[ -S "$runtime/$seated" ] || { echo "weston with a seat did not start"; cat "$runtime/seated.log"; exit 1; }
# The session bus listens in the runtime folder, not the stock /tmp.
printf '#!/bin/sh\nexec dbus-daemon --address=unix:dir="%s" "$@"\n' "$runtime" >"$runtime/bus"
chmod +x "$runtime/bus"
WAYLAND_DISPLAY="$seated" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session --dbus-daemon="$runtime/bus" -- "$reader" "$zarvel" 2>"$runtime/reader.log"
status=$?
if [ "$status" -ne 0 ]; then
    grep -v "^dbus-daemon\|^SpiRegistry" "$runtime/reader.log"
    exit "$status"
fi
