// The reference store the tool built for this test run, read as the program
// reads it: through EPSG_DB opened as the reference store and its
// data-access objects. Expected values are those of EPSG 10.076.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Supersession_EPSG_DAO.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "tools/ReferenceStoreBuilder.h"

namespace Domain::EPSG {
namespace {

// The build sets this macro. The tests use the path as well as the open store, since some checks
// run plain SQL over a connection of their own.
const std::string StorePath = KORVATEL_TEST_EPSG_STORE;

// All tests share one open store, and none of them changes it. The records they get from its
// data-access objects are raw pointers that they never delete and use only while the store is
// open.
class ReferenceStoreTest : public ::testing::Test {
protected:
    // Runs once before the first test. Without proj.db the pointer stays null, and SetUp tests the
    // same condition, so each test is then skipped instead of failing on a null store.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(DefaultProjDatabasePath))
            return;
        store = EPSG_DB::OpenReference(StorePath, std::filesystem::path(StorePath).parent_path().string());
    }
    // Closes the store when the suite ends, not during the destruction of static objects at
    // program exit, whose order across source files is not fixed.
    static void TearDownTestSuite() { store.reset(); }

    void SetUp() override
    {
        if (!std::filesystem::exists(DefaultProjDatabasePath))
            GTEST_SKIP() << DefaultProjDatabasePath << " is absent: no reference store to check";
        // With proj.db present a missing or broken store is a failure, not a reason to skip. A
        // fatal failure in SetUp keeps GoogleTest from running the test body, so the bodies may
        // use `store` without checking it.
        ASSERT_TRUE(store);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    }

