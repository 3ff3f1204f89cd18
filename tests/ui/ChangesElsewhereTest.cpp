// The window over a home of the data that another till changes meanwhile: the lists take the
// rows in place, the pages find their current item again, and nothing being typed is disturbed.

#include "GoodsPages.h"

#include "FakeDataHome.h"
#include "ItemViews.h"
#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = ChangeElsewhere::Kind;

Nakup nakup(int den, const QString& nazov, float mnozstvo, float cena)
{
    Nakup n(platform::toDateTimeValue(QDateTime(QDate(2003, 3, den), QTime(12, 0))), mnozstvo * cena);
    n.ZalozZoznamPoloziek();
    n.PridajPolozku(PolozkaNakupu(nazov, mnozstvo, cena));
    return n;
}

class ChangesElsewhere : public GoodsPages {
protected:
    // The program on a home in memory holding these goods and purchases.
    void otvor(const std::vector<Hudba>& tovary, const std::vector<Nakup>& nakupy = {})
    {
        auto home = std::make_unique<FakeDataHome>(tovary, nakupy);
        data = home.get();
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

    std::uint32_t kluc(const QString& nazov) const
    {
        const std::optional<std::uint32_t> k = data->Kluc(nazov);
        EXPECT_TRUE(k) << nazov.toStdString();
        return k.value_or(0);
    }

    QString nazovAktualneho() const
    {
        const Hudba* t = form->DajOddelenie().TovarNaPozicii(form->DajIndexTovaru());
        return t ? t->DajNazov() : QString();
    }

    FakeDataHome* data = nullptr;
};

// ---- The goods list ---------------------------------------------------------------------------

struct Pridanie {
    const char* pripad;
    const char* nazov;
    const char* interpret;
    const char* album;
    QStringList riadky;
    int aktualny;
};

class GoodsListWithAnItemAdded : public ChangesElsewhere, public ::testing::WithParamInterface<Pridanie> {};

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
    EXPECT_EQ(form->DajIndexTovaru(), p.aktualny);
    EXPECT_EQ(nazovAktualneho(), "M - 5");
    EXPECT_EQ(itemViews::currentRow(ui->ListBoxZoznamTovaru), p.aktualny);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "5,00 ks");
    EXPECT_EQ(ui->EditNakupovaneMnozstvo->text(), "2");
    EXPECT_TRUE(ui->ButtonPridajDoNakupu->isEnabled());

    // The new row is an item like any other.
    klikniRiadok(p.riadky.indexOf(p.nazov));
    EXPECT_EQ(nazovAktualneho(), p.nazov);
    EXPECT_EQ(ui->LabelZoznamTovaruNaSklade->text(), "9,00 ks");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsListWithAnItemAdded,
    ::testing::Values(Pridanie{"Before", "A - 1", "A", "1", {"A - 1", "C - 3", "M - 5"}, 2},
                      Pridanie{"Between", "D - 4", "D", "4", {"C - 3", "D - 4", "M - 5"}, 2},
                      Pridanie{"After", "Z - 9", "Z", "9", {"C - 3", "M - 5", "Z - 9"}, 1}),
    [](const auto& info) { return std::string(info.param.pripad); });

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
    data->ZmazInde(kluc("C - 3"));
    prevezmi();
    EXPECT_TRUE(riadky().isEmpty());
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    EXPECT_FALSE(ui->ButtonUpravit->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazTovar->isEnabled());
    EXPECT_FALSE(ui->EditNakupovaneMnozstvo->isEnabled());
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
    EXPECT_EQ(form->DajPracovnyTovar().DajStavNaSklade(), 7.0f);

    // An item added before it moves it down; the page still shows it, with both neighbours.
    data->PridajInde(tovar("0", "0", 0));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), 2);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "B - 2");
    EXPECT_TRUE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_TRUE(ui->ButtonNasledujuciTovar->isEnabled());

    // Renamed to the end of the chain: it is the last one now.
    data->ZmenInde(kluc("B - 2"), tovar("Z", "2", 7));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), 3);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "Z - 2");
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    // The stored version is the one a change starts from.
    klikni(ui->ButtonUpravZapis);
    ASSERT_EQ(rezim(), 2);
    vymaz(ui->EditAlbum);
    napis(ui->EditAlbum, "9");
    klikni(ui->ButtonUpravZapis);
    EXPECT_EQ(rezim(), 0);
    EXPECT_TRUE(data->Kluc("Z - 9"));
    EXPECT_FALSE(data->Kluc("Z - 2"));
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 4u);
}

