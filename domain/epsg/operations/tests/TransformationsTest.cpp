// Transformation base and factory, and the methods that work directly on
// geographic coordinates: longitude rotation, geographic offsets, geographic
// 3D to 2D and the reversible polynomial of degree 4.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/Poly4_CoordinateTransformation.h"
#include "TransformationTestSupport.h"

using namespace Domain::EPSG;
using TransformationTest::ArcSec;
using TransformationTest::Deg;
using TransformationTest::Build;
using TransformationTest::Fixture;
using TransformationTest::ParameterSpec;

namespace {

// Written out because M_PI is not part of standard C++.
constexpr double Pi = 3.141592653589793;

// Two geographic 2D CRSs on different ellipsoids. The base constructor has already run when they
// are made, so degree, metre and greenwich exist.
struct GeographicFixture : Fixture {
    GeographicFixture()
    {
        source = CRS("Source", KindGeographic2D, GeodeticDatum("Source datum", 6378388.0, 297.0), degree);
        target = CRS("Target", KindGeographic2D, GeodeticDatum("Target datum", 6378137.0, 298.257223563), degree);
    }

    // Makes a seven-parameter operation between the two CRSs, each with its own method and value
    // records. The values are small and all different, and all are marked as reversible.
    CoordOp* Helmert(int methodCode, int count = 7)
    {
        std::vector<ParameterSpec> parameters = {{8605, 1.0, metre, true},     {8606, 2.0, metre, true},
                                                 {8607, 3.0, metre, true},     {8608, 0.1, arcSecond, true},
                                                 {8609, 0.2, arcSecond, true}, {8610, 0.3, arcSecond, true},
                                                 {8611, 1.5, ppm, true}};
        // Cuts the list from the end: a count of 6 drops the scale difference 8611. A count above
        // 7 would add zero parameters without a unit.
        parameters.resize(static_cast<std::size_t>(count));
        return Operation("Source to Target (1)", methodCode, "Coordinate Frame rotation (geog2D domain)", source,
                         target, parameters);
    }

    CoordRefSys* source = nullptr;
    CoordRefSys* target = nullptr;
};

// Expects creation to fail and returns the message. The string is new on each call, so no text
// from an earlier failure can leak into the next check.
std::string CreateError(const CoordOp* operation, bool reverse = false)
{
    std::string error;
    EXPECT_EQ(CoordinateTransformation::Create(operation, reverse, error, ""), nullptr);
    return error;
}

}  // namespace

TEST(TransformationsTest, FactoryRefusesWithExactMessages)
{
    GeographicFixture fixture;
    EXPECT_EQ(CreateError(nullptr), "invalid coordinate operation");

    // The parameter list is empty, yet the message is about the method, so support is checked
    // before parameters are counted.
    CoordOp* unsupported = fixture.Operation("ED50 to WGS 84 (x)", 9604, "Molodensky", fixture.source,
                                             fixture.target, {});
    EXPECT_EQ(CreateError(unsupported), "Molodensky\n\nMethod not supported - contact Vorn");

    CoordOp* noMethod = fixture.Helmert(9607);
    // The method code 9607 stays on the operation; the missing method record alone causes the
    // refusal. The message follows the operation name with no separator, and the test fixes that
    // text.
    noMethod->SetMethod(nullptr);
    EXPECT_EQ(CreateError(noMethod), "Source to Target (1)invalid transformation method");

    // Code 0 counts as having no method, with a message of its own, and is not reported as an
    // unsupported method.
    CoordOp* zeroMethod = fixture.Operation("Zero", 0, "None", fixture.source, fixture.target, {});
    EXPECT_EQ(CreateError(zeroMethod), "Zero\n\nNo method for operation");

    // One parameter too few. The count is checked before any computation, and the message states
    // both numbers.
    EXPECT_EQ(CreateError(fixture.Helmert(9607, 6)),
              "Source to Target (1)\nCoordinate Frame rotation (geog2D domain)\n\n"
              "Parameters required: 7\nParameters found: 6");
}

