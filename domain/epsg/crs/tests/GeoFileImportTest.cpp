// Imports of geodetic parameter files through the CRS manager and the UKOOA
// mapper, into a user store made by the test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "domain/epsg/crs/UkooaToEPSGMapper.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"
#include "domain/epsg/operations/Projection.h"

namespace {

using namespace Domain::EPSG;
using Domain::datum_struct;
using Domain::projection_struct;
using Domain::UkooaToEPSGMapper;

// Feeds geodetic parameters to CRSManager and UkooaToEPSGMapper and reads the resulting EPSG rows
// back by SQL. The file tests start from one set of numbered lines, change a few, write them to a
// temporary file and import it. The mapper tests skip the file: they fill a datum and a projection
// struct, call Map and ask the mapper for the codes it stored. Records known to the dataset are
// looked up by its codes, others by name because the store assigns their codes. A last fixture
// copies a CRS from one store to another.
constexpr double DegToRad = 0.017453292519943295;

// The fixed columns of a file angle: degrees 1-3, minutes 6-7, seconds 10-16, hemisphere 17.
std::string Angle(int degrees, int minutes, double seconds, char hemisphere)
{
    // The format fills 17 characters for angles in range: 3 degrees east becomes "  3  00
    // 00.0000E". The padding matters because the fields are found by column.
    char text[32];
    std::snprintf(text, sizeof text, "%3d  %02d  %07.4f%c", degrees, minutes, seconds, hemisphere);
    return text;
}

using GeoLines = std::map<int, std::string>;

// ED50 on International 1924 (ellipsoid 21 of the file's table) with a
// seven-parameter shift to WGS 84, projected on UTM zone 31 north in metres.
GeoLines ED50UTM31()
{
    return {{1, "-87"},  {2, "-98"},          {3, "-121"},     {4, "1"},
            {5, "0"},    {6, "0"},            {7, "1.5"},      {8, "6378388"},
            {9, "297"},  {10, "0"},           {11, "ED50"},    {12, "21"},
            {14, "0"},   {15, "1"},           {16, "30"},      {19, "ED50 UTM 31"},
            {20, Angle(3, 0, 0, 'E')},        {21, Angle(0, 0, 0, 'N')},
            {22, "500000"}, {23, "0"},        {24, "0.9996"}};
}

// The user store starts without ellipsoids, datums, CRSs or operations, which lets tests compare
// row counts with 0. GoogleTest makes a new fixture for each test, so no rows carry over.
class GeoFileImportTest : public CRSTest::UserStoreTest {
protected:
    void SetUp() override { OpenUserStore(); }

    std::string WriteGeoFile(const GeoLines& values)
    {
        const std::string path = folder.File("test.geo");
        // Binary mode keeps the written line ends as they are; text mode on Windows would add a
        // second carriage return. The path is the same on every call, so a later file replaces the
        // earlier one.
        std::ofstream out(path, std::ios::binary);
        // The highest key sets the length: key 24 gives 25 lines. The map must not be empty, since
        // rbegin is dereferenced.
        const int count = values.rbegin()->first + 1;
        for (int line = 0; line < count; ++line) {
            // A line without a value is still written, as an empty one, because the lines after it
            // are known by their position.
            const auto found = values.find(line);
            out << (found != values.end() ? found->second : std::string()) << "\r\n";
        }
        return path;
    }

    // The names stand for the geographic CRS, projected CRS, transformation and ellipsoid, in that
    // order. All four must be present because they are indexed without a check; an empty one
    // leaves the name to the import.
    bool Import(const GeoLines& values, const std::vector<std::string>& names = {"", "", "", ""})
    {
        return manager.ImportGeoFile(*user, WriteGeoFile(values), names[0], names[1], names[2], names[3]);
    }

    // Without a result this gives NaN, which equals nothing, so a missing row fails the comparison
    // and cannot pass for a stored 0.
    double Number(const std::string& sql)
    {
        const auto result = user->GetConnection()->Select(sql);
        return result ? result->GetDouble(0) : std::nan("");
    }

