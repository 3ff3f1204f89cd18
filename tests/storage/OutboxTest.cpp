#include "storage/Outbox.h"
#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "WorkDir.h"
#include "storage/FormatNakupov.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString Subor = QString::fromLatin1(Outbox::FileName);

// The key of basket `i`, as a basket makes it.
QByteArray Kosik(int i)
{
    return QUuid(std::uint32_t(0x5a1e0000 + i), 0x2fa1, 0x41d2, 0x88, 0x3f, 0x00, 0x16, 0xd3, 0xcc, 0xa4,
                 0x27)
        .toByteArray(QUuid::WithoutBraces);
}

float Bity(std::uint32_t b)
{
    return std::bit_cast<float>(b);
}

// Sales unlike one another: dates with fractions, totals that are no sum of their lines, names
// with diacritics and empty ones, a return, tiny and huge numbers, a NaN with its own payload, and
// a sale without lines.
std::unique_ptr<Nakup> Predaj(int i)
{
    auto n = std::make_unique<Nakup>(0.0, 0.0f);
    n->ZalozZoznamPoloziek();
    switch (i % 4) {
    case 0:
        n->NastavDatumNakupu(37714.5);
        n->PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
        break;
    case 1:
        n->NastavDatumNakupu(45123.999988425923);
        n->PridajPolozku(PolozkaNakupu(QStringLiteral("Dvořák – Rusalka, Česká filharmónia"), 1, 0.1f));
        n->PridajPolozku(PolozkaNakupu(QString(), -3, Bity(0x00000001)));
        n->PridajPolozku(PolozkaNakupu(QStringLiteral("Ľúbostné piesne"), 1e30f, Bity(0x7fc01234)));
        break;
    case 2:
        n->NastavDatumNakupu(-1.25);
        break;
    default:
        n->NastavDatumNakupu(44000 + i);
        for (int k = 0; k < 30; ++k)
            n->PridajPolozku(PolozkaNakupu(QString(k + 1, QLatin1Char('x')), float(k + 1), float(k) + 0.5f));
        n->OdoberPolozku(0);
        break;
    }
    n->NastavCenuCelkom(Bity(0x4370'0000u + std::uint32_t(i)));
    return n;
}

::testing::AssertionResult RovnakeBity(const Nakup& a, const Nakup& b)
{
    if (std::bit_cast<std::uint64_t>(a.DajDatumNakupu()) != std::bit_cast<std::uint64_t>(b.DajDatumNakupu()))
        return ::testing::AssertionFailure() << "the dates differ";
    if (std::bit_cast<std::uint32_t>(a.DajCenuCelkom()) != std::bit_cast<std::uint32_t>(b.DajCenuCelkom()))
        return ::testing::AssertionFailure() << "the totals differ";
    const auto pa = a.Polozky();
    const auto pb = b.Polozky();
    if (pa.size() != pb.size())
        return ::testing::AssertionFailure() << pa.size() << " lines, not " << pb.size();
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i].DajNazovTovaru() != pb[i].DajNazovTovaru() ||
            std::bit_cast<std::uint32_t>(pa[i].Mnozstvo) != std::bit_cast<std::uint32_t>(pb[i].Mnozstvo) ||
            std::bit_cast<std::uint32_t>(pa[i].Cena) != std::bit_cast<std::uint32_t>(pb[i].Cena))
            return ::testing::AssertionFailure() << "line " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The sales the outbox has acknowledged, in their order: what it must hold, and what a start must
// read back.
struct Cakajuci {
    QByteArray kosik;
    std::shared_ptr<Nakup> nakup;
};
using Ocakavane = std::vector<Cakajuci>;

::testing::AssertionResult Drzi(const Outbox& box, const Ocakavane& ocakavane)
{
    if (box.count() != ocakavane.size())
        return ::testing::AssertionFailure() << box.count() << " sales wait, not " << ocakavane.size();
    for (std::size_t i = 0; i < ocakavane.size(); ++i) {
        const WaitingSale& w = box.waiting()[i];
        if (w.basket != ocakavane[i].kosik)
            return ::testing::AssertionFailure()
                   << "sale " << i << " is of basket " << w.basket.toStdString();
        if (!w.nakup)
            return ::testing::AssertionFailure() << "sale " << i << " has no purchase";
        if (auto rovnake = RovnakeBity(*w.nakup, *ocakavane[i].nakup); !rovnake)
            return rovnake << " in sale " << i;
    }
    return ::testing::AssertionSuccess();
}

// A record as the format lays it down, composed here on its own: the kind, the length of the body,
// the first 8 bytes of the SHA-256 of those and the body, the body.
QByteArray Zaznam(std::uint8_t druh, const QByteArray& telo)
{
    QByteArray hlava(1, char(druh));
    const auto n = std::uint32_t(telo.size());
    hlava.append(char(n)).append(char(n >> 8)).append(char(n >> 16)).append(char(n >> 24));
    const QByteArray sucet = QCryptographicHash::hash(hlava + telo, QCryptographicHash::Sha256).first(8);
    return hlava + sucet + telo;
}

QByteArray ZaznamPridania(const QByteArray& kosik, const Nakup& nakup)
{
    QByteArray telo = kosik;
    EXPECT_TRUE(Ok(FormatNakupov::Zloz(nakup, telo)));
    return Zaznam(1, telo);
}

QByteArray ZaznamOdoslania(const QByteArray& kosik)
{
    return Zaznam(2, kosik);
}

const QByteArray Hlavicka = QByteArray("ODOSLANIE") + char(1);

// A work directory with its outbox, and the sales it acknowledged.
struct Schranka {
    WorkDir dir;
    std::unique_ptr<Outbox> box = std::make_unique<Outbox>(dir.path(QStringLiteral(".")));
    Ocakavane ocakavane;

    Schranka() { EXPECT_TRUE(Ok(box->open())); }

    QByteArray Bajty() const { return dir.read(Subor); }

    ::testing::AssertionResult Pridaj(int i)
    {
        const std::shared_ptr<Nakup> nakup = Predaj(i);
        Result<> pridany = box->add(Kosik(i), *nakup);
        if (!pridany)
            return Ok(pridany);
        ocakavane.push_back({Kosik(i), nakup});
        return Drzi(*box, ocakavane);
    }
    ::testing::AssertionResult Odoslany(int i)
    {
        Result<> odoslany = box->sent(Kosik(i));
        if (!odoslany)
            return Ok(odoslany);
        std::erase_if(ocakavane, [&](const Cakajuci& c) { return c.kosik == Kosik(i); });
        return Drzi(*box, ocakavane);
    }
    // Closed and opened again, as at the next start.
    ::testing::AssertionResult Znova()
    {
        box->close();
        box = std::make_unique<Outbox>(dir.path(QStringLiteral(".")));
        if (auto otvorena = Ok(box->open()); !otvorena)
            return otvorena;
        return Drzi(*box, ocakavane);
    }
};

TEST(Outbox, ANewFileHoldsItsHeaderAloneAndAHeaderCutShortIsCompleted)
{
    Schranka s;
    EXPECT_EQ(s.box->path(), QDir::cleanPath(s.dir.path(Subor)));
    EXPECT_EQ(s.Bajty(), Hlavicka);
    EXPECT_EQ(s.box->count(), 0u);
    // A file cut while its header was written can hold no sale yet.
    for (qsizetype n = 0; n < Hlavicka.size(); ++n) {
        s.box->close();
        s.dir.write(Subor, Hlavicka.left(n));
        ASSERT_TRUE(Ok(s.box->open())) << n;
        EXPECT_EQ(s.Bajty(), Hlavicka) << n;
        EXPECT_EQ(s.box->count(), 0u);
    }
}

TEST(Outbox, SalesComeBackInTheirOrderToTheLastBit)
{
    Schranka s;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(s.Pridaj(i));
    EXPECT_TRUE(s.Znova());

    // The bytes: the header, then one record per sale, appended.
    QByteArray subor = Hlavicka;
    for (const Cakajuci& c : s.ocakavane)
        subor += ZaznamPridania(c.kosik, *c.nakup);
    EXPECT_EQ(s.Bajty(), subor);

    ASSERT_TRUE(s.Odoslany(2));
    EXPECT_EQ(s.Bajty(), subor + ZaznamOdoslania(Kosik(2)));
    EXPECT_TRUE(s.Znova());
    ASSERT_TRUE(s.Odoslany(0));
    ASSERT_TRUE(s.Pridaj(7));
    EXPECT_TRUE(s.Znova());
    for (int i : {4, 1, 7, 3})
        ASSERT_TRUE(s.Odoslany(i));
    EXPECT_EQ(s.Bajty(), Hlavicka);
    EXPECT_TRUE(s.Znova());

    // A basket sent comes back only as a new sale.
    ASSERT_TRUE(s.Pridaj(2));
    EXPECT_TRUE(s.Znova());
}

TEST(Outbox, ASaleThatDoesNotWaitIsSentWithoutAWord)
{
    Schranka s;
    ASSERT_TRUE(s.Pridaj(1));
    ASSERT_TRUE(s.Pridaj(2));
    ASSERT_TRUE(s.Odoslany(1));
    const QByteArray predtym = s.Bajty();
    for (const QByteArray& kosik : {Kosik(1), Kosik(3), QByteArray(), QByteArray("nie je kľúč")}) {
        EXPECT_TRUE(Ok(s.box->sent(kosik))) << kosik.toStdString();
        EXPECT_EQ(s.Bajty(), predtym);
        EXPECT_TRUE(Drzi(*s.box, s.ocakavane));
    }
}

TEST(Outbox, WhatCannotBeAWaitingSaleIsRefusedBeforeAnythingIsWritten)
{
    Schranka s;
    ASSERT_TRUE(s.Pridaj(1));
    const QByteArray predtym = s.Bajty();
    const QByteArray kluc = Kosik(5);
    struct Pripad {
        const char* nazov;
        QByteArray kosik;
        std::shared_ptr<Nakup> nakup;
        QString dovod;
    };
    auto nulovaCena = std::make_shared<Nakup>(0.0, 0.0f);
    nulovaCena->PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 0));
    // A line whose name lies in a load's block is written from there: a zero byte in it would make a
    // start find the name shorter than its line says.
    static const char blok[] = "A\0B";
    auto nulaVNazve = std::make_shared<Nakup>(0.0, 0.0f);
    nulaVNazve->PridajPolozku(PolozkaNakupu(CompactText::inBlock(blok, 3), 1, 1));
    auto dlhyNazov = std::make_shared<Nakup>(0.0, 0.0f);
    dlhyNazov->PridajPolozku(
        PolozkaNakupu(QString(FormatNakupov::NajdlhsiNazov + 1, QLatin1Char('n')), 1, 1));
    const Pripad pripady[] = {
        {"empty key", QByteArray(), Predaj(2), QStringLiteral("nie je platný")},
        {"braces", QByteArray("{" + kluc + "}"), Predaj(2), QStringLiteral("nie je platný")},
        {"upper case", kluc.toUpper(), Predaj(2), QStringLiteral("nie je platný")},
        {"cut short", kluc.chopped(1), Predaj(2), QStringLiteral("nie je platný")},
        {"not hex", QByteArray(kluc).replace(0, 1, "g"), Predaj(2), QStringLiteral("nie je platný")},
        {"null uuid", QUuid().toByteArray(QUuid::WithoutBraces), Predaj(2), QStringLiteral("nie je platný")},
        {"waits already", Kosik(1), Predaj(2), QStringLiteral("už čaká")},
        {"line at 0", kluc, nulovaCena, QStringLiteral("nulové množstvo alebo cenu")},
        {"name too long", kluc, dlhyNazov, QStringLiteral("príliš dlhý")},
        {"zero in a name", kluc, nulaVNazve, QStringLiteral("pri ďalšom spustení dal prečítať")},
    };
    for (const Pripad& p : pripady) {
        EXPECT_TRUE(Fails(s.box->add(p.kosik, *p.nakup), p.dovod)) << p.nazov;
        EXPECT_EQ(s.Bajty(), predtym) << p.nazov;
        EXPECT_TRUE(Drzi(*s.box, s.ocakavane)) << p.nazov;
    }
    ASSERT_TRUE(s.Pridaj(5));
}

