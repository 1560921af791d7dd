// The point converter over a small working store written by the test: CRS
// defaults, parsing and formatting in metres, axis units and DMS, row
// alignment, and conversions checked against PROJ.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppTypes.h"
#include "app/db/SQLite.h"
#include "domain/epsg/operations/CoordConverter.h"
#include "domain/epsg/store/EPSG_DB.h"

using Domain::Coord;
using Domain::CoordConverter;
using Domain::CoordStr;

namespace {

// Radians per degree (pi / 180). The converter's points hold latitude and longitude in radians,
// while the cs2cs reference values in the tests are in degrees, so expected angles are multiplied
// by this first.
constexpr double Deg = 0.017453292519943295;
constexpr double MillimetreInRadians = 0.001 / 6378137.0;

// A working store file in a temporary folder, filled row by row with the
// EPSG values of WGS 84, ED50, their UTM zone 31N CRSs, one CRS in US survey
// feet and operation 1133.
class ConverterStore {
public:
    // Chooses how many CRS rows Fill writes: five for Full, 4326 and 4230 for GeographicOnly, 4326
    // alone for SingleCRS. Units, datums, axes and operations are the same in all three.
    enum class Content { Full, GeographicOnly, SingleCRS };

    // Creates the file, fills it and lets go of the store object before returning, so a test's
    // converter opens a finished file by its path. A store that is null or reports an error
    // throws, which fails the test at its first line instead of at a confusing later check.
    explicit ConverterStore(Content content = Content::Full)
    {
        // The process id separates test processes running at the same time, and the counter
        // separates stores made within one process, as in the test that builds one per loop pass.
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("chains_converter_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids get reused, so a folder left by an earlier run could carry the same name.
        // Removing it first keeps old rows from mixing with the ones inserted below.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "chains_working.gpf").string();
        std::unique_ptr<Domain::EPSG::EPSG_DB> store = Domain::EPSG::EPSG_DB::OpenWorking(path, "", false);
        if (!store || store->HasError())
            throw std::runtime_error("working store not created: " + (store ? store->GetErrorText() : ""));
        // Borrowed from the local store object, so Row, Plain and CRS may be called only while
        // this constructor runs.
        db = store->GetConnection();
        Fill(content);
        // Cleared before the local store object is destroyed, so no stale connection pointer stays
        // in the fixture.
        db = nullptr;
    }
    // Tests declare the store before the converter, so the converter is destroyed first and the
    // folder is deleted after it. Keep that order in new tests.
    ~ConverterStore()
    {
        // The overload taking an error code does not throw for file system errors; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Two copies would share one folder, and the first to be destroyed would delete the file under
    // the other.
    ConverterStore(const ConverterStore&) = delete;
    ConverterStore& operator=(const ConverterStore&) = delete;

    std::string path;

private:
    // Appends the columns every EPSG table shares.
    void Row(const std::string& table, const std::string& columns, const std::string& values)
    {
        // The values must follow the order of the column list, and text values bring their own
        // single quotes. Nothing is escaped, so a name containing a quote would break the
        // statement. The three shared columns are appended at the end of both lists.
        db->Execute("insert into " + table + " (" + columns + ", data_source, revision_date, deprecated) values (" +
                    values + ", 'EPSG', '2020-01-01', 0)");
    }
    void Plain(const std::string& table, const std::string& values)
    {
        // Without a column list the values must cover the whole table in its own column order.
        // Used for the axis, parameter usage and parameter value rows, which are written without
        // the shared columns.
        db->Execute("insert into " + table + " values (" + values + ")");
    }
    // Datum, base and conversion are passed as SQL text so that a caller can write NULL. A
    // geographic CRS names a datum and leaves the other two NULL; a projected one leaves the datum
    // NULL and names its base CRS and conversion.
    void CRS(int code, const std::string& name, const std::string& kind, int coordSys, const std::string& datum,
             const std::string& base, const std::string& conversion)
    {
        Row("epsg_coordinatereferencesystem",
            "coord_ref_sys_code, coord_ref_sys_name, coord_ref_sys_kind, coord_sys_code, datum_code, base_crs_code, "
            "projection_conv_code, show_crs",
            std::to_string(code) + ", '" + name + "', '" + kind + "', " + std::to_string(coordSys) + ", " + datum +
                ", " + base + ", " + conversion + ", 1");
    }

    // Writes the common rows first and the CRSs last, so the two early returns cut off CRSs and
    // nothing else. Operation 1133 is inserted before the CRSs it names, and with SingleCRS its
    // source 4230 never gets a row.
    void Fill(Content content)
    {
        const std::string uom = "uom_code, unit_of_meas_name, unit_of_meas_type, target_uom_code, factor_b, factor_c";
        Row("epsg_unitofmeasure", uom, "9001, 'metre', 'length', 9001, 1, 1");
        // A value times factor_b / factor_c gives the target unit: one US survey foot is 12 /
        // 39.37 = 0.3048006 m. Going the other way, 1000 m is 1000 * 39.37 / 12 = 3280.833 ft, the
        // number the feet test expects.
        Row("epsg_unitofmeasure", uom, "9003, 'US survey foot', 'length', 9001, 12, 39.37");
        Row("epsg_unitofmeasure", uom, "9101, 'radian', 'angle', 9101, 1, 1");
        // The same rule for angles: 3.14159265358979 / 180 turns degrees into radians.
        Row("epsg_unitofmeasure", uom, "9102, 'degree', 'angle', 9101, 3.14159265358979, 180");
        Row("epsg_unitofmeasure", uom, "9201, 'unity', 'scale', 9201, 1, 1");
        const std::string ellipsoid =
            "ellipsoid_code, ellipsoid_name, semi_major_axis, uom_code, inv_flattening, ellipsoid_shape";
        Row("epsg_ellipsoid", ellipsoid, "7030, 'WGS 84', 6378137, 9001, 298.257223563, 1");
        Row("epsg_ellipsoid", ellipsoid, "7022, 'International 1924', 6378388, 9001, 297, 1");
        Row("epsg_primemeridian", "prime_meridian_code, prime_meridian_name, greenwich_longitude, uom_code",
            "8901, 'Greenwich', 0, 9102");
        const std::string datum =
            "datum_code, datum_name, datum_type, ellipsoid_code, prime_meridian_code, area_of_use_code, datum_scope";
        Row("epsg_datum", datum, "6326, 'World Geodetic System 1984', 'geodetic', 7030, 8901, 1262, 'Geodesy'");
        Row("epsg_datum", datum, "6230, 'European Datum 1950', 'geodetic', 7022, 8901, 1296, 'Geodesy'");
        const std::string coordSys = "coord_sys_code, coord_sys_name, coord_sys_type, dimension";
        Row("epsg_coordinatesystem", coordSys, "6422, 'Ellipsoidal 2D CS', 'ellipsoidal', 2");
        Row("epsg_coordinatesystem", coordSys, "4400, 'Cartesian 2D CS. Axes: easting, northing (E,N). UoM: m.', "
                                               "'Cartesian', 2");
        Row("epsg_coordinatesystem", coordSys, "4497, 'Cartesian 2D CS. Axes: easting, northing (X,Y). UoM: ftUS.', "
                                               "'Cartesian', 2");
        const std::string axisName = "coord_axis_name_code, coord_axis_name";
        Row("epsg_coordinateaxisname", axisName, "9901, 'Geodetic latitude'");
        Row("epsg_coordinateaxisname", axisName, "9902, 'Geodetic longitude'");
        Row("epsg_coordinateaxisname", axisName, "9906, 'Easting'");
        Row("epsg_coordinateaxisname", axisName, "9907, 'Northing'");
        // The last value is the axis order, so latitude comes before longitude here, and easting
        // before northing in the two grid systems below.
        Plain("epsg_coordinateaxis", "106, 6422, 9901, 'north', 'Lat', 9102, 1");
        Plain("epsg_coordinateaxis", "107, 6422, 9902, 'east', 'Lon', 9102, 2");
        Plain("epsg_coordinateaxis", "1, 4400, 9906, 'east', 'E', 9001, 1");
        Plain("epsg_coordinateaxis", "2, 4400, 9907, 'north', 'N', 9001, 2");
        // Same directions and order as system 4400, but in unit 9003. This axis unit is what makes
        // CRS 9000001 a CRS in feet, since its conversion is the one the metre CRSs use.
        Plain("epsg_coordinateaxis", "3, 4497, 9906, 'east', 'X', 9003, 1");
        Plain("epsg_coordinateaxis", "4, 4497, 9907, 'north', 'Y', 9003, 2");

        const std::string method = "coord_op_method_code, coord_op_method_name, reverse_op";
        Row("epsg_coordoperationmethod", method, "9807, 'Transverse Mercator', 1");
        Row("epsg_coordoperationmethod", method, "9603, 'Geocentric translations (geog2D domain)', 1");
        const std::string parameter = "parameter_code, parameter_name";
        Row("epsg_coordoperationparam", parameter, "8801, 'Latitude of natural origin'");
        Row("epsg_coordoperationparam", parameter, "8802, 'Longitude of natural origin'");
        Row("epsg_coordoperationparam", parameter, "8805, 'Scale factor at natural origin'");
        Row("epsg_coordoperationparam", parameter, "8806, 'False easting'");
        Row("epsg_coordoperationparam", parameter, "8807, 'False northing'");
        Row("epsg_coordoperationparam", parameter, "8605, 'X-axis translation'");
        Row("epsg_coordoperationparam", parameter, "8606, 'Y-axis translation'");
        Row("epsg_coordoperationparam", parameter, "8607, 'Z-axis translation'");
        Plain("epsg_coordoperationparamusage", "9807, 8801, 1, 'No'");
        Plain("epsg_coordoperationparamusage", "9807, 8802, 2, 'No'");
        Plain("epsg_coordoperationparamusage", "9807, 8805, 3, 'No'");
        Plain("epsg_coordoperationparamusage", "9807, 8806, 4, 'No'");
        Plain("epsg_coordoperationparamusage", "9807, 8807, 5, 'No'");
        // Yes marks a parameter whose sign flips when the operation is run backwards. Reversed,
        // 1133 therefore shifts by +87, +98 and +121, which the conversions from WGS 84 to ED50
        // depend on. The projection parameters above keep their signs.
        Plain("epsg_coordoperationparamusage", "9603, 8605, 1, 'Yes'");
        Plain("epsg_coordoperationparamusage", "9603, 8606, 2, 'Yes'");
        Plain("epsg_coordoperationparamusage", "9603, 8607, 3, 'Yes'");

        const std::string operation = "coord_op_code, coord_op_name, coord_op_type, source_crs_code, "
                                      "target_crs_code, coord_op_method_code, show_operation";
        // A conversion has no source or target of its own; each projected CRS points to it and
        // supplies the base CRS. All three projected CRSs below share this one.
        Row("epsg_coordoperation", operation, "16031, 'UTM zone 31N', 'conversion', NULL, NULL, 9807, 1");
        Row("epsg_coordoperation", operation, "1133, 'ED50 to WGS 84 (1)', 'transformation', 4230, 4326, 9603, 1");
        // Each value carries its own unit code: degrees for the origin, unity for the scale,
        // metres for the false easting and northing. The last two stay in metres even for the CRS
        // whose axes are in feet.
        Plain("epsg_coordoperationparamvalue", "16031, 9807, 8801, 0, NULL, 9102");
        Plain("epsg_coordoperationparamvalue", "16031, 9807, 8802, 3, NULL, 9102");
        Plain("epsg_coordoperationparamvalue", "16031, 9807, 8805, 0.9996, NULL, 9201");
        Plain("epsg_coordoperationparamvalue", "16031, 9807, 8806, 500000, NULL, 9001");
        Plain("epsg_coordoperationparamvalue", "16031, 9807, 8807, 0, NULL, 9001");
        // These three shifts are the ones given as +towgs84=-87,-98,-121 in the cs2cs commands
        // below; changing one side without the other makes the reference numbers wrong.
        Plain("epsg_coordoperationparamvalue", "1133, 9603, 8605, -87, NULL, 9001");
        Plain("epsg_coordoperationparamvalue", "1133, 9603, 8606, -98, NULL, 9001");
        Plain("epsg_coordoperationparamvalue", "1133, 9603, 8607, -121, NULL, 9001");

        CRS(4326, "WGS 84", "geographic 2D", 6422, "6326", "NULL", "NULL");
        if (content == Content::SingleCRS)
            return;
        CRS(4230, "ED50", "geographic 2D", 6422, "6230", "NULL", "NULL");
        if (content == Content::GeographicOnly)
            return;
        CRS(32631, "WGS 84 / UTM zone 31N", "projected", 4400, "NULL", "4326", "16031");
        CRS(23031, "ED50 / UTM zone 31N", "projected", 4400, "NULL", "4230", "16031");
        CRS(9000001, "WGS 84 / UTM zone 31N (ftUS)", "projected", 4497, "NULL", "4326", "16031");
    }

    std::filesystem::path folder;
    // Set only while the constructor fills the file, null afterwards.
    DB::SQLite* db = nullptr;
};

// Builds one input row as the user would type it. An empty string stands for a value that was not
// entered, which parsing accepts and records as absent.
CoordStr Row(const std::string& lat, const std::string& lon, const std::string& E = "", const std::string& N = "")
{
    return CoordStr{lat, lon, E, N};
}

// The target must be the projected CRS with the lowest code. 32631 is inserted before 23031, so a
// converter that simply took the first projected row written would fail here.
TEST(PointConverter, OpensWithTheLowestProjectedCRSAndWGS84)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    ASSERT_FALSE(converter.HasStoreError());
    std::vector<Domain::EPSG::EntitySummary> list;
    converter.GetCRSList(list);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(converter.GetTargetCode(), 23031);
    EXPECT_EQ(converter.GetSourceCode(), 4326);
    EXPECT_TRUE(converter.IsTargetProjected());
    EXPECT_FALSE(converter.IsSourceProjected());
}

TEST(PointConverter, WithoutProjectedCRSsTakesTheFirstTwoOfTheStore)
{
    struct Case {
        ConverterStore::Content content;
        std::size_t crsCount;
    };
    for (const Case& c : {Case{ConverterStore::Content::GeographicOnly, 2}, Case{ConverterStore::Content::SingleCRS, 1}}) {
        ConverterStore store(c.content);
        CoordConverter converter(store.path, "");
        ASSERT_FALSE(converter.HasStoreError());
        std::vector<Domain::EPSG::EntitySummary> list;
        converter.GetCRSList(list);
        // A fatal check, because the lines below index into the list and would read past its end
        // if it were shorter than expected.
        ASSERT_EQ(list.size(), c.crsCount);
        // In the order the store lists them.
        EXPECT_EQ(converter.GetSourceCode(), list[0].code);
        // With a single CRS nothing is left for the target, and code 0 stands for no CRS selected.
        EXPECT_EQ(converter.GetTargetCode(), c.crsCount > 1 ? list[1].code : 0);
    }
}

// The constructor must survive a missing file: it reports through HasStoreError and leaves both
// codes at 0, and a later conversion returns false instead of failing on absent CRSs.
TEST(PointConverter, StoreThatCannotBeOpenedSetsOnlyTheStoreError)
{
    CoordConverter converter("/nonexistent/chains_missing/store.gpf", "");
    EXPECT_TRUE(converter.HasStoreError());
    EXPECT_EQ(converter.GetSourceCode(), 0);
    EXPECT_EQ(converter.GetTargetCode(), 0);
    std::string error;
    EXPECT_FALSE(converter.ConvertSourceToTarget(error));
}

TEST(PointConverter, MetresTypedForAUSSurveyFootCRSAreStoredInFeet)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(9000001);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("", "", "1000", "1000")}, error)) << error;
    ASSERT_EQ(converter.GetSourcePoints().size(), 1u);
    // The tolerance is tight enough to tell the two kinds of foot apart: with the international
    // foot of 0.3048 m the result would be 3280.840, about 0.007 away.
    EXPECT_NEAR(converter.GetSourcePoints()[0].easting, 3280.833, 0.0005);
    EXPECT_NEAR(converter.GetSourcePoints()[0].northing, 3280.833, 0.0005);
    std::vector<CoordStr> shown;
    // The metric flag has not been touched yet, so formatting turns the stored feet back into
    // metres and must return exactly what was typed.
    converter.FormatSourceCoords(shown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].easting, "1000.000");
    EXPECT_EQ(shown[0].northing, "1000.000");

    // With the flag off, numbers are taken in the axis unit as typed. No arithmetic is involved,
    // hence the exact comparison below. The missing northing is no parse error; it just leaves its
    // flag false.
    converter.metric = false;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("", "", "1000", "")}, error));
    EXPECT_EQ(converter.GetSourcePoints()[0].easting, 1000.0);
    EXPECT_FALSE(converter.GetSourcePoints()[0].hasNorthing);
}

