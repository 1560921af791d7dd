// A 3D survey inside a detailed polygon (thousands of nodes, as traced from a coastline) with
// detailed exclusion polygons lays out the same lines, shot points and full-fold polygons when
// the polygon's edges and the swaths are filed by place as when every edge and every swath is
// tried, and when the steps that stay clear of the edges are taken untested as when every
// step is tested.

#include "app/Logger.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// count nodes round (E0, N0): a wavy ring of mean radius r.
ProjectFixture::Points WavyRing(int count, double E0, double N0, double r, double phase)
{
    ProjectFixture::Points points;
    for (int i = 0; i < count; ++i) {
        // The angle runs clockwise from north, with sine for E and cosine for N, so node 0 lies
        // due north of the centre. The ring is left open: the last node stops one step short of
        // node 0 and does not repeat it.
        const double a = 2 * M_PI * i / count;
        // The radius stays between 0.82 r and 1.18 r and has one value per angle, so the ring does
        // not cross itself. With r 4000 and phase 0.3, node 0 gets 4000 * (1 + 0.15 * 0.2955),
        // about 4177. The faster wave turns 97 times round the ring, about 31 nodes a wave at 3000
        // nodes.
        const double radius = r * (1.0 + 0.15 * std::sin(5 * a + phase) + 0.03 * std::sin(97 * a));
        points.emplace_back(E0 + radius * std::sin(a), N0 + radius * std::cos(a));
    }
    return points;
}

class PolygonEdgeIndexRunTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or fatal failure raised inside a helper returns from that helper only, so SetUp
        // has to look for one itself before it fills in the project.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.vessel.sources = {{1, -25.0, -200.0}, {2, 25.0, -200.0}};
        project.vessel.SetDefaultStreamers(2, 1, 240, 100.0, -300.0);
        project.vessel.CentreStreamers();
        project.bin_grid.bin_len = 6.25;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.ndp = 6;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    }

    // The processing data after a run with the edges filed or every one tried, the clear
    // steps taken untested or every step tested.
    std::unique_ptr<Domain::PreplotData> Run(bool indexEdges, bool clearSteps = true)
    {
        // Each run reads data of its own from the same project, so two runs differ only in the two
        // switches, and the second does not start from lines the first laid out.
        auto data = ProcessingFixture::PrepareData(project, folder.string());
        Domain::PreplotProcessor3D processor;
        processor.SetData(data.get(), &logger);
        // Both switches have to be set before Run, which does the whole layout in one call.
        processor.IndexPolygonEdges(indexEdges);
        processor.takeClearSteps = clearSteps;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
        // run the data still goes back to the caller, whose comparison then fails or passes on its
        // own.
        EXPECT_TRUE(processor.Run()) << processor.GetErrorText();
        return data;
    }

    Logger logger{false};
};

void ExpectSameNodes(const NodeVec& filed, const NodeVec& every, const std::string& what)
{
    // A size mismatch must stop here, since the loop uses the first vector's size to index both.
    // It leaves only this helper; the caller goes on to its next check.
    ASSERT_EQ(filed.size(), every.size()) << what;
    for (std::size_t i = 0; i < filed.size(); ++i) {
        // Compared bit for bit, with no tolerance: the shortcuts may only leave out work, not
        // change a rounding.
        EXPECT_EQ(filed[i].E, every[i].E) << what << " node " << i;
        EXPECT_EQ(filed[i].N, every[i].N) << what << " node " << i;
    }
}

void ExpectSameRun(const Domain::PreplotData& run, const Domain::PreplotData& expected)
{
    // Goes through every line type the array holds, not just the sail lines, so a difference in
    // any derived kind of line shows too.
    for (int type = 0; type < static_cast<int>(std::size(run.lines)); ++type) {
        const auto& lines = run.lines[type];
        const auto& wanted = expected.lines[type];
        ASSERT_EQ(lines.size(), wanted.size()) << "line type " << type;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].name, wanted[i].name) << type << " " << i;
            ASSERT_EQ(lines[i].segments.size(), wanted[i].segments.size()) << type << " " << i;
            for (std::size_t s = 0; s < lines[i].segments.size(); ++s) {
                const Domain::PreplotLineSegment& a = lines[i].segments[s];
                const Domain::PreplotLineSegment& b = wanted[i].segments[s];
                EXPECT_TRUE(a.E1 == b.E1 && a.N1 == b.N1 && a.E2 == b.E2 && a.N2 == b.N2 && a.fsp == b.fsp &&
                            a.lsp == b.lsp && a.num_sp == b.num_sp)
                    << "line type " << type << " line " << i << " segment " << s;
            }
        }
    }
    ExpectSameNodes(run.fullFoldPolygon.nodes, expected.fullFoldPolygon.nodes, "full-fold polygon");
    ASSERT_EQ(run.fullFoldExclusionPolygons.size(), expected.fullFoldExclusionPolygons.size());
    for (std::size_t k = 0; k < run.fullFoldExclusionPolygons.size(); ++k)
        ExpectSameNodes(run.fullFoldExclusionPolygons[k].nodes, expected.fullFoldExclusionPolygons[k].nodes,
                        "full-fold exclusion polygon " + std::to_string(k));
}

}  // namespace

