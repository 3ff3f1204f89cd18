#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::Dialogs;

// The real message box, as the program shows it: its title, its default button (with its Alt
// letter), and the answer that Enter gives.
struct Otazka {
    const char* nazov;
    Dialogs::Buttons tlacidla;
    const char* predvolene;
    Dialogs::Answer enter;
};

void PrintTo(const Otazka& o, std::ostream* os)
{
    *os << o.nazov;
}

class QtMessageBox : public ::testing::TestWithParam<Otazka> {};

TEST_P(QtMessageBox, HasItsTitleAndDefaultAnswer)
{
    QString titul;
    QString predvolene;
    bool videna = false;
    // The box is answered once it is up. Whatever goes wrong, it does not stay open: a box that
    // is not a message box is closed, and after five seconds any modal window is.
    QTimer odpovedaj;
    odpovedaj.setInterval(10);
    QObject::connect(&odpovedaj, &QTimer::timeout, qApp, [&] {
        QWidget* okno = QApplication::activeModalWidget();
        if (!okno)
            return;
        odpovedaj.stop();
        if (auto* box = qobject_cast<QMessageBox*>(okno)) {
            videna = true;
            titul = box->windowTitle();
            predvolene = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            okno->close();
        }
    });
    odpovedaj.start();
    QTimer zachrana;
    zachrana.setSingleShot(true);
    QObject::connect(&zachrana, &QTimer::timeout, qApp, [] {
        if (QWidget* okno = QApplication::activeModalWidget())
            okno->close();
    });
    zachrana.start(5000);
    platform::QtDialogs dialogs;
    const Dialogs::Answer odpoved =
        dialogs.messageBox(Dialogs::Icon::Question, QStringLiteral("Odelenie Hudby"),
                           QStringLiteral("Otázka?"), GetParam().tlacidla);
    odpovedaj.stop();
    ASSERT_TRUE(videna) << "no message box was shown";
    // Exactly the title given: the program's name is no part of it.
    EXPECT_EQ(titul.toStdString(), "Odelenie Hudby");
    EXPECT_EQ(predvolene.toStdString(), GetParam().predvolene);
    EXPECT_EQ(odpoved, GetParam().enter);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtMessageBox,
                         ::testing::Values(Otazka{"Ok", Dialogs::Buttons::Ok, "&OK", Dialogs::Answer::Ok},
                                           Otazka{"YesNo", Dialogs::Buttons::YesNo, "Án&o",
                                                  Dialogs::Answer::Yes},
                                           Otazka{"YesNoDefaultNo", Dialogs::Buttons::YesNoDefaultNo, "&Nie",
                                                  Dialogs::Answer::No}),
                         [](const auto& info) { return std::string(info.param.nazov); });

// Every message with a reason is put together by withReason: the reason below the text, or after
// a blank line; no reason leaves the text as it is.
TEST(WithReason, PutsTheReasonBelowTheText)
{
    using platform::ReasonLayout;
    using platform::withReason;
    EXPECT_EQ(withReason(QStringLiteral("Export sa nepodaril."), QStringLiteral("Disk je plný.")),
              QStringLiteral("Export sa nepodaril.\nDisk je plný."));
    EXPECT_EQ(withReason(QStringLiteral("Tovar sa nepodarilo uložiť."), QStringLiteral("Disk je plný."),
                         ReasonLayout::AfterBlankLine),
              QStringLiteral("Tovar sa nepodarilo uložiť.\n\nDisk je plný."));
    EXPECT_EQ(withReason(QStringLiteral("Export sa nepodaril."), QString()),
              QStringLiteral("Export sa nepodaril."));
    EXPECT_EQ(withReason(QStringLiteral("Export sa nepodaril."), QString(), ReasonLayout::AfterBlankLine),
              QStringLiteral("Export sa nepodaril."));
}

} // namespace
