// Files of this system's P6/11 and P6/98 writers import back with the bin grid and
// the survey perimeter they were written from.

#include "domain/px11/records/import/P6Importer.h"
#include "domain/px11/records/import/tests/ReaderTrace.h"

#include "domain/preplot/formats/PreplotP611FileWriter.h"
#include "domain/preplot/formats/PreplotP698FileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/preplot/output/tests/OutputFixture.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::P6Importer;
using Domain::PreplotFileWriterData;

// Gives each test a project set up with known numbers and the writer data made from it. A test
// writes a file from that data, reads it back through P6Importer and compares the result with the
// same numbers, so the values set in SetUp are the expected values of the tests below.
class WrittenP6Files : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or a fatal failure inside the two calls above ends only those calls, not this
        // function, so it has to be asked for here before the project is filled in.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        // The P6/11 test expects these figures back: 300 as the J bearing, 25 and 12.5 as the bin
        // widths, and 1 and 1 as the origin. Change them together.
        project.geometry.line_direction = 300.0;
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.info.project_id = "S1";
        project.info.client = "Client";
        model = std::make_unique<Domain::ModuleData>(folder.string());
        model->SetProject(project);
        // A fatal failure here keeps the test body from running, so the tests may use model and
        // data without checking them.
        ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
        ASSERT_NE(model->binGridTransformation, nullptr);
        data = std::make_unique<PreplotFileWriterData>(model->project, folder.string());
        data->projectName = "Survey";
        data->epsg = model->geodetics.get();
        data->binGridCRS = model->binGridCRS;
        data->binGridOperation = model->binGridTransformation;
        data->projectedToBinGrid = model->projectedToBinGrid.get();
        data->binGridToProjected = model->binGridToProjected.get();
        data->binGridExtent.i_min = 1;
        data->binGridExtent.i_max = 100;
        data->binGridExtent.j_min = 1;
        data->binGridExtent.j_max = 50;
        data->surveyPolygon = OutputFixture::Polygon(SurveySquare());
        // Prepare comes after the fields above are filled. A test that needs fullFoldPolygon sets
        // it later, before it makes its writer.
        data->Prepare();
    }

    // The survey square comes back as a perimeter of four nodes, to the centimetre.
    static void ExpectSurveySquare(const P6Importer& importer)
    {
        const ProjectFixture::Points square = SurveySquare();
        bool found = false;
        for (const auto& perimeter : importer.GetSurveyPerimeters()) {
            // The node count is tested first, so nodes[0] to nodes[3] are read only from a
            // perimeter of four nodes. One that starts more than a centimetre from the square's
            // first corner is passed over, not failed, as a file may hold other perimeters.
            if (perimeter.nodeCount != 4 || std::abs(perimeter.nodes[0].e - square[0].first) > 0.01 ||
                std::abs(perimeter.nodes[0].n - square[0].second) > 0.01)
                continue;
            found = true;
            // Corners are compared in order, so the same square run the other way round from the
            // same first corner fails here.
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(perimeter.nodes[k].e, square[k].first, 0.01) << k;
                EXPECT_NEAR(perimeter.nodes[k].n, square[k].second, 0.01) << k;
            }
        }
        // Without this, a file with no matching perimeter would pass, as the loop would have
        // compared nothing.
        EXPECT_TRUE(found);
    }

    // data holds plain pointers into objects that model owns. Members are destroyed in reverse
    // order, so model must stay declared before data to outlive it.
    std::unique_ptr<Domain::ModuleData> model;
    std::unique_ptr<PreplotFileWriterData> data;
};

