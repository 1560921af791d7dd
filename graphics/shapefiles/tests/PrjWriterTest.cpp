/*
 * Checks the .prj text ShapeFileWriter produces and that ShapeFileReader gets the same projection
 * back from it. One group of tests starts from a ProjectionSummary filled by hand, which each test
 * copies and alters; the other builds linked EPSG records and lets PrjSummary convert their stored
 * units first. Most tests then write a file in the test folder and compare its text, or open a
 * reader on the same base name. The naming functions for methods and parameters are also tested
 * without a file, since writer and reader must agree on those names and on what is left out or
 * repeated for other GIS programs.
 */
#include "graphics/shapefiles/ShapeFileWriter.h"

#include "app/tests/TestSupport.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/tests/UnitFixtures.h"
#include "app/DomainRecords.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace App::Shapefiles;

namespace {

// The value is text, so it reaches the file with the digits given here; the unit code says what
// those digits are measured in.
Domain::ParmSummary Parm(int code, const char* name, const char* value, int uom) {
    Domain::ParmSummary parm;
    parm.parameter.code = code;
    parm.parameter.name = name;
    parm.value = value;
    parm.uomCode = uom;
    return parm;
}

// The baseline for the other summaries. The datum shift and linear unit keep their defaults, which
// come out in the text as a TOWGS84 of seven zeros and as a Meter of 1.
Domain::ProjectionSummary Utm31() {
    Domain::ProjectionSummary summary;
    summary.hasGeographic = true;
    summary.hasProjection = true;
    summary.crs.name = "WGS 84 / UTM zone 31N";
    summary.geographicCRS.name = "WGS 84";
    summary.datum.name = "World Geodetic System 1984";
    summary.ellipsoid.ellipsoid.name = "WGS 84";
    summary.ellipsoid.semiMajorAxis = 6378137.0;
    summary.ellipsoid.inverseFlattening = 298.257223563;
    summary.primeMeridian.primeMeridian.name = "Greenwich";
    summary.method.code = 9807;
    summary.method.name = "Transverse Mercator";
    summary.parameters = {Parm(8801, "Latitude of natural origin", "0", 9102),
                          Parm(8802, "Longitude of natural origin", "3", 9102),
                          Parm(8805, "Scale factor at natural origin", "0.9996", 9201),
                          Parm(8806, "False easting", "500000", 9001), Parm(8807, "False northing", "0", 9001)};
    return summary;
}

// Names of systems, datum and ellipsoid are written with their spaces, whereas the method and
// parameters appear under the names GIS readers expect, with underscores. The parameters keep the
// summary's order.
const char* const Utm31Text =
    "PROJCS[\"WGS 84 / UTM zone 31N\",GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984\","
    "SPHEROID[\"WGS 84\",6378137,298.257223563],TOWGS84[0,0,0,0,0,0,0]],PRIMEM[\"Greenwich\",0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"Latitude_Of_Origin\",0],PARAMETER[\"Central_Meridian\",3],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"False_Easting\",500000],PARAMETER[\"False_Northing\",0],UNIT[\"Meter\",1]]";

class PrjWriterTest : public TestSupport::FolderTest {
protected:
    // Each call replaces out.prj, which tests may then open through a reader. The writer still
    // exists while the file is read, so WritePrj has to have the complete text on disk when it
    // returns.
    std::string WriteAndRead(const Domain::ProjectionSummary& summary, bool multiLine = false) {
        ShapeFileWriter writer(PathOf("out.shp"), 1, 0);
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(writer.WritePrj(summary, multiLine)) << writer.GetErrorText();
        return TestSupport::ReadFile(PathOf("out.prj"));
    }
};

}  // namespace

// Unlike the reader's locale test this one does not skip when no comma locale is installed: the
// expected text is the same with or without it.
TEST_F(PrjWriterTest, WritesTheEsriTextOnOneLine) {
    TestSupport::CommaLocale comma;  // numbers keep their point whatever the locale
    EXPECT_EQ(WriteAndRead(Utm31()), Utm31Text);
}

TEST_F(PrjWriterTest, ShiftWithoutSevenParametersLeavesTheDatumToTheReader) {
    // A grid-based transformation (DHDN's BETA2007): no TOWGS84 of zeros, which
    // would place the shapes the whole datum shift off.
    Domain::ProjectionSummary summary = Utm31();
    summary.toWGS84.omitted = true;
    const std::string text = WriteAndRead(summary);
    EXPECT_EQ(text.find("TOWGS84"), std::string::npos) << text;
    // The two brackets right after the flattening close SPHEROID and DATUM, which shows that
    // nothing, not even an empty element, took the shift's place.
    EXPECT_NE(text.find("SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0]"), std::string::npos)
        << text;
}

