// The writer data bundle filled from the processing data of a finished run:
// a snapshot of every list and total, the survey named 3D only for 3D and 3D
// segmented surveys, and the geodetic objects borrowed (null without them).

#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotWriterDataAssembly.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::PreplotData;
using Domain::PreplotFileWriterData;

// Builds a line of two joined segments rather than one, so a test can tell whether the inner
// segment list came over as well as the line itself. Passing a first shot point above the last
// gives a reversed line.
Domain::PreplotLine Line(int num, const std::string& name, double fsp, double lsp)
{
    Domain::PreplotLine line;
    line.num = num;
    line.name = name;
    Domain::PreplotLineSegment first;
    first.fsp = fsp;
    // The midpoint ends the first segment and, through first.lsp, starts the second. For 1001 and
    // 1081 the segments are 1001 to 1041 and 1041 to 1081; for the reversed 1041 and 1001 they
    // meet at 1021.
    first.lsp = (fsp + lsp) / 2;
    first.E1 = 1000.0 + num;
    Domain::PreplotLineSegment second;
    second.fsp = first.lsp;
    second.lsp = lsp;
    line.segments = {first, second};
    return line;
}

// Makes a square with one corner at the origin. The size works as a fingerprint: nodes[1].E,
// nodes[2].E and nodes[2].N all equal it, so one coordinate shows which polygon ended up in a
// bundle field.
Domain::PreplotPolygon Polygon(int type, int index, double size)
{
    Domain::PreplotPolygon polygon;
    polygon.type = type;
    polygon.sub_type = 1;
    polygon.idx = index;
    polygon.nodes = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    return polygon;
}

// Supplies a hand-filled run to the tests. The base fixture provides the folder and the project,
// and the tests change the PreplotData built from them before or after the bundle is made.
class WriterDataAssemblyTest : public ProjectFixture::ProjectTest {
protected:
    // The result of a run, without a geodetic set-up.
    std::unique_ptr<PreplotData> RunResult(int surveyType)
    {
        // Fields are set directly instead of by processing, which keeps the expected values known.
        // Similar fields get different numbers, so a value copied into the wrong bundle field
        // makes a comparison fail.
        auto data = std::make_unique<PreplotData>(folder.string());
        data->project = project;
        // The survey type is set on the run's own project after the assignment, so the fixture's
        // project keeps its type and one test can build runs of several types.
        data->project.general.survey_type = surveyType;
        // No forward sail lines or reversed CMP lines are set here. The snapshot test relies on
        // that to check that an absent list arrives empty and is not derived from the lists that
        // are filled.
        data->lines[Domain::SailLines] = {Line(10, "010", 1001, 1081), Line(11, "011", 1001, 1041)};
        data->lines[Domain::SailLinesReversed] = {Line(11, "011", 1041, 1001)};
        data->lines[Domain::CMPLines] = {Line(40, "040", 1001, 1081)};
        data->lines[Domain::CMPLinesForward] = {Line(40, "040", 1001, 1081)};
        data->lines[Domain::ReceiverLines] = {Line(8, "008", 991, 1086)};
        // The two offsets, 37.5 and -37.5, lie 75 apart, which matches the single separation set
        // next.
        data->cmpDefinitions = {{1, 1, 37.5}, {2, 2, -37.5}};
        data->cmpSeparations = {75.0};
        data->sailLineSeparation = 100.0;
        data->gridOrientation = 0.5;
        // The expected CMP line total rests on this value: two CMP positions along 4000 of sail
        // line give 2 x 4000 = 8000. Changing it, or the number of CMP definitions, changes that
        // expectation. The ellipsoidal totals differ from the grid ones by 1 so that a swap shows.
        data->sailLineTotalGridLength = 4000.0;
        data->sailLineTotalEllipsoidalLength = 4001.0;
        data->receiverLineTotalGridLength = 2375.0;
        data->receiverLineTotalEllipsoidalLength = 2376.0;
        data->lineFileHasFSP = true;
        data->binGridExtent.i_max = 80.0;
        data->surveyPolygon = Polygon(Domain::PreplotPolygon::Survey, 0, 2000.0);
        data->fullFoldPolygon = Polygon(Domain::PreplotPolygon::FullFold, 0, 1800.0);
        // Index 2 differs from the 0 given to the other polygons, so the check on idx proves that
        // the index was carried over.
        data->exclusionPolygons = {Polygon(Domain::PreplotPolygon::Exclusion, 2, 100.0)};
        data->fullFoldExclusionPolygons = {Polygon(Domain::PreplotPolygon::FullFoldExclusion, 0, 150.0)};
        data->obnNodes = {{5, 6}, {7, 8}};
        // This polygon has the same type as the survey polygon, so size alone separates them: 900
        // here against 2000 there. The bundle carries it as receiverPolygon.
        data->obnPolygon = Polygon(Domain::PreplotPolygon::Survey, 0, 900.0);
        data->plotOptions.LayersPanelWidth = 321;
        return data;
    }

