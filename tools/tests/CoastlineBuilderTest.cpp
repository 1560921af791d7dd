// The coastline shapefiles made from GMT's shoreline dumps: pieces joined into closed
// clockwise rings, shorelines across the 180th meridian and Antarctica's closed along
// the map's edges, the files written whole and read back by shapelib (through the
// program's reader) and GDAL's ogrinfo; the install step over a stand-in gmt, and one
// run of the real gmt on its crude resolution (skipped without Debian's gmt).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "tools/CoastlineInstaller.h"
#include "tools/ShorelineAssembly.h"

namespace App::Coastlines {
namespace {

namespace fs = std::filesystem;

using Piece = std::vector<GeoPoint>;

// A dump as gmt writes it: each piece led by a pair of NaNs.
std::string Dump(const std::vector<Piece>& pieces)
{
    // Values are appended as raw doubles in the machine's own byte order, 16 bytes a point. A
    // piece of four points gives 80 bytes: one NaN pair and four points.
    std::string bytes;
    const auto put = [&bytes](double value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (const Piece& piece : pieces) {
        put(std::nan(""));
        put(std::nan(""));
        for (const GeoPoint& point : piece) {
            put(point.lon);
            put(point.lat);
        }
    }
    return bytes;
}

// Takes pieces through the same byte parser that real dumps use, so the tests feed
// AssembleShorelines with parsed input and not with structures filled by hand.
ShorelinePieces Read(const std::vector<Piece>& pieces)
{
    ShorelinePieces shoreline;
    const std::string bytes = Dump(pieces);
    shoreline.Append(bytes.data(), bytes.size());
    std::string error;
    EXPECT_TRUE(shoreline.Finish(error)) << error;
    return shoreline;
}

// The shoelace sum, negative for a clockwise ring with longitude to the right and latitude up. The
// square (0 0) (0 1) (1 1) (1 0) (0 0) gives 0 - 1 - 1 + 0 = -2. The ring must repeat its first
// point at the end, since the loop adds no closing edge of its own.
double TwiceArea(const GeoRing& ring)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
    return sum;
}

// Closed, clockwise, and never jumping across the map: a step of more than half the
// world in longitude only along the South Pole's edge.
void ExpectValidRing(const GeoRing& ring, const std::string& what)
{
    // Three corners and the repeated first point are the least a ring with area can have. The
    // assertion also leaves this helper before front() and back() would touch an empty ring; the
    // calling test goes on.
    ASSERT_GE(ring.size(), 4u) << what;
    EXPECT_EQ(ring.front(), ring.back()) << what;
    // Strictly below zero, so a ring that encloses nothing fails along with a counter-clockwise
    // one.
    EXPECT_LT(TwiceArea(ring), 0.0) << what;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        // A shore joined wrongly over the 180th meridian would step from about 180 to -180 and
        // draw a line through the whole map. The one wanted step of that width is the 360 degrees
        // between the two polar corners.
        if (std::abs(ring[i + 1].lon - ring[i].lon) > 180.0) {
            EXPECT_TRUE(ring[i].lat == -90.0 && ring[i + 1].lat == -90.0) << what << " point " << i;
        }
    }
}

using TestSupport::CommandOutput;

// The shell's command -v prints where a program is found and nothing when it is absent, so empty
// output means the tool is missing. Tests use this to skip instead of failing.
bool HasTool(const std::string& name) { return !CommandOutput("command -v " + name + " 2>/dev/null").empty(); }

// --- Joining and closing -----------------------------------------------------------

struct AssemblyCase {
    // Used as the failure message, so that a failing row of the table can be told from the others.
    const char* name;
    std::vector<Piece> pieces;
    std::vector<GeoRing> rings;  // expected, in the order made
    // The three counters default to 0, which lets the rows that only join or clean pieces leave
    // them out.
    std::size_t degenerate = 0;
    std::size_t unclosed = 0;
    std::size_t closedAlongEdges = 0;
};

// Rings are compared point by point, so each row fixes the starting point and the order of the
// rings as well as their shape.
TEST(ShorelineAssemblyTest, JoinsPiecesIntoClosedClockwiseRings)
{
    // In the second row the first piece ends at (4 1), where the other begins, and that one ends
    // at (5 1), where the first began; the joined ring is then turned clockwise. Antarctica's
    // shore ends at (-180 -78) and began at (180 -78), so the corners (-180 -90) and (180 -90) are
    // added before it closes. Two shores on the meridian, at latitudes 50 to 60 and 61 to 62, must
    // not be linked with each other.
    const AssemblyCase cases[] = {
        {"one piece closing on itself, counter-clockwise as GSHHG has it",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
         {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}}},
        {"two pieces cut at a bin edge, given in the other order",
         {{{5, 1}, {5, 2}, {4, 2}, {4, 1}}, {{4, 1}, {5, 0}, {5, 1}}},
         {{{5, 1}, {5, 0}, {4, 1}, {4, 2}, {5, 2}, {5, 1}}}},
        {"Chukotka: cut at the 180th meridian into a polygon on each side, closed along it",
         {{{180, 69}, {176, 69}, {176, 65}, {180, 65}}, {{-180, 65}, {-178, 66}, {-180, 69}}},
         {{{180, 69}, {180, 65}, {176, 65}, {176, 69}, {180, 69}},
          {{-180, 65}, {-180, 69}, {-178, 66}, {-180, 65}}},
         0, 0, 2},
        {"two shores ending on the same edge each close on their own",
         {{{180, 60}, {170, 60}, {170, 50}, {180, 50}}, {{180, 62}, {178, 62}, {180, 61}}},
         {{{180, 60}, {180, 50}, {170, 50}, {170, 60}, {180, 60}}, {{180, 62}, {180, 61}, {178, 62}, {180, 62}}},
         0, 0, 2},
        {"Antarctica: across the whole map, closed along the South Pole's edge",
         {{{180, -78}, {60, -66}, {-60, -70}, {-180, -78}}},
         {{{180, -78}, {180, -90}, {-180, -90}, {-180, -78}, {-60, -70}, {60, -66}, {180, -78}}},
         0, 0, 1},
        {"a spike of one step out and back where a shore touches a bin edge goes",
         {{{0, 0}, {1, 0}, {1, 1}, {1.5, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}},
         {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}}},
        {"a ring without area and a shore that ends inside the map are left out",
         {{{1, 1}, {2, 2}, {1, 1}}, {{10, 10}, {11, 10}, {11, 11}}},
         {},
         1, 1, 0},
    };
    for (const AssemblyCase& test : cases) {
        std::vector<GeoRing> rings;
        const AssemblyCounts counts = AssembleShorelines(Read(test.pieces), rings);
        EXPECT_EQ(rings, test.rings) << test.name;
        // Pieces counts what went in, including what is later dropped: the last row has two pieces
        // and no ring, one being degenerate and the other unclosed.
        EXPECT_EQ(counts.pieces, test.pieces.size()) << test.name;
        EXPECT_EQ(counts.rings, test.rings.size()) << test.name;
        EXPECT_EQ(counts.degenerate, test.degenerate) << test.name;
        EXPECT_EQ(counts.unclosed, test.unclosed) << test.name;
        EXPECT_EQ(counts.closedAlongEdges, test.closedAlongEdges) << test.name;
        for (const GeoRing& ring : rings)
            ExpectValidRing(ring, test.name);
    }
}