TEST_F(PrjWriterTest, ShiftUnitsAndParameterlessProjection) {
    Domain::ProjectionSummary summary = Utm31();
    // With no parameters the UNIT has to follow PROJECTION directly, with a single comma between
    // them.
    summary.parameters.clear();
    summary.linearUnitFactor = 0.3048;
    // The order is three translations, three rotations in radians, then the scale difference.
    // Rotations are written in arc-seconds to 6 decimals without trailing zeros: 1e-6 radians is
    // 0.206265, and -2e-6 is -0.412530, written as -0.41253.
    summary.toWGS84 = {-87, -98, -121, 1e-6, 0, -2e-6, 4.5};
    summary.primeMeridian.longitude = 2.33722917;
    const std::string text = WriteAndRead(summary);
    EXPECT_NE(text.find("TOWGS84[-87,-98,-121,0.206265,0,-0.41253,4.5]"), std::string::npos) << text;
    // The factor 0.3048 goes under the general name Other_unit, so a reader has to rely on the
    // number and not on the unit's name.
    EXPECT_NE(text.find("PROJECTION[\"Transverse_Mercator\"],UNIT[\"Other_unit\",0.3048]]"), std::string::npos);
    EXPECT_NE(text.find("PRIMEM[\"Greenwich\",2.33722917]"), std::string::npos);
}

TEST_F(PrjWriterTest, MultiLineLayoutAndReplacement) {
    // A longer old file shows that the writer truncates: any "x" left over would follow the new
    // text and fail the check of its last three characters.
    Write("out.prj", std::string(5000, 'x'));
    const std::string text = WriteAndRead(Utm31(), true);
    // Each element takes four lines: keyword, opening bracket, values and closing bracket. PROJCS,
    // GEOGCS, DATUM, SPHEROID, TOWGS84, PRIMEM, UNIT, PROJECTION and the linear UNIT make 36, and
    // the five parameters add 20, so 56 line ends in all.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 36 + 4 * 5);
    EXPECT_EQ(text.substr(text.size() - 3), "]\r\n");
    EXPECT_EQ(text.substr(0, 22), "PROJCS\r\n[\r\n    \"WGS 84");
    // The indent is four spaces per level. The values of SPHEROID lie inside PROJCS, GEOGCS, DATUM
    // and SPHEROID itself, hence 16 spaces.
    EXPECT_NE(text.find("\r\n                \"WGS 84\",6378137,298.257223563\r\n"), std::string::npos);
    // Going back to one line writes a shorter text over the longer one just made, so this also
    // fails if old content is left behind.
    EXPECT_EQ(WriteAndRead(Utm31(), false), Utm31Text);
}

TEST_F(PrjWriterTest, EsriParameterNames) {
    struct Case {
        int code;
        const char* name;
    };
    // Codes of several methods share one name: 8806, 8816 and 8826 are all a false easting. The
    // name passed in is only "x", so a known code alone must decide the result.
    const Case cases[] = {{8805, "scale_factor"},         {8815, "scale_factor"},      {8806, "false_easting"},
                          {8816, "false_easting"},        {8826, "false_easting"},     {8822, "central_meridian"},
                          {8833, "central_meridian"},     {8832, "standard_parallel_1"}, {8824, "standard_parallel_2"},
                          {8814, "angle_from_rectified_to_skew_grid"}};
    for (const Case& c : cases) EXPECT_EQ(ShapeFileWriter::EsriParameterName("x", c.code), c.name) << c.code;
    // A code without a name of its own falls back on the given name, in lower case and with
    // underscores for spaces.
    EXPECT_EQ(ShapeFileWriter::EsriParameterName("Latitude of pseudo standard parallel", 8818),
              "latitude_of_pseudo_standard_parallel");
}

TEST_F(PrjWriterTest, QuotesInNamesAreDoubledAndReadBack) {
    Domain::ProjectionSummary summary = Utm31();
    summary.crs.name = "Grid \"A\" Ærø";
    const std::string text = WriteAndRead(summary);
    // Two rules meet here: a quote inside a name is doubled, and the text is converted to one byte
    // per letter. Take care when editing the literal, as a hex escape swallows any hex digits that
    // follow it; here "r" and the escaped quote end the two escapes.
    EXPECT_NE(text.find("PROJCS[\"Grid \"\"A\"\" \xC6r\xF8\","), std::string::npos);  // Windows-1252
    ShapeFileReader reader(PathOf("out.shp"), extent_struct{});
    EXPECT_EQ(reader.prj.crs.name, "Grid \"A\" Ærø");
}

