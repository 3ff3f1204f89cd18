#include "report/UdajePrehladu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct PripadStupnice {
    double najviac;
    double vrch;
    double krok;
};

void PrintTo(const PripadStupnice& p, std::ostream* os)
{
    *os << "up to " << p.najviac;
}

class Stupnica : public ::testing::TestWithParam<PripadStupnice> {};

// The value axis of the overview: from 0 to the first round amount that holds the largest month,
// in at most five steps of 1, 2 or 5 times a power of ten, never less than a whole crown.
TEST_P(Stupnica, HoldsTheLargestMonthInRoundSteps)
{
    const PripadStupnice& p = GetParam();
    const UdajePrehladu::Stupnica s = UdajePrehladu::StupnicaDo(p.najviac);
    EXPECT_EQ(s.Vrch, p.vrch);
    EXPECT_EQ(s.Krok, p.krok);
    EXPECT_LE(s.Vrch / s.Krok, 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stupnica,
    ::testing::Values(
        // Nothing above 0 to show (no sales, returns, or what a damaged file may hold): 0 to 1.
        PripadStupnice{0, 1, 1}, PripadStupnice{-250, 1, 1},
        PripadStupnice{std::numeric_limits<double>::quiet_NaN(), 1, 1},
        PripadStupnice{std::numeric_limits<double>::infinity(), 1, 1},
        // Below a crown or two the steps stay whole.
        PripadStupnice{0.3, 1, 1}, PripadStupnice{1, 1, 1}, PripadStupnice{1.5, 2, 1},
        PripadStupnice{7, 8, 2}, PripadStupnice{78, 80, 20}, PripadStupnice{100, 100, 20},
        PripadStupnice{101, 150, 50}, PripadStupnice{999, 1000, 200}, PripadStupnice{1000, 1000, 200},
        PripadStupnice{12345.6, 15000, 5000}, PripadStupnice{1715647497, 2e9, 5e8}));

} // namespace
