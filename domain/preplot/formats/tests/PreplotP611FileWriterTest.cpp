/*
 * Writes P6/11 bin grid files, and one P1/11 file, from a 3D project and checks them by reading
 * them back. SetUp fills the project, OpenModel turns it into a model with a bin grid CRS and
 * transformation, and WriteFile passes these to a writer and returns the parsed file. The model
 * stays between the writes of a test, so expected positions can be computed with the same
 * transformations that the writer used. The tests cover the CRS header entities, the perimeter
 * rings and extents, the axis descriptions, the check points and a file that cannot be created.
 */
#include "domain/preplot/formats/PreplotP611FileWriter.h"

#include "domain/preplot/formats/PreplotP111FileWriter.h"

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "app/DomainRecords.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/px11/header/Px11Header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Domain::PreplotFileWriterData;
using OutputFixture::Polygon;
using ReadBack::Fields;

double Number(const std::string& text) { return Utils::TextToFloat(text, -1.0); }

// A 3D project in UTM zone 31N with its bin grid CRS and transformation made by
// the project model, written to a P6/11 file and read back.
class P611WriterTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or a fatal failure inside a called function only leaves that function, so SetUp
        // has to ask for both and stop itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        // This is also the bearing of the J axis in the test of the axis descriptions.
        project.geometry.line_direction = 300.0;
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        // Comes back as the contents description "Preplot version 2".
        project.current_version = 2;
        ReadBack::FillHeaderTexts(project.info);
    }

    // The model gets the project as it is at this moment. A later change to project reaches a file
    // only after model is reset and opened again. The asserts leave only this function, not the
    // test that called it.
    void OpenModel()
    {
        model = std::make_unique<Domain::ModuleData>(folder.string());
        model->SetProject(project);
        ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
        ASSERT_NE(model->binGridTransformation, nullptr);
    }

    // The bundle of the model's bin grid, written by the P6/11 writer unless
    // another writer is given.
    ReadBack::File WriteFile(const std::function<void(PreplotFileWriterData&)>& edit = {},
                             const std::function<std::string(PreplotFileWriterData&)>& write = {})
    {
        // Opened at the first write and kept for the next, so two files of one test share one
        // model unless the test resets it.
        if (!model)
            OpenModel();
        // The writer's data comes from the model's project, not from the fixture's own.
        PreplotFileWriterData data(model->project, folder.string());
        data.projectName = "Survey";
        data.epsg = model->geodetics.get();
        data.binGridCRS = model->binGridCRS;
        data.binGridOperation = model->binGridTransformation;
        // The model keeps ownership of both transformations, so it has to outlive the data, which
        // lasts only for this call.
        data.projectedToBinGrid = model->projectedToBinGrid.get();
        data.binGridToProjected = model->binGridToProjected.get();
        // An extent of 100 by 50 bins starting at 1 has its centre at 50.5 and 25.5, the values
        // that the check point test expects.
        data.binGridExtent.i_min = 1;
        data.binGridExtent.i_max = 100;
        data.binGridExtent.j_min = 1;
        data.binGridExtent.j_max = 50;
        data.surveyPolygon = Polygon(SurveySquare());
        // The edit comes before Prepare(), so whatever Prepare() works out is based on the changed
        // input.
        if (edit)
            edit(data);
        data.Prepare();
        // A writer given by the test returns here, so errors and builtHeader keep their earlier
        // values unless the function sets them.
        if (write)
            return ReadBack::Read(write(data));
        Domain::PreplotP611FileWriter writer(data, nullptr);
        writer.Write(PathOf("survey"));
        errors = writer.GetErrors();
        // Taken after Write and while the writer still exists, since the header belongs to it.
        builtHeader = ReadBack::HeaderLines(*writer.header, true);
        return ReadBack::Read(PathOf("survey.P611"));
    }

    // Groups the M6 records by the perimeter number in field 2. Each ring keeps the order of the
    // file, so index k is the position written k-th, and the fields stay as text so that tests can
    // check the printed decimals.
    static std::map<int, std::vector<std::vector<std::string>>> PositionsByPerimeter(const ReadBack::File& file)
    {
        std::map<int, std::vector<std::vector<std::string>>> rings;
        for (const std::string& line : file.Records("M6")) {
            const std::vector<std::string> fields = Fields(line);
            rings[std::stoi(fields[2])].push_back(fields);
        }
        return rings;
    }

    // Tests also use it to compute the positions they expect. Reset it after changing project, or
    // the next file is written with the old settings.
    std::unique_ptr<Domain::ModuleData> model;
    App::StringList errors;
    std::vector<std::string> builtHeader;  // of the last file written
};

