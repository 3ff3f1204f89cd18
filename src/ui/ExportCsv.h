#pragma once

#include <QString>

class Oddelenie;

// The department's data as CSV files for a spreadsheet (platform::CsvWriter: UTF-8 with a
// byte-order mark, semicolons, decimal commas). Every amount stands as the screen shows it
// (platform::formatMoney), never with a float's stray digits. Each writes the whole file or none
// and returns false with the reason in `chyba`.
class ExportCsv {
public:
    // Every field of every goods item, in the order of the goods list, under a header row.
    static bool Katalog(const Oddelenie& oddelenie, const QString& cesta, QString& chyba);
    // One row per purchase line, in the order of the purchase list, each with its purchase's date
    // and its own price; the purchase's total stands once, on its first row, so that the column
    // adds up to the takings. A purchase without lines gets one row of its own.
    static bool Nakupy(const Oddelenie& oddelenie, const QString& cesta, QString& chyba);
    // The tally of the best-selling album dialog for month `mesiac` (1–12) of this year, counted
    // as the dialog counts (SuctyPredajov): every album with its summed quantity, the largest first.
    static bool Predaje(const Oddelenie& oddelenie, int mesiac, const QString& cesta, QString& chyba);
};
