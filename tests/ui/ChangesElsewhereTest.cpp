// The window over a home of the data that another till changes meanwhile: the lists take the
// rows in place, the pages find their current item again, and nothing being typed is disturbed.

#include "GoodsPages.h"

#include "FakeDataHome.h"
#include "ItemViews.h"
#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Kind = ChangeElsewhere::Kind;

// Builds a purchase with a single line at noon on the given day of March 2003. Its total is
// quantity times price, so 2 pieces at 50 make 100. The list of lines is set up before the line is
// added to it.
Nakup nakup(int den, const QString& nazov, float mnozstvo, float cena)
{
    Nakup n(platform::toDateTimeValue(QDateTime(QDate(2003, 3, den), QTime(12, 0))), mnozstvo * cena);
    n.ZalozZoznamPoloziek();
    n.PridajPolozku(PolozkaNakupu(nazov, mnozstvo, cena));
    return n;
}

// The tests play the other till by calling PridajInde, ZmenInde and ZmazInde on the home, and then
// prevezmi() to let the window take over what it was told. Leaving prevezmi() out, or passing
// Oznam::Nie, leaves the window with its older picture of the goods.
class ChangesElsewhere : public GoodsPages {
protected:
    // The program on a home in memory holding these goods and purchases.
    void otvor(const std::vector<Hudba>& tovary, const std::vector<Nakup>& nakupy = {})
    {
        auto home = std::make_unique<FakeDataHome>(tovary, nakupy);
        // The pointer is taken before the home is moved into the form, which owns it from then on.
        data = home.get();
        // The controls point into the previous form's widgets, so they are dropped before that
        // form is replaced.
        ui.reset();
        form = std::make_unique<TMainForm>(std::move(home));
        ASSERT_TRUE(form->Spustene());
        ui = std::make_unique<MainWindowControls>(*form);
        form->show();
        aktivuj();
    }

    // What another till stored reaches the window as its bell rings: on the next turn of the
    // event loop.
    static void prevezmi() { QCoreApplication::processEvents(); }

    // Looks a key up by the name the home holds at this moment, so after a rename the new name has
    // to be given. An unknown name is recorded as a failure and yields 0, and the test goes on.
    std::uint32_t kluc(const QString& nazov) const
    {
        const std::optional<std::uint32_t> k = data->Kluc(nazov);
        EXPECT_TRUE(k) << nazov.toStdString();
        return k.value_or(0);
    }

    // Goes from the form's index to the item in the department, so a test can tell whether the
    // index still means the same item. With no item at that position the result is an empty
    // string.
    QString nazovAktualneho() const
    {
        const Hudba* t = form->DajOddelenie().TovarNaPozicii(form->DajIndexTovaru());
        return t ? t->DajNazov() : QString();
    }

    // Not owned: the form holds the home, so this is valid only while that form lives. It is null
    // until otvor() is called.
    FakeDataHome* data = nullptr;
};

// ---- The goods list ---------------------------------------------------------------------------

struct Pridanie {
    const char* pripad;
    // Must equal the artist and album joined by " - ", as the list shows them: "D" and "4" give "D
    // - 4". The test finds the new row by this text.
    const char* nazov;
    const char* interpret;
    const char* album;
    QStringList riadky;
    // The row of M - 5 after the addition: 2 when the new item sorts before it, 1 when it sorts
    // after.
    int aktualny;
};

class GoodsListWithAnItemAdded : public ChangesElsewhere, public ::testing::WithParamInterface<Pridanie> {};

// M - 5 is current and an amount is typed when another item arrives. Its row may change, but the
// current item, its stock and the typed amount have to stay.
TEST_P(GoodsListWithAnItemAdded, KeepsItsCurrentItemAndWhatIsTyped)
{
    const Pridanie& p = GetParam();
    otvor({tovar("C", "3", 3), tovar("M", "5", 5)});
    klikniRiadok(1);
    napis(ui->EditNakupovaneMnozstvo, "2");
    ASSERT_EQ(nazovAktualneho(), "M - 5");

    data->PridajInde(tovar(p.interpret, p.album, 9));
    prevezmi();

    EXPECT_EQ(riadky(), p.riadky);
    EXPECT_EQ(ui->LabelTovarPocet->text(), "3");
    // The form's index, the item behind it and the view's current row have to agree. In the case
    // Between, an index left at 1 would mean D - 4, and the sale would go to the wrong item.
    EXPECT_EQ(form->DajIndexTovaru(), p.aktualny);
    EXPECT_EQ(nazovAktualneho(), "M - 5");
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), p.aktualny);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "5,00 ks");
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "2");
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());

    // The new row is an item like any other.
    klikniRiadok(p.riadky.indexOf(p.nazov));
    EXPECT_EQ(nazovAktualneho(), p.nazov);
    // No other item here has a stock of 9, so the label proves that the click reached the new row.
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "9,00 ks");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsListWithAnItemAdded,
    ::testing::Values(Pridanie{"Before", "A - 1", "A", "1", {"A - 1", "C - 3", "M - 5"}, 2},
                      Pridanie{"Between", "D - 4", "D", "4", {"C - 3", "D - 4", "M - 5"}, 2},
                      Pridanie{"After", "Z - 9", "Z", "9", {"C - 3", "M - 5", "Z - 9"}, 1}),
    [](const auto& info) { return std::string(info.param.pripad); });

