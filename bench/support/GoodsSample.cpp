/*
 * Computes a goods record purely from its index and the catalogue size, by modulo arithmetic with
 * no random source, so repeated calls give equal items.
 */
#include "GoodsSample.h"

#include <QStringList>

#include <cstdint>

Hudba goodsSample(int i, int pocet)
{
    static const QStringList interpreti = {QStringLiteral("Čechomor"),   QStringLiteral("Elán"),
                                           QStringLiteral("Žlté Ploty"), QStringLiteral("Team"),
                                           QStringLiteral("Modus"),      QStringLiteral("Hex")};
    Hudba t;
    // The product is taken in 64 bits because 999,999 times 7919 would overflow int. Item 13 of
    // 100,000 gives 102,947 % 100,000, so "Elán 2947"; pocet must not be zero.
    t.NastavInterpreta(
        QStringLiteral("%1 %2").arg(interpreti[i % interpreti.size()]).arg(std::int64_t(i) * 7919 % pocet));
    t.NastavAlbum(QStringLiteral("Album č. %1").arg(i));
    t.NastavNosic(std::int8_t(1 + i % 6));
    t.NastavZaner(std::int8_t(1 + i % 21));
    t.NastavDPH(20);
    t.NastavNakupnuCenu(float(100 + i % 500));
    t.NastavPredajnuCenu(float(120 + i % 600));
    t.NastavJednotkovuCenu(float(120 + i % 600));
    t.NastavStavNaSklade(float(i % 50));
    t.NastavZarucnuDobu(AkoIndex, i % Tovar::PocetZarucnychDob);
    t.NastavDatumVyroby(37000 + i % 3000);
    t.NastavMernuJednotku(QStringLiteral("ks"));
    return t;
}