    int Rows(const std::string& table) { return Count(*user, "select count(*) from " + table); }

    // Parameter code to value of one operation.
    std::map<int, double> Values(int operationCode)
    {
        std::map<int, double> values;
        const auto result = user->GetConnection()->Select(
            "select parameter_code, parameter_value from epsg_coordoperationparamvalue where coord_op_code = " +
            std::to_string(operationCode));
        // The result already stands on its first row, so the row is read before Next is called.
        // Without rows the map stays empty, which tests use to expect an operation without values.
        for (bool more = result != nullptr; more; more = result->Next())
            values[result->GetInt(0)] = result->GetDouble(1);
        return values;
    }

    // Count reads a number from the first column, so it serves for codes as well as counts. Tests
    // check for a value above 0 before they use a code in further queries.
    int Code(const std::string& sql) { return Count(*user, sql); }

    CRSManager manager;
};

TEST_F(GeoFileImportTest, ImportsED50UTMZone31AsTheDatasetsEntities)
{
    ASSERT_TRUE(Import(ED50UTM31())) << manager.GetLastError();

    EXPECT_EQ(Text(*user, "select ellipsoid_name from epsg_ellipsoid where ellipsoid_code = 7022"), "International 1924");
    // The comparison is exact, so the expected value is computed and rounded to the millimetre
    // here: 6378388 with inverse flattening 297 gives 6356911.946.
    EXPECT_EQ(Number("select semi_minor_axis from epsg_ellipsoid where ellipsoid_code = 7022"),
              std::round((1.0 - 1.0 / 297.0) * 6378388.0 * 1000.0) / 1000.0);
    EXPECT_EQ(Text(*user, "select datum_name from epsg_datum where datum_code = 6230"), "European Datum 1950");
    EXPECT_EQ(Code("select ellipsoid_code from epsg_datum where datum_code = 6230"), 7022);
    // The file holds no date, so this value shows that the datum was recognised and filled from
    // known data, not just from the file's name and numbers.
    EXPECT_EQ(Text(*user, "select publication_date from epsg_datum where datum_code = 6230"), "1950-06-30");
    EXPECT_EQ(Code("select datum_code from epsg_coordinatereferencesystem where coord_ref_sys_code = 4230"), 6230);
    EXPECT_EQ(Text(*user, "select prime_meridian_name from epsg_primemeridian where prime_meridian_code = 8901"),
              "Greenwich");

    // The transformation gets its code from the store, so it is found by the name made from its
    // two ends.
    const int transformation = Code("select coord_op_code from epsg_coordoperation where coord_op_name = 'From ED50 to WGS 84'");
    ASSERT_GT(transformation, 0);
    EXPECT_EQ(Code("select coord_op_method_code from epsg_coordoperation where coord_op_code = " + std::to_string(transformation)), 9606);
    EXPECT_EQ(Code("select source_crs_code from epsg_coordoperation where coord_op_code = " + std::to_string(transformation)), 4230);
    EXPECT_EQ(Code("select target_crs_code from epsg_coordoperation where coord_op_code = " + std::to_string(transformation)), 4326);
    const std::map<int, double> shift = Values(transformation);
    // Stops the test on a wrong count, because at() throws when a parameter is missing.
    ASSERT_EQ(shift.size(), 7u);
    EXPECT_EQ(shift.at(8605), -87.0);
    EXPECT_EQ(shift.at(8607), -121.0);
    EXPECT_EQ(shift.at(8608), 1.0);  // one arc-second read, one written
    EXPECT_EQ(shift.at(8609), 0.0);
    EXPECT_NEAR(shift.at(8611), 1.5, 1e-9);
    // Unit 9104 is the arc-second, so the 1 stored for the X rotation means the same angle as the
    // 1 in the file.
    EXPECT_EQ(Code("select uom_code from epsg_coordoperationparamvalue where parameter_code = 8608 and coord_op_code = " +
                   std::to_string(transformation)), 9104);

    const int conversion = Code("select coord_op_code from epsg_coordoperation where coord_op_name = 'UTM zone 31N'");
    ASSERT_GT(conversion, 0);
    EXPECT_EQ(Code("select coord_op_method_code from epsg_coordoperation where coord_op_code = " + std::to_string(conversion)), 9807);
    const std::map<int, double> utm = Values(conversion);
    ASSERT_EQ(utm.size(), 5u);
    EXPECT_NEAR(utm.at(8802), 3.0, 1e-12);
    EXPECT_EQ(utm.at(8805), 0.9996);
    EXPECT_EQ(utm.at(8806), 500000.0);

    // The stored name joins the geographic CRS's name and the grid name with a slash, which is why
    // ED50 appears twice.
    const int projected = Code("select coord_ref_sys_code from epsg_coordinatereferencesystem where coord_ref_sys_name = 'ED50 / ED50 UTM 31'");
    ASSERT_GT(projected, 0);
    EXPECT_EQ(Code("select base_crs_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " + std::to_string(projected)), 4230);
    EXPECT_EQ(Code("select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " + std::to_string(projected)), conversion);
    EXPECT_EQ(Code("select coord_sys_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " + std::to_string(projected)), 4400);

    // The projected CRS converts as the dataset's ED50 / UTM zone 31N does.
    std::unique_ptr<EPSG_DB> dataset = EPSG_DB::OpenReferenceStore();
    // Comparing coordinates needs the installed dataset. Without it the test is marked as skipped,
    // but the checks above have already run and their failures still count.
    if (dataset->HasError())
        GTEST_SKIP() << "no reference store: " << dataset->GetErrorText();
    std::string error;
    const auto imported = Projection::Create(user->GetCoordRefSysDAO()->Get(projected), error);
    ASSERT_TRUE(imported) << error;
    const auto expected = Projection::Create(dataset->GetCoordRefSysDAO()->Get(23031), error);
    ASSERT_TRUE(expected) << error;
    // Zone 31 spans 0 to 6 degrees east, so the points lie near both edges and between them, at
    // different latitudes. Angles are passed in radians, latitude first, and results must agree
    // within a millimetre.
    for (const auto& [latitude, longitude] : {std::pair{52.0, 4.5}, std::pair{43.2, 0.1}, std::pair{60.5, 5.9}}) {
        double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
        ASSERT_TRUE(imported->GeogToGrid(latitude * DegToRad, longitude * DegToRad, e1, n1));
        ASSERT_TRUE(expected->GeogToGrid(latitude * DegToRad, longitude * DegToRad, e2, n2));
        EXPECT_NEAR(e1, e2, 0.001) << latitude << " " << longitude;
        EXPECT_NEAR(n1, n2, 0.001) << latitude << " " << longitude;
    }
}

TEST_F(GeoFileImportTest, ProposesTheNamesOfTheImport)
{
    // The outputs start with a dummy text so that one left untouched by the call would be noticed.
    std::string geographic = "x", projected = "x", transformation = "x", ellipsoid = "x";
    ASSERT_TRUE(manager.ReadGeoFileNames(WriteGeoFile(ED50UTM31()), geographic, projected, transformation, ellipsoid));
    EXPECT_EQ(geographic, "ED50");
    EXPECT_EQ(projected, "ED50 UTM 31");
    EXPECT_EQ(transformation, "From ED50 to WGS 84");
    EXPECT_EQ(ellipsoid, "International 1924");

    GeoLines fromWGS84 = ED50UTM31();
    fromWGS84[10] = "1";
    ASSERT_TRUE(manager.ReadGeoFileNames(WriteGeoFile(fromWGS84), geographic, projected, transformation, ellipsoid));
    EXPECT_EQ(transformation, "From WGS 84 to ED50");

    GeoLines wgs84 = ED50UTM31();
    wgs84[8] = "6378137";
    wgs84[9] = "298.257223563";
    // Either spelling, together with the WGS 84 ellipsoid, makes the datum WGS 84 itself. There is
    // then nothing to transform, so the proposed name is empty.
    for (const char* name : {"WGS 84", "WGS84"}) {
        wgs84[11] = name;
        ASSERT_TRUE(manager.ReadGeoFileNames(WriteGeoFile(wgs84), geographic, projected, transformation, ellipsoid));
        EXPECT_EQ(transformation, "") << name;
    }
    wgs84[9] = "298.257222101";  // a WGS 84 name on another ellipsoid is no WGS 84
    ASSERT_TRUE(manager.ReadGeoFileNames(WriteGeoFile(wgs84), geographic, projected, transformation, ellipsoid));
    EXPECT_EQ(transformation, "From WGS84 to WGS 84");

    EXPECT_FALSE(manager.ReadGeoFileNames(folder.File("missing.geo"), geographic, projected, transformation, ellipsoid));
    // The earlier calls left names in these strings, so this shows that a failed read clears them.
    EXPECT_EQ(geographic + projected + transformation + ellipsoid, "");
    EXPECT_NE(manager.GetLastError(), "");
}

TEST_F(GeoFileImportTest, NonMetricGridGetsItsUnitAndCoordinateSystem)
{
    GeoLines feet = ED50UTM31();
    // One grid unit is now 0.3048 m, so neither the metre nor coordinate system 4400, whose axes
    // are in metres, fits the grid.
    feet[15] = "0.3048";
    ASSERT_TRUE(Import(feet)) << manager.GetLastError();
    const int unit = Code("select uom_code from epsg_unitofmeasure where unit_of_meas_name = 'Non-metric'");
    ASSERT_GT(unit, 0);
    EXPECT_EQ(Number("select factor_b from epsg_unitofmeasure where uom_code = " + std::to_string(unit)), 0.3048);
    EXPECT_EQ(Text(*user, "select unit_of_meas_type from epsg_unitofmeasure where uom_code = " + std::to_string(unit)), "length");
    const int system = Code("select coord_sys_code from epsg_coordinatereferencesystem where coord_ref_sys_kind = 'projected'");
    EXPECT_NE(system, 4400);
    // The count is 2 only if both axes exist with the new unit: east as the first and north as the
    // second. A swapped order or a leftover metre unit would lower it.
    EXPECT_EQ(Code("select count(*) from epsg_coordinateaxis where coord_sys_code = " + std::to_string(system) +
                   " and ((coord_axis_name_code = 9906 and coord_axis_orientation = 'east' and coord_axis_order = 1) or "
                   "(coord_axis_name_code = 9907 and coord_axis_orientation = 'north' and coord_axis_order = 2)) and uom_code = " +
                   std::to_string(unit)), 2);
    const int conversion = Code("select coord_op_code from epsg_coordoperation where coord_op_name = 'UTM zone 31N'");
    // The false easting has to be stored in the grid's unit too, or its number would be taken as
    // metres.
    EXPECT_EQ(Code("select uom_code from epsg_coordoperationparamvalue where parameter_code = 8806 and coord_op_code = " +
                   std::to_string(conversion)), unit);
}

TEST_F(GeoFileImportTest, WGS84DatumAndTypeWithoutMethodMakeNoOperation)
{
    GeoLines wgs84 = ED50UTM31();
    wgs84[8] = "6378137";
    wgs84[9] = "298.257223563";
    wgs84[11] = "WGS 84";
    wgs84[14] = "11";  // type 12, "Other"
    wgs84[19] = "Local grid";
    ASSERT_TRUE(Import(wgs84, {"My name", "", "", ""})) << manager.GetLastError();
    // Both sources of an operation are gone: a WGS 84 datum needs no transformation and type 12
    // has no conversion method.
    EXPECT_EQ(Rows("epsg_coordoperation"), 0);
    // The base is the standard WGS 84 record, so its name is used for the projected CRS and the
    // given "My name" does not appear.
    EXPECT_EQ(Code("select base_crs_code from epsg_coordinatereferencesystem where coord_ref_sys_name = 'WGS 84 / Local grid'"), 4326);
    EXPECT_EQ(Code("select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_name = 'WGS 84 / Local grid'"), 0);
}

TEST_F(GeoFileImportTest, ShiftFromWGS84RunsFromWGS84ToTheDatum)
{
    GeoLines fromWGS84 = ED50UTM31();
    fromWGS84[10] = "1";
    ASSERT_TRUE(Import(fromWGS84)) << manager.GetLastError();
    const int transformation = Code("select coord_op_code from epsg_coordoperation where coord_op_name = 'From WGS 84 to ED50'");
    ASSERT_GT(transformation, 0);
    EXPECT_EQ(Code("select source_crs_code from epsg_coordoperation where coord_op_code = " + std::to_string(transformation)), 4326);
    EXPECT_EQ(Code("select target_crs_code from epsg_coordoperation where coord_op_code = " + std::to_string(transformation)), 4230);
    // Only source and target change places; the shift keeps the sign it has in the file.
    EXPECT_EQ(Values(transformation).at(8605), -87.0);
}

TEST_F(GeoFileImportTest, RefusesUnusableNumbersBeforeWritingAnything)
{
    // Counts are taken first so that the check below does not depend on what the fixed tables
    // already hold.
    const int crssBefore = Rows("epsg_coordinatereferencesystem");
    const int unitsBefore = Rows("epsg_unitofmeasure");
    // Covers a zero and a negative unit factor and semi-major axis, and a negative inverse
    // flattening. Each is put into an otherwise good file, so the refusal can come from that line
    // alone.
    for (const auto& [line, text] : std::vector<std::pair<int, std::string>>{
             {15, "0"}, {15, "-0.3048"}, {8, "0"}, {8, "-6378388"}, {9, "-297"}}) {
        GeoLines bad = ED50UTM31();
        bad[line] = text;
        EXPECT_FALSE(Import(bad)) << "line " << line << ": " << text;
        EXPECT_NE(manager.GetLastError().find("above 0"), std::string::npos) << manager.GetLastError();
    }
    GeoLines unnamed = ED50UTM31();
    // With neither a datum name nor a grid name there is nothing to name the records by, so the
    // import is refused.
    unnamed[11] = "";
    unnamed[19] = "";
    EXPECT_FALSE(Import(unnamed));
    EXPECT_EQ(Rows("epsg_coordinatereferencesystem"), crssBefore);
    EXPECT_EQ(Rows("epsg_unitofmeasure"), unitsBefore);
    EXPECT_EQ(Rows("epsg_ellipsoid"), 0);
}

TEST_F(GeoFileImportTest, RefusedEntityRollsTheWholeImportBack)
{
    // The trigger aborts the insert of a projected CRS and lets other inserts through. The import
    // therefore fails partway, and the empty tables below show that its other records were taken
    // back as well.
    user->GetConnection()->Execute(
        "create trigger refuse_projected before insert on epsg_coordinatereferencesystem "
        "when new.coord_ref_sys_kind = 'projected' begin select raise(abort, 'refused by the test'); end");
    EXPECT_FALSE(Import(ED50UTM31()));
    EXPECT_NE(manager.GetLastError(), "");
    EXPECT_EQ(Rows("epsg_ellipsoid"), 0);
    EXPECT_EQ(Rows("epsg_datum"), 0);
    EXPECT_EQ(Rows("epsg_coordinatereferencesystem"), 0);
    EXPECT_EQ(Rows("epsg_coordoperation"), 0);
    EXPECT_EQ(Rows("epsg_coordoperationparamvalue"), 0);
}

TEST_F(GeoFileImportTest, ReusesRowsTheStoreHolds)
{
    ASSERT_TRUE(Import(ED50UTM31())) << manager.GetLastError();
    // The rows are renamed by SQL so that a second import that wrote over them, instead of reusing
    // them, would bring back the old names.
    user->GetConnection()->Execute("update epsg_ellipsoid set ellipsoid_name = 'Mine' where ellipsoid_code = 7022");
    user->GetConnection()->Execute("update epsg_primemeridian set prime_meridian_name = 'Kept' where prime_meridian_code = 8901");
    user->GetConnection()->Execute("update epsg_coordinatereferencesystem set coord_ref_sys_name = 'My ED50' where coord_ref_sys_code = 4230");
    // The name "Given" loses to the name already stored for 4230, while "Second" names a new
    // transformation from that same CRS.
    ASSERT_TRUE(Import(ED50UTM31(), {"Given", "", "Second", ""})) << manager.GetLastError();
    EXPECT_EQ(Text(*user, "select ellipsoid_name from epsg_ellipsoid where ellipsoid_code = 7022"), "Mine");
    EXPECT_EQ(Text(*user, "select prime_meridian_name from epsg_primemeridian where prime_meridian_code = 8901"), "Kept");
    EXPECT_EQ(Text(*user, "select coord_ref_sys_name from epsg_coordinatereferencesystem where coord_ref_sys_code = 4230"), "My ED50");
    EXPECT_EQ(Code("select count(*) from epsg_ellipsoid where semi_major_axis = 6378388"), 1);
    EXPECT_EQ(Code("select source_crs_code from epsg_coordoperation where coord_op_name = 'Second'"), 4230);
    // The projected CRS takes the stored geographic CRS's name.
    EXPECT_EQ(Code("select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_name = 'My ED50 / ED50 UTM 31'"), 1);
}

// Keeps the store and query helpers but calls the mapper directly, with a default datum on
// International 1924 and a UTM zone 31 grid in metres. Tests change single fields and the others
// keep these values, so a later case in a loop also sees what an earlier one set.
class UkooaToEPSGMapperTest : public GeoFileImportTest {
protected:
    void SetUp() override
    {
        GeoFileImportTest::SetUp();
        datum.SetName("Local datum");
        datum.SetEllipsoidName("International 1924");
        datum.semi_major_axis = 6378388;
        datum.inverse_flattening = 297;
        datum.shift_x = 10;
        projection.SetName("Local grid");
        projection.type = 1;
        projection.zone = 31;
        projection.linear_unit_factor = 1.0;
    }