// A dump may arrive cut at any byte, so Append has to carry an unfinished point over to the next
// call.
TEST(ShorelineAssemblyTest, ReadsTheDumpInBlocksOfAnySize)
{
    // The coordinates are exact in binary, which lets the check on the first point of the Fiji
    // piece below use plain equality.
    const std::vector<Piece> pieces = {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{179.5, -16.25}, {180, -16.5}}, {{3, 51}}};
    const std::string bytes = Dump(pieces);
    // The dump is 160 bytes: seven points and three NaN pairs. Blocks of 1, 3 and 13 cut inside a
    // number, blocks of 8 between longitude and latitude, and the last size hands over everything
    // at once.
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{13}, bytes.size()}) {
        ShorelinePieces shoreline;
        for (std::size_t at = 0; at < bytes.size(); at += block)
            shoreline.Append(bytes.data() + at, std::min(block, bytes.size() - at));
        std::string error;
        ASSERT_TRUE(shoreline.Finish(error)) << error;
        // The piece of one point joins nothing and is left out.
        ASSERT_EQ(shoreline.Pieces().size(), 2u) << block;
        // A piece is a range, first and count, in the point list that all pieces share; first has
        // to lead to the piece's own first point and not to the NaN pair before it.
        EXPECT_EQ(shoreline.Pieces()[1].count, 2u);
        EXPECT_EQ(shoreline.Points()[shoreline.Pieces()[1].first], (GeoPoint{179.5, -16.25})) << block;
    }
}