TEST_F(ChangesElsewhere, BrowsingMovesOnWhenTheCurrentItemIsDeletedElsewhere)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
    dvojklikRiadok(1);
    ASSERT_EQ(aktivna(), ui->TabSheetUdajeoTovare);

    data->ZmazInde(kluc("B - 2"));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), 1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "C - 3");
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    data->ZmazInde(kluc("C - 3"));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), 0);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "A - 1");
    EXPECT_FALSE(ui->ButtonPredoslyTovar->isEnabled());
    EXPECT_FALSE(ui->ButtonNasledujuciTovar->isEnabled());

    data->ZmazInde(kluc("A - 1"));
    prevezmi();
    EXPECT_EQ(form->DajIndexTovaru(), -1);
    EXPECT_EQ(ui->EditNazovTovaru->text(), " - ");
    EXPECT_FALSE(ui->ButtonUpravZapis->isEnabled());
    EXPECT_FALSE(ui->ButtonZmazZrus->isEnabled());
}

// What another till did to the item being changed here.
enum class Inde { Zmenil, Zmazal };

class ChangingAnItemChangedElsewhere : public ChangesElsewhere, public ::testing::WithParamInterface<Inde> {};

TEST_P(ChangingAnItemChangedElsewhere, KeepsWhatIsTypedAndIsRefusedWithTheReason)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2), tovar("C", "3", 3)});
    klikniRiadok(1);
    klikni(ui->ButtonUpravit);
    ASSERT_EQ(rezim(), 2);
    vymaz(ui->EditInterpret);
    napis(ui->EditInterpret, "D");
    QTest::keyClick(ui->EditInterpret, Qt::Key_Tab);

    if (GetParam() == Inde::Zmenil)
        data->ZmenInde(kluc("B - 2"), tovar("B", "2", 7));
    else
        data->ZmazInde(kluc("B - 2"));
    data->PridajInde(tovar("0", "0", 0));
    prevezmi();

    // Nothing typed moves, the mode stays.
    EXPECT_EQ(rezim(), 2);
    EXPECT_EQ(aktivna(), ui->TabSheetUdajeoTovare);
    EXPECT_EQ(ui->EditInterpret->text(), "D");
    EXPECT_EQ(ui->EditStavNaSklade->text(), "2,00");
    EXPECT_EQ(form->DajPracovnyTovar().DajNazov(), "D - 2");

    klikni(ui->ButtonUpravZapis);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown.back().text.contains("Tovar medzitým zmenil alebo zmazal iný predajca."))
        << dialogs.shown.back().text.toStdString();
    EXPECT_EQ(rezim(), 2);
    EXPECT_EQ(ui->EditInterpret->text(), "D");
    EXPECT_FALSE(data->Kluc("D - 2"));

    // Giving up shows the goods as they are now.
    klikni(ui->ButtonZmazZrus);
    EXPECT_EQ(rezim(), 0);
    ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
    if (GetParam() == Inde::Zmenil)
        EXPECT_EQ(riadky(), (QStringList{"0 - 0", "A - 1", "B - 2", "C - 3"}));
    else
        EXPECT_EQ(riadky(), (QStringList{"0 - 0", "A - 1", "C - 3"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingAnItemChangedElsewhere, ::testing::Values(Inde::Zmenil, Inde::Zmazal),
                         [](const auto& info) { return info.param == Inde::Zmenil ? "Changed" : "Deleted"; });

TEST_F(ChangesElsewhere, DeletingAnItemDeletedElsewhereIsRefused)
{
    otvor({tovar("A", "1", 1), tovar("B", "2", 2)});
    dvojklikRiadok(1);
    const std::uint32_t b = kluc("B - 2");
    // Gone elsewhere, and not yet heard of here.
    data->ZmazInde(b);
    dialogs.answerNext(platform::Dialogs::Answer::Yes);
    klikni(ui->ButtonZmazZrus);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.shown.back().text.contains("Tovar medzitým zmenil alebo zmazal iný predajca."))
        << dialogs.shown.back().text.toStdString();
    prevezmi();
    EXPECT_EQ(form->DajOddelenie().Tovary().size(), 1u);
    EXPECT_EQ(ui->EditNazovTovaru->text(), "A - 1");
}

TEST_F(ChangesElsewhere, NewItemBeingEnteredIsUndisturbed)
{
    otvor({tovar("C", "3", 3)});
    klikni(ui->ButtonNovyTovar);
    vyplnNovy("B", "x", "ks", "5");
    ASSERT_EQ(rezim(), 1);

    data->PridajInde(tovar("A", "1", 1));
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
    EXPECT_EQ(Tag(polozky), 2);
    EXPECT_EQ(itemViews::currentRow(nakupy), 2);
    EXPECT_EQ(itemViews::columnTexts(polozky, 0), QStringList{"Modus - Úsmev"});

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

    data->ZmenInde(kluc("A - 1"), tovar("A", "1", 4));
    data->PridajInde(tovar("0", "0", 1));
    prevezmi();
    EXPECT_EQ(aktivna(), ui->TabSheetNovyNakup);
    EXPECT_EQ(itemViews::columnTexts(ui->ListViewNovyNakup, 0), QStringList{"A - 1"});

    klikni(ui->ButtonNovyNakupOK);
    EXPECT_EQ(data->PocetNakupov(), 1u);
    EXPECT_EQ(form->DajOddelenie().Nakupy().size(), 1u);
}

} // namespace