    int MethodOf(int operationCode)
    {
        return Code("select coord_op_method_code from epsg_coordoperation where coord_op_code = " + std::to_string(operationCode));
    }

    datum_struct datum;
    projection_struct projection;
};

TEST_F(UkooaToEPSGMapperTest, ShiftTypesCarryTheMethodTheirValuesFit)
{
    // Types 0 and 1 share the seven-parameter method, 2 and 3 a method with 33 values, and 4 and 5
    // a method with two. Type 5 is the one that runs from WGS 84.
    const struct {
        int type;
        int method;
        std::size_t values;
        bool fromWGS84;
    } cases[] = {{0, 9606, 7, false}, {1, 9606, 7, false}, {2, 9651, 33, false},
                 {3, 9651, 33, false}, {4, 9613, 2, false}, {5, 9613, 2, true}};
    for (const auto& c : cases) {
        datum.shift_type = c.type;
        datum.rotation_x = datum_struct::ArcSecondToRadian * 2;
        // The mapper is new for each case but the store is not, so later cases also meet the
        // records written by earlier ones.
        UkooaToEPSGMapper mapper(*user);
        ASSERT_TRUE(mapper.Map(datum, projection, false)) << mapper.GetLastError();
        const int operation = mapper.GetTransformationCode();
        EXPECT_EQ(MethodOf(operation), c.method) << "type " << c.type;
        EXPECT_EQ(Values(operation).size(), c.values) << "type " << c.type;
        const int wgs84 = 4326;
        EXPECT_EQ(Code("select source_crs_code from epsg_coordoperation where coord_op_code = " + std::to_string(operation)),
                  c.fromWGS84 ? wgs84 : mapper.GetGeographicCRSCode()) << "type " << c.type;
        if (c.type < 2) {
            // The struct holds two arc-seconds in radians. Type 1 counts rotations the other way
            // round, so its sign is turned to fit method 9606: 2 becomes -2.
            EXPECT_EQ(Values(operation).at(8608), c.type == 1 ? -2.0 : 2.0);
        }
    }
    // Type 6 lies past the types in the table, and Map must refuse it instead of choosing some
    // method.
    datum.shift_type = 6;
    UkooaToEPSGMapper mapper(*user);
    EXPECT_FALSE(mapper.Map(datum, projection, false));
}

TEST_F(UkooaToEPSGMapperTest, ProjectionTypesGiveTheirMethodsAndValues)
{
    // Parameter codes are listed in rising order because Values returns a sorted map. Type 4 does
    // get a conversion, though one without values; for type 9 the variant and skew variant decide
    // between method 9812, method 9815 and no conversion.
    const struct {
        int type;
        int variant;
        int skewVariant;
        int method;  // 0: no conversion
        std::vector<int> parameters;
    } cases[] = {
        {2, 0, 0, 9807, {8801, 8802, 8805, 8806, 8807}},
        {4, 0, 0, 9808, {}},
        {6, 0, 0, 9802, {8821, 8822, 8823, 8824, 8826, 8827}},
        {7, 0, 0, 9804, {8801, 8802, 8805, 8806, 8807}},
        {7, 1, 0, 9805, {8802, 8806, 8807, 8823}},
        {9, 1, 1, 9812, {8806, 8807, 8811, 8812, 8813, 8814, 8815}},
        {9, 1, 0, 9815, {8811, 8812, 8813, 8814, 8815, 8816, 8817}},
        {9, 0, 0, 0, {}},
        {10, 1, 0, 9829, {8806, 8807, 8832, 8833}},
        {12, 0, 0, 0, {}},
        {0, 0, 0, 0, {}},
    };
    // The two latitudes differ, so a value stored under the wrong parameter can be told apart.
    // Angles in the struct are in radians.
    projection.standard_parallel_1 = 0.5;
    projection.latitude_of_origin = 0.3;
    projection.skew_angle = 10 * DegToRad;
    for (const auto& c : cases) {
        projection.type = c.type;
        projection.variant = c.variant;
        projection.skew_variant = c.skewVariant;
        UkooaToEPSGMapper mapper(*user);
        ASSERT_TRUE(mapper.Map(datum, projection, false)) << mapper.GetLastError();
        const int conversion = mapper.GetProjectionCode();
        // Without a conversion the mapper gives code 0, which is not looked up; Values(0) then
        // finds no rows and matches the empty list.
        EXPECT_EQ(conversion ? MethodOf(conversion) : 0, c.method) << "type " << c.type << " variant " << c.variant;
        std::vector<int> parameters;
        for (const auto& [code, value] : Values(conversion))
            parameters.push_back(code);
        EXPECT_EQ(parameters, c.parameters) << "type " << c.type << " variant " << c.variant;
        if (c.method == 9805) {
            // For this method the standard parallel comes from the latitude of origin: 0.3
            // radians, about 17.19 degrees, and not the 0.5 set as standard_parallel_1.
            EXPECT_NEAR(Values(conversion).at(8823), 0.3 / DegToRad, 1e-9);
        }
        if (c.method == 9812) {
            // The skew angle of 10 degrees is stored with its sign turned and brought into the
            // range 0 to 360, which gives 350.
            EXPECT_NEAR(Values(conversion).at(8814), 350.0, 1e-9);
        }
        // Holds for cases without a conversion too, where both sides are 0.
        EXPECT_EQ(Code("select projection_conv_code from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                       std::to_string(mapper.GetProjectedCRSCode())), conversion);
    }
    // Type 2 is the southern counterpart of type 1, so the same zone number gives a name ending in
    // S.
    projection.type = 2;
    projection.zone = 31;
    UkooaToEPSGMapper mapper(*user);
    ASSERT_TRUE(mapper.Map(datum, projection, false));
    EXPECT_EQ(Text(*user, "select coord_op_name from epsg_coordoperation where coord_op_code = " +
                          std::to_string(mapper.GetProjectionCode())), "UTM zone 31S");
}

TEST_F(UkooaToEPSGMapperTest, ThreeDimensionalMapAddsWGS84In3D)
{
    UkooaToEPSGMapper mapper(*user);
    // The blanks around the names must be trimmed before saving. A given projected name is stored
    // as it is, without the geographic name in front.
    mapper.SetNames("", " Local grid CRS ", "", " My ellipsoid ");
    ASSERT_TRUE(mapper.Map(datum, projection, true)) << mapper.GetLastError();
    EXPECT_EQ(Text(*user, "select ellipsoid_name from epsg_ellipsoid where ellipsoid_code = " +
                          std::to_string(mapper.GetEllipsoidCode())), "My ellipsoid");
    EXPECT_EQ(Text(*user, "select coord_ref_sys_name from epsg_coordinatereferencesystem where coord_ref_sys_code = " +
                          std::to_string(mapper.GetProjectedCRSCode())), "Local grid CRS");
    EXPECT_EQ(Code("select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_code = 4979"), 1);
    // Mapping in 3D adds WGS 84 with height as 4979, and method 9659 links the 3D and 2D forms.
    // Both are called WGS 84, hence the odd name.
    EXPECT_EQ(Code("select coord_op_method_code from epsg_coordoperation where coord_op_name = 'From WGS 84 to WGS 84'"), 9659);
    // No geographic name was given, so the datum's name is used.
    EXPECT_EQ(mapper.GetGeographicCRSName(), "Local datum");
    EXPECT_EQ(mapper.GetIdentification().coord_ref_sys_code, 0);
}

}  // namespace

namespace {

// Takes a CRS made in the user store as the source and a second store, made in the test, as the
// target.
class ImportEntityTest : public CRSTest::StoresTest {};

TEST_F(ImportEntityTest, ImportsAUserCRSOnceAndWritesOverItsEarlierCopy)
{
    CRSManager manager;
    CRSOptions options = GeographicOptions("My WGS 84");
    ASSERT_TRUE(manager.CreateCRS(*user, options)) << manager.GetLastError();
    // The created record is handed back through the options, and its code identifies it in the
    // source store.
    const int source = options.createdCRS->coord_ref_sys_code;

    // The target has the fixed tables but not the CRS, so the first import has to create it.
    std::unique_ptr<EPSG_DB> working = EPSG_DB::CreateInMemory(folder.Path());
    EPSG_DB_Populator(*working).Run();
    const int first = manager.ImportEntity(*user, *working, EntityType::CoordRefSys, source);
    ASSERT_GT(first, 0);
    const std::size_t logAfterFirst = manager.GetLog().size();
    EXPECT_GT(logAfterFirst, 0u);
    // A repeated import returns the same code and leaves one row, so the earlier copy was found
    // and written over. The log still grows, because writing over a record is logged as well.
    EXPECT_EQ(manager.ImportEntity(*user, *working, EntityType::CoordRefSys, source), first);
    EXPECT_EQ(Count(*working, "select count(*) from epsg_coordinatereferencesystem where coord_ref_sys_name = 'My WGS 84'"), 1);
    EXPECT_GT(manager.GetLog().size(), logAfterFirst);

    // A code the source does not hold gives 0, so callers must test the result before using it as
    // a code.
    EXPECT_EQ(manager.ImportEntity(*user, *working, EntityType::CoordRefSys, 99999), 0);
}

}  // namespace
