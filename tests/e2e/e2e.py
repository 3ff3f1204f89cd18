"""End-to-end scenarios of the program, run against the built executable in a real X server.

usage: e2e.py PROGRAM ARTIFACT_DIR [SCENARIO...]

Each scenario starts the program in a fresh directory of its own and checks what the user sees
and what lands in the database files. A failed scenario leaves a screenshot, the program's
output and its directory behind (named in the report); the others still run.
"""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

import formats
import pages
import ui
from formats import Goods, Line, Purchase, parse_goods, parse_purchases
from pages import number
from ui import click, fail, fill, find, key, step, type_text, wait_enabled, wait_text, wait_until

CLEANUP = ("Oddelenie", "Tovar", "\"Vyčistiť\" databázu")
QUIT = ("Oddelenie", "Koniec")
OPEN_FAILED = "Nepodarilo sa otvoriť databázy programu!"
GOODS_UNREADABLE = "Chyba pri čítaní z databázy TOVAR!"
PURCHASES_UNREADABLE = "Chyba pri čítaní z databázy NAKUP!"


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

    def start(self, args=(), folder=None):
        log = os.path.join(self.artifacts, f"{self.name}-program{len(self.programs) + 1}.log")
        if os.path.exists(log):
            os.remove(log)
        program = ui.Program(self.exe, folder or self.dir, log, args)
        self.programs.append(program)
        return program

    def open_messages(self):
        """The message boxes on screen: often the reason why an awaited state did not come."""
        shown = []
        for program in self.programs:
            try:
                if program.process.poll() is None:
                    for box in ui.children(program.app()):
                        if box.getRoleName() == "alert" and ui.is_visible(box):
                            texts = [n.name for n in ui.find_all(box, "label") if n.name]
                            shown.append(f"{box.name!r}: {' '.join(texts)!r}")
            except Exception as e:
                shown.append(f"(could not look: {e})")
        return shown

    def save_trees(self, path):
        """The widgets on screen of every copy still running, for the diagnosis of a failure."""
        try:
            with open(path, "w") as f:
                for program in self.programs:
                    if program.process.poll() is None:
                        f.write(f"program {program.pid}:\n{ui.describe(program.app())}\n")
            return path
        except Exception as e:
            return f"(not saved: {e})"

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


def expect_fatal_message(program, text, reason):
    """A fatal start-up message, its reason on the line below: the only window; dismissing it ends
    the program with a failure code."""
    box, shown = program.message("Chyba")
    first, _, rest = shown.partition("\n")
    expect_equal("message text", first, text)
    if reason not in rest:
        fail(f"the message does not give the reason {reason!r} below its text: {shown!r}")
    expect_equal("windows while the message is shown", program.top_windows(), [("alert", "Chyba")])
    program.answer(box, "OK")
    if program.exit_code() == 0:
        fail("the program ended with code 0 after a fatal start-up error")


def quit_program(program):
    program.menu(*QUIT)
    expect_equal("exit code after \"Koniec\"", program.exit_code(), 0)


def clean_up_goods(program):
    program.menu(*CLEANUP)
    box, text = program.message("Odelenie - Hudba")
    expect_equal("cleanup message", text, "Databáza tovaru je vyčistená!")
    program.answer(box, "OK")


# Records put in place before a start: one with Slovak letters, one plain, a purchase of both.
STARE_LP = Goods("Ľudová hudba Šťastné", "Žiaľ čo ťa", 1, 10, 20.0, 100.0, 120.0, 120.0, 4.0, 30, 37714.0,
                 "ks")
NOVE_CD = Goods("Beta", "Gama", 3, 16, 20.0, 50.0, 60.0, 60.0, 10.0, 180, 38000.0, "ks")
NAKUP = Purchase(37714.5, 300.0, [Line(STARE_LP.nazov, 2.0, 120.0), Line(NOVE_CD.nazov, 1.0, 60.0)])

