/*
 * Checks the shared value types and rounding helpers against literal results: sentinel values,
 * paper and file-type lookups, coordinate and extent comparison, extent text, substrings, and
 * rounding to digits or multiples. The tests share no data, and the one that switches the locale
 * confines the switch to a block. Lookups that find nothing are expected to answer with an empty
 * string or a zero pair.
 */
#include "app/AppTypes.h"
#include "app/MathUtils.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>


TEST(AppTypes, UnsetValuesAndArcSecondFactors)
{
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(App::UnsetInteger(), -2147483647 - 1);
    EXPECT_EQ(App::UnsetDouble, -999999999.9);
    EXPECT_NEAR(App::RadToArcSec * App::ArcSecToRad, 1.0, 1e-15);
    // The constant is not bit-equal to this quotient, so replacing it by the computed value fails
    // here.
    EXPECT_NE(App::Pi / 648000.0, App::ArcSecToRad);
}

TEST(AppTypes, PaperSizesAndNames)
{
    EXPECT_EQ(App::GetPaperSizeMm(4, 1), std::make_pair(210, 297));
    EXPECT_EQ(App::GetPaperSizeMm(4, 0), std::make_pair(297, 210));
    EXPECT_EQ(App::GetPaperSizeMm(7, 1), std::make_pair(0, 0));
    EXPECT_EQ(App::GetPaperSizeName(0), "A0");
    EXPECT_EQ(App::GetPaperSizeName(5), "");
    EXPECT_EQ(App::GetResolutionName(2), "High");
    EXPECT_EQ(App::GetInfoPositionName(-1), "");
    EXPECT_EQ(App::GetGraphicsFileTypeName(App::GraphicsFileType::Unknown), "");
}

TEST(AppTypes, GraphicsFileTypeComesFromTheExtension)
{
    EXPECT_TRUE(App::IsShapefilePath("/a/b/coast.Shp"));
    // Only the last extension counts, and its case does not matter.
    EXPECT_FALSE(App::IsShapefilePath("/a/b/coast.shp.bak"));
    EXPECT_TRUE(App::IsDxfPath("x.DXF"));
    App::GraphicsFileAttributes none("/data/noext", true, 0xFF0000, 0xFFFFFF);
    EXPECT_EQ(none.type, App::GraphicsFileType::Unknown);
    EXPECT_FALSE(none.IsKnownType());
    App::GraphicsFileAttributes csv("/data/poly.csv", false, 1, 2);
    EXPECT_EQ(csv.type, App::GraphicsFileType::CSV);
    EXPECT_TRUE(csv.IsKnownType());
    EXPECT_TRUE(csv.reportPlot);
    EXPECT_EQ(csv.GetTypeName(), "CSV");
}

TEST(AppTypes, CoordinatesCompareWithinTenToTheMinusTen)
{
    // The tolerance lies between the two offsets: 5e-11 still matches, 2e-10 does not.
    EXPECT_TRUE(coord_struct::Equals({1.0, 2.0}, {1.0 + 5e-11, 2.0}));
    EXPECT_FALSE(coord_struct::Equals({1.0, 2.0}, {1.0 + 2e-10, 2.0}));
    coord_struct c;
    EXPECT_EQ(c.E, 0.0);
    EXPECT_EQ(c.N, 0.0);
}

TEST(AppTypes, ExtentValiditySnapAndText)
{
    // Arguments run Emin, Emax, Nmin, Nmax. Zero width or height makes an extent invalid, but
    // reversed bounds such as 10 to 0 do not.
    EXPECT_FALSE(App::MakeExtent(1, 1, 2, 2).IsValid());
    EXPECT_FALSE(App::MakeExtent(0, 10, 5, 5).IsValid());
    EXPECT_TRUE(App::MakeExtent(10, 0, 0, 5).IsValid());
    extent_struct e = App::MakeExtent(12.5, 187, -12, 99.9);
    // Each bound moves outward to a multiple of 100: 12.5 to 0, 187 to 200, -12 to -100 and 99.9
    // to 100.
    e.SnapOutward(100);
    EXPECT_TRUE(extent_struct::Equals(e, App::MakeExtent(0, 200, -100, 100)));
    EXPECT_EQ(App::FormatExtent(extent_struct{}), "Emin=0.00,Emax=0.00,Nmin=0.00,Nmax=0.00");
    // A negative margin shrinks the extent on all four sides.
    e.Expand(-10);
    EXPECT_EQ(App::FormatExtent(e), "Emin=10.00,Emax=190.00,Nmin=-90.00,Nmax=90.00");
}

TEST(AppTypes, ExtentTextUsesAPeriodUnderACommaLocale)
{
    std::string text;
    {
        TestSupport::CommaLocale comma;
        if (!comma.Active())
            GTEST_SKIP() << "de_DE.UTF-8 locale not generated";
        text = App::FormatExtent(App::MakeExtent(1.5, 2.25, -3.125, 4));
    }
    // -3.125 is exact in binary, so this is a true tie, and it goes to the even digit: -3.12.
    EXPECT_EQ(text, "Emin=1.50,Emax=2.25,Nmin=-3.12,Nmax=4.00");
}

TEST(AppTypes, SubStringShortensPastTheEnd)
{
    // Positions count from one, so position 2 is "b".
    EXPECT_EQ(App::SubString("abcdef", 2, 3), "bcd");
    EXPECT_EQ(App::SubString("abcdef", 5, 10), "ef");
    EXPECT_EQ(App::SubString("abcdef", 9, 2), "");
    EXPECT_TRUE(App::TextPairEquals({"a", "b"}, {"a", "b"}));
    EXPECT_FALSE(App::TextPairEquals({"a", "b"}, {"a", "B"}));
}

struct RoundCase {
    double x;
    int n;
    double expected;
};

TEST(MathUtils, RoundToTakesHalvesTowardPlusInfinity)
{
    // For example -1.25 at one digit scales to -12.5, whose half goes up to -12, giving -1.2.
    const RoundCase cases[] = {{1.25, 1, 1.3}, {-1.25, 1, -1.2}, {-1.5, 0, -1.0}, {2.5, 0, 3.0},
                               {-2.5, 0, -2.0}, {2.345, 2, 2.35}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Utils::RoundTo(c.x, c.n), c.expected) << c.x << " to " << c.n;
    EXPECT_EQ(Utils::RoundHalfUp(-2.5), -2.0);
}

TEST(MathUtils, MultiplesOfFive)
{
    EXPECT_EQ(Utils::RoundUpToMultiple(-7, 5), -5);
    EXPECT_EQ(Utils::RoundDownToMultiple(-7, 5), -10);
    // 7.5 lies midway between 5 and 10 and gives 5, so this tie does not go up as in RoundTo.
    EXPECT_EQ(Utils::RoundToNearestMultiple(7.5, 5), 5);
    // A zero or negative step returns the value unchanged.
    EXPECT_EQ(Utils::RoundUpToMultiple(-7, 0), -7);
    EXPECT_EQ(Utils::RoundDownToMultiple(7, -1), 7);
}
