#include "report/ObsahDokladu.h"

#include "model/Nakup.h"
#include "platform/DateTime.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(ObsahDokladu, SaysWhatTheScreenShowsAndEscapesTheNames)
{
    Nakup nakup(platform::toDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(9, 7, 5))), 0);
    nakup.ZalozZoznamPoloziek();
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("Elán - <Detektívka> & spol."), 2.5f, 249.5f));
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("Team - Voda"), 1, 459));
    const ObsahDokladu doklad(nakup, QStringLiteral("Hudba & film"));
    const QString html = doklad.Html();

    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Hudba &amp; film</h2>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(
        QStringLiteral("Dátum nákupu: %1").arg(platform::formatPurchaseDateTime(nakup.DajDatumNakupu()))));
    // The names are text, never markup.
    EXPECT_TRUE(html.contains(QStringLiteral("Elán - &lt;Detektívka&gt; &amp; spol.")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Detektívka>")));
    // Quantity, unit price and the line's price, each as the screen shows it: 2,5 × 249,50 is
    // 623,75, shown 623,80, and the total 1082,75 is shown 1082,80.
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">2,50</td><td align=\"right\">249,50</td>"
                                             "<td align=\"right\">623,80</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Spolu: 1082,80 Sk</b>")));
    EXPECT_EQ(doklad.Oddelenie(), QStringLiteral("Hudba & film"));
}

} // namespace