TEST(Outbox, NothingIsWrittenWhileItIsNotOpen)
{
    Schranka s;
    ASSERT_TRUE(s.Pridaj(1));
    s.box->close();
    EXPECT_EQ(s.box->count(), 0u);
    const QByteArray predtym = s.Bajty();
    EXPECT_TRUE(Fails(s.box->add(Kosik(2), *Predaj(2)), QStringLiteral("nie je otvorený")));
    EXPECT_TRUE(Fails(s.box->sent(Kosik(1)), QStringLiteral("nie je otvorený")));
    EXPECT_EQ(s.Bajty(), predtym);
}

TEST(Outbox, ASecondOutboxOnTheFolderCannotOpenIt)
{
    Schranka s;
    ASSERT_TRUE(s.Pridaj(1));
    Outbox druha(s.dir.path(QStringLiteral(".")));
    const Result<> otvorena = druha.open();
    EXPECT_TRUE(Fails(otvorena, QStringLiteral("používa iný program")));
    EXPECT_TRUE(otvorena.error().contains(Subor));
    EXPECT_FALSE(druha.isOpen());
    EXPECT_TRUE(Fails(druha.add(Kosik(2), *Predaj(2))));
    // The first one goes on, and once it is closed, the second one finds its sales.
    ASSERT_TRUE(s.Pridaj(2));
    s.box->close();
    ASSERT_TRUE(Ok(druha.open()));
    EXPECT_TRUE(Drzi(druha, s.ocakavane));
}

