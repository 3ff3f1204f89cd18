#pragma once

#include <QString>

// One line of a purchase: copies of the goods name and unit price at the time of sale.
class PolozkaNakupu {
public:
    QString NazovTovaru;
    float Mnozstvo = 0;
    float Cena = 0;
};