TEST_F(P611WriterTest, ReadsBackTheCRSTransformationAndUnitEntitiesOfTheHeaderItBuilt)
{
    const ReadBack::File file = WriteFile();
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    // The entities a reader maps the positions with are all there to compare.
    for (const char* identifier : {"HC,1,1,0", "HC,1,3,0", "HC,1,4,0", "HC,1,5,0", "HC,1,5,2", "HC,1,6,0",
                                   "HC,1,6,1", "HC,1,7,0", "HC,1,8,0", "HC,1,8,1", "HC,1,8,2", "HC,1,8,4", "HC,1,9,0",
                                   "H6,2,0,0"}) {
        // The search is anchored at the start of the line, and the added comma keeps an identifier
        // from matching a longer one that begins with it.
        const bool built = std::any_of(builtHeader.begin(), builtHeader.end(), [&](const std::string& line) {
            return line.rfind(std::string(identifier) + ",", 0) == 0;
        });
        EXPECT_TRUE(built) << identifier;
    }
    // The comparison alone could pass for an entity that both headers lack, which is why the loop
    // above looks for each one first.
    ReadBack::ExpectSameHeader(builtHeader, file.header, true);
}

TEST_F(P611WriterTest, WritesAFileThatReadsBackWithItsPerimetersAndExtent)
{
    const ReadBack::File file = WriteFile();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    ASSERT_FALSE(file.lines.empty());
    EXPECT_EQ(Fields(file.lines[0])[1], "OGP P6");
    EXPECT_EQ(Fields(file.lines[0])[7], "survey.P611");
    const auto& records = file.header.P6Records;
    ASSERT_EQ(records.P6_FileContentsDescription.size(), 1u);
    EXPECT_EQ(records.P6_FileContentsDescription[0].ContentsDescription, "Preplot version 2");
    EXPECT_TRUE(file.header.IsEngineeringCRS(3) || file.header.IsEngineeringCRS(4));

    // The survey polygon comes back from its M6 ring as it went in, to a tenth.
    const auto rings = PositionsByPerimeter(file);
    // Four corners and a fifth position that closes the ring.
    ASSERT_EQ(rings.at(1).size(), 5u);
    const ProjectFixture::Points square = SurveySquare();
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(rings.at(1)[k][4], std::to_string(k + 1));
        EXPECT_EQ(rings.at(1)[k][5], "1");
        EXPECT_DOUBLE_EQ(Number(rings.at(1)[k][9]), square[k].first);
        EXPECT_DOUBLE_EQ(Number(rings.at(1)[k][10]), square[k].second);
    }
    // The closing position takes the node number 1 again and leaves field 5 empty, unlike the four
    // before it.
    EXPECT_EQ(rings.at(1)[4][4], "1");
    EXPECT_EQ(rings.at(1)[4][5], "");
    // Fields 6 and 7 hold the bin grid position and 9 and 10 the projected one; both must repeat
    // the first corner exactly, as text.
    for (int column : {6, 7, 9, 10})
        EXPECT_EQ(rings.at(1)[4][column], rings.at(1)[0][column]);

    // Every perimeter with positions is defined; the extent rings close on their first corner.
    std::set<int> defined;
    for (const auto& definition : records.P6_M6SurveyPerimeterDefinition)
        defined.insert(definition.PerimeterNumber);
    // Checked in one direction only: positions need a definition, but a perimeter may be defined
    // without having positions.
    for (const auto& [number, ring] : rings)
        EXPECT_TRUE(defined.count(number)) << number;
    for (int perimeter : {3, 4, 5})
        ASSERT_EQ(rings.at(perimeter).size(), 5u) << perimeter;
    EXPECT_DOUBLE_EQ(Number(rings.at(3)[0][6]), 1.0);
    EXPECT_DOUBLE_EQ(Number(rings.at(3)[2][6]), 100.0);
    EXPECT_DOUBLE_EQ(Number(rings.at(3)[2][7]), 50.0);

    // The geographic extent bounds the perimeter 5 corners, in degrees to 2 decimals.
    ASSERT_EQ(file.header.HCRecords.HC_GeographicExtent.size(), 1u);
    const auto& extent = file.header.HCRecords.HC_GeographicExtent[0];
    // Corner 0 of the geographic ring is the south-western one and corner 2 the north-eastern one.
    // The tolerance is half of the last printed decimal: a value rounded to 0.01 is at most 0.005
    // off.
    EXPECT_NEAR(extent.BoundingBoxSouthernmostLatitude, Number(rings.at(5)[0][6]), 0.005);
    EXPECT_NEAR(extent.BoundingBoxWesternmostLongitude, Number(rings.at(5)[0][7]), 0.005);
    EXPECT_NEAR(extent.BoundingBoxNorthernmostLatitude, Number(rings.at(5)[2][6]), 0.005);
    EXPECT_NEAR(extent.BoundingBoxEasternmostLongitude, Number(rings.at(5)[2][7]), 0.005);
}