    // Reduces each line to its name and segment count, such as "010:2", in list order. One vector
    // comparison then catches a missing, extra or reordered line as well as lost segments.
    static std::vector<std::string> Names(const std::vector<Domain::PreplotLine>& lines)
    {
        std::vector<std::string> names;
        for (const Domain::PreplotLine& line : lines)
            names.push_back(line.name + ":" + std::to_string(line.segments.size()));
        return names;
    }
};

TEST_F(WriterDataAssemblyTest, CopiesTheRunIntoASnapshot)
{
    std::unique_ptr<PreplotData> data = RunResult(Domain::SurveyType::ThreeD);
    std::unique_ptr<PreplotFileWriterData> bundle = Domain::MakePreplotWriterData(*data, "north");
    // Later changes of the run do not reach the writers.
    data->lines[Domain::SailLines][0].segments[0].fsp = 1.0;
    // Together these edits touch three depths: a value inside a segment, the line list itself, and
    // the nodes of a polygon. A bundle that shared any of them with the run would fail the checks
    // on the first shot point, the names or the node count.
    data->lines[Domain::SailLines].clear();
    data->surveyPolygon.nodes.clear();

    EXPECT_EQ(bundle->projectName, "north");
    EXPECT_EQ(Names(bundle->sailLines), (std::vector<std::string>{"010:2", "011:2"}));
    EXPECT_EQ(bundle->sailLines[0].segments[0].fsp, 1001.0);
    EXPECT_EQ(bundle->sailLines[0].segments[1].lsp, 1081.0);
    EXPECT_EQ(Names(bundle->reversedSailLines), (std::vector<std::string>{"011:2"}));
    EXPECT_TRUE(bundle->forwardSailLines.empty());
    EXPECT_EQ(Names(bundle->cmpLines), (std::vector<std::string>{"040:2"}));
    EXPECT_EQ(Names(bundle->forwardCMPLines), (std::vector<std::string>{"040:2"}));
    EXPECT_TRUE(bundle->reversedCMPLines.empty());
    EXPECT_EQ(Names(bundle->receiverLines), (std::vector<std::string>{"008:2"}));
    EXPECT_EQ(bundle->receiverLines[0].segments[0].fsp, 991.0);

    // ASSERT is used for sizes that guard an index: it ends the test on a mismatch, where EXPECT
    // would go on and read past the end of the vector.
    ASSERT_EQ(bundle->cmpPositions.size(), 2u);
    EXPECT_EQ(bundle->cmpPositions[1].streamer, 2);
    EXPECT_EQ(bundle->cmpPositions[1].offset, -37.5);
    EXPECT_EQ(bundle->cmpLineSeparations, std::vector<double>{75.0});
    EXPECT_EQ(bundle->sailLineSeparation, 100.0);
    // Some fields change name on the way: gridOrientation arrives as lineDirection, and
    // lineFileHasFSP as lineFileHasSPNumbers.
    EXPECT_EQ(bundle->lineDirection, 0.5);
    EXPECT_EQ(bundle->sailLineGridLength, 4000.0);
    EXPECT_EQ(bundle->sailLineEllipsoidalLength, 4001.0);
    EXPECT_EQ(bundle->receiverLineGridLength, 2375.0);
    EXPECT_EQ(bundle->receiverLineEllipsoidalLength, 2376.0);
    EXPECT_TRUE(bundle->lineFileHasSPNumbers);
    EXPECT_EQ(bundle->binGridExtent.i_max, 80.0);

    EXPECT_EQ(bundle->surveyPolygon.GetNodeCount(), 4);
    EXPECT_EQ(bundle->surveyPolygon.nodes[2].E, 2000.0);
    EXPECT_EQ(bundle->fullFoldPolygon.nodes[2].E, 1800.0);
    ASSERT_EQ(bundle->exclusionPolygons.size(), 1u);
    EXPECT_EQ(bundle->exclusionPolygons[0].idx, 2);
    ASSERT_EQ(bundle->fullFoldExclusionPolygons.size(), 1u);
    EXPECT_EQ(bundle->fullFoldExclusionPolygons[0].nodes[1].E, 150.0);
    ASSERT_EQ(bundle->obnNodes.size(), 2u);
    EXPECT_EQ(bundle->obnNodes[1].N, 8.0);
    EXPECT_EQ(bundle->receiverPolygon.nodes[2].N, 900.0);
    EXPECT_EQ(bundle->plotOptions.LayersPanelWidth, 321);

    // Prepared: the CMP line totals from the two CMP positions.
    EXPECT_EQ(bundle->cmpLineGridLength, 8000.0);
    // Nothing but MakePreplotWriterData was called on the bundle, so text here means that the call
    // also prepares the report strings.
    EXPECT_FALSE(bundle->reportStrings.preplotParametersText.empty());
}

