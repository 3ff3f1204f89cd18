/*
 * Drives the goods detail page of the running main window with simulated keys, pastes, clicks and
 * focus moves, then checks what the page shows against what the form holds. Input goes into a
 * field, the form parses or filters it, and the result is read back from the working copy through
 * DajPracovnyTovar, either at once or after the field has been left. The tables of number and
 * price cases run through one test body each, while the remaining tests set up their own item.
 * Beeps are counted in the dialogs object from the start of a test, so later checks in the same
 * test expect running totals. A test that fixes the clock or supplies stored goods does so before
 * or through spusti, because the window takes its data from there.
 */
#include "GoodsPages.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <utility>

namespace {

using FieldEntry = GoodsPages;

// The working copy's value behind a number field.
float hodnota(const TMainForm& form, const QLineEdit* pole)
{
    // The controls are looked up afresh from the form, because this free function has no fixture
    // whose ui it could use. The field is then recognised by comparing pointers.
    const auto ui = std::make_unique<MainWindowControls>(form);
    const Hudba& t = form.DajPracovnyTovar();
    if (pole == ui->EditNakupnaCena)
        return t.DajNakupnuCenu();
    if (pole == ui->EditDPH)
        return t.DajDPH();
    if (pole == ui->EditPredajnaCena)
        return t.DajPredajnuCenu();
    if (pole == ui->EditStavNaSklade)
        return t.DajStavNaSklade();
    if (pole == ui->EditJednotkovaCena)
        return t.DajJednotkovuCenu();
    // Reached when a case names a field outside the five above. The failure is recorded without
    // ending the test, so the 0 returned here must not be read as a value of the item.
    ADD_FAILURE() << "not a number field";
    return 0;
}

// Each step is typed key by key; one that starts with "^" is pasted, "\b" is a backspace.
struct Zadanie {
    const char* nazov;
    // The object name of the field; findChild looks it up, and a misspelt name stops the case at
    // the null check.
    const char* pole;
    // A step is one entry here however many keys it holds: "12,34" is five key presses but is
    // checked once, after the last of them.
    std::vector<const char*> kroky;
    std::vector<float> hodnoty; // the value after each step
    const char* text;           // the field's text at the end
    // Beeps over the whole case, not per step.
    int pipnutia;
};

// GoogleTest finds this by the argument's type and prints the case name in messages instead of the
// raw bytes of the struct.
void PrintTo(const Zadanie& z, std::ostream* os)
{
    *os << z.nazov;
}

class NumberEntry : public GoodsPages, public ::testing::WithParamInterface<Zadanie> {};

// Runs one row of the table on a new item. The value is compared after each step, the text and the
// number of beeps once at the end, so a row can state how a number grows while it is being typed.
TEST_P(NumberEntry, CleansChecksAndRewrites)
{
    const Zadanie& z = GetParam();
    spusti();
    klikni(ui->ButtonNovyTovar);
    QLineEdit* pole = form->findChild<QLineEdit*>(z.pole);
    ASSERT_NE(pole, nullptr);
    // Typing has to start from an empty field; digits added to a text already there would give
    // other numbers than the row states.
    vymaz(pole);
    ASSERT_EQ(hodnota(*form, pole), 0.0f);
    // The loop indexes hodnoty by the step number, so a row with fewer values than steps would
    // read past the end.
    ASSERT_EQ(z.kroky.size(), z.hodnoty.size());

    for (std::size_t i = 0; i < z.kroky.size(); ++i) {
        const QString krok = QString::fromUtf8(z.kroky[i]);
        // The "^" is cut off before pasting. A backspace is recognised only as a step of its own;
        // inside a longer step it would go to napis as a character.
        if (krok.startsWith(QLatin1Char('^')))
            vloz(pole, krok.mid(1));
        else if (krok == QStringLiteral("\b"))
            QTest::keyClick(pole, Qt::Key_Backspace);
        else
            napis(pole, krok);
        // An exact comparison of floats: the parsed value has to be the same float as the literal
        // in the row. For the steps "1", "2", "," and "5" the values run 1, 12, 12, 12.5, as a
        // trailing comma changes nothing.
        EXPECT_EQ(hodnota(*form, pole), z.hodnoty[i])
            << "after step " << i << ", text " << pole->text().toStdString();
    }
    EXPECT_EQ(pole->text(), QString::fromUtf8(z.text));
    EXPECT_EQ(dialogs.beeps, z.pipnutia);
    EXPECT_TRUE(dialogs.shown.empty());
}

// 39 digits: more than a float holds.
constexpr const char* PrilisDlhe = "^999999999999999999999999999999999999999";
// One mark for pasting plus 39 digits. A float ends near 3.4e38, so 39 nines, almost 1e39, are
// beyond it; one digit fewer would still fit and the case would test nothing.
static_assert(std::char_traits<char>::length(PrilisDlhe) == 40);

// A refused key keeps the value, but the field may be rewritten in fixed form: 1234567 followed by
// 8 ends as "1234567,00". Nine digits pass in 100000000, which has a single significant one. In
// "Minus" the sign is removed with a beep and leaves "0,00", so the 5 typed next makes a third
// decimal and is refused silently. In "PastedTwoSeparators" the first separator counts and the
// second is dropped, giving 12,53. The case names become test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberEntry,
    ::testing::Values(
        // typed key by key: the text is never rewritten
        Zadanie{"DigitsAndComma", "EditNakupnaCena", {"1", "2", ",", "5"}, {1, 12, 12, 12.5f}, "12,5", 0},
        Zadanie{"CommaFirst", "EditNakupnaCena", {",", "5"}, {0, 0.5f}, ",5", 0},
        Zadanie{"PointKeptAsTyped", "EditNakupnaCena", {"12.5"}, {12.5f}, "12.5", 0},
        // too many decimals or significant digits: refused without a beep
        Zadanie{"ThirdDecimalRefused", "EditNakupnaCena", {"12,34", "5"}, {12.34f, 12.34f}, "12,34", 0},
        Zadanie{"SevenDigits", "EditJednotkovaCena", {"1234567"}, {1234567}, "1234567", 0},
        Zadanie{"EightDigitsRefused",
                "EditJednotkovaCena",
                {"1234567", "8"},
                {1234567, 1234567},
                "1234567,00",
                0},
        Zadanie{"EightSignificantRefused",
                "EditPredajnaCena",
                {"123456,7", "8"},
                {123456.7f, 123456.7f},
                "123456,70",
                0},
        Zadanie{"RoundNineDigits", "EditJednotkovaCena", {"100000000"}, {1e8f}, "100000000", 0},
        Zadanie{"TooLongForAFloat", "EditStavNaSklade", {"5", PrilisDlhe}, {5, 5}, "5,00", 0},
        Zadanie{"VatOneDecimal", "EditDPH", {"20,5"}, {20.5f}, "20,5", 0},
        Zadanie{"VatSecondDecimalRefused", "EditDPH", {"20,5", "5"}, {20.5f, 20.5f}, "20,5", 0},
        // anything but digits and one separator: removed with a beep, the rest shown in fixed form
        Zadanie{"LetterAfterDigit", "EditNakupnaCena", {"1", "a"}, {1, 1}, "1,00", 1},
        Zadanie{"PastedLetters", "EditNakupnaCena", {"^1ab2"}, {12}, "12,00", 1},
        Zadanie{"PastedLetterOnly", "EditNakupnaCena", {"^x"}, {0}, "0,00", 1},
        Zadanie{"SecondSeparator", "EditNakupnaCena", {"1,2", ","}, {1.2f, 1.2f}, "1,20", 1},
        Zadanie{"PastedTwoSeparators", "EditStavNaSklade", {"^12,5.3"}, {12.53f}, "12,53", 1},
        Zadanie{"Minus", "EditStavNaSklade", {"-", "5"}, {0, 0}, "0,00", 1},
        Zadanie{"TwoBadKeys", "EditDPH", {"2", "x", "y"}, {2, 2, 2}, "2,0", 2},
        // an emptied field is 0 and stays empty
        Zadanie{"Emptied", "EditStavNaSklade", {"5", "\b"}, {5, 0}, "", 0}),
    [](const auto& info) { return std::string(info.param.nazov); });