TEST_F(PolygonEdgeIndexRunTest, DetailedPolygonsGiveTheSameLinesShotPointsAndFullFoldPolygons)
{
    struct Case {
        std::string name;
        double lineDirection;
        bool iInline;
    };
    project.geometry.polyfile_parms = PolygonFile("survey.csv", WavyRing(3000, 505000, 5605000, 4000, 0.3));
    // The first exclusion lies wholly inside: its centre is about 1118 from the survey's and it
    // reaches at most 826 further, while the survey ring is nowhere nearer than 3280. The second
    // straddles the edge: due east the survey ends near E 509693 and the exclusion near E 509774.
    project.geometry.excl_polyfile_parms = {
        PolygonFile("inner.csv", WavyRing(400, 504000, 5604500, 700, 1.0)),
        PolygonFile("edge.csv", WavyRing(300, 509000, 5605000, 800, 2.0))};
    for (const Case& c : {Case{"north", 0.0, false}, Case{"east", 90.0, false}, Case{"oblique", 35.0, false},
                          Case{"I in-line at 300 degrees", 300.0, true}}) {
        SCOPED_TRACE(c.name);
        project.geometry.line_direction = c.lineDirection;
        project.bin_grid.iaxis_inline = c.iInline;
        // Clear steps are taken untested in both runs by default, so the filing of the edges is
        // the only difference between them.
        const auto filed = Run(true);
        const auto every = Run(false);
        // Two empty results would compare as equal, so the run must first prove that it laid out a
        // real survey.
        ASSERT_GT(filed->lines[Domain::SailLines].size(), 40u);
        EXPECT_GT(filed->fullFoldPolygon.GetNodeCount(), 8);
        ExpectSameRun(*filed, *every);
    }
}

// Shapes, directions, bin alignments and exclusions (inside, across the edge, detailed) of 3D
// and OBN surveys: the same lines when only the steps near an edge are tested.
TEST_F(PolygonEdgeIndexRunTest, StepsClearOfTheEdgesGiveTheSameLinesUntested)
{
    struct Case {
        std::string name;
        ProjectFixture::Points polygon;
        std::vector<ProjectFixture::Points> exclusions;
        double lineDirection;
        bool iInline;
        bool centreTarget;
        bool obn;
    };
    const ProjectFixture::Points square = {{500000, 5600000}, {510000, 5600000}, {510000, 5610000}, {500000, 5610000}};
    const ProjectFixture::Points inner = {{504000, 5604000}, {506000, 5604000}, {506000, 5606000}, {504000, 5606000}};
    // Runs from 1000 inside the square's east side at E 510000 to 1000 outside it.
    const ProjectFixture::Points edge = {{509000, 5601000}, {511000, 5601000}, {511000, 5602000}, {509000, 5602000}};
    const ProjectFixture::Points wavy = WavyRing(3000, 505000, 5605000, 4000, 0.3);
    const std::vector<ProjectFixture::Points> wavyExclusions = {WavyRing(400, 504000, 5604500, 700, 1.0),
                                                                WavyRing(300, 509000, 5605000, 800, 2.0)};
    const std::vector<Case> cases = {
        {"square, north", square, {}, 0.0, false, false, false},
        {"square with exclusions, east", square, {inner, edge}, 90.0, false, false, false},
        {"square with exclusions, oblique, bin centres", square, {inner, edge}, 35.0, false, true, false},
        {"detailed, north", wavy, wavyExclusions, 0.0, false, false, false},
        {"detailed, I in-line at 300 degrees, bin centres", wavy, wavyExclusions, 300.0, true, true, false},
        // Its edges filed and its clearance made on threads of their own.
        {"6,000 nodes, 15 degrees", WavyRing(6000, 505000, 5605000, 4000, 0.7), wavyExclusions, 15.0, false,
         false, false},
        {"OBN square with an exclusion, 20 degrees", square, {inner}, 20.0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.geometry.polyfile_parms = PolygonFile("survey.csv", c.polygon);
        // The project is kept from case to case, so the last case's exclusions have to go before
        // this one's are added.
        project.geometry.excl_polyfile_parms.clear();
        for (std::size_t k = 0; k < c.exclusions.size(); ++k)
            project.geometry.excl_polyfile_parms.push_back(
                PolygonFile("exclusion" + std::to_string(k) + ".csv", c.exclusions[k]));
        project.geometry.line_direction = c.lineDirection;
        project.bin_grid.iaxis_inline = c.iInline;
        project.bin_grid.target_alignment =
            c.centreTarget ? Domain::PolygonAlignment::BinCentre : Domain::PolygonAlignment::BinEdge;
        // Nothing sets the survey type or the manual bin width back, so an OBN case has to stay
        // last in the list; a case after it would run as OBN too.
        if (c.obn) {
            project.general.survey_type = Domain::SurveyType::OBN;
            // A grid of 20 by 20 nodes, 450 apart, from (500500, 5600500) to (509050, 5609050),
            // which lies inside the square.
            std::string nodes;
            for (int line = 0; line < 20; ++line) {
                for (int node = 0; node < 20; ++node)
                    nodes += std::to_string(500500 + 450 * line) + "," + std::to_string(5600500 + 450 * node) + "\n";
            }
            // PolygonFile is called without points just for its file parameters; the path is then
            // set to the node text written here.
            project.obn.nodefile_parms = PolygonFile("nodes.csv", {});
            project.obn.nodefile_parms.data_file_path = Write("nodes.csv", nodes);
            project.obn.offset_radius = 500.0;
            project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
            project.bin_grid.bin_wid = 25.0;
        }
        // The edges are filed in both runs, so only the testing of the clear steps differs.
        const auto untested = Run(true, true);
        const auto tested = Run(true, false);
        ASSERT_GT(untested->lines[Domain::SailLines].size(), 10u);
        ExpectSameRun(*untested, *tested);
    }
}
