// The 36 geodetic header texts: datums and ellipsoids, the three datum shifts,
// projection type, zone, parallels, origin, scale and oblique angles, grid and
// height units, and the comments that describe transformations instead of a
// shift that cannot be stated.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/tests/ProjectionTestSupport.h"
#include "domain/epsg/operations/tests/TransformationTestSupport.h"
#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "app/DomainRecords.h"
#include "UkooaTestSupport.h"

namespace {

using Domain::UkooaFileBuilderBase;
using Domain::UkooaGeodeticsEPSG;
using Domain::UkooaGeodeticsStrings;
using Domain::EPSG::CoordOp;
using Domain::EPSG::CoordRefSys;
using TransformationTest::ParameterSpec;
using UkooaTest::Blanks;
using UkooaTest::Padded;
using UkooaTest::WithCode;
using UkooaTest::WrittenFile;

// Pins the geodetic texts of a UKOOA header character for character. The tests fill the shared
// geodetics member, by hand or through Project, then either ask a builder for its numbered texts
// or write a whole block to a temporary file and cut its lines apart. Blocks of different file
// types pick different text numbers for the same fact, so both the numbering and the column widths
// are part of what is checked. Angles go into the projection parameters in radians, and Deg (pi /
// 180) converts them from degrees.
constexpr double Deg = 0.017453292519943295;
// First form of a shift: three translations 6 wide with 1 decimal, three rotations 6 wide with 3
// decimals, and a scale 10 wide with 7 decimals, so 18 + 18 + 10 = 46 characters.
const std::string ZeroShift1 = "   0.0   0.0   0.0 0.000 0.000 0.000 0.0000000";
// Second form: translations 8 wide with 3 decimals and a scale 6 wide with 3 decimals, so 24 + 18
// + 6 = 48 characters, which exactly fills columns 32 to 79 of a header line.
const std::string ZeroShift2 = "   0.000   0.000   0.000 0.000 0.000 0.000 0.000";

// GoogleTest builds a new object for each test, so a change to geodetics carries over between the
// steps of one test but never into another test.
class UkooaGeodeticsTest : public ::testing::Test {
protected:
    UkooaGeodeticsTest()
    {
        wgs84 = fixture.CRS("WGS 84", Domain::EPSG::KindGeographic2D,
                            fixture.GeodeticDatum("World Geodetic System 1984", 6378137.0, 298.257223563));
        wgs84->coord_ref_sys_code = 4326;
        ed50 = fixture.CRS("ED50", Domain::EPSG::KindGeographic2D,
                           fixture.GeodeticDatum("European Datum 1950", 6378388.0, 297.0));
        ed50->coord_ref_sys_code = 4230;
    }

    // Makes the texts without any output: the builder gets a null writer and lives just for this
    // call. The cast is needed because MakeGeodeticsStrings belongs to the base class, not to the
    // interface that Create returns; a reference cast throws if the type does not fit.
    UkooaGeodeticsStrings Texts(const UkooaGeodeticsEPSG& geodetics)
    {
        auto made = Domain::UkooaFileBuilder::Create(0, nullptr, {});
        return dynamic_cast<UkooaFileBuilderBase&>(*made).MakeGeodeticsStrings(geodetics);
    }

    // Seven-parameter shift with a different value in each slot, so that a swapped or lost column
    // changes the expected text. Rotations are in arc seconds and the scale in ppm, the units in
    // which the header prints them. The argument order sets the stored direction, which decides
    // the signs.
    CoordOp* Helmert(CoordRefSys* source, CoordRefSys* target)
    {
        return fixture.Operation(source->GetName() + " to " + target->GetName(), 9606,
                                 "Position Vector transformation (geog2D domain)", source, target,
                                 {{8605, 89.5, fixture.metre, false},
                                  {8606, 93.8, fixture.metre, false},
                                  {8607, 123.1, fixture.metre, false},
                                  {8608, 0.1, fixture.arcSecond, false},
                                  {8609, 0.2, fixture.arcSecond, false},
                                  {8610, 0.3, fixture.arcSecond, false},
                                  {8611, 1.2, fixture.ppm, false}});
    }