TEST(Outbox, AMissingFolderIsNotMade)
{
    WorkDir dir;
    Outbox box(dir.path(QStringLiteral("nie-je")));
    EXPECT_TRUE(Fails(box.open(), QStringLiteral("neexistuje")));
    EXPECT_FALSE(dir.exists(QStringLiteral("nie-je")));
}

// ---------------------------------------------------------------------------------------------
// An append torn by a crash, at every byte of its record.

// The operation whose append is torn or fails, on an outbox that holds sales 1 and 3 (2 was sent),
// or for the last sale sent, sale 1 alone (3 was sent too).
struct Operacia {
    const char* nazov;
    int predaj;
    bool pridanie;
    // Whether the file goes back to its header afterwards.
    bool poslednyOdoslany;
};

const Operacia Operacie[] = {
    {"Add", 9, true, false},
    {"AddWithoutLines", 10, true, false},
    {"Sent", 3, false, false},
    {"SentLast", 1, false, true},
};

// The record the operation appends.
QByteArray ZaznamOperacie(const Operacia& o)
{
    return o.pridanie ? ZaznamPridania(Kosik(o.predaj), *Predaj(o.predaj)) : ZaznamOdoslania(Kosik(o.predaj));
}

Result<> Urob(const Operacia& o, Outbox& box)
{
    return o.pridanie ? box.add(Kosik(o.predaj), *Predaj(o.predaj)) : box.sent(Kosik(o.predaj));
}

