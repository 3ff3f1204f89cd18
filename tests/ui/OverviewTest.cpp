#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "ResultCheck.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "WorkDir.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "storage/FormatNakupov.h"
#include "ui/PrehladPredaja.h"

#include <QAccessible>
#include <QBarSet>
#include <QChartView>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLocale>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using platform::Clock;

// The overview's controls the tests use, found by their names.
struct OknoPrehladu : widgets::Controls {
    using Controls::Controls;
    WIDGETS_CONTROL(QComboBox, ComboBoxObdobie);
    WIDGETS_CONTROL(QSpinBox, SpinBoxRok);
    WIDGETS_CONTROL(QTreeWidget, TreeWidgetNajpredavanejsie);
    WIDGETS_CONTROL(QLabel, LabelSpolu);
    WIDGETS_CONTROL(QPushButton, ButtonUlozitGraf);
    WIDGETS_CONTROL(QPushButton, ButtonZavriet);
};

struct Predaj {
    QString album;
    float mnozstvo;
    float cena;
};

// A purchase at an exact date-time value, so that values a fraction of a millisecond from
// midnight can be stored.
void Pridaj(QByteArray& subor, double datum, const std::vector<Predaj>& riadky)
{
    Nakup nakup;
    nakup.NastavDatumNakupu(datum);
    nakup.ZalozZoznamPoloziek();
    for (const Predaj& r : riadky)
        nakup.PridajPolozku(PolozkaNakupu(r.album, r.mnozstvo, r.cena));
    EXPECT_TRUE(Ok(FormatNakupov::Zloz(nakup, subor)));
}

double Hodnota(int rok, int mesiac, int den, int hodina = 12, int minuta = 0, int sekunda = 0)
{
    return platform::toDateTimeValue(QDateTime(QDate(rok, mesiac, den), QTime(hodina, minuta, sekunda)));
}

// Less than half a millisecond: such a value rounds to the midnight it precedes.
constexpr double PolMilisekundy = 0.0004 / 86400.0;

// A text with the locale's digit group separator where it has "_".
QString skupiny(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QLocale().groupSeparator());
}

QString AlbumCislo(int i)
{
    return QStringLiteral("Album %1").arg(i, 2, 10, QLatin1Char('0'));
}

