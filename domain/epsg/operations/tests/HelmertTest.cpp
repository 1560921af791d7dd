// Geocentric-domain transformations: golden values of EPSG operations computed
// once with PROJ, the sign conventions, the time-dependent Helmert and the
// Molodensky-Badekas exact inverse.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "domain/epsg/entities/MethodCodes.h"
#include "domain/epsg/operations/CartesianCoordinateTransformation.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Geodetic.h"
#include "TransformationTestSupport.h"

using namespace Domain::EPSG;
using TransformationTest::ArcSec;
using TransformationTest::Deg;
using TransformationTest::Build;
using TransformationTest::Fixture;

namespace {

// 1e-8 degrees is about a millimetre on the ground.
constexpr double GoldenToleranceDegrees = 1e-8;
// PROJ inverts a Helmert exactly; EPSG's reverse of a seven-parameter
// transformation is the forward formula with the signs reversed, which
// differs at second order (rotations and scale times the translations):
// about 1.5 mm for operation 1612.
constexpr double SignReversalToleranceDegrees = 5e-8;

// Extends the shared fixture with three geographic 2D systems, each on its own datum and
// ellipsoid, and with builders for the EPSG operations between them. The systems are created once
// in the constructor, so a test can compare their pointers with what a transformation returns.
struct DatumShiftFixture : Fixture {
    DatumShiftFixture()
    {
        ed50 = CRS("ED50", KindGeographic2D, GeodeticDatum("European Datum 1950", 6378388.0, 297.0), degree);
        osgb36 = CRS("OSGB36", KindGeographic2D, GeodeticDatum("OSGB 1936", 6377563.396, 299.3249646), degree);
        wgs84 = CRS("WGS 84", KindGeographic2D, GeodeticDatum("World Geodetic System 1984", 6378137.0,
                                                              298.257223563), degree);
    }

    // Three translations in metres and nothing else. Reversing it by changing signs is therefore
    // exact, which is why the golden test holds its reverse rows to the tighter tolerance.
    CoordOp* Operation1133()
    {
        return Operation("ED50 to WGS 84 (1)", 9603, "Geocentric translations (geog2D domain)", ed50, wgs84,
                         {{8605, -87.0, metre, true}, {8606, -98.0, metre, true}, {8607, -121.0, metre, true}});
    }
    // Builds a seven-parameter operation towards WGS 84. The array order is fixed: three
    // translations in metres, three rotations in arc-seconds, then the scale difference in ppm. A
    // method other than 9606 gets the Coordinate Frame name, so the code and the rotation
    // convention have to be chosen together.
    CoordOp* PositionVector(const std::string& name, CoordRefSys* source, const double (&v)[7], int method = 9606)
    {
        return Operation(name, method,
                         method == 9606 ? "Position Vector transformation (geog2D domain)"
                                        : "Coordinate Frame rotation (geog2D domain)",
                         source, wgs84,
                         {{8605, v[0], metre, true},
                          {8606, v[1], metre, true},
                          {8607, v[2], metre, true},
                          {8608, v[3], arcSecond, true},
                          {8609, v[4], arcSecond, true},
                          {8610, v[5], arcSecond, true},
                          {8611, v[6], ppm, true}});
    }
    CoordOp* Operation1314()
    {
        return PositionVector("OSGB36 to WGS 84 (6)", osgb36, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489});
    }
    CoordOp* Operation1612()
    {
        return PositionVector("ED50 to WGS 84 (23)", ed50, {-116.641, -56.931, -110.559, 0.893, 0.921, -0.917, -3.52});
    }
    // Maps the code in a golden row to its operation. Every code other than 1133 and 1314 ends up
    // as 1612, so a row for a new operation also needs a case here.
    CoordOp* ByCode(int code)
    {
        switch (code) {
        case 1133: return Operation1133();
        case 1314: return Operation1314();
        default: return Operation1612();
        }
    }

    CoordRefSys* ed50 = nullptr;
    CoordRefSys* osgb36 = nullptr;
    CoordRefSys* wgs84 = nullptr;
};

}  // namespace