// While a number is typed the text stays as entered; leaving the field by Tab rewrites it from the
// value. The point in "12.5" turns into a comma and a second decimal is added.
TEST_F(FieldEntry, LeavingANumberFieldShowsItInFixedForm)
{
    spusti();
    klikni(ui->ButtonNovyTovar);
    vymaz(ui->EditNakupnaCena);
    napis(ui->EditNakupnaCena, "12.5");
    QTest::keyClick(ui->EditNakupnaCena, Qt::Key_Tab);
    EXPECT_EQ(ui->EditNakupnaCena->text(), QStringLiteral("12,50"));
    vymaz(ui->EditDPH);
    napis(ui->EditDPH, "7");
    // The VAT rate has one decimal in its fixed form where the prices have two.
    QTest::keyClick(ui->EditDPH, Qt::Key_Tab);
    EXPECT_EQ(ui->EditDPH->text(), QStringLiteral("7,0"));
    // An emptied field is written anew too.
    vymaz(ui->EditStavNaSklade);
    QTest::keyClick(ui->EditStavNaSklade, Qt::Key_Tab);
    EXPECT_EQ(ui->EditStavNaSklade->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dialogs.beeps, 0);
}

// The button that confirms a new item follows the fields while they are edited, without waiting
// for a field to be left. It needs a unit price above zero and a unit of measure.
TEST_F(FieldEntry, EmptiedUnitPriceBlocksConfirmation)
{
    spusti();
    vyplnNovy("A", "B", "ks", "10");
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    vymaz(ui->EditJednotkovaCena);
    EXPECT_EQ(form->DajPracovnyTovar().DajJednotkovuCenu(), 0.0f);
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
    // The smallest price two decimals can express. The value stays 0 through "0", "0," and "0,0",
    // and the last key enables the button.
    napis(ui->EditJednotkovaCena, "0,01");
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    vymaz(ui->EditMernaJednotka);
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
}

