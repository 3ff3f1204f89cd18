#pragma once

#include "model/Hudba.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A goods item for a test: the fields the test names, and for the rest the values of the example
// record (a CD of genre 19 by "AB", album "C", 20 % VAT, made on 3 April 2003, 30 days of
// warranty, five pieces at 120). The name is the artist and the album as the program joins them.
struct TestGoods {
    QString interpret = QStringLiteral("AB");
    QString album = QStringLiteral("C");
    std::int8_t nosic = 3;
    std::int8_t zaner = 19;
    float dph = 20;
    float nakupnaCena = 100;
    float predajnaCena = 120;
    float jednotkovaCena = 120;
    float stav = 5;
    // In days; none leaves the item's own default.
    std::optional<std::int32_t> zarukaDni = 30;
    double datumVyroby = 37714;
    QString jednotka = QStringLiteral("ks");

    Hudba build() const;
};

// The bytes the program's writer gives the record of an item.
QByteArray ZaznamTovaru(const Hudba& tovar);
// The bytes of a goods file holding the items in this order, as the program writes them.
QByteArray SuborTovaru(const std::vector<Hudba>& tovary);