TEST(HelmertTest, MatchesProjGoldenValuesForEpsgDatumShifts)
{
    std::ifstream file(std::string(KORVATEL_TEST_DATA_DIR) + "/transformations_proj_golden.txt");
    ASSERT_TRUE(file) << "golden data file missing";
    DatumShiftFixture fixture;
    int rows = 0;
    std::string line;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with # do not count as rows.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        // The file uses a decimal point. The classic locale keeps the parsing independent of a
        // global locale that expects a decimal comma.
        fields.imbue(std::locale::classic());
        std::string direction;
        int code = 0;
        double latIn = 0, lonIn = 0, latOut = 0, lonOut = 0;
        // A row holds the direction, the operation code, the input latitude and longitude and the
        // expected output pair, all in degrees. A malformed row stops the test and prints its
        // text.
        ASSERT_TRUE(fields >> direction >> code >> latIn >> lonIn >> latOut >> lonOut) << line;
        auto transformation = Build(fixture.ByCode(code), direction == "reverse");
        ASSERT_NE(transformation, nullptr);
        // The golden points are two-dimensional, so height starts at zero on the source ellipsoid
        // for each row. The height and X, Y, Z that Apply gives back are not compared.
        double lat = latIn * Deg, lon = lonIn * Deg, h = 0.0, X = 0.0, Y = 0.0, Z = 0.0;
        ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z)) << transformation->GetFailureText();
        // Only the reverse of a transformation with rotations and scale deviates from an exact
        // inverse. Forward rows and both directions of 1133 keep the 1e-8 limit.
        const bool signReversed = direction == "reverse" && code != 1133;
        const double tolerance = signReversed ? SignReversalToleranceDegrees : GoldenToleranceDegrees;
        EXPECT_NEAR(lat / Deg, latOut, tolerance) << line;
        EXPECT_NEAR(lon / Deg, lonOut, tolerance) << line;
        ++rows;
    }
    // The fixed count catches a truncated or empty data file, which would otherwise pass without
    // comparing anything. Adding or removing rows means changing this number.
    EXPECT_EQ(rows, 21);
}

TEST(HelmertTest, ReverseParametersAreNegatedInBaseUnits)
{
    DatumShiftFixture fixture;
    CoordOp* operation = fixture.Operation1314();
    auto forward = Build(operation, false);
    auto reverse = Build(operation, true);
    ASSERT_TRUE(forward && reverse);
    EXPECT_DOUBLE_EQ(forward->GetParameterValue(8605), 446.448);
    // Parameters are held in base units after creation: arc-seconds become radians and ppm becomes
    // a plain factor. So 0.842 arc-seconds is about 4.08e-6 radians, and -20.489 ppm is
    // -20.489e-6.
    EXPECT_NEAR(forward->GetParameterValue(8610), 0.842 * ArcSec, 1e-18);
    EXPECT_NEAR(forward->GetParameterValue(8611), -20.489e-6, 1e-18);
    for (int code = 8605; code <= 8611; ++code)
        EXPECT_DOUBLE_EQ(reverse->GetParameterValue(code), -forward->GetParameterValue(code)) << code;
    // Reversing swaps the two systems as well as the signs, so the source of the reverse object is
    // WGS 84.
    EXPECT_EQ(reverse->GetSourceCRS(), fixture.wgs84);
    EXPECT_EQ(reverse->GetTargetCRS(), fixture.osgb36);

    // Parameter details stay as stored, whatever the direction.
    std::vector<ParmDetail> details;
    reverse->GetParameterDetails(details);
    // The details keep the order in which the operation lists its parameters. Index 3 is thus
    // 8608, still 0.15 in arc-seconds and still positive although the object was built in reverse.
    ASSERT_EQ(details.size(), 7u);
    EXPECT_EQ(details[3].name, "X-axis rotation");
    EXPECT_EQ(details[3].code, 8608);
    EXPECT_DOUBLE_EQ(details[3].value, 0.15);
    EXPECT_EQ(details[3].unit, fixture.arcSecond);
    EXPECT_EQ(details[6].name, GetParameterName(8611));
    EXPECT_DOUBLE_EQ(details[6].value, -20.489);
}