TEST(TransformationsTest, FactoryBuildsEverySupportedTransformationMethod)
{
    // The list is put to IsSupportedMethod alone; no transformation is created here. A new method
    // has to be added to this list by hand to be covered.
    const int codes[] = {1031, 1035, 9603, 1034, 1039, 9636, 1061, 1062, 1063, 1037, 9606, 1038, 9607, 1053,
                         1054, 1055, 1056, 1057, 1058, 1049, 9666, 9601, 9602, 9613, 9615, 9618, 9619, 9651, 9659};
    for (const int code : codes)
        EXPECT_TRUE(CoordinateTransformation::IsSupportedMethod(code)) << code;
    // Code 9604 is the one the factory refuses in the test above, so the predicate and the factory
    // have to agree on it.
    EXPECT_FALSE(CoordinateTransformation::IsSupportedMethod(9604));
    EXPECT_FALSE(CoordinateTransformation::IsSupportedMethod(0));
}

TEST(TransformationsTest, ReportsMissingEllipsoidOfTargetCRS)
{
    GeographicFixture fixture;
    // The change is made on the shared target datum, so each operation made from this fixture
    // afterwards sees it.
    fixture.target->GetDatum()->SetEllipsoid(nullptr);
    EXPECT_EQ(CreateError(fixture.Helmert(9607)), "Source to Target (1): Output Ellipsoid undefined");
    // In the reverse direction the same CRS is the input.
    EXPECT_EQ(CreateError(fixture.Helmert(9607), true), "Source to Target (1): Input Ellipsoid undefined");

    // Now both sides fail. The input is examined before the output, so the output's message
    // replaces the input's.
    fixture.source->SetDatum(nullptr);
    fixture.target->SetDatum(nullptr);
    // With several failures the last one is reported.
    EXPECT_EQ(CreateError(fixture.Helmert(9607)), "Source to Target (1): Output Datum undefined");
    CoordOp* noTarget = fixture.Helmert(9607);
    // Detaches the CRS from this operation only. The source still has no datum, but the later
    // output failure is again the one reported.
    noTarget->SetTargetCRS(nullptr);
    EXPECT_EQ(CreateError(noTarget), "Source to Target (1): Output CRS undefined");
}

TEST(TransformationsTest, RejectsParameterWhoseUnitCannotConvert)
{
    GeographicFixture fixture;
    CoordOp* operation = fixture.Helmert(9607);
    // With c equal to 0, the factor b / c has no value, so the unit cannot convert.
    UOM* broken = fixture.Unit(99999, "broken unit", 0, 1.0, 0.0);
    // Replaces the unit pointer while uom_code stays 9001, so the unit name expected in the
    // message has to come from the unit record.
    operation->GetParameterValues()[0]->SetUOM(broken);
    EXPECT_NE(CreateError(operation).find("cannot be converted (broken unit)"), std::string::npos);
}

TEST(TransformationsTest, TransformPointWithoutTransformationLeavesOutputsUnwritten)
{
    // Values that no call here would produce, so any write to the outputs shows.
    double latOut = 7.0, lonOut = 8.0;
    EXPECT_FALSE(CoordinateTransformation::TransformPoint(nullptr, 0.1, 0.2, latOut, lonOut));
    EXPECT_EQ(latOut, 7.0);
    EXPECT_EQ(lonOut, 8.0);

    GeographicFixture fixture;
    auto transformation = Build(fixture.Helmert(9607), false);
    ASSERT_TRUE(transformation);
    EXPECT_TRUE(CoordinateTransformation::TransformPoint(transformation.get(), 0.9, 0.05, latOut, lonOut));
    EXPECT_NE(latOut, 0.9);
    // An infinite latitude has to be reported as a failure, not passed on as a result.
    EXPECT_FALSE(CoordinateTransformation::TransformPoint(transformation.get(), INFINITY, 0.05, latOut, lonOut));
}

namespace {

// Bypasses the entity model: there are no units to convert, so angles are given in radians and
// heights as plain numbers. The third field of each parameter says whether its sign changes in
// reverse.
TransformationDefinition Offsets(int methodCode, std::vector<TransformationParameter> parameters)
{
    TransformationDefinition definition;
    definition.methodCode = methodCode;
    definition.operationName = "Offsets";
    definition.parameters = std::move(parameters);
    return definition;
}

}  // namespace