// With B - 2 gone from row 1, C - 3 slides into that row: the number stays the same while the item
// behind it changes, so the stock label has to be refreshed as well.
TEST_F(ChangesElsewhere, GoodsListLosesTheCurrentItemToItsSuccessor)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
    klikniRiadok(1);
    data->ZmazInde(kluc("B - 2"));
    prevezmi();
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "C - 3"}));
    EXPECT_EQ(ui->LabelTovarPocet->text(), "2");
    EXPECT_EQ(nazovAktualneho(), "C - 3");
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 1);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "3,00 ks");

    // The last one gone: nothing is current and nothing can be sold.
    data->ZmazInde(kluc("A - 1"));
    // Both deletions reach the window in one turn of the event loop, so the current item
    // disappears together with the only other one that could replace it.
    data->ZmazInde(kluc("C - 3"));
    prevezmi();
    EXPECT_TRUE(riadky().isEmpty());
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    EXPECT_FALSE(ui->ButtonUpravit->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazTovar->isEnabled());
    EXPECT_FALSE(ui->EditNakupovaneMnozstvo->isEnabled());
}

// The current item deleted elsewhere, with other changes heard of at the same time: the item that
// followed it becomes current, wherever the other changes moved it (one added right in its place
// included).
struct VJednejDavke {
    const char* pripad;
    // Makes the further changes after the deletion and before the window hears of either. The key
    // lookup is passed in because these lambdas stand outside the fixture and cannot reach its
    // protected kluc().
    std::function<void(FakeDataHome&, const std::function<std::uint32_t(const QString&)>&)> ine;
    // Has to end with the digit of the item's stock, as the expected label is built from its last
    // character: "H - 8" gives "8,00 ks".
    QString aktualny;
};

// Lets GoogleTest print the name of the case; a struct holding a std::function would otherwise be
// shown as raw bytes.
void PrintTo(const VJednejDavke& v, std::ostream* os)
{
    *os << v.pripad;
}

class TheCurrentItemDeletedAmongOtherChanges : public ChangesElsewhere,
                                               public ::testing::WithParamInterface<VJednejDavke> {};

TEST_P(TheCurrentItemDeletedAmongOtherChanges, LeavesItsPlaceToItsSuccessor)
{
    // The names leave gaps on purpose: A fits before them all, G between F and H, and Z after them
    // all.
    otvor(
        {tovar("B", "2", 2), tovar("D", "4", 4), tovar("F", "6", 6), tovar("H", "8", 8), tovar("J", "9", 9)});
    klikniRiadok(2);
    ASSERT_EQ(nazovAktualneho(), "F - 6");
    data->ZmazInde(kluc("F - 6"));
    // No prevezmi() comes between the deletion and these changes. With one there, H - 8 would
    // already be current and the combined case would not be tested.
    GetParam().ine(*data, [this](const QString& nazov) { return kluc(nazov); });
    prevezmi();
    EXPECT_EQ(nazovAktualneho(), GetParam().aktualny);
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), riadky().indexOf(GetParam().aktualny));
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(),
              QStringLiteral("%1,00 ks").arg(GetParam().aktualny.right(1)));
}