# Typed in through the pages. The prices are whole or halves, so what the pages show and what a
# 32-bit float holds agree; the selling price is what the VAT rate makes of the purchase price.
ALBUM = Goods("Ľudovít Štúr a Ďumbier", "Čarovné ťahy", 1, 10, 20.0, 100.0, 120.0, 120.0, 4.0, 360, 0.0, "ks")
SINGEL = Goods("Kapela Beta", "Singel Gama", 3, 16, 20.0, 50.0, 60.0, 60.0, 10.0, 180, 0.0, "ks")


def goods_file(*records):
    return formats.GOODS_HEADER + b"".join(r.to_bytes() for r in records)


def purchases_file(*purchases):
    return formats.PURCHASES_HEADER + b"".join(p.to_bytes() for p in purchases)


def deleted(goods):
    return Goods(**{**goods.__dict__, "zmazany": 0xFF})


def now_value():
    """The present moment as the files store dates: days since 30 December 1899, local time."""
    return (datetime.datetime.now() - datetime.datetime(1899, 12, 30)).total_seconds() / 86400


def expect_goods(what, record, goods, zmazany, made_between):
    """A goods record holds what was typed; its date of manufacture is the moment of entry."""
    low, high = made_between
    if not low <= record.datum <= high:
        fail(f"{what}: date of manufacture {record.datum} outside the entry's time {low}..{high}")
    fields = dict(goods.__dict__, zmazany=zmazany, datum=record.datum, offset=record.offset, size=record.size)
    expect_equal(what, record, Goods(**fields))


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
    expect_fatal_message(second, OPEN_FAILED, "súbor práve používa iný program")
    expect_file(run, "tovar.dtb", seeded_goods)
    expect_file(run, "nakupy.dtb", seeded_purchases)

    step("first copy still stores a new item")
    main = first.main_window()
    pages.wait_goods_rows(main, [NOVE_CD.nazov])
    before = now_value()
    pages.new_goods(main, ALBUM)
    made = (before, now_value())
    records = parse_goods(run.read("tovar.dtb"))
    expect_equal("records", len(records), 3)
    expect_equal("file before the new record", run.read("tovar.dtb")[:len(seeded_goods)], seeded_goods)
    expect_goods("new record", records[2], ALBUM, 0, made)
    expect_file(run, "nakupy.dtb", seeded_purchases)

    step("first copy ends with \"Koniec\"")
    quit_program(first)


DAMAGED_HEADERS = [
    # (name, goods file, purchases file, message, reason)
    ("goods-header", b"TOVAX" + NOVE_CD.to_bytes(), purchases_file(NAKUP), GOODS_UNREADABLE,
     "nezačína hlavičkou „TOVAR“"),
    # Shorter than a header and not its start (a cut header is offered a repair instead).
    ("goods-short", b"TOX", purchases_file(NAKUP), GOODS_UNREADABLE, "nezačína hlavičkou „TOVAR“"),
    ("purchases-header", goods_file(NOVE_CD), b"nakup" + NAKUP.to_bytes(), PURCHASES_UNREADABLE,
     "nezačína hlavičkou „NAKUP“"),
]


def damaged_header(run):
    """A damaged header is reported and ends the program; nothing is written to either file."""
    for name, goods, purchases, message, reason in DAMAGED_HEADERS:
        step(f"{name}: the message, then the end")
        run.write("tovar.dtb", goods)
        run.write("nakupy.dtb", purchases)
        before = run.files()
        expect_fatal_message(run.start(), message, reason)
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
    main = program.main_window()
    pages.wait_goods_rows(main, [NOVE_CD.nazov, STARE_LP.nazov])
    pages.tab(main, "Zoznam nákupov")
    pages.wait_purchases(main, [(pages.purchase_time(NAKUP.datum), "300,00")])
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
    main = program.main_window()
    expect_file(run, "nakupy.dtb", purchases)
    expect_file(run, side, torn_purchase)
    pages.wait_goods_rows(main, [NOVE_CD.nazov, STARE_LP.nazov])
    pages.tab(main, "Zoznam nákupov")
    pages.wait_purchases(main, [(pages.purchase_time(NAKUP.datum), "300,00")])
    pages.select_purchase(main, 0)
    pages.wait_rows(main, pages.BASKET_COLUMNS,
                    [(STARE_LP.nazov, "2,00", "120,00"), (NOVE_CD.nazov, "1,00", "60,00")])
    quit_program(program)