    // A grid-based transformation with no parameters, so there are no seven numbers from which a
    // shift could be written.
    CoordOp* NTv2(CoordRefSys* source, CoordRefSys* target)
    {
        return fixture.Operation(source->GetName() + " to " + target->GetName() + " (NTv2)", 9615, "NTv2", source,
                                 target, {});
    }

    // A projected CRS on ED50 whose projection operation has the method and name.
    void Project(int methodCode, const std::string& operationName,
                 std::initializer_list<std::pair<int, double>> parameters, double a = 6378388.0,
                 double inverseFlattening = 297.0)
    {
        CoordOp* conversion = fixture.Operation(operationName, methodCode,
                                                Domain::EPSG::Projection::GetMethodName(methodCode), nullptr,
                                                nullptr, {}, 0);
        projected = fixture.CRS("ED50 / " + operationName, Domain::EPSG::KindProjected, nullptr, fixture.metre);
        projected->SetBaseCRS(ed50);
        projected->SetProjection(conversion);
        // Assigning here destroys the projection of an earlier call, so geodetics.projection must
        // be pointed at the new one before it is used again. The default ellipsoid matches the
        // ED50 of the constructor.
        projection = ProjectionTest::Make(ProjectionTest::Definition(methodCode, a, inverseFlattening, parameters));
        // Overwrites the survey CRS but leaves the transformation, notes and unit fields as they
        // were, so a test can call Project again and keep those.
        geodetics.surveyGeographicCRS = ed50;
        geodetics.projectedCRS = projected;
        geodetics.projection = projection.get();
    }

    // Declared first, so it exists before the constructor body uses it and is destroyed after the
    // projection and the pointers obtained from it.
    TransformationTest::Fixture fixture;
    CoordRefSys* wgs84 = nullptr;
    CoordRefSys* ed50 = nullptr;
    CoordRefSys* projected = nullptr;
    std::unique_ptr<Domain::EPSG::Projection> projection;
    UkooaGeodeticsEPSG geodetics;
};

// With no plot CRS and a survey already on WGS 84, no transformation is needed: the shifts are
// known to be zero, which differs from "N/A" for a shift that cannot be stated.
TEST_F(UkooaGeodeticsTest, WGS84SurveyHasZeroShiftsEverywhere)
{
    geodetics.surveyGeographicCRS = wgs84;
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[0], "WGS 84");
    EXPECT_EQ(texts[1], "World Geodet");
    // Four fields of 12 characters: CRS name, a name cut to 12, semi-major axis with 3 decimals,
    // and inverse flattening with 7, so 298.257223563 becomes 298.2572236. Text 3 is the same
    // without the CRS name, 36 characters.
    EXPECT_EQ(texts[2], "WGS 84      World Geodet 6378137.000 298.2572236");
    EXPECT_EQ(texts[3], "World Geodet 6378137.000 298.2572236");
    // Text 6 describes the plot datum, which falls back to the survey datum when no plot CRS is
    // set.
    EXPECT_EQ(texts[6], texts[2]);
    EXPECT_EQ(texts[4], "");
    // Odd numbers hold the first form and the even numbers after them the second: 9 and 10 for
    // survey to WGS 84, 11 and 12 for plot to WGS 84, 13 and 14 for survey to plot.
    for (const int index : {9, 11, 13})
        EXPECT_EQ(texts[index], ZeroShift1) << index;
    for (const int index : {10, 12, 14})
        EXPECT_EQ(texts[index], ZeroShift2) << index;
    EXPECT_FALSE(texts.shiftMissing);
    // No projection: type "Other", no zone, no origin texts.
    EXPECT_EQ(texts[15], "012 Other");
    EXPECT_EQ(texts[16], "N/A");
    for (int index = 17; index <= 30; ++index)
        EXPECT_EQ(texts[index], "") << index;
}