// Finish is where a bad dump is refused: Append takes the bytes without a verdict, and only at the
// end is it known whether a point was left half read.
TEST(ShorelineAssemblyTest, RefusesADumpCutShortOrOffTheGlobe)
{
    // This is 80 bytes. Cutting 3 ends inside a number; cutting 8 leaves nine whole numbers, which
    // is still half a point, so a check on the size of a double alone would miss it.
    const std::string whole = Dump({{{0, 0}, {1, 0}, {1, 1}, {0, 0}}});
    // Messages are compared whole. An infinite longitude counts as a point off the globe and is
    // not mistaken for the NaN pair that starts a piece, so the last row reports 2 points.
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {whole.substr(0, whole.size() - 3), "the shoreline dump ends inside a point"},
        {whole.substr(0, whole.size() - 8), "the shoreline dump ends inside a point"},
        {Dump({{{0, 0}, {181, 0}, {1, 1}, {0, 0}}}), "the shoreline dump holds 1 points outside -180 to 180, -90 to 90"},
        {Dump({{{0, 0}, {1, -91}, {INFINITY, 1}, {0, 0}}}),
         "the shoreline dump holds 2 points outside -180 to 180, -90 to 90"},
    };
    for (const auto& test : cases) {
        ShorelinePieces shoreline;
        shoreline.Append(test.bytes.data(), test.bytes.size());
        std::string error;
        EXPECT_FALSE(shoreline.Finish(error));
        EXPECT_EQ(error, test.error);
    }
}

// --- The shapefile -------------------------------------------------------------------

const std::vector<Piece> SmallWorld = {
    {{2, 52}, {4, 52}, {4, 54}, {2, 54}, {2, 52}},
    {{180, 69}, {176, 69}, {176, 65}, {180, 65}},
    {{-180, 65}, {-178, 66}, {-180, 69}},
    {{180, -78}, {60, -66}, {-60, -70}, {-180, -78}},
};

// Gives each test a folder of its own, reached through folder and PathOf, so that files written by
// one test cannot satisfy another.
class CoastlineShapefileTest : public TestSupport::FolderTest {};

// Reads the file back with two independent readers, so that a mistake shared by the writer and the
// program's own reader would still show in GDAL.
TEST_F(CoastlineShapefileTest, WritesOnePolygonARingWithAWGS84PrjThatReadersRead)
{
    const std::string path = PathOf("GSHHS_i_L1.shp");
    AssemblyCounts counts;
    std::string error;
    ASSERT_TRUE(WriteShorelineShapefile(path, Read(SmallWorld), counts, error)) << error;
    // Each of the four pieces closes without another: one on itself, two along the 180th meridian
    // and one along the South Pole's edge.
    EXPECT_EQ(counts.rings, 4u);
    EXPECT_TRUE(ShorelineShapefileComplete(path));
    // The files are first written under names with "partial" in them; one still there would mean
    // that a step of the renaming was missed.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << entry.path();
    EXPECT_EQ(TestSupport::ReadFile(PathOf("GSHHS_i_L1.prj")), WGS84PrjText);

    Shapefiles::ShapeFileReader reader(path, extent_struct());
    ASSERT_TRUE(reader.Read());
    EXPECT_TRUE(reader.prj.hasGeographic);
    EXPECT_FALSE(reader.prj.hasProjection);
    EXPECT_EQ(reader.prj.datum.name, "D_WGS_1984");
    EXPECT_EQ(reader.prj.ellipsoid.inverseFlattening, 298.257223563);
    ASSERT_EQ(reader.polygons.size(), 4u);
    // The square is given counter-clockwise as (2 52) (4 52) (4 54) (2 54), so after the turn its
    // second point is (2 54).
    const std::vector<Shapefiles::shPoint_struct>& square = reader.polygons[0].points;
    ASSERT_EQ(square.size(), 5u);
    EXPECT_EQ(square[1].x, 2.0);  // clockwise: from (2 52) north first
    EXPECT_EQ(square[1].y, 54.0);
    const std::vector<Shapefiles::shPoint_struct>& antarctica = reader.polygons[3].points;
    // Four points of the shore, two corners at the pole and the repeated first point make seven.
    // The second point is the corner at (180 -90).
    ASSERT_EQ(antarctica.size(), 7u);
    EXPECT_EQ(antarctica[1].y, -90.0);
    ASSERT_TRUE(reader.OpenAttributeTable());
    std::vector<std::string> fields;
    reader.GetFieldNames(fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"id", "level"}));
    // The table must hold one row for each polygon, in the same order, with ids counted from 1
    // while rows are counted from 0.
    for (int row = 0; row < 4; ++row) {
        double id = 0.0, level = 0.0;
        EXPECT_TRUE(reader.ReadDoubleAttribute(row, 0, id));
        EXPECT_TRUE(reader.ReadDoubleAttribute(row, 1, level));
        EXPECT_EQ(id, row + 1);
        EXPECT_EQ(level, 1.0);
    }
    reader.CloseAttributeTable();

    // Stands after the checks with the program's own reader, so these run on a machine without
    // GDAL too.
    if (!HasTool("ogrinfo"))
        GTEST_SKIP() << "no ogrinfo (Debian gdal-bin)";
    const std::string info = CommandOutput("ogrinfo -ro -so '" + path + "' GSHHS_i_L1 2>&1");
    EXPECT_NE(info.find("Geometry: Polygon"), std::string::npos) << info;
    EXPECT_NE(info.find("Feature Count: 4"), std::string::npos) << info;
    // The south edge of -90 comes only from the corners added to Antarctica, whose given points
    // end at -78; the north edge of 69 is Chukotka's.
    EXPECT_NE(info.find("Extent: (-180.000000, -90.000000) - (180.000000, 69.000000)"), std::string::npos) << info;
    EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
    // GDAL takes its features from the table's rows: every polygon has one.
    const std::string features = CommandOutput("ogrinfo -ro -al -q '" + path + "' 2>&1");
    std::size_t polygons = 0;
    // Each search starts one character after the last match, so the loop moves on and ends when
    // nothing more is found.
    for (std::size_t at = features.find("POLYGON (("); at != std::string::npos; at = features.find("POLYGON ((", at + 1))
        ++polygons;
    EXPECT_EQ(polygons, 4u) << features;
}

