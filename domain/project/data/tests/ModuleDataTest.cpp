/*
 * Exercises a project model end to end on real SQLite files: stored preplot lines, the working
 * geodetic store, survey polygons, OBN input checks and database faults. The tests share a fixture
 * that supplies the folder and a sample project; a test edits that project or writes its files
 * first, then hands a copy to a fresh model and loads it. Some tests assign the project and call a
 * single load step, others go through SetProject, which runs the whole set-up. Tests that need a
 * geodetic store build it first and stop early if that was skipped or failed. Results are read
 * from the model's public state, its generation counters and its error texts.
 */
#include "domain/project/data/ModuleData.h"

#include "app/FileUtils.h"
#include "app/db/SQLite.h"
#include "app/db/tests/DamagedFiles.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "app/DomainRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Domain::ModuleData;
using Domain::PreplotLine;
using Domain::PreplotLineSegment;

// Builds a version 1 line whose segments lie end to end along E, starting at 0, with the N values
// left at their defaults. Lengths {100, 50} give segments 0 to 100 and 100 to 150. The ellipsoidal
// length is made 1.001 times the grid length, so that a test can tell which of the two was summed.
// An empty list gives a line without segments.
PreplotLine Line(int type, const std::string& name, bool reversed, std::vector<double> lengths)
{
    PreplotLine line;
    line.type = type;
    line.version = 1;
    line.name = name;
    line.reversed = reversed;
    double E = 0.0;
    for (double length : lengths) {
        PreplotLineSegment segment;
        segment.E1 = E;
        segment.E2 = E + length;
        segment.grid_len = length;
        segment.ellip_len = length * 1.001;
        E += length;
        line.segments.push_back(segment);
    }
    return line;
}

class ModuleDataTest : public ProjectFixture::ProjectTest {
protected:
    // The connection lives only inside this helper, so it is closed before a model opens the same
    // file. A failed ASSERT here leaves the helper, not the test that called it.
    void StoreLines(std::vector<PreplotLine> lines)
    {
        DB::PreplotDB database(project.GetPreplotDBPath());
        ASSERT_TRUE(database.InsertLines(lines));
    }
};

TEST_F(ModuleDataTest, LoadsStoredLinesSplitByDirection)
{
    // Two sail lines of opposite direction, a CMP line without segments and a receiver line: the
    // load must sort them by type, split the sail lines by direction and keep the empty line.
    StoreLines({Line(0, "S1", false, {100, 50}), Line(0, "S2", true, {200}), Line(1, "C1", false, {}),
                Line(2, "R1", false, {30})});
    ModuleData model(folder.string());
    model.project = project;
    // Five leftover entries in the forward list show that a load replaces what was there: one line
    // must remain, not six.
    model.lines[Domain::SailLinesForward].resize(5);
    model.LoadPreplotLines();
    ASSERT_EQ(model.lines[Domain::SailLines].size(), 2u);
    EXPECT_EQ(model.lines[Domain::SailLines][0].segments.size(), 2u);
    EXPECT_EQ(model.lines[Domain::SailLines][0].segments[1].E1, 100.0);
    ASSERT_EQ(model.lines[Domain::SailLinesForward].size(), 1u);
    EXPECT_EQ(model.lines[Domain::SailLinesForward][0].name, "S1");
    ASSERT_EQ(model.lines[Domain::SailLinesReversed].size(), 1u);
    EXPECT_EQ(model.lines[Domain::SailLinesReversed][0].name, "S2");
    ASSERT_EQ(model.lines[Domain::CMPLines].size(), 1u);
    EXPECT_TRUE(model.lines[Domain::CMPLines][0].segments.empty());
    EXPECT_EQ(model.lines[Domain::CMPLinesForward].size(), 1u);
    EXPECT_EQ(model.lines[Domain::ReceiverLines].size(), 1u);
    // Only sail lines count: 100 + 50 + 200 = 350, with the receiver line's 30 left out. The
    // ellipsoidal total is 350 * 1.001 = 350.35.
    EXPECT_DOUBLE_EQ(model.sailLineTotalGridLength, 350.0);
    EXPECT_DOUBLE_EQ(model.sailLineTotalEllipsoidalLength, 350.35);

    // Version 1 is what Line() stamps on its lines, so this empties the database. The load after
    // it must clear the lists and the totals instead of keeping the earlier ones.
    model.DeleteLinesOfVersion(1);
    model.LoadPreplotLines();
    for (const auto& list : model.lines)
        EXPECT_TRUE(list.empty());
    EXPECT_EQ(model.sailLineTotalGridLength, 0.0);
}

