/*
 * Gives the storage tests example records, comparisons of stored values, and a run of a storage
 * operation in a child process that is to be killed before a chosen step. The comparisons record
 * their failures in the running test themselves, while the byte comparison and the child's result
 * go back to the caller to judge.
 */
#include "Samples.h"

#include "TestGoods.h"

#include "WorkDir.h"

#include <QProcess>

Hudba PrikladTovaru()
{
    return TestGoods{}.build();
}

std::unique_ptr<Nakup> PrikladNakupu()
{
    auto n = std::make_unique<Nakup>();
    n->NastavDatumNakupu(37714);
    n->NastavCenuCelkom(240);
    n->PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
    // Set again after the line is added, so the total is 2 × 120 = 240 whatever adding a line does
    // to it.
    n->NastavCenuCelkom(240);
    return n;
}

void OcakavajRovnake(const Hudba& a, const Hudba& b)
{
    EXPECT_EQ(a.DajNazov(), b.DajNazov());
    EXPECT_EQ(a.DajInterpreta(), b.DajInterpreta());
    EXPECT_EQ(a.DajAlbum(), b.DajAlbum());
    EXPECT_EQ(a.DajNosic(), b.DajNosic());
    EXPECT_EQ(a.DajZaner(), b.DajZaner());
    EXPECT_EQ(a.DajDPH(), b.DajDPH());
    EXPECT_EQ(a.DajNakupnuCenu(), b.DajNakupnuCenu());
    EXPECT_EQ(a.DajPredajnuCenu(), b.DajPredajnuCenu());
    EXPECT_EQ(a.DajJednotkovuCenu(), b.DajJednotkovuCenu());
    EXPECT_EQ(a.DajStavNaSklade(), b.DajStavNaSklade());
    std::int32_t da = 0, db = 0;
    a.DajZarucnuDobu(AkoDni, &da);
    b.DajZarucnuDobu(AkoDni, &db);
    EXPECT_EQ(da, db);
    EXPECT_EQ(a.DajDatumVyroby(), b.DajDatumVyroby());
    EXPECT_EQ(a.DajMernuJednotku(), b.DajMernuJednotku());
    EXPECT_EQ(a.PoziciaZaznamu, b.PoziciaZaznamu);
}

void OcakavajRovnake(const Nakup& a, const Nakup& b)
{
    EXPECT_EQ(a.DajDatumNakupu(), b.DajDatumNakupu());
    EXPECT_EQ(a.DajCenuCelkom(), b.DajCenuCelkom());
    // ASSERT leaves this function only; the calling test goes on. The size check below keeps pb[i]
    // within its range.
    ASSERT_EQ(a.MaZoznamPoloziek(), b.MaZoznamPoloziek());
    const auto pa = a.Polozky();
    const auto pb = b.Polozky();
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].DajNazovTovaru(), pb[i].DajNazovTovaru());
        EXPECT_EQ(pa[i].Mnozstvo, pb[i].Mnozstvo);
        EXPECT_EQ(pa[i].Cena, pb[i].Cena);
    }
}

::testing::AssertionResult LisiSaLenBajtom(const QByteArray& povodne, const QByteArray& teraz,
                                           qsizetype pozicia, char hodnota)
{
    if (povodne.size() != teraz.size())
        return ::testing::AssertionFailure() << "size " << povodne.size() << " became " << teraz.size();
    for (qsizetype i = 0; i < povodne.size(); ++i) {
        // With "TOVAR", position 1 and 'X', only "TXVAR" passes. A position outside the array asks
        // for two equal arrays.
        const bool ma = i == pozicia ? teraz[i] == hodnota : teraz[i] == povodne[i];
        if (!ma)
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(quint8(teraz[i]));
    }
    return ::testing::AssertionSuccess();
}

Zabitie ZabiPriKroku(int krok, const QString& adresar, const QStringList& argumenty)
{
    QProcess proces;
    proces.start(QStringLiteral(ZABITY_KROK), QStringList{QString::number(krok), adresar} + argumenty);
    if (!proces.waitForFinished(60000)) {
        ADD_FAILURE() << "storage_zabity_krok did not end";
        proces.kill();
        proces.waitForFinished();
        // The default result reads as a run that ended by itself with code 0, so a caller's loop
        // over the steps stops here; the failure is already recorded.
        return {};
    }
    // A killed process counts as CrashExit, and its exit code then means nothing: look at `zabity`
    // first.
    return {proces.exitStatus() == QProcess::CrashExit, proces.exitCode(),
            QString::fromUtf8(proces.readAllStandardOutput())};
}