// AnItemAddedBetween is the telling case: G - 7 takes row 2, exactly where F - 6 was, while H - 8
// stays at row 3. Keeping the row number would select G - 7, so the successor has to be followed
// as an item and not as a position. When H - 8 is deleted too, the search goes one further, to J -
// 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, TheCurrentItemDeletedAmongOtherChanges,
    ::testing::Values(
        VJednejDavke{"AloneGoesToTheNext", [](FakeDataHome&, const auto&) {}, QStringLiteral("H - 8")},
        VJednejDavke{"AnItemAddedBefore",
                     [](FakeDataHome& d, const auto&) { d.PridajInde(tovar("A", "1", 1)); },
                     QStringLiteral("H - 8")},
        VJednejDavke{"AnItemAddedBetween",
                     [](FakeDataHome& d, const auto&) { d.PridajInde(tovar("G", "7", 7)); },
                     QStringLiteral("H - 8")},
        VJednejDavke{"AnItemAddedAfter",
                     [](FakeDataHome& d, const auto&) { d.PridajInde(tovar("Z", "9", 9)); },
                     QStringLiteral("H - 8")},
        VJednejDavke{"AnItemBeforeDeleted",
                     [](FakeDataHome& d, const auto& kluc) { d.ZmazInde(kluc(QStringLiteral("B - 2"))); },
                     QStringLiteral("H - 8")},
        VJednejDavke{"TheSuccessorDeletedToo",
                     [](FakeDataHome& d, const auto& kluc) { d.ZmazInde(kluc(QStringLiteral("H - 8"))); },
                     QStringLiteral("J - 9")}),
    [](const auto& info) { return std::string(info.param.pripad); });

// The list starts with no item to act on, so the buttons are off. An item that came from another
// till has to switch them on just as one entered here would.
TEST_F(ChangesElsewhere, AnItemComingIntoAnEmptyListCanBeChangedAndDeleted)
{
    otvor({});
    ASSERT_FALSE(ui->ButtonUpravit->isEnabled());
    data->PridajInde(tovar("A", "1", 1));
    prevezmi();
    ASSERT_EQ(riadky(), QStringList{"A - 1"});
    klikniRiadok(0);
    EXPECT_EQ(nazovAktualneho(), "A - 1");
    EXPECT_TRUE(ui->ButtonUpravit->isEnabled());
    EXPECT_TRUE(ui->ButtonZmazTovar->isEnabled());
    klikni(ui->ButtonUpravit);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    // Mode 2 means an item is being changed; 0 is browsing and 1 is entering a new item.
    EXPECT_EQ(rezim(), 2);
}

TEST_F(ChangesElsewhere, GoodsListShowsTheCurrentItemAsStoredElsewhere)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2)});
    klikniRiadok(0);
    data->ZmenInde(kluc("A - 1"), tovar("A", "1", 7));
    prevezmi();
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "B - 2"}));
    EXPECT_EQ(nazovAktualneho(), "A - 1");
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "7,00 ks");

    // Renamed past its neighbour: the row moves and stays current.
    data->ZmenInde(kluc("A - 1"), tovar("E", "1", 7));
    prevezmi();
    EXPECT_EQ(riadky(), (QStringList{"B - 2", "E - 1"}));
    EXPECT_EQ(nazovAktualneho(), "E - 1");
    // E - 1 sorts behind B - 2, so the current row goes from 0 to 1 together with the item.
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), 1);
}

// ---- The detail page ------------------------------------------------------------------------

TEST_F(ChangesElsewhere, BrowsingShowsTheCurrentItemAsChangedElsewhere)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
    dvojklikRiadok(1);
    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);

    data->ZmenInde(kluc("B - 2"), tovar("B", "2", 7));
    prevezmi();
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "B - 2");
    EXPECT_EQ(ui->EditStavNaSklade->text(), "7,00");
    // The working copy has to be refreshed along with the fields, because a change begun on this
    // page starts from it. The exact comparison is fine, as 7 has an exact float value.
    EXPECT_EQ(form->DajPracovnyTovar().DajStavNaSklade(), 7.0f);

    // An item added before it moves it down; the page still shows it, with both neighbours.
    data->PridajInde(tovar("0", "0", 0));
    prevezmi();
    // "0 - 0" sorts before "A - 1", so B - 2 moves from position 1 to 2 and has A - 1 before it
    // and C - 3 after it.
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "B - 2");
    EXPECT_TRUE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonNasledujuciTovar->isEnabled());

    // Renamed to the end of the chain: it is the last one now.
    data->ZmenInde(kluc("B - 2"), tovar("Z", "2", 7));
    prevezmi();
    // The order is now 0 - 0, A - 1, C - 3, Z - 2, which puts the item at index 3 with no
    // successor.
    EXPECT_EQ(form->DajIndexTovaru(), 3);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "Z - 2");
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    // The stored version is the one a change starts from.
    klikni(ui->ButtonUpravZapis);
    ASSERT_EQ(rezim(), 2);
    vymaz(ui->EditAlbum);
    napis(ui->EditAlbum, "9");
    // The same button does both steps: the first click started the change, this one stores it.
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(rezim(), 0);
    EXPECT_TRUE(data->Kluc("Z - 9"));
    EXPECT_FALSE(data->Kluc("Z - 2"));
    // Still four items, so the stored change replaced Z - 2 and did not add Z - 9 beside it.
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 4u);
}