// Shows that a file already in place is only replaced once the new one could be written.
TEST_F(CoastlineShapefileTest, AFailedWriteLeavesTheFilesThereAsTheyWere)
{
    const std::string path = PathOf("GSHHS_h_L1.shp");
    TestSupport::WriteFile(folder / "GSHHS_h_L1.shp", "earlier");
    // A folder where the partial .shp would go: shapelib cannot create it.
    fs::create_directories(folder / "GSHHS_h_L1-partial.shp");
    // A file inside keeps the folder from being empty, so a plain remove of the leftover cannot
    // clear the way and the write has to fail.
    TestSupport::WriteFile(folder / "GSHHS_h_L1-partial.shp" / "in the way", "");
    AssemblyCounts counts;
    std::string error;
    EXPECT_FALSE(WriteShorelineShapefile(path, Read(SmallWorld), counts, error));
    // The message names the partial file, which is the one that could not be opened, followed by
    // the system's text for the error.
    EXPECT_EQ(error, "Unable to open shapefile " + PathOf("GSHHS_h_L1-partial.shp") + ": Is a directory");
    EXPECT_EQ(TestSupport::ReadFile(folder / "GSHHS_h_L1.shp"), "earlier");
    EXPECT_FALSE(fs::exists(folder / "GSHHS_h_L1.prj"));
    // The .shp alone does not make a complete shapefile: its companion files are missing here.
    EXPECT_FALSE(ShorelineShapefileComplete(path));
}

// --- The install step ----------------------------------------------------------------

class CoastlineInstallTest : public TestSupport::FolderTest {
protected:
    // A gmt that notes its arguments and prints the dump; a binned file for each letter given.
    CoastlineInstallOptions Options(const std::string& letters)
    {
        // The dump is always SmallWorld, whatever resolution the script is asked for, so every
        // file the install step writes holds the same four rings.
        TestSupport::WriteFile(folder / "dump.bin", Dump(SmallWorld));
        const fs::path gmt = folder / "gmt";
        // Arguments are appended, one line a run, so the file shows how often gmt was started as
        // well as with what.
        TestSupport::WriteFile(gmt, "#!/bin/sh\necho \"$@\" >> '" + (folder / "arguments.txt").string() +
                                        "'\ncat '" + (folder / "dump.bin").string() + "'\n");
        // The script is started as a program, so it needs the execute permission.
        fs::permissions(gmt, fs::perms::owner_all);
        fs::create_directories(folder / "gshhg");
        for (const char letter : letters)
            TestSupport::WriteFile(folder / "gshhg" / (std::string("binned_GSHHS_") + letter + ".nc"), "binned");
        CoastlineInstallOptions options;
        options.databasesFolder = (folder / "Databases").string();
        options.gshhgFolder = (folder / "gshhg").string();
        options.gmtProgram = gmt.string();
        return options;
    }
    std::string Maps(const std::string& name) const { return (folder / "Databases" / "Maps" / name).string(); }
};

