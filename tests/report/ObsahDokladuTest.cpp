#include "report/ObsahDokladu.h"

#include "ResultCheck.h"
#include "TestGoods.h"
#include "model/Nakup.h"
#include "model/Oddelenie.h"
#include "platform/DateTime.h"
#include "storage/FormatTovaru.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// A purchase handed to the department; the department's own copy of it.
Nakup* PridajNakup(Oddelenie& oddelenie, const QDateTime& datum, const std::vector<PolozkaNakupu>& polozky)
{
    auto nakup = std::make_unique<Nakup>(platform::toDateTimeValue(datum), 0);
    nakup->ZalozZoznamPoloziek();
    for (const PolozkaNakupu& polozka : polozky)
        nakup->PridajPolozku(polozka);
    Nakup* pridany = nakup.get();
    oddelenie.PridajNakup(std::move(nakup));
    return pridany;
}

TEST(ObsahDokladu, SaysWhatTheScreenShowsAndEscapesTheNames)
{
    Oddelenie oddelenie;
    const Nakup& nakup =
        *PridajNakup(oddelenie, QDateTime(QDate(2026, 12, 15), QTime(9, 7, 5)),
                     {PolozkaNakupu(QStringLiteral("Elán - <Detektívka> & spol."), 2.5f, 249.5f),
                      PolozkaNakupu(QStringLiteral("Team - Voda"), 1, 459)});
    const ObsahDokladu doklad(oddelenie, nakup, QStringLiteral("Hudba & film"), Obchod{});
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

// The number is the purchase's place in the order the purchases were stored, whatever order the
// list shows them in; a purchase the department does not hold has none.
TEST(ObsahDokladu, IsNumberedInTheOrderThePurchasesWereStored)
{
    Oddelenie oddelenie;
    // Stored in this order, dated and priced otherwise.
    const Nakup* prvy = PridajNakup(oddelenie, QDateTime(QDate(2024, 5, 3), QTime(10, 0)),
                                    {PolozkaNakupu(QStringLiteral("A - B"), 1, 300)});
    const Nakup* druhy = PridajNakup(oddelenie, QDateTime(QDate(2024, 5, 1), QTime(8, 0)),
                                     {PolozkaNakupu(QStringLiteral("A - B"), 1, 100)});
    const Nakup* treti = PridajNakup(oddelenie, QDateTime(QDate(2024, 5, 2), QTime(8, 0)),
                                     {PolozkaNakupu(QStringLiteral("A - B"), 1, 200)});
    Nakup mimo(platform::toDateTimeValue(QDateTime(QDate(2024, 5, 4), QTime(8, 0))), 0);

    for (const std::int32_t poradie : {0, 1}) {
        oddelenie.NastavPoradieNakupov(poradie);
        SCOPED_TRACE(poradie);
        const std::vector<std::pair<const Nakup*, std::int64_t>> cisla = {
            {prvy, 1}, {druhy, 2}, {treti, 3}, {&mimo, 0}};
        for (const auto& [nakup, cislo] : cisla) {
            const ObsahDokladu doklad(oddelenie, *nakup, QStringLiteral("Hudba"), Obchod{});
            EXPECT_EQ(doklad.Cislo(), cislo);
            for (const PapierDokladu papier : {PapierDokladu::A4, PapierDokladu::Pokladna80mm}) {
                const QString html = doklad.Html(papier);
                if (cislo > 0)
                    EXPECT_TRUE(html.contains(QStringLiteral("Doklad o nákupe č. %1<").arg(cislo)))
                        << html.toStdString();
                else
                    EXPECT_TRUE(html.contains(QStringLiteral("Doklad o nákupe<")) && !html.contains("č. "))
                        << html.toStdString();
            }
        }
    }
}

// A line keeps only the goods' name: its unit is shown when the catalogue tells it for sure.
struct JednotkaRiadku {
    const char* pripad;
    std::vector<TestGoods> katalog;
    // The unit the receipt shows after the line's quantity; empty for none.
    QString jednotka;
};

void PrintTo(const JednotkaRiadku& riadok, std::ostream* os)
{
    *os << riadok.pripad;
}

class UnitOfALine : public ::testing::TestWithParam<std::tuple<JednotkaRiadku, bool>> {};

TEST_P(UnitOfALine, IsShownOnlyWhenTheCatalogueTellsIt)
{
    const auto& [pripad, zBloku] = GetParam();
    Oddelenie oddelenie;
    std::vector<Hudba> tovary;
    for (const TestGoods& t : pripad.katalog)
        tovary.push_back(t.build());
    // Items of a load keep their names in the load's block; items added since, their own.
    if (zBloku) {
        oddelenie.PridajTovary(std::move(Value(FormatTovaru::Rozober(SuborTovaru(tovary))).records));
    } else {
        for (const Hudba& t : tovary)
            oddelenie.PridajTovar(std::make_unique<Hudba>(t));
    }
    const Nakup& nakup = *PridajNakup(oddelenie, QDateTime(QDate(2024, 5, 2), QTime(9, 0)),
                                      {PolozkaNakupu(QStringLiteral("Elán - Voda"), 2, 120)});
    const ObsahDokladu doklad(oddelenie, nakup, QStringLiteral("Hudba"), Obchod{});

    const QString mnozstvo =
        pripad.jednotka.isEmpty() ? QStringLiteral("2,00") : QStringLiteral("2,00 ") + pripad.jednotka;
    const QString a4 = doklad.Html(PapierDokladu::A4);
    EXPECT_TRUE(a4.contains(QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">120,00</td>"
                                           "<td align=\"right\">240,00</td>")
                                .arg(mnozstvo)))
        << a4.toStdString();
    const QString pasik = doklad.Html(PapierDokladu::Pokladna80mm);
    EXPECT_TRUE(pasik.contains(
        QStringLiteral("<td>&nbsp;&nbsp;%1 × 120,00</td><td align=\"right\">240,00</td>").arg(mnozstvo)))
        << pasik.toStdString();
}