TEST(TransformationsTest, LongitudeRotationIsNotNormalised)
{
    std::string error;
    auto rotation = CoordinateTransformation::Create(Offsets(9601, {{8602, 0.2, true}}), false, error);
    ASSERT_TRUE(rotation) << error;
    // The start is 0.1 rad short of 180 degrees, so a rotation by 0.2 crosses it. The result must
    // be pi + 0.1, about 3.2416, and not the wrapped value of about -3.0416.
    double lat = 0.5, lon = Pi - 0.1;
    ASSERT_TRUE(rotation->TransformInPlace(lat, lon));
    EXPECT_NEAR(lon, Pi + 0.1, 1e-15);
    EXPECT_EQ(lat, 0.5);

    // Paris to Greenwich by the entity model, reversed: the offset is subtracted.
    GeographicFixture fixture;
    // The offset is stored in grads, so this also checks the unit conversion: 2.5969213 * pi / 200
    // is about 0.0407923 rad.
    CoordOp* paris = fixture.Operation("NTF (Paris) to NTF (1)", 9601, "Longitude rotation", fixture.source,
                                       fixture.target, {{8602, 2.5969213, fixture.Unit(9105, "grad", 1, Pi, 200.0), true}});
    auto reverse = Build(paris, true);
    ASSERT_TRUE(reverse);
    lat = 0.8;
    lon = 0.0;
    ASSERT_TRUE(reverse->TransformInPlace(lat, lon));
    EXPECT_NEAR(lon, -2.5969213 * Pi / 200.0, 1e-15);
}

TEST(TransformationsTest, GeographicOffsetsTreatHeightByMethod)
{
    std::string error;
    // The third parameter, 8604, is the height offset that separates method 9618 from 9619.
    const std::vector<TransformationParameter> withHeight = {
        {8601, 1.0 * ArcSec, true}, {8602, -2.0 * ArcSec, true}, {8604, 47.5, true}};
    auto offsets2D = CoordinateTransformation::Create(
        Offsets(9619, {{8601, 1.0 * ArcSec, true}, {8602, -2.0 * ArcSec, true}}), false, error);
    auto forward = CoordinateTransformation::Create(Offsets(9618, withHeight), false, error);
    auto reverse = CoordinateTransformation::Create(Offsets(9618, withHeight), true, error);
    ASSERT_TRUE(offsets2D && forward && reverse) << error;

    // X, Y and Z are there because Apply takes all six values; these methods are checked on
    // latitude, longitude and height alone.
    double lat = 0.7, lon = 0.1, h = 12.0, X = 0, Y = 0, Z = 0;
    ASSERT_TRUE(offsets2D->Apply(lat, lon, h, X, Y, Z));
    EXPECT_EQ(h, 12.0);
    EXPECT_NEAR(lat, 0.7 + ArcSec, 1e-16);
    EXPECT_NEAR(lon, 0.1 - 2.0 * ArcSec, 1e-16);

    // Continues from the point the 2D offsets have already moved, so the checks follow the height:
    // 12.0 + 47.5 is 59.5, and the reverse call brings it back to 12.0.
    ASSERT_TRUE(forward->Apply(lat, lon, h, X, Y, Z));
    EXPECT_DOUBLE_EQ(h, 59.5);
    ASSERT_TRUE(reverse->Apply(lat, lon, h, X, Y, Z));
    EXPECT_DOUBLE_EQ(h, 12.0);

    // A 9618 operation needs its height offset.
    EXPECT_EQ(CoordinateTransformation::Create(Offsets(9618, {{8601, 0.0, true}, {8602, 0.0, true}}), false, error),
              nullptr);
    EXPECT_NE(error.find("Parameters required: 3\nParameters found: 2"), std::string::npos);
}

TEST(TransformationsTest, Geographic3Dto2DDropsHeightOnly)
{
    std::string error;
    // Both directions give the same result, because a dropped height cannot be restored in
    // reverse.
    for (const bool reverse : {false, true}) {
        auto transformation = CoordinateTransformation::Create(Offsets(9659, {}), reverse, error);
        ASSERT_TRUE(transformation) << error;
        // All six values start nonzero, so a value set to zero can be told from one left alone: h
        // and Z are cleared while X keeps 1.0.
        double lat = 0.9, lon = -0.3, h = 123.4, X = 1.0, Y = 2.0, Z = 3.0;
        ASSERT_TRUE(transformation->Apply(lat, lon, h, X, Y, Z));
        EXPECT_EQ(lat, 0.9);
        EXPECT_EQ(lon, -0.3);
        EXPECT_EQ(h, 0.0);
        EXPECT_EQ(Z, 0.0);
        EXPECT_EQ(X, 1.0);
    }
}

