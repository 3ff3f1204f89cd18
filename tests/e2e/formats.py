"""Readers and writers of the two database files, written from the record layouts alone.

They share no code with the program, so a fault in the program's writer cannot hide behind the
same fault in the check. Every reader is strict: a length field that disagrees with the bytes it
counts is an error, not something to skip over.
"""

import struct
from dataclasses import dataclass, field

GOODS_HEADER = b"TOVAR"
PURCHASES_HEADER = b"NAKUP"
CODEC = "cp1250"

# Carrier and genre indexes as the detail page's lists number them.
CARRIERS = ["", "LP", "MC", "CD", "MiniDisc", "DVD", "VHS"]
GENRES = ["", "A Cappella", "Bluegrass", "Blues", "Classic", "Country", "Dance", "Disco", "Folk", "FolkRock",
          "Folklór", "Funky", "Gospel", "Heavy Metal", "House", "Jazz", "Pop", "Punk", "Rap", "Rock",
          "Speech", "Techno"]


class FormatError(Exception):
    pass


def _text(body, at, what):
    end = body.find(b"\0", at)
    if end < 0:
        raise FormatError(f"{what} at byte {at} has no terminating zero byte")
    return body[at:end].decode(CODEC), end + 1


@dataclass
class Goods:
    interpret: str
    album: str
    nosic: int = 0
    zaner: int = 0
    dph: float = 0.0
    nakupna: float = 0.0
    predajna: float = 0.0
    jednotkova: float = 0.0
    stav: float = 0.0
    zarucna: int = -1
    datum: float = 0.0
    jednotka: str = ""
    zmazany: int = 0
    offset: int = -1  # where the record starts in its file; -1 for a record not read from a file
    size: int = 0

    @property
    def nazov(self):
        return f"{self.interpret} - {self.album}"

    def to_bytes(self):
        body = bytes([self.zmazany])
        body += self.interpret.encode(CODEC) + b"\0" + self.album.encode(CODEC) + b"\0"
        body += struct.pack("<bb5fid", self.nosic, self.zaner, self.dph, self.nakupna, self.predajna,
                            self.jednotkova, self.stav, self.zarucna, self.datum)
        body += self.jednotka.encode(CODEC) + b"\0"
        return struct.pack("<I", len(body)) + body


def parse_goods(data):
    """Every record of a goods file, deleted ones included, in file order."""
    if data[:5] != GOODS_HEADER:
        raise FormatError(f"goods file starts with {data[:5]!r}, not {GOODS_HEADER!r}")
    records = []
    pos = 5
    while pos < len(data):
        if pos + 4 > len(data):
            raise FormatError(f"goods record at byte {pos}: length field cut off")
        (length,) = struct.unpack_from("<I", data, pos)
        if length < 38 or pos + 4 + length > len(data):
            raise FormatError(f"goods record at byte {pos}: length {length} does not fit the file")
        body = data[pos + 4:pos + 4 + length]
        interpret, at = _text(body, 1, f"artist of the record at byte {pos}")
        album, at = _text(body, at, f"album of the record at byte {pos}")
        nosic, zaner, dph, nakupna, predajna, jednotkova, stav, zarucna, datum = struct.unpack_from(
            "<bb5fid", body, at)
        jednotka, at = _text(body, at + 34, f"unit of the record at byte {pos}")
        if at != length:
            raise FormatError(f"goods record at byte {pos}: length {length}, but its fields take {at} bytes")
        a, b, c = (len(t.encode(CODEC)) for t in (interpret, album, jednotka))
        if length != 38 + a + b + c:
            raise FormatError(f"goods record at byte {pos}: length {length} is not 38 + {a} + {b} + {c}")
        records.append(Goods(interpret, album, nosic, zaner, dph, nakupna, predajna, jednotkova, stav,
                             zarucna, datum, jednotka, body[0], pos, 4 + length))
        pos += 4 + length
    return records