def goods_to_purchase_and_back(run):
    """Two items entered, one changed, one deleted, the other sold in two lines, the goods file
    cleaned up; after a restart the goods and the purchase are there."""
    step("first start in an empty directory")
    program = run.start()
    main = program.main_window()
    pages.wait_goods_rows(main, [])
    expect_file(run, "tovar.dtb", b"TOVAR")
    expect_file(run, "nakupy.dtb", b"NAKUP")

    step("a new item with Slovak letters")
    before = now_value()
    pages.new_goods(main, ALBUM)
    album_time = (before, now_value())
    (album,) = parse_goods(run.read("tovar.dtb"))
    expect_goods("stored item", album, ALBUM, 0, album_time)
    pages.wait_tabs(main, ["Zoznam tovaru", "Údaje o tovare", "Zoznam nákupov"])

    step("a second new item from the goods list")
    pages.tab(main, "Zoznam tovaru")
    before = now_value()
    pages.new_goods(main, SINGEL)
    singel_time = (before, now_value())
    records = parse_goods(run.read("tovar.dtb"))
    expect_equal("records after two items", len(records), 2)
    expect_goods("first record", records[0], ALBUM, 0, album_time)
    expect_goods("second record", records[1], SINGEL, 0, singel_time)
    pages.tab(main, "Zoznam tovaru")
    pages.wait_goods_rows(main, [SINGEL.nazov, ALBUM.nazov])

    step("changing the second item")
    pages.select_goods(main, SINGEL.nazov)
    expect_equal("details of the selected item", pages.goods_details(main), ("CD", "10,00 ks", "60,00 Sk"))
    before_change = run.read("tovar.dtb")
    click(find(main, "push button", "Upraviť údaje >>"))
    confirm = find(main, "push button", "Zapíš zmeny")
    changed = Goods(**dict(SINGEL.__dict__, stav=7.0, jednotkova=65.5))
    fill(find(main, "text", "Stav na sklade:"), number(changed.stav))
    fill(find(main, "text", "Jednotková cena:"), number(changed.jednotkova))
    click(confirm)
    pages.wait_browsing(main, changed)
    records = parse_goods(run.read("tovar.dtb"))
    expect_equal("records after the change", len(records), 3)
    expect_goods("unchanged first record", records[0], ALBUM, 0, album_time)
    expect_goods("replaced record", records[1], SINGEL, 0xFF, singel_time)
    expect_goods("changed record", records[2], changed, 0, singel_time)
    expect_equal("date of manufacture kept by the change", records[2].datum, records[1].datum)
    marked = bytearray(before_change)
    marked[records[1].offset + 4] = 0xFF
    expect_equal("file before the appended record", run.read("tovar.dtb")[:len(before_change)], bytes(marked))

    step("deleting the first item")
    pages.tab(main, "Zoznam tovaru")
    pages.select_goods(main, ALBUM.nazov)
    before_delete = run.read("tovar.dtb")
    click(find(main, "push button", "Zmaž tovar"))
    box, text = program.message("Odelenie Hudby")
    expect_equal("question", text, "Zmazať tento tovar?")
    program.answer(box, "Áno")
    pages.wait_goods_rows(main, [changed.nazov])
    marked = bytearray(before_delete)
    marked[records[0].offset + 4] = 0xFF
    expect_file(run, "tovar.dtb", bytes(marked))
    goods_before_sale = run.read("tovar.dtb")

    step("selling the remaining item in two lines")
    pages.select_goods(main, changed.nazov)
    quantity = find(main, "text", "Nakupované množstvo:")
    add = find(main, "push button", "Pridaj tovar do nákupu >>")
    for amount, allowed in (("7", True), ("8", False), ("2", True)):  # the stock is 7
        fill(quantity, amount)
        wait_enabled(add, allowed)
    before = now_value()
    click(add)
    basket_opened = (before, now_value())
    pages.wait_basket(main, [(changed.nazov, "2,00", "65,50")], "131,00 Sk")
    pages.wait_tabs(main, ["Zoznam tovaru", "Nový nákup"])
    click(find(main, "push button", "<< Ďalší tovar"))
    quantity = find(main, "text", "Nakupované množstvo:")
    fill(quantity, "3")
    add = find(main, "push button", "Pridaj tovar do nákupu >>")
    wait_enabled(add)
    click(add)
    lines = [(changed.nazov, "2,00", "65,50"), (changed.nazov, "3,00", "65,50")]
    pages.wait_basket(main, lines, "327,50 Sk")
    click(find(main, "push button", "Potvrď nákup"))
    # A record still being written does not parse yet.
    (purchase,) = wait_until("the purchase in nakupy.dtb", lambda: parse_purchases(run.read("nakupy.dtb")))
    purchase_row = (pages.purchase_time(purchase.datum), "327,50")
    pages.wait_purchases(main, [purchase_row])
    pages.wait_rows(main, pages.BASKET_COLUMNS, [])
    low, high = basket_opened
    if not low <= purchase.datum <= high:
        fail(f"purchase dated {purchase.datum}, not when its basket was opened ({low}..{high})")
    sold = [Line(changed.nazov, 2.0, 65.5), Line(changed.nazov, 3.0, 65.5)]
    expect_equal("stored purchase", purchase, Purchase(purchase.datum, 327.5, sold, 5, purchase.size))
    expect_file(run, "tovar.dtb", goods_before_sale)
    purchases = run.read("nakupy.dtb")

    step("cleaning up the goods database from the menu")
    clean_up_goods(program)
    expect_file(run, "tovar.old", goods_before_sale)
    live = records[2]
    expect_file(run, "tovar.dtb", b"TOVAR" + goods_before_sale[live.offset:live.offset + live.size])
    expect_file(run, "nakupy.dtb", purchases)
    goods = run.read("tovar.dtb")

    step("\"Koniec\" ends the program")
    quit_program(program)

    step("after a restart the goods and the purchase are there")
    program = run.start()
    main = program.main_window()
    pages.wait_goods_rows(main, [changed.nazov])
    pages.select_goods(main, changed.nazov)
    expect_equal("details of the item", pages.goods_details(main), ("CD", "7,00 ks", "65,50 Sk"))
    pages.tab(main, "Zoznam nákupov")
    pages.wait_purchases(main, [purchase_row])
    pages.select_purchase(main, 0)
    pages.wait_rows(main, pages.BASKET_COLUMNS, lines)
    quit_program(program)
    expect_file(run, "tovar.dtb", goods)
    expect_file(run, "nakupy.dtb", purchases)
    expect_file(run, "tovar.old", goods_before_sale)


