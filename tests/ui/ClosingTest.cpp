#include "ui/Main.h"

#include "ShownMainWindow.h"

#include "SalesSupport.h"
#include "ScriptedDialogs.h"
#include "WorkDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using Answer = platform::Dialogs::Answer;

// Closing the window with or without a basket, and how the window was closed.
struct Zatvorenie {
    const char* nazov;
    int riadkyKosika; // lines put into the basket; -1: no basket open
    Answer odpoved;   // the answer to the question, when one is asked
    enum Sposob { Koniec, CtrlQ, ZatvaracieTlacidlo } sposob;
    bool otazka;    // the question comes
    bool zatvorene; // the window is closed afterwards
};

void PrintTo(const Zatvorenie& z, std::ostream* os)
{
    *os << z.nazov;
}

class ClosingTheWindow : public ShownMainWindow, public ::testing::WithParamInterface<Zatvorenie> {};

TEST_P(ClosingTheWindow, AsksOnlyForABasketWithLines)
{
    const Zatvorenie& z = GetParam();
    dir.write("tovar.dtb", SuborTovaru({TovarNaPredaj("Elán", "Hodina slovenčiny", 10, 120.5f)}));
    spusti();
    aktivuj();

    if (z.riadkyKosika == 0) {
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamNakupov);
        QTest::mouseClick(ui->ButtonNovyNakup, Qt::LeftButton);
    }
    for (int i = 0; i < z.riadkyKosika; ++i) {
        ui->PageControl->setCurrentWidget(ui->TabSheetZoznamTovaru);
        VyberTovar(*form, 0);
        ZadajMnozstvo(*form, "1");
        QTest::mouseClick(ui->ButtonPridajDoNakupu, Qt::LeftButton);
    }
    ASSERT_EQ(form->DajNovyNakup().Polozky().size(), std::size_t(std::max(z.riadkyKosika, 0)));
    dialogs.answerNext(z.odpoved);

    switch (z.sposob) {
    case Zatvorenie::Koniec:
        ui->Koniec1->trigger();
        break;
    case Zatvorenie::CtrlQ:
        QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
        break;
    case Zatvorenie::ZatvaracieTlacidlo:
        // What the window's close box asks of it.
        form->close();
        break;
    }

    EXPECT_EQ(form->isVisible(), !z.zatvorene);
    ASSERT_EQ(dialogs.shown.size(), z.otazka ? 1u : 0u);
    if (z.otazka) {
        EXPECT_EQ(dialogs.shown[0].icon, platform::Dialogs::Icon::Question);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Nepotvrdený nákup"));
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("V nákupnom košíku je nepotvrdený nákup. Zahodiť ho a ukončiť program?"));
        // Enter keeps the basket: "Nie" is the default answer.
        EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::YesNoDefaultNo);
    }
    if (!z.zatvorene) {
        // The basket is as it was, ready to be confirmed.
        EXPECT_EQ(form->DajNovyNakup().Polozky().size(), std::size_t(z.riadkyKosika));
        EXPECT_EQ(ui->PageControl->currentWidget(), ui->TabSheetNovyNakup);
    }
    // Closing writes nothing.
    EXPECT_EQ(dir.read("nakupy.dtb"), QByteArray("NAKUP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingTheWindow,
    ::testing::Values(
        Zatvorenie{"NoBasketClosesAtOnce", -1, Answer::No, Zatvorenie::Koniec, false, true},
        Zatvorenie{"EmptyBasketClosesAtOnce", 0, Answer::No, Zatvorenie::ZatvaracieTlacidlo, false, true},
        Zatvorenie{"BasketKeptByNoOnKoniec", 1, Answer::No, Zatvorenie::Koniec, true, false},
        Zatvorenie{"BasketKeptByNoOnTheCloseBox", 2, Answer::No, Zatvorenie::ZatvaracieTlacidlo, true, false},
        Zatvorenie{"BasketKeptByNoOnCtrlQ", 1, Answer::No, Zatvorenie::CtrlQ, true, false},
        Zatvorenie{"BasketDroppedByYes", 1, Answer::Yes, Zatvorenie::Koniec, true, true},
        Zatvorenie{"BasketDroppedByYesOnTheCloseBox", 1, Answer::Yes, Zatvorenie::ZatvaracieTlacidlo, true,
                   true}),
    [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