TEST_F(ChangesElsewhere, BrowsingMovesOnWhenTheCurrentItemIsDeletedElsewhere)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
    dvojklikRiadok(1);
    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);

    data->ZmazInde(kluc("B - 2"));
    prevezmi();
    // C - 3 moves into the freed position 1, so the index is unchanged while the page has to show
    // another item.
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "C - 3");
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    data->ZmazInde(kluc("C - 3"));
    prevezmi();
    // The deleted item was the last one and has no successor, so the page steps back to the one
    // before it.
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "A - 1");
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    data->ZmazInde(kluc("A - 1"));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    // The name is the artist and the album joined by " - ", so with both empty only the separator
    // is left.
    EXPECT_EQ(ui->EditNazovTovaru->text(), " - ");
    EXPECT_FALSE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazZrus->isEnabled());
}

// What another till did to the item being changed here.
enum class Inde { Zmenil, Zmazal };
using Oznam = FakeDataHome::Oznamenie;
using Answer = platform::Dialogs::Answer;
using Buttons = platform::Dialogs::Buttons;

// Who the other till is, as every question names it.
const QString InyPredajca = QStringLiteral("predajca „eva“ na pokladni „Pokladňa 2“ (3.4.2003 10:30:00)");

// The names of the live goods as the home stores them, in list order.
QStringList ulozene(const FakeDataHome& data)
{
    QStringList nazvy;
    for (const Hudba& t : data.ZiveTovary())
        nazvy.append(t.DajNazov());
    // Sorting makes the result independent of the order in which the home keeps its goods. By
    // character code digits come before capital letters, which for these names is also the order
    // the list shows.
    nazvy.sort();
    return nazvy;
}

struct Konflikt {
    const char* pripad;
    // Decides which question is asked: a change leads to the comparison of both versions, a
    // deletion to the offer to store the item as new.
    Inde inde;
    // Whether the window heard of it before the change was confirmed.
    Oznam oznam;
    // Yes keeps what was typed here, written over the other version or stored as a new item. No
    // drops it.
    Answer odpoved;
    // The goods afterwards, in the home and in the list alike, and the item the page shows.
    QStringList tovary;
    const char* zobrazeny;
    // Tells which version won: 2,00 is the one being changed here, 7,00 the other till's, and 3,00
    // belongs to C - 3, which the page moves to when B - 2 is gone and the typed data are dropped.
    const char* stav;
};

void PrintTo(const Konflikt& k, std::ostream* os)
{
    *os << k.pripad;
}

class ChangingAnItemChangedElsewhere : public ChangesElsewhere,
                                       public ::testing::WithParamInterface<Konflikt> {
protected:
    // Items A, B and C; B is being changed here: its artist becomes D.
    void zmenB()
    {
        otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
        klikniRiadok(1);
        klikni(ui->ButtonUpravit);
        ASSERT_EQ(rezim(), 2);
        vymaz(ui->EditInterpret);
        napis(ui->EditInterpret, "D");
        // Tab takes the focus out of the field as a user would, after which the working item is
        // expected to be named D - 2.
        QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);
    }
};

