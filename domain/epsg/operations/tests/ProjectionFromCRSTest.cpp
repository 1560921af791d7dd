// Building a projection from the entity graph of a projected CRS: the
// factory's messages and the conversion of parameter and axis units.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/Projection.h"

using namespace Domain::EPSG;

namespace {

// A small entity graph of OSGB 1936 / British National Grid, with its axis
// unit switchable; the records own nothing, the fixture owns them all.
class BritishNationalGrid : public ::testing::Test {
protected:
    // Links a complete projected CRS together by pointers before each test: ellipsoid and prime
    // meridian into the datum, datum into the geographic CRS, method and parameter values into the
    // conversion, and all of these under the projected CRS. Projection::Create walks this graph,
    // so a test changes or cuts one link and checks the projection or the message that results.
    // The units come first because the later records point at them. Every test gets a new fixture,
    // so changes do not leak from one test to the next.
    void SetUp() override
    {
        metre = Unit(9001, "metre", 1.0, 1.0);
        usFoot = Unit(9003, "US survey foot", 12.0, 39.37);
        degree = Unit(9102, "degree", 3.14159265358979, 180.0);
        unity = Unit(9201, "unity", 1.0, 1.0);

        ellipsoid.ellipsoid_code = 7001;
        ellipsoid.ellipsoid_name = "Airy 1830";
        ellipsoid.semi_major_axis = 6377563.396;
        ellipsoid.inv_flattening = 299.32496;  // the worked example rounds the dataset values
        ellipsoid.SetUOM(metre);
        greenwich.prime_meridian_code = 8901;
        greenwich.greenwich_longitude = 0.0;
        greenwich.SetUOM(degree);
        datum.datum_code = 6277;
        datum.SetEllipsoid(&ellipsoid);
        datum.SetPrimeMeridian(&greenwich);
        geographic.coord_ref_sys_code = 4277;
        geographic.coord_ref_sys_name = "OSGB36";
        // The factory test relies on this kind not counting as projected, unlike the 6 given to
        // crs below.
        geographic.coord_ref_sys_kind = 3;
        geographic.SetDatum(&datum);

        method.coord_op_method_code = 9807;
        method.coord_op_method_name = "Transverse Mercator";
        conversion.coord_op_code = 19916;
        conversion.coord_op_name = "British National Grid";
        conversion.SetMethod(&method);
        // The order matters: the missing-unit test reaches the latitude of origin as values[0].
        AddValue(8801, 49.0, degree);
        AddValue(8802, -2.0, degree);
        AddValue(8805, 0.9996013, unity);
        AddValue(8806, 400000.0, metre);
        AddValue(8807, -100000.0, metre);

        // Only the first axis is filled in, and its unit serves for both grid coordinates.
        easting.coord_axis_order = 1;
        easting.SetUOM(metre);
        cartesian.SetAxis(1, &easting);

        crs.coord_ref_sys_code = 27700;
        crs.coord_ref_sys_name = "OSGB36 / British National Grid";
        crs.coord_ref_sys_kind = 6;
        crs.SetBaseCRS(&geographic);
        crs.SetDatum(&datum);
        crs.SetProjection(&conversion);
        crs.SetCoordSys(&cartesian);
    }

    // A value converts to its base unit as value * b / c: 180 degrees gives 3.14159265358979
    // radians, and one US survey foot gives 12 / 39.37, or about 0.3048006 m. The returned pointer
    // stays valid when the vector grows, because the vector holds unique_ptrs and the records
    // themselves do not move.
    UOM* Unit(int code, const char* name, double b, double c)
    {
        units.push_back(std::make_unique<UOM>());
        UOM* unit = units.back().get();
        unit->uom_code = code;
        unit->target_uom_code = code;
        unit->SetName(name);
        unit->factor_b = b;
        unit->factor_c = c;
        return unit;
    }