// A year worked out by hand (Clock: 20 March 2024):
//   January 100 (1 purchase), February 50 (1), March 10,25 + 20,5 (2), July 78 (1), December 7 (1);
//   2023 holds 999 in December, 2025 holds 888 in January; one purchase has no date at all.
class SalesOverview : public ShownMainWindow {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 3, 20), QTime(15, 0)));
        QByteArray subor = FormatNakupov::Hlavicka.toByteArray();
        Pridaj(subor, Hodnota(2024, 1, 1, 0, 0, 0), {{"A", 1, 100}});
        // Just before midnight of 1 February: every page counts it to 1 February.
        Pridaj(subor, Hodnota(2024, 2, 1, 0, 0, 0) - PolMilisekundy, {{"B", 2, 25}});
        Pridaj(subor, Hodnota(2023, 12, 31, 23, 59, 59), {{"A", 9, 111}});
        Pridaj(subor, Hodnota(2025, 1, 1, 0, 0, 0) - PolMilisekundy, {{"A", 8, 111}});
        Pridaj(subor, Hodnota(2024, 3, 15), {{"C", 1, 10.25f}});
        Pridaj(subor, Hodnota(2024, 3, 20), {{"A", 0.5f, 21}, {"D", 1, 10}});
        Pridaj(subor, Hodnota(2024, 12, 31, 23, 59, 59), {{"E", 7, 1}});
        Pridaj(subor, std::numeric_limits<double>::quiet_NaN(), {{"E", 50, 1}});
        std::vector<Predaj> jul;
        for (int i = 1; i <= 12; ++i)
            jul.push_back({AlbumCislo(i), float(i), 1});
        Pridaj(subor, Hodnota(2024, 7, 4), jul);
        dir.write("nakupy.dtb", subor);

        spusti();
        ui->Prehladpredaja->trigger();
        dialog = form->findChild<TFormPrehladPredaja*>();
        ASSERT_TRUE(dialog);
        prehlad = std::make_unique<OknoPrehladu>(*dialog);
    }
    std::vector<double> stlpce() const
    {
        std::vector<double> hodnoty;
        for (int i = 0; i < dialog->StlpceTrzieb()->count(); ++i)
            hodnoty.push_back(dialog->StlpceTrzieb()->at(i));
        return hodnoty;
    }

    QStringList albumy() const
    {
        QStringList riadky;
        QTreeWidget* zoznam = prehlad->TreeWidgetNajpredavanejsie;
        for (int i = 0; i < zoznam->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = zoznam->topLevelItem(i);
            riadky << r->text(0) + ' ' + r->text(1) + ' ' + r->text(2);
        }
        return riadky;
    }

    void vyberObdobie(int index)
    {
        while (prehlad->ComboBoxObdobie->currentIndex() > index)
            QTest::keyClick(prehlad->ComboBoxObdobie, Qt::Key_Up);
        while (prehlad->ComboBoxObdobie->currentIndex() < index)
            QTest::keyClick(prehlad->ComboBoxObdobie, Qt::Key_Down);
    }

    void napisRok(const QString& rok)
    {
        prehlad->SpinBoxRok->selectAll();
        QTest::keyClicks(prehlad->SpinBoxRok, rok);
    }

    // Starts the program on the purchases given and opens the overview.
    void otvor(const QByteArray& subor)
    {
        dir.write("nakupy.dtb", subor);
        spusti();
        ui->Prehladpredaja->trigger();
        dialog = form->findChild<TFormPrehladPredaja*>();
        ASSERT_TRUE(dialog);
        prehlad = std::make_unique<OknoPrehladu>(*dialog);
    }

    // The labels of the value axis as the chart draws them, from the bottom up.
    QStringList popisyOsi() const
    {
        QChartView* graf = dialog->Graf();
        QCoreApplication::processEvents();
        const QRectF plocha = graf->chart()->plotArea();
        std::vector<std::pair<double, QString>> popisy;
        for (QGraphicsItem* polozka : graf->scene()->items()) {
            const auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(polozka);
            // Left of the bars; the axis' title "Sk" stands there too.
            if (!text || !text->isVisible() || text->sceneBoundingRect().right() > plocha.left())
                continue;
            // As written: the plain text would turn a no-break space into a space.
            const QString popis = text->document()->toRawText();
            if (popis.isEmpty() || popis == "Sk")
                continue;
            popisy.emplace_back(text->sceneBoundingRect().center().y(), popis);
        }
        std::sort(popisy.begin(), popisy.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList texty;
        for (const auto& popis : popisy)
            texty << popis.second;
        return texty;
    }

    ScriptedFileChoices subory;
    TFormPrehladPredaja* dialog = nullptr;
    std::unique_ptr<OknoPrehladu> prehlad;
};

TEST_F(SalesOverview, ShowsTheTakingsOfEachMonthOfThisYear)
{
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Prehľad predaja");
    EXPECT_EQ(prehlad->SpinBoxRok->value(), 2024);
    EXPECT_EQ(stlpce(), (std::vector<double>{100, 50, 30.75, 0, 0, 0, 78, 0, 0, 0, 0, 7}));
    // Money as the lists show it: 265,75 rounds to ten halers.
    EXPECT_EQ(prehlad->LabelSpolu->text(), "Tržby za rok 2024 spolu: 265,80 Sk v 6 nákupoch");
    EXPECT_EQ(dialog->Graf()->chart()->title(), "Tržby v roku 2024");
}

TEST_F(SalesOverview, ListsTheBestSellingAlbumsOfThisMonthFirst)
{
    EXPECT_EQ(prehlad->ComboBoxObdobie->currentText(), "Marec");
    // Equal sums in the order the names were first met.
    EXPECT_EQ(albumy(), (QStringList{"1. C 1,00 ks", "2. D 1,00 ks", "3. A 0,50 ks"}));

    vyberObdobie(2);
    EXPECT_EQ(albumy(), (QStringList{"1. B 2,00 ks"}));
    vyberObdobie(4);
    EXPECT_TRUE(albumy().isEmpty());
}

TEST_F(SalesOverview, ListsTheTenBestOfTheWholeYear)
{
    vyberObdobie(0);
    EXPECT_EQ(prehlad->ComboBoxObdobie->currentText(), "celý rok");
    // E (7) was met before Album 07 (7); A sums 1 + 0,5 and falls out with B, C and D.
    EXPECT_EQ(albumy(), (QStringList{"1. Album 12 12,00 ks", "2. Album 11 11,00 ks", "3. Album 10 10,00 ks",
                                     "4. Album 09 9,00 ks", "5. Album 08 8,00 ks", "6. E 7,00 ks",
                                     "7. Album 07 7,00 ks", "8. Album 06 6,00 ks", "9. Album 05 5,00 ks",
                                     "10. Album 04 4,00 ks"}));
    // The chart did not change with the period.
    EXPECT_EQ(stlpce(), (std::vector<double>{100, 50, 30.75, 0, 0, 0, 78, 0, 0, 0, 0, 7}));
}

