/*
 * Builds goods items from plain test values and turns them into bytes with the program's own
 * format code.
 */
#include "TestGoods.h"

#include "ResultCheck.h"
#include "storage/FormatTovaru.h"

#include <gtest/gtest.h>

Hudba TestGoods::build() const
{
    Hudba t;
    t.NastavInterpreta(interpret);
    t.NastavAlbum(album);
    // With the default fields this gives "AB - C".
    t.NastavNazov(interpret + QStringLiteral(" - ") + album);
    t.NastavNosic(nosic);
    t.NastavZaner(zaner);
    t.NastavDPH(dph);
    t.NastavNakupnuCenu(nakupnaCena);
    t.NastavPredajnuCenu(predajnaCena);
    t.NastavJednotkovuCenu(jednotkovaCena);
    t.NastavStavNaSklade(stav);
    if (zarukaDni)
        t.NastavZarucnuDobu(AkoDni, *zarukaDni);
    t.NastavDatumVyroby(datumVyroby);
    t.NastavMernuJednotku(jednotka);
    return t;
}

QByteArray ZaznamTovaru(const Hudba& tovar)
{
    QByteArray zaznam;
    // A failed expectation marks the test as failed but does not stop it, so the bytes are still
    // returned.
    EXPECT_TRUE(Ok(FormatTovaru::Zloz(tovar, zaznam)));
    return zaznam;
}

QByteArray SuborTovaru(const std::vector<Hudba>& tovary)
{
    // The header comes once, before the first record, even when there are no items.
    QByteArray bajty = FormatTovaru::Hlavicka.toByteArray();
    for (const Hudba& tovar : tovary)
        bajty += ZaznamTovaru(tovar);
    return bajty;
}
