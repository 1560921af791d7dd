#include "domain/px11/records/import/P6Importer.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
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
                        std::to_string(code) + "," + value + ",9001,metre,0");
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
         {"Map grid bearing of bin grid J-axis: 0.785398163397448 radian is 45 degree",
          "Bin width on I-axis: 25 metre is 82.02083333 US survey foot"},
         ""},
        {"a unit the file does not relate to metres", "HC,1,8,4,Bearing,3,8740,50.0,6,grad,0",
         "HC,1,8,4,Bin width on I-axis,3,8738,82,8,foot,0", {}, 45.0, 10.0,
         // What was converted before the refusal is still told.
         {"Map grid bearing of bin grid J-axis: 50 grad is 45 degree"},
         "Record 17 (HC,1,8,4): Bin width on I-axis: its unit foot (UOM 8) is not related to metres by the file's "
         "units of measure: the bin grid is not imported"},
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
                           M6(1, 4, "500000", "6002000", "", ""),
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

TEST(P6Importer, ClosedThreePointRingIsDroppedAndNullCoordinatesGiveNoNode)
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

TEST(P6Importer, P698PointsWithoutEastingAndNorthingKeepTheirCount)
{
    const auto point = [](const std::string& e, const std::string& n) {
        return P698Line("H2901", {{33, "      1.0"}, {45, "      1.0"}, {57, e}, {69, n}});
    };
    TempFile file({
        P698Line("H0100SURVEY NAME", {{33, "North Field 3D"}}),
        point("  431000.0", " 6500000.0"),
        // A line that ends before the easting.
        point("", "").substr(0, 56),
        point("  432000.0", " 6500000.0"),
        point("  432000.0", " 6501000.0"),
        point("  431000.0", " 6501000.0"),
    });
    P6Importer importer(file.Path());
    ASSERT_TRUE(importer.Import());
    const auto perimeters = importer.GetSurveyPerimeters();
    ASSERT_EQ(perimeters.size(), 1u);
    EXPECT_EQ(perimeters[0].name, "Total Coverage 1");
    EXPECT_EQ(perimeters[0].type, 2);
    ASSERT_EQ(perimeters[0].nodeCount, 4);
    const int numbers[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(perimeters[0].nodes[static_cast<std::size_t>(i)].number, numbers[i]);
    EXPECT_EQ(importer.GetBinGridMethod(), 9666);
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