// Which field is left last, after the others were typed and left.
struct Vazba {
    const char* nazov;
    const char* nakupna; // nullptr: not typed
    const char* dph;
    const char* predajna;
    // The object name of the field typed in the second pass; it has to be one of the three fields
    // in the test's list, and one that the row gives a text for.
    const char* opustene;
    // What the working copy holds at the end, compared exactly, so a derived price must round to
    // this very float.
    float ocakavanaNakupna, ocakavanaPredajna;
    const char* textNakupnej;
    const char* textPredajnej;
    int pipnutia;
};

void PrintTo(const Vazba& v, std::ostream* os)
{
    *os << v.nazov;
}

class PriceCoupling : public GoodsPages, public ::testing::WithParamInterface<Vazba> {};

// Leaving a price or the VAT rate derives the other price, so the field left last decides which
// way the calculation goes. With 100 and 20 the selling price becomes 100 + 20 = 120; with 25 and
// a selling price of 150 the purchase price becomes 150 / 1.25 = 120.
TEST_P(PriceCoupling, DerivesTheOtherPriceWhenAFieldIsLeft)
{
    const Vazba& v = GetParam();
    spusti();
    klikni(ui->ButtonNovyTovar);
    const QString opustene = QString::fromUtf8(v.opustene);
    const std::vector<std::pair<QLineEdit*, const char*>> polia = {
        {ui->EditNakupnaCena, v.nakupna}, {ui->EditDPH, v.dph}, {ui->EditPredajnaCena, v.predajna}};
    // Pass 0 types the fields other than opustene, pass 1 types opustene itself, so it comes last
    // wherever it stands in the list.
    for (int posledne = 0; posledne < 2; ++posledne) {
        for (const auto& [pole, text] : polia) {
            // Skips a field the row leaves out and a field that belongs to the other pass. For
            // "EditDPH", the purchase price is typed in pass 0 and the rate in pass 1.
            if (!text || (pole->objectName() == opustene) != bool(posledne))
                continue;
            vymaz(pole);
            napis(pole, QString::fromUtf8(text));
            // Tab is what triggers the derivation; typing alone is not enough for this test.
            QTest::keyClick(pole, Qt::Key_Tab);
        }
    }
    EXPECT_EQ(form->DajPracovnyTovar().DajNakupnuCenu(), v.ocakavanaNakupna);
    EXPECT_EQ(form->DajPracovnyTovar().DajPredajnuCenu(), v.ocakavanaPredajna);
    EXPECT_EQ(ui->EditNakupnaCena->text(), QString::fromUtf8(v.textNakupnej));
    EXPECT_EQ(ui->EditPredajnaCena->text(), QString::fromUtf8(v.textPredajnej));
    EXPECT_EQ(dialogs.beeps, v.pipnutia);
}

