/*
 * Checks how CommonModuleData reads polygon and line files, keeps the polygons in the preplot
 * database and notices later changes on either side. A test writes input files, sets them in the
 * fixture's project and calls Load, which gives a new model over the same folder and database.
 * StoredRows and StoredNodes then read the database through connections of their own, so what is
 * stored is compared apart from what the model holds in memory. Loading again stands for opening
 * the project anew. Sub type 0 rows hold the nodes as the file gave them, sub type 1 rows the
 * moved ones.
 */
#include "domain/project/data/CommonModuleData.h"

#include "app/SeriesStats.h"
#include "app/db/SQLite.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "app/DomainRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Domain::CommonModuleData;
using Domain::PreplotPolygon;
using ProjectFixture::Points;

// Keeps just the coordinates, in node order, so that polygons can be compared with literal point
// lists by a plain ==. The comparison is exact; tests with computed coordinates use EXPECT_NEAR
// instead.
Points PointsOf(const NodeVec& nodes)
{
    Points points;
    for (const poly_node_struct& node : nodes)
        points.emplace_back(node.E, node.N);
    return points;
}

class InputPolygonsTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // PolygonFile writes the file as well as giving its parameters. Tests that call it again
        // under the same name therefore replace the file on disk, even where they ignore the
        // result.
        project.geometry.polyfile_parms = PolygonFile("survey.csv", Square);
    }

    // The model takes the fixture's project as it stands at the call, so a test must change the
    // project first. The result of LoadSurveyInputs is dropped here: a test that cares about
    // failure asks HasErrors or calls LoadSurveyInputs itself.
    std::unique_ptr<CommonModuleData> Load()
    {
        auto model = std::make_unique<CommonModuleData>(folder.string());
        model->project = project;
        model->LoadSurveyInputs();
        return model;
    }

    // The stored polygon rows of the version and type as (sub type, idx) pairs in id order.
    std::vector<std::pair<int, int>> StoredRows(int type, int version = 1)
    {
        // Opened by the path of the fixture's project, not through a model, so a model that works
        // on a temporary database does not affect what is read here.
        DB::PreplotDB database(project.GetPreplotDBPath());
        std::vector<PreplotPolygon> rows;
        const DB::SQLWhere filter("where version=? and type=? order by id",
                                  {std::int64_t{version}, std::int64_t{type}});
        database.preplotPolygonDao->SelectAll(rows, &filter);
        std::vector<std::pair<int, int>> keys;
        // The id order is part of what tests compare: {{1, 0}, {0, 0}} asks for the row of moved
        // nodes to have a lower id than the row of file nodes.
        for (const PreplotPolygon& row : rows)
            keys.emplace_back(row.sub_type, row.idx);
        return keys;
    }

    // Looks in version 1 only. A missing row gives an empty list, the same as a row without nodes,
    // so a test that indexes the result relies on the row being there.
    Points StoredNodes(int type, int subType, int idx = 0)
    {
        DB::PreplotDB database(project.GetPreplotDBPath());
        PreplotPolygon polygon;
        const DB::SQLWhere filter("where version=1 and type=? and sub_type=? and idx=?",
                                  {std::int64_t{type}, std::int64_t{subType}, std::int64_t{idx}});
        if (!database.preplotPolygonDao->SelectOne(&filter, polygon))
            return {};
        // This model serves only to call LoadPolygonNodes. It is given no project, so the survey
        // offset set by a test is not among its settings and the nodes are seen as stored.
        CommonModuleData reader(folder.string());
        reader.LoadPolygonNodes(&database, polygon);
        return PointsOf(polygon.nodes);
    }

    // Has four corners from the origin; nodes[1] is (100, 0), the one most edits below move to an
    // easting of 150.
    const Points Square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
};

// Follows one polygon through load, edit, save, second load and reload. An untouched polygon needs
// one row, since its nodes equal those of the file; once a node has moved, the file's nodes get a
// row of their own so that the edit can still be told from the file.
TEST_F(InputPolygonsTest, StoresOneRowUnadjustedAndTwoAfterANodeMoved)
{
    auto model = Load();
    ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_FALSE(model->ArePolygonsChanged());

    // Moves (100, 0) to (150, 0) in memory only. The database learns of it with SaveInputPolygons,
    // after which the polygon counts as unchanged although it still differs from its file.
    model->surveyPolygon.nodes[1].E = 150.0;
    EXPECT_TRUE(model->ArePolygonsChanged());
    model->SaveInputPolygons();
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey), (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}}));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 1)[1], std::make_pair(150.0, 0.0));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
    EXPECT_FALSE(model->ArePolygonsChanged());

    // A new model takes the stored polygon, moved nodes and file nodes both, even
    // though the file has changed meanwhile.
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{5, 5}, {6, 5}, {6, 6}});
    // The stored polygon wins here because it was edited. An unedited one would be replaced by the
    // changed file, as PolygonFileChangedSinceItWasReadIsReadAgainWithANote shows.
    auto reloaded = Load();
    EXPECT_EQ(PointsOf(reloaded->surveyPolygon.nodes), PointsOf(model->surveyPolygon.nodes));
    EXPECT_EQ(PointsOf(reloaded->surveyPolygon.file_nodes), Square);

    // Reading the file again replaces both rows by one.
    reloaded->ReloadSurveyPolygon();
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), (Points{{5, 5}, {6, 5}, {6, 6}}));
}

