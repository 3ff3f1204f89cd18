/*
 * Gathers what the receipt of one purchase says and writes it as HTML for a till roll or a sheet.
 * The constructor takes the date, total and lines from the purchase and finds each line's unit by
 * the goods' name in the catalogue, through JednotkyPodlaNazvu. Html() then works from the members
 * alone, with HlavickaObchodu() for the top and Mnozstvo() for the quantity cells. Names, units
 * and shop details are escaped on their way into the markup, and prices go through formatMoney.
 */
#include "ObsahDokladu.h"

#include "model/Nakup.h"
#include "model/Oddelenie.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/Windows1250.h"

#include <algorithm>
#include <optional>

namespace {

// The unit of each name wanted, found in one pass over the catalogue (which may hold a million
// items): the names of a load are compared as the bytes they are kept in.
class JednotkyPodlaNazvu {
public:
    // Keeps a name once however many lines carry it, as Prejdi() compares every item with every
    // entry. The names must all be in before Prejdi() runs, since a name added later has no unit
    // found for it.
    void Hladaj(const QString& nazov)
    {
        if (std::none_of(hladane_.begin(), hladane_.end(),
                         [&](const Hladany& h) { return h.nazov == nazov; }))
            hladane_.push_back({nazov, platform::windows1250::encode(nazov), std::nullopt, false});
    }

    // The first item with a wanted name sets its unit, and later ones can only confirm or spoil
    // it: "ks" and "ks" stay "ks", while "ks" and "kg" make the name ambiguous, after which it is
    // skipped. An empty unit counts as a unit too, so an empty one and "ks" also disagree.
    void Prejdi(const Oddelenie& oddelenie)
    {
        for (const Hudba* tovar : oddelenie.Tovary()) {
            const QByteArrayView bajty = tovar->NazovVBloku();
            std::optional<QString> nazov;
            for (Hladany& h : hladane_) {
                if (h.nejednoznacna)
                    continue;
                bool rovnaky = false;
                // An item that gives no bytes is compared by its text instead, which is built at
                // most once per item, however many names are wanted.
                if (!bajty.isEmpty()) {
                    rovnaky = h.bajty && QByteArrayView(*h.bajty) == bajty;
                } else {
                    if (!nazov)
                        nazov = tovar->DajNazov();
                    rovnaky = *nazov == h.nazov;
                }
                if (!rovnaky)
                    continue;
                const QString jednotka = tovar->DajMernuJednotku();
                if (!h.jednotka)
                    h.jednotka = jednotka;
                else if (*h.jednotka != jednotka)
                    h.nejednoznacna = true;
            }
        }
    }

    // Empty when no item has the name or when the items disagree, so that the receipt shows a bare
    // quantity rather than a unit that may be wrong.
    QString Jednotka(const QString& nazov) const
    {
        for (const Hladany& h : hladane_)
            if (h.nazov == nazov)
                return h.nejednoznacna ? QString() : h.jednotka.value_or(QString());
        return {};
    }

private:
    struct Hladany {
        QString nazov;
        // Nothing for a name no file can hold, which then no item of a load has.
        std::optional<QByteArray> bajty;
        std::optional<QString> jednotka;
        bool nejednoznacna = false;
    };
    std::vector<Hladany> hladane_;
};

} // namespace

ObsahDokladu::ObsahDokladu(const ::Oddelenie& oddelenie, const Nakup& nakup, const QString& nazovOddelenia,
                           const Obchod& obchod)
    : Obchod_(obchod), Oddelenie_(nazovOddelenia), Datum_(nakup.DajDatumNakupu()),
      Celkom_(nakup.DajCenuCelkom())
{
    const auto& nakupy = oddelenie.Nakupy();
    // The receipt's number is the purchase's place in the department's list, counted from 1. The
    // search goes by address, so a copy of a listed purchase is not found; the number is then left
    // unset here, and Html() prints one only when it is above 0.
    if (const auto miesto = std::find(nakupy.begin(), nakupy.end(), &nakup); miesto != nakupy.end())
        Cislo_ = (miesto - nakupy.begin()) + 1;

    // The order matters: first all the names, then the single pass over the catalogue, and only
    // then the lines, because Jednotka() answers from what the pass has found.
    JednotkyPodlaNazvu jednotky;
    for (const PolozkaNakupu& polozka : nakup.Polozky())
        jednotky.Hladaj(polozka.DajNazovTovaru());
    jednotky.Prejdi(oddelenie);
    for (const PolozkaNakupu& polozka : nakup.Polozky()) {
        const QString nazov = polozka.DajNazovTovaru();
        Riadky_.push_back(
            {nazov, jednotky.Jednotka(nazov), polozka.Mnozstvo, polozka.Cena, polozka.DajCenu()});
    }
}

// Returns markup with the unit already escaped, so callers must not escape it again. 2.5 with the
// unit "kg" gives "2,50 kg" where the locale has a decimal comma.
QString ObsahDokladu::Mnozstvo(const Riadok& r) const
{
    const QString mnozstvo = platform::formatShown(r.Mnozstvo, 2);
    return r.Jednotka.isEmpty() ? mnozstvo : mnozstvo + QLatin1Char(' ') + r.Jednotka.toHtmlEscaped();
}