TEST(PointConverter, WritesAnglesInDecimalDegreesOrDMSH)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    std::string error;
    struct Case {
        int degreeFormat;
        std::string latitude, longitude;
        std::string shownLatitude, shownLongitude;
    };
    // Format 0 writes signed decimal degrees with seven decimals. Format 1 pads degrees to three
    // digits, also for latitude, and carries the sign in the letter alone: for 000° 30' W the
    // degrees are zero, so the letter is the only sign of west. In the last case the carry runs on
    // from minutes to degrees, 10° 59' 60.000" becoming 11° 00' 00.000".
    for (const Case& c :
         {Case{0, "-52.5", "-0.5", "-52.5000000", "-0.5000000"},
          Case{1, "052\u00b0 30' 00.000\"S", "000\u00b0 30' 00.000\"W", "052\u00b0 30' 00.000\"S",
               "000\u00b0 30' 00.000\"W"},
          // 59.9996 seconds round to 60.000 and carry into the minutes.
          Case{1, "010\u00b0 59' 59.9996\"N", "001\u00b0 00' 00.000\"E", "011\u00b0 00' 00.000\"N",
               "001\u00b0 00' 00.000\"E"}}) {
        // Set before parsing, because the format governs how text is read as well as how it is
        // written.
        converter.degreeFormat = c.degreeFormat;
        ASSERT_TRUE(converter.ParseSourceCoords({Row(c.latitude, c.longitude)}, error)) << error;
        std::vector<CoordStr> shown;
        converter.FormatSourceCoords(shown);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].latitude, c.shownLatitude);
        EXPECT_EQ(shown[0].longitude, c.shownLongitude);
        EXPECT_EQ(shown[0].easting, "");  // a geographic CRS shows no grid values
    }
}

