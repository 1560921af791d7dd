/*
 * Feeds hand-made .prj texts to ShapeFileReader and checks the ProjectionSummary, unit factor and
 * warnings it ends up with. The file has to exist before the reader is built, because the reader
 * parses it while it is being constructed and the tests look at the result straight away. The
 * sample texts come from one geographic block, wrapped in a projected system or damaged by a text
 * replacement to reach a single rule. The name mapping and token scanning functions are also
 * called directly, without a file.
 */
#include "graphics/shapefiles/ShapeFileReader.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace App::Shapefiles;

namespace {

// Tests edit this text by searching for pieces of it, such as "6378137.0" or "]],PRIMEM", so a
// change of spelling or number format here breaks their replacements as well as the expected
// values.
const char* const Wgs84Geographic =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// The parameters are joined directly to the unit, so a non-empty list has to end with its own
// comma. An empty unit gives a text without a linear UNIT, which the test of the unfinished
// parameter list uses.
std::string Projected(const std::string& projection, const std::string& parameters,
                      const std::string& unit = "UNIT[\"Meter\",1.0]") {
    return std::string("PROJCS[\"WGS_1984_UTM_Zone_31N\",") + Wgs84Geographic + ",PROJECTION[\"" + projection + "\"]," +
           parameters + unit + "]";
}

// The order matters: tests address the parsed parameters by position, with the false easting at 0,
// the central meridian at 2 and the scale factor at 3.
const char* const UtmParameters =
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],";

class PrjReaderTest : public TestSupport::FolderTest {
protected:
    // A reader of "overlay.shp" with the given .prj beside it.
    std::unique_ptr<ShapeFileReader> ReaderWith(const std::string& prj) {
        // Only the .prj is written, with no overlay.shp beside it. The exact warning lists below
        // therefore also show that constructing the reader adds no warning about the absent shape
        // file.
        Write("overlay.prj", prj);
        return std::make_unique<ShapeFileReader>(PathOf("overlay.shp"), extent_struct{});
    }
    // Builds the full warning for comparison. The path in it is that of the .shp, although the
    // problem lies in the .prj.
    std::string Warning(const char* problem) const {
        return PathOf("overlay.shp") + "\n\nShape .prj file error: " + problem;
    }
};

}  // namespace

TEST_F(PrjReaderTest, MissingOrEmptyFile) {
    // This reader has to come before the first ReaderWith call, which leaves an overlay.prj in the
    // folder.
    ShapeFileReader missing(PathOf("overlay.shp"), extent_struct{});
    EXPECT_EQ(missing.GetWarnings(), App::StringList{Warning("Cannot open prj file")});
    EXPECT_FALSE(missing.prj.hasGeographic);
    EXPECT_FALSE(missing.prj.hasProjection);
    EXPECT_EQ(missing.angularUnitFactor, 1.0);

    EXPECT_EQ(ReaderWith("")->GetWarnings(), App::StringList{Warning("Empty prj file")});
    // One byte over the limit is enough. The content is blank, yet the size is what gets reported,
    // not an empty file or a lacking GEOGCS.
    EXPECT_EQ(ReaderWith(std::string(ShapeFileReader::MaxPrjSize + 1, ' '))->GetWarnings(),
              App::StringList{Warning("prj file too large")});
}

TEST_F(PrjReaderTest, GeographicOnlyFillsTheGeographicPart) {
    const auto reader = ReaderWith(Wgs84Geographic);
    // A lacking PROJCS is reported but does not discard what was read: the geographic part stays
    // usable with hasProjection false.
    EXPECT_EQ(reader->GetWarnings(), App::StringList{Warning("No projection")});
    const Domain::ProjectionSummary& prj = reader->prj;
    EXPECT_TRUE(prj.hasGeographic);
    EXPECT_FALSE(prj.hasProjection);
    EXPECT_EQ(prj.crs.name, "");
    EXPECT_EQ(prj.geographicCRS.name, "GCS_WGS_1984");
    EXPECT_EQ(prj.datum.name, "D_WGS_1984");
    EXPECT_EQ(prj.ellipsoid.ellipsoid.name, "WGS_1984");
    EXPECT_EQ(prj.ellipsoid.semiMajorAxis, 6378137.0);
    EXPECT_EQ(prj.ellipsoid.inverseFlattening, 298.257223563);
    EXPECT_EQ(prj.primeMeridian.primeMeridian.name, "Greenwich");
    EXPECT_EQ(prj.primeMeridian.longitude, 0.0);
    // The factor is in radians per unit, here those of one degree.
    EXPECT_EQ(reader->angularUnitFactor, 0.0174532925199433);
}

