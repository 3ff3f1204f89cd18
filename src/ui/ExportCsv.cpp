/*
 * Walks the goods chain, the purchase chain or the tally of a month and puts it as rows through a
 * platform::CsvWriter. The exports share one course: open the writer, put the header cells, close
 * each row with endRow(), and end in dokonci(), which commits. A cell carries no column name, so
 * the order of the calls in a loop must match the order of the header names. Nothing is kept
 * between calls, and the department is only read.
 */
#include "ExportCsv.h"

#include "model/Oddelenie.h"
#include "model/SuctyPredajov.h"
#include "platform/CsvWriter.h"
#include "platform/DateTime.h"
#include "ui/PrehladPredaja.h"

namespace {

// An index outside the list becomes its own number as text, so the cell is still filled: with six
// names, 5 gives the last name, 6 gives "6" and -1 gives "-1".
QString zoZoznamu(const QStringList& zoznam, int index)
{
    return index >= 0 && index < zoznam.size() ? zoznam[index] : QString::number(index);
}

// Takes over the writer's reason when the commit fails; on success `chyba` is left as it was.
bool dokonci(platform::CsvWriter& csv, QString& chyba)
{
    if (csv.commit())
        return true;
    chyba = csv.error();
    return false;
}

} // namespace

bool ExportCsv::Katalog(const Oddelenie& oddelenie, const QString& cesta, QString& chyba)
{
    platform::CsvWriter csv(cesta);
    if (!csv.open()) {
        chyba = csv.error();
        return false;
    }
    // Twelve names for the twelve cells put per item below; a new column needs both, at the same
    // place.
    for (const char* nazov :
         {"Interpret", "Album", "Nosič", "Žáner", "Sadzba DPH", "Nákupná cena bez DPH", "Predajná cena s DPH",
          "Jednotková cena", "Stav na sklade", "Merná jednotka", "Dátum výroby", "Záručná doba"})
        csv.text(QString::fromUtf8(nazov));
    csv.endRow();
    for (const Hudba* tovar = oddelenie.PrvyTovar(); tovar; tovar = tovar->Dalsi) {
        csv.text(tovar->DajInterpreta());
        csv.text(tovar->DajAlbum());
        csv.text(zoZoznamu(Hudba::Nosice(), tovar->DajNosic()));
        csv.text(zoZoznamu(Hudba::Zanre(), tovar->DajZaner()));
        // Each number as the detail page shows it; the stock as the goods list does.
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
    return dokonci(csv, chyba);
}

bool ExportCsv::Nakupy(const Oddelenie& oddelenie, const QString& cesta, QString& chyba)
{
    platform::CsvWriter csv(cesta);
    if (!csv.open()) {
        chyba = csv.error();
        return false;
    }
    for (const char* nazov : {"Dátum nákupu", "Celková cena nákupu", "Tovar", "Množstvo", "Cena/1", "Cena"})
        csv.text(QString::fromUtf8(nazov));
    csv.endRow();
    for (const Nakup* nakup = oddelenie.PrvyNakup(); nakup; nakup = nakup->Dalsi) {
        const QString datum = platform::formatPurchaseDateTime(nakup->DajDatumNakupu());
        const auto polozky = nakup->Polozky();
        if (polozky.empty()) {
            // Every row has every column.
            csv.text(datum);
            csv.money(nakup->DajCenuCelkom());
            // Stand in for goods, quantity, unit price and price, which with the date and the
            // total make six cells.
            for (int i = 0; i < 4; ++i)
                csv.text(QString());
            csv.endRow();
            continue;
        }
        bool prvy = true;
        for (const PolozkaNakupu& polozka : polozky) {
            csv.text(datum);
            // Three lines with a total of 30 give 30, empty, empty in this column; the empty cell
            // keeps the later ones in their columns.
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
    return dokonci(csv, chyba);
}

bool ExportCsv::Predaje(const Oddelenie& oddelenie, int mesiac, const QString& cesta, QString& chyba)
{
    SuctyPredajov sucty;
    sucty.ZapocitajMesiac(oddelenie, static_cast<std::int16_t>(mesiac));
    // A reference into `sucty`, which therefore has to live until the last row is put.
    const SuctyPredajov::ZoznamPredajov& predaje = sucty.Predaje();

    platform::CsvWriter csv(cesta);
    if (!csv.open()) {
        chyba = csv.error();
        return false;
    }
    csv.text(QStringLiteral("Album"));
    csv.text(QStringLiteral("Predané množstvo"));
    csv.endRow();
    // The order comes as positions in `predaje`, not as entries: quantities 2, 7, 5 are visited as
    // 1, 2, 0. Passing the full size as the limit keeps every album; a month without sales leaves
    // the header row alone.
    for (const std::size_t i : PrehladPredaja::PoradiePodlaMnozstva(predaje, predaje.size())) {
        csv.text(predaje[i].DajNazovTovaru());
        // As the purchase list shows a quantity.
        csv.number(predaje[i].Mnozstvo, 2);
        csv.endRow();
    }
    return dokonci(csv, chyba);
}