// The offset belongs to the polygon in memory and is taken off for storing. Were it stored too,
// the next load would add it a second time.
TEST_F(InputPolygonsTest, StoresNodesWithoutTheSurveyOffset)
{
    project.survey_offset.apply_to_survey_polygon = true;
    project.survey_offset.range = 100.0;
    // A range of 100 at bearing 90 shifts due east: E grows by 100 * sin 90 = 100 and N by 100 *
    // cos 90 = 0, up to rounding, hence the tolerances below.
    project.survey_offset.bearing = 90.0;
    auto model = Load();
    EXPECT_NEAR(model->surveyPolygon.nodes[0].E, 100.0, 1e-9);
    EXPECT_NEAR(model->surveyPolygon.nodes[0].N, 0.0, 1e-9);

    model->surveyPolygon.nodes[2].N = 300.0;
    model->SaveInputPolygons();
    // Saving must leave the model as it was: the offset is still applied and the first node still
    // lies at E 100, not at 0 as in the stored copy.
    EXPECT_TRUE(model->surveyPolygon.offset_applied);
    EXPECT_NEAR(model->surveyPolygon.nodes[0].E, 100.0, 1e-9);
    // The corner (100, 100) stood at (200, 100) with the offset and was moved to (200, 300).
    // Without the offset it is stored as (100, 300), so the edit survives while the shift does
    // not.
    const Points adjusted = StoredNodes(PreplotPolygon::Survey, 1);
    ASSERT_EQ(adjusted.size(), 4u);
    EXPECT_NEAR(adjusted[0].first, 0.0, 1e-9);
    EXPECT_NEAR(adjusted[2].first, 100.0, 1e-9);
    EXPECT_NEAR(adjusted[2].second, 300.0, 1e-9);
}

// Having no nodes means there is nothing to save, not that the stored polygon is to be deleted.
// Such a polygon does not count as changed either, or the model would keep asking to be saved.
TEST_F(InputPolygonsTest, EmptyPolygonLeavesTheStoredRowsInPlace)
{
    auto model = Load();
    model->surveyPolygon.nodes.clear();
    model->SaveInputPolygons();
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
    EXPECT_FALSE(model->ArePolygonsChanged());
}

TEST_F(InputPolygonsTest, LoadsTheFullFoldPolygonsOfTheVersion)
{
    auto model = Load();
    {
        // The inner block limits the life of this connection, so it is closed before
        // LoadFullFoldPolygons reads the rows back.
        auto database = model->OpenPreplotDB(false);
        PreplotPolygon fullFold;
        fullFold.type = PreplotPolygon::FullFold;
        fullFold.nodes = {poly_node_struct::Make(1, 1), poly_node_struct::Make(9, 1), poly_node_struct::Make(9, 9)};
        model->SavePolygon(database.get(), fullFold);
        for (int idx : {0, 1}) {
            // Each hole starts as a copy of the full fold triangle and gets another last node, (5,
            // 5) for idx 0 and (5, 6) for idx 1. That difference shows below that the holes come
            // back in idx order.
            PreplotPolygon hole = fullFold;
            hole.type = PreplotPolygon::FullFoldExclusion;
            hole.idx = idx;
            hole.nodes.pop_back();
            hole.nodes.push_back(poly_node_struct::Make(5, 5 + idx));
            model->SavePolygon(database.get(), hole);
        }
    }
    model->LoadFullFoldPolygons();
    EXPECT_EQ(PointsOf(model->fullFoldPolygon.nodes), (Points{{1, 1}, {9, 1}, {9, 9}}));
    ASSERT_EQ(model->fullFoldExclusionPolygons.size(), 2u);
    EXPECT_EQ(PointsOf(model->fullFoldExclusionPolygons[1].nodes), (Points{{1, 1}, {9, 1}, {5, 6}}));
    // Full fold polygons are put in the database directly and come from no input file, so there
    // are no file nodes to load with them.
    EXPECT_TRUE(model->fullFoldExclusionPolygons[0].file_nodes.empty());

    // The survey extent holds the survey polygon and every line end.
    Domain::PreplotLine line;
    Domain::PreplotLineSegment segment;
    // Chosen so that each source sets two of the four bounds: the segment gives the lowest E (-20)
    // and the highest N (250), the square the highest E (100) and the lowest N (0). Leaving out
    // either one would fail the checks.
    segment.E1 = -20;
    segment.N1 = 50;
    segment.E2 = 40;
    segment.N2 = 250;
    line.segments.push_back(segment);
    model->lines[Domain::ReceiverLines].push_back(line);
    const Utils::CoordSeriesStats extent = model->GetSurveyExtent();
    EXPECT_EQ(extent.GetMinE(), -20.0);
    EXPECT_EQ(extent.GetMaxE(), 100.0);
    EXPECT_EQ(extent.GetMinN(), 0.0);
    EXPECT_EQ(extent.GetMaxN(), 250.0);
}

// An exclusion polygon's idx is the position of its file in the project's list, not its place in
// exclusionPolygons. The two part as soon as one file gives no polygon.
TEST_F(InputPolygonsTest, FailedExclusionFileKeepsItsPlace)
{
    // The second file has a single node, too few for a polygon. Files 0 and 2 load, so the model
    // holds two polygons, at places 0 and 1 but with idx 0 and 2.
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}}),
                                            PolygonFile("b.csv", {{1, 1}}),
                                            PolygonFile("c.csv", {{30, 30}, {40, 30}, {40, 40}})};
    auto model = Load();
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(model->exclusionPolygons[0].idx, 0);
    EXPECT_EQ(model->exclusionPolygons[1].idx, 2);
    EXPECT_EQ(StoredRows(PreplotPolygon::Exclusion), (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}}));

    // File index 2 is the third file, whatever position its polygon holds.
    PolygonFile("c.csv", {{50, 50}, {60, 50}, {60, 60}});
    // Taken as a place in exclusionPolygons, 2 would be out of range, as just two are held. Taken
    // as a file index it finds the polygon at place 1.
    model->ReloadExclusionPolygon(2);
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), (Points{{10, 10}, {20, 10}, {20, 20}}));
    EXPECT_EQ(PointsOf(model->exclusionPolygons[1].nodes), (Points{{50, 50}, {60, 50}, {60, 60}}));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Exclusion, 0, 2), (Points{{50, 50}, {60, 50}, {60, 60}}));

    // The mended file comes in at its own place.
    PolygonFile("b.csv", {{70, 70}, {80, 70}, {80, 80}});
    model->ReloadExclusionPolygon(1);
    // The polygon of file 1 is inserted between its neighbours and not appended, so
    // exclusionPolygons stays in order of idx.
    ASSERT_EQ(model->exclusionPolygons.size(), 3u);
    EXPECT_EQ(model->exclusionPolygons[1].idx, 1);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[1].nodes), (Points{{70, 70}, {80, 70}, {80, 80}}));

    // Removes the row with idx 2 alone; the rows of files 0 and 1 keep their indexes.
    model->DeleteExclusionPolygon(2);
    EXPECT_EQ(StoredRows(PreplotPolygon::Exclusion), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    // Indexes beyond the files are ignored.
    model->DeleteExclusionPolygon(3);
    model->ReloadExclusionPolygon(-1);
    EXPECT_EQ(StoredRows(PreplotPolygon::Exclusion).size(), 2u);
}