TEST(HelmertTest, PositionVectorAndCoordinateFrameDifferInRotationSign)
{
    TransformationDefinition definition;
    // With both ends geocentric no ellipsoid has to be supplied, and Apply works on X, Y and Z
    // alone.
    definition.source.kind = definition.target.kind = KindGeocentric;
    // A definition takes values already in base units: metres, radians and a plain scale factor.
    // The scale entry stands before the rotations here, so the expected results also depend on
    // parameters being found by code and not by position.
    definition.parameters = {{8605, 10.0, true}, {8606, -20.0, true}, {8607, 30.0, true}, {8611, 2e-6, true},
                             {8608, 1.0 * ArcSec, true}, {8609, -2.0 * ArcSec, true}, {8610, 3.0 * ArcSec, true}};
    std::string error;
    // One definition is reused for three objects, with its method code and rotation signs changed
    // in between. The comparisons below hold only if each object keeps the values it was created
    // with.
    definition.methodCode = 1037;
    auto pv = CoordinateTransformation::Create(definition, false, error);
    definition.methodCode = 1038;
    auto cf = CoordinateTransformation::Create(definition, false, error);
    // Coordinate frame with the rotations negated equals position vector.
    for (auto& parameter : definition.parameters)
        if (parameter.code >= 8608 && parameter.code <= 8610)
            parameter.value = -parameter.value;
    auto cfNegated = CoordinateTransformation::Create(definition, false, error);
    ASSERT_TRUE(pv && cf && cfNegated) << error;

    const double X0 = 3771793.968, Y0 = 140253.342, Z0 = 5124304.349;
    // Values other than zero make it visible if Apply were to write to the geographic arguments.
    double lat = 0.5, lon = 0.1, h = 7.0;
    double X1 = X0, Y1 = Y0, Z1 = Z0, X2 = X0, Y2 = Y0, Z2 = Z0, X3 = X0, Y3 = Y0, Z3 = Z0;
    ASSERT_TRUE(pv->Apply(lat, lon, h, X1, Y1, Z1));
    ASSERT_TRUE(cf->Apply(lat, lon, h, X2, Y2, Z2));
    ASSERT_TRUE(cfNegated->Apply(lat, lon, h, X3, Y3, Z3));
    // Geocentric at both ends: the geographic values are untouched.
    EXPECT_EQ(lat, 0.5);
    EXPECT_EQ(lon, 0.1);
    EXPECT_EQ(h, 7.0);
    EXPECT_NEAR(X1, X3, 1e-9);
    EXPECT_NEAR(Y1, Y3, 1e-9);
    EXPECT_NEAR(Z1, Z3, 1e-9);
    // The rotation terms are mirror images about the translation-and-scale part.
    const double M = 1.0 + 2e-6;
    // Rotations enter the two results with opposite signs and cancel in the average. What remains
    // for X is the scaled coordinate plus the 10 m translation.
    EXPECT_NEAR((X1 + X2) / 2.0, M * X0 + 10.0, 1e-6);
    EXPECT_NEAR((Y1 + Y2) / 2.0, M * Y0 - 20.0, 1e-6);
    EXPECT_NEAR((Z1 + Z2) / 2.0, M * Z0 + 30.0, 1e-6);
    // Position vector, published formula: X' = M(X − rZ·Y + rY·Z) + tX.
    EXPECT_NEAR(X1, M * (X0 - 3.0 * ArcSec * Y0 + -2.0 * ArcSec * Z0) + 10.0, 1e-6);
    // Guards against rotations being ignored in both conventions, which would satisfy the averages
    // above. Here the X values should lie about 103 m apart: twice the sum of 3 arc-seconds times
    // Y, about 2 m, and 2 arc-seconds times Z, about 50 m.
    EXPECT_GT(std::abs(X1 - X2), 0.1);
}