// "TwoDecimals" works out 12.57 x 1.2 = 15.084, held as 15.1. In "ExtendedPrecision" floats of
// that size lie 4 apart and 33563530 is midway between 33563528 and 33563532; the float for 0.1 is
// slightly more than 0.1, which tips the sum upwards, while a sum rounded to the midpoint first
// would fall to 33563528. In "Overflow" 3e37 with a rate of 999999,9 would give about 3e41, beyond
// a float. The selling price that stays equals the purchase price, and the long text is the float
// nearest to 3e37 written out in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceCoupling,
    ::testing::Values(
        Vazba{"PurchasePriceLeft", "100", "20", nullptr, "EditNakupnaCena", 100, 120, "100,00", "120,00", 0},
        Vazba{"VatLeft", "100", "20", nullptr, "EditDPH", 100, 120, "100,00", "120,00", 0},
        Vazba{"SellingPriceLeft", nullptr, "25", "150", "EditPredajnaCena", 120, 150, "120,00", "150,00", 0},
        // derived from 12.57, then shown and held with one decimal like the purchase price
        Vazba{"TwoDecimals", "12,57", "20", nullptr, "EditNakupnaCena", 12.6f, 15.1f, "12,60", "15,10", 0},
        // (0.1 x 33530000) x 0.01 + 33530000 lies just above the middle between two floats; only
        // the extended intermediates see it, and the plain digits of so large a value keep it
        Vazba{"ExtendedPrecision", "33530000", "0,1", nullptr, "EditNakupnaCena", 33530000, 33563532,
              "33530000,00", "33563532,00", 0},
        // a selling price beyond every float is not derived; the previous one stays
        Vazba{"Overflow", "30000000000000000000000000000000000000", "999999,9", nullptr, "EditDPH", 3e37f,
              3e37f, "30000001069098037760363920625477091328,00", "30000001069098037760363920625477091328,00",
              1}),
    [](const auto& info) { return std::string(info.param.nazov); });

// Two stages of taking a name: the combined name field follows each key, the working copy gets the
// artist or the album when its field is left. The separator appears as soon as there is an artist,
// even with no album yet.
TEST_F(FieldEntry, TypingTheNameChangesOnlyTheNameFieldUntilLeft)
{
    spusti();
    klikni(ui->ButtonNovyTovar);
    napis(ui->EditInterpret, "Elán");
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("Elán - "));
    EXPECT_TRUE(form->DajPracovnyTovar().DajInterpreta().isEmpty());
    QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);
    napis(ui->EditAlbum, "Rabaka");
    EXPECT_EQ(ui->EditNazovTovaru->text(), QStringLiteral("Elán - Rabaka"));
    EXPECT_TRUE(form->DajPracovnyTovar().DajAlbum().isEmpty());
    // Moving the focus elsewhere commits the album just as Tab committed the artist.
    zamer(ui->EditMernaJednotka);
    EXPECT_EQ(form->DajPracovnyTovar().DajInterpreta(), QStringLiteral("Elán"));
    EXPECT_EQ(form->DajPracovnyTovar().DajAlbum(), QStringLiteral("Rabaka"));
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), QStringLiteral("Elán - Rabaka"));
}