// In a survey that is not 2D the survey polygon comes first, and when it fails the exclusion files
// are not loaded, however sound they are.
TEST_F(InputPolygonsTest, SurveyPolygonThatFailsLoadsNoExclusionPolygons)
{
    project.geometry.polyfile_parms.data_file_path = PathOf("missing.csv");
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    auto model = Load();
    EXPECT_TRUE(model->HasErrors());
    EXPECT_TRUE(model->exclusionPolygons.empty());

    // A 2D survey loads its exclusion polygons whatever becomes of its line file.
    project.general.survey_type = Domain::SurveyType::TwoD;
    project.geometry.linefile_parms.data_file_path = PathOf("missing-lines.csv");
    auto twoD = Load();
    EXPECT_EQ(twoD->exclusionPolygons.size(), 1u);
}

// Copying takes both rows of an edited polygon, in the same id order, so the new version still
// knows which nodes were moved and what the file gave.
TEST_F(InputPolygonsTest, CopiesPolygonsToANewVersion)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    auto model = Load();
    model->surveyPolygon.nodes[0].N = -5.0;
    model->SaveInputPolygons();
    // Set in the model's project only. StoredRows is given the version outright and does not
    // depend on the current one.
    model->project.current_version = 2;
    model->CopyPolygonsToVersion(1, 2);
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey, 2), (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}}));
    EXPECT_EQ(StoredRows(PreplotPolygon::Exclusion, 2), (std::vector<std::pair<int, int>>{{0, 0}}));

    // The copies are rows of their own: deleting version 1 must leave both survey rows of version
    // 2.
    model->DeletePolygonsOfVersion(1);
    EXPECT_TRUE(StoredRows(PreplotPolygon::Survey, 1).empty());
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey, 2).size(), 2u);
}

// While a temporary database is in use the model has two paths. GetPreplotDBPath(true) goes on
// naming the project's database, and GetPreplotDBPath(false) names the temporary one until it is
// discarded.
TEST_F(InputPolygonsTest, TemporaryDatabaseTakesRunResultsButNeverInputPolygons)
{
    auto model = Load();
    const std::string projectPath = project.GetPreplotDBPath();
    model->UseTemporaryPreplotDB();
    // Kept in a local because the path is needed after DiscardTemporaryPreplotDB, to check that
    // the file is gone.
    const std::string temporary = model->temporaryPreplotDBPath;
    ASSERT_TRUE(std::filesystem::exists(temporary));
    // rfind with start 0 can match only at the very beginning, so this asks whether the file name
    // starts with "tmp".
    EXPECT_EQ(std::filesystem::path(temporary).filename().string().rfind("tmp", 0), 0u);
    EXPECT_EQ(model->GetPreplotDBPath(true), projectPath);
    EXPECT_EQ(model->GetPreplotDBPath(false), temporary);

    // Deleting a version's polygons acts on the temporary copy only.
    model->DeletePolygonsOfVersion(1);
    // Reads the project's own database, where the survey row must still be, although the model has
    // just deleted the polygons of version 1.
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey).size(), 1u);

    model->DiscardTemporaryPreplotDB();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(model->GetPreplotDBPath(false), projectPath);
    EXPECT_FALSE(model->useTemporaryPreplotDB);
}

// Sets one thing of each kind and checks which of them ClearPreplotData empties. The survey
// polygon, the sail lines and the bin grid extent go; the forward sail lines, the exclusion
// polygons and the CMP definitions stay.
TEST_F(InputPolygonsTest, ClearingRunDataKeepsExclusionPolygonsAndCMPDefinitions)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    auto model = Load();
    model->cmpDefinitions.push_back({1, 1, 25.0});
    model->lines[Domain::SailLines].resize(2);
    model->lines[Domain::SailLinesForward].resize(2);
    model->binGridExtent.last_i = 40.0;
    model->ClearPreplotData();
    EXPECT_TRUE(model->surveyPolygon.nodes.empty());
    EXPECT_TRUE(model->lines[Domain::SailLines].empty());
    EXPECT_EQ(model->lines[Domain::SailLinesForward].size(), 2u);
    EXPECT_EQ(model->exclusionPolygons.size(), 1u);
    EXPECT_EQ(model->cmpDefinitions.size(), 1u);
    EXPECT_EQ(model->binGridExtent.last_i, 0.0);
}

// Gives bookmarks that differ in name and easting; the extent is 10 wide, so Emin 1 goes with Emax
// 11. The northings are left as PlotBookmark sets them.
Domain::PlotBookmark Bookmark(const std::string& name, double Emin)
{
    Domain::PlotBookmark bookmark;
    bookmark.name = name;
    bookmark.extent.Emin = Emin;
    bookmark.extent.Emax = Emin + 10;
    return bookmark;
}

