#include "platform/CollationKeys.h"
#include "platform/Locale.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace {

int Znamienko(int x)
{
    return (x > 0) - (x < 0);
}

// Names of the kinds a catalogue holds: Slovak letters in both cases, the digraph "ch", spaces,
// hyphens, digits and punctuation, and many near-equals.
QStringList Mena(unsigned seed, int pocet)
{
    const QStringList kusy = {"a", "á", "ä", "A", "Á", "c", "č", "C", "Č", "ch",  "Ch", "CH", "h", "H",
                              "d", "ď", "D", "Ď", "l", "ľ", "ĺ", "L", "Ľ", "o",   "ô",  "Ô",  "r", "ŕ",
                              "s", "š", "Š", "t", "ť", "z", "ž", "Ž", " ", " - ", "-",  "1",  "2", "10",
                              "'", ".", "e", "é", "É", "y", "ý", "i", "í", "u",   "ú",  "ň"};
    std::mt19937 rng(seed);
    QStringList mena;
    for (int i = 0; i < pocet; ++i) {
        QString meno;
        const int dlzka = int(rng() % 6);
        for (int j = 0; j < dlzka; ++j)
            meno += kusy[int(rng() % unsigned(kusy.size()))];
        mena << meno;
    }
    return mena;
}

class CollationKeys : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
};

// Keys compared byte by byte order as the locale's comparison does, for the program's locale and
// for others with rules of their own; equal keys are equal names.
TEST_P(CollationKeys, OrderAsTheLocalesComparison)
{
    const QStringList mena = Mena(7, 300);
    platform::CollationKeyMaker tvorca;
    std::vector<QByteArray> kluce;
    for (const QString& meno : mena) {
        const QByteArray kluc = tvorca.key(meno).toByteArray();
        EXPECT_FALSE(kluc.contains('\0')) << meno.toStdString();
        kluce.push_back(kluc);
    }
    for (qsizetype i = 0; i < mena.size(); ++i)
        for (qsizetype j = 0; j < mena.size(); ++j) {
            const int kluc = platform::compareKeys(kluce[std::size_t(i)], kluce[std::size_t(j)]);
            ASSERT_EQ(Znamienko(kluc), Znamienko(platform::compareText(mena[i], mena[j])))
                << mena[i].toStdString() << " | " << mena[j].toStdString();
            // The first eight bytes never contradict the whole key.
            const auto pi = platform::keyPrefix(kluce[std::size_t(i)]);
            const auto pj = platform::keyPrefix(kluce[std::size_t(j)]);
            if (pi != pj) {
                ASSERT_EQ(pi < pj, kluc < 0) << mena[i].toStdString() << " | " << mena[j].toStdString();
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Locales, CollationKeys, ::testing::Values("sk_SK", "cs_CZ", "de_DE", "C"),
                         [](const auto& info) { return std::string(info.param); });

TEST(CollationKeysSlovak, DigraphsAccentsAndCase)
{
    platform::CollationKeyMaker tvorca;
    const auto pred = [&](const QString& a, const QString& b) {
        const QByteArray ka = tvorca.key(a).toByteArray();
        return platform::compareKeys(ka, tvorca.key(b)) < 0;
    };
    EXPECT_TRUE(pred("hrad", "chlieb")); // "ch" after "h"
    EXPECT_TRUE(pred("cesta", "čaj"));   // "č" after "c"
    EXPECT_TRUE(pred("dom", "Dom"));     // lower case first, yet apart
    EXPECT_FALSE(pred("Dom", "Dom"));
    EXPECT_TRUE(pred(QString(), " ")); // the empty name first
}

} // namespace