TEST_F(ModuleDataTest, TwoDSurveyWithoutStoredLinesKeepsItsLineFileLines)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    // The database is not empty here: it holds a receiver line but no sail or CMP line. The load
    // must neither wipe the lines already in the model nor bring in the receiver line.
    StoreLines({Line(2, "R1", false, {30})});
    ModuleData model(folder.string());
    model.project = project;
    model.lines[Domain::SailLines].push_back(Line(0, "from file", false, {10}));
    model.lines[Domain::CMPLines].push_back(Line(1, "cmp", false, {10}));
    model.LoadPreplotLines();
    ASSERT_EQ(model.lines[Domain::SailLines].size(), 1u);
    EXPECT_EQ(model.lines[Domain::SailLines][0].name, "from file");
    EXPECT_EQ(model.lines[Domain::CMPLines].size(), 1u);
    EXPECT_TRUE(model.lines[Domain::ReceiverLines].empty());
}

TEST_F(ModuleDataTest, TheWorkingStoreStaysOpenUntilItsFileItsFolderOrItsModeChanges)
{
    MakeWorkingStore();
    // A skip or a failed ASSERT inside a helper returns from the helper alone, so the test has to
    // look for both itself before it relies on the store.
    if (IsSkipped() || HasFatalFailure())
        return;
    project.geometry.polyfile_parms = PolygonFile("polygon.csv", SurveySquare());
    // One change made to a loaded model, and whether the store that was open before it must still
    // be the open one afterwards.
    struct Case {
        const char* change;
        std::function<void(ModuleData&)> apply;
        bool kept;
    };
    const std::string otherFolder = PathOf("other");
    const Case cases[] = {
        {"an edit of the survey", [](ModuleData& model) { model.project.bin_grid.bin_len = 12.5; }, true},
        {"a reload", [](ModuleData& model) { model.Reload(); }, true},
        {"another databases folder", [&](ModuleData& model) { model.databasesFolder = otherFolder; }, false},
        {"read-only", [](ModuleData& model) { model.geodeticStoreReadOnly = true; }, false},
        {"another project file",
         [this](ModuleData& model) {
             // The geodetic file is copied before the project path moves, so that the model finds
             // a store to open under the new name.
             std::filesystem::copy_file(project.GetGeodeticFilePath(), PathOf("copy.gpf"));
             model.project.path = PathOf("copy.kvprj");
         },
         false},
        {"a file put in its place",
         [this](ModuleData& model) {
             // Path and contents stay the same while the file itself is another one. A rename puts
             // the copy in place in one step; the model must notice by more than the name, or it
             // would go on reading the replaced file.
             std::filesystem::copy_file(model.project.GetGeodeticFilePath(), PathOf("moved.gpf"));
             std::filesystem::rename(PathOf("moved.gpf"), model.project.GetGeodeticFilePath());
         },
         false},
    };
    for (const Case& c : cases) {
        // copy_file without options throws when its target exists, so a leftover copy is removed
        // first.
        std::filesystem::remove(PathOf("copy.gpf"));
        ModuleData model(folder.string());
        model.SetProject(project);
        ASSERT_NE(model.workingStore, nullptr) << c.change << ": " << model.GetErrorText();
        // The raw pointer is kept for comparison only. After a change that closes the store it
        // dangles and must not be dereferenced.
        const Domain::EPSG::EPSG_DB* store = model.workingStore.get();
        const unsigned generation = model.GetWorkingStoreGeneration();
        c.apply(model);
        // The change alone need not touch the store; this update is where the model has to compare
        // its settings with the open store and keep or reopen it.
        model.UpdateDerivedData(false);
        ASSERT_NE(model.workingStore, nullptr) << c.change;
        // A new store may take the old one's address: the generation tells them apart.
        EXPECT_EQ(model.GetWorkingStoreGeneration() == generation, c.kept) << c.change;
        if (c.kept)
            EXPECT_EQ(model.workingStore.get(), store) << c.change;
        // Kept or new, the set-up stands on it.
        ASSERT_NE(model.geodetics, nullptr) << c.change;
        // The geodetic set-up refers to the store, so after a reopening it must have been rebuilt
        // on the new one rather than left pointing at the old.
        EXPECT_EQ(model.geodetics->GetWorkingDB(), model.workingStore.get()) << c.change;
        EXPECT_EQ(model.geodetics->GetProjectCRSCode(), 32631) << c.change;
    }
}