TEST(HelmertTest, GeocentricSourceReadsXYZAndGeographicTargetReturnsHeight)
{
    TransformationDefinition definition;
    definition.methodCode = 1031;
    definition.source.kind = KindGeocentric;
    definition.target.kind = KindGeographic3D;
    std::string error;
    ASSERT_TRUE(EllipsoidShape::FromInverseFlattening(6378137.0, 298.257223563, definition.target.ellipsoid, error));
    // The flag has to be set together with the shape. Only the target needs an ellipsoid, because
    // the source is already geocentric.
    definition.target.hasEllipsoid = true;
    definition.parameters = {{8605, 1.0, true}, {8606, 2.0, true}, {8607, 3.0, true}};
    auto transformation = CoordinateTransformation::Create(definition, false, error);
    ASSERT_TRUE(transformation) << error;

    double X0 = 0, Y0 = 0, Z0 = 0;
    ASSERT_TRUE(GeographicToGeocentric(definition.target.ellipsoid, 0.0, 52 * Deg, 4 * Deg, 100.0, X0, Y0, Z0));
    // Works backwards from a known answer: X0, Y0, Z0 is the target point at 52 N, 4 E and 100 m,
    // and the input is that point minus the translations of 1, 2 and 3 m. Latitude, longitude and
    // height start at zero and are pure output.
    double lat = 0.0, lon = 0.0, h = 0.0, X = X0 - 1.0, Y = Y0 - 2.0, Z = Z0 - 3.0;
    ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z));
    EXPECT_NEAR(lat, 52 * Deg, 1e-11);
    EXPECT_NEAR(lon, 4 * Deg, 1e-11);
    EXPECT_NEAR(h, 100.0, 1e-4);
    // X, Y and Z are also updated and hold the shifted geocentric position next to the geographic
    // result.
    EXPECT_NEAR(X, X0, 1e-9);
    EXPECT_NEAR(Z, Z0, 1e-9);
}

TEST(HelmertTest, GeographicTwoDimensionalInputReturnsHeightAboveTargetEllipsoid)
{
    DatumShiftFixture fixture;
    auto transformation = Build(fixture.Operation1133(), false);
    ASSERT_TRUE(transformation);
    double lat = 40 * Deg, lon = 3 * Deg, h = 0.0, X = 0, Y = 0, Z = 0;
    ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z));
    // A two-dimensional source is taken as lying on its own ellipsoid. After the shift to another
    // ellipsoid the point no longer sits on the surface, and that height is returned, not reset to
    // zero. The limit of 200 m is only a plausibility check.
    EXPECT_NE(h, 0.0);
    EXPECT_LT(std::abs(h), 200.0);
}

namespace {

// Builds a time-dependent Helmert between two geocentric systems. The first seven entries are the
// ordinary Helmert parameters, followed by their seven rates in the same order and then the
// reference epoch, 2010. The tests that cut the list down to seven rely on this order.
TransformationDefinition TimeDependentDefinition(int methodCode)
{
    // ITRF2008 to GDA2020-like numbers: translations in metres, rotations in
    // radians, rates per second, the epoch in seconds (EPSG's "year" unit).
    const double perYear = 1.0 / CoordinateTransformation::SecondsPerYear;
    TransformationDefinition definition;
    definition.methodCode = methodCode;
    definition.operationName = "Test time-dependent";
    definition.source.kind = definition.target.kind = KindGeocentric;
    definition.parameters = {
        {8605, 0.01, true},           {8606, -0.02, true},          {8607, 0.03, true},
        {8608, 1e-8, true},           {8609, -2e-8, true},          {8610, 3e-8, true},
        {8611, 1e-9, true},           {1040, 0.001 * perYear, true}, {1041, 0.002 * perYear, true},
        {1042, -0.003 * perYear, true}, {1043, 1e-9 * perYear, true}, {1044, 2e-9 * perYear, true},
        {1045, -1e-9 * perYear, true}, {1046, 1e-10 * perYear, true},
        {1047, 2010.0 * CoordinateTransformation::SecondsPerYear, false}};
    return definition;
}

}  // namespace

TEST(HelmertTest, TimeDependentWithoutCoordinateEpochFailsWithMessage)
{
    std::string error;
    // Creation succeeds without an epoch, because the epoch belongs to the coordinates and not to
    // the operation. The missing value is reported only when Apply needs it for the rates.
    auto transformation = CoordinateTransformation::Create(TimeDependentDefinition(1053), false, error);
    ASSERT_TRUE(transformation) << error;
    double lat = 0, lon = 0, h = 0, X = 4000000.0, Y = 500000.0, Z = 4900000.0;
    EXPECT_FALSE(transformation->Apply(lat, lon, h, X, Y, Z));
    EXPECT_NE(transformation->GetFailureText().find("needs the epoch of the coordinates"), std::string::npos)
        << transformation->GetFailureText();
}

