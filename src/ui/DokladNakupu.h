#pragma once

#include "platform/Result.h"

#include <QString>

#include <vector>

class Nakup;
class QPagedPaintDevice;
class QTextDocument;

// The receipt of one stored purchase: the department's name, the date and time of the purchase,
// its lines with quantity, unit price and price, and the total. It holds copies of what it
// shows, so it outlives nothing it was made from.
class DokladNakupu {
public:
    DokladNakupu(const Nakup& nakup, const QString& oddelenie);

    // The receipt as rich text for a page.
    QString Html() const;
    // Lays the receipt out on the pages of a printer or a PDF writer.
    void Tlac(QPagedPaintDevice& zariadenie) const;
    // The receipt as a PDF file, written whole or not at all; false with the reason in `chyba`.
    Result<> UlozPdf(const QString& cesta) const;

private:
    struct Riadok {
        QString Tovar;
        float Mnozstvo = 0;
        float Cena = 0;
        float CenaPolozky = 0;
    };

    QString Oddelenie_;
    double Datum_ = 0;
    float Celkom_ = 0;
    std::vector<Riadok> Riadky_;
};