TEST_F(PrjWriterTest, RoundTripsThroughTheReader) {
    Domain::ProjectionSummary summary = Utm31();
    // The three rotations differ, so axes exchanged between writer and reader would show.
    summary.toWGS84 = {-87, -98, -121, 1e-6, 2e-6, 3e-6, 4.5};
    WriteAndRead(summary);
    ShapeFileReader reader(PathOf("out.shp"), extent_struct{});
    EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText();
    const Domain::ProjectionSummary& read = reader.prj;
    EXPECT_TRUE(read.hasGeographic);
    EXPECT_TRUE(read.hasProjection);
    EXPECT_EQ(read.crs.name, summary.crs.name);
    EXPECT_EQ(read.geographicCRS.name, summary.geographicCRS.name);
    EXPECT_EQ(read.datum.name, summary.datum.name);
    EXPECT_EQ(read.ellipsoid.semiMajorAxis, summary.ellipsoid.semiMajorAxis);
    EXPECT_EQ(read.ellipsoid.inverseFlattening, summary.ellipsoid.inverseFlattening);
    EXPECT_EQ(read.toWGS84.xTranslation, -87.0);
    // Rounding to 6 decimals of an arc-second is off by at most 5e-7 arc-seconds, about 2.4e-12
    // radians, and the tolerance leaves twice that.
    EXPECT_NEAR(read.toWGS84.zRotation, 3e-6, 5e-12);  // written in arc-seconds to 6 decimals
    EXPECT_EQ(read.method.code, 9807);
    EXPECT_EQ(read.linearUnitFactor, 1.0);
    ASSERT_EQ(read.parameters.size(), summary.parameters.size());
    // Order, codes, value texts and units all have to survive. The file holds no codes, so the
    // reader finds them again from the method and the parameter names.
    for (std::size_t i = 0; i < summary.parameters.size(); ++i) {
        EXPECT_EQ(read.parameters[i].parameter.code, summary.parameters[i].parameter.code);
        EXPECT_EQ(read.parameters[i].value, summary.parameters[i].value);
        EXPECT_EQ(read.parameters[i].uomCode, summary.parameters[i].uomCode);
    }
}

TEST_F(PrjWriterTest, RefusesASummaryWithoutProjectionAndReportsOpenFailures) {
    ShapeFileWriter writer(PathOf("geo.shp"), 1, 0);
    // A default summary has no projection. It must be refused before the file is opened, so that
    // no empty .prj is left behind.
    EXPECT_FALSE(writer.WritePrj(Domain::ProjectionSummary(), false));
    EXPECT_FALSE(std::filesystem::exists(PathOf("geo.prj")));
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    // rfind with a start of 0 tests for a prefix, which leaves the reason after it open.
    EXPECT_EQ(writer.GetErrors()[0].rfind("Unable to write projection file " + PathOf("geo.prj"), 0), 0u);

    ShapeFileWriter elsewhere(PathOf("out.shp"), 1, 0);
    // FormatPrj takes its own path, so the writer's out.shp plays no part. The folder "missing"
    // does not exist; the error names the .prj derived from the given .shp and ends with the
    // system's message text.
    EXPECT_FALSE(elsewhere.FormatPrj(PathOf("missing/out.shp"), Utm31(), false));
    EXPECT_EQ(elsewhere.GetErrors(), App::StringList{"Cannot open file: " + PathOf("missing/out.prj") + ": No such file or directory"});
}