TEST_F(WriterDataAssemblyTest, OnlyStreamerSurveysAreNamed3D)
{
    struct Case {
        int surveyType;
        bool is3D;
    };
    const Case cases[] = {{Domain::SurveyType::ThreeD, true},           {Domain::SurveyType::ThreeDSegmented, true},
                          {Domain::SurveyType::OBN, false},             {Domain::SurveyType::TwoD, false},
                          {Domain::SurveyType::Circle, false}};
    // RunResult fills the same lists for each type, receiver lines and OBN nodes included, so the
    // flag has to follow from the survey type and not from what the run contains. The streamed
    // type number identifies a failing case.
    for (const Case& c : cases) {
        std::unique_ptr<PreplotData> data = RunResult(c.surveyType);
        EXPECT_EQ(Domain::MakePreplotWriterData(*data, "p")->is3DSurvey, c.is3D) << c.surveyType;
    }
}

TEST_F(WriterDataAssemblyTest, ListsTheProcessorLeftEmptyComeOverEmpty)
{
    // RunResult is bypassed because it fills the lists that must be empty here; one sail line is
    // the sole processing result.
    auto data = std::make_unique<PreplotData>(folder.string());
    data->project = project;
    data->project.general.survey_type = Domain::SurveyType::TwoD;
    data->lines[Domain::SailLines] = {Line(1, "L1", 1, 100)};
    std::unique_ptr<PreplotFileWriterData> bundle = Domain::MakePreplotWriterData(*data, "p");
    EXPECT_EQ(bundle->sailLines.size(), 1u);
    EXPECT_TRUE(bundle->cmpLines.empty());
    EXPECT_TRUE(bundle->receiverLines.empty());
    EXPECT_TRUE(bundle->reversedSailLines.empty());
    EXPECT_TRUE(bundle->fullFoldPolygon.nodes.empty());
    EXPECT_TRUE(bundle->cmpPositions.empty());
}

TEST_F(WriterDataAssemblyTest, GeodeticObjectsAreBorrowedOrNull)
{
    // The null half runs before the working store is requested, so it is still checked when the
    // second half cannot run.
    std::unique_ptr<PreplotData> bare = RunResult(Domain::SurveyType::ThreeD);
    std::unique_ptr<PreplotFileWriterData> without = Domain::MakePreplotWriterData(*bare, "p");
    EXPECT_EQ(without->epsg, nullptr);
    EXPECT_EQ(without->epsgStore, nullptr);
    EXPECT_EQ(without->binGridCRS, nullptr);
    EXPECT_EQ(without->binGridOperation, nullptr);
    EXPECT_EQ(without->projectedToBinGrid, nullptr);
    EXPECT_EQ(without->binGridToProjected, nullptr);

    MakeWorkingStore();
    // A skip or fatal failure inside a helper returns from that helper alone, and the test body
    // would carry on. This check stops it before it uses a store that was not made.
    if (IsSkipped() || HasFatalFailure())
        return;
    // The polygon file has to be set before the project is assigned to the run below, as the run
    // works from its own project.
    project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
    auto data = std::make_unique<PreplotData>(folder.string());
    data->project = project;
    std::string errorText;
    ASSERT_TRUE(data->OpenGeodetics(project.GetGeodeticFilePath(), errorText)) << errorText;
    data->LoadSurveyInputs();
    data->PrepareForProcessing(true);
    // Guards against an empty success: had the preparation left this pointer null, comparing it
    // with a null in the bundle would still pass.
    ASSERT_NE(data->binGridToProjected, nullptr);
    // The bundle points into objects that the run owns, so the run must outlive it. Declaring the
    // bundle after data ensures this, since locals are destroyed in reverse order.
    std::unique_ptr<PreplotFileWriterData> with = Domain::MakePreplotWriterData(*data, "p");
    EXPECT_EQ(with->epsg, data->geodetics.get());
    EXPECT_EQ(with->epsgStore, data->workingStore.get());
    EXPECT_EQ(with->binGridCRS, data->binGridCRS);
    EXPECT_EQ(with->binGridOperation, data->binGridTransformation);
    EXPECT_EQ(with->projectedToBinGrid, data->projectedToBinGrid.get());
    EXPECT_EQ(with->binGridToProjected, data->binGridToProjected.get());
    EXPECT_TRUE(with->isMetricGrid);
    EXPECT_EQ(with->lineDirection, data->gridOrientation);
}