// Text is filtered on entry, so what the field shows is what comes back after saving and loading.
// Filtering drops single characters and keeps the rest, including the space after "mega".
TEST_F(FieldEntry, OnlyCharactersTheFileCanHoldAreTaken)
{
    spusti();
    vyplnNovy("A", "B", "ks", "1");
    napis(ui->EditInterpret, "Žluťoučký кůň €");
    EXPECT_EQ(ui->EditInterpret->text(), QStringLiteral("Žluťoučký ůň €"));
    EXPECT_EQ(dialogs.beeps, 1);
    // A paste keeps what the file can hold and drops the rest, with one beep.
    vloz(ui->EditAlbum, QStringLiteral("Ωmega 🎵"));
    EXPECT_EQ(ui->EditAlbum->text(), QStringLiteral("mega "));
    EXPECT_EQ(dialogs.beeps, 2);
    // The superscript is dropped and the letter before it stays; the beep is the third of the
    // test.
    napis(ui->EditMernaJednotka, "m²");
    EXPECT_EQ(ui->EditMernaJednotka->text(), QStringLiteral("m"));
    EXPECT_EQ(dialogs.beeps, 3);
    // Takes the focus out of the unit field, the last one typed into, before the item is
    // confirmed.
    zamer(ui->EditAlbum);
    klikni(ui->ButtonNovyPridaj);

    // The restart makes the checks below read the item from the file rather than from the objects
    // left in memory.
    restartuj();
    ASSERT_EQ(form->DajOddelenie().Tovary().size(), 1u);
    const Hudba* t = form->DajOddelenie().TovarNaPozicii(0);
    EXPECT_EQ(t->DajInterpreta(), QStringLiteral("Žluťoučký ůň €"));
    EXPECT_EQ(t->DajAlbum(), QStringLiteral("mega "));
    EXPECT_EQ(t->DajMernuJednotku(), QStringLiteral("m"));
}

// Choices in the lists and steps of the date reach the working copy without the field being left.
TEST_F(FieldEntry, ListsAndDateSetTheWorkingCopy)
{
    // The clock has to stand still before the new item is created, because the item takes the
    // current date and time as its date of manufacture.
    platform::Clock::set(QDateTime(QDate(2003, 4, 3), QTime(13, 30)));
    spusti();
    klikni(ui->ButtonNovyTovar);
    const double teraz = form->DajPracovnyTovar().DajDatumVyroby();
    EXPECT_EQ(teraz, platform::toDateTimeValue(QDateTime(QDate(2003, 4, 3), QTime(13, 30))));

    vyber(ui->ComboBoxNosic, 6);
    EXPECT_EQ(form->DajPracovnyTovar().DajNosic(), 6);
    vyber(ui->ComboBoxZaner, 10);
    EXPECT_EQ(form->DajPracovnyTovar().DajZaner(), 10);
    vyber(ui->ComboBoxZarucnaDoba, 14);
    // Starts at 0 so that a call that left it untouched would fail the check. The chosen entry
    // stands for 150 days, five months of 30 days.
    std::int32_t dni = 0;
    form->DajPracovnyTovar().DajZarucnuDobu(AkoDni, &dni);
    EXPECT_EQ(dni, 150);

    zamer(ui->DateTimePickerDatumVyroby);
    // Which part of the date the key steps depends on the locale's format, so the test asks only
    // that the date changed and then takes the new date from the control.
    QTest::keyClick(ui->DateTimePickerDatumVyroby, Qt::Key_Up);
    EXPECT_NE(ui->DateTimePickerDatumVyroby->date(), QDate(2003, 4, 3));
    // The date changes, the time of day stays.
    EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(),
              platform::toDateTimeValue(QDateTime(ui->DateTimePickerDatumVyroby->date(), QTime(13, 30))));
    EXPECT_EQ(dialogs.beeps, 0);
}