::testing::AssertionResult Urob(const Operacia& o, Schranka& s)
{
    return o.pridanie ? s.Pridaj(o.predaj) : s.Odoslany(o.predaj);
}

// What the file holds after the operation went through on `predtym`.
QByteArray Potom(const Operacia& o, const QByteArray& predtym)
{
    return o.poslednyOdoslany ? Hlavicka : predtym + ZaznamOperacie(o);
}

template <class Param> class NaSchranke : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Pridaj(1));
        ASSERT_TRUE(s.Pridaj(2));
        ASSERT_TRUE(s.Pridaj(3));
        ASSERT_TRUE(s.Odoslany(2));
        if (std::get<0>(this->GetParam()).poslednyOdoslany) {
            ASSERT_TRUE(s.Odoslany(3));
        }
        predtym = s.Bajty();
        potvrdene = s.ocakavane;
    }
    Schranka s;
    QByteArray predtym;
    // The sales acknowledged before the operation.
    Ocakavane potvrdene;
};

template <class Param> std::string NazovPripadu(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<0>(info.param).nazov) + "_" + std::get<1>(info.param).nazov;
}

// How the torn record lies on the disk: cut short, or at its full length with zeros or stale
// bytes where its data did not arrive.
struct Roztrhnutie {
    const char* nazov;
    char vypln;
    bool celaDlzka;
};

const Roztrhnutie Roztrhnutia[] = {
    {"CutShort", 0, false}, {"ZerosBehind", 0, true}, {"StaleBehind", char(0xA5), true}};

using OutboxTornAppend = NaSchranke<std::tuple<Operacia, Roztrhnutie>>;