    // Static because GoogleTest makes a new fixture object for each test; an ordinary member would
    // mean opening the store every time.
    static std::unique_ptr<EPSG_DB> store;
};

std::unique_ptr<EPSG_DB> ReferenceStoreTest::store;

// The store has to identify itself in two ways: through the opened EPSG_DB, and through
// IsReferenceStoreCurrent, which is given nothing but the path.
TEST_F(ReferenceStoreTest, OpensAsTheReferenceStoreOfEPSG10076)
{
    EXPECT_TRUE(store->IsReference());
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_TRUE(store->IsV10Model());
    EXPECT_EQ(store->GetUserVersion(), 10);
    EXPECT_EQ(store->GetVersionLabel(), "10.076");
    EXPECT_TRUE(IsReferenceStoreCurrent(StorePath));
}

struct GeodeticCase {
    std::int32_t crs;
    const char* name;
    std::int32_t coordSys;
    std::int32_t datum;
    const char* datumName;
    std::int32_t ellipsoid;
    const char* ellipsoidName;
    // In metres: the test requires unit 9001 of each ellipsoid, and 9001 is the metre.
    double semiMajorAxis;
    double inverseFlattening;
};

// A projected CRS's geodetic parts are those of its base CRS.
const GeodeticCase GeodeticCases[] = {
    {4326, "WGS 84", 6422, 6326, "World Geodetic System 1984 ensemble", 7030, "WGS 84", 6378137.0, 298.257223563},
    {4230, "ED50", 6422, 6230, "European Datum 1950", 7022, "International 1924", 6378388.0, 297.0},
    {4277, "OSGB36", 6422, 6277, "Ordnance Survey of Great Britain 1936", 7001, "Airy 1830", 6377563.396,
     299.3249646},
    {4167, "NZGD2000", 6422, 6167, "New Zealand Geodetic Datum 2000", 7019, "GRS 1980", 6378137.0,
     298.257222101},
    {4283, "GDA94", 6422, 6283, "Geocentric Datum of Australia 1994", 7019, "GRS 1980", 6378137.0,
     298.257222101},
};

// Follows the links from CRS to datum to ellipsoid and prime meridian. Each pointer is asserted
// before it is used, so a broken link ends the test with a message instead of a crash.
TEST_F(ReferenceStoreTest, LoadsGeographicCRSsWithDatumEllipsoidAndPrimeMeridian)
{
    for (const GeodeticCase& c : GeodeticCases) {
        SCOPED_TRACE(c.crs);
        CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(c.crs);
        ASSERT_NE(crs, nullptr);
        EXPECT_EQ(crs->coord_ref_sys_name, c.name);
        EXPECT_EQ(crs->GetKindText(), "geographic 2D");
        EXPECT_TRUE(crs->IsGeographic());
        ASSERT_NE(crs->GetCoordSys(), nullptr);
        EXPECT_EQ(crs->GetCoordSys()->coord_sys_code, c.coordSys);
        Datum* datum = crs->GetDatum();
        ASSERT_NE(datum, nullptr);
        EXPECT_EQ(datum->datum_code, c.datum);
        EXPECT_EQ(datum->datum_name, c.datumName);
        Ellipsoid* ellipsoid = datum->GetEllipsoid();
        ASSERT_NE(ellipsoid, nullptr);
        EXPECT_EQ(ellipsoid->ellipsoid_code, c.ellipsoid);
        EXPECT_EQ(ellipsoid->ellipsoid_name, c.ellipsoidName);
        // Compared exactly, without a tolerance. This holds only if the decimal text of the
        // dataset, such as 6377563.396, reaches the store as the same double the compiler makes of
        // the literal.
        EXPECT_EQ(ellipsoid->semi_major_axis, c.semiMajorAxis);
        EXPECT_EQ(ellipsoid->inv_flattening, c.inverseFlattening);
        EXPECT_EQ(ellipsoid->uom_code, 9001);
        EXPECT_TRUE(ellipsoid->ellipsoid_shape);
        ASSERT_NE(datum->GetPrimeMeridian(), nullptr);
        // Every CRS in the table counts longitude from Greenwich, so the expected meridian stands
        // here and not in the cases. A CRS with another meridian would need a field of its own.
        EXPECT_EQ(datum->GetPrimeMeridian()->prime_meridian_code, 8901);
        EXPECT_EQ(datum->GetPrimeMeridian()->prime_meridian_name, "Greenwich");
        ASSERT_NE(crs->GetExtent(), nullptr);
        ASSERT_NE(crs->GetScope(), nullptr);
    }
}

TEST_F(ReferenceStoreTest, WGS84IsTheEnsembleOnTheWGS84Ellipsoid)
{
    Datum* datum = store->GetCoordRefSysDAO()->Get(4326)->GetDatum();
    ASSERT_NE(datum, nullptr);
    // Tells apart a datum that groups several realizations from a single one. It still has to lead
    // to an ellipsoid like any other datum, which the next lines check.
    EXPECT_TRUE(datum->IsEnsemble());
    Ellipsoid* ellipsoid = datum->GetEllipsoid();
    ASSERT_NE(ellipsoid, nullptr);
    EXPECT_EQ(ellipsoid->semi_major_axis, 6378137.0);
    EXPECT_EQ(ellipsoid->inv_flattening, 298.257223563);
    // Must come before GetA and GetInverseF, which are read only once it has succeeded.
    ASSERT_TRUE(ellipsoid->ComputeConstants());
    // The stored values above are compared exactly, while EXPECT_DOUBLE_EQ allows the computed
    // ones a difference of 4 units in the last place for rounding.
    EXPECT_DOUBLE_EQ(ellipsoid->GetA(), 6378137.0);
    EXPECT_DOUBLE_EQ(ellipsoid->GetInverseF(), 298.257223563);
}

struct AxisCase {
    std::int32_t coordSys;
    // Counted from 1, as GetAxis takes it.
    int position;
    std::int32_t axisNameCode;
    const char* axisName;
    const char* orientation;
    const char* abbreviation;
    std::int32_t unit;
};

// 4400 and 4500 hold the same two axes in opposite order. Axis 1 is 9906 (Easting) in 4400 but
// 9907 (Northing) in 4500, so a loader that sorted axes by code or name would fail on one of them.
const AxisCase AxisCases[] = {
    {6422, 1, 9901, "Geodetic latitude", "north", "Lat", 9122},
    {6422, 2, 9902, "Geodetic longitude", "east", "Lon", 9122},
    {4400, 1, 9906, "Easting", "east", "E", 9001},
    {4400, 2, 9907, "Northing", "north", "N", 9001},
    {4500, 1, 9907, "Northing", "north", "N", 9001},
    {4500, 2, 9906, "Easting", "east", "E", 9001},
};

TEST_F(ReferenceStoreTest, LoadsCoordinateSystemsWithTheirAxesInOrder)
{
    // Through the CRSs that use them: 4326 (lat, lon), 32631 (E, N), 2193 (N, E).
    const std::pair<std::int32_t, std::int32_t> crsOfCoordSys[] = {{6422, 4326}, {4400, 32631}, {4500, 2193}};
    for (const AxisCase& c : AxisCases) {
        SCOPED_TRACE(std::to_string(c.coordSys) + " axis " + std::to_string(c.position));
        // Finds a CRS that uses the wanted coordinate system: for 4400 the loop picks 32631. Code
        // 0 would remain for a system without a pair, so a new system in AxisCases needs a pair in
        // the list above.
        std::int32_t crsCode = 0;
        for (const auto& [coordSys, crs] : crsOfCoordSys)
            if (coordSys == c.coordSys)
                crsCode = crs;
        CoordSys* coordSys = store->GetCoordRefSysDAO()->Get(crsCode)->GetCoordSys();
        ASSERT_NE(coordSys, nullptr);
        EXPECT_EQ(coordSys->coord_sys_code, c.coordSys);
        // True of each system in the table; a three-dimensional one would need its own expected
        // value.
        EXPECT_EQ(coordSys->dimension, 2);
        EXPECT_FALSE(coordSys->coord_sys_name.empty());
        CoordAxis* axis = coordSys->GetAxis(c.position);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->coord_axis_name_code, c.axisNameCode);
        // An axis holds only the code of its name. The name is a record of its own, so the code
        // and the linked text are checked separately.
        ASSERT_NE(axis->GetAxisName(), nullptr);
        EXPECT_EQ(axis->GetAxisName()->coord_axis_name, c.axisName);
        EXPECT_EQ(axis->coord_axis_orientation, c.orientation);
        EXPECT_EQ(axis->coord_axis_abbreviation, c.abbreviation);
        ASSERT_NE(axis->GetUOM(), nullptr);
        EXPECT_EQ(axis->GetUOM()->uom_code, c.unit);
    }
}