TEST(PointConverter, RejectsARowWhoseNumbersDoNotParse)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(32631);
    std::string error;
    // A bad row makes the call return false, yet all rows stay in the list, so positions still
    // match what was typed. Messages count rows from 1 and are joined by line breaks.
    EXPECT_FALSE(converter.ParseSourceCoords({Row("51.5", "2.5"), Row("51,5", "2.5"), Row("51.5", "abc")}, error));
    EXPECT_EQ(error, "Row 2: latitude \"51,5\" is not a number\nRow 3: longitude \"abc\" is not a number");
    ASSERT_EQ(converter.GetSourcePoints().size(), 3u);
    EXPECT_FALSE(converter.GetSourcePoints()[1].hasLatitude);
    // Only the longitude of this row is bad, but its valid latitude is dropped too: a row is
    // accepted or rejected as a whole.
    EXPECT_FALSE(converter.GetSourcePoints()[2].hasLatitude);

    // The rejected rows convert to empty rows, never to a point at 0.
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    ASSERT_EQ(converter.GetTargetPoints().size(), 3u);
    EXPECT_TRUE(converter.GetTargetPoints()[0].hasEasting);
    EXPECT_FALSE(converter.GetTargetPoints()[1].hasEasting);
    EXPECT_FALSE(converter.GetTargetPoints()[2].hasEasting);
}

