/*
 * Checks the NADCON grid reader and its shift against small .las and .los pairs, latitude shifts
 * in the first and longitude shifts in the second. Each test writes its files to a fresh folder,
 * constructs NadCon on that folder, which loads the usable pairs and reports through a flag, and
 * then shifts points. Expected shifts are computed separately from the formulas that filled the
 * grids. The rest concerns limits and damage: points on the border, overlapping areas, pairs that
 * must be refused, an inverse that does not converge, and header fields read for display.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "domain/epsg/operations/NadconGrid.h"
#include "domain/epsg/operations/tests/NTv2TestSupport.h"
#include "domain/epsg/operations/tests/NadconTestSupport.h"

using Domain::EPSG::NadCon;
using Domain::EPSG::NadConGridHeader;
using namespace NadconTest;

namespace {

// Pi / 180, since NadCon::Shift works in radians while the tests state points in degrees.
constexpr double DegToRad = 0.017453292519943295;

// Holds the folder for the grid files and converts between the degrees of the tests and the
// radians of the grid object.
class NadconShiftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = NTv2Test::MakeTempFolder("nadcon");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The two names are separate arguments so that a test can give the halves of a pair different
    // spelling. Both grids should have the same limits and spacing unless a refusal is being
    // tested.
    void WritePair(const std::string& lasName, const std::string& losName, const GridSpec& lat,
                   const GridSpec& lon)
    {
        NTv2Test::WriteBytes(folder / lasName, GridBytes(lat));
        NTv2Test::WriteBytes(folder / losName, GridBytes(lon));
    }

    // Shift in degrees; false when the grid object refused.
    static bool Shift(NadCon& nadcon, double& lon, double& lat, int direction)
    {
        // The helper takes longitude first but the grid object takes latitude first. The caller's
        // values are written only after success, so a refused point stays as it was.
        double la = lat * DegToRad, lo = lon * DegToRad;
        if (!nadcon.Shift(la, lo, direction))
            return false;
        lat = la / DegToRad;
        lon = lo / DegToRad;
        return true;
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(NadconShiftTest, ForwardAddsTheLatitudeShiftAndSubtractsTheLongitudeShift)
{
    WritePair("conus.las", "conus.los", LatitudeGrid(), LongitudeGrid());
    // Starts as false so that the constructor has to set it; the tests for refused pairs start
    // from true for the same reason.
    bool success = false;
    NadCon nadcon(folder.string(), success);
    ASSERT_TRUE(success);
    EXPECT_EQ(nadcon.GetAreaCount(), 1);
    struct Case {
        double lon, lat;
    };
    // Inside a cell, and in the last cell below xmax and ymax.
    const Case cases[] = {{-99.6, 30.3}, {-94.3, 30.7}, {-99.99, 30.01}};
    for (const Case& c : cases) {
        // Position in units of cells from the south-west corner. Fractions can go straight into
        // the node formulas because these are linear in row and column.
        const double fx = (c.lon + 100.0) / 0.25, fy = (c.lat - 30.0) / 0.25;
        const double latShift = 0.5 + 0.1 * fy + 0.2 * fx;
        const double lonShift = 1.0 - 0.3 * fy + 0.05 * fx;
        double lon = c.lon, lat = c.lat;
        ASSERT_TRUE(Shift(nadcon, lon, lat, 1)) << c.lon << " " << c.lat;
        EXPECT_NEAR(lat, c.lat + latShift / 3600.0, 1e-10);  // float grid values
        // Longitude shifts are positive west, hence the minus for a longitude that counts east as
        // positive.
        EXPECT_NEAR(lon, c.lon - lonShift / 3600.0, 1e-10);
        EXPECT_EQ(nadcon.GetCurrentAreaName(), "Conus");
        // The inverse brings it back within the iteration's tolerance.
        ASSERT_TRUE(Shift(nadcon, lon, lat, -1));
        EXPECT_NEAR(lat, c.lat, 1e-9);
        EXPECT_NEAR(lon, c.lon, 1e-9);
    }
    // The worked cell: (-99.6, 30.3) shifts by 0.94" north and 0.72" west.
    double lon = -99.6, lat = 30.3;
    // Here fx = 0.4 / 0.25 = 1.6 and fy = 0.3 / 0.25 = 1.2, so latitude gets 0.5 + 0.12 + 0.32 =
    // 0.94 and longitude 1.0 - 0.36 + 0.08 = 0.72 seconds.
    ASSERT_TRUE(Shift(nadcon, lon, lat, 1));
    EXPECT_NEAR((lat - 30.3) * 3600.0, 0.94, 1e-6);
    EXPECT_NEAR((lon + 99.6) * 3600.0, -0.72, 1e-6);
}

// Shifts that are not linear make interpolation in any cell but the one that
// holds the point (or a cell left over from the previous point) visibly wrong.
TEST_F(NadconShiftTest, InterpolatesInTheCellThatHoldsThePointWhicheverCellCameBefore)
{
    GridSpec lat = LatitudeGrid();
    lat.value = [](int r, int c) { return 0.3f * static_cast<float>(r * r) + 0.02f * static_cast<float>(c * c); };
    GridSpec lon = LongitudeGrid();
    // The row times column term keeps T11 - T01 - T10 + T00 from cancelling; it is -0.1 in each
    // cell. Without it, as in the latitude grid, an error in the mixed part of the interpolation
    // would go unnoticed.
    lon.value = [](int r, int c) { return 2.0f - 0.1f * static_cast<float>(r * c) - 0.01f * static_cast<float>(c * c); };
    WritePair("conus.las", "conus.los", lat, lon);
    bool success = false;
    NadCon nadcon(folder.string(), success);
    ASSERT_TRUE(success);

    // A separate bilinear formula to compare with. For (-99.6, 30.3) the cell is i = 1, j = 1 with
    // u = 0.6, v = 0.2; the latitude nodes 0.32, 0.38, 1.22 and 1.28 then give 0.32 + 0.036 + 0.18
    // = 0.536 seconds.
    const auto bilinear = [](const GridSpec& g, double x, double y) {
        const double fx = (x - g.xmin) / g.dx;
        const double fy = (y - g.ymin) / g.dy;
        const int i = static_cast<int>(std::floor(fx));
        const int j = static_cast<int>(std::floor(fy));
        const double u = fx - i;
        const double v = fy - j;
        const double T00 = g.value(j, i), T01 = g.value(j, i + 1), T10 = g.value(j + 1, i), T11 = g.value(j + 1, i + 1);
        return T00 + (T01 - T00) * u + (T10 - T00) * v + (T11 - T01 - T10 + T00) * u * v;
    };
    // The first point after opening, the same cell again, the last cell below
    // xmax and ymax, the first cell, a cell one row up, and back to the start.
    const double points[][2] = {{-99.6, 30.3},  {-99.55, 30.45}, {-94.3, 30.7},
                                {-99.99, 30.01}, {-99.99, 30.26}, {-99.6, 30.3}};
    // One grid object serves the whole sequence on purpose: a cell remembered from an earlier
    // point would give a wrong value at the next one.
    for (const auto& p : points) {
        double x = p[0], y = p[1];
        ASSERT_TRUE(Shift(nadcon, x, y, 1)) << p[0] << " " << p[1];
        EXPECT_NEAR(y, p[1] + bilinear(lat, p[0], p[1]) / 3600.0, 1e-11) << p[0] << " " << p[1];
        EXPECT_NEAR(x, p[0] - bilinear(lon, p[0], p[1]) / 3600.0, 1e-11) << p[0] << " " << p[1];
        ASSERT_TRUE(Shift(nadcon, x, y, -1)) << p[0] << " " << p[1];
        EXPECT_NEAR(y, p[1], 1e-9);
        EXPECT_NEAR(x, p[0], 1e-9);
    }
}

TEST_F(NadconShiftTest, PointsOnOrBeyondTheOuterLimitsAreNotShifted)
{
    WritePair("conus.las", "conus.los", LatitudeGrid(), LongitudeGrid());
    bool success = false;
    NadCon nadcon(folder.string(), success);
    ASSERT_TRUE(success);
    // xmin, xmax (the last column, not one spacing beyond), ymin, ymax, outside.
    const double points[][2] = {{-100.0, 30.3}, {-94.25, 30.3}, {-99.0, 30.0}, {-99.0, 30.75}, {-120.0, 45.0}};
    for (const auto& p : points) {
        double la = p[1] * DegToRad, lo = p[0] * DegToRad;
        const double startLat = la, startLon = lo;
        EXPECT_FALSE(nadcon.Shift(la, lo, 1)) << p[0] << " " << p[1];
        EXPECT_FALSE(nadcon.Shift(la, lo, -1)) << p[0] << " " << p[1];
        // Exact comparison: a refused point must come back bit for bit, not merely converted there
        // and back.
        EXPECT_EQ(la, startLat);
        EXPECT_EQ(lo, startLon);
    }
}

TEST_F(NadconShiftTest, EarlierAreaOfTheTableServesOverlappingGrids)
{
    // The Alaska pair covers the same area as the Conus pair but shifts by 99 seconds, so the
    // result shows which one was used. Neither the alphabet nor the order of writing would put
    // Conus first; the area table does.
    GridSpec alaskaLat = LatitudeGrid();
    alaskaLat.value = [](int, int) { return 99.0f; };
    WritePair("alaska.las", "alaska.los", alaskaLat, alaskaLat);
    WritePair("conus.las", "conus.los", LatitudeGrid(), LongitudeGrid());
    bool success = false;
    NadCon nadcon(folder.string(), success);
    ASSERT_TRUE(success);
    EXPECT_EQ(nadcon.GetAreaCount(), 2);
    double lon = -99.6, lat = 30.3;
    ASSERT_TRUE(Shift(nadcon, lon, lat, 1));
    EXPECT_EQ(nadcon.GetCurrentAreaName(), "Conus");
    EXPECT_NEAR((lat - 30.3) * 3600.0, 0.94, 1e-6);
}

TEST_F(NadconShiftTest, FindsPairsWhoseNamesDifferInCase)
{
    // The two halves are spelled differently from each other as well as from the lower-case names,
    // so each has to be matched without regard to case.
    WritePair("CONUS.LAS", "Conus.Los", LatitudeGrid(), LongitudeGrid());
    bool success = false;
    NadCon nadcon(folder.string(), success);
    EXPECT_TRUE(success);
    double lon = -99.6, lat = 30.3;
    EXPECT_TRUE(Shift(nadcon, lon, lat, 1));
}

TEST_F(NadconShiftTest, RefusesAreasWhoseFilesDoNotMakeAUsablePair)
{
    struct Case {
        const char* what;
        // Writes the files of one case. It is called from the loop once the folder has been
        // emptied, not when the table is built.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"only .las files", [&] { NTv2Test::WriteBytes(folder / "conus.las", GridBytes(LatitudeGrid())); }},
        {"headers differ in dx",
         [&] {
             GridSpec other = LongitudeGrid();
             // Either file would be usable alone; the pair is refused because a cell found in one
             // would not be the same cell in the other.
             other.dx = 0.5f;
             WritePair("conus.las", "conus.los", LatitudeGrid(), other);
         }},
        {"headers differ in rows",
         [&] {
             GridSpec other = LongitudeGrid();
             other.rows = 5;
             WritePair("conus.las", "conus.los", LatitudeGrid(), other);
         }},
        // Column and row counts are checked against the real size first.
        {"rows beyond the file",
         [&] {
             auto lat = GridBytes(LatitudeGrid());
             auto lon = GridBytes(LongitudeGrid());
             // Both headers get the same false row count, so they still agree and the refusal has
             // to come from comparing the count with the file size.
             PutWord(lat, 68, 1000000);
             PutWord(lon, 68, 1000000);
             NTv2Test::WriteBytes(folder / "conus.las", lat);
             NTv2Test::WriteBytes(folder / "conus.los", lon);
         }},
        {"truncated files",
         [&] {
             auto lat = GridBytes(LatitudeGrid());
             auto lon = GridBytes(LongitudeGrid());
             // Both files lose their last two 4-byte values, which again leaves the headers equal
             // and complete.
             lat.resize(lat.size() - 8);
             lon.resize(lon.size() - 8);
             NTv2Test::WriteBytes(folder / "conus.las", lat);
             NTv2Test::WriteBytes(folder / "conus.los", lon);
         }},
        {"header shorter than 96 bytes",
         [&] {
             NTv2Test::WriteBytes(folder / "conus.las", std::vector<char>(40, 0));
             NTv2Test::WriteBytes(folder / "conus.los", std::vector<char>(40, 0));
         }},
        {"zero spacing",
         [&] {
             GridSpec lat = LatitudeGrid(), lon = LongitudeGrid();
             // Cell positions are found by dividing by the spacing, so a zero has to be refused
             // before any point is looked up.
             lat.dy = lon.dy = 0.0f;
             WritePair("conus.las", "conus.los", lat, lon);
         }},
        // Only the 96-byte header, counts 0x7FFFFFFF: (rows + 1) x (columns + 1) x 4
        // once wrapped round in 64 bits and the pair was taken as a huge grid.
        {"counts near 2^31 in a bare header",
         [&] {
             // Each count plus one is 2^31, so the product is 2^31 x 2^31 x 4 = 2^64, which is 0
             // in 64-bit arithmetic and would fit any file. The spacings are set to 1.0 so that
             // zero spacing is not the reason for refusal.
             std::vector<char> header(96, 0);
             PutWord(header, 64, 0x7FFFFFFF);
             PutWord(header, 68, 0x7FFFFFFF);
             PutWord(header, 80, std::bit_cast<std::uint32_t>(1.0f));
             PutWord(header, 88, std::bit_cast<std::uint32_t>(1.0f));
             NTv2Test::WriteBytes(folder / "conus.las", header);
             NTv2Test::WriteBytes(folder / "conus.los", header);
         }},
        {"records shorter than the header",
         [&] {
             GridSpec lat = LatitudeGrid(), lon = LongitudeGrid();
             // A record takes (columns + 1) x 4 bytes: 24 for five columns, too few for the
             // 96-byte header, against 100 for the usual 24 columns.
             lat.columns = lon.columns = 5;
             WritePair("conus.las", "conus.los", lat, lon);
         }},
    };
    for (const Case& c : cases) {
        // Files from the previous case would otherwise stay behind and could complete a pair that
        // this case leaves incomplete.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        c.arrange();
        bool success = true;
        NadCon nadcon(folder.string(), success);
        EXPECT_FALSE(success) << c.what;
        EXPECT_EQ(nadcon.GetAreaCount(), 0) << c.what;
        double la = 0.5, lo = -1.7;
        // With no area loaded a shift must return false instead of reaching for a current grid.
        EXPECT_FALSE(nadcon.Shift(la, lo, 1)) << c.what;
    }
    bool success = true;
    // A folder that does not exist has to clear the flag like an empty one, without an exception
    // leaving the constructor.
    NadCon none((folder / "no_such_folder").string(), success);
    EXPECT_FALSE(success);
}

TEST_F(NadconShiftTest, InverseThatDoesNotMeetTheToleranceInTenStepsFails)
{
    // Latitude shift of -0.95 degrees per degree north of ymin: each inverse
    // step closes only 5 % of the gap.
    GridSpec lat = LatitudeGrid();
    lat.rows = 40;
    // -855 seconds per row is -0.2375 degrees per 0.25 degrees of latitude, the -0.95 named above.
    // Forty rows bring ymax to 39.75, so the point at 35 N is well inside.
    lat.value = [](int r, int) { return -855.0f * static_cast<float>(r); };
    // Copied after the row count was changed, so both headers agree. The zero shifts then leave
    // longitude out of the iteration.
    GridSpec lon = lat;
    lon.value = [](int, int) { return 0.0f; };
    WritePair("conus.las", "conus.los", lat, lon);
    bool success = false;
    NadCon nadcon(folder.string(), success);
    ASSERT_TRUE(success);
    double x = -99.6, y = 35.0;
    ASSERT_TRUE(Shift(nadcon, x, y, 1));
    // 35 N is row 20: 20 x -855 = -17100 seconds, or -4.75 degrees. After ten steps of 5 % a gap
    // of 4.75 degrees is still about 2.8, far from any useful tolerance.
    EXPECT_NEAR(y, 30.25, 1e-9);
    EXPECT_FALSE(Shift(nadcon, x, y, -1));
    EXPECT_NEAR(y, 30.25, 1e-9) << "the point is left unchanged";
}

TEST_F(NadconShiftTest, ReadsAGridHeaderForDisplay)
{
    NTv2Test::WriteBytes(folder / "conus.las", GridBytes(LatitudeGrid()));
    NadConGridHeader header;
    ASSERT_TRUE(NadCon::ReadGridHeader(header, (folder / "conus.las").string()));
    EXPECT_TRUE(header.read);
    EXPECT_EQ(header.identification, "NADCON TEST GRID");
    // The program name is expected with its trailing blanks, eight characters in total.
    EXPECT_EQ(header.programName, "NADGRD  ");
    EXPECT_EQ(header.columns, 24);
    EXPECT_EQ(header.rows, 4);
    EXPECT_EQ(header.zCount, 1);
    EXPECT_DOUBLE_EQ(header.GetXMin(), -100.0);
    // The header stores minimum, spacing and count; the maximum is derived as -100 + (24 - 1) x
    // 0.25.
    EXPECT_DOUBLE_EQ(header.GetXMax(), -94.25);
    EXPECT_DOUBLE_EQ(header.GetYMin(), 30.0);
    EXPECT_DOUBLE_EQ(header.GetYMax(), 30.75);

    // The file ends at byte 64, exactly where the column count would start. The header object is
    // reused and still held 24 columns, so the zero also proves that old values are cleared.
    NTv2Test::WriteBytes(folder / "short.las", std::vector<char>(64, 'A'));
    ASSERT_TRUE(NadCon::ReadGridHeader(header, (folder / "short.las").string()));
    EXPECT_EQ(header.columns, 0) << "fields a short file does not supply stay zero";
    // Extreme counts give finite maxima, computed without 32-bit overflow.
    std::vector<char> extreme(96, 0);
    // Read as a signed 32-bit count this is -2147483648. The maximum is 0 + (count - 1) x 1.0 =
    // -2147483649, which no longer fits in 32 bits, so the subtraction has to be done in a wider
    // type.
    PutWord(extreme, 64, 0x80000000u);
    PutWord(extreme, 68, 0x80000000u);
    PutWord(extreme, 80, std::bit_cast<std::uint32_t>(1.0f));
    PutWord(extreme, 88, std::bit_cast<std::uint32_t>(1.0f));
    NTv2Test::WriteBytes(folder / "extreme.las", extreme);
    ASSERT_TRUE(NadCon::ReadGridHeader(header, (folder / "extreme.las").string()));
    EXPECT_DOUBLE_EQ(header.GetXMax(), -2147483649.0);
    EXPECT_DOUBLE_EQ(header.GetYMax(), -2147483649.0);
    // A failed read must also reset the object, or a caller showing it would display the fields of
    // the file read before.
    EXPECT_FALSE(NadCon::ReadGridHeader(header, (folder / "missing.las").string()));
    EXPECT_FALSE(header.read);
    EXPECT_EQ(header.columns, 0);
}