namespace {

// A 9651 operation from the built-in coefficients, with the evaluation point
// and scaling factor in front as the parameter usage orders them.
CoordOp* Polynomial(Fixture& fixture, std::vector<std::unique_ptr<CoordOpParmVal>>& values, double scaling)
{
    // Source and target are null because the polynomial works on the coordinates directly and
    // needs no ellipsoid. The three leading parameters are not reversible, as the evaluation point
    // and scaling are the same in both directions.
    CoordOp* operation = fixture.Operation("Polynomial", 9651, "Reversible polynomial of degree 4", nullptr, nullptr,
                                           {{8617, 55.0, fixture.degree, false},
                                            {8618, 20.0, fixture.degree, false},
                                            {8696, scaling, fixture.coefficient, false}},
                                           0);
    // These records belong to the caller's vector and not to the fixture. The operation receives
    // raw pointers to them, so the vector must stay alive for as long as the operation is used.
    CreateBuiltInPolynomialValues(values, false);
    std::vector<CoordOpParmVal*> list = operation->GetParameterValues();
    for (auto& value : values) {
        value->SetUOM(fixture.coefficient);
        value->sign_reversal = true;  // as the parameter usage of 9651 marks them
        list.push_back(value.get());
    }
    // The appended list has to be set on the operation again; extending the local copy alone would
    // leave it with three parameters.
    operation->SetParameterValues(list);
    return operation;
}

}  // namespace

TEST(TransformationsTest, PolynomialAtEvaluationPointShiftsByA0AndB0)
{
    Fixture fixture;
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    CoordOp* operation = Polynomial(fixture, values, 0.1);
    auto forward = Build(operation, false);
    auto reverse = Build(operation, true);
    ASSERT_TRUE(forward && reverse);

    // At the evaluation point both scaled differences are zero, so each term but the constant one
    // vanishes. The shifts are then A0, -5.56098e-06 degrees, for latitude and B0, 1.48944e-05
    // degrees, for longitude.
    const double lat0 = 55.0 * Deg, lon0 = 20.0 * Deg;
    double lat = lat0, lon = lon0;
    ASSERT_TRUE(forward->TransformInPlace(lat, lon));
    EXPECT_NEAR(lat / Deg - 55.0, -5.56098e-06, 1e-12);
    EXPECT_NEAR(lon / Deg - 20.0, 1.48944e-05, 1e-12);

    // Reversed, the coefficients change sign; the evaluation point does not move.
    EXPECT_DOUBLE_EQ(reverse->GetParameterValue(8623), 5.56098e-06);
    // The value was given as 55 degrees and is read back in radians, so the parameter has been
    // through its unit by then.
    EXPECT_NEAR(reverse->GetParameterValue(8617), 55.0 * Deg, 1e-12);
    // Starts again from the original point, so the reverse shift is tested alone and not as the
    // undoing of the forward one.
    lat = lat0;
    lon = lon0;
    ASSERT_TRUE(reverse->TransformInPlace(lat, lon));
    EXPECT_NEAR(lat / Deg - 55.0, 5.56098e-06, 1e-12);
    EXPECT_NEAR(lon / Deg - 20.0, -1.48944e-05, 1e-12);
}

TEST(TransformationsTest, PolynomialForwardThenReverseReturnsNearStart)
{
    Fixture fixture;
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    CoordOp* operation = Polynomial(fixture, values, 1.0);
    auto forward = Build(operation, false);
    auto reverse = Build(operation, true);
    ASSERT_TRUE(forward && reverse);
    // The point is 1.5 degrees north and 1.75 degrees west of the evaluation point, so the higher
    // terms take part too.
    const double lat0 = 56.5 * Deg, lon0 = 18.25 * Deg;
    double lat = lat0, lon = lon0;
    ASSERT_TRUE(forward->TransformInPlace(lat, lon));
    // The forward shift has to exceed the 1e-9 rad (about 6 mm) allowed for the return below;
    // otherwise two calls that do nothing would pass.
    EXPECT_GT(std::abs(lat - lat0), 1e-9);
    ASSERT_TRUE(reverse->TransformInPlace(lat, lon));
    // Approximate only: the reverse polynomial is evaluated at the shifted point.
    EXPECT_NEAR(lat, lat0, 1e-9);
    EXPECT_NEAR(lon, lon0, 1e-9);
}

