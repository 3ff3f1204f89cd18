#pragma once

#include "model/Arena.h"
#include "model/PolozkaNakupu.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Oddelenie;
namespace platform {
class CollationKeyMaker;
}

// The sales of a period by goods name: one entry per name, in the order the names were first
// met, holding the name and the summed quantity. Names are equal when the locale's comparison
// finds no difference. The best-selling album dialog, the sales overview and the export all count
// with it, so they always agree.
class SuctyPredajov {
public:
    using ZoznamPredajov = std::vector<PolozkaNakupu>;

    SuctyPredajov();
    ~SuctyPredajov();
    SuctyPredajov(const SuctyPredajov&) = delete;
    SuctyPredajov& operator=(const SuctyPredajov&) = delete;

    // One sold line counted in. The purchase it belongs to must stay while the tally does.
    void Zapocitaj(const PolozkaNakupu& polozka);
    // Every line of the purchases of month `mesiac` (1-12) of this year, in the order of addition.
    void ZapocitajMesiac(const Oddelenie& oddelenie, std::int16_t mesiac);
    // The same, telling `dalej` now and then how many of the purchases it went through; when that
    // answers false it stops there and returns false, with the tally incomplete.
    using Pokracovanie = std::function<bool(std::size_t hotovo, std::size_t spolu)>;
    bool ZapocitajMesiac(const Oddelenie& oddelenie, std::int16_t mesiac, const Pokracovanie& dalej);
    void Vyprazdni();

    const ZoznamPredajov& Predaje() const { return Predaje_; }

    // Positions in `predaje` of its `najviac` best-selling names, the best first. A sum above 0 is
    // a sale: the larger first, equal sums in list order. A sum of 0 or below, or one that is no
    // number, sold nothing: such names follow every sale, in list order. So the first is the album
    // the best-selling album dialog names: the first of the largest sums above 0, or the first
    // name met when no sum is above 0.
    static std::vector<std::size_t> Poradie(const ZoznamPredajov& predaje, std::size_t najviac);

private:
    ZoznamPredajov Predaje_;
    // Where each name stands, so that a month of many purchases is tallied in one pass. An exact
    // text is looked up first (as the file's bytes, without making a string of it), and only a
    // text not met before is compared by its collation key. A period holds as many names as
    // purchases at worst, so the tables are open-addressed and the keys lie side by side in an
    // arena: no allocation per name beyond its entry.
    QHash<QByteArrayView, std::size_t> PodlaBajtov;
    QHash<QString, std::size_t> PodlaTextu;
    QHash<QByteArrayView, std::size_t> PodlaKluca;
    ByteArena KluceNazvov;
    std::unique_ptr<platform::CollationKeyMaker> Kluce;
};
