#include "domain/px11/records/import/P6Importer.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"

#include "app/MathUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Domain::P6Importer;

using ImportTests::TempFile;

const std::string Identification = "OGP,OGP P6/11,6,1.1,,2020:01:01,00:00:00,bins.p611,Korvatel";

// CRS 1 projected, CRS 2 the bin grid (engineering).
std::vector<std::string> CrsLines()
{
    return {
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,,6,engineering,Bin grid",
    };
}

// Each parameter in its unit, by the unit's EPSG code: the file defines no units.
std::string UnitOf(int code)
{
    if (code == 8740)
        return "9102,degree";
    return code == 8735 || code == 8736 || code == 8738 || code == 8739 ? "9001,metre" : "9201,unity";
}

std::vector<std::string> ParameterLines(int transformation, int skipCode = 0)
{
    const std::vector<std::pair<int, std::string>> values = {
        {8733, "1"}, {8734, "1"}, {8735, "500000.5"}, {8736, "6000000.25"}, {8737, "1"},
        {8738, "12.5"}, {8739, "25"}, {8740, "30"}, {8741, "1"}, {8742, "1"},
    };
    std::vector<std::string> lines;
    for (const auto& [code, value] : values) {
        if (code == skipCode)
            continue;
        lines.push_back("HC,1,8,4,Parameter " + std::to_string(code) + "," + std::to_string(transformation) + "," +
                        std::to_string(code) + "," + value + "," + UnitOf(code) + ",0");
    }
    return lines;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::string M6(int perimeter, int point, const std::string& a1, const std::string& a2, const std::string& b1,
               const std::string& b2)
{
    return "M6,1," + std::to_string(perimeter) + ",1," + std::to_string(point) + ",," + a1 + "," + a2 + ",," + b1 +
           "," + b2 + ",,";
}

TEST(P6Importer, FirstLineDecidesTheFormat)
{
    {
        // Recognised as P6/11 whatever the letter case; holding nothing to import,
        // it is refused saying so, not as a file of neither format.
        TempFile lower({"ogp,OGP P6/11,6,1.1,,2020:01:01,00:00:00,bins.p611,Korvatel"});
        P6Importer importer(lower.Path());
        EXPECT_FALSE(importer.Import());
        EXPECT_EQ(importer.GetRefusal(),
                  "it holds no bin grid definition, bin grid extent or survey perimeter that could be read");
    }
    {
        TempFile blank({" " + Identification});
        P6Importer importer(blank.Path());
        EXPECT_FALSE(importer.Import());
        EXPECT_TRUE(importer.GetRefusal().empty());
    }
    P6Importer missing("/nonexistent/file.p611");
    EXPECT_FALSE(missing.Import());
    P6Importer empty("");
    EXPECT_FALSE(empty.Import());
    EXPECT_EQ(empty.GetBinGridExtent().IMax, 0.0);
    EXPECT_EQ(empty.GetBinGridMethod(), 9666);
}

TEST(P6Importer, TakesTheFirstBinGridTransformationAndItsParameters)
{
    TempFile file(Concat({{Identification}, CrsLines(),
                          {"HC,1,8,2,Transformation Method,7,9624,Affine,1,6",
                           "HC,1,8,2,Transformation Method,3,1049,P6 I = J-90,1,10",
                           "HC,1,8,2,Transformation Method,4,9666,P6 I = J+90,1,10"},
                          ParameterLines(4), ParameterLines(3)}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(importer.GetBinGridMethod(), 1049);
    EXPECT_TRUE(importer.HasBinGridParameters());
    const auto grid = importer.GetBinGridParameters();
    EXPECT_DOUBLE_EQ(grid.originE, 500000.5);
    EXPECT_DOUBLE_EQ(grid.originN, 6000000.25);
    EXPECT_DOUBLE_EQ(grid.binWidthI, 12.5);
    EXPECT_DOUBLE_EQ(grid.bearingJ, 30.0);
}

TEST(P6Importer, NineParametersKeepTheirValuesButAreNotFound)
{
    TempFile file(Concat({{Identification}, {"HC,1,8,2,Transformation Method,3,9666,P6 I = J+90,1,10"},
                          ParameterLines(3, 8739),
                          // A blank value does not count as the tenth.
                          {"HC,1,8,4,Bin width on J-axis,3,8739,,9001,metre,0"}}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_FALSE(importer.HasBinGridParameters());
    EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthI, 12.5);
    EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthJ, 10.0);
}

TEST(P6Importer, RefusesABinGridWhoseIncrementNoSurveyHasNamingTheRecord)
{
    // 1e-300 was once taken as the project's bin grid: shot numbers near 1e299.
    struct Case {
        int code;
        std::string value;
        std::string refusal;
    };
    const Case cases[] = {
        {8742, "1E-300", "Bin node increment on J-axis 1e-300 is outside 0.001 to 1000: the bin grid is not imported"},
        {8741, "5000", "Bin node increment on I-axis 5000 is outside 0.001 to 1000: the bin grid is not imported"},
        // No number at all: the bin grid was once dropped without a word.
        {8742, "nan", "Bin grid parameter 8742 holds no finite number: the bin grid is not imported"},
        {8739, "twelve", "Bin grid parameter 8739 holds no finite number: the bin grid is not imported"},
        {8733, std::string(400, '7'), "Bin grid parameter 8733 holds no finite number: the bin grid is not imported"}};
    for (const Case& c : cases) {
        TempFile file(Concat({{Identification}, {"HC,1,8,2,Transformation Method,3,9666,P6 I = J+90,1,10"},
                              ParameterLines(3, c.code),
                              {"HC,1,8,4,Bin node increment,3," + std::to_string(c.code) + "," + c.value +
                               ",9001,metre,0"}}));
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        EXPECT_FALSE(importer.HasBinGridParameters());
        EXPECT_EQ(importer.GetBinGridRefusal(), c.refusal);
        ASSERT_FALSE(importer.GetMessages().empty());
        const Domain::P6ImportMessage& message = importer.GetMessages().back();
        EXPECT_EQ(message.lineNumber, 12);
        EXPECT_EQ(message.recordCode, "HC,1,8,4");
        EXPECT_EQ(message.texts, std::vector<std::string>{c.refusal});
    }
    // The limits themselves are taken.
    TempFile edge(Concat({{Identification}, {"HC,1,8,2,Transformation Method,3,9666,P6 I = J+90,1,10"},
                          ParameterLines(3, 8742), {"HC,1,8,4,Bin node increment,3,8742,0.001,9001,metre,0"}}));
    P6Importer importer(edge.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_TRUE(importer.HasBinGridParameters());
    EXPECT_TRUE(importer.GetBinGridRefusal().empty());
}

TEST(P6Importer, SexagesimalBearingBecomesDecimalDegrees)
{
    std::vector<std::string> parameters = ParameterLines(3, 8740);
    parameters.push_back("HC,1,8,4,Map grid bearing,3,8740,30.3,9110,sexagesimal DMS,0");
    TempFile file(Concat({{Identification}, {"HC,1,8,2,Transformation Method,3,9666,P6 I = J+90,1,10"}, parameters}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_TRUE(importer.HasBinGridParameters());
    EXPECT_NEAR(importer.GetBinGridParameters().bearingJ, 30.5, 1e-9);
    EXPECT_EQ(importer.GetConversions(), std::vector<std::string>{"Map grid bearing of bin grid J-axis: 30.3 "
                                                                  "sexagesimal DMS (EPSG 9110) is 30.5 degree"});
}

TEST(P6Importer, BinGridParametersAreConvertedThroughTheFilesUnitsIntoTheProjects)
{
    // Units as another program defines them: 1 metre and 2 radian as base units, 6
    // grad and 7 US survey foot derived from them, 8 a foot whose base is undefined.
    const std::vector<std::string> units = {
        "HC,1,1,0,Unit of Measure,1,metre,length,2,,,,,,metre,9001,EPSG,10.076,9001",
        "HC,1,1,0,Unit of Measure,2,radian,angle,2,,,,,,radian,9101,EPSG,10.076,9101",
        "HC,1,1,0,Unit of Measure,6,grad,angle,2,2,0,3.14159265358979,200,0,grad,9105,EPSG,10.076,9105",
        "HC,1,1,0,Unit of Measure,7,US survey foot,length,2,1,0,1200,3937,0,US survey foot,9003,EPSG,10.076,9003",
        "HC,1,1,0,Unit of Measure,8,foot,length,2,9,0,0.3048,1,0,foot,9002,EPSG,10.076,9002"};
    const auto file = [&](const std::string& bearing, const std::string& width) {
        std::vector<std::string> parameters = ParameterLines(3, 8740);
        parameters.erase(parameters.begin() + 5);  // 8738
        parameters.push_back(bearing);
        parameters.push_back(width);
        return Concat({{Identification}, units, {"HC,1,8,2,Transformation Method,3,9666,P6 I = J+90,1,10"},
                       parameters});
    };
    struct Case {
        std::string name;
        std::string bearing;
        std::string width;
        Domain::ProjectGridUnit gridUnit;
        double bearingJ;
        double binWidthI;
        std::vector<std::string> conversions;
        std::string refusal;
    };
    const Case cases[] = {
        {"grad and US survey foot into degrees and metres", "HC,1,8,4,Bearing,3,8740,50.0,6,grad,0",
         "HC,1,8,4,Bin width on I-axis,3,8738,82.02083333,7,US survey foot,0", {}, 45.0, 25.0,
         {"Map grid bearing of bin grid J-axis: 50 grad is 45 degree",
          "Bin width on I-axis: 82.02083333 US survey foot is 25 metre"},
         ""},
        {"radians, and metres into a project in US survey feet", "HC,1,8,4,Bearing,3,8740,0.785398163397448,2,radian,0",
         "HC,1,8,4,Bin width on I-axis,3,8738,25,1,metre,0", {"US survey foot", 1200.0 / 3937.0}, 45.0, 82.02083333,
         // The other lengths, in metre by its EPSG code, come in feet too.
         {"Bin grid origin Easting: 500000.5 metre (EPSG 9001) is 1640418.307 US survey foot",
          "Bin grid origin Northing: 6000000.25 metre (EPSG 9001) is 19685000.82 US survey foot",
          "Bin width on J-axis: 25 metre (EPSG 9001) is 82.02083333 US survey foot",
          "Map grid bearing of bin grid J-axis: 0.785398163397448 radian is 45 degree",
          "Bin width on I-axis: 25 metre is 82.02083333 US survey foot"},
         ""},
        {"a unit the file does not relate to metres", "HC,1,8,4,Bearing,3,8740,50.0,6,grad,0",
         "HC,1,8,4,Bin width on I-axis,3,8738,82,8,foot,0", {}, 45.0, 10.0,
         // What was converted before the refusal is still told.
         {"Map grid bearing of bin grid J-axis: 50 grad is 45 degree"},
         "Record 17 (HC,1,8,4): Bin width on I-axis: its unit foot (UOM 8) is not related to metres by the file's "
         "units of measure: the bin grid is not imported"},
        // The EPSG code of a length where an angle belongs is no unit of the bearing.
        {"a bearing in the EPSG code of a length", "HC,1,8,4,Bearing,3,8740,50.0,9001,metre,0",
         "HC,1,8,4,Bin width on I-axis,3,8738,25,1,metre,0", {}, 0.0, 10.0, {},
         "Record 16 (HC,1,8,4): Map grid bearing of bin grid J-axis: its unit metre (UOM 9001) is defined by no unit "
         "record (HC,1,1,0) of the file, and EPSG unit 9001 (metre) is a length, not an angle: the bin grid is not "
         "imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile written(file(c.bearing, c.width));
        P6Importer importer(written.Path());
        importer.SetProjectGridUnit(c.gridUnit);
        ASSERT_TRUE(importer.Import());
        EXPECT_EQ(importer.GetBinGridRefusal(), c.refusal);
        EXPECT_EQ(importer.HasBinGridParameters(), c.refusal.empty());
        EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().bearingJ, c.bearingJ);
        EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthI, c.binWidthI);
        EXPECT_EQ(importer.GetConversions(), c.conversions);
    }
}

TEST(P6Importer, ExtentFromTheEngineeringCrsAndPerimeterFromTheProjectedOne)
{
    TempFile file(Concat({{Identification}, CrsLines(),
                          {"H6,2,0,0,Survey Perimeter Definition,1,Bin grid outline,1,2,1,Full Fold,0,",
                           M6(1, 1, "500000.004", "6000000", "1", "1"),
                           M6(1, 2, "501000", "6000000", "101.2345", "1"),
                           M6(1, 3, "501000", "6002000", "101.2345", "201"),
                           M6(1, 4, "500000", "6002000", "1", "201"),
                           M6(1, 5, "500000.004", "6000000", "1", "1")}}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    ASSERT_TRUE(importer.HasBinGridExtent());
    EXPECT_DOUBLE_EQ(importer.GetBinGridExtent().IMin, 1.0);
    EXPECT_DOUBLE_EQ(importer.GetBinGridExtent().IMax, 101.235);
    EXPECT_DOUBLE_EQ(importer.GetBinGridExtent().JMax, 201.0);
    // The closed ring of five gives four nodes, rounded to 2 decimals.
    const auto perimeters = importer.GetSurveyPerimeters();
    ASSERT_EQ(perimeters.size(), 1u);
    EXPECT_EQ(perimeters[0].name, "Bin grid outline");
    EXPECT_EQ(perimeters[0].type, 1);
    ASSERT_EQ(perimeters[0].nodeCount, 4);
    EXPECT_DOUBLE_EQ(perimeters[0].nodes[0].e, 500000.0);
    EXPECT_EQ(perimeters[0].nodes[3].number, 4);
}

// A closed ring of three positions is a triangle of three nodes; a position without
// coordinates leaves its perimeter out, told, never a node less.
TEST(P6Importer, ClosedThreePointRingIsKeptAndABlankPositionLeavesItsPerimeterOut)
{
    TempFile file(Concat({{Identification}, CrsLines(),
                          {"H6,2,0,0,Survey Perimeter Definition,5,Triangle,1,,2,Full Fold,0,",
                           M6(5, 1, "0", "0", "", ""), M6(5, 2, "10", "0", "", ""), M6(5, 3, "", "", "", ""),
                           M6(5, 4, "0", "0", "", ""),
                           "H6,2,0,0,Survey Perimeter Definition,6,Square,1,,2,Full Fold,0,",
                           M6(6, 1, "0", "0", "", ""), M6(6, 2, "10", "0", "", ""), M6(6, 3, "10", "10", "", ""),
                           M6(6, 4, "0", "0", "", "")}}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_FALSE(importer.HasBinGridExtent());
    const auto perimeters = importer.GetSurveyPerimeters();
    ASSERT_EQ(perimeters.size(), 1u);
    EXPECT_EQ(perimeters[0].name, "Square");
    EXPECT_EQ(perimeters[0].nodeCount, 3);
    EXPECT_EQ(importer.GetWarnings(),
              std::vector<std::string>{"Record 7 (M6): field 7 \"CRS A Coordinate 1\" is blank: the perimeter is not "
                                       "imported"});
}

TEST(P6Importer, KeepsTheReadersCountsAndMessages)
{
    TempFile file({Identification, "Not a record", "HC,1,8,2,Transformation Method,x"});
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(importer.GetReadingStats().UnrecognisedRecords, 1);
    EXPECT_EQ(importer.GetReadingStats().LineNumber, 3);
    // The unrecognised line and the short HC,1,8,2 record are listed with their lines.
    const Domain::P6ImportMessage* unrecognised = nullptr;
    const Domain::P6ImportMessage* shortRecord = nullptr;
    for (const auto& message : importer.GetMessages()) {
        if (message.lineNumber == 2)
            unrecognised = &message;
        if (message.lineNumber == 3)
            shortRecord = &message;
    }
    ASSERT_NE(unrecognised, nullptr);
    EXPECT_EQ(unrecognised->recordCode, "");
    EXPECT_EQ(unrecognised->status, 2);
    ASSERT_NE(shortRecord, nullptr);
    EXPECT_EQ(shortRecord->recordCode, "HC,1,8,2");
    EXPECT_EQ(importer.GetReadingStats().InvalidRecords, 1);
}

// An 80-column P6/98 line: the code, then texts placed from their (1-based) columns.
std::string P698Line(const std::string& code, const std::vector<std::pair<int, std::string>>& texts = {})
{
    std::string line = code + std::string(80 - code.size(), ' ');
    for (const auto& [column, text] : texts)
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return line;
}

// A perimeter point without its easting and northing (its line ends before them, or
// they are blank) would leave its perimeter a node less: the perimeter is left out,
// told, and the other perimeters come whole, their nodes numbered in file order.
TEST(P6Importer, P698PointWithoutEastingAndNorthingLeavesItsPerimeterOut)
{
    const auto point = [](const std::string& code, const std::string& e, const std::string& n) {
        return P698Line(code, {{33, "      1.0"}, {45, "      1.0"}, {57, e}, {69, n}});
    };
    const std::vector<std::string> square = {"  431000.0", " 6500000.0", "  432000.0", " 6500000.0",
                                             "  432000.0", " 6501000.0", "  431000.0", " 6501000.0"};
    const auto perimeter = [&](const std::string& code, std::size_t spoiled, const std::string& easting) {
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < 4; ++k) {
            lines.push_back(point(code, k == spoiled ? easting : square[2 * k], square[2 * k + 1]));
            if (k == spoiled && easting == "cut")
                lines.back() = lines.back().substr(0, 56);
        }
        return lines;
    };
    // The linear unit last, the records' numbers being their lines.
    TempFile file(Concat({{P698Line("H0100SURVEY NAME", {{33, "North Field 3D"}})},
                          perimeter("H2901", 1, "cut"), perimeter("H3201", 2, "          "),
                          perimeter("H3501", 9, ""),
                          {P698Line("H0600LINEAR UNITS", {{33, "1"}, {35, "Metres"}, {59, " 1.000000000000"}})}}));
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    std::vector<std::string> texts;
    for (const auto& message : importer.GetMessages())
        texts.insert(texts.end(), message.texts.begin(), message.texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Record 3 (H2901): columns 57 to 68 are missing: the line ends at column 56: the perimeter "
                         "is not imported",
                         "Record 8 (H3201): columns 57 to 68 are blank: the perimeter is not imported"}));
    const auto perimeters = importer.GetSurveyPerimeters();
    ASSERT_EQ(perimeters.size(), 1u);
    EXPECT_EQ(perimeters[0].name, "Null Full Fold Coverage 1");
    ASSERT_EQ(perimeters[0].nodeCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(perimeters[0].nodes[static_cast<std::size_t>(i)].number, i + 1);
    EXPECT_DOUBLE_EQ(perimeters[0].nodes[2].e, 432000.0);
    EXPECT_EQ(importer.GetBinGridMethod(), 9666);
}

// H0600 is read as the unit records of a P6/11 file are: code 1 is metres; any
// other code needs a factor that reads as a number above 0; a name the system knows
// must agree with the code and the factor to the decimals written. A unit in doubt
// leaves out every length of the file, saying why; a sound one converts the nodes.
TEST(P6Importer, P698LinearUnitIsTakenOnlyWhenItsRecordIsSound)
{
    const auto square = [] {
        std::vector<std::string> lines{P698Line("H3101FULL FOLD NODES", {{33, "   5"}})};
        const double corners[][2] = {{431000, 6500000}, {432000, 6500000}, {432000, 6501000}, {431000, 6501000}};
        for (const auto& corner : corners)
            lines.push_back(P698Line("H3201", {{33, "      1.0"}, {45, "      1.0"},
                                              {57, "  " + std::to_string(static_cast<int>(corner[0])) + ".0"},
                                              {69, " " + std::to_string(static_cast<int>(corner[1])) + ".0"}}));
        return lines;
    };
    struct Case {
        const char* code;
        const char* name;
        const char* factor;  // at column 59; nullptr: the line ends after the name
        double metres;       // per unit, when imported
        std::string refusal; // of "Record 2 (H0600): ", when refused
    };
    const std::string feet = "the unit \"Feet\" is 0.3048 metre (foot) or 0.3048006096 metre (US survey foot), where "
                             "the record gives ";
    const Case cases[] = {
        {"1", "Metres", " 1.000000000000", 1.0, ""},
        {"1", "", nullptr, 1.0, ""},
        {"2", "Non-Metric", "   0.500000000", 0.5, ""},
        {"2", "Centimetres", "           0.01", 0.01, ""},
        {"2", "Feet", " 0.304800609601", 0.304800609601, ""},
        {"2", "Feet", "         0.3048", 0.3048, ""},
        {"2", "US survey feet", "      0.3048006", 0.3048006, ""},
        {"x", "", "         0.3048", 0.3048, ""},
        {"2", "Feet", nullptr, 0, "the unit \"Feet\" (code 2) has no factor: columns 59 to 73 are missing: the line "
                                  "ends at column 38"},
        {"2", "Feet", "               ", 0, "the unit \"Feet\" (code 2) has no factor: columns 59 to 73 are blank"},
        {"2", "Feet", "            abc", 0,
         "the unit \"Feet\" (code 2) has no factor: columns 59 to 73 hold \"abc\", not a number"},
        {"", "", "               ", 0, "the unit of no code has no factor: columns 59 to 73 are blank"},
        {"2", "Feet", "        -0.3048", 0, "the unit \"Feet\" (code 2): its factor -0.3048 in columns 59 to 73 is "
                                             "not above 0"},
        {"2", "Feet", "            1.0", 0, feet + "the factor 1.0 of columns 59 to 73"},
        {"1", "Feet", nullptr, 0, feet + "the unit code 1 (metres)"},
        {"2", "International feet", " 0.304800609601", 0,
         "the unit \"International feet\" is 0.3048 metre (foot), where the record gives the factor 0.304800609601 "
         "of columns 59 to 73"},
        {"1", "Metres", "         0.3048", 0, "the unit code 1 is metres, where columns 59 to 73 give the factor 0.3048"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.name + " " + (c.factor ? c.factor : "(cut)"));
        std::string unit = P698Line("H0600LINEAR UNITS", {{33, c.code}, {35, c.name}, {59, c.factor ? c.factor : ""}});
        if (c.factor == nullptr)
            unit.erase(unit.find_last_not_of(' ') + 1);
        TempFile file(Concat({{P698Line("H0100SURVEY NAME", {{33, "North Field 3D"}}), unit}, square()}));
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        const auto perimeters = importer.GetSurveyPerimeters();
        if (!c.refusal.empty()) {
            EXPECT_TRUE(perimeters.empty());
            EXPECT_EQ(importer.GetWarnings(),
                      std::vector<std::string>{"Record 2 (H0600): " + c.refusal +
                                               ": the perimeter Full Fold Coverage 1 is not imported"});
            continue;
        }
        EXPECT_TRUE(importer.GetWarnings().empty()) << importer.GetWarnings().front();
        ASSERT_EQ(perimeters.size(), 1u);
        EXPECT_DOUBLE_EQ(perimeters[0].nodes[0].e, Utils::RoundTo(431000.0 * c.metres, 2));
    }
}

// A perimeter of no node is told as one of one or two is, in either format: a P6/11
// definition without its M6 records, a P6/98 node count without its points.
TEST(P6Importer, PerimeterOfTooFewNodesIsToldWhateverTheCount)
{
    for (std::size_t count = 0; count < 3; ++count) {
        SCOPED_TRACE(count);
        std::vector<std::string> p611{Identification};
        for (const std::string& line : CrsLines())
            p611.push_back(line);
        p611.push_back("H6,2,0,0,Survey Perimeter Definition,5,Edge,1,,2,Full Fold,0,");
        std::vector<std::string> p698{P698Line("H0100SURVEY NAME", {{33, "North Field 3D"}}),
                                      P698Line("H0600LINEAR UNITS", {{33, "1"}, {35, "Metres"}}),
                                      P698Line("H3101FULL FOLD NODES", {{33, "   " + std::to_string(count)}})};
        for (std::size_t k = 0; k < count; ++k) {
            const std::string e = std::to_string(10 * k);
            p611.push_back(M6(5, static_cast<int>(k) + 1, e, "0", "", ""));
            p698.push_back(P698Line("H3201", {{33, "      1.0"}, {45, "      1.0"}, {57, "  4310" + e + ".0"},
                                              {69, " 6500000.0"}}));
        }
        const std::string nodes = count == 0   ? "no nodes (no position record gives one)"
                                  : count == 1 ? "1 node"
                                               : std::to_string(count) + " nodes";
        const std::string p698Nodes =
            count == 0 ? "no nodes (record 3, H3101, names it, and no H3201 record gives a point)" : nodes;
        for (const auto& [lines, told] :
             {std::pair{p611, "Perimeter 5 (Edge) has " + nodes},
              std::pair{p698, "Perimeter Full Fold Coverage 1 has " + p698Nodes}}) {
            TempFile file(lines);
            P6Importer importer(file.Path());
            ASSERT_TRUE(importer.Import());
            EXPECT_TRUE(importer.GetSurveyPerimeters().empty());
            EXPECT_EQ(importer.GetWarnings(),
                      std::vector<std::string>{told + ", where a ring needs three: the perimeter is not imported"});
        }
    }
}

TEST(P6Importer, RunsAsAProcessWithItsPercentage)
{
    TempFile file(Concat({{Identification}, CrsLines()}));
    P6Importer importer(file.Path());
    importer.Start();
    while (!importer.IsFinished())
        importer.Step();
    importer.Finish();
    EXPECT_TRUE(importer.Succeeded());
    EXPECT_EQ(importer.GetProgress().numbers[0], 100);
}

}  // namespace

// A small P6/11 as this system writes one: units 1 metre, 2 radian, 3 degree, 4 unity
// and 6 US survey foot; CRS 1 projected with its axes, CRS 2 the bin grid; the bin grid
// of transformation 1 (bin width I 82.02083333 US survey foot, 25 m); perimeter 1 in
// CRS 1 alone and perimeter 2 the extent, in bins and CRS 1.
std::vector<std::string> SmallP611()
{
    const std::string unit = "HC,1,1,0,Unit of Measure,";
    const std::string parameter = "HC,1,8,4,Bin grid parameter,1,";
    return {Identification,
            unit + "1,metre,length,2,,,,,,metre,9001,EPSG,10.076,9001",
            unit + "2,radian,angle,2,,,,,,radian,9101,EPSG,10.076,9101",
            unit + "3,degree,angle,2,2,0,3.14159265358979,180,0,degree,9102,EPSG,10.076,9102",
            unit + "4,unity,scale,2,,,,,,unity,9201,EPSG,10.076,9201",
            unit + "6,US survey foot,length,2,1,0,1200,3937,0,US survey foot,9003,EPSG,10.076,9003",
            "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,32631,1,projected,WGS 84 / UTM zone 31N",
            "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,,6,engineering,Bin grid",
            "HC,1,6,1,Coordinate System Axis 1,1,1,1,Easting,east,E,1,metre",
            "HC,1,6,1,Coordinate System Axis 2,1,2,2,Northing,north,N,1,metre",
            "HC,1,8,2,Transformation Method,1,9666,P6 I=J+90 seismic bin grid coordinate operation,1,10",
            parameter + "8733,1,4,unity,0",
            parameter + "8734,1,4,unity,0",
            parameter + "8735,490000.0,1,metre,0",
            parameter + "8736,5730000.0,1,metre,0",
            parameter + "8737,1.0,4,unity,0",
            parameter + "8738,82.02083333,6,US survey foot,0",
            parameter + "8739,6.25,1,metre,0",
            parameter + "8740,0.0,3,degree,0",
            parameter + "8741,1,4,unity,0",
            parameter + "8742,1,4,unity,0",
            "H6,2,0,0,Survey Perimeter Definition,1,Full Fold Perimeter,1,,3,Full Fold Coverage,0,",
            M6(1, 1, "490000.00", "5730000.00", "", ""),
            M6(1, 2, "490000.00", "5732000.00", "", ""),
            M6(1, 3, "492000.00", "5732000.00", "", ""),
            M6(1, 4, "492000.00", "5730000.00", "", ""),
            M6(1, 1, "490000.00", "5730000.00", "", ""),
            "H6,2,0,0,Survey Perimeter Definition,2,Extents (bin grid),2,1,1,Data Extent,0,",
            M6(2, 1, "1", "1", "490000.00", "5730000.00"),
            M6(2, 2, "1", "321", "490000.00", "5732000.00"),
            M6(2, 3, "81", "321", "492000.00", "5732000.00"),
            M6(2, 4, "81", "1", "492000.00", "5730000.00"),
            M6(2, 1, "1", "1", "490000.00", "5730000.00")};
}

// The lines with the first that starts so edited: `from` becomes `to` in it, or the
// line goes when `to` is "(none)"; a line the edit finds no text in fails the test.
std::vector<std::string> Edited(std::vector<std::string> lines, const std::string& start, const std::string& from,
                                const std::string& to)
{
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (!line->starts_with(start))
            continue;
        if (to == "(none)") {
            lines.erase(line);
            return lines;
        }
        const std::size_t at = line->find(from);
        if (at == std::string::npos)
            ADD_FAILURE() << from << " not in " << *line;
        else
            line->replace(at, from.size(), to);
        return lines;
    }
    ADD_FAILURE() << start << " not found";
    return lines;
}

// The texts of the import's own messages (what it converted or left out), each
// after its line and status; the checks' messages on the small file's header are
// left aside.
std::string AllTexts(const P6Importer& importer)
{
    std::string all;
    for (const auto& message : importer.GetMessages())
        for (const std::string& text : message.texts)
            if (message.statusText == "Not imported" || message.statusText == "Converted")
                all += std::to_string(message.lineNumber) + " [" + message.statusText + "] " + text + "\n";
    return all;
}

// The number of the first line that starts so; 0 when there is none.
std::size_t LineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].starts_with(start))
            return k + 1;
    return 0;
}

TEST(P6Importer, SmallFileImportsWholeWithItsWidthConverted)
{
    TempFile file(SmallP611());
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    EXPECT_TRUE(importer.HasBinGridParameters()) << AllTexts(importer);
    EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthI, 25.0);
    EXPECT_TRUE(importer.HasBinGridExtent());
    EXPECT_EQ(importer.GetSurveyPerimeters().size(), 2u);
    EXPECT_EQ(AllTexts(importer), "17 [Converted] Converted into the project's units: Bin width on I-axis: 82.02083333 "
                                  "US survey foot is 25 metre\n");
}

// A blank or missing value is no value: what it belongs to is left out whole and the
// import says so, as for a letter in a number.
TEST(P6Importer, ABlankOrMissingValueLeavesOutWholeWhatItBelongsTo)
{
    struct Case {
        std::string name;
        std::string start;  // of the line edited
        std::string from;
        std::string to;     // "(none)": the line goes
        std::string told;   // <line> for the edited line's number
        bool binGrid;
        bool extent;
        std::size_t perimeters;
    };
    const std::string notImported = ": the perimeter is not imported";
    const Case cases[] = {
        {"easting blank", "M6,1,1,1,2,", ",490000.00,", ",,", "Record <line> (M6): field 7 \"CRS A Coordinate 1\" is blank" + notImported,
         true, true, 1},
        {"easting of three blanks", "M6,1,1,1,2,", ",490000.00,", ",   ,",
         "Record <line> (M6): field 7 \"CRS A Coordinate 1\" is blank" + notImported, true, true, 1},
        {"easting a tab", "M6,1,1,1,2,", ",490000.00,", ",\t,",
         "Record <line> (M6): field 7 \"CRS A Coordinate 1\" is blank" + notImported, true, true, 1},
        // A record cut short is no record: its perimeter has a node less.
        {"northing and all after it missing", "M6,1,1,1,3,", ",5732000.00,,,,,", "",
         "Perimeter 1 has a position record that could not be read" + notImported, true, true, 1},
        {"bin I of the extent blank", "M6,1,2,1,3,", ",81,", ",,",
         "Record <line> (M6): field 7 \"CRS A Coordinate 1\" is blank: the bin grid extent is not imported", true,
         false, 2},
        {"a parameter blank", "HC,1,8,4,Bin grid parameter,1,8739,", ",6.25,", ",,",
         "Record <line> (HC,1,8,4): Bin width on J-axis is blank: the bin grid is not imported", false, true, 2},
        {"a parameter of blanks", "HC,1,8,4,Bin grid parameter,1,8739,", ",6.25,", ",  ,",
         "Record <line> (HC,1,8,4): Bin width on J-axis is blank: the bin grid is not imported", false, true, 2},
        {"a parameter missing", "HC,1,8,4,Bin grid parameter,1,8742,", "", "(none)",
         "The bin grid (transformation 1) has no Bin node increment on J-axis (no HC,1,8,4 record gives it): the bin "
         "grid is not imported",
         false, true, 2},
        // A code given twice is one parameter, and the other stays missing.
        {"a parameter missing behind another given twice", "HC,1,8,4,Bin grid parameter,1,8741,", ",8741,", ",8742,",
         "The bin grid (transformation 1) has no Bin node increment on I-axis (no HC,1,8,4 record gives it): the bin "
         "grid is not imported",
         false, true, 2},
        {"a perimeter of two nodes", "M6,1,1,1,3,", "", "(none)", "", true, true, 1},
        // The ring's positions in lower case: nothing of the perimeter is read.
        {"a position in lower case", "M6,1,1,1,4,", "M6", "m6",
         "Perimeter 1 has a position record that could not be read" + notImported, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Edited(SmallP611(), c.start, c.from, c.to);
        if (c.name == "a perimeter of two nodes")
            lines = Edited(lines, "M6,1,1,1,4,", "", "(none)");
        TempFile file(lines);
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import()) << importer.GetErrorText();
        const std::string all = AllTexts(importer);
        std::string told = c.told;
        if (const std::size_t at = told.find("<line>"); at != std::string::npos)
            told.replace(at, 6, std::to_string(LineStarting(lines, c.start)));
        if (c.name == "a perimeter of two nodes")
            told = "Perimeter 1 (Full Fold Perimeter) has 2 nodes, where a ring needs three" + notImported;
        EXPECT_NE(all.find("[Not imported] " + told + "\n"), std::string::npos) << told << "\n" << all;
        EXPECT_EQ(importer.HasBinGridParameters(), c.binGrid) << all;
        EXPECT_EQ(importer.HasBinGridExtent(), c.extent) << all;
        EXPECT_EQ(importer.GetSurveyPerimeters().size(), c.perimeters) << all;
        // What stays is whole: four nodes each.
        for (const Domain::SurveyPerimeter& perimeter : importer.GetSurveyPerimeters())
            EXPECT_EQ(perimeter.nodeCount, 4) << perimeter.name;
    }
}

// The unit of a bin grid parameter is the one the file defines under the number its
// record names; where the file leaves it in doubt the bin grid is not imported, never
// taken in the project's unit (82.02 m bins).
TEST(P6Importer, ABinGridUnitInDoubtLeavesTheBinGridOutSayingWhy)
{
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> edits;  // start, from, to
        std::string refusal;  // after "Record 17 (HC,1,8,4): Bin width on I-axis: "; empty: imported
        double binWidthI;     // when imported
        std::string unit;     // when imported, as the conversion names it
    };
    const std::string foot = "HC,1,1,0,Unit of Measure,6,";
    const std::string width = "HC,1,8,4,Bin grid parameter,1,8738,";
    const Case cases[] = {
        {"unit 9 undefined", {{width, {",6,", ",9,"}}},
         "its unit US survey foot (UOM 9) is defined by no unit record (HC,1,1,0) of the file", 0.0, ""},
        {"factor B with a letter", {{foot, {",1200,", ",l2.0,"}}},
         "its unit US survey foot (UOM 6) is defined by record 6 (HC,1,1,0), which could not be read", 0.0, ""},
        {"factor B nan", {{foot, {",1200,", ",nan,"}}},
         "its unit US survey foot (UOM 6) is defined by record 6 (HC,1,1,0), which could not be read", 0.0, ""},
        {"unit 6 defined twice", {{"HC,1,1,0,Unit of Measure,4,", {"4,unity", "6,unity"}}},
         "its unit US survey foot (UOM 6) is defined twice, by records 5 and 6 (HC,1,1,0)", 0.0, ""},
        {"its base unit defined twice",
         {{foot, {",length,2,1,", ",length,2,7,"}},
          {"HC,1,1,0,Unit of Measure,2,", {"2,radian", "7,radian"}},
          {"HC,1,1,0,Unit of Measure,4,", {"4,unity", "7,unity"}}},
         "its unit US survey foot (UOM 6) has the base unit unity (UOM 7), which is defined twice, by records 3 and 5 "
         "(HC,1,1,0)",
         0.0, ""},
        {"a base unit that is no length", {{foot, {",length,2,1,", ",length,2,4,"}}},
         "its unit US survey foot (UOM 6) is not related to metres by the file's units of measure", 0.0, ""},
        {"factors against its EPSG code", {{foot, {",3937,", ",3936,"}}},
         "its unit US survey foot (UOM 6) is 0.3048780488 metre by the file's factors, where its EPSG code 9003 (US "
         "survey foot) is 0.3048006096 metre",
         0.0, ""},
        {"the EPSG code of another unit in the unit column", {{width, {",6,US survey foot", ",9003,metre"}}},
         "its unit metre (UOM 9003) is defined by no unit record (HC,1,1,0) of the file, and EPSG unit 9003 is US "
         "survey foot, not metre",
         0.0, ""},
        {"the EPSG code of an angle in the unit column", {{width, {",6,US survey foot", ",9102,degree"}}},
         "its unit degree (UOM 9102) is defined by no unit record (HC,1,1,0) of the file, and EPSG unit 9102 "
         "(degree) is an angle, not a length",
         0.0, ""},
        // Named as the EPSG unit of that code, or not named, the code is the unit.
        {"the EPSG code of the unit in the unit column", {{width, {",6,", ",9003,"}}}, "", 25.0,
         "US survey foot (EPSG 9003)"},
        {"the EPSG code of the unit without its name", {{width, {",6,US survey foot,", ",9003,,"}}}, "", 25.0,
         "US survey foot (EPSG 9003)"},
        // The same unit to ten digits is the unit.
        {"factors to ten digits", {{foot, {",1200,3937,", ",0.3048006096,1,"}}}, "", 25.0, "US survey foot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = SmallP611();
        for (const auto& [start, edit] : c.edits)
            lines = Edited(lines, start, edit.first, edit.second);
        TempFile file(lines);
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        const std::string all = AllTexts(importer);
        const std::string refusal =
            c.refusal.empty() ? "" : "Record 17 (HC,1,8,4): Bin width on I-axis: " + c.refusal + ": the bin grid is not imported";
        EXPECT_EQ(importer.GetBinGridRefusal(), refusal) << all;
        EXPECT_EQ(importer.HasBinGridParameters(), c.refusal.empty()) << all;
        if (c.refusal.empty()) {
            EXPECT_DOUBLE_EQ(importer.GetBinGridParameters().binWidthI, c.binWidthI);
            EXPECT_NE(all.find("17 [Converted] Converted into the project's units: Bin width on I-axis: 82.02083333 " +
                               c.unit + " is 25 metre\n"),
                      std::string::npos)
                << all;
        } else
            EXPECT_NE(all.find("17 [Not imported] " + refusal), std::string::npos) << all;
        // Never the width as written, in the project's unit.
        EXPECT_NE(importer.GetBinGridParameters().binWidthI, 82.02083333);
        // The perimeters are in metres by their own unit, whatever became of the grid's.
        EXPECT_EQ(importer.GetSurveyPerimeters().size(), 2u);
    }
}

// The bin grid values a project takes are those of its keys' ranges: a bin grid the
// run would refuse is refused at the import, naming the record.
TEST(P6Importer, TheBinGridIsHeldToTheRangesOfTheProjectsKeys)
{
    struct Case {
        std::string start;
        std::string from;
        std::string to;
        std::string refusal;  // empty: imported
    };
    const std::string parameter = "HC,1,8,4,Bin grid parameter,1,";
    const Case cases[] = {
        {parameter + "8739,", ",6.25,", ",0.2,", "Bin width on J-axis 0.2 is below 0.5: the bin grid is not imported"},
        {parameter + "8739,", ",6.25,", ",0.5,", ""},
        {parameter + "8739,", ",6.25,", ",10000,", ""},
        {parameter + "8739,", ",6.25,", ",10000.5,", "Bin width on J-axis 10000.5 is above 10000: the bin grid is not imported"},
        // A refused value is told as written, never rounded onto the bound it passes.
        {parameter + "8739,", ",6.25,", ",10000.000000000002,",
         "Bin width on J-axis 10000.000000000002 is above 10000: the bin grid is not imported"},
        {parameter + "8739,", ",6.25,", ",0.49999999999999994,",
         "Bin width on J-axis 0.49999999999999994 is below 0.5: the bin grid is not imported"},
        {parameter + "8735,", ",490000.0,", ",100000000.00000001,",
         "Bin grid origin Easting 100000000.00000001 is beyond 100000000: the bin grid is not imported"},
        {parameter + "8735,", ",490000.0,", ",200000000,",
         "Bin grid origin Easting 200000000 is beyond 100000000: the bin grid is not imported"},
        {parameter + "8733,", ",8733,1,", ",8733,-1000000000,", ""},
        {parameter + "8733,", ",8733,1,", ",8733,2e9,",
         "Bin grid origin I 2000000000 is beyond 1000000000: the bin grid is not imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        TempFile file(Edited(SmallP611(), c.start, c.from, c.to));
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        EXPECT_EQ(importer.GetBinGridRefusal(), c.refusal);
        EXPECT_EQ(importer.HasBinGridParameters(), c.refusal.empty());
    }
}

// Into a project in US survey feet a metre file's bin grid and perimeters come in
// feet alike; a file already in the project's unit is taken as written, unrounded.
TEST(P6Importer, EverythingImportedComesInTheProjectsUnit)
{
    const Domain::ProjectGridUnit feet{"US survey foot", 1200.0 / 3937.0};
    TempFile metres(SmallP611());
    P6Importer fromMetres(metres.Path());
    fromMetres.SetProjectGridUnit(feet);
    ASSERT_TRUE(fromMetres.Import());
    ASSERT_TRUE(fromMetres.HasBinGridParameters());
    EXPECT_DOUBLE_EQ(fromMetres.GetBinGridParameters().originE, 1607608.333);
    EXPECT_DOUBLE_EQ(fromMetres.GetBinGridParameters().binWidthI, 82.02083333);
    const auto perimeters = fromMetres.GetSurveyPerimeters();
    ASSERT_EQ(perimeters.size(), 2u);
    for (const Domain::SurveyPerimeter& perimeter : perimeters) {
        EXPECT_DOUBLE_EQ(perimeter.nodes[0].e, 1607608.33) << perimeter.name;
        EXPECT_DOUBLE_EQ(perimeter.nodes[0].n, 18799175.0) << perimeter.name;
        EXPECT_DOUBLE_EQ(perimeter.nodes[2].e, 1614170.0) << perimeter.name;
    }
    EXPECT_NE(AllTexts(fromMetres).find("22 [Converted] Converted into the project's units: Perimeter 1 (Full Fold "
                                        "Perimeter): its nodes from metre to US survey foot"),
              std::string::npos)
        << AllTexts(fromMetres);

    // A file in feet, its foot written to ten digits, its origin and nodes in feet.
    std::vector<std::string> lines = Edited(SmallP611(), "HC,1,1,0,Unit of Measure,6,", ",1200,3937,",
                                            ",0.3048006096,1,");
    lines = Edited(lines, "HC,1,8,4,Bin grid parameter,1,8736,", ",5730000.0,1,metre,", ",18799175.2626,6,US survey foot,");
    for (const char* axis : {"HC,1,6,1,Coordinate System Axis 1,", "HC,1,6,1,Coordinate System Axis 2,"})
        lines = Edited(lines, axis, ",1,metre", ",6,US survey foot");
    for (std::string& line : lines)  // the first node and the closing one
        if (line.starts_with("M6,1,1,1,1,"))
            line = M6(1, 1, "1607608.3333", "18799175.2626", "", "");
    TempFile inFeet(lines);
    P6Importer fromFeet(inFeet.Path());
    fromFeet.SetProjectGridUnit(feet);
    ASSERT_TRUE(fromFeet.Import());
    EXPECT_EQ(fromFeet.GetBinGridParameters().originN, 18799175.2626);
    ASSERT_FALSE(fromFeet.GetSurveyPerimeters().empty());
    EXPECT_EQ(fromFeet.GetSurveyPerimeters()[0].nodes[0].e, 1607608.33);
    EXPECT_EQ(fromFeet.GetSurveyPerimeters()[0].nodes[0].n, 18799175.26);
    EXPECT_EQ(fromFeet.GetSurveyPerimeters()[0].nodeCount, 4);
    EXPECT_EQ(AllTexts(fromFeet).find("Perimeter 1 (Full Fold Perimeter): its nodes"), std::string::npos)
        << AllTexts(fromFeet);
}

// The perimeters' unit is that of their CRS's axes (HC,1,6,1), read as a bin grid
// parameter's: a unit in doubt leaves out every perimeter in that CRS, saying why; a
// CRS without axis records is taken in the project's unit, with a note.
TEST(P6Importer, AnAxisUnitInDoubtLeavesThePerimetersOfItsCRSOut)
{
    struct Case {
        std::string name;
        std::string to;      // the first axis's unit number and name; "(none)": no axis records
        std::string status;  // of perimeter 1's message; empty: none
        std::string text;    // after "Perimeter 1 (Full Fold Perimeter): "
        std::size_t perimeters;
    };
    const std::string notImported = ": the perimeter is not imported";
    const std::string axis = "the Easting axis of CRS 1 (record 9, HC,1,6,1): its unit metre ";
    const Case cases[] = {
        {"unit 9 undefined", ",9,metre", "Not imported",
         axis + "(UOM 9) is defined by no unit record (HC,1,1,0) of the file" + notImported, 0},
        {"the EPSG code of another unit", ",9003,metre", "Not imported",
         axis + "(UOM 9003) is defined by no unit record (HC,1,1,0) of the file, and EPSG unit 9003 is US survey "
                "foot, not metre" + notImported,
         0},
        {"the EPSG code of the unit", ",9001,metre", "", "", 2},
        {"no axis records", "(none)", "Note",
         "CRS 1 has no axis details (HC,1,6,1): its coordinates are taken as easting and northing in metre, as "
         "written",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = Edited(SmallP611(), "HC,1,6,1,Coordinate System Axis 1,", ",1,metre", c.to);
        if (c.to == "(none)")
            lines = Edited(lines, "HC,1,6,1,Coordinate System Axis 2,", "", "(none)");
        TempFile file(lines);
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        std::string told;
        for (const auto& message : importer.GetMessages())
            for (const std::string& text : message.texts)
                if (text.starts_with("Perimeter 1 "))
                    told += std::to_string(message.lineNumber) + " [" + message.statusText + "] " + text + "\n";
        const std::size_t definition = LineStarting(lines, "H6,2,0,0,Survey Perimeter Definition,1,");
        EXPECT_EQ(told, c.status.empty() ? ""
                                         : std::to_string(definition) + " [" + c.status +
                                               "] Perimeter 1 (Full Fold Perimeter): " + c.text + "\n");
        EXPECT_EQ(importer.GetSurveyPerimeters().size(), c.perimeters) << told;
        // The bin grid keeps its own units.
        EXPECT_TRUE(importer.HasBinGridParameters()) << told;
    }
}

// A CRS whose axes point south and west (Gusterberg Grid) gives its southing and
// westing: the nodes come back as eastings and northings, in that order; one whose
// method itself counts to the south and west keeps them as written.
TEST(P6Importer, SouthAndWestAxesGiveTheirNodesAsEastingAndNorthing)
{
    struct Case {
        std::string name;
        std::string method;  // an HC,1,5,1 line, or empty
        double e;
        double n;
    };
    const Case cases[] = {
        {"Cassini-Soldner", "HC,1,5,1,Projection Method,1,9806,Cassini-Soldner,4", 10000.0, 14000.0},
        {"no projection method given", "", 10000.0, 14000.0},
        {"Transverse Mercator (South Orientated)",
         "HC,1,5,1,Projection Method,1,9808,Transverse Mercator (South Orientated),5", -10000.0, -14000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = SmallP611();
        lines = Edited(lines, "HC,1,6,1,Coordinate System Axis 1,", ",1,Easting,east,E,", ",3,Southing,south,X,");
        lines = Edited(lines, "HC,1,6,1,Coordinate System Axis 2,", ",2,Northing,north,N,", ",4,Westing,west,Y,");
        if (!c.method.empty())
            lines.insert(lines.begin() + 9, c.method);
        // Perimeter 1 as southing and westing of a survey north and east of the origin.
        const std::vector<std::pair<std::string, std::string>> corners = {
            {"-14000.00", "-10000.00"}, {"-16000.00", "-10000.00"}, {"-16000.00", "-12000.00"},
            {"-14000.00", "-12000.00"}, {"-14000.00", "-10000.00"}};
        for (int k = 0; k < 5; ++k) {
            const std::size_t line = LineStarting(lines, "M6,1,1,1,") + static_cast<std::size_t>(k) - 1;
            lines[line] = M6(1, k == 4 ? 1 : k + 1, corners[static_cast<std::size_t>(k)].first,
                             corners[static_cast<std::size_t>(k)].second, "", "");
        }
        TempFile file(lines);
        P6Importer importer(file.Path());
        ASSERT_TRUE(importer.Import());
        const auto perimeters = importer.GetSurveyPerimeters();
        ASSERT_FALSE(perimeters.empty()) << AllTexts(importer);
        ASSERT_EQ(perimeters[0].nodeCount, 4);
        const double sign = c.e > 0.0 ? 1.0 : -1.0;
        EXPECT_DOUBLE_EQ(perimeters[0].nodes[0].e, c.e);
        EXPECT_DOUBLE_EQ(perimeters[0].nodes[0].n, c.n);
        EXPECT_DOUBLE_EQ(perimeters[0].nodes[1].n, sign * 16000.0);
        EXPECT_DOUBLE_EQ(perimeters[0].nodes[2].e, sign * 12000.0);
    }
}

// The messages as the import form lists them: each text once for its line, beside
// its record's status in words.
TEST(P6Importer, EachMessageIsListedOnceWithItsStatusInWords)
{
    std::vector<std::string> lines = Edited(SmallP611(), "M6,1,1,1,2,", ",490000.00,", ",49OOOO.00,");
    lines = Edited(lines, "H6,2,0,0,Survey Perimeter Definition,2,", "Extents", "Ex\x01tents");
    lines.insert(lines.begin() + 1, "Not a record");
    TempFile file(lines);
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    std::map<std::string, std::string> statusOf;  // of a text
    std::map<std::pair<std::int32_t, std::string>, int> told;
    for (const auto& message : importer.GetMessages()) {
        EXPECT_FALSE(message.statusText.empty()) << message.lineNumber;
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(message.statusText.front()))) << message.statusText;
        for (const std::string& text : message.texts) {
            const int times = ++told[std::pair{message.lineNumber, text}];
            EXPECT_EQ(times, 1) << message.lineNumber << " " << text;
            statusOf[text] = message.statusText;
        }
    }
    EXPECT_EQ(statusOf["Unrecognised record: the line begins with \"Not a record\", which is no record code of the "
                       "format"],
              "Unrecognised");
    EXPECT_EQ(statusOf["Record 25 (M6): field 7 \"CRS A Coordinate 1\" holds \"49OOOO.00\", not a number: the "
                       "perimeter is not imported"],
              "Not imported");
    EXPECT_EQ(statusOf["Record 29 (H6,2,0,0): the definition of perimeter 2 could not be read: the perimeter is not "
                       "imported"],
              "Not imported");
    EXPECT_EQ(statusOf["Mandatory field 5 \"File Issue Number\" is blank"], "Check failed");
    // The fault in the position is told once, by the import, not by the record's and
    // the header's checks again.
    int positionTexts = 0;
    for (const auto& [key, count] : told)
        positionTexts += key.first == 25 && key.second.find("49OOOO.00") != std::string::npos ? count : 0;
    EXPECT_EQ(positionTexts, 1);
    bool invalidField = false;
    for (const auto& message : importer.GetMessages())
        invalidField = invalidField || (message.lineNumber == 29 && message.statusText == "Invalid field");
    EXPECT_TRUE(invalidField);
}