// The window may learn of the other till's work before the button is pressed, or only when it
// tries to store its own. Both ways have to end in the same question and the same result.
TEST_P(ChangingAnItemChangedElsewhere, TellsWhoDidWhatAndDoesAsTheUserChooses)
{
    const Konflikt& k = GetParam();
    zmenB();
    const std::uint32_t b = kluc("B - 2");
    if (k.inde == Inde::Zmenil)
        data->ZmenInde(b, tovar("B", "2", 7), k.oznam);
    else
        data->ZmazInde(b, k.oznam);
    prevezmi();
    // An unrelated item shifts the rows under the page, so that row 1, where B - 2 stood when the
    // change began, now holds A - 1. Storing by a remembered row would overwrite the wrong item.
    data->PridajInde(tovar("0", "0", 0));
    prevezmi();

    // Nothing typed moves, the mode stays.
    EXPECT_EQ(rezim(), 2);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditInterpret->text(), "D");
    // The stock is still the one from the moment the change began; the other till's 7 must not
    // slip into the fields unasked.
    EXPECT_EQ(ui->EditStavNaSklade->text(), "2,00");
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), "D - 2");

    // The answer is queued before the click, because the question comes up and has to be answered
    // while the click is being handled.
    dialogs.answerNext(k.odpoved);
    klikni(ui->ButtonUpravZapis);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const ScriptedDialogs::Shown& otazka = dialogs.shown[0];
    EXPECT_EQ(otazka.icon, platform::Dialogs::Icon::Question);
    if (k.inde == Inde::Zmenil) {
        // The two versions are compared with each other, not with the one the change started from.
        // The stock was not touched here, yet it is listed, since storing 2,00 would undo the
        // other till's 7,00. Fields that are equal, such as the album, are left out.
        EXPECT_EQ(otazka.text,
                  "Tento tovar medzitým zmenil " + InyPredajca +
                      ".\n\nJeho údaje → vaše:\nInterprét: B → D\nStav na sklade: 7,00 → 2,00\n\n"
                      "Zapísať vaše údaje namiesto jeho? Nie ponechá jeho údaje a vaše zmeny zahodí.");
        // Enter keeps the other till's work.
        EXPECT_EQ(otazka.buttons, Buttons::YesNoDefaultNo);
    } else {
        // There is no other version left to compare with, so no fields are listed. Yes destroys
        // nobody's work here, and No is not made the default.
        EXPECT_EQ(otazka.text, "Tento tovar medzitým zmazal " + InyPredajca +
                                   ".\n\nUložiť vaše údaje ako nový tovar? Nie vaše zmeny zahodí.");
        EXPECT_EQ(otazka.buttons, Buttons::YesNo);
    }

    // Either way the change is over, and the department is what the home holds.
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(ui->EditNazovTovaru->text(), QString(k.zobrazeny));
    EXPECT_EQ(ui->EditStavNaSklade->text(), QString(k.stav));
    EXPECT_EQ(ulozene(*data), k.tovary);
    // The home already holds the outcome of the click, which is why it is checked first. The list
    // is compared after the window has taken over whatever notices were still waiting.
    prevezmi();
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), k.tovary);
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), std::size_t(k.tovary.size()));
}

// The cases come in pairs that differ only in whether the window had heard, and both of a pair
// expect the same outcome. Where the typed data win, the item ends up behind C - 3, because its
// new name D - 2 sorts there.
INSTANTIATE_TEST_SUITE_P(Cases, ChangingAnItemChangedElsewhere,
                         ::testing::Values(Konflikt{"ChangedHeardWrittenOver",
                                                    Inde::Zmenil,
                                                    Oznam::Hned,
                                                    Answer::Yes,
                                                    {"0 - 0", "A - 1", "C - 3", "D - 2"},
                                                    "D - 2",
                                                    "2,00"},
                                           Konflikt{"ChangedUnheardWrittenOver",
                                                    Inde::Zmenil,
                                                    Oznam::Nie,
                                                    Answer::Yes,
                                                    {"0 - 0", "A - 1", "C - 3", "D - 2"},
                                                    "D - 2",
                                                    "2,00"},
                                           Konflikt{"ChangedHeardKept",
                                                    Inde::Zmenil,
                                                    Oznam::Hned,
                                                    Answer::No,
                                                    {"0 - 0", "A - 1", "B - 2", "C - 3"},
                                                    "B - 2",
                                                    "7,00"},
                                           Konflikt{"ChangedUnheardKept",
                                                    Inde::Zmenil,
                                                    Oznam::Nie,
                                                    Answer::No,
                                                    {"0 - 0", "A - 1", "B - 2", "C - 3"},
                                                    "B - 2",
                                                    "7,00"},
                                           Konflikt{"DeletedHeardStoredAsNew",
                                                    Inde::Zmazal,
                                                    Oznam::Hned,
                                                    Answer::Yes,
                                                    {"0 - 0", "A - 1", "C - 3", "D - 2"},
                                                    "D - 2",
                                                    "2,00"},
                                           Konflikt{"DeletedUnheardStoredAsNew",
                                                    Inde::Zmazal,
                                                    Oznam::Nie,
                                                    Answer::Yes,
                                                    {"0 - 0", "A - 1", "C - 3", "D - 2"},
                                                    "D - 2",
                                                    "2,00"},
                                           Konflikt{"DeletedHeardDropped",
                                                    Inde::Zmazal,
                                                    Oznam::Hned,
                                                    Answer::No,
                                                    {"0 - 0", "A - 1", "C - 3"},
                                                    "C - 3",
                                                    "3,00"},
                                           Konflikt{"DeletedUnheardDropped",
                                                    Inde::Zmazal,
                                                    Oznam::Nie,
                                                    Answer::No,
                                                    {"0 - 0", "A - 1", "C - 3"},
                                                    "C - 3",
                                                    "3,00"}),
                         [](const auto& info) { return std::string(info.param.pripad); });