// A DMSH text read in part would convert to a plausible but false position.
TEST(PointConverter, RejectsADMSHTextNotWhollyOfItsForm)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(32631);
    converter.degreeFormat = 1;
    std::string error;
    // Row 2 stops being an angle partway through the minutes. Row 3 has both a minus sign and a
    // hemisphere letter, a combination the form does not allow.
    EXPECT_FALSE(converter.ParseSourceCoords({Row("051\u00b0 30' 00.000\"N", "003\u00b0 00' 00.000\"E"),
                                              Row("051\u00b0 3x'", "003\u00b0 00' 00.000\"E"),
                                              Row("051\u00b0 30' 00.000\"N", "-003\u00b0 00' 00.000\"E")},
                                             error));
    EXPECT_EQ(error, "Row 2: latitude \"051\u00b0 3x'\" is not a DMSH angle such as 052\u00b0 30' 00.000\"N\n"
                     "Row 3: longitude \"-003\u00b0 00' 00.000\"E\" is not a DMSH angle such as 052\u00b0 30' 00.000\"N");
    ASSERT_EQ(converter.GetSourcePoints().size(), 3u);
    // The good row is still stored, in radians. At about 0.9 rad, 1e-15 allows just a few units in
    // the last place of a double.
    EXPECT_NEAR(converter.GetSourcePoints()[0].latitude, 51.5 * App::DegToRad, 1e-15);
    EXPECT_FALSE(converter.GetSourcePoints()[1].hasLatitude);
    EXPECT_FALSE(converter.GetSourcePoints()[2].hasLongitude);
}