TEST(TransformationsTest, PolynomialWithZeroScalingAppliesOnlyConstantTerms)
{
    Fixture fixture;
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    auto transformation = Build(Polynomial(fixture, values, 0.0), false);
    ASSERT_TRUE(transformation);
    // Far from the evaluation point, 15 degrees in latitude and 23 in longitude, to show that a
    // scaling of 0 removes the distance altogether and leaves the same constant shifts as at the
    // point itself.
    double lat = 40.0 * Deg, lon = -3.0 * Deg;
    ASSERT_TRUE(transformation->TransformInPlace(lat, lon));
    EXPECT_NEAR(lat / Deg, 40.0 - 5.56098e-06, 1e-12);
    EXPECT_NEAR(lon / Deg, -3.0 + 1.48944e-05, 1e-12);
}

TEST(TransformationsTest, PolynomialWithZeroCoefficientsLeavesPointUnchanged)
{
    TransformationDefinition definition;
    definition.methodCode = 9651;
    definition.parameters = {{8617, 0.9, false}, {8618, 0.3, false}, {8696, 1.0, false}};
    // Walks over pointers to the two code lists, so neither list is copied. Each coefficient is
    // listed even though it is zero, because the factory compares the number of parameters with
    // what the method requires.
    for (const auto* codes : {&Poly4_CoordinateTransformation::ACodes(), &Poly4_CoordinateTransformation::BCodes()})
        for (const int code : *codes)
            definition.parameters.push_back({code, 0.0, true});
    std::string error;
    auto transformation = CoordinateTransformation::Create(definition, false, error);
    ASSERT_TRUE(transformation) << error;
    // Lies 0.01 rad from the evaluation point in both coordinates. The result must be the input
    // plus the polynomial, so with zero coefficients the input comes back and not zero.
    double lat = 0.91, lon = 0.31;
    ASSERT_TRUE(transformation->TransformInPlace(lat, lon));
    EXPECT_NEAR(lat, 0.91, 1e-15);
    EXPECT_NEAR(lon, 0.31, 1e-15);
}

TEST(TransformationsTest, CompoundCRSComputesOnItsHorizontalComponent)
{
    GeographicFixture fixture;
    // The reference result, built from the same parameters with the plain source CRS.
    auto plain = Build(fixture.Helmert(9607), false);
    Datum* vertical = fixture.Make<Datum>();
    vertical->datum_type = 1;
    // The compound CRS has no datum of its own, so the ellipsoid can be found only through its
    // horizontal component.
    CoordRefSys* compound = fixture.CRS("Source + height", KindCompound, nullptr);
    compound->SetHorizontalCRS(fixture.source);
    compound->SetVerticalCRS(fixture.CRS("Height", 7, vertical));
    CoordOp* operation = fixture.Helmert(9607);
    operation->SetSourceCRS(compound);
    auto viaCompound = Build(operation, false);
    ASSERT_TRUE(plain && viaCompound);
    double lat1 = 0.9, lon1 = 0.05, lat2 = 0.9, lon2 = 0.05;
    ASSERT_TRUE(plain->TransformInPlace(lat1, lon1));
    ASSERT_TRUE(viaCompound->TransformInPlace(lat2, lon2));
    // Exact equality is right here: both transformations have the same ellipsoids and parameters,
    // so they run the same arithmetic.
    EXPECT_EQ(lat1, lat2);
    EXPECT_EQ(lon1, lon2);

    // The vertical part must exist even though the computation uses the horizontal one. A compound
    // CRS without it is refused when the transformation is created.
    compound->SetVerticalCRS(nullptr);
    EXPECT_EQ(CreateError(operation), "Source to Target (1): Input , Vertical CRS undefined");
}
