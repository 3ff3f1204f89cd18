#!/usr/bin/env python3
"""Screenshots of the program for docs/, taken from the real program in a virtual X server.

usage: tools/screenshots.py PROGRAM OUTPUT_DIR [VARIANT...]

Each variant starts the program on a small shop of its own (long names included) at one size,
scale or font, and saves every page of the window, reached with the keyboard alone, as
OUTPUT_DIR/VARIANT-PAGE.png. Needs the packages of tools/packages-test.txt (Xvfb, xdotool,
ImageMagick). No window manager runs: "maximised" is the window resized to the whole screen.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from formats import Goods, Line, Purchase, GOODS_HEADER, PURCHASES_HEADER  # noqa: E402

TITLE = "Nákupno-predajné oddelenie - Hudba"
SCREEN = (1920, 1080)

GOODS = [
    Goods("Elán", "Hodina slovenčiny", 3, 19, 20.0, 250.0, 300.0, 300.0, 12.0, 360, 37714.0, "ks"),
    Goods("Wolfgang Amadeus Mozart", "Symfónie č. 40 g mol a č. 41 C dur Jupiter", 3, 4, 20.0, 400.0,
          480.0, 480.0, 3.0, 720, 37000.0, "ks"),
    Goods("Modus", "Úsmev", 1, 16, 20.0, 150.0, 180.0, 180.0, 40.0, 180, 30000.0, "ks"),
    Goods("Marika Gombitová", "Môj malý príbeh", 2, 16, 20.0, 100.0, 120.0, 120.0, 7.5, 90, 31000.0, "ks"),
    Goods("Lúčnica", "Ľudové piesne a tance zo Slovenska", 4, 10, 20.0, 300.0, 360.0, 360.0, 1.0, -1, 38000.0,
          "balenie po 10 ks"),
]
PURCHASES = [
    Purchase(37714.5, 780.0, [Line(GOODS[0].nazov, 1.0, 300.0), Line(GOODS[1].nazov, 1.0, 480.0)]),
    Purchase(37720.25, 360.0, [Line(GOODS[3].nazov, 3.0, 120.0)]),
]

# name: (environment, window size or None for the program's own, screen scale note)
VARIANTS = {
    "default": ({}, None),
    "640x480": ({}, (640, 480)),
    "maximised": ({}, SCREEN),
    "scale2": ({"QT_SCALE_FACTOR": "2"}, None),
    "large-font": ({"QT_FONT_DPI": "144"}, None),
    "c-locale": ({"LANG": "C", "LC_ALL": "C", "LANGUAGE": ""}, None),
}


def run(*args, **kwargs):
    return subprocess.run(args, check=True, timeout=20, capture_output=True, text=True, **kwargs).stdout


def xdotool(*args):
    return run("xdotool", *args)


def key(*keys):
    xdotool("key", "--delay", "60", *keys)
    time.sleep(0.6)


def window_names(pid):
    """The visible windows of a process by their X11 title, as a window manager shows it."""
    try:
        ids = xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    except subprocess.CalledProcessError:  # none yet
        return {}
    return {xdotool("getwindowname", i).rstrip("\n"): i for i in ids}


def window_of(pid, title, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        names = window_names(pid)
        if title in names:
            time.sleep(0.5)  # painted
            return names[title]
        time.sleep(0.2)
    raise RuntimeError(f"no window {title!r} of process {pid}; there are {sorted(window_names(pid))}")


def shoot(window, path):
    time.sleep(0.4)
    run("import", "-window", window, path)
    print(f"  {path}")


def variant(program, out, name, extra_env, size):
    work = tempfile.mkdtemp(prefix=f"oddelenie-shots-{name}-")
    with open(os.path.join(work, "tovar.dtb"), "wb") as f:
        f.write(GOODS_HEADER + b"".join(g.to_bytes() for g in GOODS))
    with open(os.path.join(work, "nakupy.dtb"), "wb") as f:
        f.write(PURCHASES_HEADER + b"".join(p.to_bytes() for p in PURCHASES))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="sk_SK.UTF-8", LANG="sk_SK.UTF-8", LANGUAGE="sk")
    env.update(extra_env)
    program_run = subprocess.Popen([program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    try:
        main = window_of(program_run.pid, TITLE)
        if size:
            xdotool("windowmove", main, "0", "0")
            xdotool("windowsize", main, str(size[0]), str(size[1]))
        xdotool("windowfocus", "--sync", main)
        time.sleep(1.0)
        prefix = os.path.join(out, name)
        shoot(main, f"{prefix}-zoznam-tovaru.png")
        # The detail page's tab follows the list's.
        key("ctrl+Tab")
        shoot(main, f"{prefix}-udaje-o-tovare.png")
        key("ctrl+Tab")
        key("Down")
        shoot(main, f"{prefix}-zoznam-nakupov.png")
        # Back on the goods list: a quantity for the selected album, and Enter puts it in the basket.
        key("ctrl+f", "Tab")
        xdotool("type", "--delay", "60", "2")
        key("Return")
        shoot(main, f"{prefix}-novy-nakup.png")
        key("alt+o", "n", "n")
        shoot(window_of(program_run.pid, "Najpredávanejší album"), f"{prefix}-najpredavanejsi-album.png")
        key("Escape")
    finally:
        program_run.kill()
        program_run.wait(10)
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, out = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    names = argv[3:] or list(VARIANTS)
    os.makedirs(out, exist_ok=True)
    displayfile = tempfile.NamedTemporaryFile(delete=False)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(displayfile.fileno()), "-noreset", "-screen", "0",
                             f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"], pass_fds=[displayfile.fileno()],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            with open(displayfile.name) as f:
                display = f.read().strip()
            if display:
                break
            time.sleep(0.1)
        os.environ["DISPLAY"] = f":{display}"
        for name in names:
            print(name)
            extra_env, size = VARIANTS[name]
            variant(program, out, name, extra_env, size)
    finally:
        xvfb.kill()
        xvfb.wait(10)
        os.unlink(displayfile.name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