TEST_F(P611WriterTest, DescribesTheBinGridAxesByTheirBearingAndSense)
{
    struct Case {
        bool iInline;
        double iIncrement;
        int method;
        double iBearing;  // with J along the 300 degree lines; unchecked when negative
        std::vector<std::string> texts;
    };
    const std::vector<std::string> crossline = {"Bin grid I (crossline)", "Axis with increasing I bin number",
                                                "Bin grid J (alongline)", "Axis with increasing J bin number"};
    const Case cases[] = {
        // I points 90 degrees clockwise of J, or anticlockwise for the I = J - 90 method.
        {false, 1.0, Domain::BinGridMethod::JPlus90, 30.0, crossline},
        {false, 1.0, Domain::BinGridMethod::JMinus90, 210.0, crossline},
        {true, -1.0, Domain::BinGridMethod::JPlus90, -1.0,
         {"Bin grid I (alongline)", "Axis with decreasing I bin number", "Bin grid J (crossline)",
          "Axis with increasing J bin number"}},
    };
    for (const Case& test : cases) {
        project.bin_grid.iaxis_inline = test.iInline;
        project.bin_grid.i_inc = test.iIncrement;
        project.bin_grid.method = test.method;
        // Without this the second and third case would be written with the model of the first.
        model.reset();
        const ReadBack::File file = WriteFile();
        const auto& attributes = file.header.P6Records.P6_BinGridAttributes;
        ASSERT_EQ(attributes.size(), 6u);
        EXPECT_EQ((std::vector<std::string>{attributes[0].AttributeValue.GetText(),
                                            attributes[1].AttributeValue.GetText(),
                                            attributes[3].AttributeValue.GetText(),
                                            attributes[4].AttributeValue.GetText()}),
                  test.texts);
        const double bearingJ = model->binGridTransformation->GetBinGridParameters().bearingJ;
        EXPECT_DOUBLE_EQ(Number(attributes[5].AttributeValue.GetText()), bearingJ);
        if (test.iBearing >= 0.0) {
            EXPECT_DOUBLE_EQ(bearingJ, 300.0);
            EXPECT_DOUBLE_EQ(Number(attributes[2].AttributeValue.GetText()), test.iBearing) << test.method;
        }
        // Only a bearing carries a unit; a description has an empty unit name.
        EXPECT_EQ(attributes[2].AttributeUnitName, "degree");
        EXPECT_EQ(attributes[0].AttributeUnitName, "");
    }
}