// Clearing the store's caches drops the records the model refers to. The model has to fetch its
// bin grid transformation again, report this through a higher generation, and convert coordinates
// just as before.
TEST_F(ModuleDataTest, ADroppedCacheOfTheWorkingStoreGivesTheBinGridItsRecordsAgain)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    project.geometry.polyfile_parms = PolygonFile("polygon.csv", SurveySquare());
    ModuleData model(folder.string());
    model.SetProject(project);
    ASSERT_NE(model.binGridTransformation, nullptr) << model.GetErrorText();
    double I = 0.0, J = 0.0;
    ASSERT_TRUE(model.ProjectedToBinGrid(505000.0, 5605000.0, I, J));
    const unsigned generation = model.GetGeodeticGeneration();

    // Another holder of the store (a CRS window, a rolled-back change) drops its caches.
    model.workingStore->ClearCaches();
    ASSERT_NE(model.binGridTransformation, nullptr);
    // Compares addresses, not contents: the model must hold the very record the store hands out
    // now for that code, not one from before the caches were cleared.
    EXPECT_EQ(model.binGridTransformation,
              model.workingStore->GetCoordOpDAO()->Get(model.binGridTransformation->GetCode()));
    EXPECT_GT(model.GetGeodeticGeneration(), generation);
    double againI = 0.0, againJ = 0.0;
    ASSERT_TRUE(model.ProjectedToBinGrid(505000.0, 5605000.0, againI, againJ));
    EXPECT_DOUBLE_EQ(againI, I);
    EXPECT_DOUBLE_EQ(againJ, J);
}

