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

// The real message box, as the program shows it: its title, its default button, and the answer
// that Enter gives.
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
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        titul = box->windowTitle();
        predvolene = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    platform::QtDialogs dialogs;
    const Dialogs::Answer odpoved =
        dialogs.messageBox(Dialogs::Icon::Question, QStringLiteral("Odelenie Hudby"),
                           QStringLiteral("Otázka?"), GetParam().tlacidla);
    // Exactly the title given: the program's name is no part of it.
    EXPECT_EQ(titul.toStdString(), "Odelenie Hudby");
    EXPECT_EQ(predvolene.toStdString(), GetParam().predvolene);
    EXPECT_EQ(odpoved, GetParam().enter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtMessageBox,
    ::testing::Values(Otazka{"Ok", Dialogs::Buttons::Ok, "OK", Dialogs::Answer::Ok},
                      Otazka{"YesNo", Dialogs::Buttons::YesNo, "Áno", Dialogs::Answer::Yes},
                      Otazka{"YesNoDefaultNo", Dialogs::Buttons::YesNoDefaultNo, "Nie", Dialogs::Answer::No}),
    [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
