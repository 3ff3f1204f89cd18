"""End-to-end scenarios of the program, run against the built executable in a real X server.

usage: e2e.py PROGRAM ARTIFACT_DIR [SCENARIO...]

Each scenario starts the program in a fresh directory of its own and checks what the user sees
and what lands in the database files. A failed scenario leaves a screenshot, the program's
output and its directory behind (named in the report); the others still run.
"""

import os
import shutil
import sys
import tempfile
import time
import traceback

import formats
import ui
from formats import Goods, Line, Purchase, parse_goods, parse_purchases
from ui import fail, step

CLEANUP = ("Oddelenie", "Tovar", "\"Vyčistiť\" databázu")
QUIT = ("Oddelenie", "Koniec")
OPEN_FAILED = "Nepodarilo sa otvoriť databázy programu!"


class Run:
    """One scenario's directory and the copies of the program started in it."""

    def __init__(self, exe, artifacts, name):
        self.exe = exe
        self.artifacts = artifacts
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"oddelenie-e2e-{name}-")
        self.programs = []

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def files(self):
        return sorted(os.listdir(self.dir))

    def start(self):
        log = os.path.join(self.artifacts, f"{self.name}-program{len(self.programs) + 1}.log")
        if os.path.exists(log):
            os.remove(log)
        program = ui.Program(self.exe, self.dir, log)
        self.programs.append(program)
        return program

    def finish(self, failed):
        for program in self.programs:
            program.kill()
        if not failed:
            shutil.rmtree(self.dir, ignore_errors=True)
            for program in self.programs:
                os.remove(program.log.name)


def expect_equal(what, actual, expected):
    if actual != expected:
        fail(f"{what}: expected {expected!r}, got {actual!r}")


def expect_file(run, name, expected):
    actual = run.read(name)
    if actual != expected:
        fail(f"{name} differs: expected {len(expected)} bytes {expected.hex(' ')}, "
             f"got {len(actual)} bytes {actual.hex(' ')}")


def expect_fatal_message(program, text):
    """A fatal start-up message: the only window; dismissing it ends the program with a failure code."""
    box, shown = program.message("Chyba")
    expect_equal("message text", shown, text)
    expect_equal("windows while the message is shown", program.top_windows(), [("alert", "Chyba")])
    program.answer(box, "OK")
    code = program.exit_code()
    if code == 0:
        fail("the program ended with code 0 after a fatal start-up error")


def quit_program(program):
    program.menu(*QUIT)
    expect_equal("exit code after \"Koniec\"", program.exit_code(), 0)


def clean_up_goods(program):
    program.menu(*CLEANUP)
    box, text = program.message("Odelenie - Hudba")
    expect_equal("cleanup message", text, "Databáza tovaru je vyčistená!")
    program.answer(box, "OK")


# Fixture records: one with Slovak letters, one plain, and a purchase of both.
STARE_LP = Goods("Ľudová hudba Šťastné", "Žiaľ čo ťa", 1, 10, 20.0, 100.0, 120.0, 120.0, 4.0, 30, 37714.0, "ks")
NOVE_CD = Goods("Beta", "Gama", 3, 16, 20.0, 50.0, 60.0, 60.0, 10.0, 180, 38000.0, "ks")
NAKUP = Purchase(37714.5, 300.0, [Line(STARE_LP.nazov, 2.0, 120.0), Line(NOVE_CD.nazov, 1.0, 60.0)])


def goods_file(*records):
    return formats.GOODS_HEADER + b"".join(r.to_bytes() for r in records)


def purchases_file(*purchases):
    return formats.PURCHASES_HEADER + b"".join(p.to_bytes() for p in purchases)


def deleted(goods):
    return Goods(**{**goods.__dict__, "zmazany": 0xFF})


# --- scenarios ------------------------------------------------------------------------------

def second_copy(run):
    """A second copy in the same directory is refused, and the first goes on storing."""
    seeded_goods = goods_file(deleted(STARE_LP), NOVE_CD)
    seeded_purchases = purchases_file(NAKUP)
    run.write("tovar.dtb", seeded_goods)
    run.write("nakupy.dtb", seeded_purchases)

    step("first copy starts")
    first = run.start()
    first.main_window()

    step("second copy reports that it cannot open the databases")
    second = run.start()
    expect_fatal_message(second, OPEN_FAILED)
    expect_file(run, "tovar.dtb", seeded_goods)
    expect_file(run, "nakupy.dtb", seeded_purchases)

    step("first copy still writes the goods file")
    clean_up_goods(first)
    expect_file(run, "tovar.dtb", goods_file(NOVE_CD))
    expect_file(run, "tovar.old", seeded_goods)
    expect_file(run, "nakupy.dtb", seeded_purchases)

    step("first copy ends with \"Koniec\"")
    quit_program(first)


