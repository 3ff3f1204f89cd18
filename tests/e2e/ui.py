"""Drives the program from outside: widgets are found through the accessibility tree (AT-SPI) by
role and accessible name, and used with real pointer clicks and key presses sent to the X server
(xdotool), the way a user would use them.

Only widgets that are on screen count: a widget on a hidden tab page still exists in the tree,
but it is not showing and has no extent there.
"""

import os
import re
import subprocess
import time

import pyatspi

POLL = 0.05
TIMEOUT = 10.0


class Failure(Exception):
    pass


class Steps:
    """The step being run, so that a failure says where it happened. With E2E_SHOTS set to a
    directory, the screen is saved there at the start of every step, to look at while developing."""

    current = "start"
    shots = os.environ.get("E2E_SHOTS")
    count = 0


def step(name):
    if Steps.shots:
        Steps.count += 1
        screenshot(os.path.join(Steps.shots, f"{Steps.count:02d}-before-{name[:40]}.png".replace("/", "-")))
    Steps.current = name
    print(f"  - {name}", flush=True)


def fail(message):
    raise Failure(f"[{Steps.current}] {message}")


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls until probe() gives something true, and returns it; fails naming what was awaited.
    `what` may be a function, so that the message tells the state at the time of the failure.
    A Failure inside the probe ends the wait at once; any other error only this one poll."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            result = probe()
            if result:
                return result
        except Failure:
            raise
        except Exception as e:  # a widget can vanish between finding it and asking it something
            last_error = e
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            try:
                description = what() if callable(what) else what
            except Exception as e:
                description = f"? ({e})"
            fail(f"timed out after {timeout:.0f} s waiting for {description}{detail}")
        time.sleep(POLL)


# --- the accessibility tree -------------------------------------------------------------------

def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def is_visible(acc):
    if not acc.getState().contains(pyatspi.STATE_SHOWING):
        return False
    try:
        _, _, w, h = extents(acc)
    except NotImplementedError:
        # Only the application node has no extent of its own; a hidden tab has none either.
        return acc.getRoleName() == "application"
    return w > 0 and h > 0


def is_enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def is_selected(acc):
    return acc.getState().contains(pyatspi.STATE_SELECTED)


def visible_nodes(root, with_depth=False):
    """Every visible node under root, depth first; a hidden node hides everything inside it."""
    stack = [(root, 0)]
    while stack:
        node, depth = stack.pop()
        try:
            if not is_visible(node):
                continue
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            continue  # gone meanwhile
        yield (node, depth) if with_depth else node
        stack.extend((c, depth + 1) for c in reversed(children) if c is not None)


def find_all(root, role, name=None):
    found = []
    for node in visible_nodes(root):
        try:
            if node.getRoleName() == role and (name is None or node.name == name):
                found.append(node)
        except Exception:
            continue
    return found


def find(root, role, name, timeout=TIMEOUT):
    """The one visible widget of that role and name; waits for it to appear."""

    def one():
        found = find_all(root, role, name)
        if len(found) > 1:
            raise LookupError(f"{len(found)} visible widgets {role} {name!r}, expected one")
        return found[0] if found else None

    return wait_until(f"{role} {name!r}", one, timeout)


def text_of(acc):
    """What an edit holds, or a label shows."""
    if acc.getRoleName() == "label":
        return acc.name
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def label_after(root, caption):
    """The label placed right after the visible label `caption` among its siblings: the value label
    that the caption names, which has no name of its own while it is empty."""
    anchor = find(root, "label", caption)
    siblings = children(anchor.parent)
    index = anchor.getIndexInParent()
    if index + 1 >= len(siblings) or siblings[index + 1].getRoleName() != "label":
        fail(f"no value label after {caption!r}")
    return siblings[index + 1]


def label_before(root, caption):
    anchor = find(root, "label", caption)
    index = anchor.getIndexInParent()
    sibling = anchor.parent.getChildAtIndex(index - 1) if index > 0 else None
    if sibling is None or sibling.getRoleName() != "label":
        fail(f"no value label before {caption!r}")
    return sibling


# --- input ----------------------------------------------------------------------------------

# Keys for the Slovak letters, lower and upper case, by their X keysym names.
SLOVAK_KEYS = [("aacute", "Aacute"), ("adiaeresis", "Adiaeresis"), ("ccaron", "Ccaron"), ("dcaron", "Dcaron"),
               ("eacute", "Eacute"), ("iacute", "Iacute"), ("lacute", "Lacute"), ("lcaron", "Lcaron"),
               ("ncaron", "Ncaron"), ("oacute", "Oacute"), ("ocircumflex", "Ocircumflex"),
               ("racute", "Racute"), ("scaron", "Scaron"), ("tcaron", "Tcaron"), ("uacute", "Uacute"),
               ("yacute", "Yacute"), ("zcaron", "Zcaron")]


