// The chain of operations between two CRSs: path search, projected, compound
// and bin grid ends, the round through WGS 84, and conversions checked
// against PROJ to the millimetre.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "app/DomainRecords.h"
#include "ChainTestSupport.h"

using namespace Domain::EPSG;
using ChainTest::Graph;
using TransformationTest::Deg;

namespace {

// One millimetre at the earth's surface, in radians of latitude.
constexpr double MillimetreInRadians = 0.001 / 6378137.0;

// Lets a braced list, the empty one included, be passed where the chain takes a vector. The vector
// holds plain pointers, so the Graph that made the operations has to outlive its use.
std::vector<const CoordOp*> Candidates(std::initializer_list<const CoordOp*> list) { return {list}; }

// Reduces the path to pairs of operation code and direction, so that a test can compare order,
// length and direction in one expectation. Projections and bin grid steps do not show up here;
// they lie outside the path's steps.
std::vector<std::pair<int, bool>> StepsOf(const CustomConcatenatedOperation& chain)
{
    std::vector<std::pair<int, bool>> steps;
    for (const CustomConcatenatedOperation::ConcatOp& step : chain.GetPath().steps)
        steps.emplace_back(step.operation->coord_op_code, step.reverse);
    return steps;
}

using Steps = std::vector<std::pair<int, bool>>;

// The last constructor argument asks for the round through WGS 84. Without it equal ends need no
// operation, even though a candidate that touches ED50 is offered. The results are compared
// exactly because no arithmetic may touch the point.
TEST(Chain, SameGeographicCRSWithoutTheRoundHasNoStepsAndReturnsTheInput)
{
    Graph graph;
    const CoordOp* link = graph.ED50ToWGS84();
    CustomConcatenatedOperation chain(Candidates({link}), graph.ed50, graph.ed50, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_FALSE(chain.HasSteps());
    double lat = 55.0 * Deg, lon = 3.0 * Deg;
    ASSERT_TRUE(chain.ConvertGeographic(lat, lon));
    EXPECT_EQ(lat, 55.0 * Deg);
    EXPECT_EQ(lon, 3.0 * Deg);
}

// Both zones rest on WGS 84, so no candidate is needed and the step count stays 0: it counts
// operations between datums, not projections. E and N carry the zone 31 point in and the zone 32
// point out, while lat and lon receive the geographic position in between. The easting falls to
// about 49 km because 2.5°E lies 6.5° west of the zone 32 central meridian at 9°E.
TEST(Chain, ProjectedEndsOnOneBaseRunTheInverseThenTheForwardProjection)
{
    Graph graph;
    CustomConcatenatedOperation chain(Candidates({}), graph.utm31, graph.utm32, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_EQ(chain.GetStepCount(), 0u);
    double lat = 0, lon = 0, E = 465293.728435, N = 5705547.682124;
    ASSERT_TRUE(chain.Convert(lat, lon, E, N));
    // cs2cs -f %.6f +proj=utm +zone=31 +datum=WGS84 +to +proj=utm +zone=32 +datum=WGS84
    EXPECT_NEAR(E, 49035.895148, 0.001);
    EXPECT_NEAR(N, 5725486.713459, 0.001);
    EXPECT_NEAR(lat, 51.5 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 2.5 * Deg, MillimetreInRadians);
}

TEST(Chain, GeographicToUTMAndBackAgreeWithPROJ)
{
    Graph graph;
    // cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84, point 2.5E 51.5N
    CustomConcatenatedOperation forward(Candidates({}), graph.wgs84, graph.utm31, "", false);
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    double lat = 51.5 * Deg, lon = 2.5 * Deg, h = 0, E = 0, N = 0, convergence = 0, scale = 0;
    ASSERT_TRUE(forward.ConvertEx(lat, lon, h, E, N, convergence, scale));
    // The point is 500000 − 465293.73 = 34706.27 m west of the central meridian, where the scale
    // has risen from 0.9996 to about 0.999615, well inside the tolerance above.
    EXPECT_NEAR(E, 465293.728435, 0.001);
    EXPECT_NEAR(N, 5705547.682124, 0.001);
    EXPECT_GT(convergence, 0.0);  // west of the central meridian in the north
    EXPECT_NEAR(scale, 0.99966, 0.0001);

    CustomConcatenatedOperation back(Candidates({}), graph.utm31, graph.wgs84, "", false);
    ASSERT_FALSE(back.HasError()) << back.GetErrorText();
    // Clearing the angles keeps the forward values from passing as results of the inverse. Easting
    // 500000 lies on the central meridian of zone 31, hence the expected longitude of exactly 3°.
    lat = lon = 0;
    E = 500000.0;
    N = 5700000.0;
    ASSERT_TRUE(back.Convert(lat, lon, E, N));
    // cs2cs -f %.10f +proj=utm +zone=31 +datum=WGS84 +to +proj=longlat +datum=WGS84
    EXPECT_NEAR(lat, 51.4511822057 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 3.0 * Deg, MillimetreInRadians);
}

// The datum step runs first and the projection second, so lat and lon come back on WGS 84 and not
// as they were given. The shift moves 55° to 54.99928° and 3° to 2.99854°, which is why the
// easting ends about 93 m west of 500000.
TEST(Chain, ED50GeographicToWGS84UTMThroughOperation1133AgreesWithPROJ)
{
    Graph graph;
    const CoordOp* link = graph.ED50ToWGS84();
    CustomConcatenatedOperation chain(Candidates({link}), graph.ed50, graph.utm31, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_EQ(StepsOf(chain), (Steps{{1133, false}}));
    double lat = 55.0 * Deg, lon = 3.0 * Deg, E = 0, N = 0;
    ASSERT_TRUE(chain.Convert(lat, lon, E, N));
    // cs2cs -f %.6f +proj=longlat +ellps=intl +towgs84=-87,-98,-121 +to +proj=utm +zone=31 +datum=WGS84
    EXPECT_NEAR(E, 499906.725411, 0.001);
    EXPECT_NEAR(N, 6094711.464483, 0.001);
    // cs2cs -f %.10f +proj=longlat +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84
    EXPECT_NEAR(lat, 54.9992814683 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 2.9985418937 * Deg, MillimetreInRadians);
}

// The one candidate is stored from ED50 to WGS 84 while the chain starts on WGS 84, so it has to
// run reversed. Control passes through the inverse projection, the reversed datum step and the
// forward projection on the ED50 ellipsoid.
TEST(Chain, ProjectedToProjectedOnTwoDatumsTurnsTheOperationRound)
{
    Graph graph;
    const CoordOp* link = graph.ED50ToWGS84();
    CustomConcatenatedOperation chain(Candidates({link}), graph.utm31, graph.ed50utm31, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_EQ(StepsOf(chain), (Steps{{1133, true}}));
    // cs2cs -f %.6f +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=utm +zone=31 +datum=WGS84
    // gives 499906.725429 5999788.028751 from 500000 6000000; here the way back.
    double lat = 0, lon = 0, E = 499906.725429, N = 5999788.028751;
    ASSERT_TRUE(chain.Convert(lat, lon, E, N));
    EXPECT_NEAR(E, 500000.0, 0.001);
    EXPECT_NEAR(N, 6000000.0, 0.001);
}

TEST(Chain, DHDNToETRS89ThroughTheBETA2007GridAgreesWithPROJ)
{
    const std::filesystem::path grid = "/usr/share/proj/BETA2007.gsb";
    if (!std::filesystem::exists(grid))
        GTEST_SKIP() << "BETA2007.gsb of proj-data is not installed";
    // The process id in the name keeps test processes that run at the same time from sharing or
    // deleting each other's directory.
    const std::filesystem::path databases =
        std::filesystem::temp_directory_path() / ("chains_databases_" + std::to_string(::getpid()));
    std::filesystem::create_directories(databases / "NTv2");
    // The chain is given the parent directory and the operation a bare file name, so the grid has
    // to stand in the NTv2 subdirectory to be found.
    std::filesystem::copy_file(grid, databases / "NTv2" / "BETA2007.gsb",
                               std::filesystem::copy_options::overwrite_existing);

    Graph graph;
    CoordOp* link = graph.Link(15948, "DHDN to ETRS89 (8)", 9615, "NTv2", graph.dhdn, graph.etrs89,
                               {{8656, 0.0, nullptr, false}});
    // A grid parameter carries a file name instead of a number. It has to be set before the chain
    // is constructed, as the chain's errors are checked straight after.
    link->GetParameterValues().front()->param_value_file_ref = "BETA2007.gsb";
    CustomConcatenatedOperation chain(Candidates({link}), graph.dhdn, graph.etrs89, databases.string(), false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    // cs2cs -d 10 EPSG:4314 EPSG:4258 (operation 15948, grid de_adv_BETA2007):
    // 50N 10E -> 49.9988573028 9.9988114556; 52.5N 13.4E -> 52.4985944130 13.3982568056
    struct Case {
        double lat, lon, expectedLat, expectedLon;
    };
    // Two points far apart in Germany, so that reading a wrong cell or swapping the axes would not
    // pass at both.
    for (const Case& c : {Case{50.0, 10.0, 49.9988573028, 9.9988114556},
                          Case{52.5, 13.4, 52.4985944130, 13.3982568056}}) {
        double lat = c.lat * Deg, lon = c.lon * Deg;
        ASSERT_TRUE(chain.ConvertGeographic(lat, lon)) << chain.GetErrorText();
        EXPECT_NEAR(lat, c.expectedLat * Deg, MillimetreInRadians);
        EXPECT_NEAR(lon, c.expectedLon * Deg, MillimetreInRadians);
    }
    std::filesystem::remove_all(databases);
}

// Operation 1 may run both ways and operation 2 forwards only, as the last argument of Offsets
// says. The offsets are in arc seconds, latitude first: going from X to Z adds 1 + 3 = 4 to the
// latitude and 2 + 4 = 6 to the longitude.
TEST(Chain, PathUsesForwardAndReverseStepsAsTheirCodesAllow)
{
    Graph graph;
    CoordRefSys* x = graph.Node(9001001);
    CoordRefSys* y = graph.Node(9001002);
    CoordRefSys* z = graph.Node(9001003);
    const CoordOp* a = graph.Offsets(1, x, y, 1.0, 2.0, true);
    const CoordOp* b = graph.Offsets(2, y, z, 3.0, 4.0, false);

    CustomConcatenatedOperation forward(Candidates({a, b}), x, z, "", false);
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    EXPECT_EQ(StepsOf(forward), (Steps{{1, false}, {2, false}}));
    double lat = 10.0 * Deg, lon = 20.0 * Deg;
    ASSERT_TRUE(forward.ConvertGeographic(lat, lon));
    EXPECT_NEAR(lat, 10.0 * Deg + 4.0 * TransformationTest::ArcSec, 1e-15);
    EXPECT_NEAR(lon, 20.0 * Deg + 6.0 * TransformationTest::ArcSec, 1e-15);

    // B cannot run backwards, so nothing leads from Z to X.
    CustomConcatenatedOperation backward(Candidates({a, b}), z, x, "", false);
    ASSERT_TRUE(backward.HasError());
    // rfind with position 0 can match nowhere but at the start, so this tests the prefix; the next
    // expectation fixes the whole text with both codes.
    EXPECT_EQ(backward.GetErrorText().rfind("Unable to find operations to convert between ", 0), 0u);
    EXPECT_EQ(backward.GetErrorText(),
              "Unable to find operations to convert between source CRS 9001003 and target CRS 9001001");

    // From Y to X, A runs reversed.
    CustomConcatenatedOperation reverse(Candidates({a, b}), y, x, "", false);
    ASSERT_FALSE(reverse.HasError()) << reverse.GetErrorText();
    EXPECT_EQ(StepsOf(reverse), (Steps{{1, true}}));
}

// Length decides before list order. The three-step path has the earliest candidates, 11 to 13, and
// still loses to the two-step paths; between those two the position of the first operation in the
// list decides.
TEST(Chain, TakesTheFirstOfTheShortestPaths)
{
    Graph graph;
    CoordRefSys* x = graph.Node(1);
    CoordRefSys* p = graph.Node(2);
    CoordRefSys* q = graph.Node(3);
    CoordRefSys* r = graph.Node(4);
    CoordRefSys* s = graph.Node(5);
    CoordRefSys* z = graph.Node(6);
    // Three steps through P and Q, two through R, two through S; the R path
    // has the earlier first candidate. The S path uses a stored-backwards
    // first step, which counts as the reverse of its candidate.
    const std::vector<const CoordOp*> candidates = {
        graph.Offsets(11, x, p, 0, 0), graph.Offsets(12, p, q, 0, 0), graph.Offsets(13, q, z, 0, 0),
        graph.Offsets(14, s, x, 0, 0), graph.Offsets(15, x, r, 0, 0), graph.Offsets(16, r, z, 0, 0),
        graph.Offsets(17, s, z, 0, 0)};
    CustomConcatenatedOperation chain(candidates, x, z, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    // Candidate 14 comes before 15, so its reverse seeds the first two-step path.
    EXPECT_EQ(StepsOf(chain), (Steps{{14, true}, {17, false}}));
    // The path records the codes of its two ends, X = 1 and Z = 6, whatever the direction of the
    // steps between them.
    EXPECT_EQ(chain.GetPath().fromCode, 1);
    EXPECT_EQ(chain.GetPath().toCode, 6);
}

TEST(Chain, SearchIsBoundedInDepthAndWorkOnADenseCandidateList)
{
    Graph graph;
    // A line of ten links: nine steps are found, ten are beyond the search.
    std::vector<CoordRefSys*> line;
    // Codes 100 to 110 make eleven nodes and so ten links. Node 9 is nine steps from the start and
    // node 10 is ten, which places the two chains below on either side of the limit.
    for (int code = 100; code <= 110; ++code)
        line.push_back(graph.Node(code));
    std::vector<const CoordOp*> candidates;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        candidates.push_back(graph.Offsets(static_cast<int>(200 + i), line[i], line[i + 1], 0, 0));
    CustomConcatenatedOperation nine(candidates, line[0], line[9], "", false);
    ASSERT_FALSE(nine.HasError()) << nine.GetErrorText();
    EXPECT_EQ(nine.GetStepCount(), 9u);
    CustomConcatenatedOperation ten(candidates, line[0], line[10], "", false);
    EXPECT_TRUE(ten.HasError());

    // Every pair of forty CRSs linked both ways, the target unreachable: a
    // search that kept every path would need about 1560^9 of them.
    std::vector<CoordRefSys*> crowd;
    for (int code = 300; code < 340; ++code)
        crowd.push_back(graph.Node(code));
    std::vector<const CoordOp*> dense;
    int code = 1000;
    // Skipping the diagonal leaves 40·39 = 1560 directed links. A search that remembers which CRSs
    // it has reached handles these quickly, while one that lists paths would in practice never
    // return.
    for (CoordRefSys* from : crowd) {
        for (CoordRefSys* to : crowd) {
            if (from != to)
                dense.push_back(graph.Offsets(code++, from, to, 0, 0));
        }
    }
    // No candidate touches this CRS, so the search has to exhaust what it can reach before it
    // reports failure.
    CoordRefSys* island = graph.Node(999);
    CustomConcatenatedOperation none(dense, crowd.front(), island, "", false);
    EXPECT_TRUE(none.HasError());
    // The same crowded list must still give the direct link, not a detour of equal ends.
    CustomConcatenatedOperation one(dense, crowd.front(), crowd.back(), "", false);
    ASSERT_FALSE(one.HasError()) << one.GetErrorText();
    EXPECT_EQ(one.GetStepCount(), 1u);
}

// Equal ends with the round requested run out to WGS 84 with the first candidate and back with the
// second. The same operation may fill both places; its second use is reversed. The result is
// compared to a millimetre, not exactly, because the point really passes through both
// transformations.
TEST(Chain, RoundThroughWGS84UsesBothOperations)
{
    Graph graph;
    CoordOp* out = graph.ED50ToWGS84();
    CustomConcatenatedOperation chain(Candidates({out, out}), graph.ed50, graph.ed50, "", true);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_EQ(StepsOf(chain), (Steps{{1133, false}, {1133, true}}));
    double lat = 55.0 * Deg, lon = 3.0 * Deg;
    ASSERT_TRUE(chain.ConvertGeographic(lat, lon));
    EXPECT_NEAR(lat, 55.0 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 3.0 * Deg, MillimetreInRadians);

    // The round accepts exactly two operations, and a third is refused at construction. The code
    // in the message is that of the CRS at both ends, ED50.
    CustomConcatenatedOperation three(Candidates({out, out, out}), graph.ed50, graph.ed50, "", true);
    ASSERT_TRUE(three.HasError());
    EXPECT_EQ(three.GetErrorText(), "Must have exactly two WGS84 operations for 4230");
}

// The chain itself is valid and has two steps; what fails is the geocentric call, which needs a
// single transformation. Its message becomes the chain's error text although construction
// succeeded.
TEST(Chain, GeocentricStepNeedsAOneStepChain)
{
    Graph graph;
    CoordRefSys* middle = graph.Node(4999);
    const CoordOp* a = graph.Offsets(1, graph.ed50, middle, 0, 0);
    const CoordOp* b = graph.Offsets(2, middle, graph.wgs84, 0, 0);
    CustomConcatenatedOperation chain(Candidates({a, b}), graph.ed50, graph.wgs84, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    double lat = 0, lon = 0, h = 0, X = 0, Y = 0, Z = 0;
    EXPECT_FALSE(chain.ApplyGeocentricStep(lat, lon, h, X, Y, Z));
    EXPECT_EQ(chain.GetErrorText(), "Must be only one transformation in CC op for geocentric transformation");
}

TEST(Chain, CompoundSourceUsesItsHorizontalComponentAndReturnsNoHeight)
{
    Graph graph;
    CoordRefSys* vertical = graph.CRS("MSL height", 7, nullptr);
    CoordRefSys* compound = graph.CRS("WGS 84 / UTM zone 31N + MSL height", KindCompound, nullptr);
    compound->coord_ref_sys_code = 9705;
    // The compound has no coordinates of its own for the chain to use: the search and the
    // projection work from this horizontal part, here UTM zone 31.
    compound->SetHorizontalCRS(graph.utm31);
    compound->SetVerticalCRS(vertical);
    CustomConcatenatedOperation chain(Candidates({}), compound, graph.wgs84, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    // A height of 25 goes in and must come back as 0, so a caller does not mistake the untouched
    // input for a converted height.
    double lat = 0, lon = 0, h = 25.0, E = 500000.0, N = 5700000.0;
    ASSERT_TRUE(chain.Convert3D(lat, lon, h, E, N));
    EXPECT_EQ(h, 0.0);
    EXPECT_NEAR(lat, 51.4511822057 * Deg, MillimetreInRadians);

    // Taking the component away affects the chain built next. The message names the compound's own
    // code, 9705, since there is no horizontal CRS to name.
    compound->SetHorizontalCRS(nullptr);
    CustomConcatenatedOperation broken(Candidates({}), compound, graph.wgs84, "", false);
    EXPECT_EQ(broken.GetErrorText(), "Invalid source CRS 9705, invalid compound horizontal component");
}

// Each row fails for its own reason: a null end, a projected CRS with no base, or two datums with
// no candidate between them. The texts tell source from target, so the rows with the orphan appear
// once on either side.
TEST(Chain, RefusesMissingAndIncompleteEnds)
{
    Graph graph;
    CoordRefSys* orphan = graph.CRS("Projected without base", KindProjected, nullptr, graph.metre);
    orphan->coord_ref_sys_code = 3999;
    struct Case {
        const CoordRefSys* source;
        const CoordRefSys* target;
        const char* text;
    };
    for (const Case& c : {Case{nullptr, graph.wgs84, "Invalid source or target CRS"},
                          Case{graph.wgs84, nullptr, "Invalid source or target CRS"},
                          Case{orphan, graph.wgs84, "Invalid source CRS 3999"},
                          Case{graph.wgs84, orphan, "Invalid target CRS 3999"},
                          Case{graph.wgs84, graph.ed50,
                               "Unable to find operations to convert between source CRS 4326 and target CRS 4230"}}) {
        CustomConcatenatedOperation chain(Candidates({}), c.source, c.target, "", false);
        EXPECT_TRUE(chain.HasError());
        EXPECT_EQ(chain.GetErrorText(), c.text);
        // After a failed construction a conversion must return false and leave the caller's
        // latitude as it was.
        double lat = 1.0, lon = 2.0;
        EXPECT_FALSE(chain.ConvertGeographic(lat, lon));
        EXPECT_EQ(lat, 1.0);
    }
}

// A path exists, since the operation links the right CRSs, but its method has no transformation
// behind it. The error has to appear at construction; otherwise ED50 coordinates would be handed
// out as WGS 84.
TEST(Chain, StepWithoutTransformationFailsInsteadOfPassingThePointThrough)
{
    Graph graph;
    const CoordOp* unsupported = graph.Link(7, "Unsupported", 9604, "Molodensky", graph.ed50, graph.wgs84, {});
    CustomConcatenatedOperation chain(Candidates({unsupported}), graph.ed50, graph.wgs84, "", false);
    ASSERT_TRUE(chain.HasError());
    EXPECT_EQ(chain.GetErrorText(), "Molodensky\n\nMethod not supported - contact Vorn");
    double lat = 55.0 * Deg, lon = 3.0 * Deg;
    EXPECT_FALSE(chain.ConvertGeographic(lat, lon));

    // A conversion failure is reported, and the chain still serves later points.
    CoordOp* link = graph.ED50ToWGS84();
    CustomConcatenatedOperation good(Candidates({link}), graph.ed50, graph.wgs84, "", false);
    ASSERT_FALSE(good.HasError());
    // NaN makes the transformation itself fail at run time, which is a different failure from the
    // one above: the chain was built without error.
    lat = NAN;
    EXPECT_FALSE(good.ConvertGeographic(lat, lon));
    EXPECT_EQ(good.GetErrorText(), "Unable to compute coordinate transformation");
    // Both values are set again because conversion works in place and the failed call may have
    // altered them.
    lat = 55.0 * Deg;
    lon = 3.0 * Deg;
    EXPECT_TRUE(good.ConvertGeographic(lat, lon));
}

// The path has one step, the concatenated operation, and the summary list has three entries: the
// parent first and then its parts in running order. The parts are not candidates themselves; they
// are reached through SetSteps alone.
TEST(Chain, SummariesListConcatenatedStepsAfterTheirOperation)
{
    Graph graph;
    CoordRefSys* middle = graph.Node(4999);
    CoordOp* a = graph.Offsets(1, graph.ed50, middle, 0, 0);
    CoordOp* b = graph.Offsets(2, middle, graph.wgs84, 0, 0);
    CoordOp* both = graph.Link(3, "Both", 0, "", graph.ed50, graph.wgs84, {}, true, 2);
    // The parent carries no method of its own, so the chain can compute nothing from it directly
    // and has to work through its steps.
    both->SetMethod(nullptr);
    both->SetSteps({a, b});
    CustomConcatenatedOperation chain(Candidates({both}), graph.ed50, graph.wgs84, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    const std::vector<Domain::TransformationSummary> summaries = chain.GetTransformationSummaries();
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].transformation.code, 3);
    EXPECT_EQ(summaries[1].transformation.code, 1);
    EXPECT_EQ(summaries[2].transformation.code, 2);
}

// EPSG Guidance Note 7-2 bin grid example (method 9666) over WGS 84 / UTM 31N.
struct BinGridGraph : Graph {
    // The projected CRS may belong to another Graph, as in the tests below. That graph has to
    // outlive this one's use, because the operation refers to its CRS.
    BinGridGraph(CoordRefSys* projected)
    {
        Datum* engineering = Make<Datum>();
        engineering->datum_type = 2;
        binGrid = CRS("Survey bin grid", KindEngineering, engineering, bin);
        binGrid->coord_ref_sys_code = 9300001;
        // Stored from bin grid to projected CRS, with the lengths in metres to match the UTM axes.
        // The order of ends matters: the chain finds the projected CRS of a bin grid through this
        // operation.
        operation = Link(9400001, "Bin grid to projected", 9666, "P6 I=J+90 seismic bin grid coordinate operation",
                         binGrid, projected,
                         {{8733, 1.0, bin, false},
                          {8734, 1.0, bin, false},
                          {8735, 456781.0, metre, false},
                          {8736, 5836723.0, metre, false},
                          {8737, 0.99984, unity, false},
                          {8738, 25.0, metre, false},
                          {8739, 12.5, metre, false},
                          {8740, 20.0, degree, false},
                          {8741, 1.0, unity, false},
                          {8742, 1.0, unity, false}});
    }
    CoordRefSys* binGrid = nullptr;
    CoordOp* operation = nullptr;
};

// The target is the very CRS the bin grid is laid out on, so neither a datum step nor a projection
// is called for. The bin grid operation is used at the end of the chain and not counted as a step,
// hence HasSteps is false.
TEST(Chain, BinGridSourceOnTheTargetCRSTurnsNodesIntoGridCoordinates)
{
    Graph base;
    BinGridGraph graph(base.utm31);
    CustomConcatenatedOperation chain(Candidates({graph.operation}), graph.binGrid, base.utm31, "", false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    EXPECT_FALSE(chain.HasSteps());
    EXPECT_EQ(chain.GetBinGridProjectedCRS(), base.utm31);
    double I = 300.0, J = 247.0, E = 0, N = 0;
    // The node travels in the first two arguments, which carry latitude and longitude for other
    // chains, and the map position arrives in the last two.
    ASSERT_TRUE(chain.Convert(I, J, E, N)) << chain.GetErrorText();
    EXPECT_NEAR(E, 464855.62, 0.005);
    EXPECT_NEAR(N, 5837055.90, 0.005);
}

// The bins lie on ED50 / UTM 31 and the other end is WGS 84. The first chain goes from node to
// map, to ED50 and by operation 1133 to WGS 84; the second goes the whole way back. Both receive
// the same candidates and have to tell the bin grid operation from the datum step.
TEST(Chain, BinGridTargetOnAnotherDatumRunsStepsProjectionAndBinGridStep)
{
    Graph graph;
    BinGridGraph bins(graph.ed50utm31);
    CoordOp* link = graph.ED50ToWGS84();
    const std::vector<const CoordOp*> candidates = {bins.operation, link};

    // The geographic position of node (300, 247) on WGS 84, found through the reverse chain.
    CustomConcatenatedOperation fromBins(candidates, bins.binGrid, graph.wgs84, "", false);
    ASSERT_FALSE(fromBins.HasError()) << fromBins.GetErrorText();
    double lat = 300.0, lon = 247.0, E = 0, N = 0;
    // The call replaces the node in lat and lon with the WGS 84 position and leaves the ED50 map
    // position in E and N. The second chain starts from these values.
    ASSERT_TRUE(fromBins.Convert(lat, lon, E, N));
    EXPECT_NEAR(E, 464855.62, 0.005);

    CustomConcatenatedOperation toBins(candidates, graph.wgs84, bins.binGrid, "", false);
    ASSERT_FALSE(toBins.HasError()) << toBins.GetErrorText();
    EXPECT_EQ(StepsOf(toBins), (Steps{{1133, true}}));
    double E2 = 0, N2 = 0;
    ASSERT_TRUE(toBins.Convert(lat, lon, E2, N2));
    // Within a millimetre: bins are 25 m by 12.5 m, and the geocentric
    // translation on the 2D domain is not exactly its own inverse.
    EXPECT_NEAR(lat, 300.0, 0.001 / 25.0);  // I
    EXPECT_NEAR(lon, 247.0, 0.001 / 12.5);  // J
    EXPECT_NEAR(E2, E, 0.001);
    EXPECT_NEAR(N2, N, 0.001);
}

// Without its operation a bin grid has no link to any projected CRS, and the message names the bin
// grid's code. With the operation present, a bin grid at both ends is still an error and not an
// empty chain.
TEST(Chain, BinGridWithoutItsOperationOrAtBothEndsIsRefused)
{
    Graph graph;
    BinGridGraph bins(graph.utm31);
    CustomConcatenatedOperation missing(Candidates({}), bins.binGrid, graph.wgs84, "", false);
    EXPECT_EQ(missing.GetErrorText(),
              "Unable to find projected CRS for bin grid transformation for source CRS 9300001");
    CustomConcatenatedOperation both(Candidates({bins.operation}), bins.binGrid, bins.binGrid, "", false);
    EXPECT_TRUE(both.HasError());
}

// The reference store built from PROJ's proj.db by korvatel-epsg-build (the
// ctest fixture korvatel_epsg_reference_store_build makes it); skipped when
// it has not been built.
class ReferenceStore : public ::testing::Test {
protected:
    // A skip or a fatal failure in SetUp keeps the test body from running, so the tests below can
    // rely on an open store.
    void SetUp() override
    {
        const std::filesystem::path path = std::filesystem::path(KORVATEL_BINARY_DIR) / "epsg" / "epsg_v10.db";
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "reference store " << path << " not built";
        databases = std::filesystem::temp_directory_path() / ("chains_reference_" + std::to_string(::getpid()));
        std::filesystem::create_directories(databases / "NTv2");
        const std::filesystem::path grid = "/usr/share/proj/BETA2007.gsb";
        // A missing grid is no reason to skip here, because the other tests do without it; the
        // test that needs it looks for the copy.
        if (std::filesystem::exists(grid))
            std::filesystem::copy_file(grid, databases / "NTv2" / "BETA2007.gsb",
                                       std::filesystem::copy_options::overwrite_existing);
        store = EPSG_DB::OpenReference(path.string(), databases.string());
        // OpenReference can fail by returning null or by returning a store with an error, so both
        // are tested and the text is read only from a store that exists.
        ASSERT_TRUE(store && !store->HasError()) << (store ? store->GetErrorText() : "");
    }
    void TearDown() override
    {
        // The store was given the directory when it was opened, so it is released before the
        // directory is removed.
        store.reset();
        std::error_code ignored;
        // TearDown also runs after SetUp has skipped. In that case the path was never assigned,
        // and the check keeps remove_all from being called on it. The error code overload stops a
        // failed clean-up from throwing.
        if (!databases.empty())
            std::filesystem::remove_all(databases, ignored);
    }

    // Both lookups hand out plain pointers obtained through the store, so they are used within the
    // test body, before TearDown closes it.
    const CoordRefSys* CRS(int code) { return store->GetCoordRefSysDAO()->Get(code); }
    const CoordOp* Operation(int code) { return store->GetCoordOpDAO()->Get(code); }

    std::filesystem::path databases;
    std::unique_ptr<EPSG_DB> store;
};

// The points and expected values match those of the test on the hand-built Graph. What differs is
// the origin of the definitions: ellipsoid, projection parameters and units are read from the
// store here, so a failure in this test alone points to the stored data or its reading.
TEST_F(ReferenceStore, WGS84AndUTM31NConvertBothWaysAsPROJDoes)
{
    CustomConcatenatedOperation forward(Candidates({}), CRS(4326), CRS(32631), databases.string(), false);
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    double lat = 51.5 * Deg, lon = 2.5 * Deg, E = 0, N = 0;
    ASSERT_TRUE(forward.Convert(lat, lon, E, N));
    // cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +datum=WGS84
    EXPECT_NEAR(E, 465293.728435, 0.001);
    EXPECT_NEAR(N, 5705547.682124, 0.001);

    CustomConcatenatedOperation back(Candidates({}), CRS(32631), CRS(4326), databases.string(), false);
    ASSERT_FALSE(back.HasError()) << back.GetErrorText();
    lat = lon = 0;
    E = 500000.0;
    N = 5700000.0;
    ASSERT_TRUE(back.Convert(lat, lon, E, N));
    EXPECT_NEAR(lat, 51.4511822057 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 3.0 * Deg, MillimetreInRadians);
}

TEST_F(ReferenceStore, ED50ToWGS84UTMThroughOperation1133AsPROJDoes)
{
    // The operation is handed in by code and not searched for in the store; the chain chooses
    // among the candidates it is given. If the lookup returned null, the construction check below
    // is where that would have to surface.
    CustomConcatenatedOperation chain(Candidates({Operation(1133)}), CRS(4230), CRS(32631), databases.string(),
                                      false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    double lat = 55.0 * Deg, lon = 3.0 * Deg, E = 0, N = 0;
    ASSERT_TRUE(chain.Convert(lat, lon, E, N)) << chain.GetErrorText();
    // cs2cs -f %.6f +proj=longlat +ellps=intl +towgs84=-87,-98,-121 +to +proj=utm +zone=31 +datum=WGS84
    EXPECT_NEAR(E, 499906.725411, 0.001);
    EXPECT_NEAR(N, 6094711.464483, 0.001);
}

TEST_F(ReferenceStore, DHDNToETRS89ThroughTheBETA2007GridAsPROJDoes)
{
    // Looks for the copy that SetUp made in this test's own directory, which is the one the chain
    // is given.
    if (!std::filesystem::exists(databases / "NTv2" / "BETA2007.gsb"))
        GTEST_SKIP() << "BETA2007.gsb of proj-data is not installed";
    // In contrast to the hand-built version nothing sets the file name here, so the grid reference
    // stored with operation 15948 has to lead to the copied file.
    CustomConcatenatedOperation chain(Candidates({Operation(15948)}), CRS(4314), CRS(4258), databases.string(),
                                      false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    // cs2cs -d 10 EPSG:4314 EPSG:4258 (operation 15948): 50N 10E -> 49.9988573028 9.9988114556
    double lat = 50.0 * Deg, lon = 10.0 * Deg;
    ASSERT_TRUE(chain.ConvertGeographic(lat, lon)) << chain.GetErrorText();
    EXPECT_NEAR(lat, 49.9988573028 * Deg, MillimetreInRadians);
    EXPECT_NEAR(lon, 9.9988114556 * Deg, MillimetreInRadians);
}

}  // namespace