TEST(PointConverter, ConvertsWGS84ToUTMAsPROJDoes)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(32631);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("51.5", "2.5")}, error));
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    std::vector<CoordStr> shown;
    converter.FormatTargetCoords(shown);
    // cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84: 465293.728435 5705547.682124
    ASSERT_EQ(shown.size(), 1u);
    // The cs2cs values quoted above, rounded to the three decimals the formatter writes.
    EXPECT_EQ(shown[0].easting, "465293.728");
    EXPECT_EQ(shown[0].northing, "5705547.682");
    EXPECT_TRUE(converter.IsConverted());
    // True means the last conversion ran from source to target.
    EXPECT_TRUE(converter.GetLastDirection());
    EXPECT_EQ(converter.GetLastFromCRS(), converter.GetSourceCRS());
}

TEST(PointConverter, ProjectedRowsStayAlignedAndTheFromListGainsLatitudes)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4230);
    converter.SetTargetCRS(23031);
    std::string error;
    // cs2cs -f %.6f +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=utm +zone=31 +datum=WGS84
    // 500000 6000000 -> 499906.725429 5999788.028751 (ED50 / UTM 31N to WGS 84 / UTM 31N through 1133)
    converter.SetSourceCRS(32631);
    // A complete row, one without northing, an empty one, and the first repeated. The repeat must
    // come out at index 3, which shows that skipped rows hold their place.
    ASSERT_TRUE(converter.ParseSourceCoords({Row("", "", "499906.725429", "5999788.028751"),
                                             Row("", "", "499906.725429", ""), Row("", ""),
                                             Row("", "", "499906.725429", "5999788.028751")},
                                            error));
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    const std::vector<Coord>& to = converter.GetTargetPoints();
    ASSERT_EQ(to.size(), 4u);
    for (std::size_t row : {0u, 3u}) {
        EXPECT_NEAR(to[row].easting, 500000.0, 0.001);
        EXPECT_NEAR(to[row].northing, 6000000.0, 0.001);
        // Only grid values were typed; the latitude is filled into the source points by the
        // conversion, on its way through the geographic CRS.
        EXPECT_TRUE(converter.GetSourcePoints()[row].hasLatitude);
    }
    for (std::size_t row : {1u, 2u}) {
        EXPECT_FALSE(to[row].hasLatitude || to[row].hasEasting);
        EXPECT_FALSE(converter.GetSourcePoints()[row].hasLatitude);
    }

    // And back, target to source, through the same operation reversed.
    ASSERT_TRUE(converter.ConvertTargetToSource(error)) << error;
    EXPECT_FALSE(converter.GetLastDirection());
    EXPECT_EQ(converter.GetLastFromCRS(), converter.GetTargetCRS());
    ASSERT_EQ(converter.GetSourcePoints().size(), 4u);
    EXPECT_NEAR(converter.GetSourcePoints()[0].easting, 499906.725429, 0.001);
    EXPECT_NEAR(converter.GetSourcePoints()[0].northing, 5999788.028751, 0.001);
    // Going back rewrites the source list from the target rows. Row 2 was empty there, so it ends
    // up empty here, although an easting had been typed for it.
    EXPECT_FALSE(converter.GetSourcePoints()[1].hasEasting);
}