TEST_F(PrjReaderTest, EachMissingElementStopsWithItsWarning) {
    struct Case {
        std::string text;
        const char* problem;
    };
    const std::string geogcs = Wgs84Geographic;
    // Changes the first occurrence only. The searched text has to be present, as a failed find
    // would make replace throw std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = geogcs;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Keywords are matched by case and with the bracket directly attached, so "DATUM [" counts as
    // absent. The two numeric cases are readable numbers outside the accepted range: 6400000 as
    // the axis and 0 as the inverse flattening are reported as if they were lacking.
    const Case cases[] = {
        {replaced("GEOGCS[", "geogcs["), "No GEOGCS"},
        {replaced("GEOGCS[", "GEOGCS ["), "No GEOGCS"},
        {replaced("DATUM[", "DATUM ["), "No datum"},
        {replaced("SPHEROID[", "ELLIPSOID["), "No spheroid"},
        {replaced("6378137.0", "6400000"), "No semi-major axis"},
        {replaced("298.257223563", "0"), "No inverse flattening"},
        {replaced("PRIMEM[", "MERIDIAN["), "No prime meridian"},
    };
    for (const Case& c : cases) {
        const auto reader = ReaderWith(c.text);
        // The whole list is compared, so parsing must stop at the first problem without adding
        // warnings for later elements.
        EXPECT_EQ(reader->GetWarnings(), App::StringList{Warning(c.problem)}) << c.text;
        EXPECT_FALSE(reader->prj.hasGeographic) << c.text;
    }
    // The range bounds themselves pass.
    const auto bounds = ReaderWith(replaced("6378137.0,298.257223563", "6360000,310"));
    EXPECT_TRUE(bounds->prj.hasGeographic);
}

TEST_F(PrjReaderTest, DatumShiftRotationsBecomeRadians) {
    std::string text = Wgs84Geographic;
    // The match starts at the bracket closing SPHEROID. One character further lies just before the
    // bracket closing DATUM, so TOWGS84 becomes a member of the datum.
    text.insert(text.find("]],PRIMEM") + 1, ",TOWGS84[-87,-98,-121,1,2,3,4.5]");
    const auto reader = ReaderWith(text);
    const Domain::ToWGS84Parms& shift = reader->prj.toWGS84;
    EXPECT_EQ(shift.xTranslation, -87.0);
    EXPECT_EQ(shift.yTranslation, -98.0);
    EXPECT_EQ(shift.zTranslation, -121.0);
    // The text gives rotations in arc-seconds, and one arc-second is 4.8481368e-6 radians, so 1, 2
    // and 3 become one, two and three times that. Translations and the scale difference pass
    // unchanged.
    EXPECT_DOUBLE_EQ(shift.xRotation, 4.8481368e-6);
    EXPECT_DOUBLE_EQ(shift.yRotation, 9.6962736e-6);
    EXPECT_DOUBLE_EQ(shift.zRotation, 1.45444104e-5);
    EXPECT_EQ(shift.scaleDifference, 4.5);
}

TEST_F(PrjReaderTest, ProjectionAndParameters) {
    const auto reader = ReaderWith(Projected("Transverse_Mercator", UtmParameters));
    EXPECT_FALSE(reader->HasWarnings());
    const Domain::ProjectionSummary& prj = reader->prj;
    EXPECT_TRUE(prj.hasProjection);
    EXPECT_EQ(prj.crs.name, "WGS_1984_UTM_Zone_31N");
    EXPECT_EQ(prj.method.code, 9807);
    EXPECT_EQ(prj.method.name, "Transverse_Mercator");
    EXPECT_EQ(prj.linearUnitFactor, 1.0);
    ASSERT_EQ(prj.parameters.size(), 5u);
    const Domain::ParmSummary& easting = prj.parameters[0];
    EXPECT_EQ(easting.parameter.code, 8806);
    // The name is kept in lower case, and the value 500000.0 comes back in its shortest form,
    // "500000".
    EXPECT_EQ(easting.parameter.name, "false_easting");
    EXPECT_EQ(easting.uomCode, 9001);
    EXPECT_EQ(easting.value, "500000");
    EXPECT_EQ(prj.parameters[2].parameter.code, 8802);
    EXPECT_EQ(prj.parameters[2].value, "3");
    EXPECT_EQ(prj.parameters[3].parameter.code, 8805);
    EXPECT_EQ(prj.parameters[3].uomCode, 9201);
    EXPECT_EQ(prj.parameters[3].value, "0.9996");
}

