#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A shop's worth of data for timing the program: tovar.dtb with `pocet` goods and nakupy.dtb with
// `pocet` purchases of three lines each, written into `adresar` (created when missing). Invented
// Slovak names with windows-1250 letters (artist and album together 20 to 45 characters), every
// carrier, genre and warranty period; purchases in the order they were made over the opening
// hours of the ten years before `koniec`, each line naming an existing item at its price. About
// 240 bytes per goods item + purchase. The same seed, count and end day give the same bytes.
void ZapisObchod(const QString& adresar, int pocet, std::uint64_t seed, QDate koniec);

// The words the generated names are made of, for generators of the same kind of shop elsewhere
// (a server filled with SQL). An artist is a man's or a woman's first name and surname with an
// optional group (Zoskupenia), or a band named by an adjective and a noun; an album is one of
// Nazvy, or a subject (Predmety) and a theme (Temy), then an optional addition (Dodatky). An empty
// entry of Zoskupenia or Dodatky stands for none.
namespace slovaObchodu {
extern const QStringList MenaMuzov, PriezviskaMuzov, MenaZien, PriezviskaZien, PridavneMena, PodstatneMena,
    Zoskupenia, Predmety, Temy, Nazvy, Dodatky;
// Warranty periods in days, -1 for none.
inline constexpr std::array<std::int32_t, 21> ZarucneDni = {
    -1, 1, 2, 3, 4, 5, 6, 7, 14, 21, 30, 60, 90, 120, 150, 180, 270, 360, 540, 720, 1080};
} // namespace slovaObchodu
