/*
 * Writes the goods, the purchases or one month's sales tally cell by cell through a CsvWriter,
 * closing each row with endRow(). Hlasenie passes the progress on from the row loops; when the
 * answer is false, zrus() cancels the file. An export that gets through its rows ends in
 * dokonci(), which asks once more and then commits. The failures reported are those of open() and
 * commit(). Predaje tallies before it opens its file, so a stop during the tally has nothing to
 * cancel.
 */
#include "ExportCsv.h"

#include "model/Oddelenie.h"
#include "model/SuctyPredajov.h"
#include "platform/CsvWriter.h"
#include "platform/DateTime.h"

namespace {

using Vysledok = ExportCsv::Vysledok;

// Rows between two reports of the progress: often enough for a prompt stop, rarely enough to
// cost nothing.
constexpr std::uint64_t RiadkovNaHlasenie = 2048;

// An index outside the list is written as its number instead of failing the export: with five
// names, 4 gives the last name, 5 gives "5" and -1 gives "-1".
QString zoZoznamu(const QStringList& zoznam, int index)
{
    return index >= 0 && index < zoznam.size() ? zoznam[index] : QString::number(index);
}

// The progress, asked whether to go on only every so many rows.
class Hlasenie {
public:
    explicit Hlasenie(const ExportCsv::Priebeh& priebeh) : priebeh_(priebeh) {}
    bool dalej(std::uint64_t hotovo, std::uint64_t spolu)
    {
        // Without a callback nothing can stop the export. The count goes up before it is compared,
        // so the callback is first asked on the 2048th call; a shorter list is not asked about
        // until dokonci(). With 5000 goods it hears 2047 and 4095 of 5000, then 1 of 1.
        if (!priebeh_ || ++odPoslednehu_ < RiadkovNaHlasenie)
            return true;
        odPoslednehu_ = 0;
        return priebeh_(hotovo, spolu);
    }

private:
    // A reference, not a copy: the callback must outlive this object, as the parameter of the
    // running export does.
    const ExportCsv::Priebeh& priebeh_;
    std::uint64_t odPoslednehu_ = 0;
};

// Reports 1 of 1, which reads as complete on whatever scale the rows were counted. A stop is a
// successful Result holding Zrusene, while a commit that fails is a Failure, so callers have to
// test the Result before they look at its value.
Result<Vysledok> dokonci(platform::CsvWriter& csv, const ExportCsv::Priebeh& priebeh)
{
    // The last word before the file gets its name: a stop asked for now still leaves none.
    if (priebeh && !priebeh(1, 1)) {
        csv.cancel();
        return Vysledok::Zrusene;
    }
    if (Result<> zapisany = csv.commit(); !zapisany)
        return Failure{zapisany.error()};
    return Vysledok::Hotovo;
}

Vysledok zrus(platform::CsvWriter& csv)
{
    csv.cancel();
    return Vysledok::Zrusene;
}

} // namespace

Result<Vysledok> ExportCsv::Katalog(const Oddelenie& oddelenie, const QString& cesta, const Priebeh& priebeh)
{
    platform::CsvWriter csv(cesta);
    if (Result<> otvoreny = csv.open(); !otvoreny)
        return Failure{otvoreny.error()};
    // The headings stand in the same order as the cells written for each item below; a column
    // added or moved here needs the same change there.
    for (const char* nazov :
         {"Interpret", "Album", "Nosič", "Žáner", "Sadzba DPH", "Nákupná cena bez DPH", "Predajná cena s DPH",
          "Jednotková cena", "Stav na sklade", "Merná jednotka", "Dátum výroby", "Záručná doba"})
        csv.text(QString::fromUtf8(nazov));
    csv.endRow();
    const std::uint64_t spolu = oddelenie.Tovary().size();
    std::uint64_t hotovo = 0;
    Hlasenie hlasenie(priebeh);
    for (const Hudba* tovar = oddelenie.PrvyTovar(); tovar; tovar = tovar->Dalsi) {
        if (!hlasenie.dalej(hotovo++, spolu))
            return zrus(csv);
        // Each number as the detail page shows it; the stock as the goods list does.
        csv.text(tovar->DajInterpreta());
        csv.text(tovar->DajAlbum());
        csv.text(zoZoznamu(Hudba::Nosice(), tovar->DajNosic()));
        csv.text(zoZoznamu(Hudba::Zanre(), tovar->DajZaner()));
        csv.number(tovar->DajDPH(), 1);
        csv.money(tovar->DajNakupnuCenu());
        csv.money(tovar->DajPredajnuCenu());
        csv.money(tovar->DajJednotkovuCenu());
        csv.number(tovar->DajStavNaSklade(), 2);
        csv.text(tovar->DajMernuJednotku());
        csv.text(platform::formatDate(tovar->DajDatumVyroby()));
        csv.text(tovar->DajZarucnuDobu(AkoText));
        csv.endRow();
    }
    return dokonci(csv, priebeh);
}