    void AddValue(int code, double value, UOM* unit)
    {
        values.push_back(std::make_unique<CoordOpParmVal>());
        values.back()->parameter_code = code;
        values.back()->parameter_value = value;
        values.back()->SetUOM(unit);
        // The conversion's list is copied, extended and set again. It holds plain pointers, while
        // the values member keeps the records alive.
        std::vector<CoordOpParmVal*> list = conversion.GetParameterValues();
        list.push_back(values.back().get());
        conversion.SetParameterValues(list);
    }

    // Members are destroyed in reverse order, so declaring the owners first keeps units and values
    // alive until the records that point at them are gone.
    std::vector<std::unique_ptr<UOM>> units;
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    UOM* metre = nullptr;
    UOM* usFoot = nullptr;
    UOM* degree = nullptr;
    UOM* unity = nullptr;
    Ellipsoid ellipsoid;
    PrimeMeridian greenwich;
    Datum datum;
    CoordRefSys geographic;
    CoordOpMethod method;
    CoordOp conversion;
    CoordAxis easting;
    CoordSys cartesian;
    CoordRefSys crs;
};

TEST_F(BritishNationalGrid, ProjectsTheWorkedExamplePointFromTheEntityGraph)
{
    std::string error;
    auto projection = Projection::Create(&crs, error);
    ASSERT_NE(projection, nullptr) << error;
    EXPECT_EQ(projection->GetCRS(), &crs);
    double E = 0, N = 0;
    ASSERT_TRUE(projection->GeogToGrid(50.5 * App::DegToRad, 0.5 * App::DegToRad, E, N));
    // Half a unit of the last printed decimal. The point is 2.5° east of the central meridian, so
    // the higher terms of the projection count as well.
    EXPECT_NEAR(E, 577274.99, 0.005);
    EXPECT_NEAR(N, 69740.50, 0.005);
}

TEST_F(BritishNationalGrid, AxisInUSSurveyFeetGivesFeetFromTheAxisWrappers)
{
    // The parameter values keep their metre unit, so the false easting of 400000 m must come out
    // as about 1312333.333 ft. The northing is expected in feet too, although only the easting
    // axis is changed.
    easting.SetUOM(usFoot);
    std::string error;
    auto projection = Projection::Create(&crs, error);
    ASSERT_NE(projection, nullptr) << error;
    double Em = 0, Nm = 0, Eft = 0, Nft = 0, lat = 0, lon = 0;
    ASSERT_TRUE(projection->GeogToGridMetres(52.0 * App::DegToRad, -1.0 * App::DegToRad, Em, Nm));
    ASSERT_TRUE(projection->GeogToGrid(52.0 * App::DegToRad, -1.0 * App::DegToRad, Eft, Nft));
    EXPECT_NEAR(Eft, Em / (12.0 / 39.37), 1e-6);
    EXPECT_NEAR(Nft, Nm / (12.0 / 39.37), 1e-6);
    ASSERT_TRUE(projection->GridToGeog(Eft, Nft, lat, lon));
    EXPECT_NEAR(lat, 52.0 * App::DegToRad, 1e-12);
    EXPECT_NEAR(lon, -1.0 * App::DegToRad, 1e-12);
}

TEST_F(BritishNationalGrid, FactoryReportsWhatIsMissing)
{
    // Each step breaks one link, checks the message and repairs the link before the next, because
    // all steps share one graph. Without the repair a later step could stop at an earlier fault
    // and report the wrong message.
    std::string error;
    EXPECT_EQ(Projection::Create(nullptr, error), nullptr);
    EXPECT_EQ(error, "Invalid CRS");

    EXPECT_EQ(Projection::Create(&geographic, error), nullptr);
    EXPECT_EQ(error, "CRS 4277 OSGB36 is not a projected CRS");

    method.coord_op_method_code = 9803;
    method.coord_op_method_name = "Lambert Conic Conformal (2SP Belgium)";
    EXPECT_EQ(Projection::Create(&crs, error), nullptr);
    EXPECT_EQ(error, "Lambert Conic Conformal (2SP Belgium)\n\nMethod not supported - please contact Vorn");
    // Only the code is put back. The method name keeps its changed text, which none of the
    // messages expected below contain.
    method.coord_op_method_code = 9807;

    datum.SetEllipsoid(nullptr);
    EXPECT_EQ(Projection::Create(&crs, error), nullptr);
    EXPECT_EQ(error, "OSGB36 / British National Grid\n\nEllipsoid undefined");
    datum.SetEllipsoid(&ellipsoid);

    conversion.SetMethod(nullptr);
    EXPECT_EQ(Projection::Create(&crs, error), nullptr);
    EXPECT_EQ(error, "Unable to find projection method for CRS 27700 OSGB36 / British National Grid");
    conversion.SetMethod(&method);

    crs.SetProjection(nullptr);
    EXPECT_EQ(Projection::Create(&crs, error), nullptr);
    EXPECT_EQ(error, "CRS 27700 OSGB36 / British National Grid does not have a projection operation");
}

TEST_F(BritishNationalGrid, RefusesAParameterWhoseNamedUnitIsMissing)
{
    // The latitude of origin in degrees must never be read as radians.
    values[0]->SetUOM(nullptr);
    // Set after the link is cut, so the record ends up naming a unit that has no record behind it.
    // The message takes its unit number from this field.
    values[0]->uom_code = 9102;
    std::string error;
    EXPECT_EQ(Projection::Create(&crs, error), nullptr);
    EXPECT_EQ(error, "OSGB36 / British National Grid\n\nUnit 9102 of parameter 8801 undefined");
}

TEST_F(BritishNationalGrid, GeocentricConversionThroughTheDatumHonoursThePrimeMeridian)
{
    // The reference point is 15° east of Greenwich, computed while the prime meridian is still at
    // 0.
    double X0 = 0, Y0 = 0, Z0 = 0;
    ASSERT_TRUE(GeographicToGeocentric(&datum, 50.0 * App::DegToRad, 15.0 * App::DegToRad, 10.0, X0, Y0, Z0));
    // The prime meridian moves to 10° east, so a longitude of 5° from it is again 15° from
    // Greenwich and must give the same X and Y. The inverse has to subtract the 10° to return 5°.
    greenwich.greenwich_longitude = 10.0;
    double X = 0, Y = 0, Z = 0, lat = 0, lon = 0, h = 0;
    ASSERT_TRUE(GeographicToGeocentric(&datum, 50.0 * App::DegToRad, 5.0 * App::DegToRad, 10.0, X, Y, Z));
    EXPECT_NEAR(X, X0, 1e-6);
    EXPECT_NEAR(Y, Y0, 1e-6);
    ASSERT_TRUE(GeocentricToGeographic(&datum, X, Y, Z, lat, lon, h));
    EXPECT_NEAR(lon, 5.0 * App::DegToRad, 1e-12);

    // Without a unit the meridian's value of 10 cannot be turned into an angle, so the conversion
    // fails instead of assuming one.
    greenwich.SetUOM(nullptr);
    EXPECT_FALSE(GeographicToGeocentric(&datum, 0.0, 0.0, 0.0, X, Y, Z));
}

TEST(BuiltInPolynomialValues, AppendsThirtyRecordsNegatedOnReverse)
{
    std::vector<std::unique_ptr<CoordOpParmVal>> values;
    CreateBuiltInPolynomialValues(values, true);
    // The codes run from 8623 to 8653, a span of 31 for 30 records, so a record's position cannot
    // be worked out by subtracting the first code from its own.
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values.front()->parameter_code, 8623);
    // Exact comparison works because negating a double changes only its sign and brings in no
    // rounding.
    EXPECT_EQ(values.front()->parameter_value, 5.56098e-06);
    EXPECT_EQ(values.front()->uom_code, 9203);
    EXPECT_EQ(values.back()->parameter_code, 8653);
    EXPECT_EQ(values.back()->parameter_value, -7.62236e-09);
}

}  // namespace