TEST_F(SalesOverview, AnotherYearIsTypedIn)
{
    vyberObdobie(0);
    napisRok("2023");
    EXPECT_EQ(stlpce(), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 999}));
    EXPECT_EQ(prehlad->LabelSpolu->text(), "Tržby za rok 2023 spolu: 999,00 Sk v 1 nákupe");
    EXPECT_EQ(albumy(), (QStringList{"1. A 9,00 ks"}));

    napisRok("2025");
    EXPECT_EQ(stlpce(), (std::vector<double>{888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(albumy(), (QStringList{"1. A 8,00 ks"}));

    napisRok("1999");
    EXPECT_EQ(stlpce(), std::vector<double>(12, 0.0));
    EXPECT_EQ(prehlad->LabelSpolu->text(), "Tržby za rok 1999 spolu: 0,00 Sk v 0 nákupoch");
    EXPECT_TRUE(albumy().isEmpty());
}

TEST_F(SalesOverview, TheChartIsSavedAsAPicture)
{
    subory.answerNext(dir.path("graf"));
    QTest::mouseClick(prehlad->ButtonUlozitGraf, Qt::LeftButton);
    ASSERT_EQ(subory.asked.size(), 1u);
    EXPECT_EQ(QFileInfo(subory.asked[0].start).fileName(), "trzby-2024.png");
    const QImage obrazok(dir.path("graf.png"), "PNG");
    ASSERT_FALSE(obrazok.isNull());
    EXPECT_EQ(obrazok.size(), dialog->Graf()->grab().size());
    // The save is confirmed, naming the file, as an export is.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.shown[0].title, "Uložiť graf ako PNG");
    EXPECT_TRUE(dialogs.shown[0].text.contains(QDir::toNativeSeparators(dir.path("graf.png"))))
        << dialogs.shown[0].text.toStdString();

    dialogs.shown.clear();
    subory.answerNext(dir.path("chyba/graf.png"));
    QTest::mouseClick(prehlad->ButtonUlozitGraf, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.contains("súbor alebo priečinok neexistuje"))
        << dialogs.shown[0].text.toStdString();
}

// Amounts as the purchase list shows them (1082,75 reads 1082,80 there), and quantities without a
// float's stray digits (0,1 + 0,2).
TEST_F(SalesOverview, ShowsTheAmountsOfTheScreen)
{
    QByteArray subor = FormatNakupov::Hlavicka.toByteArray();
    Pridaj(subor, Hodnota(2024, 3, 10), {{"G", 2.5f, 249.5f}, {"H", 1, 459}});
    Pridaj(subor, Hodnota(2024, 3, 11), {{"F", 0.1f, 1}, {"F", 0.2f, 1}});
    dir.write("nakupy.dtb", subor);
    spusti();
    ui->Prehladpredaja->trigger();
    dialog = form->findChild<TFormPrehladPredaja*>();
    ASSERT_TRUE(dialog);
    prehlad = std::make_unique<OknoPrehladu>(*dialog);
    EXPECT_EQ(prehlad->LabelSpolu->text(), skupiny("Tržby za rok 2024 spolu: 1_083,10 Sk v 2 nákupoch"));
    EXPECT_EQ(albumy(), (QStringList{"1. G 2,50 ks", "2. H 1,00 ks", "3. F 0,30 ks"}));
}

// A month in which no album sold above 0 (a file written elsewhere may hold returns): the first
// album met comes first, as the best-selling album dialog names it, and the rest in their order.
TEST_F(SalesOverview, AMonthWithoutSalesAboveZeroListsTheAlbumsAsMet)
{
    QByteArray subor = FormatNakupov::Hlavicka.toByteArray();
    Pridaj(subor, Hodnota(2024, 3, 10), {{"G", -1, 10}, {"H", 1, 10}});
    Pridaj(subor, Hodnota(2024, 3, 11), {{"H", -1, 10}, {"I", -2, 10}});
    Pridaj(subor, Hodnota(2024, 4, 1), {{"J", 1, 10}});
    dir.write("nakupy.dtb", subor);
    spusti();
    ui->Prehladpredaja->trigger();
    dialog = form->findChild<TFormPrehladPredaja*>();
    ASSERT_TRUE(dialog);
    prehlad = std::make_unique<OknoPrehladu>(*dialog);
    EXPECT_EQ(albumy(), (QStringList{"1. G -1,00 ks", "2. H 0,00 ks", "3. I -2,00 ks"}));
}

// Sums that run to billions read in digit groups, as Qt's Slovak locale writes them with a space
// that does not break: the year's total, the value axis and the albums' quantities alike.
TEST_F(SalesOverview, LargeSumsReadInDigitGroups)
{
    const QString skupina = QLocale().groupSeparator();
    ASSERT_TRUE(skupina == QStringLiteral("\u00a0") || skupina == QStringLiteral("\u202f"))
        << skupina.toStdString();
    QByteArray subor = FormatNakupov::Hlavicka.toByteArray();
    // 1 715 635 072 is a float's own value; with the 12 425 of the second purchase the year makes
    // 1 715 647 497.
    Pridaj(subor, Hodnota(2024, 3, 10), {{"Veľký", 1, 1715635072.0f}});
    Pridaj(subor, Hodnota(2024, 3, 11), {{"Malý", 12345, 1}, {"Stredný", 80, 1}});
    otvor(subor);
    EXPECT_EQ(prehlad->LabelSpolu->text(),
              skupiny("Tržby za rok 2024 spolu: 1_715_647_497,00 Sk v 2 nákupoch"));
    EXPECT_EQ(popisyOsi(), (QStringList{"0", skupiny("500_000_000"), skupiny("1_000_000_000"),
                                        skupiny("1_500_000_000"), skupiny("2_000_000_000")}));
    EXPECT_EQ(albumy(),
              (QStringList{skupiny("1. Malý 12_345,00 ks"), "2. Stredný 80,00 ks", "3. Veľký 1,00 ks"}));
}

// The value axis starts at 0 and steps in whole, round amounts that its labels show exactly; a
// year without sales reads 0 and 1.
TEST_F(SalesOverview, TheValueAxisStepsInRoundAmounts)
{
    // At most 100 in a month.
    EXPECT_EQ(popisyOsi(), (QStringList{"0", "20", "40", "60", "80", "100"}));
    napisRok("2023");
    EXPECT_EQ(popisyOsi(), (QStringList{"0", "200", "400", "600", "800", skupiny("1_000")}));
    napisRok("1999");
    EXPECT_EQ(popisyOsi(), (QStringList{"0", "1"}));
    EXPECT_EQ(stlpce(), std::vector<double>(12, 0.0));
}

// What a screen reader says of the chart and the list: their names, and the chart's figures in
// words.
TEST_F(SalesOverview, TheChartAndTheListSpeakToAScreenReader)
{
    QAccessibleInterface* graf = QAccessible::queryAccessibleInterface(dialog->Graf());
    ASSERT_NE(graf, nullptr);
    EXPECT_EQ(graf->text(QAccessible::Name), "Graf tržieb po mesiacoch");
    EXPECT_EQ(
        graf->text(QAccessible::Description),
        "Tržby v roku 2024 po mesiacoch: január 100,00 Sk, február 50,00 Sk, marec 30,80 Sk, apríl 0,00 Sk, "
        "máj 0,00 Sk, jún 0,00 Sk, júl 78,00 Sk, august 0,00 Sk, september 0,00 Sk, október 0,00 Sk, "
        "november 0,00 Sk, december 7,00 Sk.");
    QAccessibleInterface* albumy = QAccessible::queryAccessibleInterface(prehlad->TreeWidgetNajpredavanejsie);
    ASSERT_NE(albumy, nullptr);
    EXPECT_EQ(albumy->text(QAccessible::Name), "Najpredávanejšie albumy");

    // Another year, its own figures.
    napisRok("2023");
    EXPECT_EQ(
        graf->text(QAccessible::Description),
        "Tržby v roku 2023 po mesiacoch: január 0,00 Sk, február 0,00 Sk, marec 0,00 Sk, apríl 0,00 Sk, "
        "máj 0,00 Sk, jún 0,00 Sk, júl 0,00 Sk, august 0,00 Sk, september 0,00 Sk, október 0,00 Sk, "
        "november 0,00 Sk, december 999,00 Sk.");
}

TEST_F(SalesOverview, ABarToldUnderTheMouseCountsItsPurchasesInSlovak)
{
    dialog->activateWindow();
    struct Stlpec {
        int mesiac;
        const char* text;
    };
    for (const Stlpec& s :
         {Stlpec{0, "jan 2024: 100,00 Sk, 1 nákup"}, Stlpec{2, "mar 2024: 30,80 Sk, 2 nákupy"},
          Stlpec{3, "apr 2024: 0,00 Sk, 0 nákupov"}}) {
        emit dialog->StlpceTrzieb()->hovered(true, s.mesiac);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(s.text)) << s.mesiac;
    }
}

TEST_F(SalesOverview, ClosesWithItsButton)
{
    QTest::mouseClick(prehlad->ButtonZavriet, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