TEST_F(UkooaGeodeticsTest, NonHelmertTransformationLeavesTheShiftsNotApplicable)
{
    geodetics.surveyGeographicCRS = ed50;
    geodetics.wgs84Transformation = NTv2(ed50, wgs84);
    const auto texts = Texts(geodetics);
    for (int index = 9; index <= 14; ++index)
        EXPECT_EQ(texts[index], "N/A") << index;
    // The flag tells a caller that at least one shift could not be written; it stays set below
    // even though the plot shift becomes known.
    EXPECT_TRUE(texts.shiftMissing);

    // A WGS 84 plot datum states its own shift; the two that need the survey shift stay unknown.
    geodetics.plotGeographicCRS = wgs84;
    const auto withPlot = Texts(geodetics);
    EXPECT_EQ(withPlot[11], ZeroShift1);
    EXPECT_EQ(withPlot[13], "N/A");
    EXPECT_EQ(withPlot[6], "WGS 84      World Geodet 6378137.000 298.2572236");
    EXPECT_TRUE(withPlot.shiftMissing);
}

// The header states shifts towards WGS 84, so an operation stored from WGS 84 has its seven values
// negated, while one stored towards it keeps its signs.
TEST_F(UkooaGeodeticsTest, HelmertStoredFromWGS84IsWrittenWithReversedSigns)
{
    geodetics.surveyGeographicCRS = ed50;
    geodetics.wgs84Transformation = Helmert(wgs84, ed50);
    auto texts = Texts(geodetics);
    // Signs use up the leading blank: "-123.1" fills its 6 columns, so it joins the value before
    // it. Readers must split this text by column, not by blanks.
    EXPECT_EQ(texts[9], " -89.5 -93.8-123.1-0.100-0.200-0.300-1.2000000");
    EXPECT_EQ(texts[10], " -89.500 -93.800-123.100-0.100-0.200-0.300-1.200");
    EXPECT_EQ(texts[11], texts[9]);
    EXPECT_EQ(texts[12], texts[10]);
    // Without a plot CRS the plot datum is the survey datum, so the shift between them is zero
    // whatever the survey shift is.
    EXPECT_EQ(texts[13], ZeroShift1);
    EXPECT_FALSE(texts.shiftMissing);

    geodetics.wgs84Transformation = Helmert(ed50, wgs84);
    texts = Texts(geodetics);
    EXPECT_EQ(texts[9], "  89.5  93.8 123.1 0.100 0.200 0.300 1.2000000");
}

TEST_F(UkooaGeodeticsTest, ShiftFormsNegateInPlaceWhenReversed)
{
    Domain::DatumShiftParms parms;
    parms.xTranslation = 1.25;
    parms.scaleDifference = 2.0;
    const auto forms = UkooaFileBuilderBase::MakeParmStringsRot7(true, true, parms);
    // The parameters are passed by reference and negated in the caller's object, 1.25 becoming
    // -1.25. Using the same object for a second reversed call would turn the signs back.
    EXPECT_EQ(parms.xTranslation, -1.25);
    EXPECT_EQ(parms.scaleDifference, -2.0);
    EXPECT_EQ(forms.first.size(), 46u);
    EXPECT_EQ(forms.second.size(), 48u);
    // With both flags false the values are ignored and the two forms become "N/A".
    const auto missing = UkooaFileBuilderBase::MakeParmStringsRot7(false, false, parms);
    EXPECT_EQ(missing.first, "N/A");
    EXPECT_EQ(missing.second, "N/A");
}