TEST(HelmertTest, TimeDependentAtReferenceEpochEqualsSevenParameterResult)
{
    std::string error;
    for (const int convention : {0, 1}) {
        // Pass 0 pairs 1053 with the Position Vector method 1037, pass 1 pairs 1056 with the
        // Coordinate Frame method 1038. Crossing the pairs would compare opposite rotation signs.
        TransformationDefinition definition = TimeDependentDefinition(convention == 0 ? 1053 : 1056);
        auto timeDependent = CoordinateTransformation::Create(definition, false, error);
        ASSERT_TRUE(timeDependent) << error;
        // The coordinate epoch equals the reference epoch, so the elapsed time is zero and the
        // rates contribute nothing.
        timeDependent->SetCoordinateEpochYear(2010.0);
        definition.methodCode = convention == 0 ? 1037 : 1038;
        // Drops the rates and the reference epoch, leaving the seven parameters that the static
        // method uses.
        definition.parameters.resize(7);
        auto helmert = CoordinateTransformation::Create(definition, false, error);
        ASSERT_TRUE(helmert) << error;

        double lat = 0, lon = 0, h = 0, X1 = 4000000.0, Y1 = 500000.0, Z1 = 4900000.0;
        double X2 = X1, Y2 = Y1, Z2 = Z1;
        ASSERT_TRUE(timeDependent->Apply(lat, lon, h, X1, Y1, Z1)) << timeDependent->GetFailureText();
        ASSERT_TRUE(helmert->Apply(lat, lon, h, X2, Y2, Z2));
        EXPECT_NEAR(X1, X2, 1e-9);
        EXPECT_NEAR(Y1, Y2, 1e-9);
        EXPECT_NEAR(Z1, Z2, 1e-9);
    }
}

TEST(HelmertTest, TimeDependentMovesTranslationsByRateTimesElapsedYears)
{
    std::string error;
    // Starts from the full definition and zeroes the rotations, the scale and their rates. The
    // reference epoch, 1047, has to survive as well, since the elapsed time is counted from it.
    TransformationDefinition definition = TimeDependentDefinition(1053);
    // Only translations and their rates, so the shift is exactly t + ṫ·dt.
    for (auto& parameter : definition.parameters)
        if (parameter.code != 8605 && parameter.code != 8606 && parameter.code != 8607 && parameter.code != 1040 &&
            parameter.code != 1041 && parameter.code != 1042 && parameter.code != 1047)
            parameter.value = 0.0;
    auto transformation = CoordinateTransformation::Create(definition, false, error);
    ASSERT_TRUE(transformation) << error;
    // Ten years after the 2010 reference epoch. X moves by 0.01 + 0.001 × 10 = 0.02 m, while in Y
    // and Z the rate has just cancelled the translation, -0.02 + 0.02 and 0.03 - 0.03, so both end
    // where they began.
    transformation->SetCoordinateEpochYear(2020.0);
    double lat = 0, lon = 0, h = 0, X = 4000000.0, Y = 500000.0, Z = 4900000.0;
    ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z));
    EXPECT_NEAR(X - 4000000.0, 0.01 + 0.001 * 10.0, 1e-8);
    EXPECT_NEAR(Y - 500000.0, -0.02 + 0.002 * 10.0, 1e-8);
    EXPECT_NEAR(Z - 4900000.0, 0.03 - 0.003 * 10.0, 1e-8);
}

TEST(HelmertTest, TimeDependentWithoutRatesNeedsNoEpoch)
{
    std::string error;
    // With all seven rates at zero the parameters are the same at every epoch. Apply must then
    // succeed although SetCoordinateEpochYear is never called; the reference epoch is still
    // present in the definition.
    TransformationDefinition definition = TimeDependentDefinition(1056);
    for (auto& parameter : definition.parameters)
        if (parameter.code >= 1040 && parameter.code <= 1046)
            parameter.value = 0.0;
    auto transformation = CoordinateTransformation::Create(definition, false, error);
    ASSERT_TRUE(transformation) << error;
    double lat = 0, lon = 0, h = 0, X = 4000000.0, Y = 500000.0, Z = 4900000.0;
    EXPECT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z)) << transformation->GetFailureText();
}

