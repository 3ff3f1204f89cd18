#pragma once

#include "model/Obchod.h"
#include "platform/Result.h"
#include "report/ObsahDokladu.h"

#include <QString>

class QPagedPaintDevice;

// The receipt of one stored purchase on paper or in a PDF file: what ObsahDokladu says, laid out
// on an A4 sheet or on the 80 mm roll of a till printer.
class DokladNakupu {
public:
    DokladNakupu(ObsahDokladu obsah, PapierDokladu papier) : Obsah_(std::move(obsah)), Papier_(papier) {}

    PapierDokladu Papier() const { return Papier_; }
    void NastavPapier(PapierDokladu papier) { Papier_ = papier; }

    // The receipt as rich text for a page of its paper.
    QString Html() const { return Obsah_.Html(Papier_); }
    // Gives the printer or the PDF writer the page of the paper and lays the receipt out on it:
    // A4 sheets, or one page of the roll as long as the receipt.
    void Tlac(QPagedPaintDevice& zariadenie) const;
    // The receipt as a PDF file, written whole or not at all; a failure says why.
    Result<> UlozPdf(const QString& cesta) const;

private:
    void TlacNaPasku(QPagedPaintDevice& zariadenie) const;

    ObsahDokladu Obsah_;
    PapierDokladu Papier_;
};