// One expected parameter: the value is in the unit given, not converted. For example {8802, 3.0,
// 9102} is 3 degrees, not its value in radians.
struct ParameterValue {
    std::int32_t parameter;
    double value;
    std::int32_t unit;
};

struct ProjectedCase {
    std::int32_t crs;
    const char* name;
    std::int32_t coordSys;
    std::int32_t baseCRS;
    // The conversion is an operation with a code of its own, apart from the CRS: 32631 uses
    // operation 16031.
    std::int32_t conversion;
    const char* conversionName;
    std::int32_t method;
    std::vector<ParameterValue> parameters;
};

// Parameters stand in the order in which the store must return them, for they are compared by
// position. Their codes may have gaps, as from 8802 to 8805, so a code cannot be worked out from
// the position.
const ProjectedCase ProjectedCases[] = {
    {32631, "WGS 84 / UTM zone 31N", 4400, 4326, 16031, "UTM zone 31N", 9807,
     {{8801, 0.0, 9102}, {8802, 3.0, 9102}, {8805, 0.9996, 9201}, {8806, 500000.0, 9001}, {8807, 0.0, 9001}}},
    {27700, "OSGB36 / British National Grid", 4400, 4277, 19916, "British National Grid", 9807,
     {{8801, 49.0, 9102},
      {8802, -2.0, 9102},
      {8805, 0.9996012717, 9201},
      {8806, 400000.0, 9001},
      {8807, -100000.0, 9001}}},
    {2193, "NZGD2000 / New Zealand Transverse Mercator 2000", 4500, 4167, 19971,
     "New Zealand Transverse Mercator 2000", 9807,
     {{8801, 0.0, 9102},
      {8802, 173.0, 9102},
      {8805, 0.9996, 9201},
      {8806, 1600000.0, 9001},
      {8807, 10000000.0, 9001}}},
    {3111, "GDA94 / Vicgrid", 4400, 4283, 17361, "Vicgrid", 9802,
     {{8821, -37.0, 9102},
      {8822, 145.0, 9102},
      {8823, -36.0, 9102},
      {8824, -38.0, 9102},
      {8826, 2500000.0, 9001},
      {8827, 2500000.0, 9001}}},
};

