#!/usr/bin/env python3
"""Writes the seed files of fuzz_odoslanie into fuzz/seeds/odoslanie/: outbox files
"nakupy-na-odoslanie.dtb" whole, torn at their end, damaged, and not outboxes at all.

The layout: the header "ODOSLANIE" and the version byte 1, then records. A record: its kind
(uint8; 1 a sale added, 2 a sale sent), the length of its body (uint32), the first 8 bytes of the
SHA-256 of the kind, the length and the body, then the body: the basket's key (a UUID, 36 bytes
of text) and, for a sale added, the purchase record as the purchases file stores it.
Little-endian."""
import hashlib
import os
import struct

HLAVICKA = b"ODOSLANIE\x01"
PRIDANY, ODOSLANY = 1, 2


def zaznam(druh, telo):
    hlava = bytes([druh]) + struct.pack("<I", len(telo))
    return hlava + hashlib.sha256(hlava + telo).digest()[:8] + telo


def nakup(datum, celkom, riadky):
    telo = struct.pack("<dfi", datum, celkom, len(riadky))
    for nazov, mnozstvo, cena in riadky:
        b = nazov.encode("cp1250")
        telo += bytes([len(b) + 9]) + b + b"\x00" + struct.pack("<ff", mnozstvo, cena)
    return struct.pack("<I", len(telo)) + telo


def kosik(i):
    return ("5a1e%04x-2fa1-41d2-883f-0016d3cca427" % i).encode("ascii")


def pridany(i, n):
    return zaznam(PRIDANY, kosik(i) + n)


def odoslany(i):
    return zaznam(ODOSLANY, kosik(i))


PRIKLAD = nakup(37714.0, 240.0, [("AB - C", 2, 120)])
TRI = nakup(45123.75, 17.5, [("Dvořák – Rusalka", 1, 0.5), ("", -3, 1.5), ("Ľúbostné piesne", 2, 8)])
BEZ_POLOZIEK = nakup(-1.25, 0.0, [])

dva = HLAVICKA + pridany(1, PRIKLAD) + pridany(2, TRI)
SEEDS = {
    "prazdny": b"",
    "polovica-hlavicky": HLAVICKA[:5],
    "len-hlavicka": HLAVICKA,
    "dva-predaje": dva,
    "predaj-odoslany": dva + odoslany(1) + pridany(3, BEZ_POLOZIEK),
    "vsetko-odoslane": dva + odoslany(2) + odoslany(1),
    "odoslany-dvakrat": dva + odoslany(1) + odoslany(1) + pridany(1, PRIKLAD),
    "roztrhnuty": dva + pridany(3, TRI)[:30],
    "roztrhnuty-nuly": dva + pridany(3, TRI)[:20] + bytes(len(pridany(3, TRI)) - 20),
    "poskodeny-v-strede": dva[:len(HLAVICKA) + 50] + b"\xff" + dva[len(HLAVICKA) + 51:],
    "pridany-dvakrat": dva + pridany(1, PRIKLAD),
    "neznamy-druh": dva + zaznam(3, kosik(4)),
    "nova-verzia": b"ODOSLANIE\x02" + dva[len(HLAVICKA):],
    "databaza-nakupov": b"NAKUP" + PRIKLAD + TRI,
}

adresar = os.path.join(os.path.dirname(os.path.abspath(__file__)), "odoslanie")
os.makedirs(adresar, exist_ok=True)
for nazov, obsah in SEEDS.items():
    with open(os.path.join(adresar, nazov), "wb") as f:
        f.write(obsah)