TEST_P(OutboxTornAppend, CostsOnlyTheRecordAtEveryByte)
{
    const auto& [operacia, roztrhnutie] = GetParam();
    const QByteArray zaznam = ZaznamOperacie(operacia);
    // The record composed here is the one the operation appends.
    {
        Schranka kopia;
        kopia.dir.write(Subor, predtym);
        kopia.ocakavane = potvrdene;
        ASSERT_TRUE(kopia.Znova());
        ASSERT_TRUE(Urob(operacia, kopia));
        ASSERT_EQ(kopia.Bajty(), Potom(operacia, predtym));
        if (operacia.poslednyOdoslany) {
            // Its record stands between the append and the cut back to the header.
            FailingFileSystem subory;
            subory.setFails(FailingFileSystem::Step::Truncate, Subor, true);
            kopia.dir.write(Subor, predtym);
            kopia.ocakavane = potvrdene;
            ASSERT_TRUE(kopia.Znova());
            ASSERT_TRUE(Urob(operacia, kopia));
            ASSERT_EQ(kopia.Bajty(), predtym + zaznam);
        }
    }

    for (qsizetype n = 0; n < zaznam.size(); ++n) {
        SCOPED_TRACE(n);
        QByteArray roztrhnuty = zaznam.left(n);
        if (roztrhnutie.celaDlzka)
            roztrhnuty.append(zaznam.size() - n, roztrhnutie.vypln);
        // The bytes that did not arrive may be the ones the record holds there (a count of 0 lines).
        if (roztrhnuty == zaznam)
            continue;
        s.box->close();
        s.dir.write(Subor, predtym + roztrhnuty);
        s.ocakavane = potvrdene;
        ASSERT_TRUE(s.Znova());
        ASSERT_EQ(s.Bajty(), predtym);
        // The next sale goes where the torn one was, and a start finds it.
        ASSERT_TRUE(s.Pridaj(20));
        ASSERT_TRUE(s.Znova());
        ASSERT_EQ(s.Bajty(), predtym + ZaznamPridania(Kosik(20), *Predaj(20)));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, OutboxTornAppend,
                         ::testing::Combine(::testing::ValuesIn(Operacie), ::testing::ValuesIn(Roztrhnutia)),
                         NazovPripadu<OutboxTornAppend::ParamType>);

// ---------------------------------------------------------------------------------------------
// Writes that fail.

struct Zlyhanie {
    const char* nazov;
    std::function<void(FailingFileSystem&)> nastav;
    // What the failure says.
    QString dovod;
    // The bytes of the record that reach the file; -1: all of them.
    qsizetype zapisane;
};

const Zlyhanie Zlyhania[] = {
    {"NothingWritten", [](FailingFileSystem& f) { f.setWriteBudget(Subor, 0); },
     QStringLiteral("na disku nie je voľné miesto"), 0},
    {"HalfWritten", [](FailingFileSystem& f) { f.setWriteBudget(Subor, 20); },
     QStringLiteral("na disku nie je voľné miesto"), 20},
    {"FlushFails", [](FailingFileSystem& f) { f.setFails(FailingFileSystem::Step::Flush, Subor, true); },
     QStringLiteral("chyba vstupu alebo výstupu zariadenia"), -1},
};

using OutboxFailedWrite = NaSchranke<std::tuple<Operacia, Zlyhanie>>;

TEST_P(OutboxFailedWrite, IsReportedLeavesNothingAndCanBeDoneLater)
{
    const auto& [operacia, zlyhanie] = GetParam();
    {
        FailingFileSystem subory;
        zlyhanie.nastav(subory);
        const Result<> vysledok = Urob(operacia, *s.box);
        EXPECT_TRUE(Fails(vysledok, QStringLiteral("Nepodarilo sa ")));
        EXPECT_TRUE(vysledok.error().contains(QStringLiteral("„%1“: %2.").arg(Subor, zlyhanie.dovod)))
            << vysledok.error().toStdString();
        EXPECT_FALSE(vysledok.error().contains(QStringLiteral("už nič nezapíše")));
        EXPECT_EQ(s.Bajty(), predtym);
        EXPECT_TRUE(Drzi(*s.box, potvrdene));
    }
    // The disk is well again: the same operation goes through where the failed one would have.
    ASSERT_TRUE(Urob(operacia, s));
    EXPECT_EQ(s.Bajty(), Potom(operacia, predtym));
    EXPECT_TRUE(s.Znova());
}

TEST_P(OutboxFailedWrite, WhenEvenTheCutFailsNothingMoreIsWrittenUntilTheNextStart)
{
    const auto& [operacia, zlyhanie] = GetParam();
    const QByteArray zaznam = ZaznamOperacie(operacia);
    const QByteArray zostalo = predtym + (zlyhanie.zapisane < 0 ? zaznam : zaznam.left(zlyhanie.zapisane));
    {
        FailingFileSystem subory;
        zlyhanie.nastav(subory);
        subory.setFails(FailingFileSystem::Step::Truncate, Subor, true);
        const Result<> vysledok = Urob(operacia, *s.box);
        EXPECT_TRUE(Fails(vysledok, zlyhanie.dovod));
        EXPECT_TRUE(Fails(vysledok, QStringLiteral("v tomto behu programu už nič nezapíše")));
        EXPECT_TRUE(Drzi(*s.box, potvrdene));
        EXPECT_EQ(s.Bajty(), zostalo);

        // The disk is well again, yet the outbox refuses every write in this run.
        subory.setWriteBudget(Subor, -1);
        subory.setFails(FailingFileSystem::Step::Flush, Subor, false);
        subory.setFails(FailingFileSystem::Step::Truncate, Subor, false);
        EXPECT_TRUE(Fails(s.box->add(Kosik(11), *Predaj(11)), QStringLiteral("už nič nezapíše")));
        for (const Cakajuci& c : potvrdene)
            EXPECT_TRUE(Fails(s.box->sent(c.kosik), QStringLiteral("už nič nezapíše")));
        EXPECT_EQ(s.Bajty(), zostalo);
        EXPECT_TRUE(Drzi(*s.box, potvrdene));
    }
    // The next start cuts a torn record off; a whole one stands, as if the operation had gone
    // through (a sale sent twice is one sale on the server).
    s.ocakavane = potvrdene;
    if (zlyhanie.zapisane < 0 && operacia.pridanie)
        s.ocakavane.push_back({Kosik(operacia.predaj), Predaj(operacia.predaj)});
    if (zlyhanie.zapisane < 0 && !operacia.pridanie)
        std::erase_if(s.ocakavane, [&](const Cakajuci& c) { return c.kosik == Kosik(operacia.predaj); });
    ASSERT_TRUE(s.Znova());
    EXPECT_EQ(s.Bajty(), zlyhanie.zapisane < 0 ? Potom(operacia, predtym) : predtym);
    ASSERT_TRUE(s.Pridaj(12));
    EXPECT_TRUE(s.Znova());
}

INSTANTIATE_TEST_SUITE_P(Ways, OutboxFailedWrite,
                         ::testing::Combine(::testing::ValuesIn(Operacie), ::testing::ValuesIn(Zlyhania)),
                         NazovPripadu<OutboxFailedWrite::ParamType>);

TEST(Outbox, TheLastSaleSentStandsWhenTheFileCannotGoBackToItsHeader)
{
    Schranka s;
    ASSERT_TRUE(s.Pridaj(1));
    const QByteArray predtym = s.Bajty();
    {
        FailingFileSystem subory;
        subory.setFails(FailingFileSystem::Step::Truncate, Subor, true);
        ASSERT_TRUE(s.Odoslany(1));
        EXPECT_EQ(s.Bajty(), predtym + ZaznamOdoslania(Kosik(1)));
        // The next sale goes behind the record of the one sent.
        ASSERT_TRUE(s.Pridaj(2));
        EXPECT_EQ(s.Bajty(), predtym + ZaznamOdoslania(Kosik(1)) + ZaznamPridania(Kosik(2), *Predaj(2)));
        ASSERT_TRUE(s.Odoslany(2));
    }
    // The next start finds nothing waiting and cuts the file back itself.
    ASSERT_TRUE(s.Znova());
    EXPECT_EQ(s.Bajty(), Hlavicka);
}

// ---------------------------------------------------------------------------------------------
// Opening.

TEST(Outbox, AnOpenThatFailsSaysWhyAndALaterOneWorks)
{
    struct Pripad {
        const char* nazov;
        QByteArray subor;
        std::function<void(FailingFileSystem&)> nastav;
        QString dovod;
    };
    const QByteArray sPredajom = Hlavicka + ZaznamPridania(Kosik(1), *Predaj(1));
    const QByteArray roztrhnuty = sPredajom + ZaznamPridania(Kosik(2), *Predaj(2)).left(30);
    const Pripad pripady[] = {
        {"open refused", sPredajom,
         [](FailingFileSystem& f) {
             f.failWhen([](FailingFileSystem::Step krok, const QString& cesta) {
                 return krok == FailingFileSystem::Step::Open && cesta.endsWith(Subor) ? EACCES : 0;
             });
         },
         QStringLiteral("Nepodarilo sa otvoriť súbor nákupov na odoslanie „")},
        {"header not written", QByteArray(), [](FailingFileSystem& f) { f.setWriteBudget(Subor, 3); },
         QStringLiteral("Nepodarilo sa zapísať hlavičku do súboru nákupov na odoslanie „")},
        {"header not flushed", QByteArray("ODO"),
         [](FailingFileSystem& f) { f.setFails(FailingFileSystem::Step::Flush, Subor, true); },
         QStringLiteral("Nepodarilo sa zapísať hlavičku do súboru nákupov na odoslanie „")},
        {"torn record not cut", roztrhnuty,
         [](FailingFileSystem& f) { f.setFails(FailingFileSystem::Step::Truncate, Subor, true); },
         QStringLiteral("o neúplný posledný záznam")},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazov);
        WorkDir dir;
        dir.write(Subor, p.subor);
        Outbox box(dir.path(QStringLiteral(".")));
        {
            FailingFileSystem subory;
            p.nastav(subory);
            const Result<> otvorena = box.open();
            EXPECT_TRUE(Fails(otvorena, p.dovod));
            EXPECT_TRUE(otvorena.error().contains(QDir::toNativeSeparators(box.path())));
            EXPECT_FALSE(box.isOpen());
            EXPECT_EQ(box.count(), 0u);
        }
        ASSERT_TRUE(Ok(box.open()));
        EXPECT_EQ(box.count(), p.subor.startsWith(sPredajom) ? 1u : 0u);
        EXPECT_EQ(dir.read(Subor), p.subor.startsWith(sPredajom) ? sPredajom : Hlavicka);
    }
}