TEST(PointConverter, ConvertsED50GeographicToWGS84UTMThroughTheStoredOperation)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4230);
    converter.SetTargetCRS(32631);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("55", "3")}, error));
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    // at() throws on an empty list, so a missing point fails the test instead of reading invalid
    // memory.
    const Coord& point = converter.GetTargetPoints().at(0);
    // cs2cs -f %.6f +proj=longlat +ellps=intl +towgs84=-87,-98,-121 +to +proj=utm +zone=31 +datum=WGS84
    EXPECT_NEAR(point.easting, 499906.725411, 0.001);
    EXPECT_NEAR(point.northing, 6094711.464483, 0.001);
    // cs2cs -f %.10f ... +to +proj=longlat +datum=WGS84
    EXPECT_NEAR(point.latitude, 54.9992814683 * Deg, MillimetreInRadians);
    EXPECT_NEAR(point.longitude, 2.9985418937 * Deg, MillimetreInRadians);
}

TEST(PointConverter, FailureOnTheThirdPointKeepsTwoPointsAndTheLastCRSs)
{
    ConverterStore store;
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(32631);
    std::string error;
    // 90 degrees from the central meridian on the equator the projection has no value.
    ASSERT_TRUE(converter.ParseSourceCoords({Row("51", "2"), Row("52", "3"), Row("0", "93"), Row("53", "4")}, error));
    EXPECT_FALSE(converter.ConvertSourceToTarget(error));
    EXPECT_EQ(error, "Unable to compute coordinate transformation");
    // The two points computed before the failure stay in the list.
    EXPECT_EQ(converter.GetTargetPoints().size(), 2u);
    EXPECT_FALSE(converter.IsConverted());
    // This converter has completed no conversion yet, so the last CRS is still null; a failed run
    // must not set it.
    EXPECT_EQ(converter.GetLastFromCRS(), nullptr);
}