// A Yes holds only for the version the user was shown. If a newer one appears before the data are
// stored, it must not be overwritten unseen, so the question comes again with the new values.
TEST_F(ChangingAnItemChangedElsewhere, AsksAgainWhenTheOtherVersionChangesOnceMore)
{
    zmenB();
    data->ZmenInde(kluc("B - 2"), tovar("B", "2", 7), Oznam::Nie);
    // While the first question is up, the other till changes the item again.
    dialogs.whileShown = [this](const ScriptedDialogs::Shown&) {
        // The question on screen is already counted in shown, so 1 means the first one. Without
        // this condition the second question would bring yet another version and need a third
        // answer.
        if (dialogs.shown.size() == 1)
            data->ZmenInde(kluc("B - 2"), tovar("B", "2", 8), Oznam::Nie);
    };
    // One answer for each of the two questions expected.
    dialogs.answerNext(Answer::Yes);
    dialogs.answerNext(Answer::Yes);
    klikni(ui->ButtonUpravZapis);

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("Stav na sklade: 7,00 → 2,00"))
        << dialogs.shown[0].text.toStdString();
    // The left side has moved from 7,00 to 8,00, which shows that the comparison was made afresh
    // from the version stored in between.
    EXPECT_TRUE(dialogs.shown[1].text.contains("Stav na sklade: 8,00 → 2,00"))
        << dialogs.shown[1].text.toStdString();
    EXPECT_EQ(rezim(), 0);
    EXPECT_EQ(ulozene(*data), (QStringList{"A - 1", "C - 3", "D - 2"}));
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "C - 3", "D - 2"}));
}

TEST_F(ChangesElsewhere, DeletingAnItemDeletedElsewhereTellsWhoDidIt)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2)});
    dvojklikRiadok(1);
    // The key is read while the home still has the item under this name.
    const std::uint32_t b = kluc("B - 2");
    // Gone elsewhere, and not yet heard of here.
    data->ZmazInde(b);
    // This answers the usual confirmation. The second dialog only informs, so no answer is queued
    // for it.
    dialogs.answerNext(Answer::Yes);
    klikni(ui->ButtonZmazZrus);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].icon, platform::Dialogs::Icon::Information);
    EXPECT_EQ(dialogs.shown[1].text, "Tento tovar medzitým zmazal " + InyPredajca + ".");
    prevezmi();
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 1u);
    // B - 2 was the last item, so the page falls back to the one before it.
    EXPECT_EQ(ui->EditNazovTovaru->text(), "A - 1");
}

struct Mazanie {
    const char* pripad;
    // Whether a notice of the change is waiting when the button is pressed. With Hned it has been
    // sent but not yet taken over, as the test does not turn the event loop before the click.
    Oznam oznam;
    // The answer to the second question, the one about the other till's change. The plain
    // confirmation before it gets a Yes in each case.
    Answer odpoved;
    QStringList tovary;
};

void PrintTo(const Mazanie& m, std::ostream* os)
{
    *os << m.pripad;
}

class DeletingAnItemChangedElsewhere : public ChangesElsewhere,
                                       public ::testing::WithParamInterface<Mazanie> {};