// A file that holds sales 1, 2 and 3 and the sending of 2, damaged; `zaznamy` are the offsets of its
// four records and of its end.
struct Poskodenie {
    const char* nazov;
    std::function<QByteArray(const QByteArray& subor, const std::vector<qsizetype>& zaznamy)> urob;
    // The message names the offset `zaznamy[zaznam]` as where the damage starts; -1: the file is
    // refused as a whole.
    int zaznam;
    // And it says this.
    QString dovod;
};

QByteArray Zmen(QByteArray b, qsizetype kde, char xorom)
{
    b[kde] = char(b[kde] ^ xorom);
    return b;
}

// Record `i` of the file.
QByteArray ZaznamSuboru(const QByteArray& subor, const std::vector<qsizetype>& zaznamy, std::size_t i)
{
    const qsizetype koniec = i + 1 < zaznamy.size() ? zaznamy[i + 1] : subor.size();
    return subor.mid(zaznamy[i], koniec - zaznamy[i]);
}

// The file with record `i` replaced by `novy`.
QByteArray Nahrad(const QByteArray& subor, const std::vector<qsizetype>& zaznamy, std::size_t i,
                  const QByteArray& novy)
{
    const QByteArray stary = ZaznamSuboru(subor, zaznamy, i);
    return subor.left(zaznamy[i]) + novy + subor.mid(zaznamy[i] + stary.size());
}