TEST_F(P611WriterTest, GivesFiveParameterCheckPointsInThreeCRSs)
{
    const ReadBack::File file = WriteFile();
    const std::vector<std::string> examples = file.Records("HC,1,9,0");
    // Five points, each in three CRSs. The records of one point follow each other, so k / 3 + 1 is
    // its number: 0 to 2 belong to point 1, and 12 to 14 to point 5.
    ASSERT_EQ(examples.size(), 15u);
    for (std::size_t k = 0; k < examples.size(); ++k) {
        const std::vector<std::string> fields = Fields(examples[k]);
        EXPECT_EQ(fields[5], std::to_string(k / 3 + 1));
        EXPECT_EQ(fields[6], "Parameter Check");
    }
    // The fifth point is the centre of the extent: (1 + 100) / 2 = 50.5 and (1 + 50) / 2 = 25.5.
    // Its records are in bin grid, projected and geographic order.
    const std::vector<std::string> centre = Fields(examples[12]);
    EXPECT_EQ(centre[8], "50.5000");
    EXPECT_EQ(centre[9], "25.5000");
    const std::vector<std::string> projected = Fields(examples[13]);
    // Counts the digits behind the point: for a text such as 512.50 this is 6 - 3 - 1 = 2.
    EXPECT_EQ(projected[8].size() - projected[8].find('.') - 1, 2u) << examples[13];
    double e = 0.0, n = 0.0, latitude = 0.0, longitude = 0.0;
    ASSERT_TRUE(Domain::EPSG::CoordinateTransformation::TransformPoint(model->binGridToProjected.get(), 50.5, 25.5,
                                                                       e, n));
    EXPECT_NEAR(Number(projected[8]), e, 0.005);
    ASSERT_TRUE(model->geodetics->GetProjection()->GridToGeog(e, n, latitude, longitude));
    const std::vector<std::string> geographic = Fields(examples[14]);
    // GridToGeog gives radians while the file holds degrees. With 8 decimals printed, rounding can
    // move the value by at most 5e-9.
    EXPECT_NEAR(Number(geographic[8]), latitude * App::RadToDeg, 5e-9);
    EXPECT_EQ(geographic[8].size() - geographic[8].find('.') - 1, 8u) << examples[14];
}

TEST_F(P611WriterTest, RoundsPolygonNodesBeforeConvertingAndPrintsTheRoundedValues)
{
    const ReadBack::File file = WriteFile([](PreplotFileWriterData& data) {
        // The third decimal makes the order visible: 500000.126 is printed as 500000.13, and the
        // bin grid position has to belong to that value, not to the unrounded one.
        data.surveyPolygon = Polygon({{500000.126, 5600000}, {510000, 5600000}, {510000, 5610000}});
    });
    const auto rings = PositionsByPerimeter(file);
    ASSERT_EQ(rings.at(1).size(), 4u);
    EXPECT_EQ(rings.at(1)[0][9], "500000.13");
    double i = 0.0, j = 0.0;
    // The expected position starts from the rounded easting, so someone who converts the printed
    // coordinates gets the printed bin numbers.
    ASSERT_TRUE(Domain::EPSG::CoordinateTransformation::TransformPoint(model->projectedToBinGrid.get(), 500000.13,
                                                                       5600000.0, i, j));
    EXPECT_EQ(rings.at(1)[0][6], Utils::FormatFloat(Utils::RoundTo(i, 4), 4));
}

TEST_F(P611WriterTest, DefinesAndPositionsExclusionBoundariesFromTheFullFoldExclusionPolygons)
{
    const ReadBack::File file = WriteFile([](PreplotFileWriterData& data) {
        // The two lists differ in length, one polygon against two, so the number of boundaries in
        // the file shows which list was used.
        data.exclusionPolygons = {Polygon({{501000, 5601000}, {502000, 5601000}, {502000, 5602000}})};
        data.fullFoldExclusionPolygons = {
            Domain::PreplotPolygon{},
            Polygon({{503000, 5603000}, {504000, 5603000}, {504000, 5604000}})};
    });
    std::vector<std::string> names;
    for (const auto& definition : file.header.P6Records.P6_M6SurveyPerimeterDefinition)
        names.push_back(definition.Name);
    // The exclusion boundaries follow the five fixed perimeters, so they are numbers 6 and 7. The
    // empty first polygon still uses up number 6, which keeps the second at 7.
    EXPECT_EQ(names, (std::vector<std::string>{"Plan Perimeter", "Full Fold Perimeter", "Extents (bin grid)",
                                               "Extents (projected)", "Extents (geographic)",
                                               "Exclusion Boundary 1", "Exclusion Boundary 2"}));
    const auto rings = PositionsByPerimeter(file);
    EXPECT_EQ(rings.count(2), 0u);  // an empty full-fold polygon keeps its definition only
    EXPECT_EQ(rings.count(6), 0u);
    ASSERT_EQ(rings.count(7), 1u);
    // Three nodes and the closing position.
    EXPECT_EQ(rings.at(7).size(), 4u);
}