namespace {

using namespace Domain::EPSG;
using TestSupport::MakeUnit;

// A transverse Mercator CRS built by hand as the store resolves it, with values stored
// in degree-hemisphere, sexagesimal DMS, US survey feet and metres.
class PrjFromCRS : public TestSupport::FolderTest {
protected:
    // Links the records by pointer, from the units up to the projected system. The base SetUp
    // comes first, as for any fixture that extends another.
    void SetUp() override {
        TestSupport::FolderTest::SetUp();
        // The last two numbers of a unit are numerator and denominator of its factor to the target
        // unit: 12 / 39.37 metres for the US survey foot, pi / 180 for the degree. The two packed
        // or hemisphere units have 0 and 0, so their values cannot be converted by a plain factor.
        metre = MakeUnit(9001, "metre", 0, 9001, 1, 1);
        foot = MakeUnit(9003, "US survey foot", 0, 9001, 12, 39.37);
        degree = MakeUnit(9102, "degree", 1, 9101, 3.14159265358979, 180);
        dmsh = MakeUnit(9108, "degree minute second hemisphere", 1, 9102, 0, 0);
        sexagesimal = MakeUnit(9110, "sexagesimal DMS", 1, 9102, 0, 0);
        unity = MakeUnit(9201, "unity", 2, 9201, 1, 1);

        // The axes carry the unit of the projected coordinates. Both are in US survey feet, so
        // lengths have to be brought to feet even if they are stored in metres.
        axisE.coord_axis_order = 1;
        axisE.SetUOM(&foot);
        axisN.coord_axis_order = 2;
        axisN.SetUOM(&foot);
        cartesian.coord_sys_type = 0;
        cartesian.dimension = 2;
        cartesian.SetAxis(1, &axisE);
        cartesian.SetAxis(2, &axisN);

        ellipsoid.ellipsoid_name = "GRS 1980";
        ellipsoid.semi_major_axis = 6378137.0;
        ellipsoid.inv_flattening = 298.257222101;
        ellipsoid.SetUOM(&metre);
        greenwich.prime_meridian_name = "Greenwich";
        greenwich.SetUOM(&degree);
        datum.datum_name = "North American Datum 1983";
        datum.SetEllipsoid(&ellipsoid);
        datum.SetPrimeMeridian(&greenwich);
        geographic.coord_ref_sys_name = "NAD83";
        geographic.coord_ref_sys_kind = 3;
        geographic.SetDatum(&datum);

        const std::pair<int, const char*> parameters[] = {
            {8801, "Latitude of natural origin"}, {8802, "Longitude of natural origin"},
            {8805, "Scale factor at natural origin"}, {8806, "False easting"}, {8807, "False northing"}};
        for (const auto& [code, name] : parameters) {
            auto parameter = std::make_unique<CoordOpParm>();
            parameter->parameter_code = code;
            parameter->parameter_name = name;
            // The raw pointer is taken before the record moves into owned. Moving a unique_ptr
            // leaves the record at its address, so the pointer stays good.
            methodParameters.push_back(parameter.get());
            owned.push_back(std::move(parameter));
        }
        method.coord_op_method_code = 9807;
        method.coord_op_method_name = "Transverse Mercator";
        method.SetParameters(methodParameters);
        conversion.coord_op_name = "Test zone";
        conversion.SetMethod(&method);
        // Each value has its own unit, so one conversion covers several paths: 31.3 is packed
        // degrees and minutes, -110.1666666667 is already decimal, 700000 metres must become feet,
        // and 1000.25 feet must stay as it is.
        conversion.SetParameterValues({Value(8801, 31.3, &sexagesimal), Value(8802, -110.1666666667, &dmsh),
                                       Value(8805, 0.9999, &unity), Value(8806, 700000, &metre),
                                       Value(8807, 1000.25, &foot)});

        projected.coord_ref_sys_name = "NAD83 / Test zone (ftUS)";
        projected.coord_ref_sys_kind = 6;
        projected.SetCoordSys(&cartesian);
        // The datum, ellipsoid and prime meridian are reached through this base system, so tests
        // that alter ellipsoid or greenwich change what is written for the projected one.
        projected.SetBaseCRS(&geographic);
        projected.SetProjection(&conversion);
    }

    // Makes a stored parameter value. The unit is set both as a code and as a linked record, and
    // the record is kept in owned so that the returned pointer stays usable for the whole test.
    CoordOpParmVal* Value(int code, double value, UOM* unit) {
        auto record = std::make_unique<CoordOpParmVal>();
        record->parameter_code = code;
        record->parameter_value = value;
        record->uom_code = unit->uom_code;
        record->SetUOM(unit);
        CoordOpParmVal* raw = record.get();
        owned.push_back(std::move(record));
        return raw;
    }

    // Declared first and therefore destroyed last: the members below that hold pointers to these
    // records are gone before the records are.
    std::vector<std::unique_ptr<Entity>> owned;
    UOM metre, foot, degree, dmsh, sexagesimal, unity;
    CoordAxis axisE, axisN;
    CoordSys cartesian;
    Ellipsoid ellipsoid;
    PrimeMeridian greenwich;
    Datum datum;
    CoordRefSys geographic;
    std::vector<CoordOpParm*> methodParameters;
    CoordOpMethod method;
    CoordOp conversion;
    CoordRefSys projected;
};

}  // namespace

TEST_F(PrjFromCRS, ConvertsStoredValuesAtFullPrecision) {
    const Domain::ProjectionSummary summary = ShapeFileWriter::PrjSummary(projected, Domain::ToWGS84Parms{});
    ASSERT_EQ(summary.parameters.size(), 5u);
    EXPECT_EQ(summary.parameters[0].value, "31.5");             // 31°30' packed as 31.3
    EXPECT_EQ(summary.parameters[1].value, "-110.1666666667");  // not rounded for display
    EXPECT_EQ(summary.parameters[1].uomCode, 9102);
    EXPECT_EQ(summary.parameters[2].value, "0.9999");
    // Metres into the CRS's US survey feet; feet as stored.
    EXPECT_NEAR(std::stod(summary.parameters[3].value), 700000 * 39.37 / 12, 1e-6);
    EXPECT_EQ(summary.parameters[4].value, "1000.25");
    // The code remains that of the metre although the value is in feet. Consumers need
    // linearUnitFactor as well to know the real length.
    EXPECT_EQ(summary.parameters[4].uomCode, 9001);

    ShapeFileWriter writer(PathOf("crs.shp"), 1, 0);
    // The overload taking the stored system, which has to apply the same unit conversion as
    // PrjSummary above.
    ASSERT_TRUE(writer.WritePrj(projected, Domain::ToWGS84Parms{}, false));
    ShapeFileReader reader(PathOf("crs.shp"), extent_struct{});
    EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText();
    // The file's UNIT carries the size of the foot, about 0.3048006 metres, and the reader uses it
    // to turn the false easting back into metres.
    EXPECT_NEAR(reader.prj.linearUnitFactor, 12 / 39.37, 1e-15);
    // Read back and brought to metres: the stored 700000 metres again.
    EXPECT_NEAR(std::stod(reader.prj.parameters[3].value), 700000, 1e-6);
    EXPECT_EQ(reader.prj.parameters[1].value, "-110.1666666667");
}

