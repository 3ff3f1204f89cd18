#pragma once

#include "model/Hudba.h"
#include "model/Nakup.h"

#include "TestGoods.h"
#include "WorkDir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The example goods item and purchase whose records (ZaznamPrikladuTovaru, ZaznamPrikladuNakupu
// in WorkDir.h) are 47 and 36 bytes long.
Hudba PrikladTovaru();
std::unique_ptr<Nakup> PrikladNakupu();

// Every stored field, the composed name and the record position.
void OcakavajRovnake(const Hudba& a, const Hudba& b);
// The date, the total and every line.
void OcakavajRovnake(const Nakup& a, const Nakup& b);

// `povodne` and `teraz` differ in exactly the byte at `pozicia`, which became `hodnota`.
::testing::AssertionResult LisiSaLenBajtom(const QByteArray& povodne, const QByteArray& teraz,
                                           qsizetype pozicia, char hodnota);

// How the operation of storage_zabity_krok ended: killed before the step asked for, or at its
// own end (exit code 0, or 1 with the reason in `vystup`).
struct Zabitie {
    bool zabity = false;
    int kod = 0;
    QString vystup;
};
// Runs storage_zabity_krok with `argumenty` ("obnova …" or "vycistenie") on the databases in
// `adresar`, killed before its step `krok`.
Zabitie ZabiPriKroku(int krok, const QString& adresar, const QStringList& argumenty);