DAMAGED_HEADERS = [
    # (name, goods file, purchases file, message)
    ("goods-header", b"TOVAX" + NOVE_CD.to_bytes(), purchases_file(NAKUP), "Chyba pri čítaní z databázy TOVAR!"),
    ("goods-short", b"TOV", purchases_file(NAKUP), "Chyba pri čítaní z databázy TOVAR!"),
    ("purchases-header", goods_file(NOVE_CD), b"nakup" + NAKUP.to_bytes(), "Chyba pri čítaní z databázy NAKUP!"),
]


def damaged_header(run):
    """A damaged header is reported and ends the program; nothing is written to either file."""
    for name, goods, purchases, message in DAMAGED_HEADERS:
        step(f"{name}: the message, then the end")
        run.write("tovar.dtb", goods)
        run.write("nakupy.dtb", purchases)
        before = run.files()
        expect_fatal_message(run.start(), message)
        expect_file(run, "tovar.dtb", goods)
        expect_file(run, "nakupy.dtb", purchases)
        expect_equal("files in the directory", run.files(), before)


def repair_question(program, file_name, offset):
    box, text = program.message("Poškodená databáza")
    side = f"{file_name}.poskodene-{offset}"
    for part in (f"„{file_name}“", f"od bajtu {offset}", f"„{side}“"):
        if part not in text:
            fail(f"the repair offer does not mention {part}: {text!r}")
    return box, side


def torn_record(run):
    """A torn last record: the repair offer, the torn bytes in the side file, the rest loaded."""
    whole = goods_file(STARE_LP, NOVE_CD)
    torn = Goods("Delta", "Epsilon", 2, 3, 20.0, 1.0, 1.2, 1.2, 1.0, -1, 38000.0, "ks").to_bytes()[:20]
    run.write("tovar.dtb", whole + torn)
    purchases = purchases_file(NAKUP)
    run.write("nakupy.dtb", purchases)

    step("declining the repair ends the program and leaves the file")
    program = run.start()
    box, side = repair_question(program, "tovar.dtb", len(whole))
    program.answer(box, "Nie")
    if program.exit_code() == 0:
        fail("the program ended with code 0 after the repair was declined")
    expect_file(run, "tovar.dtb", whole + torn)
    expect_equal("files in the directory", run.files(), ["nakupy.dtb", "tovar.dtb"])

    step("accepting the repair moves the torn bytes aside")
    program = run.start()
    box, side = repair_question(program, "tovar.dtb", len(whole))
    program.answer(box, "Áno")
    program.main_window()
    expect_file(run, "tovar.dtb", whole)
    expect_file(run, side, torn)
    expect_file(run, "nakupy.dtb", purchases)

    step("both whole records were loaded")
    # The cleanup writes the goods held in memory: the loaded ones, in file order.
    clean_up_goods(program)
    expect_file(run, "tovar.dtb", whole)
    quit_program(program)

    step("a torn purchase is offered the same repair")
    torn_purchase = NAKUP.to_bytes()[:30]
    run.write("nakupy.dtb", purchases + torn_purchase)
    program = run.start()
    box, side = repair_question(program, "nakupy.dtb", len(purchases))
    program.answer(box, "Áno")
    program.main_window()
    expect_file(run, "nakupy.dtb", purchases)
    expect_file(run, side, torn_purchase)
    quit_program(program)


SCENARIOS = {
    "second-copy": second_copy,
    "damaged-header": damaged_header,
    "torn-record": torn_record,
}


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe, artifacts = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    names = argv[3:] or list(SCENARIOS)
    unknown = [n for n in names if n not in SCENARIOS]
    if unknown:
        print(f"unknown scenarios {unknown}; known: {list(SCENARIOS)}", file=sys.stderr)
        return 2
    os.makedirs(artifacts, exist_ok=True)
    formats.self_check()

    failed = []
    for name in names:
        print(f"{name}:", flush=True)
        run = Run(exe, artifacts, name)
        started = time.monotonic()
        ok = False
        try:
            SCENARIOS[name](run)
            ok = True
        except ui.Failure as e:
            print(f"FAIL {name}: {e}")
        except Exception:
            print(f"FAIL {name} [{ui.Steps.current}]: unexpected error")
            traceback.print_exc(file=sys.stdout)
        if not ok:
            shot = ui.screenshot(os.path.join(artifacts, f"{name}-failure.png"))
            print(f"    screenshot: {shot}\n    directory: {run.dir}\n"
                  f"    program output: {[p.log.name for p in run.programs]}")
            failed.append(name)
        run.finish(failed=not ok)
        print(f"{'ok' if ok else 'FAILED'} {name} ({time.monotonic() - started:.1f} s)", flush=True)

    print(f"{len(names) - len(failed)} of {len(names)} scenarios passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