def prepare_keyboard():
    """Gives every Slovak letter a key of its own on the X server's keyboard. xdotool types a
    letter missing from the keyboard by binding it to a spare key just for that key press, and a
    program that looks the key up before it has taken in the new binding gets no letter at all."""
    dump = subprocess.run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], check=True, timeout=TIMEOUT,
                          capture_output=True, text=True).stdout
    symbols_at = dump.index("\nxkb_symbols")
    end = dump.index("\n};", symbols_at)
    names = re.findall(r"^\s*<(\w+)>\s*=\s*(\d+);", dump[:dump.index("\nxkb_types")], re.MULTILINE)
    taken = set(re.findall(r"key\s+<(\w+)>", dump[symbols_at:end]))
    spare = [name for name, code in names if name not in taken and 8 <= int(code) <= 255]
    if len(spare) < len(SLOVAK_KEYS):
        raise Failure(f"only {len(spare)} spare keys on the X server's keyboard")
    keys = "".join(f"\n    key <{name}> {{ [ {lower}, {upper} ] }};"
                   for name, (lower, upper) in zip(spare, SLOVAK_KEYS))
    subprocess.run(["xkbcomp", "-w", "0", "-", os.environ["DISPLAY"]], input=dump[:end] + keys + dump[end:],
                   check=True, timeout=TIMEOUT, capture_output=True, text=True)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=TIMEOUT)


def x11_windows(pid):
    """The visible windows of a process on the X server, by the title a window manager would show:
    {title: window id}."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], timeout=TIMEOUT,
                           capture_output=True, text=True)
    windows = {}
    for window in found.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window], timeout=TIMEOUT, capture_output=True,
                              text=True)
        if name.returncode == 0:
            windows[name.stdout.rstrip("\n")] = window
    return windows


def centre(acc):
    x, y, w, h = extents(acc)
    if w <= 0 or h <= 0:
        fail(f"{acc.getRoleName()} {acc.name!r} has no extent on screen")
    return x + w // 2, y + h // 2


def click(acc):
    if not is_enabled(acc):
        fail(f"{acc.getRoleName()} {acc.name!r} is disabled, cannot click it")
    x, y = centre(acc)
    # No --sync: it waits for a motion that never comes when the pointer is already there.
    xdotool("mousemove", str(x), str(y), "click", "1")


def key(*keys):
    xdotool("key", "--delay", "30", *keys)


def type_text(text):
    xdotool("type", "--delay", "20", "--", text)


def fill(edit, text):
    """Clicks into the edit, replaces its content by typing text, and waits until it holds it."""
    click(edit)
    wait_until(f"focus in {edit.name!r}", lambda: edit.getState().contains(pyatspi.STATE_FOCUSED))
    key("ctrl+a", "BackSpace")
    if text:
        type_text(text)
    wait_until(lambda: f"{edit.name!r} to hold {text!r} (holds {text_of(edit)!r})",
               lambda: text_of(edit) == text)


def wait_text(acc, expected, what=None):
    wait_until(lambda: f"{what or acc.name!r} to read {expected!r} (reads {text_of(acc)!r})",
               lambda: text_of(acc) == expected)


def wait_enabled(acc, enabled=True):
    wait_until(f"{acc.getRoleName()} {acc.name!r} to be {'enabled' if enabled else 'disabled'}",
               lambda: is_enabled(acc) == enabled)


def describe(root):
    """The visible tree under root as indented text: role, name, and an edit's content."""
    lines = []
    for node, level in visible_nodes(root, with_depth=True):
        try:
            role = node.getRoleName()
            content = f" = {text_of(node)!r}" if role == "text" else ""
            states = "" if is_enabled(node) else " (disabled)"
            try:
                where = f" {extents(node)}"
            except NotImplementedError:
                where = ""
            lines.append(f"{'  ' * level}{role} {node.name!r}{content}{states}{where}")
        except Exception as e:
            lines.append(f"  ? {e}")
    return "\n".join(lines)