TEST_F(UkooaGeodeticsTest, TransverseMercatorTypeFollowsTheNameAndFalseNorthing)
{
    struct Case {
        const char* name;
        double falseNorthing;
        int type;
        const char* typeText;
        const char* zone;
    };
    // A UTM name gives type 1 or 2 and any other name type 3. The last row has the southern false
    // northing of 10000000 but no UTM name, so that value alone does not make a grid type 2. A UTM
    // name without a zone number leaves the zone empty, whereas a non-UTM name gives "N/A".
    const Case cases[] = {
        {"UTM zone 31S", 10000000.0, 2, "002 UTM South", "31S"},
        {"UTM zone 31N", 0.0, 1, "001 UTM North", "31N"},
        {"U.T.M. grid", 0.0, 1, "001 UTM North", ""},
        {"Gauss-Kruger zone 3", 10000000.0, 3, "003 TM North Oriented", "N/A"},
    };
    for (const Case& c : cases) {
        Project(9807, c.name,
                {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, c.falseNorthing}});
        EXPECT_EQ(UkooaFileBuilderBase::GetUkooaProjectionType(geodetics), c.type) << c.name;
        const auto texts = Texts(geodetics);
        EXPECT_EQ(texts[15], c.typeText) << c.name;
        EXPECT_EQ(texts[16], c.zone) << c.name;
    }
    // geodetics still holds the last case of the loop, Gauss-Kruger, which is why the false
    // northing below is 10000000.
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[17], "");
    // An angle takes 3 columns for degrees, 2 for minutes, 6 for seconds and 1 for the hemisphere.
    // Text 19 pads with blanks and text 20 with zeros, so 3 degrees east is "  3 0 0.000E" or
    // "0030000.000E".
    EXPECT_EQ(texts[19], "  3 0 0.000E");
    EXPECT_EQ(texts[20], "0030000.000E");
    EXPECT_EQ(texts[21], "  0 0 0.000N  3 0 0.000E");
    EXPECT_EQ(texts[22], "0000000.000N0030000.000E");
    EXPECT_EQ(texts[23], "   0 0 0.000N    3 0 0.000E");
    // 10000000.00 plus its letter fills all 12 columns and touches the easting. Text 25 is the
    // wider form, 13 + 14 columns, which keeps them apart.
    EXPECT_EQ(texts[24], "  500000.00E10000000.00N");
    EXPECT_EQ(texts[25], "   500000.00E  10000000.00N");
    EXPECT_EQ(texts[26], "0.9996000000");
    EXPECT_EQ(texts[27], "");
}

TEST_F(UkooaGeodeticsTest, ProjectionTypesByMethod)
{
    // Pairs of EPSG method code and UKOOA type. Several methods share a type, such as 9804 and
    // 9805 for Mercator, and 9820 has no type of its own, so it gets 12, "Other".
    const std::pair<int, int> cases[] = {{9801, 5},  {9802, 6},  {9804, 7},  {9805, 7},  {9806, 8},
                                         {9808, 4},  {9810, 10}, {9829, 10}, {9830, 10}, {9811, 11},
                                         {9812, 9},  {9815, 9},  {9818, 13}, {9820, 12}};
    for (const auto& [method, type] : cases) {
        CoordOp* conversion = fixture.Operation("conversion", method, "method", nullptr, nullptr, {}, 0);
        projected = fixture.CRS("projected", Domain::EPSG::KindProjected, nullptr);
        // The type is read from the operation attached to the projected CRS; geodetics.projection
        // is left unset throughout this test.
        projected->SetProjection(conversion);
        geodetics.projectedCRS = projected;
        EXPECT_EQ(UkooaFileBuilderBase::GetUkooaProjectionType(geodetics), type) << method;
    }
    geodetics.projectedCRS = nullptr;
    // A missing projected CRS is accepted and gives the same type as an unlisted method.
    EXPECT_EQ(UkooaFileBuilderBase::GetUkooaProjectionType(geodetics), 12);
}