// WKT takes the semi-major axis in metres: an ellipsoid stored in another unit is
// converted (the program's reader, which takes metres, reads it back), and one whose
// unit is not known gives no .prj, saying why; so does a meridian whose unit is not known.
TEST_F(PrjFromCRS, SemiMajorAxisIsInMetresWhateverTheEllipsoidsUnit) {
    UOM clarkesFoot = MakeUnit(9005, "Clarke's foot", 0, 9001, 0.3047972654, 1);
    UOM indianFoot = MakeUnit(9080, "Indian foot", 0, 9001, 12, 39.370142);
    UOM germanLegalMetre = MakeUnit(9031, "German legal metre", 0, 9001, 1.0000135965, 1);
    struct Case {
        const char* name;
        double stored;
        UOM* unit;
        double metres;
    };
    // The last column is the stored axis times the unit's factor: 20926348 Clarke's feet of
    // 0.3047972654 metres are 6378293.645 metres. The metre case shows that a factor of 1 changes
    // nothing.
    const Case cases[] = {
        {"Clarke 1858", 20926348.0, &clarkesFoot, 6378293.64520876},
        {"Everest (1830 Definition)", 20922931.8, &indianFoot, 6377299.36559538},
        {"Bessel Namibia (GLM)", 6377397.155, &germanLegalMetre, 6377397.155 * 1.0000135965},
        {"GRS 1980", 6378137.0, &metre, 6378137.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ellipsoid.ellipsoid_name = c.name;
        ellipsoid.semi_major_axis = c.stored;
        // Code and linked record have to change together, or the ellipsoid would name one unit and
        // point to another.
        ellipsoid.uom_code = c.unit->uom_code;
        ellipsoid.SetUOM(c.unit);
        EXPECT_NEAR(ShapeFileWriter::PrjSummary(projected, {}).ellipsoid.semiMajorAxis, c.metres, 1e-6);
        // The store's own summary keeps the ellipsoid's unit.
        EXPECT_EQ(projected.GetProjectionSummary().ellipsoid.semiMajorAxis, c.stored);
        ShapeFileWriter writer(PathOf("crs.shp"), 1, 0);
        ASSERT_TRUE(writer.WritePrj(projected, {}, false)) << writer.GetErrorText();
        ShapeFileReader reader(PathOf("crs.shp"), extent_struct{});
        EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText();
        // The tolerance is ten times wider than for the summary, since the number has by now
        // passed through the text of the file.
        EXPECT_NEAR(reader.prj.ellipsoid.semiMajorAxis, c.metres, 1e-5);
    }

    // The loop left a valid crs.prj behind. Without removing it, the checks below that no file
    // exists would fail whatever the writer did.
    std::filesystem::remove(PathOf("crs.prj"));
    ellipsoid.ellipsoid_name = "Unknown unit";
    ellipsoid.semi_major_axis = 20926348.0;
    // The code has no unit record behind it, which is how a unit that cannot be resolved looks to
    // the writer.
    ellipsoid.uom_code = 9999;
    ellipsoid.SetUOM(nullptr);
    ShapeFileWriter writer(PathOf("crs.shp"), 1, 0);
    EXPECT_FALSE(writer.WritePrj(projected, {}, false));
    // The message names both the ellipsoid and the quantity, so the user can tell which record
    // prevents the export.
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Unable to write projection file " + PathOf("crs.prj") +
                                                  ": the semi-major axis of the ellipsoid Unknown unit cannot be "
                                                  "given in metres"});
    EXPECT_FALSE(std::filesystem::exists(PathOf("crs.prj")));

    // Nor a meridian off Greenwich whose unit is not known (grads or degrees?).
    ellipsoid.semi_major_axis = 6378137.0;
    // Gives the ellipsoid a known unit again, so that the prime meridian is the only thing left to
    // refuse.
    ellipsoid.uom_code = 9001;
    ellipsoid.SetUOM(&metre);
    greenwich.prime_meridian_name = "Paris";
    greenwich.greenwich_longitude = 2.5969213;
    greenwich.SetUOM(nullptr);
    // A new writer starts with an empty error list, so the comparison below sees this refusal
    // alone.
    ShapeFileWriter offGreenwich(PathOf("crs.shp"), 1, 0);
    EXPECT_FALSE(offGreenwich.WritePrj(projected, {}, false));
    EXPECT_EQ(offGreenwich.GetErrors(), App::StringList{"Unable to write projection file " + PathOf("crs.prj") +
                                                        ": the longitude of the prime meridian Paris cannot be "
                                                        "given in degrees"});
    EXPECT_FALSE(std::filesystem::exists(PathOf("crs.prj")));
}