TEST_F(PrjReaderTest, ValuesAreBroughtToTheUnitsTheirCodesName) {
    // Feet for lengths and grads for angles.
    std::string text = Projected("Transverse_Mercator",
                                 "PARAMETER[\"False_Easting\",1000.0],PARAMETER[\"Central_Meridian\",100.0],"
                                 "PARAMETER[\"Azimuth\",7.25],",
                                 "UNIT[\"Foot\",0.3048]");
    // 18 is the length of the replaced number. The unit is still called "Degree" afterwards, so
    // the factor alone must drive the conversion: 100 times 0.015707963267949 radians is 90
    // degrees. The false easting likewise becomes 1000 times 0.3048, or 304.8 metres.
    text.replace(text.find("0.0174532925199433"), 18, "0.015707963267949");
    const auto reader = ReaderWith(text);
    const Domain::ProjectionSummary& prj = reader->prj;
    EXPECT_EQ(prj.linearUnitFactor, 0.3048);
    ASSERT_EQ(prj.parameters.size(), 3u);
    EXPECT_EQ(prj.parameters[0].value, "304.8");
    EXPECT_NEAR(std::stod(prj.parameters[1].value), 90.0, 1e-12);
    // A name no list holds keeps its value as written.
    EXPECT_EQ(prj.parameters[2].parameter.code, 0);
    EXPECT_EQ(prj.parameters[2].value, "7.25");
}

TEST_F(PrjReaderTest, ValuesAreReadWithAPointInACommaLocale) {
    TestSupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    const auto reader = ReaderWith(Projected("Transverse_Mercator", UtmParameters));
    // A parser that followed the locale would stop at the point and give 298.
    EXPECT_EQ(reader->prj.ellipsoid.inverseFlattening, 298.257223563);
    EXPECT_EQ(reader->prj.parameters[3].value, "0.9996");
}

TEST_F(PrjReaderTest, MapsProjectionNames) {
    struct Case {
        const char* name;
        int code;
    };
    // Lambert_Conformal_Conic gives 0 because the name alone does not tell one standard parallel
    // from two; the reader settles that from the parameters.
    const Case cases[] = {
        {"Transverse_Mercator", 9807}, {"Lambert_Conic_Conformal_(2SP)", 9802}, {"LCC", 9801},
        {"Mercator", 9804},            {"Rectified_Skew_Orthomorphic", 9812},  {"GAUSS-KRÜGER", 9807},
        {"Lambert_Conformal_Conic", 0}, {"Hotine_Oblique_Mercator_(variant_B)", 9815}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShapeFileReader::MapProjectionName(c.name), c.code) << c.name;

    // The same name has different codes under different methods: False_Easting is 8806 for 9807
    // but 8816 for 9815. An unknown method, or a name the method lacks, gives 0.
    EXPECT_EQ(ShapeFileReader::MapParameterName(9807, "False_Easting"), 8806);
    EXPECT_EQ(ShapeFileReader::MapParameterName(9802, "Central_Meridian"), 8822);
    EXPECT_EQ(ShapeFileReader::MapParameterName(9815, "False_Easting"), 8816);
    EXPECT_EQ(ShapeFileReader::MapParameterName(9812, "Central_Meridian"), 0);
    EXPECT_EQ(ShapeFileReader::MapParameterName(0, "False_Easting"), 0);
    EXPECT_EQ(ShapeFileReader::GetParameterUnit(8833), 9102);
    EXPECT_EQ(ShapeFileReader::GetParameterUnit(8815), 9201);
    EXPECT_EQ(ShapeFileReader::GetParameterUnit(8827), 9001);
    EXPECT_EQ(ShapeFileReader::GetParameterUnit(0), 0);
}

