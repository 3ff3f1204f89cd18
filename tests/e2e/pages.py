"""What a user does on the program's pages, in terms of its captions.

Edits are found by the caption of their label. Drop-down lists are found by position, right
after their caption label, because a list's accessible name is whatever entry it shows.
"""

import datetime

import ui
from formats import CARRIERS, GENRES
from ui import click, fail, fill, find, find_all, text_of, wait_enabled, wait_text, wait_until

# The warranty list's entries and the days each one stands for in a goods record.
WARRANTIES = {-1: "Bez záruky", 1: "1 deň", 2: "2 dni", 3: "3 dni", 4: "4 dni", 5: "5 dní", 6: "6 dní",
              7: "7 dní", 14: "14 dní", 21: "21 dní", 30: "1 mesiac", 60: "2 mesiace", 90: "3 mesiace",
              120: "4 mesiace", 150: "5 mesiacov", 180: "6 mesiacov", 270: "9 mesiacov", 360: "12 mesiacov",
              540: "18 mesiacov", 720: "24 mesiacov", 1080: "36 mesiacov"}


def number(value, decimals=2):
    """A number as the pages show it, with the decimal comma."""
    return f"{value:.{decimals}f}".replace(".", ",")


def purchase_time(value):
    """A stored date-time value as the purchase list shows it: d.m.yyyy h:nn:ss."""
    days = int(value)
    ms = round((value - days) * 86_400_000)
    t = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=days, milliseconds=ms)
    return f"{t.day}.{t.month}.{t.year} {t.hour}:{t.minute:02}:{t.second:02}"


def widget_after(root, caption, role):
    anchor = find(root, "label", caption)
    index = anchor.getIndexInParent()
    sibling = anchor.parent.getChildAtIndex(index + 1)
    if sibling is None or sibling.getRoleName() != role:
        fail(f"no {role} after the label {caption!r}")
    return sibling


def combo_entry(combo):
    """The entry a drop-down list shows, or None. The list is named after it; the selection in its
    popup follows only what was picked with the mouse, not what the arrow keys chose."""
    return combo.name or None


def pick(root, caption, entry):
    combo = widget_after(root, caption, "combo box")
    if combo_entry(combo) == entry:
        return
    click(combo)
    click(find(combo, "list item", entry))
    wait_until(f"{caption!r} to show {entry!r}", lambda: combo_entry(combo) == entry)
    wait_until(f"the entries of {caption!r} to close", lambda: not find_all(combo, "list item"))


def active_page(main):
    """The caption of the active page: the tab bar is named after it."""
    return find(main, "page tab list", None).name


def tab(main, caption):
    """Makes a page the active one through its tab."""
    if active_page(main) != caption:
        page_tab = wait_until(lambda: f"a tab {caption!r} (tabs: {visible_tabs(main)})",
                              lambda: [t for t in page_tabs(main) if t.name == caption])
        click(page_tab[0])
    wait_until(lambda: f"page {caption!r} to be active (active: {active_page(main)!r})",
               lambda: active_page(main) == caption)


def page_tabs(main):
    """The tabs on screen. A tab offers its on-screen extent only while it is shown, and the
    accessibility client remembers what a node offered when it first met it: ask afresh."""
    for tabs in find_all(main, "page tab list"):
        for page_tab in ui.children(tabs):
            page_tab.clear_cache()
    return find_all(main, "page tab")


def visible_tabs(main):
    return [t.name for t in page_tabs(main)]


def wait_tabs(main, expected):
    wait_until(lambda: f"the tabs {expected} (shows {visible_tabs(main)})",
               lambda: visible_tabs(main) == expected)


# --- goods list page ------------------------------------------------------------------------

def goods_list(main):
    """The goods list box: the one list on the goods list page."""
    lists = [w for w in find_all(main, "list") if w.parent.getRoleName() != "combo box"]
    if len(lists) != 1:
        fail(f"{len(lists)} goods lists on screen, expected one")
    return lists[0]


def goods_rows(main):
    return [row.name for row in ui.children(goods_list(main))]


def wait_goods_rows(main, expected):
    wait_until(lambda: f"goods list rows {expected} (shows {goods_rows(main)})",
               lambda: goods_rows(main) == expected)
    wait_text(ui.label_before(main, "položiek"), str(len(expected)), "the goods count")


def select_goods(main, name):
    rows = goods_list(main)
    row = [r for r in ui.children(rows) if r.name == name]
    if len(row) != 1:
        fail(f"{len(row)} goods rows named {name!r} in {goods_rows(main)}")
    # A second click soon after one on the same row would be a double click: it opens the item.
    if ui.is_selected(row[0]):
        return
    click(row[0])
    wait_until(f"row {name!r} to be selected", lambda: ui.is_selected(row[0]))


def goods_details(main):
    """Carrier, stock and unit price of the selected goods, as the list page shows them."""
    return tuple(text_of(ui.label_after(main, c)) for c in ("Nosič:", "Stav na sklade:", "Jednotkova cena:"))


# --- goods detail page ----------------------------------------------------------------------

NUMBER_FIELDS = ("Nákupná cena bez DPH:", "Sadzba DPH:", "Predajná cena s DPH:", "Stav na sklade:",
                 "Jednotková cena:")


