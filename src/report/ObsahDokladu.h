#pragma once

#include <QString>

#include <vector>

class Nakup;

// What the receipt of one stored purchase says: the department's name, the date and time of the
// purchase, its lines with quantity, unit price and price, and the total, each amount as the
// screen shows it. It holds copies of what it shows, so it outlives nothing it was made from; the
// window lays it out on a page.
class ObsahDokladu {
public:
    ObsahDokladu(const Nakup& nakup, const QString& oddelenie);

    const QString& Oddelenie() const { return Oddelenie_; }
    // The receipt as rich text for a page.
    QString Html() const;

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