TEST(PointConverter, ChainThatCannotBeBuiltGivesItsTextAndAnEmptyList)
{
    ConverterStore store(ConverterStore::Content::GeographicOnly);
    CoordConverter converter(store.path, "");
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(4230);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("51", "2")}, error));
    // Operation 1133 is present: the way exists.
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    // Code 0 clears the target, so the next conversion fails before any point is computed.
    converter.SetTargetCRS(0);
    EXPECT_FALSE(converter.ConvertSourceToTarget(error));
    EXPECT_EQ(error, "Invalid source or target CRS");
    // The successful conversion above had left one point here. It must be gone, or an old result
    // would appear to belong to the failed run.
    EXPECT_TRUE(converter.GetTargetPoints().empty());
}

TEST(PointConverter, ConvertsOnTheReferenceStore)
{
    // Built from PROJ's proj.db by the ctest fixture korvatel_epsg_reference_store_build.
    const std::filesystem::path path = std::filesystem::path(KORVATEL_BINARY_DIR) / "epsg" / "epsg_v10.db";
    // Opening a missing file would only show up as a store error, so the test is skipped, not
    // failed, where the reference store has not been built.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "reference store " << path << " not built";
    CoordConverter converter(path.string(), "");
    ASSERT_FALSE(converter.HasStoreError());
    converter.SetSourceCRS(4326);
    converter.SetTargetCRS(32631);
    std::string error;
    ASSERT_TRUE(converter.ParseSourceCoords({Row("51.5", "2.5")}, error));
    ASSERT_TRUE(converter.ConvertSourceToTarget(error)) << error;
    std::vector<CoordStr> shown;
    converter.FormatTargetCoords(shown);
    // cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84: 465293.728435 5705547.682124
    ASSERT_EQ(shown.size(), 1u);
    // The same input and numbers as in the test on the small store: the handwritten rows and the
    // reference store must lead to the same result.
    EXPECT_EQ(shown[0].easting, "465293.728");
    EXPECT_EQ(shown[0].northing, "5705547.682");
}

}  // namespace