// Covers the three outcomes that are no failure in one run: i has data and no file, h has no data,
// and f has data but its files are already there.
TEST_F(CoastlineInstallTest, WritesTheMissingFilesOfTheInstalledPackagesAndLeavesTheOthers)
{
    CoastlineInstallOptions options = Options("if");
    fs::create_directories(folder / "Databases" / "Maps");
    // All four files are made, because a .shp without its companions would not count as complete
    // and f would be due for writing.
    for (const char* extension : {"shp", "shx", "dbf", "prj"})
        TestSupport::WriteFile(Maps(std::string("GSHHS_f_L1.") + extension), "a user's own");

    const std::vector<CoastlineInstallResult> results = InstallCoastlines(options);
    // Stops here on a wrong size, since the checks below index the results in the fixed order i,
    // h, f.
    ASSERT_EQ(results.size(), 3u);
    using State = CoastlineInstallResult::State;
    EXPECT_EQ(results[0].state, State::Written) << results[0].message;
    EXPECT_EQ(results[0].path, Maps("GSHHS_i_L1.shp"));
    EXPECT_EQ(results[0].counts.rings, 4u);
    EXPECT_EQ(results[1].state, State::NoData);
    EXPECT_EQ(results[1].message, "Debian package gmt-gshhg-high is not installed (no " + options.gshhgFolder +
                                      "/binned_GSHHS_h.nc)");
    EXPECT_FALSE(fs::exists(Maps("GSHHS_h_L1.shp")));
    EXPECT_EQ(results[2].state, State::Present);
    EXPECT_EQ(TestSupport::ReadFile(Maps("GSHHS_f_L1.shp")), "a user's own");
    // A single line proves that gmt ran for i only; a run for h or f would have added another.
    EXPECT_EQ(TestSupport::ReadFile(folder / "arguments.txt"), "coast -M -W -Di -A0/1/1 -Rd -bo2d\n");

    // Run again, nothing is dumped: every file that can be there is.
    fs::remove(folder / "arguments.txt");
    for (const CoastlineInstallResult& result : InstallCoastlines(options))
        EXPECT_NE(result.state, State::Written) << result.path;
    EXPECT_FALSE(fs::exists(folder / "arguments.txt"));
}

// A failure is kept in its own result and the loop over the resolutions goes on: h is still tried
// after i has failed, and f is still reported as having no data.
TEST_F(CoastlineInstallTest, AGmtThatFailsOrIsMissingFailsItsResolutionOnly)
{
    CoastlineInstallOptions options = Options("ih");
    // Takes the place of the script Options made: it prints no dump, explains itself on the error
    // stream and exits with a non-zero status. That explanation must reach the message.
    TestSupport::WriteFile(options.gmtProgram, "#!/bin/sh\necho 'coast [ERROR]: no shoreline data' >&2\nexit 71\n");
    std::vector<CoastlineInstallResult> results = InstallCoastlines(options);
    EXPECT_EQ(results[0].state, CoastlineInstallResult::State::Failed);
    EXPECT_EQ(results[0].message, "gmt coast -Di failed: coast [ERROR]: no shoreline data");
    EXPECT_EQ(results[1].message, "gmt coast -Dh failed: coast [ERROR]: no shoreline data");
    EXPECT_EQ(results[2].state, CoastlineInstallResult::State::NoData);
    EXPECT_FALSE(fs::exists(Maps("GSHHS_i_L1.shp")));

    // A program that cannot be started is told apart from one that ran and failed, so the user
    // learns which package to install.
    options.gmtProgram = (folder / "no-such-gmt").string();
    results = InstallCoastlines(options);
    EXPECT_EQ(results[0].state, CoastlineInstallResult::State::Failed);
    EXPECT_EQ(results[0].message, options.gmtProgram + " cannot be run (Debian package gmt)");
}