// Shared by the tests of projections and of transformations. ASSERT macros need a void function
// and leave only that function, so after a failure here the calling test carries on with its next
// check.
void ExpectParameters(const CoordOp& operation, const std::vector<ParameterValue>& expected)
{
    const std::vector<CoordOpParmVal*>& values = operation.GetParameterValues();
    // Comes before the loop because both lists are indexed with the same i; a shorter list from
    // the store would be read past its end.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i + 1));
        ASSERT_NE(values[i], nullptr);
        EXPECT_EQ(values[i]->parameter_code, expected[i].parameter);
        EXPECT_EQ(values[i]->parameter_value, expected[i].value);
        EXPECT_EQ(values[i]->uom_code, expected[i].unit);
        ASSERT_NE(values[i]->GetUOM(), nullptr);
        // The code in the value and the unit record it leads to are loaded separately, so both
        // have to agree with the expected unit.
        EXPECT_EQ(values[i]->GetUOM()->uom_code, expected[i].unit);
    }
}

// A projected CRS is defined by two links, one to its base CRS and one to the conversion that
// projects it. The test follows both and then compares the conversion's method and parameters.
TEST_F(ReferenceStoreTest, LoadsProjectedCRSsWithBaseCRSAndProjectionParameters)
{
    for (const ProjectedCase& c : ProjectedCases) {
        SCOPED_TRACE(c.crs);
        CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(c.crs);
        ASSERT_NE(crs, nullptr);
        EXPECT_EQ(crs->coord_ref_sys_name, c.name);
        EXPECT_TRUE(crs->IsProjected());
        ASSERT_NE(crs->GetCoordSys(), nullptr);
        EXPECT_EQ(crs->GetCoordSys()->coord_sys_code, c.coordSys);
        ASSERT_NE(crs->GetBaseCRS(), nullptr);
        EXPECT_EQ(crs->GetBaseCRS()->coord_ref_sys_code, c.baseCRS);
        ASSERT_NE(crs->GetGeodeticDatum(), nullptr);
        // The datum is found by way of the base CRS, so it is compared with the datum code there
        // and needs no column in the table. For 27700 the base is 4277, whose datum is 6277.
        EXPECT_EQ(crs->GetGeodeticDatum()->datum_code, crs->GetBaseCRS()->datum_code);
        CoordOp* projection = crs->GetProjection();
        ASSERT_NE(projection, nullptr);
        EXPECT_EQ(projection->coord_op_code, c.conversion);
        EXPECT_EQ(projection->coord_op_name, c.conversionName);
        // Projections share the CoordOp type with transformations between datums, so the kind has
        // to be checked as well as the code.
        EXPECT_TRUE(projection->IsConversion());
        ASSERT_NE(projection->GetMethod(), nullptr);
        EXPECT_EQ(projection->GetMethod()->coord_op_method_code, c.method);
        ExpectParameters(*projection, c.parameters);
    }
}