// Details left empty get no line, so no label such as "IČO: " stands without its value.
QString ObsahDokladu::HlavickaObchodu(PapierDokladu papier) const
{
    QStringList riadky;
    if (!Obchod_.Adresa.isEmpty())
        riadky << Obchod_.Adresa.toHtmlEscaped();
    if (!Obchod_.ICO.isEmpty())
        riadky << QStringLiteral("IČO: ") + Obchod_.ICO.toHtmlEscaped();
    if (!Obchod_.DIC.isEmpty())
        riadky << QStringLiteral("DIČ: ") + Obchod_.DIC.toHtmlEscaped();
    if (!Obchod_.ICDPH.isEmpty())
        riadky << QStringLiteral("IČ DPH: ") + Obchod_.ICDPH.toHtmlEscaped();

    // The name goes in front of the details gathered above and the department after them, which
    // makes the order name, details, department.
    if (papier == PapierDokladu::Pokladna80mm) {
        // The roll is narrow: one centred block, each item on its own line.
        if (!Obchod_.Nazov.isEmpty())
            riadky.prepend(QStringLiteral("<b>%1</b>").arg(Obchod_.Nazov.toHtmlEscaped()));
        riadky << Oddelenie_.toHtmlEscaped();
        return QStringLiteral("<p align=\"center\">%1</p>").arg(riadky.join(QStringLiteral("<br>")));
    }
    // On a sheet the shop's name is the heading; without one the department's name is.
    QString html;
    if (!Obchod_.Nazov.isEmpty())
        html += QStringLiteral("<h2>%1</h2>").arg(Obchod_.Nazov.toHtmlEscaped());
    if (!riadky.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(riadky.join(QStringLiteral("<br>")));
    const QString oddelenie = Oddelenie_.toHtmlEscaped();
    // The department is h3 under a named shop and moves up to h2 when there is no shop name, in
    // both cases below the shop's details.
    html += Obchod_.Nazov.isEmpty() ? QStringLiteral("<h2>%1</h2>").arg(oddelenie)
                                    : QStringLiteral("<h3>%1</h3>").arg(oddelenie);
    return html;
}

QString ObsahDokladu::Html(PapierDokladu papier) const
{
    const QString nadpis =
        Cislo_ > 0 ? QStringLiteral("Doklad o nákupe č. %1").arg(Cislo_) : QStringLiteral("Doklad o nákupe");
    const QString datum = QStringLiteral("Dátum nákupu: ") + platform::formatPurchaseDateTime(Datum_);

    if (papier == PapierDokladu::Pokladna80mm) {
        // Each line of the purchase in two rows: the goods' name over the whole width, then the
        // quantity and the unit price, with the line's price at the right edge.
        QString html = QStringLiteral("<html><body>") + HlavickaObchodu(papier) +
                       QStringLiteral("<p align=\"center\"><b>%1</b><br>%2</p><hr>"
                                      "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">")
                           .arg(nadpis, datum);
        for (const Riadok& r : Riadky_) {
            // One arg() call with all four values fills the markers in a single pass, so a goods
            // name that itself contains "%2" is printed as it is. In chained calls the later
            // values would be put into the name.
            html += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>"
                                   "<tr><td>&nbsp;&nbsp;%2 × %3</td><td align=\"right\">%4</td></tr>")
                        .arg(r.Tovar.toHtmlEscaped(), Mnozstvo(r), platform::formatMoney(r.Cena),
                             platform::formatMoney(r.CenaPolozky));
        }
        html += QStringLiteral("</table><hr>"
                               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"><tr>"
                               "<td><b>Spolu:</b></td><td align=\"right\"><b>%1 Sk</b></td></tr></table>"
                               "</body></html>")
                    .arg(platform::formatMoney(Celkom_));
        return html;
    }

    // arg() applies to the last literal alone, not to the joined text, so a percent sign in the
    // shop's details is not taken for a marker.
    QString html = QStringLiteral("<html><body>") + HlavickaObchodu(papier) +
                   QStringLiteral("<h3>%1</h3>"
                                  "<p>%2</p>"
                                  "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\">"
                                  "<tr><th align=\"left\">Tovar</th><th align=\"right\">Množstvo</th>"
                                  "<th align=\"right\">Cena/1</th><th align=\"right\">Cena</th></tr>")
                       .arg(nadpis, datum);
    for (const Riadok& r : Riadky_) {
        // The four cells follow the order of the header row above: goods, quantity, unit price,
        // price of the line.
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td>"
                               "<td align=\"right\">%4</td></tr>")
                    .arg(r.Tovar.toHtmlEscaped(), Mnozstvo(r), platform::formatMoney(r.Cena),
                         platform::formatMoney(r.CenaPolozky));
    }
    // The total is the one the purchase gave to the constructor, not a sum of the rows written
    // above.
    html += QStringLiteral("</table><p align=\"right\"><b>Spolu: %1 Sk</b></p></body></html>")
                .arg(platform::formatMoney(Celkom_));
    return html;
}