const Poskodenie Poskodenia[] = {
    {"ABodyByte", [](const QByteArray& b, const auto& z) { return Zmen(b, z[0] + 13 + 36 + 6, 0x40); }, 0,
     QStringLiteral("kontrolnému súčtu, za ním však nasledujú ďalšie záznamy")},
    {"ABasketByte", [](const QByteArray& b, const auto& z) { return Zmen(b, z[1] + 13 + 3, 0x01); }, 1,
     QStringLiteral("kontrolnému súčtu")},
    {"ACheckByte", [](const QByteArray& b, const auto& z) { return Zmen(b, z[2] + 7, char(0x80)); }, 2,
     QStringLiteral("kontrolnému súčtu")},
    {"AKindByte", [](const QByteArray& b, const auto& z) { return Zmen(b, z[0], 0x03); }, 0,
     QStringLiteral("kontrolnému súčtu")},
    {"ALengthChanged", [](const QByteArray& b, const auto& z) { return Zmen(b, z[1] + 1, 0x01); }, 1,
     QStringLiteral("nasledujú ďalšie záznamy")},
    {"ALengthPastTheEnd", [](const QByteArray& b, const auto& z) { return Zmen(b, z[0] + 3, 0x10); }, 0,
     QStringLiteral("súbor však končí po")},
    {"ARecordZeroed",
     [](const QByteArray& b, const auto& z) {
         return Nahrad(b, z, 1, QByteArray(ZaznamSuboru(b, z, 1).size(), '\0'));
     },
     1, QStringLiteral("nasledujú ďalšie záznamy")},
    {"BytesLostInTheMiddle",
     [](const QByteArray& b, const auto& z) { return b.left(z[1] + 40) + b.mid(z[1] + 45); }, 1,
     QStringLiteral("nasledujú ďalšie záznamy")},
    {"ATornRecordBeforeASoundOne",
     [](const QByteArray& b, const auto& z) { return b.left(z[3] + 20) + b.mid(z[3]); }, 3,
     QStringLiteral("nasledujú ďalšie záznamy")},
    // Sound records that this program does not write, last in the file or not.
    {"AnUnknownKind", [](const QByteArray& b, const auto&) { return b + Zaznam(3, Kosik(5)); }, 4,
     QStringLiteral("neznámeho druhu 3")},
    {"AnUpperCaseBasket", [](const QByteArray& b, const auto&) { return b + Zaznam(2, Kosik(1).toUpper()); },
     4, QStringLiteral("neuvádza platný kľúč košíka")},
    {"ANullBasket",
     [](const QByteArray& b, const auto& z) {
         return Nahrad(b, z, 3, Zaznam(2, QUuid().toByteArray(QUuid::WithoutBraces)));
     },
     3, QStringLiteral("neuvádza platný kľúč košíka")},
    {"ASentRecordTooLong", [](const QByteArray& b, const auto&) { return b + Zaznam(2, Kosik(1) + "x"); }, 4,
     QStringLiteral("má 1 bajtov navyše")},
    {"ASaleAddedTwice", [](const QByteArray& b, const auto& z) { return b + ZaznamSuboru(b, z, 0); }, 4,
     QStringLiteral("ktorý už čaká")},
    {"APurchaseRecordCutShort",
     [](const QByteArray& b, const auto& z) {
         QByteArray telo = ZaznamSuboru(b, z, 0).mid(13);
         return b + Zaznam(1, telo.chopped(4));
     },
     4, QStringLiteral("záznam nákupu na bajte")},
    {"APurchaseLineAtZero",
     [](const QByteArray& b, const auto& z) {
         QByteArray telo = ZaznamSuboru(b, z, 0).mid(13);
         telo.chop(4);
         telo.append(4, '\0');
         return Nahrad(b, z, 0, Zaznam(1, telo));
     },
     0, QStringLiteral("nie je taký, aký tento program zapisuje")},
    {"APurchaseWithBytesBehind",
     [](const QByteArray& b, const auto& z) { return b + Zaznam(1, ZaznamSuboru(b, z, 0).mid(13) + "x"); }, 4,
     QStringLiteral("nie je taký, aký tento program zapisuje")},
    // Not an outbox.
    {"AnotherMagic", [](const QByteArray& b, const auto&) { return Zmen(b, 8, 0x20); }, -1,
     QStringLiteral("nezačína hlavičkou „ODOSLANIE“")},
    {"ANewerVersion", [](const QByteArray& b, const auto&) { return Zmen(b, 9, 0x03); }, -1,
     QStringLiteral("má verziu 2, ktorú tento program nepozná")},
    {"ThePurchasesFile", [](const QByteArray&, const auto&) { return "NAKUP" + ZaznamPrikladuNakupu(); }, -1,
     QStringLiteral("nezačína hlavičkou")},
    {"ShorterThanItsHeader", [](const QByteArray&, const auto&) { return QByteArray("ODOSLANIa"); }, -1,
     QStringLiteral("nezačína hlavičkou")},
};

