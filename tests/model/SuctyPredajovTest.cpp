#include "model/SuctyPredajov.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Pripad {
    const char* nazov;
    std::vector<float> sucty;
    std::size_t najviac;
    std::vector<std::size_t> poradie;
};

void PrintTo(const Pripad& p, std::ostream* os)
{
    *os << p.nazov;
}

class SalesRanking : public ::testing::TestWithParam<Pripad> {};

// The best-selling album dialog names the first of the ranking, and the overview and the export
// list the ranking: a month whose every sum is 0 or below names its first album in all three.
TEST_P(SalesRanking, SalesFirstTheRestInTheOrderMet)
{
    const Pripad& p = GetParam();
    SuctyPredajov::ZoznamPredajov predaje;
    for (std::size_t i = 0; i < p.sucty.size(); ++i)
        predaje.emplace_back(QString::number(i), p.sucty[i], 0.0f);
    EXPECT_EQ(SuctyPredajov::Poradie(predaje, p.najviac), p.poradie);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Months, SalesRanking,
    ::testing::Values(Pripad{"Empty", {}, 10, {}},
                      Pripad{"LargestFirstEqualInListOrder", {1, 3, 2, 3}, 10, {1, 3, 2, 0}},
                      Pripad{"OnlyAsManyAsAskedFor", {1, 3, 2, 3}, 1, {1}},
                      Pripad{"EverySumZeroOrBelowKeepsTheListOrder", {-1, 0, -2}, 10, {0, 1, 2}},
                      Pripad{"NoSumAboveZeroNamesTheFirst", {-1, 0, -2}, 1, {0}},
                      Pripad{"SalesBeforeWhatSoldNothing", {0, -5, 2, NaN, 0.5f}, 10, {2, 4, 0, 1, 3}},
                      Pripad{"NoNumberSoldNothing", {NaN, -1}, 1, {0}}),
    [](const ::testing::TestParamInfo<Pripad>& info) { return std::string(info.param.nazov); });

} // namespace