// A date typed after a click into the field and Home, as a user enters it: taken as typed, the
// working copy with it; a day that cannot exist is refused with a beep.
TEST_F(FieldEntry, ADateTypedIntoTheFieldIsTakenAsTyped)
{
    // The time of day set here stays in the working copy through all the dates typed below, so
    // each expected value combines the typed day with 13:30.
    platform::Clock::set(QDateTime(QDate(2026, 2, 10), QTime(13, 30)));
    spusti();
    klikni(ui->ButtonNovyTovar);
    QDateEdit* datum = ui->DateTimePickerDatumVyroby;
    // The date control edits through an inner line edit, and that is what a user's click lands on.
    // The focus is checked on the date control itself, which takes it on behalf of the inner
    // field.
    auto* text = datum->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
    ASSERT_TRUE(datum->hasFocus());

    // Home goes back to the first part of the date, so each entry is typed over the date left by
    // the one before and not into an empty field.
    const auto zadaj = [&](const char* klavesy) {
        QTest::keyClick(datum, Qt::Key_Home);
        for (const char* k = klavesy; *k; ++k)
            QTest::keyClick(datum, *k);
    };
    // Covers one- and two-digit days and months, the last day of a month, a leap day, and a date
    // without separators, where two digits fill the day and two the month.
    for (const auto& [klavesy, den] :
         {std::pair{"3.1.2004", QDate(2004, 1, 3)}, std::pair{"31.1.2004", QDate(2004, 1, 31)},
          std::pair{"1.1.2020", QDate(2020, 1, 1)}, std::pair{"29.2.2004", QDate(2004, 2, 29)},
          std::pair{"15.6.1987", QDate(1987, 6, 15)}, std::pair{"5.10.1999", QDate(1999, 10, 5)},
          std::pair{"03012004", QDate(2004, 1, 3)}}) {
        zadaj(klavesy);
        EXPECT_EQ(datum->text(), datum->locale().toString(den, QLocale::LongFormat)) << klavesy;
        EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(),
                  platform::toDateTimeValue(QDateTime(den, QTime(13, 30))))
            << klavesy;
    }
    EXPECT_EQ(dialogs.beeps, 0);

    // There is no 31 February, so the date stays at the last one accepted, 3 January 2004 from
    // "03012004", and the working copy keeps it too.
    zadaj("31.2.");
    EXPECT_EQ(datum->date(), QDate(2004, 1, 3));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(),
              platform::toDateTimeValue(QDateTime(QDate(2004, 1, 3), QTime(13, 30))));
}

// Filling the controls from an item must not write back into it. The stored 37714.75 is 3 April
// 2003 at 18:00; the control shows just the day, so a write-back from it could lose the .75.
TEST_F(FieldEntry, ShowingAnItemChangesNoDateAndRaisesNoListChange)
{
    Hudba t = tovar("A", "B");
    t.NastavDatumVyroby(37714.75);
    t.NastavZarucnuDobu(AkoIndex, 12);
    spusti(SuborTovaru({t}));
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->date(), QDate(2003, 4, 3));
    EXPECT_EQ(form->DajPracovnyTovar().DajDatumVyroby(), 37714.75);
    EXPECT_EQ(ui->ComboBoxNosic->currentText(), QStringLiteral("CD"));
    EXPECT_EQ(ui->ComboBoxZaner->currentText(), QStringLiteral("Rock"));
    EXPECT_EQ(ui->ComboBoxZarucnaDoba->currentText(), QStringLiteral("3 mesiace"));
    EXPECT_EQ(ui->DateTimePickerDatumVyroby->displayFormat(), QLocale().dateFormat(QLocale::LongFormat));
}