// UTM zone n is centred on longitude 6n - 183 degrees, so zone 31 gives 186 - 183 = 3.
TEST_F(ReferenceStoreTest, UTMZone31NIsTransverseMercatorAbout3DegreesEast)
{
    CoordOp* projection = store->GetCoordRefSysDAO()->Get(32631)->GetProjection();
    ASSERT_NE(projection, nullptr);
    ASSERT_NE(projection->GetMethod(), nullptr);
    EXPECT_EQ(projection->GetMethod()->coord_op_method_name, "Transverse Mercator");
    const std::vector<CoordOpParmVal*>& values = projection->GetParameterValues();
    // Keeps the indexes 1 to 3 below within the list. They rely on the order in which the method
    // lists its parameters.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[1]->parameter_value, 3.0);       // longitude of natural origin
    EXPECT_EQ(values[2]->parameter_value, 0.9996);    // scale factor at natural origin
    EXPECT_EQ(values[3]->parameter_value, 500000.0);  // false easting
}

struct TransformationCase {
    std::int32_t operation;
    const char* name;
    std::int32_t source;
    std::int32_t target;
    std::int32_t method;
    double accuracy;
    std::vector<ParameterValue> parameters;
};

// The first case has three values, all in metres. The second adds three rotations in arc-seconds
// (9104) and a scale difference in parts per million (9202): -20.489 there is a scale factor of 1
// - 0.000020489. The mix of units shows that each value keeps its own.
const TransformationCase TransformationCases[] = {
    {1133, "ED50 to WGS 84 (1)", 4230, 4326, 9603, 10.0,
     {{8605, -87.0, 9001}, {8606, -98.0, 9001}, {8607, -121.0, 9001}}},
    {1314, "OSGB36 to WGS 84 (6)", 4277, 4326, 9606, 2.0,
     {{8605, 446.448, 9001},
      {8606, -125.157, 9001},
      {8607, 542.06, 9001},
      {8608, 0.15, 9104},
      {8609, 0.247, 9104},
      {8610, 0.842, 9104},
      {8611, -20.489, 9202}}},
};

TEST_F(ReferenceStoreTest, LoadsHelmertTransformationsWithTheirParametersInOrder)
{
    for (const TransformationCase& c : TransformationCases) {
        SCOPED_TRACE(c.operation);
        // Fetched directly by operation code, whereas projections are reached from their CRS.
        CoordOp* operation = store->GetCoordOpDAO()->Get(c.operation);
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->coord_op_name, c.name);
        EXPECT_TRUE(operation->IsTransformation());
        // Unlike the conversions above, a transformation has a CRS at each end, and both must
        // resolve to loaded records.
        ASSERT_NE(operation->GetSourceCRS(), nullptr);
        ASSERT_NE(operation->GetTargetCRS(), nullptr);
        EXPECT_EQ(operation->GetSourceCRS()->coord_ref_sys_code, c.source);
        EXPECT_EQ(operation->GetTargetCRS()->coord_ref_sys_code, c.target);
        ASSERT_NE(operation->GetMethod(), nullptr);
        EXPECT_EQ(operation->GetMethod()->coord_op_method_code, c.method);
        // Exact comparison is fine here, since 10.0 and 2.0 have exact binary forms.
        EXPECT_EQ(operation->coord_op_accuracy, c.accuracy);
        ExpectParameters(*operation, c.parameters);
        // Reversing a Helmert transformation changes the sign of every value.
        for (const CoordOpParmVal* value : operation->GetParameterValues())
            EXPECT_TRUE(value->sign_reversal) << value->parameter_code;
        EXPECT_FALSE(operation->GetScopeText().empty());
        EXPECT_NE(operation->GetExtent(), nullptr);
    }
}