// Saving replaces the whole list, so the old rows must go and the new ones come in a single
// transaction. Otherwise a failure halfway would lose the bookmarks that were there.
TEST_F(InputPolygonsTest, BookmarksAreReplacedWholeOrNotAtAll)
{
    CommonModuleData model(folder.string());
    model.project = project;
    ASSERT_TRUE(model.SavePlotBookmarks({Bookmark("north", 1), Bookmark("south", 2)}));
    std::vector<Domain::PlotBookmark> read = model.GetPlotBookmarks();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "south");

    {
        // The trigger becomes part of the database file, so it also meets the inserts the model
        // makes later through another connection. It refuses just the name 'bad'.
        DB::PreplotDB database(project.GetPreplotDBPath());
        database.GetConnection().Execute(
            "create trigger refuse_bookmark before insert on plot_bookmark when new.name = 'bad' "
            "begin select raise(abort, 'refused'); end");
    }
    // The refused bookmark is second on purpose: "east" has passed the trigger by then and must be
    // taken back too. SQLite's abort undoes only the failing statement, so the earlier ones have
    // to be rolled back by the transaction.
    EXPECT_FALSE(model.SavePlotBookmarks({Bookmark("east", 3), Bookmark("bad", 4)}));
    read = model.GetPlotBookmarks();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "north");

    // An empty list is a valid one: it succeeds and removes the bookmarks, unlike an empty
    // polygon, which leaves its rows in place.
    EXPECT_TRUE(model.SavePlotBookmarks({}));
    EXPECT_TRUE(model.GetPlotBookmarks().empty());
}

// Without a project path there is no database to open. The survey file is still read into memory,
// and the polygon counts as unchanged, since there is nowhere to save it.
TEST_F(InputPolygonsTest, ModelWithoutAProjectFileStoresNothing)
{
    project.path.clear();
    auto model = Load();
    EXPECT_EQ(model->OpenPreplotDB(true), nullptr);
    EXPECT_EQ(model->surveyPolygon.nodes.size(), 4u);
    EXPECT_FALSE(model->ArePolygonsChanged());
    EXPECT_TRUE(model->GetPlotBookmarks().empty());
}

// Removing exclusion files: every remaining file keeps its own stored polygon,
// also one whose nodes were moved, after the model is loaded again.
TEST_F(InputPolygonsTest, RemovingExclusionFilesKeepsEachPolygonWithItsFile)
{
    // Three triangles without a shared node, so a polygon that ends up with the wrong file shows
    // in the comparison.
    const Points a = {{10, 10}, {20, 10}, {20, 20}};
    const Points b = {{30, 30}, {40, 30}, {40, 40}};
    const Points c = {{50, 50}, {60, 50}, {60, 60}};
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", a), PolygonFile("b.csv", b),
                                            PolygonFile("c.csv", c)};
    auto model = Load();
    ASSERT_EQ(model->exclusionPolygons.size(), 3u);
    // The third polygon's first node moved on the plot.
    std::unique_ptr<DB::PreplotDB> database = model->OpenPreplotDB(true);
    // The file nodes must be copied before the node is moved. Done the other way round they would
    // hold 55 as well, and the stored polygon would show no edit.
    model->exclusionPolygons[2].file_nodes = model->exclusionPolygons[2].nodes;
    model->exclusionPolygons[2].nodes[0].E = 55;
    model->SavePolygon(database.get(), model->exclusionPolygons[2]);
    // Closes the test's own connection before the model changes the same database in
    // RemoveExclusionPolygons.
    database.reset();
    const Points movedC = {{55, 50}, {60, 50}, {60, 60}};

    // Removing file 0 moves the others down by one: b.csv goes from 1 to 0 and c.csv from 2 to 1.
    // The file list, the polygons in memory and the stored rows must shift together, as idx is
    // what ties them to each other.
    ASSERT_TRUE(model->RemoveExclusionPolygons({0}));
    ASSERT_EQ(model->project.geometry.excl_polyfile_parms.size(), 2u);
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms[0].data_file_path, PathOf("b.csv"));
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms[1].data_file_path, PathOf("c.csv"));
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(model->exclusionPolygons[0].idx, 0);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), b);
    EXPECT_EQ(model->exclusionPolygons[1].idx, 1);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[1].nodes), movedC);
    EXPECT_EQ(StoredNodes(PreplotPolygon::Exclusion, 0, 0), b);
    // Both rows of the moved polygon take the new idx: sub type 1 with the first node at 55 and
    // sub type 0 with the file's 50. If just one followed, the edit or its base would belong to
    // another file.
    EXPECT_EQ(StoredNodes(PreplotPolygon::Exclusion, 1, 1), movedC);
    EXPECT_EQ(StoredNodes(PreplotPolygon::Exclusion, 0, 1), c);
    EXPECT_TRUE(StoredNodes(PreplotPolygon::Exclusion, 0, 2).empty());

    // The files are read again: the stored polygons come back with their own files.
    project = model->project;
    auto reloaded = Load();
    ASSERT_EQ(reloaded->exclusionPolygons.size(), 2u);
    EXPECT_EQ(PointsOf(reloaded->exclusionPolygons[0].nodes), b);
    EXPECT_EQ(PointsOf(reloaded->exclusionPolygons[1].nodes), movedC);
    EXPECT_FALSE(reloaded->HasErrors()) << reloaded->GetErrorText();
}

TEST_F(InputPolygonsTest, RemovingSeveralExclusionFilesIgnoresRepeatsAndUnknownIndexes)
{
    const Points a = {{10, 10}, {20, 10}, {20, 20}};
    const Points c = {{50, 50}, {60, 50}, {60, 60}};
    const Points d = {{70, 70}, {80, 70}, {80, 80}};
    // The second file has too few nodes: no polygon, so positions and indexes part.
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", a), PolygonFile("b.csv", {{1, 1}}),
                                            PolygonFile("c.csv", c), PolygonFile("d.csv", d)};
    auto model = Load();
    // Three polygons for four files: places 0, 1 and 2 hold idx 0, 2 and 3.
    ASSERT_EQ(model->exclusionPolygons.size(), 3u);
    // Counts as {0, 2}: the repeated 2 must not take a further file, and -1 and 9 name none. That
    // leaves b.csv, now 0, and d.csv, which goes from 3 to 1 because two files before it are gone.
    ASSERT_TRUE(model->RemoveExclusionPolygons({2, 0, 2, -1, 9}));
    ASSERT_EQ(model->project.geometry.excl_polyfile_parms.size(), 2u);
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms[0].data_file_path, PathOf("b.csv"));
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms[1].data_file_path, PathOf("d.csv"));
    // b.csv has no polygon, so the one left is d's, at place 0 but with idx 1. Numbering by place
    // would give it to b.csv.
    ASSERT_EQ(model->exclusionPolygons.size(), 1u);
    EXPECT_EQ(model->exclusionPolygons[0].idx, 1);
    EXPECT_EQ(PointsOf(model->exclusionPolygons[0].nodes), d);
    EXPECT_EQ(StoredRows(PreplotPolygon::Exclusion), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Exclusion, 0, 1), d);

    // Nothing to remove is a success, not an error, whether the list is empty or names no file;
    // the two files stay.
    EXPECT_TRUE(model->RemoveExclusionPolygons({}));
    EXPECT_TRUE(model->RemoveExclusionPolygons({5}));
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms.size(), 2u);
}

