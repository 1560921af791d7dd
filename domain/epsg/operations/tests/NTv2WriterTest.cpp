/*
 * Writes NTv2 grids out as binary and as text, reads them back and compares the result with the
 * source, down to single bytes where the layout matters. Input comes from a three-grid file built
 * in memory by the support header, so expected bytes do not depend on the writers being tested. A
 * typical test stores those bytes in its own temporary folder, opens them, calls one static
 * function of NTv2GridFile and checks the return code, the output or the reopened copy. The later
 * tests cover keyword repair, the parent and child spacing checks, number formatting and the
 * listings, whose expected text is spelled out in full.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/operations/tests/NTv2TestSupport.h"

using Domain::EPSG::NTv2Extent;
using Domain::EPSG::NTv2GridFile;
using Domain::EPSG::NTv2SubGrid;
using namespace NTv2Test;

namespace {

// Shifts that are not whole seconds, in the child too, so that every value
// the writers round or reorder shows.
FileSpec TestFile()
{
    // 1/3 and 0.1 have no exact binary form, so a text writer that drops digits changes the float
    // read back. Row and column enter separately, the row in the latitude shift and the column in
    // the longitude shift, so swapped axes or swapped values show as well.
    return ThreeGridFile([](int r, int c) { return std::make_pair(1.0f / 3.0f + r, 0.1f * c - 2.5f); },
                         [](int r, int c) { return std::make_pair(100.125f + r, 50.0f - c); });
}

// Gives each test its own folder. The folder name includes the running test's name, which is why
// it is made in SetUp, when GoogleTest already knows the current test.
class NTv2WriterTest : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder("ntv2_writer"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Opens with header copies and shift data both kept, which the writers need. EXPECT is used
    // because ASSERT cannot return from a function with a result; callers therefore test the
    // pointer themselves before using it.
    std::unique_ptr<NTv2GridFile> Open(const std::string& path)
    {
        // Starts at a value other than 0, the writers' success code, so a code left unset is not
        // mistaken for success.
        int code = -1;
        auto grid = NTv2GridFile::Open(path, true, true, nullptr, code);
        EXPECT_TRUE(grid) << path << ": " << NTv2GridFile::GetErrorText(code);
        return grid;
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

// Both grids must have been opened with header copies, since overviewCopy and subGridCopies are
// read without a check. Shifts and accuracies are compared exactly, while limits and spacings may
// differ by the few last bits EXPECT_DOUBLE_EQ allows.
void ExpectSameGrids(const NTv2GridFile& a, const NTv2GridFile& b)
{
    // A differing count ends this helper before the loop indexes b with a's positions; the calling
    // test carries on.
    ASSERT_EQ(a.subGridCount, b.subGridCount);
    EXPECT_EQ(a.gsType, b.gsType);
    EXPECT_EQ(a.overviewCopy->systemF, b.overviewCopy->systemF);
    EXPECT_DOUBLE_EQ(a.overviewCopy->minorF, b.overviewCopy->minorF);
    for (std::size_t i = 0; i < a.subGrids.size(); ++i) {
        const NTv2SubGrid& x = a.subGrids[i];
        const NTv2SubGrid& y = b.subGrids[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.parentName, y.parentName);
        EXPECT_EQ(a.subGridCopies[i].created, b.subGridCopies[i].created);
        EXPECT_EQ(x.rows, y.rows);
        EXPECT_EQ(x.columns, y.columns);
        EXPECT_DOUBLE_EQ(x.latMin, y.latMin);
        EXPECT_DOUBLE_EQ(x.lonMin, y.lonMin);
        EXPECT_DOUBLE_EQ(x.lonInc, y.lonInc);
        EXPECT_EQ(x.shifts, y.shifts);
        EXPECT_EQ(x.accuracies, y.accuracies);
    }
}

// Binary mode keeps CR LF pairs and grid bytes as they are on disk. A file that cannot be opened
// yields an empty string, so a comparison with expected content fails instead of crashing.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(NTv2WriterTest, BinaryRoundTripsInEitherByteOrder)
{
    auto original = Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())));
    ASSERT_TRUE(original);
    struct Case {
        const char* name;
        int option;
        // Whether the reader had to reverse the bytes. The expected values assume the tests run on
        // a little-endian machine.
        bool swappedOnRead;
    };
    // The source is little-endian, the default of FileSpec. Option 0 keeps that order, 1 gives the
    // opposite one and 3 asks for little-endian whatever the source was, which only the big-endian
    // source further down can tell apart from 0.
    const Case cases[] = {{"same.gsb", 0, false}, {"opposite.gsb", 1, true}, {"little.gsb", 3, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(NTv2GridFile::WriteBinary(*original, Path(c.name), c.option), 0) << c.name;
        auto copy = Open(Path(c.name));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->byteSwapped, c.swappedOnRead) << c.name;
        ExpectSameGrids(*original, *copy);
    }
    // Read big-endian, written with option 3: little-endian again, byte for byte
    // the file the test wrote.
    auto big = Open(Path("opposite.gsb"));
    ASSERT_EQ(NTv2GridFile::WriteBinary(*big, Path("back.gsb"), 3), 0);
    // Together with the next comparison this ties three files to each other: back.gsb equals
    // same.gsb, and same.gsb equals the bytes built by the support header, including padding words
    // and the END record.
    EXPECT_EQ(ReadAll(Path("back.gsb")), ReadAll(Path("same.gsb")));
    const auto bytes = GsbBytes(TestFile());
    EXPECT_EQ(ReadAll(Path("same.gsb")), std::string(bytes.begin(), bytes.end()));
}

TEST_F(NTv2WriterTest, TextRoundTripsWithThePointWhateverTheLocale)
{
    auto original = Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())));
    ASSERT_TRUE(original);
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // German uses a decimal comma, so a writer that follows the locale would produce
    // "6356752,314". Where the locale is not installed the call returns null and changes nothing;
    // the test then runs under the current locale.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const int written = NTv2GridFile::WriteText(*original, Path("out.gsa"));
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // would pass the German locale on to later tests in the process.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(written, 0);
    const std::string text = ReadAll(Path("out.gsa"));
    EXPECT_EQ(text.find(','), std::string::npos) << (german ? "written under de_DE" : "");
    EXPECT_NE(text.find("MINOR_F  6356752.314\r\n"), std::string::npos);
    // Only the child has its southern limit at 3600 seconds, so this finds the child's header. It
    // also shows that a whole number keeps its ".0" and that lines end in CR LF.
    EXPECT_NE(text.find("S_LAT    3600.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEND\r\n"), std::string::npos);
    auto copy = Open(Path("out.gsa"));
    ASSERT_TRUE(copy);
    ExpectSameGrids(*original, *copy);
    // And the text written back as binary is the original file.
    ASSERT_EQ(NTv2GridFile::WriteBinary(*copy, Path("again.gsb"), 0), 0);
    const auto bytes = GsbBytes(TestFile());
    EXPECT_EQ(ReadAll(Path("again.gsb")), std::string(bytes.begin(), bytes.end()));
}

TEST_F(NTv2WriterTest, CroppedGridIsWrittenAsItsKeptPart)
{
    int code = -1;
    // Longitude and latitude minimum, then the maxima, in degrees with east positive: 1.2 to 2.8
    // E, 0.2 to 0.8 N. The child starts at 1 N and GRIDB at 4 E, so neither touches this area and
    // GRIDA alone remains.
    const NTv2Extent extent{1.2, 0.2, 2.8, 0.8};
    auto cropped = NTv2GridFile::Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())), true, true, &extent, code);
    ASSERT_TRUE(cropped);
    ASSERT_EQ(NTv2GridFile::WriteBinary(*cropped, Path("cropped.gsb"), 0), 0);
    auto copy = Open(Path("cropped.gsb"));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->subGridCount, 1);
    // The kept part grows outward to whole grid lines. Latitudes 0.2 to 0.8 need the rows at 0 and
    // 1 N, and longitudes 1.2 to 2.8 need the columns at 1, 2 and 3 E.
    EXPECT_EQ(copy->subGrids[0].rows, 2);
    EXPECT_EQ(copy->subGrids[0].columns, 3);
    EXPECT_EQ(copy->subGrids[0].shifts, cropped->subGrids[0].shifts);
}

TEST_F(NTv2WriterTest, WritersNeedHeaderCopiesAndData)
{
    const std::string path = WriteBytes(folder / "in.gsb", GsbBytes(TestFile()));
    int code = -1;
    // The second argument keeps the header copies and the third reads the shifts. Turning off one
    // at a time separates error 319 from error 320.
    auto bare = NTv2GridFile::Open(path, false, true, nullptr, code);
    ASSERT_TRUE(bare);
    EXPECT_EQ(NTv2GridFile::WriteBinary(*bare, Path("x.gsb"), 0), 319);
    EXPECT_EQ(NTv2GridFile::GetErrorText(319), "Original data not kept");
    auto unloaded = NTv2GridFile::Open(path, true, false, nullptr, code);
    ASSERT_TRUE(unloaded);
    EXPECT_EQ(NTv2GridFile::WriteText(*unloaded, Path("x.gsa")), 320);
    EXPECT_EQ(NTv2GridFile::GetErrorText(320), "Data not read yet");
    auto full = Open(path);
    // The grid itself is complete here, so 321 can only come from the output path, whose folders
    // do not exist.
    EXPECT_EQ(NTv2GridFile::WriteText(*full, Path("no/such/folder/x.gsa")), 321);
}

TEST_F(NTv2WriterTest, MisspeltKeywordsAreRepairedAndReported)
{
    auto grid = Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())));
    ASSERT_TRUE(grid);
    // Keywords are indexed in file order, counted from 0: NUM_OREC is 0 and GS_TYPE is 3. The
    // control character put after GS_TYPE must appear in the report as the readable pair "^A".
    grid->overviewCopy->keywords[0] = "NUM_OREX";
    grid->overviewCopy->keywords[3] = std::string("GS_TYPE") + '\x01';
    std::ostringstream report;
    EXPECT_EQ(NTv2GridFile::FixOverviewKeywords(*grid, &report, 0), 101);
    EXPECT_EQ(report.str(), grid->fileName + ":\n" +
                                "  overview record: \"NUM_OREX\" should be \"NUM_OREC\"\n"
                                "  overview record: \"GS_TYPE^A\" should be \"GS_TYPE \"\n");
    EXPECT_EQ(grid->overviewCopy->keywords[0], "NUM_OREC");
    // Within a sub-grid header S_LAT follows SUB_NAME, PARENT, CREATED and UPDATED, hence index 4.
    // The report numbers sub-grids from 0, so record 2 is GRIDB.
    grid->subGridCopies[2].keywords[4] = "S_LAX   ";
    std::ostringstream subReport;
    // The last argument is the code from earlier checks. A reported repair replaces the 7 with
    // 101, whereas the call without a report returns the 7 unchanged.
    EXPECT_EQ(NTv2GridFile::FixSubGridKeywords(*grid, &subReport, 2, 7), 101);
    EXPECT_EQ(subReport.str(), grid->fileName + ":\n  subfile rec   2: \"S_LAX   \" should be \"S_LAT   \"\n");
    // Without a report the text is repaired silently and the code passes through.
    grid->subGridCopies[0].keywords[10] = "GS_CNT  ";
    EXPECT_EQ(NTv2GridFile::FixSubGridKeywords(*grid, nullptr, 0, 7), 7);
    EXPECT_EQ(grid->subGridCopies[0].keywords[10], "GS_COUNT");
}

TEST_F(NTv2WriterTest, WritesCanonicalKeywordsWhateverTheCopyHeld)
{
    auto grid = Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())));
    ASSERT_TRUE(grid);
    // Wrong case and a missing last letter are both damage the binary writer must not copy. The
    // output is compared with the undamaged bytes, although no repair function was called first.
    grid->overviewCopy->keywords[1] = "num_srec";
    grid->subGridCopies[1].keywords[9] = "LONG_IN";
    ASSERT_EQ(NTv2GridFile::WriteBinary(*grid, Path("fixed.gsb"), 0), 0);
    const auto bytes = GsbBytes(TestFile());
    EXPECT_EQ(ReadAll(Path("fixed.gsb")), std::string(bytes.begin(), bytes.end()));
}

TEST(NTv2SubGridChecks, SpacingMustDivideTheParentSpacing)
{
    NTv2SubGrid parent;
    parent.index = 0;
    parent.latMin = 0.0;
    parent.latMax = 3.0;
    parent.latInc = 1.0;
    parent.lonMin = 0.0;
    parent.lonMax = 3.0;
    parent.lonInc = 1.0;
    NTv2SubGrid child = parent;
    child.index = 1;
    child.latMin = 1.0;
    child.latMax = 2.0;
    // One third has no exact binary form, so the division test needs a tolerance: three such cells
    // have to count as one parent cell.
    child.latInc = 1.0 / 3.0;
    child.lonMin = 1.0;
    child.lonMax = 2.0;
    child.lonInc = 0.5;
    std::ostringstream report;
    EXPECT_EQ(NTv2GridFile::CheckSubGridInParent("g.gsb", parent, child, &report, 0), 0);
    EXPECT_EQ(report.str(), "");
    // 1.0 / 0.4 is 2.5 cells, which is not whole. The report rounds this to 3 and proposes 1.0 /
    // 3. The stream can be reused because the passing check before it wrote nothing.
    child.latInc = 0.4;
    EXPECT_EQ(NTv2GridFile::CheckSubGridInParent("g.gsb", parent, child, &report, 0), 205);
    EXPECT_EQ(report.str(), "g.gsb:\n"
                            "  record   1 : parent   0: subfile LAT_INC not a multiple of parent LAT_INC\n"
                            "    sub lat_inc = 0.4\n"
                            "    par lat_inc = 1.0\n"
                            "    num cells   = 3\n"
                            "    should be   = 0.3333333333333333\n");
    // The latitude spacing is made valid again so that only the longitude limit is at fault. The
    // limit 3.5 lies beyond the parent and also between its grid lines: (3.0 - 3.5) / 1.0 is -0.5,
    // rounded to -1 cell, and 3.0 + 1.0 gives the proposed 4.0.
    child.latInc = 0.5;
    child.lonMax = 3.5;
    std::ostringstream lonReport;
    EXPECT_EQ(NTv2GridFile::CheckSubGridInParent("g.gsb", parent, child, &lonReport, 0), 208);
    EXPECT_EQ(lonReport.str(), "g.gsb:\n"
                               "  record   1: parent   0: subfile LON_MAX > parent LON_MAX\n"
                               "    par lon_max = 3.0\n"
                               "    sub lon_max = 3.5\n"
                               "  record   1: parent   0: subfile LON_MAX not on parent grid line\n"
                               "    par LON_MAX = 3.0\n"
                               "    par LON_INC = 1.0\n"
                               "    num cells   = -1\n"
                               "    sub LON_MAX = 3.5\n"
                               "    should be   = 4.0\n");
    EXPECT_TRUE(NTv2GridFile::SubGridsOverlap(parent, child));
    child.lonMin = 3.0;
    EXPECT_FALSE(NTv2GridFile::SubGridsOverlap(parent, child)) << "touching edges do not overlap";
}

TEST(NTv2Numbers, FormatNumberKeepsSignificantDigitsWithThePoint)
{
    struct Case {
        double value;
        const char* text;
    };
    // Covers the ".0" added to whole numbers, the shortest digits that give the same double back,
    // and the change to exponent form, where 1e+20 gets no ".0".
    const Case cases[] = {
        {0.0, "0.0"},           {3600.0, "3600.0"},       {0.1, "0.1"},
        {-2.5, "-2.5"},         {1.0 / 3.0, "0.3333333333333333"}, {6356752.314, "6356752.314"},
        {1.0e20, "1e+20"},      {1.5e-12, "1.5e-12"},      {-0.000125, "-0.000125"},
    };
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(NTv2GridFile::FormatNumber(c.value), c.text) << c.value;
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(NTv2WriterTest, ListingsShowTheHierarchyAndNodes)
{
    auto grid = Open(WriteBytes(folder / "in.gsb", GsbBytes(TestFile())));
    ASSERT_TRUE(grid);
    std::ostringstream overview;
    NTv2GridFile::ListOverview(*grid, overview, NTv2GridFile::ListSummary);
    // The child is index 1, so the top-level grids are listed as 0 and 2. The conversion factor is
    // 1 / 3600, from seconds to degrees.
    EXPECT_EQ(overview.str(), "filename    " + grid->fileName + "\n" +
                                  "========  overview ==============\n"
                                  "num-recs         3\n"
                                  "num-parents      2\n"
                                  "parents        0 [ GRIDA    ]\n"
                                  "               2 [ GRIDB    ]\n"
                                  "conversion  0.0002777777777777778  [ SECONDS  ]\n\n");
    std::ostringstream sub;
    NTv2GridFile::ListSubGrid(*grid, sub, 1, NTv2GridFile::ListSummary);
    // Limits are now degrees with east positive. The file's E_LONG of -10800 seconds west becomes
    // lon max 3.0, and W_LONG of -7200 becomes lon min 2.0.
    EXPECT_EQ(sub.str(), "======== sub-file 1 ==============\n"
                         "name        CHILD   \n"
                         "parent      GRIDA     [ 0 ]\n"
                         "num subs    0\n"
                         "num recs    9\n"
                         "num cols    3\n"
                         "num rows    3\n"
                         "lat min     1.0\n"
                         "lat max     2.0\n"
                         "lat inc     0.5\n"
                         "lon min     2.0\n"
                         "lon max     3.0\n"
                         "lon inc     0.5\n\n");
    std::ostringstream suppressed;
    // CHILD has a parent, so with this flag added the listing is empty, heading included.
    NTv2GridFile::ListSubGrid(*grid, suppressed, 1, NTv2GridFile::ListSummary | NTv2GridFile::ListNoSubFiles);
    EXPECT_EQ(suppressed.str(), "");
    std::ostringstream nodes;
    NTv2GridFile::ListNodes(*grid, nodes, 1, 0);
    const std::string text = nodes.str();
    // The nested searches find the third line break, which cuts the text after two heading lines
    // and the first node. Node 0, 0 is the south-east corner, 1 N 3 E, because rows run from the
    // south and columns from the east.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1),
              "   row     col        latitude       longitude       lat-shift       lon-shift\n"
              "------  ------  --------------  --------------  --------------  --------------\n"
              "     0       0      1.00000000      3.00000000    100.12500000     50.00000000\n");
    std::ostringstream raw;
    NTv2GridFile::ListSubGridHeader(*grid, raw, 0, NTv2GridFile::ListRaw);
    // The raw listing keeps the file's sign, west positive: -10800 seconds is shown beside -3.0
    // degrees, not the 3.0 of the summary.
    EXPECT_NE(raw.str().find("E_LONG   -10800.0       [          -3.0 ]\n"), std::string::npos) << raw.str();
}