// The operation as a whole goes from 4289 to 4230, but its work is done by two others. The steps
// must come back in the order of execution, since exchanging them would break the path through WGS
// 84.
TEST_F(ReferenceStoreTest, LoadsTheStepsOfAConcatenatedOperationInOrder)
{
    CoordOp* operation = store->GetCoordOpDAO()->Get(4837);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->coord_op_name, "Amersfoort to ED50 (1)");
    EXPECT_TRUE(operation->IsConcatenated());
    ASSERT_NE(operation->GetSourceCRS(), nullptr);
    EXPECT_EQ(operation->GetSourceCRS()->coord_ref_sys_code, 4289);
    ASSERT_NE(operation->GetTargetCRS(), nullptr);
    EXPECT_EQ(operation->GetTargetCRS()->coord_ref_sys_code, 4230);
    const std::vector<CoordOp*>& steps = operation->GetSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]->coord_op_code, 1672);
    EXPECT_EQ(steps[0]->coord_op_name, "Amersfoort to WGS 84 (2)");
    // This step is named ED50 to WGS 84, yet the whole operation ends at ED50, so it has to be
    // applied in reverse. The list holds the operation as it is recorded, and whoever runs the
    // steps must work out the direction.
    EXPECT_EQ(steps[1]->coord_op_code, 1311);
    EXPECT_EQ(steps[1]->coord_op_name, "ED50 to WGS 84 (18)");
}

TEST_F(ReferenceStoreTest, KeepsWhichOperationSupersedesWhich)
{
    // EPSG 10.076: Camacupa 1948 to WGS 84 (7) and (8) are superseded by (10);
    // ED50 to WGS 84 (18) by none.
    const Supersession_EPSG_DAO supersessions(*store);
    // The whole vector is compared, so a duplicate or an additional successor fails as well as a
    // missing one.
    EXPECT_EQ(supersessions.GetSupersedingOperations(1324), std::vector<std::int32_t>{1327});
    EXPECT_EQ(supersessions.GetSupersedingOperations(1325), std::vector<std::int32_t>{1327});
    EXPECT_TRUE(supersessions.GetSupersedingOperations(1311).empty());
    EXPECT_TRUE(supersessions.GetSupersedingOperations(1327).empty());
    // A store opened read-only knows no pick of a run.
    EXPECT_EQ(TransformationPick_EPSG_DAO(*store).GetPick(4230), 0);
}

// Loads whole tables where the other tests pick single records, so a row that the data-access
// objects cannot read properly comes to light even if no case names it.
TEST_F(ReferenceStoreTest, ReadsEveryCRSOperationAndDatumBackWithAValidRevisionDate)
{
    std::vector<CoordRefSys*> crss;
    store->GetCoordRefSysDAO()->LoadAll(crss);
    std::vector<CoordOp*> operations;
    store->GetCoordOpDAO()->LoadAll(operations);
    std::vector<Datum*> datums;
    store->GetDatumDAO()->LoadAll(datums);
    // The minimum counts keep the loops below meaningful: with an empty list they would pass
    // without checking anything. They are floors, not the exact sizes of the dataset.
    EXPECT_GE(crss.size(), 7000u);
    EXPECT_GE(operations.size(), 5000u);
    EXPECT_GE(datums.size(), 800u);
    // Takes the common base type Entity, so one check serves CRSs, operations and datums. The date
    // is a number, and it has to be both set and above zero.
    const auto validDate = [](const Entity* entity) {
        return !App::IsUnset(entity->metadata.revisionDate) && entity->metadata.revisionDate > 0.0;
    };
    // ASSERT stops at the first bad record and prints its code. EXPECT could repeat the same
    // message for thousands of rows.
    for (const CoordRefSys* crs : crss) {
        ASSERT_TRUE(validDate(crs)) << crs->coord_ref_sys_code;
        ASSERT_FALSE(crs->coord_ref_sys_name.empty()) << crs->coord_ref_sys_code;
        ASSERT_NE(crs->GetKindText(), "") << crs->coord_ref_sys_code;
        ASSERT_EQ(crs->metadata.dataSource, "EPSG") << crs->coord_ref_sys_code;
    }
    for (const CoordOp* operation : operations)
        ASSERT_TRUE(validDate(operation)) << operation->coord_op_code;
    for (const Datum* datum : datums)
        ASSERT_TRUE(validDate(datum)) << datum->datum_code;
}