TEST_F(UkooaGeodeticsTest, LambertTwoParallelsSideBySide)
{
    Project(9802, "Lambert zone",
            {{8821, 46.5 * Deg}, {8822, 3.0 * Deg}, {8823, 49.0 * Deg}, {8824, 44.0 * Deg}, {8826, 700000.0},
             {8827, 6600000.0}});
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[15], "006 Lambert conic 2 parallels");
    EXPECT_EQ(texts[16], "N/A");
    // Both parallels go into one text of 2 x 12 characters, first parallel on the left.
    EXPECT_EQ(texts[17], " 49 0 0.000N 44 0 0.000N");
    EXPECT_EQ(texts[18], "0490000.000N0440000.000N");
    EXPECT_EQ(texts[19], "  3 0 0.000E");
    // The latitude of origin, 46.5 degrees, becomes 46 degrees 30 minutes; two-digit minutes
    // follow the degrees directly, hence " 4630 0.000N".
    EXPECT_EQ(texts[21], " 4630 0.000N  3 0 0.000E");
    EXPECT_EQ(texts[24], "  700000.00E 6600000.00N");
    // This definition has no scale parameter, so the scale is written as 1.
    EXPECT_EQ(texts[26], "1.0000000000");
}

TEST_F(UkooaGeodeticsTest, MercatorWithOneParallelHasNoCentralMeridian)
{
    Project(9805, "Mercator zone", {{8823, 42.0 * Deg}, {8802, 51.0 * Deg}, {8806, 0.0}, {8807, 0.0}});
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[15], "007 Mercator");
    // The slot of the second parallel is filled with 12 blanks, which keeps the text at its full
    // 24 characters.
    EXPECT_EQ(texts[17], " 42 0 0.000N" + Blanks(12));
    EXPECT_EQ(texts[18], "0420000.000N" + Blanks(12));
    // The longitude of 51 degrees is set in the projection, yet the central meridian texts stay
    // empty for this method.
    EXPECT_EQ(texts[19], "");
    EXPECT_EQ(texts[20], "");
    EXPECT_EQ(texts[24], "       0.00E       0.00N");
}

TEST_F(UkooaGeodeticsTest, ObliqueMercatorHasBearingAndSkewAndFalseOrigin)
{
    // Alpha is 53 degrees 18 minutes 56.9537 seconds, gamma 53 degrees 7 minutes 48.3685 seconds.
    // Building them from their parts lets the expected texts be read off digit by digit.
    const double alpha = (53.0 + 18.0 / 60.0 + 56.9537 / 3600.0) * Deg;
    const double gamma = (53.0 + 7.0 / 60.0 + 48.3685 / 3600.0) * Deg;
    // The projection gets its own ellipsoid here while the survey CRS remains ED50, so the checks
    // below keep to the projection texts.
    Project(9812, "Borneo RSO",
            {{8811, 4.0 * Deg}, {8812, 115.0 * Deg}, {8813, alpha}, {8814, gamma}, {8815, 0.99984},
             {8806, 590476.87}, {8807, 442857.65}},
            6377298.556, 300.8017);
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[15], "009 Skew Orthomorphic");
    EXPECT_EQ(texts[24], "  590476.87E  442857.65N");
    EXPECT_EQ(texts[26], "0.9998400000");
    EXPECT_EQ(texts[27], " 531856.9537");
    EXPECT_EQ(texts[28], "0531856.9537");
    // Bearings use 4 decimals for the seconds and have no hemisphere letter, again padded with
    // blanks in text 27 and zeros in text 28.
    EXPECT_EQ(texts[29], "3065211.6315");
    EXPECT_EQ(texts[30], "3065211.6315");

    WrittenFile file(0);
    file.builder->WriteGeodeticHeader(geodetics);
    const auto lines = file.Lines();
    const auto bearing = WithCode(lines, "H2507");
    ASSERT_EQ(bearing.size(), 1u);
    EXPECT_EQ(bearing[0], Padded(Padded("H2507BEARING OF INITIAL LINE", 32) + " 531856.9537", 80));
    EXPECT_EQ(WithCode(lines, "H2509").size(), 1u);
}

