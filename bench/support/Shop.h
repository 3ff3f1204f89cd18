#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// A shop's worth of data for timing the program: tovar.dtb with `pocet` goods and nakupy.dtb with
// `pocet` purchases of three lines each, written into `adresar` (created when missing). Invented
// Slovak names with windows-1250 letters (artist and album together 20 to 45 characters), every
// carrier, genre and warranty period; purchases in the order they were made over the opening
// hours of the ten years before `koniec`, each line naming an existing item at its price. About
// 240 bytes per goods item + purchase. The same seed, count and end day give the same bytes.
void ZapisObchod(const QString& adresar, int pocet, std::uint64_t seed, QDate koniec);
