#pragma once

#include "platform/Result.h"

#include <QString>

#include <cstdint>
#include <functional>

class Oddelenie;

// The department's data as CSV files for a spreadsheet (platform::CsvWriter: UTF-8 with a
// byte-order mark, semicolons, decimal commas). Every amount stands as the screen shows it
// (platform::formatMoney), never with a float's stray digits. Each writes the whole file or none.
// They only read the department, so they may run on a worker thread while the window waits.
class ExportCsv {
public:
    // How an export that did not fail ended; a failure tells why, in Slovak.
    enum class Vysledok { Hotovo, Zrusene };
    // Told now and then how far the export got (`hotovo` of `spolu`); answering false stops it,
    // and then no file is written (Zrusene).
    using Priebeh = std::function<bool(std::uint64_t hotovo, std::uint64_t spolu)>;

    // Every field of every goods item, in the order of the goods list, under a header row.
    static Result<Vysledok> Katalog(const Oddelenie& oddelenie, const QString& cesta,
                                    const Priebeh& priebeh = {});
    // One row per purchase line, in the order of the purchase list, each with its purchase's date
    // and its own price; the purchase's total stands once, on its first row, so that the column
    // adds up to the takings. A purchase without lines gets one row of its own.
    static Result<Vysledok> Nakupy(const Oddelenie& oddelenie, const QString& cesta,
                                   const Priebeh& priebeh = {});
    // The tally of the best-selling album dialog for month `mesiac` (1–12) of this year, counted
    // as the dialog counts (SuctyPredajov): every album with its summed quantity, ranked as the
    // dialog picks (SuctyPredajov::Poradie).
    static Result<Vysledok> Predaje(const Oddelenie& oddelenie, int mesiac, const QString& cesta,
                                    const Priebeh& priebeh = {});
};