TEST_F(WriterDataAssemblyTest, LineNamesBeyondAsciiAreSpeltOneWayInEveryList)
{
    auto data = RunResult(Domain::SurveyType::TwoD);
    // "2001é" of a Latin-1 line file, its piece cut by an exclusion polygon, and a
    // line whose name the spelling of another would be.
    data->lines[Domain::SailLines] = {Line(2001, "2001\u00E9", 1001, 1081), Line(2001, "2001\u00E9B", 1085, 1101),
                                      Line(2002, "2001e", 1001, 1081), Line(2003, "2003", 1001, 1081)};
    // Within this list alone "2001e" would be free. The name has to be settled across the lists,
    // or the same line would be called "2001e" here and "2001e_2" among the sail lines.
    data->lines[Domain::SailLinesReversed] = {Line(2001, "2001\u00E9", 1081, 1001)};
    data->project.line_name.name = "L\u00ED";
    const auto bundle = Domain::MakePreplotWriterData(*data, "survey");
    std::vector<std::string> names;
    for (const Domain::PreplotLine& line : bundle->sailLines)
        names.push_back(line.name);
    EXPECT_EQ(names, (std::vector<std::string>{"2001e_2", "2001eB", "2001e", "2003"}));
    EXPECT_EQ(bundle->reversedSailLines.at(0).name, "2001e_2");
    EXPECT_EQ(bundle->project.line_name.name, "Li");
    const std::string reason = " in every output file, as a P1/11 name holds printable ASCII only";
    // The accented name stands in two lists but is reported once, and unchanged names are not
    // reported. The bracketed explanation appears where a clash forced a suffix; the Line Naming
    // text comes last.
    EXPECT_EQ(bundle->lineNameChanges,
              (std::vector<std::string>{
                  "Line name \"2001\u00E9\" is written \"2001e_2\"" + reason + " (\"2001e\" is another line's)",
                  "Line name \"2001\u00E9B\" is written \"2001eB\"" + reason,
                  "Line Naming: the name \"L\u00ED\" added to the lines' is written \"Li\"" + reason}));
    // The run's own lines keep their names.
    EXPECT_EQ(data->lines[Domain::SailLines].at(0).name, "2001\u00E9");

    // ASCII names are the files' as they are.
    const auto plain = Domain::MakePreplotWriterData(*RunResult(Domain::SurveyType::ThreeD), "survey");
    EXPECT_TRUE(plain->lineNameChanges.empty());
    EXPECT_EQ(plain->sailLines.at(0).name, "010");
}