// The stored rows have to be changed before the memory is. If the file list shrank first and the
// database then failed, the two would disagree about which idx belongs to which file.
TEST_F(InputPolygonsTest, RemovingExclusionFilesChangesNothingWhenTheDatabaseFails)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}}),
                                            PolygonFile("b.csv", {{30, 30}, {40, 30}, {40, 40}})};
    auto model = Load();
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    // The database's place is taken by a folder: it cannot be opened.
    std::filesystem::remove(project.GetPreplotDBPath());
    std::filesystem::create_directories(project.GetPreplotDBPath());
    EXPECT_FALSE(model->RemoveExclusionPolygons({0}));
    EXPECT_TRUE(model->HasErrors());
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms.size(), 2u);
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_EQ(model->exclusionPolygons[1].idx, 1);
}

// With no project path there are no rows to renumber, so the removal must succeed without a
// database, while b.csv and its polygon still move down to idx 0.
TEST_F(InputPolygonsTest, RemovingExclusionFilesOfAnUnsavedProjectChangesMemoryOnly)
{
    project.path.clear();
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}}),
                                            PolygonFile("b.csv", {{30, 30}, {40, 30}, {40, 40}})};
    auto model = Load();
    ASSERT_TRUE(model->RemoveExclusionPolygons({0}));
    ASSERT_EQ(model->exclusionPolygons.size(), 1u);
    EXPECT_EQ(model->exclusionPolygons[0].idx, 0);
    EXPECT_EQ(model->project.geometry.excl_polyfile_parms[0].data_file_path, PathOf("b.csv"));
}

// A reload must read the new nodes before it lets go of the old ones. Here the read fails, so an
// error is set and both the model and the database keep the square.
TEST_F(InputPolygonsTest, SurveyPolygonReloadFromAMissingFileKeepsThePolygon)
{
    auto model = Load();
    ASSERT_EQ(model->surveyPolygon.nodes.size(), 4u);
    std::filesystem::remove(PathOf("survey.csv"));
    model->ReloadSurveyPolygon();
    EXPECT_TRUE(model->HasErrors());
    EXPECT_EQ(PointsOf(model->surveyPolygon.nodes), Square);
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
}

// The OBN source polygon stands in the survey polygon's place but is never
// stored: whether computed or read from its file, it is unchanged as loaded,
// with or without a preplot database, until a node moves.
TEST_F(InputPolygonsTest, OBNSourcePolygonChangesOnlyWhenANodeMoves)
{
    MakeOBNSurvey();
    project.obn.poly_file = Write("source.csv", "-50,-50\n150,-50\n150,150\n-50,150\n");
    // Each mode starts without a database file, so a row found below could not be left over from
    // the mode before.
    for (int mode : {Domain::SourcePolygonMode::Compute, Domain::SourcePolygonMode::FromFile}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove(project.GetPreplotDBPath());
        project.obn.source_polygon = mode;
        auto model = Load();
        ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
        // Asks for at least four because the computed polygon may have more nodes than the four in
        // source.csv.
        ASSERT_GE(model->surveyPolygon.nodes.size(), 4u);
        EXPECT_FALSE(model->ArePolygonsChanged());
        EXPECT_FALSE(model->IsPolygonChanged(model->surveyPolygon));
        EXPECT_TRUE(StoredRows(PreplotPolygon::Survey).empty());

        // Moving the node back by the same amount clears the change. The answer must therefore
        // come from comparing nodes, not from a flag that an edit sets for good.
        model->surveyPolygon.nodes[1].N += 5.0;
        EXPECT_TRUE(model->ArePolygonsChanged());
        model->surveyPolygon.nodes[1].N -= 5.0;
        EXPECT_FALSE(model->ArePolygonsChanged());
    }
}

}  // namespace

namespace {

// The project's preplot database changed as a killed run or a test leaves it.
void Damage(const std::string& path, const std::string& sql)
{
    // Works past the model on a connection that closes on return, so the next Load finds the
    // database as if it had been left that way.
    DB::SQLite connection(path, DB::SQLite::ModeReadWrite);
    connection.ExecuteScript(sql);
}

}  // namespace

TEST_F(InputPolygonsTest, StoredPolygonWhoseNodesAreMissingIsReadAgainFromItsFile)
{
    struct Case {
        const char* damage;
        const char* sql;
    };
    // Both scripts leave the row in preplot_polygon and take nodes from under it: the first takes
    // them all, the second leaves nodes 0 and 1 of the four, too few for a polygon.
    for (const Case& c : {Case{"no node", "delete from preplot_polygon_node;"},
                          Case{"two nodes", "delete from preplot_polygon_node where idx >= 2;"}}) {
        SCOPED_TRACE(c.damage);
        // Starts each case from a database that the next Load fills anew; otherwise the second
        // case would build on the repair made in the first.
        std::filesystem::remove(project.GetPreplotDBPath());
        (void)Load();
        Damage(project.GetPreplotDBPath(), c.sql);
        auto model = Load();
        EXPECT_FALSE(model->HasErrors()) << model->GetErrorText();
        EXPECT_EQ(PointsOf(model->surveyPolygon.nodes), Square);
        // The list must hold this one note and nothing else. The repair is told to the user as a
        // note, while HasErrors stays false.
        EXPECT_EQ(model->TakeInputNotes(), std::vector<std::string>{
                                               "The stored survey polygon is incomplete: read again from its file " +
                                               PathOf("survey.csv")});
        EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
        // The incomplete row is replaced and not joined by a second one, so there is again a
        // single row.
        EXPECT_EQ(StoredRows(PreplotPolygon::Survey), (std::vector<std::pair<int, int>>{{0, 0}}));
    }
}