// --- Real GSHHG data ---------------------------------------------------------------

TEST_F(CoastlineShapefileTest, CrudeWorldFromGmtClosesEveryShoreline)
{
    // The program and its data come in separate packages, so both are looked for.
    if (!HasTool("gmt") || !fs::exists(BinnedShorelinePath(DefaultGshhgFolder, 'c')))
        GTEST_SKIP() << "no gmt with GSHHG data (Debian gmt, gmt-gshhg-low)";
    ShorelinePieces pieces;
    std::string error;
    ASSERT_TRUE(DumpShorelines(DefaultGmtProgram, 'c', pieces, error)) << error;
    std::vector<GeoRing> rings;
    const AssemblyCounts counts = AssembleShorelines(pieces, rings);
    // In real data every shore must end up in a ring; an unclosed one would be land missing from
    // the map.
    EXPECT_EQ(counts.unclosed, 0u);
    // Chukotka and Wrangel Island on both sides of the meridian, Fiji, Antarctica.
    EXPECT_GE(counts.closedAlongEdges, 3u);
    // Lower limits are used, since the exact numbers depend on the data installed.
    EXPECT_GT(rings.size(), 500u);
    bool antarctica = false;
    for (const GeoRing& ring : rings) {
        ExpectValidRing(ring, "ring of " + std::to_string(ring.size()) + " points");
        // Exact equality is right here: the latitude comes from the corners placed on the pole's
        // edge, not from a calculation.
        for (const GeoPoint& point : ring)
            antarctica = antarctica || point.lat == -90.0;
    }
    EXPECT_TRUE(antarctica);

    const std::string path = PathOf("GSHHS_c_L1.shp");
    AssemblyCounts written;
    // The writer assembles the same pieces once more by itself, so its count has to agree with the
    // rings made above.
    ASSERT_TRUE(WriteShorelineShapefile(path, pieces, written, error)) << error;
    EXPECT_EQ(written.rings, rings.size());
    // Returns without a skip, so the test counts as passed on the checks already made.
    if (!HasTool("ogrinfo"))
        return;
    const std::string info = CommandOutput("ogrinfo -ro -so '" + path + "' GSHHS_c_L1 2>&1");
    EXPECT_NE(info.find("Feature Count: " + std::to_string(rings.size())), std::string::npos) << info;
    EXPECT_NE(info.find("Extent: (-180.000000, -90.000000) - (180.000000, "), std::string::npos) << info;
}

// Checks the file the user really has, in the program's own databases folder, and only reads it.
// It therefore also notices a file left there by an earlier setup.
TEST(InstalledCoastlinesTest, TheIntermediateFileHoldsClosedClockwiseRingsThatNeverCrossTheMap)
{
    parms_struct installed;
    installed.databasesFolder = App::DefaultDatabasesFolder();
    const std::string path = CoastlineFilePath(installed);
    if (!ShorelineShapefileComplete(path))
        GTEST_SKIP() << "no installed coastline file (scripts/setup writes it): " << path;
    Shapefiles::ShapeFileReader reader(path, extent_struct());
    ASSERT_TRUE(reader.Read());
    EXPECT_GT(reader.polygons.size(), 30000u);
    bool antarctica = false;
    for (std::size_t i = 0; i < reader.polygons.size(); ++i) {
        const Shapefiles::shPolygon_struct& polygon = reader.polygons[i];
        // The loop below treats all points of a polygon as one ring, which would be wrong for a
        // polygon of several parts.
        ASSERT_LE(polygon.parts.size(), 1u) << i;
        GeoRing ring;
        for (const Shapefiles::shPoint_struct& point : polygon.points) {
            ring.push_back({point.x, point.y});
            antarctica = antarctica || point.y == -90.0;
        }
        ExpectValidRing(ring, "polygon " + std::to_string(i));
        // The assertions in ExpectValidRing leave only that helper, so the loop has to stop
        // itself; otherwise a bad file could report tens of thousands of polygons. After a break
        // the Antarctica check may fail too, as later polygons were not read.
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(antarctica);
    if (!HasTool("ogrinfo"))
        return;
    const std::string info = CommandOutput("ogrinfo -ro -so '" + path + "' GSHHS_i_L1 2>&1");
    EXPECT_NE(info.find("Feature Count: " + std::to_string(reader.polygons.size())), std::string::npos) << info;
}

}  // namespace
}  // namespace App::Coastlines
