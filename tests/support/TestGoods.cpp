#include "TestGoods.h"

Hudba TestGoods::build() const
{
    Hudba t;
    t.NastavInterpreta(interpret);
    t.NastavAlbum(album);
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