TEST_F(InputPolygonsTest, PolygonAndItsNodesAreStoredTogetherOrNotAtAll)
{
    (void)Load();
    // The nodes of the next polygon cannot be written (a full disk, a kill).
    Damage(project.GetPreplotDBPath(), "create trigger refuse before insert on preplot_polygon_node "
                                       "begin select raise(abort, 'disk full'); end;");
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{5, 5}, {60, 5}, {60, 60}});
    // The file has already changed, so this load tries to store the new triangle and
    // ReloadSurveyPolygon tries once more. The trigger refuses the nodes both times, and the old
    // row with its nodes must come through each attempt.
    auto model = Load();
    model->ReloadSurveyPolygon();
    // The stored polygon is the one before, whole.
    EXPECT_EQ(StoredRows(PreplotPolygon::Survey), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
}

// Three models share one database: the first stays open while the file changes, the second loads
// the new file and stores it, the third finds file and store in agreement.
TEST_F(InputPolygonsTest, PolygonFileChangedSinceItWasReadIsReadAgainWithANote)
{
    auto first = Load();
    EXPECT_TRUE(first->TakeInputNotes().empty());
    EXPECT_TRUE(first->FindChangedInputFiles(false).empty());
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{5, 5}, {60, 5}, {60, 60}});
    // The open model sees the change; a new load takes the file.
    const std::vector<Domain::ChangedInputFile> changed = first->FindChangedInputFiles(false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].kind, Domain::ChangedInputFile::SurveyPolygon);
    EXPECT_EQ(changed[0].path, PathOf("survey.csv"));
    // The model's nodes are still those read from the file, so nothing of the user's would be lost
    // by reading it again.
    EXPECT_FALSE(changed[0].edited);
    auto second = Load();
    EXPECT_EQ(PointsOf(second->surveyPolygon.nodes), (Points{{5, 5}, {60, 5}, {60, 60}}));
    EXPECT_EQ(second->TakeInputNotes(),
              std::vector<std::string>{"The survey polygon file " + PathOf("survey.csv") +
                                       " has changed since it was read: read again"});
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), (Points{{5, 5}, {60, 5}, {60, 60}}));
    // Read once: the next load takes the stored polygon without a word.
    auto third = Load();
    EXPECT_TRUE(third->TakeInputNotes().empty());
    EXPECT_TRUE(third->FindChangedInputFiles(false).empty());
    // The open model reads it again when told to.
    first->ReadInputFileAgain(changed[0]);
    EXPECT_EQ(PointsOf(first->surveyPolygon.nodes), (Points{{5, 5}, {60, 5}, {60, 60}}));
    EXPECT_TRUE(first->FindChangedInputFiles(false).empty());
}

// Size and time cannot give this change away, so the load has to compare the nodes in the file
// with the stored ones.
TEST_F(InputPolygonsTest, PolygonFileChangedUnderTheSameSizeAndTimeIsReadAgainNamingWhatChanged)
{
    (void)Load();
    const std::string path = PathOf("survey.csv");
    // Read before the file is rewritten, because writing sets a new time; it is put back at the
    // end, after the last write.
    const auto time = std::filesystem::last_write_time(path);
    // The second node moved by a metre: the same number of bytes, the time of change put back.
    std::string changed = TestSupport::ReadFile(path);
    // Looks for the second corner as the fixture writes it, with six decimals. The assertion stops
    // the test if that form changes, since replace would then be given an invalid position.
    const std::size_t at = changed.find("100.000000,0.000000");
    ASSERT_NE(at, std::string::npos) << changed;
    // Three characters for three, so the size stays the same and (100, 0) becomes (101, 0).
    changed.replace(at, 3, "101");
    TestSupport::WriteFile(path, changed);
    std::filesystem::last_write_time(path, time);
    auto model = Load();
    // The note counts nodes from 1: "node 2" is nodes[1].
    EXPECT_EQ(model->TakeInputNotes(),
              std::vector<std::string>{"The survey polygon file " + path +
                                       " is read again: its nodes differ from those stored, under the same size and "
                                       "time (4 nodes, 4 stored; node 2 differs)"});
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), (Points{{0, 0}, {101, 0}, {100, 100}, {0, 100}}));
}

// Two files change at once, one under an edited polygon and one under an untouched polygon. Only
// the untouched one may be replaced without asking, as reading the other again would throw the
// user's edit away.
TEST_F(InputPolygonsTest, EditedPolygonWhoseFileChangedIsKeptWhenTheUserSaysSo)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    auto model = Load();
    model->surveyPolygon.nodes[1].E = 150.0;
    model->SaveInputPolygons();
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{5, 5}, {60, 5}, {60, 60}});
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {30, 10}, {30, 30}})};
    std::vector<Domain::ChangedInputFile> changed = model->FindChangedInputFiles(false);
    // The survey polygon comes before the exclusion polygon, and the checks below rely on that
    // order.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_TRUE(changed[0].edited);
    EXPECT_EQ(changed[1].kind, Domain::ChangedInputFile::ExclusionPolygon);
    EXPECT_FALSE(changed[1].edited);
    // A new load leaves the edited polygon to the question and takes the other file.
    auto loaded = Load();
    EXPECT_EQ(loaded->surveyPolygon.nodes[1].E, 150.0);
    EXPECT_EQ(PointsOf(loaded->exclusionPolygons.at(0).nodes), (Points{{10, 10}, {30, 10}, {30, 30}}));

    // Settles the entry for the survey polygon alone. The exclusion file is still reported,
    // because this model holds its old nodes even though the load above has stored the new ones.
    model->KeepEditedInput(changed[0]);
    changed = model->FindChangedInputFiles(false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].kind, Domain::ChangedInputFile::ExclusionPolygon);
    // Kept in the store too: a later load asks nothing and keeps the edits.
    auto again = Load();
    EXPECT_EQ(again->surveyPolygon.nodes[1].E, 150.0);
    EXPECT_TRUE(again->FindChangedInputFiles(false).empty());
}