def screenshot(path):
    """The whole screen as a PNG; best effort, as it only serves the diagnosis of a failure."""
    try:
        subprocess.run(["import", "-window", "root", path], timeout=TIMEOUT, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path
    except Exception as e:
        print(f"    (no screenshot: {e})")
        return None


# --- the program ---------------------------------------------------------------------------

MAIN_TITLE = "Nákupno-predajné oddelenie - Hudba"


class Program:
    """One running copy of the program, started in a given working directory."""

    def __init__(self, exe, cwd, log_path, args=()):
        self.log = open(log_path, "ab")
        # Slovak, as the program's users have it: a decimal comma, Slovak dates and collation. Qt
        # takes its locale from these variables, whether or not the C library has it installed.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   LC_ALL="sk_SK.UTF-8", LANG="sk_SK.UTF-8", LANGUAGE="sk")
        self.process = subprocess.Popen([exe, *args], cwd=cwd, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self._app = None

    @property
    def pid(self):
        return self.process.pid

    def app(self):
        """The program's node in the accessibility tree; waits until it registers there."""

        def lookup():
            if self.process.poll() is not None:
                fail(f"program {self.pid} ended with code {self.process.returncode} before it showed up")
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                try:
                    if a is not None and a.get_process_id() == self.pid:
                        return a
                except Exception:
                    continue
            return None

        if self._app is None:
            self._app = wait_until(f"program {self.pid} in the accessibility tree", lookup, 20)
        return self._app

    def window(self, role, title, timeout=TIMEOUT):
        """A visible top-level window of this program."""

        def lookup():
            if self.process.poll() is not None:
                fail(f"program ended with code {self.process.returncode} while waiting for {role} {title!r}")
            found = [w for w in children(self.app()) if w.getRoleName() == role and w.name == title
                     and is_visible(w)]
            return found[0] if found else None

        return wait_until(f"{role} {title!r}", lookup, timeout)

    def main_window(self):
        return self.window("frame", MAIN_TITLE, 20)

    def x11_window(self, title, timeout=TIMEOUT):
        """The X11 window of this program with exactly this title, as the window manager shows it:
        Qt must not have added the program's name to it."""
        return wait_until(lambda: f"an X11 window titled {title!r} (there are {sorted(x11_windows(self.pid))})",
                          lambda: x11_windows(self.pid).get(title), timeout)

    def move(self, x, y):
        """Puts the main window's corner there: with no window manager, windows of two copies would
        lie on one another and a click meant for one would reach the other."""
        window = self.x11_window(MAIN_TITLE)
        xdotool("windowmove", "--sync", window, str(x), str(y))
        wait_until(f"the window at {x}, {y}", lambda: extents(self.main_window())[:2] == (x, y))

    def give_keyboard(self, title=MAIN_TITLE):
        """Gives a window the keyboard without touching the mouse."""
        xdotool("windowfocus", "--sync", self.x11_window(title))

    def top_windows(self):
        return [(w.getRoleName(), w.name) for w in children(self.app()) if is_visible(w)]

    def message(self, title, timeout=TIMEOUT):
        """A message box: (its window, its text). Message boxes are alerts in the tree."""
        box = self.window("alert", title, timeout)
        # A modal box takes the keyboard once it is mapped; clicks before that would go astray.
        wait_until(f"message box {title!r} to become active",
                   lambda: box.getState().contains(pyatspi.STATE_ACTIVE), timeout)
        labels = [n.name for n in find_all(box, "label") if n.name]
        self.x11_window(title, timeout)
        if Steps.shots:
            Steps.count += 1
            screenshot(os.path.join(Steps.shots, f"{Steps.count:02d}-message-{title}.png"))
        return box, "\n".join(labels)

    def answer(self, box, button):
        click(find(box, "push button", button))
        wait_until(f"message box {box.name!r} to close", lambda: not box_showing(box))

    def menu(self, *path):
        """Opens the menu bar items along path and clicks the last one."""
        main = self.main_window()
        bar = find(main, "menu bar", "")
        item = find(bar, "menu item", path[0])
        for name in path[1:]:
            click(item)
            # An open menu's items appear in the popup under the item just clicked.
            item = find(item, "menu item", name)
        click(item)

    def exit_code(self, timeout=TIMEOUT):
        """The code the program ended with; an end by a signal, or a report of a sanitizer in
        the program's output, is a failure of its own."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            fail(f"program {self.pid} did not end within {timeout:.0f} s; windows: {self.top_windows()}")
        self.log.flush()
        with open(self.log.name, "rb") as f:
            output = f.read().decode(errors="replace")
        if "Sanitizer" in output or "runtime error:" in output:
            fail(f"the program reported an error of its own on the way (see {self.log.name})")
        if code < 0:
            fail(f"the program was ended by signal {-code} (see {self.log.name})")
        return code

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(TIMEOUT)
        self.log.close()


def box_showing(box):
    try:
        return is_visible(box)
    except Exception:
        return False
