#pragma once

#include "model/Oddelenie.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Checks shared by the department tests: walk a chain through `Dalsi` and compare it with the
// lists and with every position operation.
namespace retaz {

std::unique_ptr<Hudba> NovyTovar(const QString& nazov, std::uint32_t znacka = 0);
std::unique_ptr<::Nakup> NovyNakup(double datum, float cena, std::uint32_t znacka = 0);

// The chain as `Dalsi` gives it; stops after count + 1 steps, so a cycle shows as a longer chain.
std::vector<Hudba*> Tovary(const Oddelenie& d);
std::vector<::Nakup*> Nakupy(const Oddelenie& d);

QStringList Nazvy(const Oddelenie& d);                        // names along the chain
QStringList NazvyZoznamu(const Oddelenie& d);                 // names in order of addition
std::vector<std::uint32_t> Znacky(const Oddelenie& d);        // PoziciaZaznamu along the goods chain
std::vector<std::uint32_t> ZnackyNakupov(const Oddelenie& d); // PoziciaZaznamu along the purchase chain

// Head, one visit of every listed item, the end, and the agreement of TovarNaPozicii,
// PoziciaTovaru and PredchodcaTovaru with the walk; with sorting on (unless told not to), also the name
// order.
testing::AssertionResult TovarySedia(const Oddelenie& d, bool kontrolujPoradie = true);
// The same for the purchase chain (without its order, which the tests check themselves).
testing::AssertionResult NakupySedia(const Oddelenie& d);

} // namespace retaz