namespace {

// Builds a Molodensky-Badekas definition, in which rotation and scale act on the distance from an
// evaluation point instead of on the full geocentric vector. Parameters 8617, 8618 and 8667 are
// that point's X, Y and Z. Without the point they become zero, and the method reduces to a plain
// Helmert.
TransformationDefinition MolodenskyBadekasDefinition(int methodCode, bool withEvaluationPoint = true)
{
    // EPSG Guidance Note 7-2 example (La Canoa to REGVEN, operation 1771).
    TransformationDefinition definition;
    definition.methodCode = methodCode;
    definition.operationName = "Test Molodensky-Badekas";
    definition.source.kind = definition.target.kind = KindGeocentric;
    definition.parameters = {{8605, -270.933, true},       {8606, 115.599, true},       {8607, -360.226, true},
                             {8608, -5.266 * ArcSec, true}, {8609, -1.238 * ArcSec, true}, {8610, 2.381 * ArcSec, true},
                             {8611, -5.109e-6, true},
                             {8617, withEvaluationPoint ? 2464351.59 : 0.0, false},
                             {8618, withEvaluationPoint ? -5783466.61 : 0.0, false},
                             {8667, withEvaluationPoint ? 974809.81 : 0.0, false}};
    return definition;
}

}  // namespace

TEST(HelmertTest, MolodenskyBadekasMatchesGuidanceNoteExample)
{
    std::string error;
    auto transformation = CoordinateTransformation::Create(MolodenskyBadekasDefinition(1034), false, error);
    ASSERT_TRUE(transformation) << error;
    // For X the distance to the evaluation point is 2550408.96 - 2464351.59 = 86057.37 m.
    // Rotations add about 0.87 m and the scale takes off 0.44 m; adding the point and the
    // translation of -270.933 m gives 2550138.46.
    double lat = 0, lon = 0, h = 0, X = 2550408.96, Y = -5749912.26, Z = 1054891.11;
    ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z));
    // The published values are given to the centimetre, computed from
    // rounded intermediate values.
    EXPECT_NEAR(X, 2550138.46, 0.01);
    EXPECT_NEAR(Y, -5749799.87, 0.01);
    EXPECT_NEAR(Z, 1054530.82, 0.01);
}

TEST(HelmertTest, MolodenskyBadekasReverseIsExactInverse)
{
    std::string error;
    for (const int method : {1034, 1061}) {
        auto forward = CoordinateTransformation::Create(MolodenskyBadekasDefinition(method), false, error);
        // Reverse is requested from the same definition with unchanged signs, so the object has to
        // invert the formula itself. Changing signs would not reach the 1e-8 m demanded below: the
        // scale times the X translation alone, 5.109e-6 × 270.933 m, is already 1.4 mm.
        auto reverse = CoordinateTransformation::Create(MolodenskyBadekasDefinition(method), true, error);
        ASSERT_TRUE(forward && reverse) << error;
        // Stored values are not sign-reversed for this method.
        EXPECT_DOUBLE_EQ(reverse->GetParameterValue(8605), -270.933);
        const double X0 = 2550408.96, Y0 = -5749912.26, Z0 = 1054891.11;
        double lat = 0, lon = 0, h = 0, X = X0, Y = Y0, Z = Z0;
        ASSERT_TRUE(forward->Apply(lat, lon, h, X, Y, Z));
        // Keeps a copy of the forward result, because the first reverse call overwrites X, Y and Z
        // and the second call needs the same input.
        double X2 = X, Y2 = Y, Z2 = Z;
        ASSERT_TRUE(reverse->Apply(lat, lon, h, X, Y, Z));
        EXPECT_NEAR(X, X0, 1e-8);
        EXPECT_NEAR(Y, Y0, 1e-8);
        EXPECT_NEAR(Z, Z0, 1e-8);
        // The object does not change between points.
        ASSERT_TRUE(reverse->Apply(lat, lon, h, X2, Y2, Z2));
        EXPECT_EQ(X2, X);
        EXPECT_EQ(Y2, Y);
        EXPECT_EQ(Z2, Z);
    }
}