def enter_goods(main, goods):
    """Types an item into the open fields of the detail page; prices as purchase price and VAT."""
    fill(find(main, "text", "Interprét:"), goods.interpret)
    fill(find(main, "text", "Názov albumu:"), goods.album)
    wait_text(find(main, "text", "Názov tovaru:"), goods.nazov)
    pick(main, "Hudobný nosič:", CARRIERS[goods.nosic])
    pick(main, "Žáner:", GENRES[goods.zaner])
    fill(find(main, "text", "Nákupná cena bez DPH:"), number(goods.nakupna))
    fill(find(main, "text", "Sadzba DPH:"), number(goods.dph, 1))
    pick(main, "Záručná doba:", WARRANTIES[goods.zarucna])
    fill(find(main, "text", "Stav na sklade:"), number(goods.stav))
    # Leaving the VAT rate worked out the selling price.
    wait_text(find(main, "text", "Predajná cena s DPH:"), number(goods.predajna))
    fill(find(main, "text", "Merná jednotka:"), goods.jednotka)
    fill(find(main, "text", "Jednotková cena:"), number(goods.jednotkova))


def shown_goods(main):
    """The item shown on the detail page, field by field."""
    fields = {c: text_of(find(main, "text", c)) for c in ("Interprét:", "Názov albumu:", "Merná jednotka:")}
    fields.update({c: text_of(find(main, "text", c)) for c in NUMBER_FIELDS})
    for caption in ("Hudobný nosič:", "Žáner:", "Záručná doba:"):
        fields[caption] = combo_entry(widget_after(main, caption, "combo box"))
    return fields


def expected_fields(goods):
    return {
        "Interprét:": goods.interpret, "Názov albumu:": goods.album, "Merná jednotka:": goods.jednotka,
        "Nákupná cena bez DPH:": number(goods.nakupna), "Sadzba DPH:": number(goods.dph, 1),
        "Predajná cena s DPH:": number(goods.predajna), "Stav na sklade:": number(goods.stav),
        "Jednotková cena:": number(goods.jednotkova), "Hudobný nosič:": CARRIERS[goods.nosic],
        "Žáner:": GENRES[goods.zaner], "Záručná doba:": WARRANTIES[goods.zarucna],
    }


def wait_browsing(main, goods):
    """The detail page back in browse mode, showing goods."""
    find(main, "push button", "Nový tovar")
    find(main, "push button", "Upraviť údaje")
    wait_enabled(find(main, "text", "Interprét:"), False)
    expected = expected_fields(goods)
    wait_until(lambda: f"the detail page to show {expected} (shows {shown_goods(main)})",
               lambda: shown_goods(main) == expected)


def new_goods(main, goods):
    """Enters a new item from the goods list page and stores it."""
    click(find(main, "push button", "Nový tovar >>"))
    wait_enabled(find(main, "text", "Interprét:"))
    wait_tabs(main, ["Údaje o tovare"])
    enter_goods(main, goods)
    confirm = find(main, "push button", "Pridaj")
    wait_enabled(confirm)
    click(confirm)
    wait_browsing(main, goods)


# --- lists with columns: the basket and the purchase list page ------------------------------

BASKET_COLUMNS = ["Tovar", "Množstvo", "Cena/1"]
PURCHASE_COLUMNS = ["Dátum nákupu", "Celková cena nákupu"]


def table(main, columns):
    """The visible list with these column headers."""
    for tree in find_all(main, "tree"):
        headers = [c.name for c in ui.children(tree) if c.getRoleName() == "table column header"]
        if headers == columns:
            return tree
    fail(f"no list with the columns {columns} on screen")


def table_rows(main, columns):
    """The rows of that list, each a tuple of its cells' texts."""
    cells = [c for c in find_all(table(main, columns), "table cell")]
    texts = [c.name for c in cells]
    return [tuple(texts[i:i + len(columns)]) for i in range(0, len(texts), len(columns))]


def wait_rows(main, columns, expected):
    wait_until(lambda: f"the rows {expected} under {columns} (shows {table_rows(main, columns)})",
               lambda: table_rows(main, columns) == expected)


def wait_basket(main, lines, total):
    wait_until(lambda: f"page 'Nový nákup' (active: {active_page(main)!r})",
               lambda: active_page(main) == "Nový nákup")
    wait_rows(main, BASKET_COLUMNS, lines)
    wait_text(ui.label_before(main, "položiek"), str(len(lines)), "the number of lines")
    wait_text(ui.label_after(main, "Cena celkom:"), total, "the total")


def wait_purchases(main, rows):
    """The purchase list page active with these rows (date, total)."""
    wait_until(lambda: f"page 'Zoznam nákupov' (active: {active_page(main)!r})",
               lambda: active_page(main) == "Zoznam nákupov")
    wait_rows(main, PURCHASE_COLUMNS, rows)
    wait_text(ui.label_before(main, "nákupov"), str(len(rows)), "the number of purchases")


def select_purchase(main, index):
    row_cells = [c for c in find_all(table(main, PURCHASE_COLUMNS), "table cell")]
    click(row_cells[index * len(PURCHASE_COLUMNS)])