namespace {

// Lambert-93 as the store summarises it: the 2SP method, values in degrees and metres.
Domain::ProjectionSummary Lambert93() {
    // Only the system's name, the method and the parameters are replaced. Datum and ellipsoid stay
    // those of the UTM baseline, which does not matter to tests that look at the projection part.
    Domain::ProjectionSummary summary = Utm31();
    summary.crs.name = "RGF93 v1 / Lambert-93";
    summary.method.code = 9802;
    summary.method.name = "Lambert Conic Conformal (2SP)";
    summary.parameters = {Parm(8821, "Latitude of false origin", "46.5", 9102),
                          Parm(8822, "Longitude of false origin", "3", 9102),
                          Parm(8823, "Latitude of 1st standard parallel", "49", 9102),
                          Parm(8824, "Latitude of 2nd standard parallel", "44", 9102),
                          Parm(8826, "Easting at false origin", "700000", 9001),
                          Parm(8827, "Northing at false origin", "6600000", 9001)};
    return summary;
}

}  // namespace

TEST_F(PrjWriterTest, WritesTheProjectionNamesGISReadersUse) {
    struct Case {
        int method;
        const char* name;
    };
    // Several codes share a name on purpose: 9801 with 9802, and 9804 with 9805. A reader has to
    // tell them apart by their parameters. The method's own name is the same in every case, so the
    // code must decide; 9999 is unknown and falls back on that name with underscores.
    const Case cases[] = {{9801, "Lambert_Conformal_Conic"}, {9802, "Lambert_Conformal_Conic"},
                          {9804, "Mercator"},                {9805, "Mercator"},
                          {9806, "Cassini"},                 {9807, "Transverse_Mercator"},
                          {9809, "Double_Stereographic"},    {9810, "Polar_Stereographic"},
                          {9812, "Hotine_Oblique_Mercator_Azimuth_Natural_Origin"},
                          {9815, "Hotine_Oblique_Mercator_Azimuth_Center"},
                          {9820, "Lambert_Azimuthal_Equal_Area"}, {9822, "Albers"},
                          {9829, "Stereographic_South_Pole"}, {9999, "some_other_method"}};
    for (const Case& c : cases) {
        Domain::ProjectionSummary summary = Utm31();
        summary.method.code = c.method;
        summary.method.name = "Some other method";
        // Clearing the parameters tests the name each method gets without further information. For
        // 9829 that is the South Pole, while the latitude of 70 further down gives the North Pole.
        summary.parameters.clear();
        EXPECT_EQ(ShapeFileWriter::GisProjectionName(summary), c.name) << c.method;
    }
    // A Hotine grid turned from its skew line goes under the name that keeps the turn.
    Domain::ProjectionSummary hotine = Utm31();
    hotine.method.code = 9812;
    // The azimuth of -22.7 and the grid angle of -20 differ, so the name must be one that carries
    // the rotation. Once the angle is set equal to the azimuth below, the plain Hotine name is
    // enough.
    hotine.parameters = {Parm(8813, "Azimuth of initial line", "-22.7", 9102),
                         Parm(8814, "Angle from Rectified to Skew Grid", "-20", 9102)};
    EXPECT_EQ(ShapeFileWriter::GisProjectionName(hotine), "Rectified_Skew_Orthomorphic_Natural_Origin");
    hotine.parameters[1].value = "-22.7";
    EXPECT_EQ(ShapeFileWriter::GisProjectionName(hotine), "Hotine_Oblique_Mercator_Azimuth_Natural_Origin");
    // Variant B alike (RSO Borneo): the turn only under the Rectified_Skew_Orthomorphic
    // name; an untouched grid without the turn, which GIS readers take as the azimuth.
    hotine.method.code = 9815;
    EXPECT_EQ(ShapeFileWriter::GisProjectionName(hotine), "Hotine_Oblique_Mercator_Azimuth_Center");
    // Collects just the names of the written parameters, to show which ones are left out or added.
    auto names = [](const Domain::ProjectionSummary& summary) {
        std::vector<std::string> written;
        for (const auto& parameter : ShapeFileWriter::GisParameters(summary)) written.push_back(parameter.first);
        return written;
    };
    // Both angles are still -22.7 here, so the second one is left out of the list.
    EXPECT_EQ(names(hotine), std::vector<std::string>{"Azimuth"});
    // These angles differ by less than 0.2 degrees, which must still count as a separate rotation;
    // treating them as equal would drop XY_Plane_Rotation and turn the grid.
    hotine.parameters = {Parm(8813, "Azimuth of initial line", "53.315820472222", 9102),
                         Parm(8814, "Angle from Rectified to Skew Grid", "53.130102361111", 9102)};
    EXPECT_EQ(ShapeFileWriter::GisProjectionName(hotine), "Rectified_Skew_Orthomorphic_Center");
    EXPECT_EQ(names(hotine), (std::vector<std::string>{"Azimuth", "XY_Plane_Rotation"}));
    // Polar stereographic variant B under its pole's name.
    Domain::ProjectionSummary polar = Utm31();
    polar.method.code = 9829;
    polar.parameters = {Parm(8832, "Latitude of standard parallel", "70", 9102)};
    EXPECT_EQ(ShapeFileWriter::GisProjectionName(polar), "Stereographic_North_Pole");
    EXPECT_EQ(names(polar), std::vector<std::string>{"Standard_Parallel_1"});
    // Lambert 1SP: its parallel also as the standard parallel; Mercator variant A by
    // the parallel of its scale (k0 = 0.997 on the Bessel ellipsoid: 4.454 degrees).
    Domain::ProjectionSummary lambert = Utm31();
    lambert.method.code = 9801;
    lambert.parameters = {Parm(8801, "Latitude of natural origin", "46.8", 9102)};
    // The one latitude is written twice, in the same text, under both names.
    EXPECT_EQ(ShapeFileWriter::GisParameters(lambert),
              (std::vector<std::pair<std::string, std::string>>{{"Latitude_Of_Origin", "46.8"},
                                                                {"Standard_Parallel_1", "46.8"}}));
    Domain::ProjectionSummary mercator = Utm31();
    mercator.method.code = 9804;
    mercator.ellipsoid.inverseFlattening = 299.1528128;
    mercator.parameters = {Parm(8801, "Latitude of natural origin", "0", 9102),
                           Parm(8805, "Scale factor at natural origin", "0.997", 9201)};
    // The scale is replaced by the parallel phi at which cos(phi) / sqrt(1 - e2 sin2(phi)) equals
    // it. With k0 = 0.997 and e2 = 0.0066744, sin2(phi) is (1 - 0.994009) / (1 - 0.994009 *
    // 0.0066744) = 0.006031, so phi is 4.454 degrees. Both the latitude of 0 and the scale factor
    // disappear, leaving one parameter.
    const auto mercatorParameters = ShapeFileWriter::GisParameters(mercator);
    ASSERT_EQ(mercatorParameters.size(), 1u);
    EXPECT_EQ(mercatorParameters[0].first, "Standard_Parallel_1");
    EXPECT_NEAR(std::stod(mercatorParameters[0].second), 4.4540515, 1e-6);
}