class OutboxDamage : public ::testing::TestWithParam<Poskodenie> {};

TEST_P(OutboxDamage, IsRefusedAndTheFileIsLeftByteForByte)
{
    Schranka s;
    std::vector<qsizetype> zaznamy;
    for (int i : {1, 2, 3}) {
        zaznamy.push_back(s.Bajty().size());
        ASSERT_TRUE(s.Pridaj(i));
    }
    zaznamy.push_back(s.Bajty().size());
    ASSERT_TRUE(s.Odoslany(2));
    zaznamy.push_back(s.Bajty().size());
    s.box->close();

    const QByteArray poskodeny = GetParam().urob(s.Bajty(), zaznamy);
    s.dir.write(Subor, poskodeny);
    Outbox box(s.dir.path(QStringLiteral(".")));
    const Result<> otvorena = box.open();
    EXPECT_TRUE(Fails(otvorena, GetParam().dovod));
    const QString& text = otvorena.error();
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Súbor nákupov na odoslanie „%1“ ").arg(QDir::toNativeSeparators(box.path()))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nič sa doň nezapíše"))) << text.toStdString();
    const QString miesto = GetParam().zaznam < 0
                               ? QString()
                               : QStringLiteral("je poškodený od bajtu %1: ").arg(zaznamy[GetParam().zaznam]);
    EXPECT_TRUE(text.contains(miesto)) << text.toStdString();
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.count(), 0u);
    EXPECT_TRUE(Fails(box.add(Kosik(7), *Predaj(7))));
    EXPECT_EQ(s.dir.read(Subor), poskodeny);
}

INSTANTIATE_TEST_SUITE_P(Ways, OutboxDamage, ::testing::ValuesIn(Poskodenia),
                         [](const auto& info) { return std::string(info.param.nazov); });

} // namespace