TEST_F(UkooaGeodeticsTest, GridUnitsAreMetricNonMetricOrCentimetres)
{
    // The steps below build on each other: each keeps the unit fields set before it.
    Project(9807, "UTM zone 31N", {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}});
    geodetics.gridUnitFactor = 0.3048;
    auto texts = Texts(geodetics);
    EXPECT_EQ(texts[31], "2" + Padded("Non-Metric", 24) + " 0.304800000000");
    EXPECT_EQ(texts[32], "Non-Metric");
    EXPECT_EQ(texts[33], "    0.30480000");
    EXPECT_EQ(texts[34], " 0.304800000000");
    // Setting the factor names the unit but does not touch the coordinates; the false easting
    // stays at 500000.
    EXPECT_EQ(texts[24], "  500000.00E       0.00N");

    geodetics.applyGridUnitFactor = true;
    texts = Texts(geodetics);
    // Once the factor is applied the coordinates are in metres (500000 x 0.3048 = 152400), so the
    // unit must be reported as metres with factor 1, or a reader would convert twice.
    EXPECT_EQ(texts[31], "1" + Padded("Metres", 24) + " 1.000000000000");
    EXPECT_EQ(texts[24], "  152400.00E       0.00N");

    geodetics.centimetres = true;
    texts = Texts(geodetics);
    // Centimetres take precedence over the metres reported for an applied factor.
    EXPECT_EQ(texts[31], "2" + Padded("Centimetres", 24) + " 0.010000000000");

    // Text 35 does not follow gridUnitFactor or centimetres, both still set here; it changes with
    // gridUnitName and gridUnitToMetre.
    EXPECT_EQ(texts[35], "1" + Padded("Metres", 24) + " 1.000000000000");
    geodetics.gridUnitName = "Feet";
    geodetics.gridUnitToMetre = 0.3048;
    EXPECT_EQ(Texts(geodetics)[35], "2" + Padded("Feet", 24) + " 0.304800000000");

    geodetics.verticalDatum = "Mean sea level";
    geodetics.verticalDatumNote = " ";
    // A blank note still takes its 24 columns after the 24 of the datum name.
    EXPECT_EQ(Texts(geodetics)[8], Padded("Mean sea level", 24) + Blanks(24));
}