TEST_F(FieldEntry, AListWithNoEntryKeepsTheFocus)
{
    Hudba t = tovar("A", "B", 1, "ks", 1, 9);
    // A genre that matches no entry of its list. The carrier is out of its list as well, so both
    // lists start with nothing selected, at index -1.
    t.NastavZaner(50);
    spusti(SuborTovaru({t}));
    klikni(ui->ButtonUpravit);
    EXPECT_EQ(ui->ComboBoxNosic->currentIndex(), -1);
    EXPECT_EQ(ui->ComboBoxZaner->currentIndex(), -1);

    // Opening its list leaves no field.
    zamer(ui->ComboBoxNosic);
    ui->ComboBoxNosic->showPopup();
    // Without a list that really opened, the check for no beep below would pass without testing
    // anything.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    ui->ComboBoxNosic->hidePopup();
    EXPECT_EQ(dialogs.beeps, 0);

    // With no entry chosen the list cannot be left: it beeps and takes the focus back.
    QTest::keyClick(ui->ComboBoxNosic, Qt::Key_Tab);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(ui->ComboBoxNosic->hasFocus());
    // Still highlighted, as it holds the focus.
    EXPECT_NE(ui->ComboBoxNosic->palette().color(QPalette::Base),
              ui->EditAlbum->palette().color(QPalette::Base));

    // Once an entry is chosen, Tab moves on to the genre list, which has no entry either and holds
    // the focus in the same way.
    vyber(ui->ComboBoxNosic, 2);
    QTest::keyClick(ui->ComboBoxNosic, Qt::Key_Tab);
    EXPECT_TRUE(ui->ComboBoxZaner->hasFocus());
    // A focus change given as a mouse click, to show that the rule does not depend on leaving by
    // Tab. The beep is the second of the test.
    ui->EditInterpret->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_TRUE(ui->ComboBoxZaner->hasFocus());
}

// Each field is checked twice: highlighted while it has the focus, and back to the plain colour
// when the next one in the list takes it.
TEST_F(FieldEntry, FocusedFieldIsHighlighted)
{
    spusti();
    klikni(ui->ButtonNovyTovar);
    const std::vector<QWidget*> polia = {
        ui->EditInterpret,       ui->EditAlbum,        ui->ComboBoxNosic,     ui->ComboBoxZaner,
        ui->EditNakupnaCena,     ui->EditDPH,          ui->EditPredajnaCena,  ui->DateTimePickerDatumVyroby,
        ui->ComboBoxZarucnaDoba, ui->EditStavNaSklade, ui->EditMernaJednotka, ui->EditJednotkovaCena};
    const QColor okno = QApplication::palette().color(QPalette::Base);
    const QColor zvyraznenie = QApplication::palette().color(QPalette::ToolTipBase);
    // If the palette gave both roles one colour, the comparisons below could not tell a
    // highlighted field from a plain one.
    ASSERT_NE(okno, zvyraznenie);
    for (std::size_t i = 0; i < polia.size(); ++i) {
        zamer(polia[i]);
        EXPECT_EQ(polia[i]->palette().color(QPalette::Base), zvyraznenie)
            << polia[i]->objectName().toStdString();
        if (i > 0) {
            EXPECT_EQ(polia[i - 1]->palette().color(QPalette::Base), okno)
                << polia[i - 1]->objectName().toStdString();
        }
    }
    // The last field has no successor in the list, so a button takes the focus from it.
    zamer(ui->ButtonZmazZrus);
    EXPECT_EQ(polia.back()->palette().color(QPalette::Base), okno);
}

// The order is checked in two ways: through the focus chain, which also covers the buttons, and by
// pressing Tab in the fields themselves.
TEST_F(FieldEntry, TabMovesThroughTheFieldsInTableOrder)
{
    spusti();
    klikni(ui->ButtonNovyTovar);
    const std::vector<QWidget*> poradie = {ui->ButtonPredoslyTovar, ui->ButtonNasledujuciTovar,
                                           ui->EditInterpret,       ui->EditAlbum,
                                           ui->ComboBoxNosic,       ui->ComboBoxZaner,
                                           ui->EditNakupnaCena,     ui->EditDPH,
                                           ui->EditPredajnaCena,    ui->DateTimePickerDatumVyroby,
                                           ui->ComboBoxZarucnaDoba, ui->EditStavNaSklade,
                                           ui->EditMernaJednotka,   ui->EditJednotkovaCena,
                                           ui->ButtonNovyPridaj,    ui->ButtonUpravZapis,
                                           ui->ButtonZmazZrus};
    // The focus chain of the page, by the controls that take the focus by Tab.
    std::vector<QWidget*> retaz;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at its
    // start. Widgets that are not in poradie are passed over, which means an extra control on the
    // page would not fail this test.
    QWidget* w = ui->ButtonPredoslyTovar;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && ui->TabSheetUdajeoTovare->isAncestorOf(w) &&
            std::find(poradie.begin(), poradie.end(), w) != poradie.end())
            retaz.push_back(w);
        w = w->nextInFocusChain();
    } while (w != ui->ButtonPredoslyTovar);
    EXPECT_EQ(retaz, poradie);

    // Tab from one field to the next, as far as the date picker, which uses Tab for its parts.
    zamer(ui->EditInterpret);
    // From the artist at index 2 to the date picker at index 9. The key goes to whichever widget
    // has the focus, so one wrong step shows at its own index.
    for (std::size_t i = 3; i <= 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), poradie[i]) << i;
    }
    // Resumes behind the date picker, at index 10, and follows Tab as far as the unit price at
    // index 13.
    zamer(ui->ComboBoxZarucnaDoba);
    for (std::size_t i = 11; i <= 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), poradie[i]) << i;
    }
}

