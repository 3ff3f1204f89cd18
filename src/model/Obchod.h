#pragma once

#include <QString>

// The shop the department belongs to, as its receipts name it: entered once, printed at the head
// of every receipt. Any of the texts may be empty; a receipt leaves out what is not given.
struct Obchod {
    QString Nazov;
    QString Adresa;
    // The identification numbers: IČO (8 digits), DIČ (10 digits), IČ DPH ("SK" and the DIČ).
    QString ICO;
    QString DIC;
    QString ICDPH;

    bool JePrazdny() const
    {
        return Nazov.isEmpty() && Adresa.isEmpty() && ICO.isEmpty() && DIC.isEmpty() && ICDPH.isEmpty();
    }
    bool operator==(const Obchod&) const = default;
};

// The paper a receipt is laid out for: an A4 sheet, or the 80 mm roll of a till printer.
enum class PapierDokladu { A4, Pokladna80mm };
