#!/usr/bin/env python3
"""Writes the seed scripts of fuzz_subory into fuzz/seeds/subory/ (see fuzz_subory.cpp for the
byte layout of a script)."""
import os
import struct

START, NOVY, ZMENA, ZMAZANIE, NAKUP, VYCISTENIE, POSKODENIE = 0, 1, 2, 3, 4, 5, 6
ZALOHA, DENNA, OBNOVA = 8, 9, 10
# Failures: none; a file step (open, write, flush, link, rename, truncate, removal, a new folder)
# failing at its k-th call; writes cut after some bytes; truncation refused; a kill before the
# k-th file step of any kind; or several of them.
BEZ = b"\x00"
OPEN, WRITE, FLUSH, LINK, RENAME, TRUNCATE, REMOVE, MAKEFOLDER = range(8)
ENOSPC, EIO, EACCES, EPERM = range(4)
TOVAR, NAKUPY = 0, 1


def porucha(krok=None, rozpocet=None, skratenie=None, zabitie=None):
    """krok: (step, k, errno, sticky); rozpocet: (file, bytes); skratenie: file; zabitie: k."""
    druh, b = 3, b""
    if krok is not None:
        druh |= 4
        step, kty, chyba, trvala = krok
        b += bytes([step, (kty - 1) + chyba * 8 + (0x80 if trvala else 0)])
    if rozpocet is not None:
        druh |= 8
        b += bytes([rozpocet[0], rozpocet[1] // 2])
    if skratenie is not None:
        druh |= 16
        b += bytes([skratenie])
    if zabitie is not None:
        druh |= 32
        b += bytes([zabitie - 1])
    return bytes([druh]) + b


def zabi(k):
    return porucha(zabitie=k)


def krok(kty, chyba, druh, trvala=False):
    return porucha(krok=(druh, kty, chyba, trvala))


def text(t):
    b = t.encode("cp1250")
    return bytes([len(b)]) + b


def tovar(interpret, album, jednotka="ks", nosic=3, zaner=19, dph=20, nakupna=100, predajna=120,
          jednotkova=120, sklad=5, zaruka=30, datum=37714.0):
    return (text(interpret) + text(album) + text(jednotka) + struct.pack("<bb5fid", nosic, zaner, dph, nakupna,
            predajna, jednotkova, sklad, zaruka, datum))


def zivy(index):
    return bytes([0, index])


def start(oprav_tovar=True, oprav_nakupy=True, porucha=BEZ):
    return bytes([START]) + porucha + bytes([int(oprav_tovar) | 2 * int(oprav_nakupy)])


def novy(t, porucha=BEZ):
    return bytes([NOVY]) + porucha + t + struct.pack("<H", 0)


def zmena(index, t, porucha=BEZ):
    return bytes([ZMENA]) + porucha + zivy(index) + t


def zmazanie(index, porucha=BEZ):
    return bytes([ZMAZANIE]) + porucha + zivy(index)


def nakup(riadky, datum=37714.5, porucha=BEZ):
    b = bytes([NAKUP]) + porucha + struct.pack("<d", datum) + bytes([len(riadky)])
    for nazov, mnozstvo, cena in riadky:
        b += text(nazov) + struct.pack("<ff", mnozstvo, cena)
    return b + b"\x00" + struct.pack("<H", 0)


def vycistenie(index, porucha=BEZ):
    return bytes([VYCISTENIE]) + porucha + bytes([0, index])


def zaloha(porucha=BEZ):
    return bytes([ZALOHA]) + porucha


def denna(den, porucha=BEZ):
    """den: 8 is the day 2024-03-01, 0 a week before it, 31 three weeks after it."""
    return bytes([DENNA]) + porucha + bytes([den])


def obnova(index, porucha=BEZ):
    """index: of the whole pairs of copies, in the order of their paths."""
    return bytes([OBNOVA]) + porucha + bytes([index])


def skrat(subor, na):
    return bytes([POSKODENIE, subor]) + struct.pack("<H", na)


def pripoj(subor, bajty):
    return bytes([POSKODENIE, subor + 2, len(bajty) - 1]) + bajty


def prevrat(subor, kde, maska):
    return bytes([POSKODENIE, subor + 4]) + struct.pack("<H", kde) + bytes([maska])


SEEDS = {
    "novy-a-nakup": start() + novy(tovar("AB", "C")) + novy(tovar("Žltá ruža", "Čierne šaty", "kus"))
    + nakup([("AB - C", 2, 120)]) + start() + zmazanie(0) + start(),
    "zmena-a-vycistenie": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E"))
    + zmena(0, tovar("AB", "Nový", sklad=7)) + zmazanie(0) + vycistenie(0) + start(),
    "plny-disk": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E"), porucha(rozpocet=(TOVAR, 20)))
    + novy(tovar("F", "G"), porucha(krok=(FLUSH, 1, EIO, False), skratenie=TOVAR))
    + nakup([("AB - C", 1, 10)], porucha=krok(1, ENOSPC, WRITE)) + start(),
    # The old record's mark cannot be put on the disk nor taken back: the new version must stay.
    "zmena-zlyha": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E"))
    + zmena(0, tovar("AB", "Novýx"), porucha(krok=(FLUSH, 2, EIO, False), rozpocet=(TOVAR, 52)))
    + zmazanie(1) + start(),
    "poskodenie": start() + novy(tovar("AB", "C")) + nakup([("AB - C", 2, 120), ("D - E", 1, 5)])
    + skrat(TOVAR, 30) + start(True, False) + prevrat(NAKUPY, 12, 0x40) + pripoj(NAKUPY, b"\x20\x00\x00")
    + start(False, False) + start(),
    # The repair cannot cut the file: it stays whole and the side file goes; the next start repairs.
    "oprava-zlyha": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E")) + skrat(TOVAR, 70)
    + start(porucha=krok(1, EIO, TRUNCATE)) + start(),
    "vycistenie-zlyha": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E")) + zmazanie(0)
    + vycistenie(0, krok(1, EIO, LINK)) + vycistenie(0, krok(1, ENOSPC, RENAME))
    + vycistenie(0, krok(1, EPERM, LINK)) + vycistenie(0, krok(2, EACCES, RENAME)) + start(),
    "zaloha-a-obnova": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E")) + nakup([("AB - C", 2, 120)])
    + zaloha() + zmena(0, tovar("AB", "Nový", sklad=7)) + nakup([("D - E", 1, 5)]) + obnova(0) + nakup([("AB - C", 1, 120)])
    + obnova(1) + start(),
    "denne-zalohy": start() + novy(tovar("AB", "C")) + denna(8) + nakup([("AB - C", 1, 120)]) + denna(9) + denna(10)
    + denna(31) + denna(30) + denna(11) + denna(12) + denna(13) + denna(14) + denna(15) + denna(16) + denna(2)
    + denna(17, zabi(6)) + denna(17) + obnova(2) + start(),
    "zaloha-zlyha": start() + novy(tovar("AB", "C")) + zaloha(krok(2, ENOSPC, WRITE)) + zaloha(krok(1, EIO, RENAME))
    + zaloha(krok(2, EIO, RENAME)) + zaloha(zabi(9)) + zaloha(zabi(14)) + zaloha() + start(),
    "obnova-zlyha": start() + novy(tovar("AB", "C")) + nakup([("AB - C", 2, 120)]) + zaloha() + novy(tovar("D", "E"))
    + obnova(0, krok(1, EIO, MAKEFOLDER)) + obnova(0, krok(4, EIO, RENAME)) + obnova(0, krok(5, EIO, RENAME))
    + obnova(0, krok(1, EIO, LINK)) + obnova(0, porucha(krok=(REMOVE, 1, EIO, True))) + start(),
    "vycistenie-zabite": start() + novy(tovar("AB", "C")) + novy(tovar("D", "E")) + zmazanie(0)
    + vycistenie(0, zabi(8)) + start() + zmazanie(0) + vycistenie(0, zabi(14)) + start(),
}
# A restore killed at many of its steps, and the start after it killed too.
for k in (3, 8, 12, 16, 20, 24, 28, 32, 40):
    SEEDS["obnova-zabita-%d" % k] = (start() + novy(tovar("AB", "C")) + nakup([("AB - C", 2, 120)]) + zaloha()
                                     + novy(tovar("D", "E")) + nakup([("D - E", 1, 5)]) + obnova(0, zabi(k))
                                     + start(porucha=zabi(k // 2)) + start() + nakup([("AB - C", 1, 120)]))

adresar = os.path.join(os.path.dirname(os.path.abspath(__file__)), "subory")
os.makedirs(adresar, exist_ok=True)
for nazov, obsah in SEEDS.items():
    with open(os.path.join(adresar, nazov), "wb") as f:
        f.write(obsah)