// The user confirmed deleting an item with a stock of 2, while the home by now holds 7. The first
// Yes was given for the older version, so it is not enough to delete the newer one.
TEST_P(DeletingAnItemChangedElsewhere, ShowsTheChangeAndDeletesItOnlyWhenTheUserSaysSo)
{
    const Mazanie& m = GetParam();
    otvor({tovar("A", "1", 1), tovar("B", "2", 2)});
    dvojklikRiadok(1);
    data->ZmenInde(kluc("B - 2"), tovar("B", "2", 7), m.oznam);
    dialogs.answerNext(Answer::Yes);
    dialogs.answerNext(m.odpoved);
    klikni(ui->ButtonZmazZrus);

    ASSERT_EQ(dialogs.shown.size(), 2u);
    // Here the arrow runs from what the user saw to what the other till stored, 2,00 → 7,00. In
    // the question about a change the other till's value stands on the left.
    EXPECT_EQ(dialogs.shown[1].text,
              "Tento tovar medzitým zmenil " + InyPredajca +
                  ".\n\nÚdaje, ktoré ste videli → jeho:\nStav na sklade: 2,00 → 7,00\n\n"
                  "Zmazať tovar aj s jeho zmenami?");
    // Enter alone leaves the item in place, so the other till's change is lost only by a
    // deliberate Yes.
    EXPECT_EQ(dialogs.shown[1].buttons, Buttons::YesNoDefaultNo);
    EXPECT_EQ(ulozene(*data), m.tovary);
    prevezmi();
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), std::size_t(m.tovary.size()));
    if (m.odpoved == Answer::No) {
        // Kept: the page shows the other till's version.
        EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
        EXPECT_EQ(ui->EditStavNaSklade->text(), "7,00");
    }
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    EXPECT_EQ(riadky(), m.tovary);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletingAnItemChangedElsewhere,
                         ::testing::Values(Mazanie{"PendingDeleted", Oznam::Hned, Answer::Yes, {"A - 1"}},
                                           Mazanie{"UntoldDeleted", Oznam::Nie, Answer::Yes, {"A - 1"}},
                                           Mazanie{
                                               "PendingKept", Oznam::Hned, Answer::No, {"A - 1", "B - 2"}},
                                           Mazanie{"UntoldKept", Oznam::Nie, Answer::No, {"A - 1", "B - 2"}}),
                         [](const auto& info) { return std::string(info.param.pripad); });

TEST_F(ChangesElsewhere, NewItemBeingEnteredIsUndisturbed)
{
    otvor({tovar("C", "3", 3)});
    klikni(ui->ButtonNovyTovar);
    vyplnNovy("B", "x", "ks", "5");
    ASSERT_EQ(rezim(), 1);

    data->PridajInde(tovar("A", "1", 1));
    // The only item of the list goes and another arrives, so nothing is left of the list on which
    // entering began. The page must not depend on a current item or its position while in mode 1.
    data->ZmazInde(kluc("C - 3"));
    prevezmi();
    EXPECT_EQ(rezim(), 1);
    EXPECT_EQ(ui->EditInterpret->text(), "B");
    EXPECT_EQ(ui->EditAlbum->text(), "x");
    EXPECT_EQ(ui->EditMernaJednotka->text(), "ks");

    klikni(ui->ButtonNovyPridaj);
    EXPECT_EQ(rezim(), 0);
    EXPECT_TRUE(data->Kluc("B - x"));
    EXPECT_EQ(ui->EditNazovTovaru->text(), "B - x");
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    // The new item is stored next to the one that came from elsewhere, and C - 3 does not come
    // back.
    EXPECT_EQ(riadky(), (QStringList{"A - 1", "B - x"}));
}

// ---- Purchases ------------------------------------------------------------------------------

TEST_F(ChangesElsewhere, PurchaseListKeepsTheShownLines)
{
    otvor({tovar("A", "1", 10)}, {nakup(1, "Hex - Tri", 1, 50), nakup(3, "Modus - Úsmev", 1, 100)});
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
    QTreeView* nakupy = ui->ListViewZoznamNakupov;
    QTreeView* polozky = ui->ListViewPolozkyNakupu;
    itemViews::clickRow(nakupy, 1);
    ASSERT_EQ(itemViews::columnTexts(polozky, 0), QStringList{"Modus - Úsmev"});

    // Stored elsewhere between the two: the shown purchase moves down and keeps its lines.
    data->PridajNakupInde(nakup(2, "Elán - Hodina", 2, 50));
    prevezmi();
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "3");
    EXPECT_EQ(itemViews::rowCount(nakupy), 3);
    // The tag of the lines view says which purchase its lines belong to. It has to follow the
    // shift from 1 to 2 along with the current row, or the lines and the selection would mean
    // different purchases.
    EXPECT_EQ(Tag(polozky), 2);
    EXPECT_EQ(itemViews::currentRow(nakupy), 2);
    EXPECT_EQ(itemViews::columnTexts(polozky, 0), QStringList{"Modus - Úsmev"});

    // Row 1 now stands for the newcomer, and clicking it has to bring up its line and not that of
    // the purchase that was there before.
    itemViews::clickRow(nakupy, 1);
    EXPECT_EQ(itemViews::columnTexts(polozky, 0), QStringList{"Elán - Hodina"});
}