# Typed in with the keyboard alone: made on 3 April 2003, CD, Rock, 12 months of warranty.
KLAVESNICA = Goods("Ľubomír Šťastný", "Čaro ďalekých ciest", 3, 19, 20.0, 100.0, 120.0, 120.0, 4.0, 360, 37714.0,
                   "ks")


def down(times):
    """The Down key so many times: a closed list moves to its next entry with each."""
    if times:
        ui.key(*["Down"] * times)


def keyboard_only(run):
    """An album entered and sold with the keyboard alone, not one mouse event: the shortcuts, Tab
    through the fields, digits typed into the date, Enter to confirm; the files hold what was
    typed."""
    step("the window gets the keyboard")
    program = run.start()
    main = program.main_window()
    pages.wait_goods_rows(main, [])
    program.give_keyboard()

    step("Ctrl+N, the fields in their order, Enter")
    before = now_value()
    key("ctrl+n")
    artist = find(main, "text", "Interprét:")
    wait_until("the artist field to take the keyboard", lambda: artist.getState().contains(pyatspi.STATE_FOCUSED))
    type_text(KLAVESNICA.interpret)
    key("Tab")
    type_text(KLAVESNICA.album)
    key("Tab")
    down(KLAVESNICA.nosic)
    key("Tab")
    down(KLAVESNICA.zaner)
    key("Tab")
    type_text("100")
    key("Tab")
    type_text("20")
    key("Tab")
    # The selling price is worked out when the VAT rate is left; the date picker is next: day,
    # month and year typed into its parts, through the weekday it shows first.
    wait_text(find(main, "text", "Predajná cena s DPH:"), number(KLAVESNICA.predajna))
    key("Tab")
    type_text("0342003")
    key("Tab")
    down(list(pages.WARRANTIES).index(KLAVESNICA.zarucna))
    key("Tab")
    type_text("4")
    key("Tab")
    type_text(KLAVESNICA.jednotka)
    key("Tab")
    type_text("120")
    key("Return")
    pages.wait_browsing(main, KLAVESNICA)
    (record,) = parse_goods(run.read("tovar.dtb"))
    # The date typed, at the time of day of the entry.
    day = now_value() - int(now_value())
    made = (37714 + (before - int(before)), 37714 + day)
    expect_goods("stored item", record, KLAVESNICA, 0, made)
    goods = run.read("tovar.dtb")

    step("Ctrl+F, Tab to the quantity, Enter: the basket")
    key("ctrl+f")
    pages.wait_goods_rows(main, [KLAVESNICA.nazov])
    key("Tab")
    type_text("2")
    before = now_value()
    key("Return")
    basket_opened = (before, now_value())
    pages.wait_basket(main, [(KLAVESNICA.nazov, "2,00", "120,00")], "240,00 Sk")

    step("Ctrl+Q with lines in the basket asks; Enter keeps the basket")
    key("ctrl+q")
    box, text = program.message("Nepotvrdený nákup")
    expect_equal("question", text, "V nákupnom košíku je nepotvrdený nákup. Zahodiť ho a ukončiť program?")
    key("Return")
    wait_until("the question to close", lambda: not ui.box_showing(box))
    pages.wait_basket(main, [(KLAVESNICA.nazov, "2,00", "120,00")], "240,00 Sk")
    expect_file(run, "nakupy.dtb", b"NAKUP")

    step("Tab to \"Potvrď nákup\", Enter")
    program.give_keyboard()
    key("Tab")
    key("Return")
    (purchase,) = wait_until("the purchase in nakupy.dtb", lambda: parse_purchases(run.read("nakupy.dtb")))
    pages.wait_purchases(main, [(pages.purchase_time(purchase.datum), "240,00")])
    low, high = basket_opened
    if not low <= purchase.datum <= high:
        fail(f"purchase dated {purchase.datum}, not when its basket was opened ({low}..{high})")
    expect_equal("stored purchase", purchase,
                 Purchase(purchase.datum, 240.0, [Line(KLAVESNICA.nazov, 2.0, 120.0)], 5, purchase.size))
    expect_file(run, "tovar.dtb", goods)

    step("Ctrl+Q ends the program")
    key("ctrl+q")
    expect_equal("exit code after Ctrl+Q", program.exit_code(), 0)


