/*
 * Checks what newly made projection, bin grid, bookmark, polynomial and transformation records
 * hold, how bin grid parameters are compared, which text a method code gives, and which file type
 * numbers count as SPS.
 */
#include "app/DomainRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Domain;

TEST(ProjectionSummary, DefaultIsEmpty)
{
    const ProjectionSummary s;
    EXPECT_FALSE(s.hasGeographic);
    EXPECT_FALSE(s.hasProjection);
    // Goes through the nested summaries by address, so that each must start with code zero and no
    // name.
    for (const EntitySummary* e : {&s.crs, &s.geographicCRS, &s.datum, &s.ellipsoid.ellipsoid,
                                   &s.primeMeridian.primeMeridian, &s.projection, &s.method}) {
        EXPECT_EQ(e->code, 0);
        EXPECT_TRUE(e->name.empty());
    }
    EXPECT_TRUE(s.parameters.empty());
    EXPECT_EQ(s.toWGS84.xTranslation, 0.0);
    EXPECT_EQ(s.toWGS84.scaleDifference, 0.0);
    // The factor starts at one, so multiplying by it leaves a length unchanged.
    EXPECT_EQ(s.linearUnitFactor, 1.0);
}

TEST(BinGridParms, DefaultsAndExactComparison)
{
    const BinGridParms defaults;
    EXPECT_EQ(defaults.originI, 1.0);
    EXPECT_EQ(defaults.binWidthJ, 10.0);
    EXPECT_EQ(defaults.incrementJ, 1.0);
    BinGridParms other;
    EXPECT_TRUE(defaults.Equals(other));
    // Negative zero equals zero, so the comparison goes by value and not by bytes; there is no
    // tolerance either, as 1e-12 already differs.
    other.bearingJ = -0.0;
    EXPECT_TRUE(defaults.Equals(other));
    other.bearingJ = 1e-12;
    EXPECT_TRUE(defaults.Differs(other));
    other.bearingJ = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(defaults.Differs(other));
    // NaN is unequal to itself, so a record holding one differs even from itself.
    EXPECT_TRUE(other.Differs(other));
}

TEST(BinGridDefinition, MethodText)
{
    BinGridDefinition d;
    EXPECT_EQ(d.methodCode, 9666);
    EXPECT_EQ(d.maxI, 100.0);
    EXPECT_EQ(d.GetMethodText(), "I = J + 90\u00B0");
    d.methodCode = 1049;
    EXPECT_EQ(d.GetMethodText(), "I = J - 90\u00B0");
    d.methodCode = 9659;
    // A code other than the two above gives an empty text instead of an error.
    EXPECT_EQ(d.GetMethodText(), "");
    d.SetDefaultMethod();
    EXPECT_EQ(d.methodCode, 9666);
}

TEST(DomainRecords, SmallDefaults)
{
    const PlotBookmark b;
    EXPECT_EQ(b.id, 0);
    EXPECT_TRUE(b.trueScale);
    // A new extent has equal bounds, and without width or height it is not valid.
    EXPECT_FALSE(b.extent.IsValid());
    const PolynomialParms p;
    EXPECT_EQ(p.a.size(), 15u);
    EXPECT_EQ(p.b[14], 0.0);
    const TransformationSummary t;
    EXPECT_TRUE(t.parameters.empty());
    for (int type : {0, 3, 4, -1})
        EXPECT_FALSE(IsSPSFileType(type)) << type;
    EXPECT_TRUE(IsSPSFileType(1));
    EXPECT_TRUE(IsSPSFileType(2));
}