TEST_F(PrjReaderTest, EsriLambertConformalConicByItsParallels) {
    const std::string two =
        "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-96.0],"
        "PARAMETER[\"Standard_Parallel_1\",33.0],PARAMETER[\"Standard_Parallel_2\",45.0],"
        "PARAMETER[\"Latitude_Of_Origin\",39.0],";
    const auto twoParallels = ReaderWith(Projected("Lambert_Conformal_Conic", two));
    // The second standard parallel makes this 9802, and the central meridian is then coded 8822,
    // the false origin's longitude, instead of 8802 as in the one-parallel case below.
    EXPECT_EQ(twoParallels->prj.method.code, 9802);
    ASSERT_EQ(twoParallels->prj.parameters.size(), 6u);
    EXPECT_EQ(twoParallels->prj.parameters[2].parameter.code, 8822);
    EXPECT_EQ(twoParallels->prj.parameters[2].value, "-96");
    EXPECT_EQ(twoParallels->prj.parameters[4].parameter.code, 8824);

    const std::string one =
        "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"Central_Meridian\",-96.0],"
        "PARAMETER[\"Scale_Factor\",0.999],PARAMETER[\"Latitude_Of_Origin\",39.0],";
    const auto oneParallel = ReaderWith(Projected("Lambert_Conformal_Conic", one));
    EXPECT_EQ(oneParallel->prj.method.code, 9801);
    EXPECT_EQ(oneParallel->prj.parameters[1].parameter.code, 8802);
}

TEST_F(PrjReaderTest, ParameterListEndsWhereTheTextGivesNoDelimiter) {
    // The last number has neither a comma nor a bracket after it, so that parameter is dropped and
    // the one before it kept. With no linear UNIT the factor stays 1.0; the degree unit inside
    // GEOGCS is not taken for it.
    const std::string text = Projected("Transverse_Mercator", "PARAMETER[\"False_Easting\",500000.0],", "") +
                             "PARAMETER[\"False_Northing\",10";
    const auto reader = ReaderWith(text);
    EXPECT_EQ(reader->prj.linearUnitFactor, 1.0);
    ASSERT_EQ(reader->prj.parameters.size(), 1u);
    EXPECT_TRUE(reader->prj.hasProjection);
}

TEST_F(PrjReaderTest, TokensOfAnyLengthAndQuotedNames) {
    const std::string longName(500, 'N');
    std::string text = Projected("Transverse_Mercator", UtmParameters);
    // 21 is the length of the replaced name. Three quotes now stand in a row at its end: the first
    // two are one quoted character, the third closes the name.
    text.replace(text.find("WGS_1984_UTM_Zone_31N"), 21, longName + "\"\"quoted\"\"");
    const auto reader = ReaderWith(text);
    EXPECT_EQ(reader->prj.crs.name, longName + "\"quoted\"");
    EXPECT_TRUE(reader->prj.hasProjection);
}

TEST_F(PrjReaderTest, TokenScanningRules) {
    std::string token;
    const std::string text = "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0]]";
    const auto nameEnd = ShapeFileReader::ReadToken(text, 0, "SPHEROID[\"", token);
    ASSERT_TRUE(nameEnd);
    EXPECT_EQ(token, "WGS_1984");
    double value = 0;
    const auto axisEnd = ShapeFileReader::ReadNumber(text, *nameEnd, value);
    EXPECT_EQ(value, 6378137.0);
    const auto flatteningEnd = ShapeFileReader::ReadNumber(text, *axisEnd, value);
    EXPECT_EQ(value, 298.257223563);
    // The number is followed by "]]" before the next comma, so the token runs on to that comma and
    // the brackets are ignored in the value. Each returned position is the start for the next
    // call.
    EXPECT_EQ(text[*flatteningEnd], ',');
    // No comma left: the token ends at the next "]".
    value = 5;
    // 19 characters on from the comma before PRIMEM is the comma before 0.0. Presetting value to 5
    // shows that the 0 was really stored.
    const auto lastEnd = ShapeFileReader::ReadNumber(text, *flatteningEnd + 19, value);
    ASSERT_TRUE(lastEnd);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(*lastEnd, text.size() - 2);
    EXPECT_FALSE(ShapeFileReader::ReadToken("NOTHING", 0, "SPHEROID[\"", token));
    // A start beyond the end of the text gives an empty result, not an exception.
    EXPECT_FALSE(ShapeFileReader::ReadNumber("x,12", 10, value));
}