TEST_F(WrittenP6Files, P611FileImportsBackItsBinGridExtentAndPerimeter)
{
    // A run's full-fold polygon: its definition without positions would be told.
    data->fullFoldPolygon = OutputFixture::Polygon(SurveySquare());
    Domain::PreplotP611FileWriter writer(*data, nullptr);
    writer.Write(PathOf("survey"));
    P6Importer importer(PathOf("survey.P611"));
    ASSERT_TRUE(importer.Import());
    EXPECT_TRUE(importer.HasBinGridParameters());
    const Domain::BinGridParms grid = importer.GetBinGridParameters();
    EXPECT_DOUBLE_EQ(grid.originI, 1.0);
    EXPECT_DOUBLE_EQ(grid.originJ, 1.0);
    EXPECT_DOUBLE_EQ(std::min(grid.binWidthI, grid.binWidthJ), 12.5);
    EXPECT_DOUBLE_EQ(std::max(grid.binWidthI, grid.binWidthJ), 25.0);
    EXPECT_NEAR(grid.bearingJ, 300.0, 1e-6);  // the line direction
    ASSERT_TRUE(importer.HasBinGridExtent());
    EXPECT_DOUBLE_EQ(importer.GetBinGridExtent().IMax, 100.0);
    EXPECT_DOUBLE_EQ(importer.GetBinGridExtent().JMax, 50.0);
    ExpectSurveySquare(importer);
    // Every record the writer makes is sound to the import's own checks.
    EXPECT_EQ(importer.GetReadingStats().RecordsWithMessages, 0);
    // The count above says only that something was reported; this loop fails once for each
    // message, with its line and record code, so the record at fault can be found.
    for (const auto& message : importer.GetMessages())
        ADD_FAILURE() << message.lineNumber << " " << message.recordCode << ": " << message.texts.front();
}

// The written file reads alike whatever the number of threads its records are made on.
TEST_F(WrittenP6Files, P611FileReadsAlikeOnEveryWorkerCount)
{
    Domain::PreplotP611FileWriter writer(*data, nullptr);
    writer.Write(PathOf("survey"));
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    ImportTests::ExpectSameReadingOnWorkers(PathOf("survey.P611"), options);
}

TEST_F(WrittenP6Files, P698FileImportsBackItsFullFoldPerimeter)
{
    data->fullFoldPolygon = OutputFixture::Polygon(SurveySquare());
    Domain::PreplotP698FileWriter writer(*data, nullptr);
    writer.Write(PathOf("survey"));
    P6Importer importer(PathOf("survey.P698"));
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(importer.GetBinGridMethod(), 9666);
    ExpectSurveySquare(importer);
    // ExpectSurveySquare raises only non-fatal failures, so an empty list can get this far; this
    // stops the test before element 0 is read.
    ASSERT_FALSE(importer.GetSurveyPerimeters().empty());
    EXPECT_EQ(importer.GetSurveyPerimeters()[0].name, "Full Fold Coverage 1");
}