TEST_F(PrjWriterTest, LambertWithTwoParallelsKeepsThemAndReadsBackAsItsMethod) {
    const std::string text = WriteAndRead(Lambert93());
    // The general parameter names stand for the false origin here: 8821 is written as
    // Latitude_Of_Origin and 8826 as False_Easting, the names UTM uses for 8801 and 8806.
    EXPECT_NE(text.find("PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"Latitude_Of_Origin\",46.5],"
                        "PARAMETER[\"Central_Meridian\",3],PARAMETER[\"Standard_Parallel_1\",49],"
                        "PARAMETER[\"Standard_Parallel_2\",44],PARAMETER[\"False_Easting\",700000],"
                        "PARAMETER[\"False_Northing\",6600000],"),
              std::string::npos)
        << text;
    ShapeFileReader reader(PathOf("out.shp"), extent_struct{});
    // The projection name fits 9801 as well; the method is found again through the second standard
    // parallel, and the parameter codes in turn depend on that method.
    EXPECT_EQ(reader.prj.method.code, 9802);
    const Domain::ProjectionSummary expected = Lambert93();
    ASSERT_EQ(reader.prj.parameters.size(), expected.parameters.size());
    for (std::size_t i = 0; i < expected.parameters.size(); ++i) {
        EXPECT_EQ(reader.prj.parameters[i].parameter.code, expected.parameters[i].parameter.code) << i;
        EXPECT_EQ(reader.prj.parameters[i].value, expected.parameters[i].value) << i;
    }
}