TEST_F(UkooaGeodeticsTest, TransformationCommentsDescribeEachOperationOnce)
{
    geodetics.surveyGeographicCRS = ed50;
    geodetics.wgs84Transformation = NTv2(ed50, wgs84);
    // Three scattered coefficients, the first for latitude and the first and last for longitude,
    // prove the slot positions; the unset ones must print as zero.
    CoordOp* polynomial = fixture.Operation("ED50 to WGS 84 polynomial", 9651, "Reversible polynomial of degree 4",
                                            ed50, wgs84, {{8623, 0.0000125, fixture.coefficient, false}, {8639, -0.5, fixture.coefficient, false}, {8653, 2.0, fixture.coefficient, false}});
    CoordRefSys* plot = fixture.CRS("ED87", Domain::EPSG::KindGeographic2D,
                                    fixture.GeodeticDatum("European Datum 1987", 6378388.0, 297.0));
    // The source is ED87, a CRS pair not yet described, so this operation gets its own comments
    // although its target is again WGS 84.
    CoordOp* helmert = Helmert(plot, wgs84);
    CoordOp* conversion = fixture.Operation("a conversion", 9807, "Transverse Mercator", nullptr, nullptr, {}, 0);
    CoordOp* chain = fixture.Operation("a chain", 0, "", ed50, wgs84, {}, 2);
    // The null entry, the conversion without source and target, and the chain must be passed over
    // without leaving a line.
    geodetics.transformations = {geodetics.wgs84Transformation, nullptr, conversion, chain, polynomial, helmert};

    WrittenFile file(0);
    file.builder->WriteGeodeticHeader(geodetics);
    const auto lines = file.Lines();
    std::vector<std::string> comments;
    for (const std::string& line : WithCode(lines, "H2600")) {
        const std::size_t end = line.find_last_not_of(' ');
        // The comment text starts at column 6, so its length is end - 6 + 1 = end - 5. Just the
        // padding on the right is cut, because leading blanks align the shift columns.
        comments.push_back(line.substr(6, end == std::string::npos ? 0 : end - 5));
    }
    const std::string zeros = "+0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00";
    const std::vector<std::string> expected = {
        "Survey datum is ED50",
        "Datum transformation from ED50 to WGS 84:",
        "Transformation type: NTv2",
        // The polynomial joins the same two CRSs: skipped whole.
        "Datum transformation from ED87 to WGS 84:",
        "Rotation convention: Position Vector transformation (geog2D domain)",
        "    dX     dY     dZ    rX\"    rY\"    rZ\" scale(ppm)",
        "  89.5   93.8  123.1  0.100  0.200  0.300  1.2000000",
    };
    EXPECT_EQ(comments, expected);

    // Alone, the polynomial lists its coefficients unconverted.
    geodetics.transformations = {polynomial};
    // A second file is needed because Lines has already destroyed the first one's builder.
    WrittenFile second(0);
    second.builder->WriteGeodeticHeader(geodetics);
    comments.clear();
    for (const std::string& line : WithCode(second.Lines(), "H2600")) {
        const std::size_t end = line.find_last_not_of(' ');
        comments.push_back(line.substr(6, end == std::string::npos ? 0 : end - 5));
    }
    const std::vector<std::string> polynomialLines = {
        "Survey datum is ED50",
        "Datum transformation from ED50 to WGS 84:",
        "Transformation type: Reversible polynomial of degree 4",
        "Latitude constants:",
        "A0            A1            A2            A3            A4",
        "+1.250000e-05 " + zeros,
        "A5            A6            A7            A8            A9",
        "+0.000000e+00 " + zeros,
        "A10           A11           A12           A13           A14",
        "+0.000000e+00 " + zeros,
        "Longitude constants:",
        "A0            A1            A2            A3            A4",
        "-5.000000e-01 " + zeros,
        "A5            A6            A7            A8            A9",
        "+0.000000e+00 " + zeros,
        "A10           A11           A12           A13           A14",
        "+0.000000e+00 +0.000000e+00 +0.000000e+00 +0.000000e+00 +2.000000e+00",
    };
    EXPECT_EQ(comments, polynomialLines);
}