// A file can give other nodes without being touched, when the parameters for reading it change.
// Comparing size and time alone would miss that.
TEST_F(InputPolygonsTest, EditedPolygonWhoseFileIsReadOtherwiseIsAskedAboutOnceKept)
{
    // Five records: the file's first one is a node the start record can leave out.
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{-50, -50}, {0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto model = Load();
    // With the extra first record nodes[2] is the corner (100, 0), which is nodes[1] in the other
    // tests.
    model->surveyPolygon.nodes[2].E = 150.0;
    model->SaveInputPolygons();
    EXPECT_TRUE(model->FindChangedInputFiles(false).empty());
    // The project file edited to start at the second record: the file and its
    // stamp are as they were, what it gives is not.
    project.geometry.polyfile_parms.start_record = 2;
    model->project = project;
    std::vector<Domain::ChangedInputFile> changed = model->FindChangedInputFiles(false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].kind, Domain::ChangedInputFile::SurveyPolygon);
    EXPECT_TRUE(changed[0].edited);
    // A load leaves the edits to the question, as for a changed file.
    auto loaded = Load();
    EXPECT_EQ(loaded->surveyPolygon.nodes[2].E, 150.0);
    ASSERT_EQ(loaded->FindChangedInputFiles(false).size(), 1u);

    // Kept: the file as it now reads is what the edits stand on, here and in
    // the store, and nobody is asked again.
    model->KeepEditedInput(changed[0]);
    EXPECT_TRUE(model->FindChangedInputFiles(false).empty());
    // Keeping replaces just the file's side: file_nodes and the sub type 0 row become the four
    // corners of the square, while the edited nodes remain as they are.
    EXPECT_EQ(PointsOf(model->surveyPolygon.file_nodes), Square);
    EXPECT_EQ(StoredNodes(PreplotPolygon::Survey, 0), Square);
    auto again = Load();
    EXPECT_EQ(again->surveyPolygon.nodes[2].E, 150.0);
    EXPECT_TRUE(again->FindChangedInputFiles(false).empty());
}

namespace {

// A stored database dumped whole, to show that nothing in it changed.
std::string DumpOfInputPolygonStore(const std::string& path)
{
    // Opened for reading only, so taking the dump cannot itself change what is compared.
    DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
    std::string dump;
    // The ids are dumped too, so rows deleted and written again under new ids show up even when
    // their contents are equal.
    auto rows = connection.GetQuery("select id, version, type, sub_type, idx from preplot_polygon order by id");
    while (rows->Step() == DB::StepResult::Row)
        for (int column = 0; column < 5; ++column)
            dump += std::to_string(rows->GetInt(column)) + (column == 4 ? "\n" : ",");
    auto nodes = connection.GetQuery("select preplot_polygon_id, idx, E, N from preplot_polygon_node order by 1, 2");
    // Node 1 of polygon 7 at (100, 0) gives "7,1,100.000000,0.000000". The coordinates have six
    // decimals, so a smaller shift would not show.
    while (nodes->Step() == DB::StepResult::Row)
        dump += std::to_string(nodes->GetInt(0)) + "," + std::to_string(nodes->GetInt(1)) + "," +
                std::to_string(nodes->GetDouble(2)) + "," + std::to_string(nodes->GetDouble(3)) + "\n";
    return dump;
}

// A new modification time (a copy, a touch, a checkout) on the same bytes.
void TouchInputFile(const std::string& path)
{
    // Sets the time 400 days back from the one the file has, far more than a file system rounds
    // away. The file gets older, so a check that looks for newer files only would not notice.
    const auto now = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(path, now - std::chrono::hours(24 * 400));
}

}  // namespace

