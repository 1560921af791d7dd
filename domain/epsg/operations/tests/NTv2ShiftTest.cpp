/*
 * Checks the shifts computed from a loaded grid: which sub-grid and nodes serve a point, how the
 * shift fades outside the boundary, and whether the inverse leads back to the start. The expected
 * values come from formulas that match the nodes of the synthetic grid, so they can be worked out
 * at any point of it. Tests go through the static functions of NTv2GridFile in degrees and through
 * the NTv2 object in radians. The last test compares installed real grids with stored reference
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/operations/tests/NTv2TestSupport.h"

using Domain::EPSG::NTv2;
using Domain::EPSG::NTv2GridFile;
using Domain::EPSG::NTv2GridPoint;
using Domain::EPSG::NTv2Position;
using namespace NTv2Test;

namespace {

// Degrees in one arc second; the formulas below give seconds, while points are in degrees.
constexpr double Second = 1.0 / 3600.0;
constexpr double DegToRad = 0.017453292519943295;

// ThreeGridFile's GRIDA shifts at (lon, lat) in seconds: latitude north, longitude west positive.
double LatShiftA(double lon, double lat) { return 1.0 + 2.0 * lat + 3.0 * (3.0 - lon); }
// Both formulas are linear in longitude and latitude, so interpolating between nodes reproduces
// them exactly and tests may use them away from nodes. At (2.5, 0.5) the latitude shift is 1 + 1 +
// 1.5 = 3.5 and the westward shift 4 - 0.5 + 0.25 = 3.75 seconds.
double LonShiftWestA(double lon, double lat) { return 4.0 - lat + 0.5 * (3.0 - lon); }

// Loads the three-grid file anew for each test. If opening fails in SetUp, GoogleTest skips the
// test body, so tests can use grid without a null check.
class NTv2ShiftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTempFolder("ntv2_shift");
        int code = -1;
        grid = NTv2GridFile::Open(WriteBytes(folder / "test.gsb", GsbBytes(ThreeGridFile())), true, true, nullptr, code);
        ASSERT_TRUE(grid) << NTv2GridFile::GetErrorText(code);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Forward shift of one point in degrees; false when it was not shifted.
    bool Forward(double lon, double lat, double& lonOut, double& latOut) const
    {
        // Shift works in place and returns how many points it moved. The outputs are copied even
        // when that is zero, so callers can check that the point was left alone.
        NTv2GridPoint point{lon, lat};
        const bool shifted = NTv2GridFile::Shift(grid.get(), 1.0, 1, &point, true) == 1;
        lonOut = point.lon;
        latOut = point.lat;
        return shifted;
    }

    std::filesystem::path folder;
    std::unique_ptr<NTv2GridFile> grid;
};

}  // namespace

// Checks the choice of nodes through FindSubGrid and the resulting shift through Forward, so a
// right position with wrong weights still fails.
TEST_F(NTv2ShiftTest, ServesEachPositionFromTheRightNodes)
{
    struct Case {
        const char* what;
        double lon, lat;
        NTv2Position position;
        const char* subGrid;
        double latShift, lonShiftWest;  // seconds
    };
    // South and east edges count as inside because rows and columns start there; a point on the
    // north or west edge has no further row or column to interpolate with. In the margin the shift
    // fades over one spacing: at (2.5, 2.5) the boundary's 6.5 seconds of latitude shift become
    // 3.25.
    const Case cases[] = {
        {"inside a cell", 2.5, 0.5, NTv2Position::Inside, "GRIDA   ", LatShiftA(2.5, 0.5), LonShiftWestA(2.5, 0.5)},
        {"south boundary is inside", 2.5, 0.0, NTv2Position::Inside, "GRIDA   ", LatShiftA(2.5, 0.0),
         LonShiftWestA(2.5, 0.0)},
        {"east boundary is inside", 3.0, 0.5, NTv2Position::Inside, "GRIDA   ", LatShiftA(3.0, 0.5),
         LonShiftWestA(3.0, 0.5)},
        {"north boundary row alone", 1.5, 2.0, NTv2Position::NorthEdge, "GRIDA   ", LatShiftA(1.5, 2.0),
         LonShiftWestA(1.5, 2.0)},
        {"west boundary column alone", 1.0, 0.5, NTv2Position::WestEdge, "GRIDA   ", LatShiftA(1.0, 0.5),
         LonShiftWestA(1.0, 0.5)},
        {"north-west corner node", 1.0, 2.0, NTv2Position::NorthWestCorner, "GRIDA   ", LatShiftA(1.0, 2.0),
         LonShiftWestA(1.0, 2.0)},
        {"child values, not the parent's", 2.25, 1.25, NTv2Position::Inside, "CHILD   ", 100.0, 50.0},
        // Half a spacing north of the boundary row: half its shift.
        {"margin north", 2.5, 2.5, NTv2Position::Margin, "GRIDA   ", LatShiftA(2.5, 2.0) / 2,
         LonShiftWestA(2.5, 2.0) / 2},
        // Between GRIDA and GRIDB both margins hold the point; the first grid serves.
        {"two margins", 3.5, 1.0, NTv2Position::Margin, "GRIDA   ", LatShiftA(3.0, 1.0) / 2,
         LonShiftWestA(3.0, 1.0) / 2},
        {"zero region", 5.0, 1.0, NTv2Position::Inside, "GRIDB   ", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        NTv2Position position = NTv2Position::None;
        const auto* s = NTv2GridFile::FindSubGrid(*grid, c.lon, c.lat, position);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_EQ(s->name, c.subGrid) << c.what;
        double lon = 0.0, lat = 0.0;
        ASSERT_TRUE(Forward(c.lon, c.lat, lon, lat)) << c.what;
        // Latitude shifts are added, but longitude shifts are positive west and so are subtracted
        // from an east-positive longitude.
        EXPECT_NEAR(lat, c.lat + c.latShift * Second, 1e-12) << c.what;
        EXPECT_NEAR(lon, c.lon - c.lonShiftWest * Second, 1e-12) << c.what;
    }
}

// The margin is open at its far end: a point exactly one spacing out, such as latitude 3 above
// GRIDA's limit of 2, is reported as not shifted and keeps its coordinates in both directions.
TEST_F(NTv2ShiftTest, PointsOneSpacingOutsideAreNotShifted)
{
    const double outside[][2] = {{2.5, 3.0}, {2.5, -1.0}, {0.0, 1.0}, {7.0, 1.0}, {50.0, 50.0}};
    for (const auto& p : outside) {
        double lon = 0.0, lat = 0.0;
        EXPECT_FALSE(Forward(p[0], p[1], lon, lat)) << p[0] << " " << p[1];
        EXPECT_EQ(lon, p[0]);
        EXPECT_EQ(lat, p[1]);
        NTv2GridPoint point{p[0], p[1]};
        EXPECT_EQ(NTv2GridFile::Shift(grid.get(), 1.0, 1, &point, false), 0);
        EXPECT_EQ(point.lon, p[0]);
    }
    NTv2GridPoint point{2.5, 0.5};
    // A null grid and a count of zero both return 0 instead of failing.
    EXPECT_EQ(NTv2GridFile::Shift(nullptr, 1.0, 1, &point, true), 0);
    EXPECT_EQ(NTv2GridFile::Shift(grid.get(), 1.0, 0, &point, true), 0);
}

// The five points include one in the zero region and one in the margin east of GRIDA, so the
// inverse has to undo faded shifts too.
TEST_F(NTv2ShiftTest, InverseUndoesForwardAndZeroRegionsShiftToThemselves)
{
    NTv2GridPoint points[] = {{2.5, 0.5}, {1.7, 1.3}, {2.6, 1.6}, {5.0, 1.0}, {3.2, 0.1}};
    // Shift overwrites its input, so the starting values are kept for the comparison at the end.
    NTv2GridPoint start[5];
    std::copy(std::begin(points), std::end(points), start);
    // A factor of 0 is taken as 1: the points are already in degrees.
    EXPECT_EQ(NTv2GridFile::Shift(grid.get(), 0.0, 5, points, true), 5);
    EXPECT_EQ(points[3].lon, 5.0);
    EXPECT_EQ(points[3].lat, 1.0);
    // A negative factor is taken as 1 as well; scaling by -1 would move the points out of the
    // grids and they would not be counted.
    EXPECT_EQ(NTv2GridFile::Shift(grid.get(), -1.0, 5, points, false), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(points[i].lon, start[i].lon, 1e-12) << i;
        EXPECT_NEAR(points[i].lat, start[i].lat, 1e-12) << i;
    }
}

TEST(NTv2Inverse, ReportsAPointWhoseIterationDoesNotConvergeAsNotShifted)
{
    // The latitude shift grows three times as fast as latitude itself (degrees
    // units): forward is lat -> 4 lat, and the fixed-point inverse runs away.
    FileSpec spec;
    spec.gsType = "DEGREES";
    SubGridSpec steep{"STEEP", "NONE", 0.0, 4.0, -2.0, 0.0, 1.0, 1.0};
    // The first value is the latitude shift, 3 degrees more for each row of one degree.
    steep.value = [](int r, int) { return std::make_pair(3.0f * r, 0.0f); };
    spec.subGrids = {steep};
    const auto folder = MakeTempFolder("ntv2_steep");
    int code = -1;
    auto grid = NTv2GridFile::Open(WriteBytes(folder / "steep.gsb", GsbBytes(spec)), true, true, nullptr, code);
    ASSERT_TRUE(grid);
    NTv2GridPoint point{1.0, 0.5};
    // At latitude 0.5 the interpolated shift is 1.5, giving 2.0. Going back, an estimate x is
    // followed by 2 - 3x, which triples the distance from 0.5 at every step.
    ASSERT_EQ(NTv2GridFile::Shift(grid.get(), 1.0, 1, &point, true), 1);
    EXPECT_DOUBLE_EQ(point.lat, 2.0);
    EXPECT_EQ(NTv2GridFile::Shift(grid.get(), 1.0, 1, &point, false), 0);
    // A failed inverse must leave the input as it was, not the last estimate.
    EXPECT_EQ(point.lat, 2.0);
    EXPECT_EQ(point.lon, 1.0);
    std::filesystem::remove_all(folder);
}

// The object's interface differs from the static Shift: latitude comes before longitude, angles
// are in radians, and the last argument is true for the inverse, not for forward.
TEST(NTv2Object, ShiftsInRadiansAndReportsOpenFailures)
{
    const auto folder = MakeTempFolder("ntv2_object");
    bool success = false;
    NTv2 ntv2(WriteBytes(folder / "test.gsb", GsbBytes(ThreeGridFile())), success);
    ASSERT_TRUE(success);
    double lat = 0.5 * DegToRad, lon = 2.5 * DegToRad;
    ASSERT_TRUE(ntv2.Shift(lat, lon, false));
    EXPECT_NEAR(lat, (0.5 + LatShiftA(2.5, 0.5) * Second) * DegToRad, 1e-15);
    EXPECT_NEAR(lon, (2.5 - LonShiftWestA(2.5, 0.5) * Second) * DegToRad, 1e-15);
    ASSERT_TRUE(ntv2.Shift(lat, lon, true));
    EXPECT_NEAR(lat, 0.5 * DegToRad, 1e-15);
    EXPECT_NEAR(lon, 2.5 * DegToRad, 1e-15);
    // One radian is about 57.3 degrees, far outside the grids.
    double farLat = 1.0, farLon = 1.0;
    EXPECT_FALSE(ntv2.Shift(farLat, farLon, false));
    EXPECT_EQ(farLat, 1.0);

    // Starts as true so that the check proves the constructor wrote the flag.
    bool failed = true;
    NTv2 missing((folder / "missing.gsb").string(), failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(missing.GetErrorText(), "Cannot open file");
    // In degrees this is roughly latitude 0.57, longitude 2.29, a point the good file would shift,
    // so the refusal comes from the grid that failed to open.
    double a = 0.01, b = 0.04;
    EXPECT_FALSE(missing.Shift(a, b, false));
    std::filesystem::remove_all(folder);
}

// Golden values computed once with PROJ's hgridshift (forward and inverse) on
// the grids that proj-data installs.
TEST(NTv2RealGrids, AgreeWithPROJToAMillimetre)
{
    // Lacking this file is a failure, whereas lacking the installed grids merely skips the test.
    std::ifstream golden(std::string(KORVATEL_TEST_DATA_DIR) + "/ntv2_proj_golden.txt");
    ASSERT_TRUE(golden) << "golden file missing";
    std::string line;
    int checked = 0;
    std::map<std::string, std::unique_ptr<NTv2>> grids;
    while (std::getline(golden, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        // Keeps the decimal point valid whatever global locale is set.
        in.imbue(std::locale::classic());
        std::string name;
        double lat, lon, fLat, fLon, iLat, iLon;
        ASSERT_TRUE(in >> name >> lat >> lon >> fLat >> fLon >> iLat >> iLon) << line;
        const std::string path = "/usr/share/proj/" + name;
        if (!std::filesystem::exists(path))
            continue;
        // The map holds each opened grid, so a file named on many lines is opened once.
        auto& grid = grids[name];
        if (!grid) {
            bool success = false;
            grid = std::make_unique<NTv2>(path, success);
            ASSERT_TRUE(success) << name << ": " << grid->GetErrorText();
        }
        // About 0.1 mm on the ground (the grids agree with PROJ to about 5e-11).
        constexpr double Tolerance = 1e-9;
        double la = lat * DegToRad, lo = lon * DegToRad;
        ASSERT_TRUE(grid->Shift(la, lo, false)) << line;
        EXPECT_NEAR(la / DegToRad, fLat, Tolerance) << line;
        EXPECT_NEAR(lo / DegToRad, fLon, Tolerance) << line;
        // Reset to the start, because the reference inverse was computed from the original point
        // and not from the forward result.
        la = lat * DegToRad;
        lo = lon * DegToRad;
        ASSERT_TRUE(grid->Shift(la, lo, true)) << line;
        EXPECT_NEAR(la / DegToRad, iLat, Tolerance) << line;
        EXPECT_NEAR(lo / DegToRad, iLon, Tolerance) << line;
        // Forward of the inverse returns to the start.
        ASSERT_TRUE(grid->Shift(la, lo, false));
        EXPECT_NEAR(la / DegToRad, lat, 1e-11) << line;
        EXPECT_NEAR(lo / DegToRad, lon, 1e-11) << line;
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no proj-data NTv2 grids in /usr/share/proj";
}
