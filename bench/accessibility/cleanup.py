"""Times the cleanup of the goods database ("Vyčistiť" databázu) of the real program from the
menu to its message, with and without a screen reader listening on the accessibility bus.

Usage (inside run.sh, which gives it a display and the buses): cleanup.py PROGRAM DATA WORK RUNS

DATA holds tovar.dtb and nakupy.dtb; every run starts the program on a fresh copy of them in WORK.
The menu is opened with its keyboard letters (Alt+O, T); the time runs from the key press of the
item (V) until the X server shows the message box "Odelenie - Hudba". Without assistive technology
the program runs as on a plain desktop; with it, a listener registered for every event
(listener.py) runs and Qt is told to serve the bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)."""

import os
import shutil
import signal
import subprocess
import sys
import time

# Patterns of the titles for xdotool, in ASCII: it matches the windows' names as the X server
# keeps them, where a letter beyond Latin-1 may not stand as in the title.
MAIN_TITLE = "oddelenie - Hudba$"
MESSAGE_TITLE = "^Odelenie - Hudba$"
HERE = os.path.dirname(os.path.abspath(__file__))


def windows(pid, title):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", title],
                           capture_output=True, text=True)
    return found.stdout.split()


def wait_window(pid, title, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = windows(pid, title)
        if found:
            return found[0]
        time.sleep(0.01)
    raise SystemExit(f"no window {title!r} within {timeout} s")


def daily_copy_done(work):
    folder = os.path.join(work, "zalohy")
    names = os.listdir(folder) if os.path.isdir(folder) else []
    return len(names) == 2 and all(n.endswith(".dtb") for n in names)


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def one_run(program, data, work, with_at):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in ("tovar.dtb", "nakupy.dtb"):
        shutil.copyfile(os.path.join(data, name), os.path.join(work, name))
    env = dict(os.environ, LC_ALL="sk_SK.UTF-8", LANG="sk_SK.UTF-8", LANGUAGE="sk", QT_QPA_PLATFORM="xcb")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    listener = None
    counts = os.path.join(work, "events.tsv")
    if with_at:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        listener = subprocess.Popen([sys.executable, os.path.join(HERE, "listener.py"), counts],
                                    stdout=subprocess.PIPE, text=True)
        listener.stdout.readline()
    log = open(os.path.join(work, "program.log"), "w")
    process = subprocess.Popen([program], cwd=work, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        # The loading progress has the program's name for its title too; the main window is the one
        # left once the day's copy has started (two seconds after the window is shown).
        wait_window(process.pid, MAIN_TITLE, 300)
        # The day's automatic copy starts two seconds after the window shows; it is let finish
        # (both copies in "zalohy" under their names), so that it takes nothing from the cleanup.
        deadline = time.monotonic() + 300
        while not daily_copy_done(work):
            if time.monotonic() > deadline:
                raise SystemExit("the day's automatic copy did not end within 300 s")
            time.sleep(0.1)
        time.sleep(1)
        main = wait_window(process.pid, MAIN_TITLE, 10)
        subprocess.run(["xdotool", "windowfocus", "--sync", main], check=True)
        # An album selected first, as a user works: a click on the goods list's first row.
        subprocess.run(["xdotool", "mousemove", "--window", main, "42", "91", "click", "1"], check=True)
        time.sleep(1)
        key("alt+o")
        time.sleep(1)
        key("t")
        time.sleep(1)
        start = time.monotonic()
        key("v")
        wait_window(process.pid, MESSAGE_TITLE, 600)
        elapsed = time.monotonic() - start
    finally:
        process.kill()
        process.wait()
        log.close()
        if listener:
            listener.send_signal(signal.SIGTERM)
            listener.wait()
    events = []
    if with_at and os.path.exists(counts):
        with open(counts) as f:
            events = [line.rstrip("\n").split("\t") for line in f]
    return elapsed, events


def main():
    program, data, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    for with_at in (False, True):
        label = "with a screen reader" if with_at else "without assistive technology"
        for r in range(runs):
            elapsed, events = one_run(program, data, work, with_at)
            total = sum(int(n) for n, _ in events)
            print(f"{label}: {elapsed:.2f} s from the menu to the message", flush=True)
            if with_at:
                top = ", ".join(f"{kind} {n}" for n, kind in events[:6])
                print(f"    events heard by the listener over the whole run: {total} ({top})", flush=True)
    shutil.rmtree(work, ignore_errors=True)


main()