# --- several tills on one server -------------------------------------------------------------

CLUSTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server", "cluster.sh")


class Cluster:
    """A PostgreSQL cluster of the scenario's own, whose commits are on the disk when answered,
    so that stopping it as a power cut would loses nothing a till was told is stored."""

    def __init__(self):
        # A socket's path has a small limit: a short folder.
        self.dir = tempfile.mkdtemp(prefix="oddpg-", dir="/tmp")
        self.script("start", "durable")
        subprocess.run(["psql", "-h", self.dir, "-U", "postgres", "-qc", "CREATE DATABASE obchod"], check=True,
                       timeout=60, capture_output=True)

    def script(self, *args):
        subprocess.run([CLUSTER, args[0], self.dir, *args[1:]], check=True, timeout=120, capture_output=True)

    def conninfo(self, till):
        return f"host={self.dir} user=postgres dbname=obchod application_name={till}"

    def export(self, exe, folder):
        """The server's content as the file pair, through the program's export command."""
        os.mkdir(folder)
        done = subprocess.run([exe, "--server", self.conninfo("export"), "--export-zo-servera", folder],
                              timeout=120, capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"the export ended with {done.returncode}: {done.stderr.strip()}")
        with open(os.path.join(folder, "tovar.dtb"), "rb") as f:
            goods = parse_goods(f.read())
        with open(os.path.join(folder, "nakupy.dtb"), "rb") as f:
            purchases = parse_purchases(f.read())
        return goods, purchases

    def close(self):
        subprocess.run([CLUSTER, "stop", self.dir], timeout=120, capture_output=True)