TEST_F(P611WriterTest, WithoutAProjectionWritesNoGeographicExtentPositions)
{
    // Taking away the geodetics leaves the bin grid transformations in place, so only what needs
    // latitudes and longitudes may be lost.
    const ReadBack::File file = WriteFile([](PreplotFileWriterData& data) { data.epsg = nullptr; });
    std::vector<std::string> names;
    for (const auto& definition : file.header.P6Records.P6_M6SurveyPerimeterDefinition)
        names.push_back(definition.Name);
    // The definition stays although its ring has no positions, so perimeter numbers do not depend
    // on whether there is a projection.
    EXPECT_NE(std::find(names.begin(), names.end(), "Extents (geographic)"), names.end());
    const auto rings = PositionsByPerimeter(file);
    EXPECT_EQ(rings.count(5), 0u);
    // The extent in bin numbers needs no projection and is still written.
    EXPECT_EQ(rings.count(3), 1u);
    EXPECT_TRUE(file.header.HCRecords.HC_GeographicExtent.empty());
}

TEST_F(P611WriterTest, TheP111FileOfABinGridSurveyIsBoundedByItsBinGridAndExemplifiedAtItsFirstBin)
{
    // Written first with the same model, as the source of the bounds that the P1/11 file has to
    // repeat.
    const ReadBack::File p611 = WriteFile();
    const ReadBack::File p111 = WriteFile({}, [&](PreplotFileWriterData& data) {
        Domain::PreplotP111FileWriter writer(data, nullptr);
        writer.Write(PathOf("survey"), {}, 0);
        // WriteFile does not collect errors for a writer given by the test; without this line the
        // list would still be that of the P6/11 file.
        errors = writer.GetErrors();
        return PathOf("survey.P111");
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(p111.problems.empty()) << p111.problems.front();
    ASSERT_EQ(p111.header.HCRecords.HC_GeographicExtent.size(), 1u);
    const auto& extent = p111.header.HCRecords.HC_GeographicExtent[0];
    const auto& binGridExtent = p611.header.HCRecords.HC_GeographicExtent.at(0);
    // Compared exactly, without a tolerance: both files must state the same bounds.
    EXPECT_EQ(extent.BoundingBoxWesternmostLongitude, binGridExtent.BoundingBoxWesternmostLongitude);
    EXPECT_EQ(extent.BoundingBoxNorthernmostLatitude, binGridExtent.BoundingBoxNorthernmostLatitude);
    double e = 0.0, n = 0.0;
    // Bin 1, 1 is the low corner of the extent. It is converted here with the model's own
    // transformation to get the easting and northing that the example must show.
    ASSERT_TRUE(Domain::EPSG::CoordinateTransformation::TransformPoint(model->binGridToProjected.get(), 1.0, 1.0, e, n));
    const std::vector<std::string> example = Fields(p111.Records("HC,1,9,0").at(0));
    EXPECT_NEAR(Number(example[8]), e, 1e-6);
    EXPECT_NEAR(Number(example[9]), n, 1e-6);
    EXPECT_EQ(p111.header.P1Records.P1_N1PreplotRecordTypeDefinition.at(0).LineDimensionType, 3);
}

TEST_F(P611WriterTest, ReportsAFileThatCannotBeCreated)
{
    OpenModel();
    PreplotFileWriterData data(model->project, folder.string());
    // The data has no CRS, transformation or polygon, yet the list below must hold the open error
    // alone.
    data.Prepare();
    Domain::PreplotP611FileWriter writer(data, nullptr);
    writer.Write(PathOf("missing/survey"));
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot open file: " + PathOf("missing/survey") + ".P611" + ": No such file or directory"});
}

}  // namespace