TEST(HelmertTest, MolodenskyBadekasAtOriginEqualsSevenParameterHelmert)
{
    std::string error;
    // Each Badekas method is paired with the Helmert that shares its rotation convention: 1034
    // with Coordinate Frame 1038, 1061 with Position Vector 1037.
    const std::pair<int, int> pairs[] = {{1034, 1038}, {1061, 1037}};
    for (const auto& [badekas, helmert] : pairs) {
        // Passing false puts the evaluation point at the origin, so the distance from it is the
        // coordinate itself and both formulas must agree.
        TransformationDefinition definition = MolodenskyBadekasDefinition(badekas, false);
        auto mb = CoordinateTransformation::Create(definition, false, error);
        definition.methodCode = helmert;
        // Removes the three evaluation point entries, which come after the seven common
        // parameters.
        definition.parameters.resize(7);
        auto parm7 = CoordinateTransformation::Create(definition, false, error);
        ASSERT_TRUE(mb && parm7) << error;
        double lat = 0, lon = 0, h = 0, X1 = 2550408.96, Y1 = -5749912.26, Z1 = 1054891.11;
        double X2 = X1, Y2 = Y1, Z2 = Z1;
        ASSERT_TRUE(mb->Apply(lat, lon, h, X1, Y1, Z1));
        ASSERT_TRUE(parm7->Apply(lat, lon, h, X2, Y2, Z2));
        EXPECT_NEAR(X1, X2, 1e-8);
        EXPECT_NEAR(Y1, Y2, 1e-8);
        EXPECT_NEAR(Z1, Z2, 1e-8);
    }
}

TEST(HelmertTest, GeographicGeocentricConversionRoundTrips)
{
    Fixture fixture;
    // Both systems share this one datum, so the operation only changes the kind of coordinates and
    // involves no datum shift.
    Datum* wgs84 = fixture.GeodeticDatum("WGS 84", 6378137.0, 298.257223563);
    CoordRefSys* geographic = fixture.CRS("WGS 84 3D", KindGeographic3D, wgs84);
    CoordRefSys* geocentric = fixture.CRS("WGS 84 geocentric", KindGeocentric, wgs84);
    // EPSG stores this method's operations as conversions; they still need the ellipsoid.
    CoordOp* operation = fixture.Operation("WGS 84 to geocentric", 9602, "Geographic/geocentric conversions",
                                           geographic, geocentric, {}, 0);
    std::string error;
    auto forward = CoordinateTransformation::Create(operation, false, error, "");
    auto reverse = CoordinateTransformation::Create(operation, true, error, "");
    ASSERT_TRUE(forward && reverse) << error;
    const double lat0 = (53.0 + 48.0 / 60.0 + 33.82 / 3600.0) * Deg;
    const double lon0 = (2.0 + 7.0 / 60.0 + 46.38 / 3600.0) * Deg;
    double lat = lat0, lon = lon0, h = 73.0, X = 0, Y = 0, Z = 0;
    ASSERT_TRUE(forward->Apply(lat, lon, h, X, Y, Z));
    // EPSG Guidance Note 7-2 example for method 9602.
    EXPECT_NEAR(X, 3771793.968, 0.001);
    EXPECT_NEAR(Y, 140253.342, 0.001);
    EXPECT_NEAR(Z, 5124304.349, 0.001);
    // Clears the geographic values before the way back, so that the results below can only come
    // from X, Y and Z.
    lat = lon = h = 0.0;
    ASSERT_TRUE(reverse->Apply(lat, lon, h, X, Y, Z));
    EXPECT_NEAR(lat, lat0, 1e-11);
    EXPECT_NEAR(lon, lon0, 1e-11);
    EXPECT_NEAR(h, 73.0, 1e-4);
}

TEST(HelmertTest, NonFiniteInputIsReportedNotReturned)
{
    DatumShiftFixture fixture;
    auto transformation = Build(fixture.Operation1612(), false);
    ASSERT_TRUE(transformation);
    // A NaN latitude must lead to a false return with a failure text, so that a caller does not
    // take NaN coordinates for a valid result.
    double lat = std::nan(""), lon = 0.1, h = 0.0, X = 0, Y = 0, Z = 0;
    EXPECT_FALSE(transformation->Apply(lat, lon, h, X, Y, Z));
    EXPECT_FALSE(transformation->GetFailureText().empty());
}

