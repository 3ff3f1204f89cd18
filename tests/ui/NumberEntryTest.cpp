#include "ui/NumberEntry.h"

#include "ScriptedDialogs.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each step puts a whole text into the field at once, as a paste over a selected text does.
struct Krok {
    const char* nazov;
    int desatinne;
    std::vector<const char*> texty;
    float hodnota;    // the value at the end
    const char* text; // the field's text at the end
    int pipnutia;
    int prepisy; // how many times the rule wrote the field's text back
};

void PrintTo(const Krok& k, std::ostream* os)
{
    *os << k.nazov;
}

class NumberEntryRule : public ::testing::TestWithParam<Krok> {};

TEST_P(NumberEntryRule, SettlesTheValueAndRewritesOnlyWhatItRefused)
{
    const Krok& k = GetParam();
    ScriptedDialogs dialogs;
    QLineEdit pole;
    gui::NumberEntry vstup(pole, k.desatinne);
    float hodnota = 0;
    int ustalenia = 0;
    int lenStraz = 0;
    QObject::connect(&pole, &QLineEdit::textChanged, [&] {
        if (!vstup.textChanged(hodnota, [&] { ++ustalenia; }))
            ++lenStraz;
    });

    for (const char* text : k.texty)
        pole.setText(QString::fromUtf8(text));

    EXPECT_EQ(hodnota, k.hodnota);
    EXPECT_EQ(pole.text(), QString::fromUtf8(k.text));
    EXPECT_EQ(dialogs.beeps, k.pipnutia);
    // Every text the user gave settles the value once; each rewrite only clears the guard.
    EXPECT_EQ(ustalenia, int(k.texty.size()));
    EXPECT_EQ(lenStraz, k.prepisy);
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberEntryRule,
    ::testing::Values(Krok{"Accepted", 2, {"12,5"}, 12.5f, "12,5", 0, 0},
                      Krok{"PointKept", 2, {"12.5"}, 12.5f, "12.5", 0, 0},
                      Krok{"LettersRemoved", 2, {"1ab2"}, 12, "12,00", 1, 1},
                      Krok{"OnlyALetter", 2, {"x"}, 0, "0,00", 1, 1},
                      Krok{"SecondSeparatorRemoved", 2, {"12,5.3"}, 12.53f, "12,53", 1, 1},
                      Krok{"ThirdDecimalRefused", 2, {"12,34", "12,345"}, 12.34f, "12,34", 0, 1},
                      Krok{"OneDecimalField", 1, {"20,5", "20,55"}, 20.5f, "20,5", 0, 1},
                      Krok{"EightDigitsRefused", 2, {"1234567", "12345678"}, 1234567, "1234567,00", 0, 1},
                      // the guard is clear again after a rewrite: the next text is read as usual
                      Krok{"AfterARewrite", 2, {"1a", "1,5"}, 1.5f, "1,5", 1, 1},
                      Krok{"Emptied", 2, {"5", ""}, 0, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