// Each query counts rows whose reference finds nothing in the store.
struct ReferenceCheck {
    const char* what;
    // Must return a single integer, with 0 for a sound store.
    const char* sql;
};

// A link that may be absent is guarded with "is not null". The others have no guard: in SQL a
// comparison with NULL is never true, so "not exists" holds and a usage with a NULL extent_code is
// counted as broken. For a method's parameters, both codes must match in the same usage row. The
// last entry looks for NULLs instead of lost links and adds up three counts.
const ReferenceCheck ReferenceChecks[] = {
    {"CRS without its coordinate system",
     "select count(*) from epsg_coordinatereferencesystem c where c.coord_sys_code is not null and not exists "
     "(select 1 from epsg_coordinatesystem s where s.coord_sys_code = c.coord_sys_code)"},
    {"CRS without its datum",
     "select count(*) from epsg_coordinatereferencesystem c where c.datum_code is not null and not exists "
     "(select 1 from epsg_datum d where d.datum_code = c.datum_code)"},
    {"projected CRS without its base CRS or conversion",
     "select count(*) from epsg_coordinatereferencesystem c where c.coord_ref_sys_kind = 'projected' and ("
     "not exists (select 1 from epsg_coordinatereferencesystem b where b.coord_ref_sys_code = c.base_crs_code) or "
     "not exists (select 1 from epsg_coordoperation o where o.coord_op_code = c.projection_conv_code))"},
    {"geodetic datum without its ellipsoid",
     "select count(*) from epsg_datum d where d.ellipsoid_code is not null and not exists "
     "(select 1 from epsg_ellipsoid e where e.ellipsoid_code = d.ellipsoid_code)"},
    {"axis without its name",
     "select count(*) from epsg_coordinateaxis a where not exists "
     "(select 1 from epsg_coordinateaxisname n where n.coord_axis_name_code = a.coord_axis_name_code)"},
    {"operation without its method",
     "select count(*) from epsg_coordoperation o where o.coord_op_method_code is not null and not exists "
     "(select 1 from epsg_coordoperationmethod m where m.coord_op_method_code = o.coord_op_method_code)"},
    {"parameter value without its parameter",
     "select count(*) from epsg_coordoperationparamvalue v where not exists "
     "(select 1 from epsg_coordoperationparam p where p.parameter_code = v.parameter_code)"},
    {"parameter value outside its method's parameter list",
     "select count(*) from epsg_coordoperationparamvalue v where not exists "
     "(select 1 from epsg_coordoperationparamusage u where u.parameter_code = v.parameter_code "
     "and u.coord_op_method_code = v.coord_op_method_code)"},
    {"concatenated step that is no operation",
     "select count(*) from epsg_coordoperationpath p where not exists "
     "(select 1 from epsg_coordoperation o where o.coord_op_code = p.single_operation_code)"},
    {"usage without its extent or scope",
     "select count(*) from epsg_usage u where "
     "not exists (select 1 from epsg_extent x where x.extent_code = u.extent_code) or "
     "not exists (select 1 from epsg_scope s where s.scope_code = u.scope_code)"},
    {"row with a NULL text that the dataset keeps as a text",
     "select (select count(*) from epsg_coordinatereferencesystem where remarks is null or crs_scope is null) + "
     "(select count(*) from epsg_coordoperation where remarks is null or coord_tfm_version is null) + "
     "(select count(*) from epsg_datum where origin_description is null or publication_date is null)"},
};

TEST_F(ReferenceStoreTest, EveryReferenceFindsItsRecord)
{
    // A separate read-only connection, since these checks look at the tables themselves and not at
    // the objects built from them.
    DB::SQLite connection(StorePath, DB::SQLite::ModeReadOnly);
    // EXPECT lets the remaining checks run after a failure, so one run names every kind of broken
    // link.
    for (const ReferenceCheck& check : ReferenceChecks)
        EXPECT_EQ(connection.ExecuteScalarInt64(check.sql), 0) << check.what;
}