// Checks the link between field and label that assistive tools rely on, for the fields of the
// detail page and two more controls of the window.
TEST_F(FieldEntry, EveryFieldIsNamedByItsLabel)
{
    spusti();
    const std::vector<std::pair<QWidget*, QLabel*>> polia = {
        {ui->EditNazovTovaru, ui->LabelNazovTovaru},
        {ui->EditInterpret, ui->LabelInterpret},
        {ui->EditAlbum, ui->LabelAlbum},
        {ui->ComboBoxNosic, ui->LabelHudobnyNosic},
        {ui->ComboBoxZaner, ui->LabelZaner},
        {ui->EditNakupnaCena, ui->LabelNakupnaCena},
        {ui->EditDPH, ui->LabelDPH},
        {ui->EditPredajnaCena, ui->LabelPredajnaCena},
        {ui->DateTimePickerDatumVyroby, ui->LabelDatumVyroby},
        {ui->ComboBoxZarucnaDoba, ui->LabelZarucnaDoba},
        {ui->EditStavNaSklade, ui->LabelStavNaSklade},
        {ui->EditMernaJednotka, ui->LabelMernaJednotka},
        {ui->EditJednotkovaCena, ui->LabelJednotkovaCena},
        {ui->ComboBoxDruhTovaru2, ui->LabelDruhTovaru2},
        {ui->EditNakupovaneMnozstvo, ui->Label5}};
    for (const auto& [pole, label] : polia) {
        QAccessibleInterface* rozhranie = QAccessible::queryAccessibleInterface(pole);
        ASSERT_NE(rozhranie, nullptr);
        // A list reports its entry as its name and its label through the relation, as screen readers expect.
        bool oznacene = false;
        // A field can have several related objects, so it is enough that one of them is the
        // expected label.
        for (const auto& [iny, vztah] : rozhranie->relations(QAccessible::Label))
            oznacene = oznacene || iny->object() == label;
        EXPECT_TRUE(oznacene) << pole->objectName().toStdString();
        if (qobject_cast<QLineEdit*>(pole) || qobject_cast<QDateEdit*>(pole)) {
            // Read as the label reads, without the mark of its Alt letter.
            EXPECT_EQ(rozhranie->text(QAccessible::Name), widgets::caption(label->text()))
                << pole->objectName().toStdString();
        }
    }
}

TEST_F(FieldEntry, BrowsingGovernsTheNewButtonByTheShownData)
{
    // The item without a unit price is not the last record: that would be a torn append.
    spusti(SuborTovaru({tovar("B", "2", 1, "ks", 0), tovar("A", "1", 1, "ks", 5)}));
    // The goods are shown in a different order from the file: the item priced 5 comes first
    // although it is stored second. Going on to the item with unit price 0 disables the button,
    // and going back enables it again.
    ui->PageControl->setCurrentWidget(ui->TabSheetUdajeoTovare);
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
    klikni(ui->ButtonNasledujuciTovar);
    EXPECT_FALSE(ui->ButtonNovyPridaj->isEnabled());
    klikni(ui->ButtonPredoslyTovar);
    EXPECT_TRUE(ui->ButtonNovyPridaj->isEnabled());
}

} // namespace