TEST_F(UkooaGeodeticsTest, GeodeticBlocksPickTheirTexts)
{
    Project(9807, "UTM zone 31N", {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}});
    geodetics.wgs84Transformation = Helmert(ed50, wgs84);
    geodetics.geodeticNotes = {"note"};

    WrittenFile p190(0);
    p190.builder->WriteGeodeticHeader(geodetics);
    auto lines = p190.Lines();
    std::vector<std::string> codes;
    for (const std::string& line : lines)
        codes.push_back(line.substr(0, 5));
    // The H2600 line comes from geodeticNotes; the Helmert shift fits its own lines and adds no
    // comments. It stands before H1800, so sorting the codes would break the expected order.
    const std::vector<std::string> p190Codes = {"H1400", "H1401", "H1500", "H1501", "H1510", "H1600", "H1700",
                                                "H2600", "H1800", "H1810", "H1900", "H1910", "H2000", "H2001",
                                                "H2002", "H2200", "H2301", "H2302", "H2401", "H2402"};
    EXPECT_EQ(codes, p190Codes);
    // The 46-character first form is padded to the 48 value columns.
    EXPECT_EQ(lines[1].substr(32), Padded("  89.5  93.8 123.1 0.100 0.200 0.300 1.2000000", 48));
    EXPECT_EQ(lines[10].substr(32), Padded("31N", 48));

    WrittenFile sps(2);
    sps.builder->WriteGeodeticHeader(geodetics);
    lines = sps.Lines();
    codes.clear();
    // SPS codes have two or three digits, so four characters are taken and the blank after a short
    // code is trimmed.
    for (const std::string& line : lines)
        codes.push_back(Utils::TrimRight(line.substr(0, 4)));
    const std::vector<std::string> spsCodes = {"H12",  "H13",  "H14",  "H15",  "H16",  "H17",  "H26", "H18",
                                               "H19",  "H20",  "H201", "H220", "H231", "H232", "H241", "H242"};
    EXPECT_EQ(codes, spsCodes);
    // SPS takes the second forms: three-decimal translations here and the zero-padded meridian
    // below. Its notes and zone also end with a semicolon.
    EXPECT_EQ(lines[2].substr(32), Padded("  89.500  93.800 123.100 0.100 0.200 0.300 1.200", 48));
    EXPECT_EQ(lines[6], Padded("H26 note;", 80));
    EXPECT_EQ(lines[8].substr(32), Padded("31N;", 48));
    EXPECT_EQ(lines[11].substr(32), Padded("0030000.000E", 48));

    // A zone of "N/A" writes no H19 line.
    Project(9807, "Gauss-Kruger zone 3", {{8801, 0.0}, {8802, 9.0 * Deg}, {8805, 1.0}, {8806, 3500000.0}, {8807, 0.0}});
    WrittenFile noZone(1);
    noZone.builder->WriteGeodeticHeader(geodetics);
    EXPECT_TRUE(WithCode(noZone.Lines(), "H19").empty());

    WrittenFile p698(4);
    p698.builder->WriteGeodeticHeader(geodetics);
    lines = p698.Lines();
    codes.clear();
    for (const std::string& line : lines)
        codes.push_back(line.substr(0, 5));
    const std::vector<std::string> p698Codes = {"H0300", "H0400", "H0500", "H0510", "H0530", "H0540",
                                                "H0550", "H0560", "H0570", "H0600", "H0700"};
    EXPECT_EQ(codes, p698Codes);
    EXPECT_EQ(lines[0].substr(32), Padded("ED50", 48));
    EXPECT_EQ(lines[1].substr(32), Padded("European Dat 6378388.000 297.0000000", 48));
    // This block uses the wider origin forms, 13 + 14 characters, which leave a blank in front of
    // the latitude or longitude.
    EXPECT_EQ(lines[5].substr(32), Padded("   0 0 0.000N    9 0 0.000E", 48));
    EXPECT_EQ(lines[6].substr(32), Padded("  3500000.00E         0.00N", 48));
}

TEST_F(UkooaGeodeticsTest, TextsUseAPointUnderACommaLocale)
{
    // Must exist before any text is made, since number formatting could otherwise not pick up a
    // decimal comma such as 6378388,000.
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    geodetics.surveyGeographicCRS = ed50;
    geodetics.wgs84Transformation = Helmert(ed50, wgs84);
    Project(9802, "Lambert zone",
            {{8821, 46.5 * Deg}, {8822, 3.0 * Deg}, {8823, 49.0 * Deg}, {8824, 44.0 * Deg}, {8826, 700000.0},
             {8827, 6600000.0}});
    geodetics.wgs84Transformation = Helmert(ed50, wgs84);
    const auto texts = Texts(geodetics);
    EXPECT_EQ(texts[2], "ED50        European Dat 6378388.000 297.0000000");
    EXPECT_EQ(texts[9], "  89.5  93.8 123.1 0.100 0.200 0.300 1.2000000");
    EXPECT_EQ(texts[17], " 49 0 0.000N 44 0 0.000N");
    EXPECT_EQ(texts[24], "  700000.00E 6600000.00N");
    EXPECT_EQ(texts[31], "1" + Padded("Metres", 24) + " 1.000000000000");
}

}  // namespace
