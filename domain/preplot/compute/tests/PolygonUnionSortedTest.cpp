// The union with its swaths sorted across and its vertices filed by place gives the outline
// of every side tried against every swath, and it stops when asked.

#include "app/AppTypes.h"
#include "domain/preplot/compute/PolygonUnion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

coord_struct Corner(double E, double N) { return coord_struct::Make(E, N); }

std::vector<coord_struct> Outline(const std::vector<App::Swath>& swaths, bool everySwath)
{
    App::PolygonUnion polygonUnion;
    polygonUnion.TryEverySwath(everySwath);
    EXPECT_TRUE(polygonUnion.SetSwaths(swaths));
    return polygonUnion.GetOutline();
}

// Side by side sail line swaths in bin grid units (columns along I or rows along J) with
// ragged ends, gaps, overlaps, one bridged across a gap, some of a hair's skew and a few
// shifted by a tiny amount, as exclusions and rounding leave them.
std::vector<App::Swath> SurveySwaths(int count, bool alongJ, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ragged(-40.0, 40.0);
    std::uniform_int_distribution<int> pick(0, 19);
    std::vector<App::Swath> swaths;
    for (int k = 0; k < count; ++k) {
        const double low = 4.0 * k - (pick(random) == 0 ? 1.0 : 0.0);
        const double high = 4.0 * k + 4.0 + (pick(random) == 1 ? 2.0 : 0.0) + (pick(random) == 2 ? 1e-11 : 0.0);
        const double start = 100.0 + std::round(ragged(random));
        const double end = 900.0 + std::round(ragged(random)) + (pick(random) == 3 ? 3e-7 : 0.0);
        const double skew = pick(random) == 4 ? 4e-7 : 0.0;
        const auto at = [alongJ](double across, double along) {
            return alongJ ? Corner(across, along) : Corner(along, across);
        };
        swaths.emplace_back(at(low, start), at(high + skew, start), at(high, end), at(low, end));
        if (pick(random) == 5)
            swaths.emplace_back(at(low, 400.0), at(high, 400.0), at(high, 450.0), at(low, 450.0));
    }
    return swaths;
}

void ExpectSameOutline(const std::vector<coord_struct>& sorted, const std::vector<coord_struct>& every)
{
    ASSERT_EQ(sorted.size(), every.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i].E, every[i].E) << "vertex " << i;
        EXPECT_EQ(sorted[i].N, every[i].N) << "vertex " << i;
    }
}

}  // namespace

TEST(PolygonUnionSortedTest, GivesTheOutlineOfEverySideTriedAgainstEverySwath)
{
    for (const bool alongJ : {true, false}) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(alongJ) + " " + std::to_string(seed));
            const std::vector<App::Swath> swaths = SurveySwaths(300, alongJ, seed);
            const std::vector<coord_struct> sorted = Outline(swaths, false);
            EXPECT_GT(sorted.size(), 50u);
            ExpectSameOutline(sorted, Outline(swaths, true));
        }
    }
    // Oblique four-sided swaths, overlapping every way.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0.0, 1000.0);
    std::uniform_real_distribution<double> size(5.0, 80.0);
    std::vector<App::Swath> oblique;
    for (int k = 0; k < 200; ++k) {
        const double E = place(random), N = place(random), w = size(random), h = size(random);
        oblique.emplace_back(Corner(E, N), Corner(E + w, N + 0.3 * h), Corner(E + 0.7 * w, N + h),
                             Corner(E - 0.2 * w, N + 0.8 * h));
    }
    ExpectSameOutline(Outline(oblique, false), Outline(oblique, true));
}

TEST(PolygonUnionSortedTest, StopsWhenAskedAndGivesNoOutline)
{
    const std::vector<App::Swath> swaths = SurveySwaths(3000, true, 9);
    App::PolygonUnion polygonUnion;
    int asked = 0;
    EXPECT_FALSE(polygonUnion.SetSwaths(swaths, [&asked] { return ++asked == 2; }));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(polygonUnion.GetOutline().empty());
}