OFFLINE = "Bez spojenia so serverom"


def waiting(count):
    return f"Nákupy na odoslanie: {count}"


def purchase_count(main, count, timeout=ui.TIMEOUT):
    pages.tab(main, "Zoznam nákupov")
    wait_until(lambda: f"{count} purchases on the list (shows {pages.table_rows(main, pages.PURCHASE_COLUMNS)})",
               lambda: len(pages.table_rows(main, pages.PURCHASE_COLUMNS)) == count, timeout)


def into_basket(main, goods, quantity):
    pages.tab(main, "Zoznam tovaru")
    pages.select_goods(main, goods.nazov)
    fill(find(main, "text", "Nakupované množstvo:"), str(quantity))
    add = find(main, "push button", "Pridaj tovar do nákupu >>")
    wait_enabled(add)
    click(add)
    price = number(goods.jednotkova)
    pages.wait_basket(main, [(goods.nazov, number(quantity), price)], f"{number(quantity * goods.jednotkova)} Sk")


def two_tills(run):
    """Two tills on one server: a change on one shows on the other, the same album changed on both,
    sales from both at once, the server stopped as by a power cut and started again under both, a
    till killed during a sale. Every sale a till confirmed is on the server exactly once."""
    cluster = Cluster()
    try:
        tills_on_one_server(run, cluster)
    finally:
        cluster.close()