// A run writes the geodetic file through a connection of its own: the open
// project follows a change of any datum's pick (the secondary CRS's beside the
// survey CRS's), and only a change.
TEST_F(ModuleDataTest, PicksAnotherConnectionChangedAreFollowedForEveryDatum)
{
    // The cases below share one model and one file, and each starts from the picks the previous
    // one left, so their order matters.
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    ModuleData model(folder.string());
    model.SetProject(project);
    ASSERT_NE(model.workingStore, nullptr);
    struct Case {
        const char* what;
        std::int32_t baseCRSCode;
        std::int32_t operationCode;  // 0 clears the pick
        bool followed;
    };
    const Case cases[] = {
        {"the secondary CRS's datum picked", 4230, 1311, true},
        {"picked again", 4230, 1633, true},
        {"another datum picked beside it", 4277, 1314, true},
        {"the same pick written again", 4277, 1314, false},
        {"a pick cleared", 4230, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Picks and generation are taken before the other connection writes. The model compares
        // this earlier list with the file's present picks to decide whether anything changed.
        const auto before = model.GetTransformationPicks();
        const unsigned generation = model.GetGeodeticGeneration();
        {
            // The inner scope closes this second connection before the model looks at the file, as
            // a finished run would.
            const auto run = Domain::EPSG::EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
            Domain::EPSG::TransformationPick_EPSG_DAO(*run).SetPick(c.baseCRSCode, c.operationCode);
        }
        model.FollowTransformationPicks(before);
        // Writing the same pick again must leave the generation alone; otherwise whatever depends
        // on it would be refreshed for nothing.
        EXPECT_EQ(model.GetGeodeticGeneration() != generation, c.followed);
    }
    using Picks = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Datum 4230 went from 1311 to 1633 and was then cleared, which removes its entry rather than
    // leaving one with code 0. The pick for 4277 is what remains.
    EXPECT_EQ(model.GetTransformationPicks(), (Picks{{4277, 1314}}));
}

TEST_F(ModuleDataTest, RecomputesAnEditedSailLine)
{
    ModuleData model(folder.string());
    model.project = project;
    PreplotLine line = Line(0, "S1", false, {100});
    // Moves the end point but leaves the stored length of 100 as it was, which is the state after
    // an edit and before the recomputation.
    line.segments[0].E2 = 30.0;
    line.segments[0].N2 = 40.0;
    model.lines[Domain::SailLines].push_back(line);
    // Index 1 is past the end, as the model has one sail line. The call must do nothing, so the
    // old length is still there.
    model.RecomputeSailLineGeometry(1);
    EXPECT_EQ(model.lines[Domain::SailLines][0].segments[0].grid_len, 100.0);
    model.RecomputeSailLineGeometry(0);
    const PreplotLineSegment& segment = model.lines[Domain::SailLines][0].segments[0];
    // With the start at (0, 0) and the end at (30, 40) the length is sqrt(900 + 1600) = 50. The
    // azimuth is atan2(dE, dN), in radians and clockwise from grid north, so E comes first.
    EXPECT_DOUBLE_EQ(segment.grid_len, 50.0);
    EXPECT_DOUBLE_EQ(segment.grid_az, std::atan2(30.0, 40.0));
    // Without a geodetic set-up the grid values stand in for the ellipsoidal ones.
    EXPECT_DOUBLE_EQ(segment.ellip_len, 50.0);
    model.ComputeSailLineLengths();
    EXPECT_DOUBLE_EQ(model.sailLineTotalGridLength, 50.0);
}

TEST_F(ModuleDataTest, RecomputesOnTheEllipsoidWithAGeodeticSetUp)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    project.general.survey_type = Domain::SurveyType::TwoD;
    ModuleData model(folder.string());
    model.project = project;
    // Opens the store directly instead of through SetProject, since the recomputation needs the
    // geodetic set-up but no survey inputs.
    model.OpenGeodeticDB();
    ASSERT_FALSE(model.HasErrors()) << model.GetErrorText();
    PreplotLine line;
    PreplotLineSegment segment;
    // A line due north at E 500000, the false easting of a UTM zone and so its central meridian.
    // The scale is constant along it, which gives an exact expected length.
    segment.E1 = 500000.0;
    segment.N1 = 5600000.0;
    segment.E2 = 500000.0;
    segment.N2 = 5610000.0;
    line.segments.push_back(segment);
    model.lines[Domain::SailLines].push_back(line);
    model.RecomputeSailLineGeometry(0);
    // The expected length is 10000 / 0.9996, about 10004.0 m. The tolerance of 0.05 m is far below
    // the 4 m between the two, so falling back to the grid length would fail here.
    const PreplotLineSegment& result = model.lines[Domain::SailLines][0].segments[0];
    // On the central meridian the grid is 0.9996 of the ellipsoid.
    EXPECT_NEAR(result.ellip_len, 10000.0 / 0.9996, 0.05);
    EXPECT_NEAR(result.for_az, 0.0, 1e-9);
}