// A name made unique stays unique where a file cuts it: in the 12 characters of
// the P1/90 and shapefile line names and in an SPS file's line field (10 characters in
// revision 2.1, 16 in 1.0), and the log says how the files write it.
TEST_F(WriterDataAssemblyTest, NamesMadeUniqueStayUniqueInEveryFixedWidthField)
{
    const std::string reason = " in every output file, as a P1/11 name holds printable ASCII only";
    // The entries of given and written correspond by position. Each case has one ASCII name,
    // expected back unchanged, and one accented name, to which the told message belongs.
    struct Case {
        const char* what;
        int fileType;
        // Matters for the SPS cases: 1 selects the 10-character line field and 0 the 16-character
        // one.
        int spsRevision;
        std::vector<std::string> given;
        std::vector<std::string> written;
        std::string told;
        bool p111Only = false;  // neither P1/90 nor shapefiles written
    };
    const Case cases[] = {
        {"P1: the spelling is another line's", Domain::OutputFileType::P1, 1, {"ABCDEFGHIJKA", "ABCDEFGHIJK\u00C0"},
         {"ABCDEFGHIJKA", "ABCDEFGHIJ_2"},
         "Line name \"ABCDEFGHIJK\u00C0\" is written \"ABCDEFGHIJ_2\"" + reason + " (\"ABCDEFGHIJKA\" is another line's)"},
        {"P1: the spelling cut to 12 is another line's", Domain::OutputFileType::P1, 1,
         {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLM\u00D6"}, {"ABCDEFGHIJKLMN", "ABCDEFGHIJ_2"},
         "Line name \"ABCDEFGHIJKLM\u00D6\" is written \"ABCDEFGHIJ_2\"" + reason +
             " (\"ABCDEFGHIJKLMO\" would be written \"ABCDEFGHIJKL\" in the 12-character line name of the P1/90 and "
             "shapefile files, as another line is)"},
        {"P1: a long spelling no other line's", Domain::OutputFileType::P1, 1, {"2001", "NORTHFIELD\u00C9AST01"},
         {"2001", "NORTHFIELDEAST01"},
         "Line name \"NORTHFIELD\u00C9AST01\" is written \"NORTHFIELDEAST01\"" + reason +
             "; the P1/90 and shapefile files write its first 12 characters, \"NORTHFIELDEA\""},
        {"SPS 2.1: the spelling cut to 10 is another line's", Domain::OutputFileType::SPS_S, 1,
         {"ABCDEFGHIJK", "ABCDEFGHIJ\u00C9"}, {"ABCDEFGHIJK", "ABCDEFGH_2"},
         "Line name \"ABCDEFGHIJ\u00C9\" is written \"ABCDEFGH_2\"" + reason +
             " (\"ABCDEFGHIJE\" would be written \"ABCDEFGHIJ\" in the 10-character line name of the SPS files, as "
             "another line is)"},
        {"SPS 1.0: 16 characters tell them apart", Domain::OutputFileType::SPS_S, 0,
         {"ABCDEFGHIJK", "ABCDEFGHIJ\u00C9"}, {"ABCDEFGHIJK", "ABCDEFGHIJE"},
         "Line name \"ABCDEFGHIJ\u00C9\" is written \"ABCDEFGHIJE\"" + reason},
        // Only P1/11 written, which holds a name whole: nothing to fit.
        {"P1/11 alone", Domain::OutputFileType::P1, 1, {"ABCDEFGHIJKA", "ABCDEFGHIJK\u00C0"},
         {"ABCDEFGHIJKA", "ABCDEFGHIJKA_2"},
         "Line name \"ABCDEFGHIJK\u00C0\" is written \"ABCDEFGHIJKA_2\"" + reason + " (\"ABCDEFGHIJKA\" is another line's)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = RunResult(Domain::SurveyType::TwoD);
        data->project.output.file_type = c.fileType;
        data->project.output.sps_format_revision = c.spsRevision;
        // With these outputs off no 12-character field is left to fit, so the suffix goes after
        // the full spelling: "ABCDEFGHIJKA_2", 14 characters long.
        if (c.p111Only) {
            Domain::OutputParms& output = data->project.output;
            output.output_sail_lines_p190 = output.output_cmp_lines_p190 = false;
            output.output_shapefile_polylineM = output.output_shapefile_pointM = false;
            output.output_shapefile_polylineM_cmp = output.output_shapefile_pointM_cmp = false;
        }
        // Just the sail lines are replaced. The reversed, CMP and receiver lines of RunResult
        // stay, and their short ASCII names neither clash with the case names nor add messages.
        data->lines[Domain::SailLines].clear();
        for (std::size_t k = 0; k < c.given.size(); ++k)
            data->lines[Domain::SailLines].push_back(Line(2001 + static_cast<int>(k), c.given[k], 1001, 1081));
        const auto bundle = Domain::MakePreplotWriterData(*data, "survey");
        std::vector<std::string> names;
        for (const Domain::PreplotLine& line : bundle->sailLines)
            names.push_back(line.name);
        EXPECT_EQ(names, c.written);
        // Comparing the whole vector also proves that the ASCII partner line produced no message.
        EXPECT_EQ(bundle->lineNameChanges, std::vector<std::string>{c.told});
    }
}

TEST_F(WriterDataAssemblyTest, HeaderTextsBeyondAsciiAreSpeltOneWayAndEachChangeIsTold)
{
    // A Latin-1 client (read from the project file as UTF-8), a UTF-8 contractor,
    // and each other kind of text the headers carry; ASCII ones are left alone.
    const std::string societe = "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale d'\u00C9tudes";
    // The caption is the section name that the messages put before a header field, and it depends
    // on the file type.
    struct Case {
        int fileType;
        std::string caption;
    };
    for (const Case& c : {Case{Domain::OutputFileType::P1, "Px Header"}, Case{Domain::OutputFileType::SPS_S, "SPS Header"}}) {
        SCOPED_TRACE(c.caption);
        auto data = RunResult(Domain::SurveyType::ThreeD);
        // This reference hides the fixture's member of the same name, so the edits below reach
        // this run's project and leave the fixture's as it was for the next pass.
        Domain::KorvatelProject& project = data->project;
        project.output.file_type = c.fileType;
        project.info.client = societe;
        project.info.geophysical_contractor = "Nordsj\u00F8 Geofysikk";
        project.info.survey_area = "North Sea";
        project.info.header_client_comment = {"Lines at 25 m", "Bearing 45\u00B0"};
        project.info.general_info = {{"Client", societe}, {"Navire", "M/V \u00C5sg\u00E5rd"}};
        project.general.version_description = "Premi\u00E8re version";
        project.output.report_header = "North Sea 3D";
        const auto bundle = Domain::MakePreplotWriterData(*data, "\u00C9tudes");
        const Domain::InfoParms& info = bundle->project.info;
        EXPECT_EQ(info.client, "Societe Generale d'Etudes");
        EXPECT_EQ(info.geophysical_contractor, "Nordsjo Geofysikk");
        EXPECT_EQ(info.survey_area, "North Sea");
        // Accented letters fall back to their base letter, but the degree sign has none and
        // becomes an underscore.
        EXPECT_EQ(info.header_client_comment, (std::vector<std::string>{"Lines at 25 m", "Bearing 45_"}));
        EXPECT_EQ(info.general_info.at(0).text, "Societe Generale d'Etudes");
        EXPECT_EQ(info.general_info.at(1).text, "M/V Asgard");
        EXPECT_EQ(bundle->project.general.version_description, "Premiere version");
        EXPECT_EQ(bundle->projectName, "Etudes");
        const std::string reason = " in every output file, as a P1/11 header holds printable ASCII only";
        const std::string header = c.caption + ": ";
        // The order is part of the expectation: project name, header fields, General Information,
        // then General. Numbers in the field names count from zero, so the second comment line is
        // header_client_comment_1. The client text occurs in two fields and is reported for both,
        // unlike a line name shared by two lists. ASCII texts such as survey_area are absent.
        EXPECT_EQ(bundle->headerTextChanges,
                  (std::vector<std::string>{
                      "The project name \"\u00C9tudes\" is written \"Etudes\"" + reason,
                      header + "client \"" + societe + "\" is written \"Societe Generale d'Etudes\"" + reason,
                      header + "geophysical_contractor \"Nordsj\u00F8 Geofysikk\" is written \"Nordsjo Geofysikk\"" +
                          reason,
                      header + "header_client_comment_1 \"Bearing 45\u00B0\" is written \"Bearing 45_\"" + reason,
                      "General Information: Info_text_0 \"" + societe + "\" is written \"Societe Generale d'Etudes\"" +
                          reason,
                      "General Information: Info_text_1 \"M/V \u00C5sg\u00E5rd\" is written \"M/V Asgard\"" + reason,
                      "General: version_description \"Premi\u00E8re version\" is written \"Premiere version\"" +
                          reason}));
        // The run's project keeps every text as entered.
        EXPECT_EQ(data->project.info.client, societe);
        EXPECT_EQ(data->project.info.general_info.at(1).text, "M/V \u00C5sg\u00E5rd");
    }

    // ASCII texts are the files' as they are, and nothing is told.
    auto plain = RunResult(Domain::SurveyType::ThreeD);
    plain->project.info.client = "Client";
    const auto bundle = Domain::MakePreplotWriterData(*plain, "survey");
    EXPECT_TRUE(bundle->headerTextChanges.empty());
    // Compares the whole info block, so a change to any field that its equality covers would show,
    // not just one to the client.
    EXPECT_EQ(bundle->project.info, plain->project.info);
    EXPECT_EQ(bundle->projectName, "survey");
}

}  // namespace
