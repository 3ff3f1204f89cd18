#pragma once

#include "model/Hudba.h"
#include "model/Nakup.h"

#include "WorkDir.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

// The example goods item and purchase whose records (ZaznamPrikladuTovaru, ZaznamPrikladuNakupu
// in WorkDir.h) are 47 and 36 bytes long.
Hudba PrikladTovaru();
std::unique_ptr<Nakup> PrikladNakupu();

// The record bytes the writer gives an item.
QByteArray ZaznamTovaru(const Hudba& tovar);

// Every stored field, the composed name and the record position.
void OcakavajRovnake(const Hudba& a, const Hudba& b);
// The date, the total and every line.
void OcakavajRovnake(const Nakup& a, const Nakup& b);

// `povodne` and `teraz` differ in exactly the byte at `pozicia`, which became `hodnota`.
::testing::AssertionResult LisiSaLenBajtom(const QByteArray& povodne, const QByteArray& teraz,
                                           qsizetype pozicia, char hodnota);