TEST_F(ModuleDataTest, GeographicPolygonFileReadsOnTheFirstLoadWhenTheStoreOpensFirst)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Latitudes and longitudes of a square in UTM zone 31N, as the batch command loads them.
    Domain::ExdatParms polygon =
        PolygonFile("survey.csv", {{51.70, 2.85}, {51.70, 2.88}, {51.72, 2.88}, {51.72, 2.85}});
    polygon.format = "Dd";
    project.geometry.polyfile_parms = polygon;
    ModuleData model(folder.string());
    // Latitudes and longitudes can be projected only once the CRS is known, so the store has to
    // open before the polygon file is read.
    model.geodeticsBeforeInputs = true;
    model.SetProject(project);
    EXPECT_FALSE(model.HasErrors()) << model.GetErrorText();
    ASSERT_EQ(model.surveyPolygon.nodes.size(), 4u);
    // At this latitude 0.12 to 0.15 degrees west of the 3 degree meridian is roughly 8 to 10 km,
    // hence E near 490000. The wide tolerance takes in all four corners, while unprojected degrees
    // or swapped axes would fall far outside.
    for (const auto& node : model.surveyPolygon.nodes) {
        EXPECT_NEAR(node.E, 490000.0, 2500.0);
        EXPECT_NEAR(node.N, 5730000.0, 2500.0);
    }
}

TEST_F(ModuleDataTest, CheckNamesTheSurveyCRSTheStoreLacksFirstForEverySurveyType)
{
    MakeWorkingStore();  // holds 32631 only
    if (IsSkipped() || HasFatalFailure())
        return;
    project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
    // The project names a CRS that the store does not hold, so the geodetic set-up cannot succeed
    // for any survey type.
    project.geodetic.selected_crs_code = 23031;
    const std::string missing = "Geodetic: Project CRS 23031 is not in the working EPSG database";
    // Walks the survey types by counting up, which relies on their values being consecutive from
    // ThreeD to Coil. A type added outside that range would not be tested.
    for (int surveyType = Domain::SurveyType::ThreeD; surveyType <= Domain::SurveyType::Coil; ++surveyType) {
        project.general.survey_type = surveyType;
        ModuleData model(folder.string());
        model.geodeticsBeforeInputs = true;
        model.SetProject(project);
        App::KorvatelProjectChecker checker;
        checker.CheckProject(model);
        const App::StringList& errors = checker.GetErrors();
        // Must stop the test when the list is empty, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(errors.empty()) << surveyType;
        EXPECT_EQ(errors.front(), missing) << surveyType;
        // Both the model and the checker can come across the missing CRS; the user must still see
        // the message once.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), missing), 1) << surveyType;
    }
}

TEST_F(ModuleDataTest, FullLineNamesAndTheEditedFlag)
{
    ModuleData model(folder.string());
    model.project = project;
    PreplotLine line;
    line.name = "1001";
    // An unset project name adds nothing. Once set, it goes in front of the line's own name unless
    // the position is changed to Suffix.
    EXPECT_EQ(model.GetFullLineName(line), "1001");
    model.project.line_name.name = "KV";
    EXPECT_EQ(model.GetFullLineName(line), "KV1001");
    model.project.line_name.pos = Domain::LineNamePosition::Suffix;
    EXPECT_EQ(model.GetFullLineName(line), "1001KV");

    EXPECT_FALSE(model.IsEdited());
    model.SetEdited();
    EXPECT_TRUE(model.IsEdited());
    model.SaveEdits();
    EXPECT_FALSE(model.IsEdited());
    // Saving has already reset the flag, so it is set again to show that Clear resets it too.
    model.SetEdited();
    model.Clear();
    EXPECT_FALSE(model.IsEdited());
}

TEST_F(ModuleDataTest, BinGridDefinitionSwapsTheWidthsForInlineIAxes)
{
    Domain::BinGridParms parms;
    parms.originI = 1001;
    parms.originJ = 2001;
    parms.originE = 500000.0;
    parms.originN = 5600000.0;
    parms.binWidthI = 12.5;
    parms.binWidthJ = 25.0;
    parms.incrementI = 2;
    parms.incrementJ = 4;
    for (bool inlineI : {false, true}) {
        ModuleData model(folder.string());
        model.project = project;
        model.project.bin_grid.iaxis_inline = inlineI;
        model.SetBinGridDefinition(parms);
        const ::BinGridParms& section = model.project.bin_grid;
        EXPECT_EQ(section.bin_wid, inlineI ? 25.0 : 12.5);
        EXPECT_EQ(section.bin_len, inlineI ? 12.5 : 25.0);
        EXPECT_EQ(section.definition_source, Domain::BinGridDefinitionSource::Manual);
        EXPECT_EQ(section.origin_E, 500000.0);
        EXPECT_EQ(section.i_0, 1001.0);
        EXPECT_EQ(section.j_inc, 4.0);
    }
}

