/*
 * Feeds sample texts to the validator and compares the state it returns, Acceptable or Invalid;
 * one unsuitable character, as in "m²", is enough to refuse the whole text.
 */
#include "Cp1250Validator.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Pripad {
    std::u16string_view text;
    QValidator::State stav;
};

class Cp1250Validator : public ::testing::TestWithParam<Pripad> {};

TEST_P(Cp1250Validator, TakesOnlyWhatTheFilesCanHold)
{
    // The size is passed along because without it fromUtf16 stops at the first NUL, and "a\0b"
    // would be tested as "a".
    QString text = QString::fromUtf16(GetParam().text.data(), qsizetype(GetParam().text.size()));
    int pozicia = 0;
    // Without ui:: the name would mean the fixture class above.
    const ui::Cp1250Validator validator;
    EXPECT_EQ(validator.validate(text, pozicia), GetParam().stav) << text.toStdString();
}

// The explicit length 3 keeps the NUL and the "b" in the view.
INSTANTIATE_TEST_SUITE_P(Cases, Cp1250Validator,
                         ::testing::Values(Pripad{u"", QValidator::Acceptable},
                                           Pripad{u"Žluťoučký kůň úpěl ódy", QValidator::Acceptable},
                                           Pripad{u"Łódź – „€“", QValidator::Acceptable},
                                           Pripad{u"Жена", QValidator::Invalid},
                                           Pripad{u"Ωmega", QValidator::Invalid},
                                           Pripad{u"m²", QValidator::Invalid},
                                           Pripad{u"🎵", QValidator::Invalid},
                                           Pripad{std::u16string_view(u"a\0b", 3), QValidator::Invalid}));

} // namespace