TestGoods Tovar(const char* interpret, const char* album, const char* jednotka)
{
    TestGoods t;
    t.interpret = QString::fromUtf8(interpret);
    t.album = QString::fromUtf8(album);
    t.jednotka = QString::fromUtf8(jednotka);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitOfALine,
    ::testing::Combine(
        ::testing::Values(
            JednotkaRiadku{"OneItem", {Tovar("Hex", "Tri", "bal"), Tovar("Elán", "Voda", "ks")}, "ks"},
            JednotkaRiadku{"ItemsAgree", {Tovar("Elán", "Voda", "ks"), Tovar("Elán", "Voda", "ks")}, "ks"},
            JednotkaRiadku{"ItemsDiffer", {Tovar("Elán", "Voda", "ks"), Tovar("Elán", "Voda", "bal")}, ""},
            JednotkaRiadku{"NoSuchItem", {Tovar("Elán", "Vodka", "ks")}, ""},
            JednotkaRiadku{"OtherCase", {Tovar("elán", "voda", "ks")}, ""},
            JednotkaRiadku{"ItemWithoutUnit", {Tovar("Elán", "Voda", "")}, ""},
            JednotkaRiadku{"EmptyCatalogue", {}, ""},
            JednotkaRiadku{"UnitIsText", {Tovar("Elán", "Voda", "<b>")}, "&lt;b&gt;"}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).pripad) + (std::get<1>(info.param) ? "Loaded" : "Added");
    });

// The shop's head: what is given, each number with its name; on a sheet the shop's name is the
// heading and the department's goes below it.
TEST(ObsahDokladu, HeadNamesTheShopAsGiven)
{
    Oddelenie oddelenie;
    const Nakup& nakup = *PridajNakup(oddelenie, QDateTime(QDate(2024, 5, 2), QTime(9, 0)),
                                      {PolozkaNakupu(QStringLiteral("A - B"), 1, 100)});
    const Obchod cely{QStringLiteral("Hudba & spol. s r.o."), QStringLiteral("Hlavná 1, 811 01 Bratislava"),
                      QStringLiteral("12345678"), QStringLiteral("2020123456"),
                      QStringLiteral("SK2020123456")};

    const QString a4 = ObsahDokladu(oddelenie, nakup, QStringLiteral("Hudba"), cely).Html(PapierDokladu::A4);
    EXPECT_TRUE(a4.contains(
        QStringLiteral("<h2>Hudba &amp; spol. s r.o.</h2>"
                       "<p>Hlavná 1, 811 01 Bratislava<br>IČO: 12345678<br>DIČ: 2020123456"
                       "<br>IČ DPH: SK2020123456</p><h3>Hudba</h3><h3>Doklad o nákupe č. 1</h3>")))
        << a4.toStdString();

    const QString pasik =
        ObsahDokladu(oddelenie, nakup, QStringLiteral("Hudba"), cely).Html(PapierDokladu::Pokladna80mm);
    EXPECT_TRUE(
        pasik.contains(QStringLiteral("<p align=\"center\"><b>Hudba &amp; spol. s r.o.</b><br>"
                                      "Hlavná 1, 811 01 Bratislava<br>IČO: 12345678<br>DIČ: 2020123456"
                                      "<br>IČ DPH: SK2020123456<br>Hudba</p>")))
        << pasik.toStdString();

    // Only the IČO given: nothing else of the shop, and the department's name stays the heading.
    Obchod lenIco;
    lenIco.ICO = QStringLiteral("12345678");
    const QString castocny =
        ObsahDokladu(oddelenie, nakup, QStringLiteral("Hudba"), lenIco).Html(PapierDokladu::A4);
    EXPECT_TRUE(castocny.contains(QStringLiteral("<body><p>IČO: 12345678</p><h2>Hudba</h2>")))
        << castocny.toStdString();
    for (const char* chyba : {"DIČ", "IČ DPH", "<br>"})
        EXPECT_FALSE(castocny.contains(QString::fromUtf8(chyba))) << chyba;

    // Nothing given: the head is the department's name alone, as before there was a shop.
    const QString bez =
        ObsahDokladu(oddelenie, nakup, QStringLiteral("Hudba"), Obchod{}).Html(PapierDokladu::A4);
    EXPECT_TRUE(bez.contains(QStringLiteral("<body><h2>Hudba</h2><h3>Doklad o nákupe č. 1</h3>")))
        << bez.toStdString();
}

} // namespace