TEST_F(ModuleDataTest, OBNSurveyComputesItsReceiverAndSourcePolygons)
{
    MakeOBNSurvey();
    ModuleData model(folder.string());
    model.project = project;
    // Runs the input step alone, without a working store: the node file yields five nodes, from
    // which a four-cornered boundary and then the source polygon are computed.
    model.LoadSurveyInputs();
    EXPECT_FALSE(model.HasErrors()) << model.GetErrorText();
    EXPECT_EQ(model.obnNodes.size(), 5u);
    EXPECT_EQ(model.obnPolygon.nodes.size(), 4u);
    EXPECT_EQ(model.surveyPolygon.nodes.size(), 44u);

    // A receiver distance of 40 is valid as a key but too short for this node layout. So this is
    // an error from the computation, unlike the refused keys in the next test, which give
    // warnings.
    model.project.obn.max_rcvr_dist = 40.0;
    model.LoadSurveyInputs();
    EXPECT_EQ(model.GetErrors(),
              App::StringList{"Error computing OBN Receiver Polygon\n\nTry increasing max receiver distance parameter."});
}

// Nothing is computed from a node file that is not named or not read, nor from
// OBN keys the check refuses: the model tells the key and computes no polygon.
TEST_F(ModuleDataTest, OBNPolygonsAreNotComputedFromKeysOrNodesTheCheckRefuses)
{
    MakeOBNSurvey();
    // One spoiled input, with the complete error and warning lists it must lead to. The lists are
    // compared whole, so an extra message fails as well.
    struct Case {
        const char* name;
        std::function<void(Domain::KorvatelProject&)> change;
        App::StringList errors;
        App::StringList warnings;
    };
    const std::string notComputed = ": the node boundary and the source polygon are not computed";
    const Case cases[] = {
        {"max_rcvr_dist 0", [](auto& p) { p.obn.max_rcvr_dist = 0.0; }, {},
         {"OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number" + notComputed}},
        {"max_rcvr_dist -1", [](auto& p) { p.obn.max_rcvr_dist = -1.0; }, {},
         {"OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number" + notComputed}},
        {"max_rcvr_dist nan",
         [](auto& p) {
             // Mimics a project file with an unreadable number: the value stays 0 and the text is
             // noted apart. The warning must quote that text and not add the one about a positive
             // number.
             p.obn.max_rcvr_dist = 0.0;
             p.unreadable_values[Domain::ProjectSection::OBN] = {"max_rcvr_dist \"nan\" is not a number"};
         },
         {}, {"OBN: max_rcvr_dist \"nan\" is not a number" + notComputed}},
        {"offset_radius 1e17", [](auto& p) { p.obn.offset_radius = 1e17; }, {},
         {"OBN: offset_radius 1e+17 is outside 0 to 100000" + notComputed}},
        // The check names the page and key of a node file not named; nothing is looked for.
        {"no node file", [](auto& p) { p.obn.nodefile_parms.data_file_path.clear(); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleData model(folder.string());
        model.project = project;
        // Changes the model's own copy of the project, so a case does not carry over into the
        // next.
        c.change(model.project);
        model.LoadSurveyInputs();
        EXPECT_EQ(model.GetErrors(), c.errors);
        EXPECT_EQ(model.GetWarnings(), c.warnings);
        EXPECT_TRUE(model.obnPolygon.nodes.empty());
        EXPECT_TRUE(model.surveyPolygon.nodes.empty());
    }
}

// A geodetic file or preplot database that a disk fault damaged, or whose
// tables some other program changed, is the model's database fault: it is in
// the errors and the set-up check, nothing escapes as an exception, and the
// files stay as they were.
TEST_F(ModuleDataTest, DamagedOrAlteredDatabaseIsTheModelsFaultAndStaysAsItIs)
{
    MakeWorkingStore();
    if (IsSkipped() || HasFatalFailure())
        return;
    project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
    StoreLines({Line(0, "S1", false, {100, 50}), Line(1, "C1", false, {100})});
    const std::string geodeticFile = project.GetGeodeticFilePath();
    const std::string preplotDB = project.GetPreplotDBPath();
    {
        // Confirms that the undamaged files load without a fault. The scope ends the model before
        // the bytes are saved as the sound state.
        ModuleData model(folder.string());
        model.SetProject(project);
        ASSERT_EQ(model.GetDatabaseFault(), "") << model.GetErrorText();
    }
    const std::string soundGeodetic = TestSupport::ReadFileBytes(geodeticFile);
    const std::string soundPreplot = TestSupport::ReadFileBytes(preplotDB);
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string fault;  // its beginning
    };
    const std::vector<Case> cases = {
        {"geodetic page", [&] { TestSupport::DamageTablePage(geodeticFile, "epsg_unitofmeasure"); },
         "The project's geodetic database is damaged: " + Utils::GetFullPath(geodeticFile) + "\n"},
        {"geodetic view",
         [&] {
             // The view takes the table's name, so queries still find it. Its condition calls
             // abs() on the smallest 64-bit integer, which has no positive counterpart, and SQLite
             // answers with an integer overflow error.
             DB::SQLite connection(geodeticFile, DB::SQLite::ModeReadWrite);
             // Sound to SQLite, but every read of the unit table fails.
             connection.ExecuteScript("create table units as select * from epsg_unitofmeasure; "
                                      "drop table epsg_unitofmeasure; create view epsg_unitofmeasure as "
                                      "select * from units where abs(-9223372036854775807 - 1) > 0;");
         },
         "DB error: "},
        {"preplot page", [&] { TestSupport::DamageTablePage(preplotDB, "preplot_line_segment"); },
         "The project's preplot database is damaged: " + Utils::GetFullPath(preplotDB) + "\n"},
    };
    for (const Case& c : cases) {
        // Both files are put back first, since the previous case left one of them damaged.
        TestSupport::WriteFileBytes(geodeticFile, soundGeodetic);
        TestSupport::WriteFileBytes(preplotDB, soundPreplot);
        c.damage();
        // Taken after the damage: the model must leave the damaged bytes as it found them, not
        // bring back the sound ones.
        const std::string geodeticBefore = TestSupport::ReadFileBytes(geodeticFile);
        const std::string preplotBefore = TestSupport::ReadFileBytes(preplotDB);

        ModuleData model(folder.string());
        model.SetProject(project);
        // rfind with position 0 tests for a prefix. Only the beginning is fixed, as the rest of
        // the message comes from the database.
        EXPECT_EQ(model.GetDatabaseFault().rfind(c.fault, 0), 0u) << c.name << ": " << model.GetDatabaseFault();
        EXPECT_TRUE(model.HasErrors()) << c.name;
        model.LoadPreplotLines();
        App::KorvatelProjectChecker checker;
        checker.CheckProject(model);
        ASSERT_FALSE(checker.GetErrors().empty()) << c.name;
        EXPECT_EQ(checker.GetErrors().front(), model.GetDatabaseFault()) << c.name;
        // Clears the model before the files are read back, so that anything written while it lets
        // go of them would show too.
        model.Clear();
        // A file SQLite reads whole may be written as ever; a damaged one never.
        if (c.fault.rfind("The project's", 0) == 0) {
            // Compared inside EXPECT_TRUE so that a failure does not print two whole database
            // files.
            EXPECT_TRUE(TestSupport::ReadFileBytes(geodeticFile) == geodeticBefore) << c.name;
            EXPECT_TRUE(TestSupport::ReadFileBytes(preplotDB) == preplotBefore) << c.name;
        }
    }
}

}  // namespace