// A P6/98 file whose linear unit is not named (no H0600 record) has its lengths taken
// in the project's unit, and the import says so in its messages and its outcome for
// the log; a named unit is converted, unnoted; a unit other than metres without its
// factor gives no length at all, saying why.
TEST_F(WrittenP6Files, P698FileWithoutItsLinearUnitIsTakenInTheProjectsUnitSayingSo)
{
    data->fullFoldPolygon = OutputFixture::Polygon(SurveySquare());
    Domain::PreplotP698FileWriter writer(*data, nullptr);
    writer.Write(PathOf("survey"));
    const std::string written = TestSupport::ReadFile(PathOf("survey.P698"));
    // The cases below work by editing this record. If the writer stopped making it, they would all
    // run on the same unedited text.
    ASSERT_NE(written.find("\nH0600"), std::string::npos);
    struct Case {
        const char* what;
        // Returns the line to put in its place; an empty string drops the record.
        std::function<std::string(const std::string&)> unitRecord;  // the H0600 line as the file has it
        Domain::ProjectGridUnit unit;
        std::string note;   // empty: none
        // It multiplies the northings as well.
        double eastingFactor;  // of the survey square's eastings, as imported; 0: refused
    };
    const Domain::ProjectGridUnit metre;
    const Domain::ProjectGridUnit usFoot{"US survey foot", 1200.0 / 3937.0};
    const auto removed = [](const std::string&) { return std::string(); };
    // The unit's code with its factor columns blank: 2 is not metres, 1 names metres alone.
    const auto noFactor = [](char code) {
        // The code is captured by value because the inner lambda outlives this call. Columns 1 to
        // 32 and 34 to 58 stay as written, column 33 takes the code, and columns 59 to 73 become
        // blanks. The unit's name is thus kept, which is why the expected message speaks of
        // "Metres" with code 2.
        return [code](const std::string& line) {
            return line.substr(0, 32) + code + line.substr(33, 25) + std::string(15, ' ');
        };
    };
    const auto kept = [](const std::string& line) { return line; };
    const std::string named = "The file names no linear unit (no H0600 record): its lengths are taken in ";
    const std::string unfactored = " (H0600): the unit \"Metres\" (code 2) has no factor: columns 59 to 73 are "
                                   "blank: the perimeter Full Fold Coverage 1 is not imported";
    // With no unit named, the figures stay as they are even in a US-foot project, so the factor is
    // 1. When the file names metres, a US-foot project gets them converted: 1000 m becomes 1000 *
    // 3937 / 1200 = 3280.83 feet.
    const Case cases[] = {
        {"no H0600, metre project", removed, metre, named + "metre, the project's unit", 1.0},
        {"no H0600, US-foot project", removed, usFoot, named + "US survey foot, the project's unit", 1.0},
        {"no factor, US-foot project", noFactor('2'), usFoot, unfactored, 0.0},
        {"metres by their code, no factor, US-foot project", noFactor('1'), usFoot, "", 3937.0 / 1200.0},
        {"metres named, metre project", kept, metre, "", 1.0},
        {"metres named, US-foot project", kept, usFoot, "", 3937.0 / 1200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const std::string& line : Utils::Split(written, '\n', true)) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a "starts with" test.
            if (line.rfind("H0600", 0) == 0) {
                const std::string unitLine = c.unitRecord(Utils::TrimRight(line));
                if (!unitLine.empty())
                    text += unitLine + "\r\n";
            } else if (!line.empty()) {
                text += line + "\r\n";
            }
        }
        TestSupport::WriteFile(PathOf("unit.P698"), text);
        P6Importer importer(PathOf("unit.P698"));
        // The unit has to be set before Import, whose positions and notes depend on it.
        importer.SetProjectGridUnit(c.unit);
        ASSERT_TRUE(importer.Import());
        // A refused unit does not fail the import as a whole: Import still returns true, but
        // neither perimeter nor bin grid is there. Each of the two has its own warning, the bin
        // grid's first.
        if (c.eastingFactor == 0.0) {
            EXPECT_TRUE(importer.GetSurveyPerimeters().empty());
            EXPECT_FALSE(importer.HasBinGridParameters());
            const std::vector<std::string> warnings = importer.GetWarnings();
            ASSERT_EQ(warnings.size(), 2u) << Utils::Join(warnings, "\n");
            EXPECT_TRUE(warnings[0].ends_with("are blank: the bin grid is not imported")) << warnings[0];
            EXPECT_TRUE(warnings[1].ends_with(c.note)) << warnings[1];
            continue;
        }
        ASSERT_EQ(importer.GetSurveyPerimeters().size(), 1u);
        const Domain::SurveyPerimeter perimeter = importer.GetSurveyPerimeters()[0];
        ASSERT_EQ(perimeter.nodeCount, 4);
        const ProjectFixture::Points square = SurveySquare();
        for (std::size_t k = 0; k < 4; ++k) {
            // The tolerance is in the project's unit, so in the US-foot cases it is a hundredth of
            // a foot.
            EXPECT_NEAR(perimeter.nodes[k].e, square[k].first * c.eastingFactor, 0.01) << k;
            EXPECT_NEAR(perimeter.nodes[k].n, square[k].second * c.eastingFactor, 0.01) << k;
        }
        std::vector<std::string> notes;
        for (const Domain::P6ImportMessage& message : importer.GetMessages())
            if (message.statusText == "Note")
                notes.insert(notes.end(), message.texts.begin(), message.texts.end());
        const std::vector<std::string> outcome = importer.GetOutcome();
        // A case without a note allows no message of status "Note" at all, whatever its text.
        if (c.note.empty()) {
            EXPECT_TRUE(notes.empty()) << Utils::Join(notes, "\n");
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << Utils::Join(notes, "\n");
        EXPECT_TRUE(notes[0].ends_with(c.note)) << notes[0];
        // The outcome must hold the note's full text exactly once; a repeated line fails as a
        // missing one does.
        EXPECT_EQ(std::count(outcome.begin(), outcome.end(), notes[0]), 1) << Utils::Join(outcome, "\n");
    }
}

}  // namespace