// A stored copy must not hide that its file can no longer be read: the load fails with a message
// that names the file, and the stored polygons stay as they were for when the file is back.
TEST_F(InputPolygonsTest, StoredPolygonWhoseFileCannotBeReadFailsTheLoadAndLeavesTheStoreAlone)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    // Each case pairs a way to spoil one of the two files with a piece of the message expected for
    // it. The damage function gets the full path, so it can change the contents or put something
    // else in the file's place.
    struct Case {
        const char* fault;
        const char* file;  // survey.csv or a.csv
        std::function<void(const std::string& path)> damage;
        const char* message;  // a part of the reader's message
    };
    // Makes a damage function that writes the given bytes. They are captured by copy because the
    // function is called in the loop below, long after the argument has gone.
    const auto write = [](const std::string& bytes) {
        return [bytes](const std::string& path) { TestSupport::WriteFile(path, bytes); };
    };
    // The number cases cover text, nan, inf and 1e400, which is beyond the range of a double. The
    // last four have no regular file at the path and must be told apart before reading starts.
    const std::vector<Case> cases = {
        {"text in an easting", "survey.csv", write("0,0\nabc,0\n100,100\n0,100\n"), "easting \"abc\" is not a number"},
        {"nan", "survey.csv", write("0,0\nnan,0\n100,100\n0,100\n"), "nan"},
        {"inf", "survey.csv", write("0,0\n100,inf\n100,100\n0,100\n"), "inf"},
        {"1e400", "survey.csv", write("0,0\n1e400,0\n100,100\n0,100\n"), "1e400"},
        {"two nodes", "survey.csv", write("0,0\n100,0\n"), "Polygon has less than 3 nodes"},
        {"empty file", "a.csv", write(""), "a.csv"},
        {"deleted", "survey.csv", [](const std::string& path) { std::filesystem::remove(path); },
         "survey.csv: data file not found"},
        {"a directory", "a.csv",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "a.csv: not a regular file"},
        {"a pipe", "survey.csv",
         [](const std::string& path) {
             std::filesystem::remove(path);
             // Opening a pipe for reading normally waits for a writer, and there is none here, so
             // a reader that did not check the kind of file first would hang.
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         "survey.csv: not a regular file"},
        {"a device", "a.csv",
         [](const std::string& path) {
             std::filesystem::remove(path);
             // /dev/zero never comes to an end, so reading it whole would not finish. The link has
             // to be followed to see that its target is not a regular file.
             std::filesystem::create_symlink("/dev/zero", path);
         },
         "a.csv: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::filesystem::remove(project.GetPreplotDBPath());
        project.geometry.polyfile_parms = PolygonFile("survey.csv", Square);
        // An earlier case may have left something other than a plain file here, and PolygonFile
        // needs the name free to write a.csv again.
        std::filesystem::remove_all(PathOf("a.csv"));
        project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
        // Load drops the result, so loading a second time on the same model shows that the
        // undamaged files are accepted and the store is complete before the dump is taken.
        ASSERT_TRUE(Load()->LoadSurveyInputs());
        const std::string stored = DumpOfInputPolygonStore(project.GetPreplotDBPath());

        c.damage(PathOf(c.file));
        // Built by hand instead of through Load, because the return value of LoadSurveyInputs is
        // what is checked.
        auto model = std::make_unique<CommonModuleData>(folder.string());
        model->project = project;
        EXPECT_FALSE(model->LoadSurveyInputs());
        EXPECT_NE(model->GetErrorText().find(c.message), std::string::npos) << model->GetErrorText();
        EXPECT_NE(model->GetErrorText().find(PathOf(c.file)), std::string::npos) << model->GetErrorText();
        EXPECT_EQ(DumpOfInputPolygonStore(project.GetPreplotDBPath()), stored);
        // Every time, not only the first.
        auto again = std::make_unique<CommonModuleData>(folder.string());
        again->project = project;
        EXPECT_FALSE(again->LoadSurveyInputs());
        // Clears the damaged path for the next case; a pipe left there could block the write of
        // survey.csv. For the link this removes the link itself and not its target.
        std::filesystem::remove_all(PathOf(c.file));
    }
}

// What counts is the nodes a file gives, not its time. Otherwise copying a project would bring up
// notes and questions about files in which nothing has changed.
TEST_F(InputPolygonsTest, PolygonFilesWithTheSameNodesUnderANewStampAreNoChange)
{
    project.geometry.excl_polyfile_parms = {PolygonFile("a.csv", {{10, 10}, {20, 10}, {20, 20}})};
    auto open = Load();
    const std::string stored = DumpOfInputPolygonStore(project.GetPreplotDBPath());
    // A copy of the project, a touch, a checkout: the same nodes.
    TouchInputFile(PathOf("survey.csv"));
    TouchInputFile(PathOf("a.csv"));
    EXPECT_TRUE(open->FindChangedInputFiles(false).empty());
    auto loaded = Load();
    EXPECT_FALSE(loaded->HasErrors()) << loaded->GetErrorText();
    EXPECT_TRUE(loaded->TakeInputNotes().empty());
    EXPECT_TRUE(loaded->FindChangedInputFiles(false).empty());
    // The ids are the same as well, so the polygons were not stored again just because their files
    // have a new time.
    EXPECT_EQ(DumpOfInputPolygonStore(project.GetPreplotDBPath()), stored);

    // An edited polygon keeps its edits over a touched file, and no question is asked.
    open->surveyPolygon.nodes[1].E = 150.0;
    open->SaveInputPolygons();
    // Takes the time back by another 400 days, so it differs once more from the one the earlier
    // load saw.
    TouchInputFile(PathOf("survey.csv"));
    EXPECT_TRUE(open->FindChangedInputFiles(false).empty());
    auto edited = Load();
    EXPECT_EQ(edited->surveyPolygon.nodes[1].E, 150.0);
    EXPECT_TRUE(edited->TakeInputNotes().empty());

    // New nodes are a change, told as before.
    project.geometry.polyfile_parms = PolygonFile("survey.csv", {{5, 5}, {60, 5}, {60, 60}});
    const std::vector<Domain::ChangedInputFile> changed = open->FindChangedInputFiles(false);
    ASSERT_EQ(changed.size(), 1u);
    // The same polygon that was passed over in silence is now reported as edited, so the touched
    // file has not blunted the check for real changes.
    EXPECT_TRUE(changed[0].edited);
}

TEST_F(InputPolygonsTest, LineFileWithTheSameBytesUnderANewStampIsNoChange)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    project.geometry.linefile_parms = PolygonFile("lines.csv", {{0, 0}, {100, 0}});
    project.geometry.linefile_parms.Type = Domain::ExdatType::Lines;
    project.geometry.linefile_parms.format = "nxy";
    // PolygonFile is used above only for its parameters. What it wrote has no line names, so the
    // contents are replaced here by records that begin with the name L1.
    TestSupport::WriteFile(PathOf("lines.csv"), "L1,0,0\nL1,100,0\n");
    auto open = Load();
    ASSERT_FALSE(open->HasErrors()) << open->GetErrorText();
    TouchInputFile(PathOf("lines.csv"));
    EXPECT_TRUE(open->FindChangedInputFiles(false).empty());
    // The new easting of 200 has as many digits as 100, so the size is the same and only the bytes
    // tell the two files apart.
    TestSupport::WriteFile(PathOf("lines.csv"), "L1,0,0\nL1,200,0\n");
    ASSERT_EQ(open->FindChangedInputFiles(false).size(), 1u);
    EXPECT_EQ(open->FindChangedInputFiles(false)[0].kind, Domain::ChangedInputFile::LineFile);
}