def tills_on_one_server(run, cluster):
    folders = []
    for name in ("pokladna1", "pokladna2"):
        folders.append(os.path.join(run.dir, name))
        os.mkdir(folders[-1])

    step("two tills start on an empty server")
    first = run.start(["--server", cluster.conninfo("pokladna1")], folders[0])
    one = first.main_window()
    first.move(0, 0)
    pages.wait_goods_rows(one, [])
    second = run.start(["--server", cluster.conninfo("pokladna2")], folders[1])
    two = second.main_window()
    second.move(512, 0)
    pages.wait_goods_rows(two, [])

    step("an album stored on one till appears on the other")
    pages.new_goods(one, ALBUM)
    stored = time.monotonic()
    pages.wait_goods_rows(two, [ALBUM.nazov])
    print(f"    seen on the other till {1000 * (time.monotonic() - stored):.0f} ms after it was stored "
          "(the poll of the accessibility tree included)", flush=True)

    step("the same album changed on both tills")
    pages.select_goods(two, ALBUM.nazov)
    click(find(two, "push button", "Upraviť údaje >>"))
    fill(find(two, "text", "Stav na sklade:"), number(7.0))
    pages.tab(one, "Zoznam tovaru")
    pages.select_goods(one, ALBUM.nazov)
    click(find(one, "push button", "Upraviť údaje >>"))
    fill(find(one, "text", "Jednotková cena:"), number(65.5))
    click(find(one, "push button", "Zapíš zmeny"))
    theirs = Goods(**dict(ALBUM.__dict__, jednotkova=65.5))
    pages.wait_browsing(one, theirs)
    # The other till's entry is not disturbed by the change it hears of.
    wait_text(find(two, "text", "Stav na sklade:"), number(7.0))
    click(find(two, "push button", "Zapíš zmeny"))
    box, text = second.message("Odelenie Hudby")
    for part in ("Tento tovar medzitým zmenil", "na pokladni „pokladna1“", "Jednotková cena: 65,50 → 120,00",
                 "Stav na sklade: 4,00 → 7,00"):
        if part not in text:
            fail(f"the conflict question does not say {part!r}: {text!r}")
    second.answer(box, "Áno")
    mine = Goods(**dict(ALBUM.__dict__, stav=7.0))
    pages.wait_browsing(two, mine)
    pages.tab(one, "Zoznam tovaru")
    pages.select_goods(one, ALBUM.nazov)
    wait_until(lambda: f"the first till to show the second's values (shows {pages.goods_details(one)})",
               lambda: pages.goods_details(one)[1:] == ("7,00 ks", "120,00 Sk"))

    step("a sale on each till at once")
    into_basket(one, mine, 1)
    into_basket(two, mine, 2)
    click(find(one, "push button", "Potvrď nákup"))
    click(find(two, "push button", "Potvrď nákup"))
    purchase_count(one, 2)
    purchase_count(two, 2)

    step("the server stops as by a power cut: the sale waits on the till's disk")
    into_basket(one, mine, 3)
    cluster.script("crash")
    for main in (one, two):
        find(main, "label", OFFLINE)
    click(find(one, "push button", "Potvrď nákup"))
    find(one, "label", waiting(1))
    purchase_count(one, 3)

    step("the server starts again: the sale goes once, and the other till hears of it")
    cluster.script("resume")
    started = time.monotonic()
    # Both lines are mended and the sale sent with nothing done at the tills.
    for main in (one, two):
        wait_until("the tills back on the server", lambda: not ui.find_all(main, "label", OFFLINE), 20)
    wait_until("the sale sent", lambda: not ui.find_all(one, "label", waiting(1)), 20)
    print(f"    both tills back on the server {time.monotonic() - started:.1f} s after it started", flush=True)
    purchase_count(one, 3)
    purchase_count(two, 3)

    step("a till killed while it confirms a sale")
    into_basket(two, mine, 4)
    click(find(two, "push button", "Potvrď nákup"))
    second.kill()

    step("the server holds every confirmed sale once, and the album as the second till wrote it")
    goods, purchases = cluster.export(run.exe, os.path.join(run.dir, "export"))
    live = [g for g in goods if g.zmazany == 0]
    expect_equal("live albums", len(live), 1)
    fields = dict(mine.__dict__, datum=live[0].datum, offset=live[0].offset, size=live[0].size)
    expect_equal("the live album", live[0], Goods(**fields))
    expect_equal("versions of the album", len(goods), 3)
    totals = sorted(p.cena_celkom for p in purchases)
    if totals not in ([120.0, 240.0, 360.0], [120.0, 240.0, 360.0, 480.0]):
        fail(f"the server's purchases total {totals}, not each confirmed sale once")
    for p in purchases:
        expect_equal("lines of a purchase", p.lines, [Line(mine.nazov, p.cena_celkom / 120.0, 120.0)])

    step("the killed till starts again and finds what the server holds")
    second = run.start(["--server", cluster.conninfo("pokladna2")], folders[1])
    two = second.main_window()
    second.move(512, 0)
    pages.wait_goods_rows(two, [mine.nazov])
    purchase_count(two, len(purchases))
    quit_program(second)
    quit_program(first)


def till_without_server(run):
    """A till without its server: it starts from its copy, sells five times (killed once on the
    way), refuses to change an album, and sends the five sales once, in order, when the server is
    back; a cleanup on the server while it is off has its copy loaded anew."""
    cluster = Cluster()
    try:
        selling_without_server(run, cluster)
    finally:
        cluster.close()


def sell(main, goods, quantity, count):
    into_basket(main, goods, quantity)
    click(find(main, "push button", "Potvrď nákup"))
    purchase_count(main, count)


