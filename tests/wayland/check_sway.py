#!/usr/bin/python3
"""The game natively under sway, which runs headless as an unprivileged user
(it refuses root): the platform chosen, the main window and a dialog where
sway puts them with sway's own frame, not the toolkit's stand-in (which has
a maximise button), the dialog in front with the focus again after a click on the main
window, a game won as the screen shows it, and "Beenden" ending the game with
status 0, having printed nothing; no LLVM loaded for a frame never drawn.
Then a screen reader's view of it there: the frame active at start with its
objects, a column pressed through the tree and the move heard.

usage: check_sway.py ZARVEL WAYLAND_READER
"""
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pointer  # noqa: E402

WIDTH, HEIGHT = 1280, 1024
MAIN, INFO = "MOLVA-Software  ZARVEL", "INFO"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)
    return ok


def eventually(test, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        time.sleep(0.05)
    return None


def main():
    zarvel = sys.argv[1]
    nobody = pwd.getpwnam("nobody")
    as_nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    # sway runs as nobody, who must reach its folder: the tests' temporary
    # folder lies in the build folder, which may be in a home only its owner
    # can enter.
    reachable = subprocess.run(as_nobody + ["test", "-x", tempfile.gettempdir()]).returncode == 0
    work = tempfile.mkdtemp(dir=None if reachable else "/tmp")
    os.chmod(work, 0o755)
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
    config = os.path.join(work, "sway.conf")
    with open(config, "w") as out:
        out.write(f"output HEADLESS-1 resolution {WIDTH}x{HEIGHT}\nxwayland disable\n")
    log = open(os.path.join(work, "sway.log"), "w")
    sway = subprocess.Popen(
        as_nobody + ["env", "-i", "HOME=" + runtime, "XDG_RUNTIME_DIR=" + runtime,
                     "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                     "WLR_RENDERER=pixman", "sway", "-c", config],
        stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    game = None
    try:
        socket = os.path.join(runtime, "wayland-1")
        if not eventually(lambda: os.path.exists(socket) and any(
                n.startswith("sway-ipc") for n in os.listdir(runtime))):
            sys.exit("sway did not start: " + open(log.name).read()[-2000:])
        ipc = [os.path.join(runtime, n) for n in os.listdir(runtime) if n.startswith("sway-ipc")][0]
        pointer.ready(socket)  # as a desktop is up before its games start

        def windows():
            tree = json.loads(subprocess.run(
                as_nobody + ["env", "SWAYSOCK=" + ipc, "swaymsg", "-t", "get_tree"],
                capture_output=True, text=True, timeout=60).stdout)
            found = []  # in sway's stacking order, the topmost last

            def walk(node):
                if node.get("pid"):
                    found.append(node)
                for child in node.get("nodes", []) + node.get("floating_nodes", []):
                    walk(child)
            walk(tree)
            return found

        def window(title):
            return next((w for w in windows() if w.get("name") == title), None)

        def framed(title, focused=False):
            # A window just mapped stands in the tree without its frame, and
            # higher by the title bar's height, until sway has laid it out
            # (a fifth of a second idle, longer under load); then it has
            # sway's frame, where the toolkit's stand-in would leave none.
            w = window(title)
            return w if w and w["border"] == "normal" and (w["focused"] or not focused) else None

        def client(w):  # the client area's top left on the output
            return w["rect"]["x"] + w["window_rect"]["x"], w["rect"]["y"] + w["window_rect"]["y"]

        def click(w, x, y):
            left, top = client(w)
            pointer.click(socket, WIDTH, HEIGHT, [(left + x, top + y)])

        errors = open(os.path.join(work, "game.err"), "w+")
        environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-1")
        environment.pop("DISPLAY", None)
        environment.pop("QT_QPA_PLATFORM", None)
        game = subprocess.Popen([zarvel], env=environment, stdout=errors, stderr=errors)
        main_window = eventually(lambda: window(MAIN))
        if not check(main_window, "the main window never showed"):
            return
        # sway's frame, not the toolkit's stand-in with its maximise button:
        # its border and a title bar above the client area.
        main_window = eventually(lambda: framed(MAIN)) or window(MAIN)
        check(main_window["border"] == "normal", "sway drew no frame: " + main_window["border"])
        maps = open(f"/proc/{game.pid}/maps").read()
        check("libqwayland" in maps and "libqxcb" not in maps, "not on the Wayland platform")
        # What the toolkit's stand-in frame would need: EGL and the renderer's
        # LLVM, three times the memory of the whole game.
        check("libLLVM" not in maps, "LLVM was loaded for the stand-in frame")
        # sway puts a floating window's border box, without the title bar, in
        # the middle of the output.
        check(main_window["window_rect"]["width"] == 473 and
              main_window["window_rect"]["height"] == 348, "the client area is not 473 x 348")
        rect = main_window["rect"]
        check(abs(rect["x"] - (WIDTH - rect["width"]) // 2) <= 1 and
              abs(rect["y"] - (HEIGHT - rect["height"]) // 2) <= 1,
              f"the main window is not in the middle: {rect}")

        click(main_window, 269, 22)  # "Info"
        info = eventually(lambda: framed(INFO, focused=True))
        if not check(info, "the info dialog did not open with the focus"):
            return
        # sway puts the dialog in the middle of the output too.
        rect = info["rect"]
        check(abs(rect["x"] - (WIDTH - rect["width"]) // 2) <= 1, f"info not in the middle: {rect}")
        click(main_window, 40, 200)  # on the blocked main window, beside the dialog
        # Shown anew, the dialog is laid out anew.
        in_front = eventually(lambda: (lambda ws: ws[-1]["name"] == INFO and ws[-1]["focused"] and
                                       ws[-1]["border"] == "normal")(windows()), 5)
        check(in_front, "the dialog did not come back in front with the focus: " +
              ", ".join(f'{w["name"]} focused={w["focused"]}' for w in windows()))
        info = framed(INFO)
        click(info, info["window_rect"]["width"] // 2, info["window_rect"]["height"] - 20)
        check(eventually(lambda: window(INFO) is None, 5), "OK did not close the dialog")

        main_window = window(MAIN)
        height = 0
        for column in [1, 2, 1, 2, 1, 2, 1]:  # player 1 wins in column 1
            height = (height + 1) % 4  # never two clicks at one place: no double click
            click(main_window, 16 + 56 * (column - 1) + 24, 110 + 60 * height)
            time.sleep(0.1)
        shot = os.path.join(work, "shot.png")
        left, top = client(main_window)

        def cells():
            subprocess.run(["env", "XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=wayland-1",
                            "grim", shot], timeout=60, check=True)
            points = [(left + 16 + 56 * (c - 1) + 23, top + 296 - 48 * (r - 1) + 23)
                      for c, r in [(1, 1), (1, 4), (2, 1), (1, 5)]]
            text = subprocess.run(
                ["convert", shot] + sum([["-format", f"%[pixel:p{{{x},{y}}}]\\n", "-write", "info:-"]
                                         for x, y in points], []) + ["null:"],
                capture_output=True, text=True, timeout=60).stdout.split()
            return [tuple(int(v) for v in t[t.index("(") + 1:-1].split(",")[:3]) for t in text]

        def near(seen, meant):  # as the X11 tests read the screen
            return len(seen) == len(meant) and all(
                max(abs(a - b) for a, b in zip(s, m)) <= 12 for s, m in zip(seen, meant))
        # Column 1 bright yellow up to row 4, column 2's blue ball dimmed.
        won = [(191, 191, 0), (191, 191, 0), (0, 0, 145), (0, 0, 0)]
        check(eventually(lambda: near(cells(), won)), f"the won game does not show: {cells()}")

        click(main_window, 330 + 44, 8 + 15)  # "Beenden"
        try:
            status = game.wait(20)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, f"Beenden ended the game with {status}")
        errors.seek(0)
        printed = errors.read()
        check(printed == "", "the game printed: " + printed)

        reader = subprocess.run(
            ["dbus-run-session", "--", sys.argv[2], zarvel],
            env=dict(environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
            capture_output=True, text=True, timeout=100)
        # All it printed: a sanitizer's report or the bus's refusal tells as much as its own words.
        check(reader.returncode == 0, f"the screen reader's view (exit {reader.returncode}): " +
              reader.stderr[-4000:])
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        sway.terminate()
        sway.wait()
        # A failure keeps sway's last words, to tell its part from ours.
        if failures or sys.exc_info()[0]:
            print("--- sway.log\n" + open(log.name).read()[-2000:])
        shutil.rmtree(work, ignore_errors=True)


main()
sys.exit(1 if failures else 0)