TEST_F(PrjWriterTest, ReaderTakesTheGISNamesOfEachMethodAndTheEPSGNamesWrittenBefore) {
    struct Case {
        const char* projection;
        const char* parameters;
        int method;
        std::vector<int> codes;
    };
    // The projection name alone is not enough in several cases. Polar_Stereographic at latitude
    // -71 is 9829, but at 90 with a scale factor it is 9810; Mercator with a standard parallel is
    // 9805. One parameter name also gets its code from the method: Latitude_Of_Origin is 8832,
    // 8801 or 8821 here. The last case shows that letter case is ignored in both kinds of names.
    const Case cases[] = {
        {"Polar_Stereographic",
         "PARAMETER[\"Latitude_Of_Origin\",-71],PARAMETER[\"Central_Meridian\",0],PARAMETER[\"False_Easting\",0],",
         9829, {8832, 8833, 8806}},
        {"Stereographic_South_Pole", "PARAMETER[\"Standard_Parallel_1\",-71],PARAMETER[\"Central_Meridian\",0],",
         9829, {8832, 8833}},
        {"Polar_Stereographic", "PARAMETER[\"Latitude_Of_Origin\",90],PARAMETER[\"Scale_Factor\",0.994],", 9810,
         {8801, 8805}},
        {"Mercator", "PARAMETER[\"Standard_Parallel_1\",4.45],PARAMETER[\"Central_Meridian\",110],", 9805,
         {8823, 8802}},
        {"Mercator_1SP", "PARAMETER[\"Scale_Factor\",0.997],", 9804, {8805}},
        {"Albers", "PARAMETER[\"Standard_Parallel_2\",35],PARAMETER[\"Latitude_Of_Origin\",18],", 9822,
         {8824, 8821}},
        {"Lambert_Azimuthal_Equal_Area", "PARAMETER[\"Latitude_Of_Origin\",52],", 9820, {8801}},
        {"Double_Stereographic", "PARAMETER[\"Scale_Factor\",0.9999079],", 9809, {8805}},
        {"Cassini_Soldner", "PARAMETER[\"Central_Meridian\",-61.33],", 9806, {8802}},
        {"Rectified_Skew_Orthomorphic_Natural_Origin", "PARAMETER[\"XY_Plane_Rotation\",-20],", 9812, {8814}},
        {"Hotine_Oblique_Mercator_Azimuth_Center", "PARAMETER[\"False_Easting\",2600000],", 9815, {8816}},
        {"lambert_conic_conformal_(2sp)", "PARAMETER[\"standard_parallel_2\",44],", 9802, {8824}},
    };
    for (const Case& c : cases) {
        // The geographic part has to be complete, since the reader stops at the first element
        // lacking there and would not reach the projection.
        Write("overlay.prj",
              std::string("PROJCS[\"x\",GEOGCS[\"WGS 84\",DATUM[\"WGS 84\",SPHEROID[\"WGS 84\",6378137,"
                          "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]],"
                          "PROJECTION[\"") +
                  c.projection + "\"]," + c.parameters + "UNIT[\"Meter\",1]]");
        ShapeFileReader reader(PathOf("overlay.shp"), extent_struct{});
        EXPECT_EQ(reader.prj.method.code, c.method) << c.projection;
        std::vector<int> codes;
        for (const Domain::ParmSummary& parameter : reader.prj.parameters) codes.push_back(parameter.parameter.code);
        // Comparing whole lists also checks that no parameter is dropped, added or moved.
        EXPECT_EQ(codes, c.codes) << c.projection;
    }
}

// What the writer leaves to GIS readers' conventions reads back as the method had it:
// a Lambert 1SP without its repeated standard parallel, an untouched Hotine grid with
// the turn of its azimuth.
TEST_F(PrjWriterTest, GISConventionsReadBackAsTheMethodsParameters) {
    struct Case {
        int method;
        std::vector<Domain::ParmSummary> parameters;
        std::vector<std::pair<int, std::string>> readBack;
    };
    // In the first case the file also holds Standard_Parallel_1 with 46.8; the reader must still
    // choose 9801 and not return a third parameter. In the second both angles are 90, so the file
    // has the azimuth only, and the reader adds 8814 with the same 90 after it.
    const Case cases[] = {
        {9801,
         {Parm(8801, "Latitude of natural origin", "46.8", 9102), Parm(8802, "Longitude of natural origin", "0", 9102)},
         {{8801, "46.8"}, {8802, "0"}}},
        {9815,
         {Parm(8811, "Latitude of projection centre", "46.9524055555556", 9102),
          Parm(8813, "Azimuth of initial line", "90", 9102), Parm(8814, "Angle from Rectified to Skew Grid", "90", 9102)},
         {{8811, "46.9524055555556"}, {8813, "90"}, {8814, "90"}}},
    };
    for (const Case& c : cases) {
        Domain::ProjectionSummary summary = Utm31();
        summary.method.code = c.method;
        summary.parameters = c.parameters;
        WriteAndRead(summary);
        ShapeFileReader reader(PathOf("out.shp"), extent_struct{});
        EXPECT_EQ(reader.prj.method.code, c.method);
        std::vector<std::pair<int, std::string>> read;
        for (const Domain::ParmSummary& parameter : reader.prj.parameters)
            read.emplace_back(parameter.parameter.code, parameter.value);
        // The values are compared as text, so the many decimals of 46.9524055555556 have to come
        // through writing and reading digit for digit.
        EXPECT_EQ(read, c.readBack) << c.method;
    }
}