// Compares the store table by table with the proj.db at the default path, which is what a builder
// made without arguments reads.
TEST_F(ReferenceStoreTest, HoldsTheEPSGRowsOfProjDatabase)
{
    const ReferenceStoreBuilder builder;
    const std::vector<TableRowCount> counts = builder.CountRows(StorePath);
    // Fixes the number of tables compared. Without it a table dropped from the count would go
    // unnoticed, as the loop sees only what CountRows returns.
    ASSERT_EQ(counts.size(), 20u);
    for (const TableRowCount& count : counts) {
        // projRows is empty for a table that has no count from proj.db. Such a table is shown as
        // "-" and only needs to hold at least one row.
        const std::string proj = count.projRows ? std::to_string(*count.projRows) : "-";
        std::cout << count.table << ": " << count.storeRows << " rows, proj.db " << proj << "\n";
        // Puts the counts into GoogleTest's XML or JSON report too, where they outlast the console
        // output.
        RecordProperty(count.table, std::to_string(count.storeRows) + " / " + proj);
        EXPECT_GT(count.storeRows, 0) << count.table;
        if (!count.projRows)
            continue;
        const std::string table = count.table;
        if (table == "epsg_coordinateaxis") {
            // One axis has a name the axis-name table lacks; built-in axes complete it.
            EXPECT_GE(count.storeRows, *count.projRows - 1) << table;
        } else if (table == "epsg_coordinatesystem" || table == "epsg_unitofmeasure") {
            // These two tables may hold more rows than proj.db, but never fewer.
            EXPECT_GE(count.storeRows, *count.projRows) << table;
        } else {
            // The remaining tables must match exactly: an extra row is as wrong as a lost one.
            EXPECT_EQ(count.storeRows, *count.projRows) << table;
        }
    }

    DB::SQLite connection(StorePath, DB::SQLite::ModeReadOnly);
    // Floors for each family of CRS, beside the total compared above. If the kinds were written
    // with another spelling, the total would still match but these counts would drop to 0.
    EXPECT_GE(connection.ExecuteScalarInt64("select count(*) from epsg_coordinatereferencesystem where "
                                            "coord_ref_sys_kind in ('geographic 2D', 'geographic 3D', 'geocentric')"),
              1000);
    EXPECT_GE(connection.ExecuteScalarInt64(
                  "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_kind = 'projected'"),
              5000);
}

// A value in a unit becomes one in its target unit as value * factorB / factorC. For 9102, 180
// degrees give 180 * 3.14159265358979 / 180 = 3.14159265358979 radians; for 9202, 1 part per
// million gives 0.000001.
TEST_F(ReferenceStoreTest, KeepsTheDatasetsOwnUnitFactors)
{
    struct UnitCase {
        std::int32_t code;
        const char* name;
        // The unit the factors lead to. A base unit such as the metre names itself, with both
        // factors 1.
        std::int32_t target;
        double factorB;
        double factorC;
    };
    // The arc-second's 648000 is 180 * 3600, the number of arc-seconds in half a turn. Pi stands
    // with the dataset's fifteen digits and not at full double precision, so a math library
    // constant in its place would fail.
    const UnitCase cases[] = {
        {9001, "metre", 9001, 1.0, 1.0},
        {9102, "degree", 9101, 3.14159265358979, 180.0},
        {9104, "arc-second", 9101, 3.14159265358979, 648000.0},
        {9202, "parts per million", 9201, 1.0, 1000000.0},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.code);
        UOM* unit = store->GetUOMDAO()->Get(c.code);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->unit_of_meas_name, c.name);
        EXPECT_EQ(unit->target_uom_code, c.target);
        // Both factors are compared separately and exactly. A store that kept only their quotient,
        // about 0.01745 for the degree, would convert nearly the same but fail here.
        EXPECT_EQ(unit->factor_b, c.factorB);
        EXPECT_EQ(unit->factor_c, c.factorC);
    }
}

}  // namespace
}  // namespace Domain::EPSG
