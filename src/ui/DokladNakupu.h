#pragma once

#include "platform/Result.h"
#include "report/ObsahDokladu.h"

#include <QString>

class Nakup;
class QPagedPaintDevice;

// The receipt of one stored purchase on paper or in a PDF file: what ObsahDokladu says, laid out
// on a page.
class DokladNakupu {
public:
    DokladNakupu(const Nakup& nakup, const QString& oddelenie) : Obsah_(nakup, oddelenie) {}

    // The receipt as rich text for a page.
    QString Html() const { return Obsah_.Html(); }
    // Lays the receipt out on the pages of a printer or a PDF writer.
    void Tlac(QPagedPaintDevice& zariadenie) const;
    // The receipt as a PDF file, written whole or not at all; a failure says why.
    Result<> UlozPdf(const QString& cesta) const;

private:
    ObsahDokladu Obsah_;
};