Result<Vysledok> ExportCsv::Nakupy(const Oddelenie& oddelenie, const QString& cesta, const Priebeh& priebeh)
{
    platform::CsvWriter csv(cesta);
    if (Result<> otvoreny = csv.open(); !otvoreny)
        return Failure{otvoreny.error()};
    for (const char* nazov : {"Dátum nákupu", "Celková cena nákupu", "Tovar", "Množstvo", "Cena/1", "Cena"})
        csv.text(QString::fromUtf8(nazov));
    csv.endRow();
    const std::uint64_t spolu = oddelenie.Nakupy().size();
    std::uint64_t hotovo = 0;
    Hlasenie hlasenie(priebeh);
    for (const Nakup* nakup = oddelenie.PrvyNakup(); nakup; nakup = nakup->Dalsi) {
        // Progress counts purchases, not rows, to match spolu: a purchase with ten lines is one
        // step.
        if (!hlasenie.dalej(hotovo++, spolu))
            return zrus(csv);
        const QString datum = platform::formatPurchaseDateTime(nakup->DajDatumNakupu());
        const auto polozky = nakup->Polozky();
        if (polozky.empty()) {
            // Every row has every column.
            csv.text(datum);
            csv.money(nakup->DajCenuCelkom());
            // The date and the total fill two of the six columns; these are the other four.
            for (int i = 0; i < 4; ++i)
                csv.text(QString());
            csv.endRow();
            continue;
        }
        bool prvy = true;
        for (const PolozkaNakupu& polozka : polozky) {
            csv.text(datum);
            // A purchase of 100 with three lines puts 100, empty, empty in this column; repeating
            // the total would make it add up to 300.
            if (prvy)
                csv.money(nakup->DajCenuCelkom());
            else
                csv.text(QString());
            prvy = false;
            csv.text(polozka.DajNazovTovaru());
            // The quantity as the purchase list shows it.
            csv.number(polozka.Mnozstvo, 2);
            csv.money(polozka.Cena);
            csv.money(polozka.DajCenu());
            csv.endRow();
        }
    }
    return dokonci(csv, priebeh);
}

Result<Vysledok> ExportCsv::Predaje(const Oddelenie& oddelenie, int mesiac, const QString& cesta,
                                    const Priebeh& priebeh)
{
    // The tally goes through every purchase and is most of the work: three quarters of the progress.
    const std::uint64_t nakupov = oddelenie.Nakupy().size();
    // Four units for each purchase: three for the tally, one for writing the rows. At least 1
    // purchase is assumed, so the whole is never 0, even for a department without purchases.
    const std::uint64_t spolu = 4 * std::max<std::uint64_t>(nakupov, 1);
    SuctyPredajov sucty;
    const bool spocitane = sucty.ZapocitajMesiac(
        oddelenie, static_cast<std::int16_t>(mesiac), [&](std::size_t hotovo, std::size_t) {
            return !priebeh || priebeh(3 * std::uint64_t(hotovo), spolu);
        });
    if (!spocitane)
        return Vysledok::Zrusene;
    const SuctyPredajov::ZoznamPredajov& predaje = sucty.Predaje();

    platform::CsvWriter csv(cesta);
    if (Result<> otvoreny = csv.open(); !otvoreny)
        return Failure{otvoreny.error()};
    csv.text(QStringLiteral("Album"));
    csv.text(QStringLiteral("Predané množstvo"));
    csv.endRow();
    const std::uint64_t riadkov = std::max<std::uint64_t>(predaje.size(), 1);
    std::uint64_t hotovo = 0;
    Hlasenie hlasenie(priebeh);
    for (const std::size_t i : SuctyPredajov::Poradie(predaje, predaje.size())) {
        // spolu / 4 is the share left for the rows. With 1000 purchases the whole is 4000 and the
        // rows start at 3000; at row 250 of 500 the sum is 3000 + 250 * 1000 / 500 = 3500.
        // Multiplying before dividing matters, since 250 / 500 in whole numbers is 0.
        if (!hlasenie.dalej(3 * (spolu / 4) + hotovo++ * (spolu / 4) / riadkov, spolu))
            return zrus(csv);
        csv.text(predaje[i].DajNazovTovaru());
        // As the purchase list shows a quantity.
        csv.number(predaje[i].Mnozstvo, 2);
        csv.endRow();
    }
    return dokonci(csv, priebeh);
}