def selling_without_server(run, cluster):
    folder = os.path.join(run.dir, "pokladna")
    os.mkdir(folder)
    args = ["--server", cluster.conninfo("pokladna")]

    step("the till's first start on the server: an album")
    till = run.start(args, folder)
    main = till.main_window()
    pages.wait_goods_rows(main, [])
    pages.new_goods(main, ALBUM)
    quit_program(till)

    step("the server is away: the till starts from its copy")
    cluster.script("crash")
    till = run.start(args, folder)
    main = till.main_window()
    pages.wait_goods_rows(main, [ALBUM.nazov])
    find(main, "label", OFFLINE)

    # The stock (4) limits each line, not the sales together.
    quantities = (1, 2, 3, 4, 1)
    step("three sales without the server, then the till is killed")
    for count, quantity in enumerate(quantities[:3], 1):
        sell(main, ALBUM, quantity, count)
    find(main, "label", waiting(3))
    till.kill()

    step("started again without the server: the three wait, two more sales")
    till = run.start(args, folder)
    main = till.main_window()
    purchase_count(main, 3)
    find(main, "label", waiting(3))
    for count, quantity in enumerate(quantities[3:], 4):
        sell(main, ALBUM, quantity, count)
    find(main, "label", waiting(5))

    step("an album is not changed without the server, and what was typed stays")
    pages.tab(main, "Zoznam tovaru")
    pages.select_goods(main, ALBUM.nazov)
    click(find(main, "push button", "Upraviť údaje >>"))
    fill(find(main, "text", "Stav na sklade:"), number(9.0))
    click(find(main, "push button", "Zapíš zmeny"))
    box, text = till.message("Chyba")
    if "bez spojenia so serverom" not in text:
        fail(f"the refusal does not say why: {text!r}")
    till.answer(box, "OK")
    wait_text(find(main, "text", "Stav na sklade:"), number(9.0))
    click(find(main, "push button", "Zrušiť"))

    step("the server is back: the five sales arrive once, in order, with their lines")
    cluster.script("resume")
    wait_until("the till back on the server", lambda: not ui.find_all(main, "label", OFFLINE), 30)
    wait_until("the sales sent", lambda: not ui.find_all(main, "label", waiting(5)), 30)
    _, purchases = cluster.export(run.exe, os.path.join(run.dir, "export"))
    expect_equal("the server's purchases in their order", [p.cena_celkom for p in purchases],
                 [q * ALBUM.jednotkova for q in quantities])
    for p, quantity in zip(purchases, quantities):
        expect_equal("lines of a purchase", p.lines, [Line(ALBUM.nazov, float(quantity), ALBUM.jednotkova)])
    quit_program(till)

    step("the album deleted and cleaned up at another till while this one is off")
    other_folder = os.path.join(run.dir, "pokladna2")
    os.mkdir(other_folder)
    other = run.start(["--server", cluster.conninfo("pokladna2")], other_folder)
    two = other.main_window()
    pages.wait_goods_rows(two, [ALBUM.nazov])
    pages.select_goods(two, ALBUM.nazov)
    click(find(two, "push button", "Zmaž tovar"))
    box, _ = other.message("Odelenie Hudby")
    other.answer(box, "Áno")
    pages.wait_goods_rows(two, [])
    clean_up_goods(other)
    quit_program(other)

    step("the till's copy is stale: it is loaded anew from the server")
    till = run.start(args, folder)
    main = till.main_window()
    pages.wait_goods_rows(main, [])
    purchase_count(main, 5)
    quit_program(till)


SCENARIOS = {
    "goods-to-purchase": goods_to_purchase_and_back,
    "second-copy": second_copy,
    "damaged-header": damaged_header,
    "torn-record": torn_record,
    "keyboard-only": keyboard_only,
    "two-tills": two_tills,
    "till-without-server": till_without_server,
}
# Scenarios that need a PostgreSQL server run on their own, where the server's tools are.
ON_A_SERVER = {"two-tills", "till-without-server"}


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe, artifacts = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    names = argv[3:] or [n for n in SCENARIOS if n not in ON_A_SERVER]
    unknown = [n for n in names if n not in SCENARIOS]
    if unknown:
        print(f"unknown scenarios {unknown}; known: {list(SCENARIOS)}", file=sys.stderr)
        return 2
    os.makedirs(artifacts, exist_ok=True)
    formats.self_check()
    ui.prepare_keyboard()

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
            trees = run.save_trees(os.path.join(artifacts, f"{name}-failure-widgets.txt"))
            for message in run.open_messages():
                print(f"    message box on screen: {message}")
            print(f"    screenshot: {shot}\n    widgets on screen: {trees}\n    directory: {run.dir}\n"
                  f"    program output: {[p.log.name for p in run.programs]}")
            failed.append(name)
        run.finish(failed=not ok)
        print(f"{'ok' if ok else 'FAILED'} {name} ({time.monotonic() - started:.1f} s)", flush=True)

    print(f"{len(names) - len(failed)} of {len(names)} scenarios passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
