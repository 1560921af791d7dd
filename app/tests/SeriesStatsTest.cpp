/*
 * Checks the running count, smallest, largest and mean of a number series, the pair of such series
 * that makes a coordinate extent, and the west and east ends of a set of longitudes. Each test
 * feeds new objects value by value and reads the results, so no state passes between tests. Unset
 * values may be added anywhere and must leave the results alone.
 */
#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/SeriesStats.h"

#include <vector>

namespace {

TEST(SeriesStats, NewSeriesIsEmpty)
{
    // The zeros below are what an empty series answers, so HasValues has to be asked to tell them
    // from real values.
    const Utils::SeriesStats stats;
    EXPECT_EQ(stats.GetCount(), 0);
    EXPECT_FALSE(stats.HasValues());
    EXPECT_EQ(stats.GetMean(), 0.0);
    EXPECT_EQ(stats.GetMin(), 0.0);
    EXPECT_EQ(stats.GetMax(), 0.0);
}

TEST(SeriesStats, SkipsUnsetValues)
{
    Utils::SeriesStats stats;
    stats.Add(-5.0);
    stats.Add(3.0);
    stats.Add(App::UnsetDouble);
    EXPECT_EQ(stats.GetCount(), 2);
    EXPECT_EQ(stats.GetMin(), -5.0);
    EXPECT_EQ(stats.GetMax(), 3.0);
    // (-5 + 3) / 2 = -1; counting the unset value would change both the sum and the divisor.
    EXPECT_EQ(stats.GetMean(), -1.0);
    stats.Reset();
    EXPECT_FALSE(stats.HasValues());
    EXPECT_EQ(stats.Sum, 0.0);
}

TEST(SeriesStats, FirstValueSetsBothEnds)
{
    Utils::SeriesStats positive;
    positive.Add(12.5);
    positive.Add(20.0);
    EXPECT_EQ(positive.GetMin(), 12.5);  // the empty series' zero never takes part
    Utils::SeriesStats negative;
    negative.Add(-7.0);
    negative.Add(-9.0);
    // With negative values only, a largest value that started from zero would wrongly stay 0.
    EXPECT_EQ(negative.GetMax(), -7.0);
    EXPECT_EQ(negative.GetMin(), -9.0);
    EXPECT_EQ(negative.GetMean(), -8.0);
}

TEST(SeriesStats, CoordSeriesNeedsBothAxes)
{
    Utils::CoordSeriesStats stats;
    stats.Add(App::UnsetDouble, 10.0);
    EXPECT_FALSE(stats.HasValues());
    // The axes count separately: the northing is kept although its easting is unset.
    EXPECT_EQ(stats.Northings.GetCount(), 1);
    EXPECT_EQ(stats.Eastings.GetCount(), 0);
    stats.Add(1.0, App::UnsetDouble);
    // One value on each axis is enough, even from two different calls.
    EXPECT_TRUE(stats.HasValues());
}

TEST(SeriesStats, CoordSeriesExtent)
{
    Utils::CoordSeriesStats stats;
    const extent_struct empty = stats.GetExtent();
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Emin, 0.0);
    EXPECT_EQ(empty.Nmax, 0.0);

    stats.AddCoord(coord_struct::Make(1.0, 10.0));
    stats.Add(3.0, 5.0);
    const extent_struct extent = stats.GetExtent();
    EXPECT_EQ(extent.Emin, 1.0);
    EXPECT_EQ(extent.Emax, 3.0);
    EXPECT_EQ(extent.Nmin, 5.0);
    EXPECT_EQ(extent.Nmax, 10.0);
    EXPECT_TRUE(extent.IsValid());
    EXPECT_EQ(stats.GetMinE(), 1.0);
    EXPECT_EQ(stats.GetMaxN(), 10.0);
}

}  // namespace

TEST(SeriesStats, LongitudesAcrossTheAntimeridianHaveTheirWestAboveTheirEast)
{
    // Radians in one degree; the series takes and returns radians, the table below is in degrees.
    constexpr double Degree = 0.017453292519943295;
    struct Case {
        std::vector<double> degrees;
        bool crosses;
        // When the set crosses, west is the larger number: 179.93, 179.95, -179.94 and -179.93 run
        // eastward over 0.14 degrees, from 179.93 to -179.93.
        double west, east;
    };
    const Case cases[] = {
        // Everywhere else west and east are the smallest and the largest, as before.
        {{2.9, 3.1, 3.0}, false, 2.9, 3.1},
        {{-0.01, 0.01}, false, -0.01, 0.01},
        {{-179.93, -179.5}, false, -179.93, -179.5},
        {{170.0, 179.99}, false, 170.0, 179.99},
        // 160 degrees through 0 against 200 through 180: no crossing.
        {{-80.0, 80.0}, false, -80.0, 80.0},
        // The short way round from 179.93 E to 179.93 W crosses 180 degrees.
        {{179.93, -179.93, 179.95, -179.94}, true, 179.93, -179.93},
        // 160 degrees through 180 against 200 through 0.
        {{100.0, -100.0}, true, 100.0, -100.0},
        {{180.0, -179.9}, true, 180.0, -179.9},
    };
    for (const Case& c : cases) {
        Utils::LongitudeSeriesStats longitudes;
        EXPECT_FALSE(longitudes.HasValues());
        for (const double value : c.degrees)
            longitudes.Add(value * Degree);
        // Must move neither end.
        longitudes.Add(App::UnsetDouble);
        EXPECT_EQ(longitudes.CrossesAntimeridian(), c.crosses) << c.degrees.front();
        EXPECT_DOUBLE_EQ(longitudes.GetWest(), c.west * Degree) << c.degrees.front();
        EXPECT_DOUBLE_EQ(longitudes.GetEast(), c.east * Degree) << c.degrees.front();
    }
}
