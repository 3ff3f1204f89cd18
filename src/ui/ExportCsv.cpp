#include "ExportCsv.h"

#include "model/Oddelenie.h"
#include "model/SuctyPredajov.h"
#include "platform/CsvWriter.h"
#include "platform/DateTime.h"
#include "ui/Main.h"
#include "ui/PrehladPredaja.h"

namespace {

QString zoZoznamu(const QStringList& zoznam, int index)
{
    return index >= 0 && index < zoznam.size() ? zoznam[index] : QString::number(index);
}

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
        csv.number(tovar->DajDPH());
        csv.number(tovar->DajNakupnuCenu());
        csv.number(tovar->DajPredajnuCenu());
        csv.number(tovar->DajJednotkovuCenu());
        csv.number(tovar->DajStavNaSklade());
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
    for (const char* nazov : {"Dátum nákupu", "Celková cena nákupu", "Tovar", "Množstvo", "Cena/1"})
        csv.text(QString::fromUtf8(nazov));
    csv.endRow();
    for (const Nakup* nakup = oddelenie.PrvyNakup(); nakup; nakup = nakup->Dalsi) {
        const QString datum = platform::formatPurchaseDateTime(nakup->DajDatumNakupu());
        const auto polozky = nakup->Polozky();
        if (polozky.empty()) {
            // Every row has every column.
            csv.text(datum);
            csv.number(nakup->DajCenuCelkom());
            for (int i = 0; i < 3; ++i)
                csv.text(QString());
            csv.endRow();
            continue;
        }
        for (const PolozkaNakupu& polozka : polozky) {
            csv.text(datum);
            csv.number(nakup->DajCenuCelkom());
            csv.text(polozka.DajNazovTovaru());
            csv.number(polozka.Mnozstvo);
            csv.number(polozka.Cena);
            csv.endRow();
        }
    }
    return dokonci(csv, chyba);
}

bool ExportCsv::Predaje(const Oddelenie& oddelenie, int mesiac, const QString& cesta, QString& chyba)
{
    SuctyPredajov sucty;
    sucty.ZapocitajMesiac(oddelenie, static_cast<std::int16_t>(mesiac));
    const SuctyPredajov::ZoznamPredajov& predaje = sucty.Predaje();

    platform::CsvWriter csv(cesta);
    if (!csv.open()) {
        chyba = csv.error();
        return false;
    }
    csv.text(QStringLiteral("Album"));
    csv.text(QStringLiteral("Predané množstvo"));
    csv.endRow();
    for (const std::size_t i : PrehladPredaja::PoradiePodlaMnozstva(predaje, predaje.size())) {
        csv.text(predaje[i].DajNazovTovaru());
        csv.number(predaje[i].Mnozstvo);
        csv.endRow();
    }
    return dokonci(csv, chyba);
}