@dataclass
class Line:
    nazov: str
    mnozstvo: float
    cena: float

    def to_bytes(self):
        name = self.nazov.encode(CODEC)
        return bytes([len(name) + 9]) + name + b"\0" + struct.pack("<ff", self.mnozstvo, self.cena)


@dataclass
class Purchase:
    datum: float
    cena_celkom: float
    lines: list = field(default_factory=list)
    offset: int = -1
    size: int = 0

    def to_bytes(self):
        lines = b"".join(line.to_bytes() for line in self.lines)
        return struct.pack("<Idfi", 16 + len(lines), self.datum, self.cena_celkom, len(self.lines)) + lines


def parse_purchases(data):
    """Every purchase of a purchases file with its lines, in file order."""
    if data[:5] != PURCHASES_HEADER:
        raise FormatError(f"purchases file starts with {data[:5]!r}, not {PURCHASES_HEADER!r}")
    purchases = []
    pos = 5
    while pos < len(data):
        if pos + 20 > len(data):
            raise FormatError(f"purchase record at byte {pos}: head cut off")
        length, datum, total, count = struct.unpack_from("<Idfi", data, pos)
        purchase = Purchase(datum, total, offset=pos)
        at = pos + 20
        for i in range(count):
            if at >= len(data):
                raise FormatError(f"purchase at byte {pos}: line {i} missing")
            line_length = data[at]
            line = data[at + 1:at + 1 + line_length]
            if len(line) != line_length:
                raise FormatError(f"purchase at byte {pos}: line {i} cut off")
            name, end = _text(line, 0, f"name of line {i} of the purchase at byte {pos}")
            if line_length != len(name.encode(CODEC)) + 9 or end + 8 != line_length:
                raise FormatError(f"purchase at byte {pos}: line {i} has length {line_length} "
                                  f"for the name {name!r}")
            mnozstvo, cena = struct.unpack_from("<ff", line, end)
            purchase.lines.append(Line(name, mnozstvo, cena))
            at += 1 + line_length
        purchase.size = at - pos
        if length != purchase.size - 4:
            raise FormatError(f"purchase at byte {pos}: length field {length}, record size {purchase.size}")
        purchases.append(purchase)
        pos = at
    return purchases


# The worked examples of the record layouts. Parsing and composing them back is the harness's own
# check that it reads the files the way the layouts say, before it judges the program by them.
EXAMPLE_GOODS = bytes.fromhex(
    "2b 00 00 00 00 41 42 00 43 00 03 13 00 00 a0 41 00 00 c8 42 00 00 f0 42 00 00 f0 42 00 00 a0 40 "
    "1e 00 00 00 00 00 00 00 40 6a e2 40 6b 73 00")
EXAMPLE_PURCHASE = bytes.fromhex(
    "20 00 00 00 00 00 00 00 40 6a e2 40 00 00 70 43 01 00 00 00 0f 41 42 20 2d 20 43 00 00 00 00 40 "
    "00 00 f0 42")


def self_check():
    (goods,) = parse_goods(GOODS_HEADER + EXAMPLE_GOODS)
    expected = Goods("AB", "C", 3, 19, 20, 100, 120, 120, 5, 30, 37714.0, "ks", 0, 5, 47)
    if goods != expected:
        raise FormatError(f"worked goods example read as {goods}")
    if expected.to_bytes() != EXAMPLE_GOODS:
        raise FormatError("worked goods example composed differently")
    (purchase,) = parse_purchases(PURCHASES_HEADER + EXAMPLE_PURCHASE)
    expected = Purchase(37714.0, 240.0, [Line("AB - C", 2.0, 120.0)], 5, 36)
    if purchase != expected:
        raise FormatError(f"worked purchase example read as {purchase}")
    if expected.to_bytes() != EXAMPLE_PURCHASE:
        raise FormatError("worked purchase example composed differently")
