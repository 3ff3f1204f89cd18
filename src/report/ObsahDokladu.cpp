#include "ObsahDokladu.h"

#include "model/Nakup.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"

ObsahDokladu::ObsahDokladu(const Nakup& nakup, const QString& oddelenie)
    : Oddelenie_(oddelenie), Datum_(nakup.DajDatumNakupu()), Celkom_(nakup.DajCenuCelkom())
{
    for (const PolozkaNakupu& polozka : nakup.Polozky())
        Riadky_.push_back({polozka.DajNazovTovaru(), polozka.Mnozstvo, polozka.Cena, polozka.DajCenu()});
}

QString ObsahDokladu::Html() const
{
    QString html = QStringLiteral("<html><body>"
                                  "<h2>%1</h2>"
                                  "<h3>Doklad o nákupe</h3>"
                                  "<p>Dátum nákupu: %2</p>"
                                  "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\">"
                                  "<tr><th align=\"left\">Tovar</th><th align=\"right\">Množstvo</th>"
                                  "<th align=\"right\">Cena/1</th><th align=\"right\">Cena</th></tr>")
                       .arg(Oddelenie_.toHtmlEscaped(), platform::formatPurchaseDateTime(Datum_));
    for (const Riadok& r : Riadky_) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td>"
                               "<td align=\"right\">%4</td></tr>")
                    .arg(r.Tovar.toHtmlEscaped(), platform::formatShown(r.Mnozstvo, 2),
                         platform::formatMoney(r.Cena), platform::formatMoney(r.CenaPolozky));
    }
    html += QStringLiteral("</table><p align=\"right\"><b>Spolu: %1 Sk</b></p></body></html>")
                .arg(platform::formatMoney(Celkom_));
    return html;
}