TEST_F(ChangesElsewhere, BasketKeepsItsLines)
{
    otvor({tovar("A", "1", 10), tovar("B", "2", 10)});
    klikniRiadok(0);
    napis(ui->EditNakupovaneMnozstvo, "2");
    klikni(ui->ButtonPridajDoNakupu);
    ASSERT_EQ(aktivna(), ui->TabSheetNovyNakup);
    ASSERT_EQ(itemViews::rowCount(ui->ListViewNovyNakup), 1);

    // The stock of the item in the basket drops from 10 to 4 behind its back, which still covers
    // the 2 pieces being bought.
    data->ZmenInde(kluc("A - 1"), tovar("A", "1", 4));
    data->PridajInde(tovar("0", "0", 1));
    prevezmi();
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewNovyNakup, 0), QStringList{"A - 1"});

    klikni(ui->ButtonNovyNakupOK);
    EXPECT_EQ(data->PocetNakupov(), 1u);
    // The window counts the sale once as well, the same as the home.
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
}

// The answer to a confirmed purchase lost on its way: confirmed again, the sale is made once,
// whether or not the window heard of it meanwhile.
class APurchaseWhoseAnswerWasLost : public ChangesElsewhere, public ::testing::WithParamInterface<bool> {};

TEST_P(APurchaseWhoseAnswerWasLost, IsMadeOnceWhenConfirmedAgain)
{
    const bool pocuty = GetParam();
    otvor({tovar("A", "1", 10)});
    klikniRiadok(0);
    napis(ui->EditNakupovaneMnozstvo, "2");
    klikni(ui->ButtonPridajDoNakupu);
    // Makes the home store the purchase but report a failure. That is why one purchase is counted
    // below although the dialog says that storing did not succeed.
    data->stratOdpovedNakupu = true;
    klikni(ui->ButtonNovyNakupOK);

    // Told, with the basket and its line still there.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Nákup sa nepodarilo uložiť.\n\nserver neodpovedá");
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewNovyNakup, 0), QStringList{"A - 1"});
    EXPECT_EQ(data->PocetNakupov(), 1u);
    if (pocuty) {
        // Delivers the notice of the stored purchase, so the window lists the sale while its
        // basket is still open. Confirming again must not list it a second time.
        data->OznamNakupKosika();
        prevezmi();
        EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    }

    // The same basket is confirmed again, and the home has to recognise it as the sale it already
    // holds. No further dialog appears, the basket's page is hidden and the count stays at 1,
    // whether the window learned of the sale earlier or only now.
    klikni(ui->ButtonNovyNakupOK);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(aktivna(), ui->TabSheetZoznamNakupov);
    EXPECT_FALSE(kartaViditelna(ui->TabSheetNovyNakup));
    EXPECT_EQ(data->PocetNakupov(), 1u);
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
    EXPECT_EQ(ui->LabelPocetNakupov->text(), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, APurchaseWhoseAnswerWasLost, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HeardOfMeanwhile" : "NotHeardOf"; });

// The counterpart of the lost answer: two sales alike in item and amount are still two, because
// each comes from a basket opened separately.
TEST_F(ChangesElsewhere, EveryBasketOpenedIsASaleOfItsOwn)
{
    otvor({tovar("A", "1", 10)});
    const auto predaj = [this] {
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        klikniRiadok(0);
        // The field may still hold the amount from the previous sale, and typing alone would add
        // to it.
        vymaz(ui->EditNakupovaneMnozstvo);
        napis(ui->EditNakupovaneMnozstvo, "1");
        klikni(ui->ButtonPridajDoNakupu);
        klikni(ui->ButtonNovyNakupOK);
    };
    // Opened by the first line added, then by "Nový nákup".
    predaj();
    // Opens the second basket ahead of its first line. The line added next joins it, so two
    // baskets are counted and not three.
    klikni(ui->ButtonNovyNakup);
    predaj();
    EXPECT_EQ(data->PocetOtvorenychKosikov(), 2);
    EXPECT_EQ(data->PocetNakupov(), 2u);
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 2u);
}

} // namespace