TEST(HelmertTest, RefusesGeographicEndWithoutEllipsoid)
{
    TransformationDefinition definition;
    definition.methodCode = 9603;
    definition.operationName = "No ellipsoid";
    // Only the target is made geocentric, and no ellipsoid is set at either end. The source keeps
    // its default kind, which counts as an end that needs one.
    definition.target.kind = KindGeocentric;
    definition.parameters = {{8605, 1.0, true}, {8606, 2.0, true}, {8607, 3.0, true}};
    std::string error;
    EXPECT_EQ(CoordinateTransformation::Create(definition, false, error), nullptr);
    EXPECT_EQ(error, "No ellipsoid: Input Ellipsoid undefined");
    // In reverse the same end becomes the output, so the message changes from Input to Output. The
    // operation name is put in front in both cases.
    EXPECT_EQ(CoordinateTransformation::Create(definition, true, error), nullptr);
    EXPECT_EQ(error, "No ellipsoid: Output Ellipsoid undefined");
}

TEST(HelmertTest, TimeDependentReadsEpochAndRatesInStoredUnits)
{
    Fixture fixture;
    // The two factors divide to give the base unit: 31556925.445 / 1 seconds for a year, and 1 /
    // 31556925.445 metres per second for a rate of one metre per year.
    UOM* year = fixture.Unit(1029, "year", 3, 31556925.445, 1.0);
    UOM* metresPerYear = fixture.Unit(1042, "metres per year", 0, 1.0, 31556925.445);
    Datum* itrf = fixture.GeodeticDatum("ITRF2014", 6378137.0, 298.257222101);
    Datum* gda = fixture.GeodeticDatum("GDA2020", 6378137.0, 298.257222101);
    CoordRefSys* source = fixture.CRS("ITRF2014", KindGeocentric, itrf);
    CoordRefSys* target = fixture.CRS("GDA2020", KindGeocentric, gda);
    // The epoch with EPSG's "year" unit and, as some user files store it, as a bare number.
    for (UOM* epochUnit : {year, static_cast<UOM*>(nullptr)}) {
        // Everything is zero except the X translation rate of 0.5 m per year and the reference
        // epoch 2020, so the shift in X shows directly how the epoch was read.
        std::vector<TransformationTest::ParameterSpec> parameters = {
            {8605, 0.0, fixture.metre, true}, {8606, 0.0, fixture.metre, true}, {8607, 0.0, fixture.metre, true},
            {8608, 0.0, fixture.arcSecond, true}, {8609, 0.0, fixture.arcSecond, true},
            {8610, 0.0, fixture.arcSecond, true}, {8611, 0.0, fixture.ppm, true},
            {1040, 0.5, metresPerYear, true}, {1041, 0.0, metresPerYear, true}, {1042, 0.0, metresPerYear, true},
            {1043, 0.0, fixture.arcSecond, true}, {1044, 0.0, fixture.arcSecond, true},
            {1045, 0.0, fixture.arcSecond, true}, {1046, 0.0, fixture.ppm, true}, {1047, 2020.0, epochUnit, false}};
        CoordOp* operation = fixture.Operation("ITRF2014 to GDA2020 (1)", 1056,
                                               "Time-dependent Coordinate Frame rotation (geocen)", source, target,
                                               parameters);
        std::string error;
        auto transformation = CoordinateTransformation::Create(operation, false, error, "");
        ASSERT_TRUE(transformation) << error;
        transformation->SetCoordinateEpochYear(2024.5);
        double lat = 0, lon = 0, h = 0, X = -4052052.0, Y = 4212836.0, Z = -2545105.0;
        ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z)) << transformation->GetFailureText();
        // From 2020 to 2024.5 is 4.5 years, which gives 0.5 × 4.5 = 2.25 m. An epoch without a
        // unit must be taken as years: read as 2020 seconds, it would give a shift of about 1012
        // m.
        EXPECT_NEAR(X + 4052052.0, 0.5 * 4.5, 1e-6);
    }
}
