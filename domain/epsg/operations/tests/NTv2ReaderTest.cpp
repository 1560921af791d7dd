/*
 * Exercises NTv2GridFile::Open and GetErrorText by writing small grid files into a temporary
 * folder and opening them again. Most tests begin with the same three-grid specification, in which
 * CHILD lies under GRIDA and GRIDB stands apart, then change one property of it or patch bytes or
 * text of the serialised form. The result is compared with expected fields, with a second reading
 * of equivalent data, or with an error code and its text. Later tests also crop to an extent, read
 * nodes on demand and call Shift, so that both ways of reaching node values are held to the same
 * results.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

#include "domain/epsg/operations/NTv2GridFile.h"
#include "domain/epsg/operations/tests/NTv2TestSupport.h"

using Domain::EPSG::NTv2Extent;
using Domain::EPSG::NTv2GridFile;
using Domain::EPSG::NTv2SubGrid;
using namespace NTv2Test;

namespace {

// Gives each test its own folder. GoogleTest runs TearDown even after a failed ASSERT in the test
// body, so the files written there are removed on that path too.
class NTv2ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTempFolder("ntv2_reader"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Opens without an extent, so nothing is cropped. Tests that need an extent, or nodes left in
    // the file, call NTv2GridFile::Open directly.
    std::unique_ptr<NTv2GridFile> OpenFile(const std::string& path, int& code, bool keep = true)
    {
        return NTv2GridFile::Open(path, keep, true, nullptr, code);
    }

    std::filesystem::path folder;
};

// Comparison is exact for names, sizes, shifts and accuracies, so a reader that rounds differently
// or leaves one value unswapped fails. A failed ASSERT here returns from this helper alone; the
// calling test carries on.
void ExpectSameGrids(const NTv2GridFile& a, const NTv2GridFile& b)
{
    // Must stop on a mismatch, because the loop is bounded by a's sub-grids and indexes b with the
    // same i.
    ASSERT_EQ(a.subGridCount, b.subGridCount);
    for (std::size_t i = 0; i < a.subGrids.size(); ++i) {
        const NTv2SubGrid& x = a.subGrids[i];
        const NTv2SubGrid& y = b.subGrids[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.parentName, y.parentName);
        EXPECT_EQ(x.rows, y.rows);
        EXPECT_EQ(x.columns, y.columns);
        EXPECT_DOUBLE_EQ(x.latMin, y.latMin);
        EXPECT_DOUBLE_EQ(x.lonMax, y.lonMax);
        EXPECT_EQ(x.shifts, y.shifts);
        EXPECT_EQ(x.accuracies, y.accuracies);
    }
}

}  // namespace

// Pins the units and signs the reader hands out. The file holds arc seconds with longitude
// positive west, so GRIDA's E_LONG of -10800 becomes lonMax 3.0 and its W_LONG of -3600 becomes
// lonMin 1.0: the east limit turns into the maximum.
TEST_F(NTv2ReaderTest, ReadsSubGridLimitsInDegreesEastPositive)
{
    int code = -1;
    auto grid = OpenFile(WriteBytes(folder / "a.gsb", GsbBytes(ThreeGridFile())), code);
    ASSERT_TRUE(grid) << NTv2GridFile::GetErrorText(code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(grid->byteSwapped);
    EXPECT_TRUE(grid->paddedIntegers);
    // Names and types keep their padding to eight characters, so comparisons elsewhere must
    // include the trailing blanks.
    EXPECT_EQ(grid->gsType, "SECONDS ");
    EXPECT_EQ(grid->topLevelCount, 2);
    const NTv2SubGrid& a = grid->subGrids[0];
    EXPECT_EQ(a.name, "GRIDA   ");
    EXPECT_DOUBLE_EQ(a.latMin, 0.0);
    EXPECT_DOUBLE_EQ(a.latMax, 2.0);
    EXPECT_DOUBLE_EQ(a.lonMin, 1.0);
    EXPECT_DOUBLE_EQ(a.lonMax, 3.0);
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.columns, 3);
    EXPECT_EQ(a.childCount, 1);
    // Links are plain pointers into subGrids. Going down from GRIDA leads to CHILD, while next
    // skips CHILD and leads to GRIDB, the other top-level grid.
    EXPECT_EQ(a.firstChild, &grid->subGrids[1]);
    EXPECT_EQ(grid->subGrids[1].parent, &a);
    EXPECT_EQ(grid->firstTopLevel, &a);
    EXPECT_EQ(a.next, &grid->subGrids[2]);
    // Node (row 1, column 2): pairs are (longitude, latitude).
    EXPECT_FLOAT_EQ(a.shifts[(1 * 3 + 2) * 2], 4.0f - 1.0f + 1.0f);
    // Rows count northwards from the south edge and columns westwards from the east edge, so row
    // 1, column 2 lies at latitude 1, longitude 1. The index is (1 * 3 + 2) * 2 = 10 for
    // longitude, whose value is 4, and 11 for latitude, whose value is 9.
    EXPECT_FLOAT_EQ(a.shifts[(1 * 3 + 2) * 2 + 1], 1.0f + 2.0f + 6.0f);
    EXPECT_FLOAT_EQ(a.accuracies[0], 0.5f);
    EXPECT_FLOAT_EQ(a.accuracies[1], 0.25f);
    // The extent spans the whole file: 6.0 is GRIDB's east limit, not GRIDA's 3.0.
    EXPECT_DOUBLE_EQ(grid->extentLonMax, 6.0);
    EXPECT_EQ(grid->file, nullptr) << "a loaded binary file is closed";
}

// The same grids are stored in four layouts and must come out identical. The little-endian padded
// file serves as the reference for the other three.
TEST_F(NTv2ReaderTest, BigEndianAndUnpaddedFilesReadLikeTheStandardFile)
{
    FileSpec spec = ThreeGridFile();
    int code = -1;
    auto standard = OpenFile(WriteBytes(folder / "le.gsb", GsbBytes(spec)), code);
    ASSERT_TRUE(standard);
    spec.bigEndian = true;
    auto big = OpenFile(WriteBytes(folder / "be.gsb", GsbBytes(spec)), code);
    ASSERT_TRUE(big) << NTv2GridFile::GetErrorText(code);
    EXPECT_TRUE(big->byteSwapped);
    ExpectSameGrids(*standard, *big);
    // Byte order goes back to little-endian first, so that the missing padding is the one
    // difference from the reference file.
    spec.bigEndian = false;
    spec.padded = false;
    auto unpadded = OpenFile(WriteBytes(folder / "np.gsb", GsbBytes(spec)), code);
    ASSERT_TRUE(unpadded) << NTv2GridFile::GetErrorText(code);
    EXPECT_FALSE(unpadded->paddedIntegers);
    ExpectSameGrids(*standard, *unpadded);
    // Text passes through decimal notation, yet the shifts and accuracies must still land on the
    // same stored values as the binary ones.
    auto text = OpenFile(WriteTextFile(folder / "t.gsa", GsaText(ThreeGridFile())), code);
    ASSERT_TRUE(text) << NTv2GridFile::GetErrorText(code);
    ExpectSameGrids(*standard, *text);
}

// Identical, valid bytes are written under each name, so a refusal can come from the extension
// alone. Upper case is accepted; an unknown extension and none at all both give 315.
TEST_F(NTv2ReaderTest, ExtensionChoosesTheReader)
{
    const auto bytes = GsbBytes(ThreeGridFile());
    struct Case {
        std::string name;
        int code;
    };
    const Case cases[] = {{"upper.GSB", 0}, {"other.txt", 315}, {"noextension", 315}};
    for (const Case& c : cases) {
        int code = -1;
        auto grid = OpenFile(WriteBytes(folder / c.name, bytes), code);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(grid != nullptr, c.code == 0) << c.name;
    }
    int code = -1;
    // An empty path has its own code, distinct from that of a path which names no file.
    EXPECT_FALSE(OpenFile("", code));
    EXPECT_EQ(code, 318);
    EXPECT_EQ(NTv2GridFile::GetErrorText(code), "NULL pathname");
    EXPECT_FALSE(OpenFile((folder / "missing.gsb").string(), code));
    EXPECT_EQ(NTv2GridFile::GetErrorText(code), "Cannot open file");
    EXPECT_EQ(NTv2GridFile::GetErrorText(315), "Unknown file type");
}

TEST_F(NTv2ReaderTest, RefusesCorruptOrTruncatedBinaryFilesWithTheirErrorText)
{
    const auto good = GsbBytes(ThreeGridFile());
    // Patches a fresh copy of the good bytes, so cases don't build on each other. The value goes
    // in with the host's byte order, which has to be the file's little-endian one for the case to
    // mean what it says.
    auto patchInt = [&](std::size_t offset, std::uint32_t value) {
        auto bytes = good;
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<char> bytes;
        const char* text;
    };
    // Offsets follow from 16-byte records with the value in the second half: an overview of 11
    // records takes 176 bytes, and GS_COUNT, the tenth record after it, has its value at 9 * 16 +
    // 8 = 168 further on. Cutting the nodes short reports GS_COUNT rather than an I/O error,
    // because the count is checked against the file's size before nodes are read.
    const std::vector<Case> cases = {
        {"NUM_OREC 12", patchInt(8, 12), "Invalid NUM_OREC"},
        {"NUM_SREC 10", patchInt(24, 10), "Invalid NUM_SREC"},
        {"NUM_FILE 0", patchInt(40, 0), "Invalid NUM_FILE"},
        // A count the file cannot hold is refused before anything is allocated.
        {"NUM_FILE beyond the file", patchInt(40, 0x7FFFFFFF), "Invalid NUM_FILE"},
        {"GS_COUNT beyond the file", patchInt(176 + 168, 0x40000000), "Invalid GS_COUNT"},
        {"GS_COUNT not rows x columns", patchInt(176 + 168, 8), "Invalid GS_COUNT"},
        {"truncated in the header", std::vector<char>(good.begin(), good.begin() + 100), "I/O error"},
        {"truncated in the nodes", std::vector<char>(good.begin(), good.end() - 40), "Invalid GS_COUNT"},
        {"empty", {}, "I/O error"},
    };
    for (const Case& c : cases) {
        int code = -1;
        auto grid = OpenFile(WriteBytes(folder / "bad.gsb", c.bytes), code);
        EXPECT_FALSE(grid) << c.what;
        EXPECT_EQ(NTv2GridFile::GetErrorText(code), c.text) << c.what;
    }
}

// Each case overwrites one double of GRIDA, whose stored limits are latitudes 0 to 7200 and
// longitudes -10800 (east) to -3600 (west), with spacings of 3600.
TEST_F(NTv2ReaderTest, RefusesSubGridsWhoseLimitsOrSpacingsCannotServeLookups)
{
    // Offsets of the first sub-file's doubles: S_LAT 248, N_LAT 264, E_LONG 280,
    // W_LONG 296, LAT_INC 312, LONG_INC 328.
    struct Case {
        const char* what;
        std::size_t offset;
        double value;
        int code;
    };
    // Three kinds of bad spacing share 306, while reversed limits have a code for each axis. In
    // the last case 1800 divides the span evenly, so the spacing itself is acceptable, but it
    // gives 7200 / 1800 + 1 = 5 rows, and 5 x 3 = 15 nodes disagree with the GS_COUNT of 9.
    const Case cases[] = {
        {"zero spacing", 312, 0.0, 306},
        {"negative spacing", 328, -3600.0, 306},
        {"spacing wider than the grid", 312, 20000.0, 306},
        {"latitudes descending", 248, 9000.0, 201},
        {"longitudes descending", 296, -20000.0, 202},
        {"rows x columns not GS_COUNT", 312, 1800.0, 305},
    };
    for (const Case& c : cases) {
        auto bytes = GsbBytes(ThreeGridFile());
        std::memcpy(&bytes[c.offset], &c.value, 8);
        int code = -1;
        EXPECT_FALSE(OpenFile(WriteBytes(folder / "limits.gsb", bytes), code)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

// A type in lower case is repaired and flagged; a misspelt one is refused.
TEST_F(NTv2ReaderTest, GsTypeIsNormalisedOrRefused)
{
    FileSpec spec = ThreeGridFile();
    spec.gsType = "minutes";
    int code = -1;
    auto grid = OpenFile(WriteBytes(folder / "m.gsb", GsbBytes(spec)), code);
    ASSERT_TRUE(grid) << NTv2GridFile::GetErrorText(code);
    EXPECT_EQ(grid->gsType, "MINUTES ");
    EXPECT_TRUE(grid->repairFlags & NTv2GridFile::RepairLowercase);
    // The type changes the unit but not the stored numbers: 7200 read as minutes is 7200 / 60 =
    // 120 degrees, where seconds gave 2.
    EXPECT_DOUBLE_EQ(grid->subGrids[0].latMax, 2.0 * 60.0);
    // The fourth character is the digit zero, so changing case cannot turn it into a known type.
    spec.gsType = "SEC0NDS";
    EXPECT_FALSE(OpenFile(WriteBytes(folder / "d.gsb", GsbBytes(spec)), code));
    EXPECT_EQ(NTv2GridFile::GetErrorText(code), "Invalid GS_TYPE");
}

// Parents are matched by name after reading. A blank name is repaired to NONE, while a name that
// leads nowhere, to itself or round in a circle makes the whole file fail, each with its own code.
TEST_F(NTv2ReaderTest, LinksTheHierarchyOrRefusesBrokenParents)
{
    struct Case {
        const char* what;
        std::string childParent;
        std::string otherParent;
        int code;
    };
    // Sub-grid 1 (CHILD) and sub-grid 2 (GRIDB) get the parents given.
    const Case cases[] = {
        {"blank parent becomes top-level", "", "NONE", 0},
        {"absent parent", "NOSUCH", "NONE", 308},
        {"own name", "CHILD", "NONE", 307},
        {"each other's parent", "GRIDB", "CHILD", 310},
    };
    for (const Case& c : cases) {
        // Starts from a new specification each time, since both parents are overwritten.
        FileSpec spec = ThreeGridFile();
        spec.subGrids[1].parent = c.childParent;
        spec.subGrids[2].parent = c.otherParent;
        int code = -1;
        auto grid = OpenFile(WriteBytes(folder / "h.gsb", GsbBytes(spec)), code);
        EXPECT_EQ(code, c.code) << c.what;
        if (c.code == 0) {
            ASSERT_TRUE(grid);
            // CHILD has moved up beside GRIDA and GRIDB, hence three top-level grids instead of
            // two.
            EXPECT_EQ(grid->topLevelCount, 3);
            EXPECT_EQ(grid->subGrids[1].parentName, "NONE    ");
            // The repair must reach the kept header copy as well as the live sub-grid, otherwise
            // the two would disagree about the parent.
            EXPECT_EQ(grid->subGridCopies[1].parent, "NONE    ");
            EXPECT_TRUE(grid->repairFlags & NTv2GridFile::RepairBlankParent);
        }
    }
    EXPECT_EQ(NTv2GridFile::GetErrorText(308), "Parent not found");
    EXPECT_EQ(NTv2GridFile::GetErrorText(307), "Invalid parent name");
    EXPECT_EQ(NTv2GridFile::GetErrorText(310), "Parent loop");
}

// The end record carries no grid data, so its absence must not stop either reader from returning a
// grid.
TEST_F(NTv2ReaderTest, MissingEndRecordOnlySetsARepairFlag)
{
    FileSpec spec = ThreeGridFile();
    spec.endRecord = false;
    int code = -1;
    auto binary = OpenFile(WriteBytes(folder / "noend.gsb", GsbBytes(spec)), code);
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->repairFlags & NTv2GridFile::RepairNoEndRecord, NTv2GridFile::RepairNoEndRecord);
    auto text = OpenFile(WriteTextFile(folder / "noend.gsa", GsaText(spec)), code);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->repairFlags & NTv2GridFile::RepairNoEndRecord, NTv2GridFile::RepairNoEndRecord);
    // Counter-check with the record present: without it, a text reader that set the flag on every
    // file would pass.
    auto withEnd = OpenFile(WriteTextFile(folder / "end.gsa", GsaText(ThreeGridFile())), code);
    ASSERT_TRUE(withEnd);
    EXPECT_EQ(withEnd->repairFlags & NTv2GridFile::RepairNoEndRecord, 0) << "\"end\" is matched without case";
}

// Covers the text reader's own failures, such as malformed lines and early ends, and the count
// checks it shares with the binary reader.
TEST_F(NTv2ReaderTest, RefusesBadTextFilesWithTheirErrorText)
{
    const std::string good = GsaText(ThreeGridFile());
    // The searched text must occur in the good file. If GsaText's layout changes and find returns
    // npos, replace throws std::out_of_range while the cases are being built.
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The "ends early" case cuts just after the last line break in the first half, so the
    // remaining lines are whole and the error is the missing data, not a broken line. In the last
    // case 5e68 parses as a double but exceeds a float's limit of about 3.4e38.
    const std::vector<Case> cases = {
        {"node line of three numbers", replaceFirst(" 0.25 0.5  # node", " 0.25"), "Invalid line"},
        {"node line not a number", replaceFirst(" 0.25 0.5  # node", " 0.25 x"), "Invalid line"},
        {"decimal comma", replaceFirst(" 0.25 0.5", " 0,25 0.5"), "Invalid line"},
        {"ends early", good.substr(0, good.rfind('\n', good.size() / 2) + 1), "Unexpected EOF"},
        {"ends in the overview", good.substr(0, 60), "Unexpected EOF"},
        {"GS_COUNT beyond the file", replaceFirst("GS_COUNT 9", "GS_COUNT 900000000"), "Invalid GS_COUNT"},
        {"NUM_FILE beyond the file", replaceFirst("NUM_FILE 3", "NUM_FILE 2000000000"), "Invalid NUM_FILE"},
        {"NUM_OREC not 11", replaceFirst("NUM_OREC 11", "NUM_OREC 12"), "Invalid NUM_OREC"},
        // Finite as a double, infinite once stored as the grid's float.
        {"node shift beyond float range", replaceFirst(" 0.25 0.5  # node", " 5e68 0.5"),
         "Node shift or accuracy is not a finite number"},
    };
    for (const Case& c : cases) {
        int code = -1;
        auto grid = OpenFile(WriteTextFile(folder / "bad.gsa", c.text), code);
        EXPECT_FALSE(grid) << c.what;
        EXPECT_EQ(NTv2GridFile::GetErrorText(code), c.message) << c.what;
    }
}

// Under a German locale the decimal separator is a comma, so a parser that follows the C locale
// would stop at the point and read 0.25 as 0.
TEST_F(NTv2ReaderTest, TextFileNumbersUseThePointWhateverTheLocale)
{
    // Written before the locale changes, so that the switch affects the reading alone.
    const std::string path = WriteTextFile(folder / "locale.gsa", GsaText(ThreeGridFile()));
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    int code = -1;
    auto grid = OpenFile(path, code);
    // Restored before the first ASSERT: a failure there leaves the test at once, and later tests
    // would otherwise run under the German locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(grid) << NTv2GridFile::GetErrorText(code);
    EXPECT_DOUBLE_EQ(grid->overviewCopy->minorF, 6356752.314);
    EXPECT_FLOAT_EQ(grid->subGrids[0].accuracies[1], 0.25f);
}

TEST_F(NTv2ReaderTest, CropKeepsWholeParentCellsAroundTheExtent)
{
    const std::string path = WriteBytes(folder / "crop.gsb", GsbBytes(ThreeGridFile()));
    int code = -1;
    // Inside GRIDA's south-west cell only: GRIDB and CHILD are cut away.
    const NTv2Extent extent{1.2, 0.2, 1.8, 0.8};
    auto cropped = NTv2GridFile::Open(path, true, true, &extent, code);
    ASSERT_TRUE(cropped) << NTv2GridFile::GetErrorText(code);
    auto whole = OpenFile(path, code);
    ASSERT_TRUE(whole);
    const NTv2SubGrid& a = cropped->subGrids[0];
    // Sub-grids that were cut away keep their places in subGrids and are marked inactive, so
    // indices stay valid but code that walks the list has to test the flag. The counts cover
    // active ones alone.
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(cropped->subGrids[1].active);
    EXPECT_FALSE(cropped->subGrids[2].active);
    EXPECT_EQ(cropped->topLevelCount, 1);
    EXPECT_EQ(cropped->overviewCopy->numFile, 1);
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.columns, 2);
    EXPECT_DOUBLE_EQ(a.latMax, 1.0);
    EXPECT_DOUBLE_EQ(a.lonMax, 2.0);
    EXPECT_EQ(cropped->subGridCopies[0].gsCount, 4);
    // The header copy is cropped too, in the file's own convention: the new east limit of 2
    // degrees is -2 * 3600.
    EXPECT_DOUBLE_EQ(cropped->subGridCopies[0].eLong, -7200.0);
    // The kept nodes are the same nodes: (row 0, column 0) of the crop is
    // (row 0, column 1) of the whole grid.
    EXPECT_EQ(NTv2GridFile::GetNodeValue(*cropped, a, 0, 0, 1),
              NTv2GridFile::GetNodeValue(*whole, whole->subGrids[0], 0, 1, 1));
    EXPECT_EQ(NTv2GridFile::GetNodeValue(*cropped, a, 1, 1, 0),
              NTv2GridFile::GetNodeValue(*whole, whole->subGrids[0], 1, 2, 0));

    // An extent that meets no grid is an error, not an empty result.
    const NTv2Extent outside{10.0, 10.0, 11.0, 11.0};
    EXPECT_FALSE(NTv2GridFile::Open(path, true, true, &outside, code));
    EXPECT_EQ(NTv2GridFile::GetErrorText(code), "Invalid extent");
}

// Combines big-endian data with a crop, since reading on demand must swap bytes and find its file
// offsets for the cropped rows and columns by itself.
TEST_F(NTv2ReaderTest, NodesReadOnDemandEqualTheLoadedNodes)
{
    FileSpec spec = ThreeGridFile();
    spec.bigEndian = true;
    const std::string path = WriteBytes(folder / "demand.gsb", GsbBytes(spec));
    int code = -1;
    auto loaded = OpenFile(path, code);
    const NTv2Extent extent{1.2, 0.2, 2.8, 0.8};
    auto onDemand = NTv2GridFile::Open(path, false, false, &extent, code);
    ASSERT_TRUE(loaded && onDemand);
    // The file has to stay open here, as it remains the source of the node values.
    ASSERT_NE(onDemand->file, nullptr);
    const NTv2SubGrid& s = onDemand->subGrids[0];
    ASSERT_EQ(s.columns, 3);
    ASSERT_EQ(s.rows, 2);
    // The same row and column serve both grids because this crop removes just the northern row;
    // the south and east edges, where counting starts, don't move.
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(NTv2GridFile::GetNodeValue(*onDemand, s, r, c, k),
                          NTv2GridFile::GetNodeValue(*loaded, loaded->subGrids[0], r, c, k));
}

// Results are compared for exact equality, not within a tolerance: where a node value comes from
// must not alter a single bit of the shift.
TEST_F(NTv2ReaderTest, ShiftsFromNodesReadOnDemandEqualShiftsFromLoadedNodes)
{
    const std::string path = WriteBytes(folder / "demand.gsb", GsbBytes(ThreeGridFile()));
    int code = -1;
    auto loaded = OpenFile(path, code);
    auto onDemand = NTv2GridFile::Open(path, false, false, nullptr, code);
    ASSERT_TRUE(loaded && onDemand);
    // Inside, on the edges and corners, in the child, in the margin and outside.
    int shifted = 0;
    // Steps of 0.25 are exact in binary, so the loops land precisely on edges, corners and cell
    // borders. They give 27 longitudes by 15 latitudes, each in two directions: 810 comparisons.
    for (double lon = 0.0; lon <= 6.5; lon += 0.25) {
        for (double lat = -0.75; lat <= 2.75; lat += 0.25) {
            for (const bool forward : {true, false}) {
                Domain::EPSG::NTv2GridPoint fromLoaded{lon, lat};
                Domain::EPSG::NTv2GridPoint fromFile{lon, lat};
                const int n = NTv2GridFile::Shift(loaded.get(), 1.0, 1, &fromLoaded, forward);
                ASSERT_EQ(NTv2GridFile::Shift(onDemand.get(), 1.0, 1, &fromFile, forward), n) << lon << ", " << lat;
                EXPECT_EQ(fromFile.lon, fromLoaded.lon) << lon << ", " << lat;
                EXPECT_EQ(fromFile.lat, fromLoaded.lat) << lon << ", " << lat;
                shifted += n;
            }
        }
    }
    // Guards against an empty success, in which both grids agree because neither shifts anything.
    EXPECT_GT(shifted, 100);
}

// Loading checks the nodes up front and fails, while opening for reading on demand succeeds and
// leaves the check to each shift.
TEST_F(NTv2ReaderTest, NodesThatAreNotFiniteAreRefusedOrLeaveThePointUnshifted)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const FileSpec spec = ThreeGridFile([&](int, int) { return std::make_pair(infinity, 1.0f); });
    const std::string path = WriteBytes(folder / "inf.gsb", GsbBytes(spec));
    int code = -1;
    EXPECT_FALSE(OpenFile(path, code));
    EXPECT_EQ(NTv2GridFile::GetErrorText(code), "Node shift or accuracy is not a finite number");

    // Nodes read on demand are met only by the shift: neither direction moves the point.
    auto onDemand = NTv2GridFile::Open(path, false, false, nullptr, code);
    ASSERT_TRUE(onDemand);
    for (const bool forward : {true, false}) {
        Domain::EPSG::NTv2GridPoint point{1.5, 0.5};
        EXPECT_EQ(NTv2GridFile::Shift(onDemand.get(), 1.0, 1, &point, forward), 0) << forward;
        EXPECT_EQ(point.lon, 1.5);
        EXPECT_EQ(point.lat, 0.5);
    }
    // Infinity equals nothing here, not even itself, unlike with the == operator, so an iteration
    // that has run off to infinity cannot pass as settled.
    EXPECT_FALSE(NTv2GridFile::Equal(std::numeric_limits<double>::infinity(), 2.0));
    EXPECT_FALSE(NTv2GridFile::Equal(std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(NTv2GridFile::Equal(2.0, 2.0));
}

// Without a buffer an unknown code yields a question mark; with one, the number is written there
// and returned. A known code gives its text whether or not a buffer is passed.
TEST(NTv2ErrorText, UnknownCodesGiveTheirNumberOnlyWithABuffer)
{
    std::string buffer;
    EXPECT_EQ(NTv2GridFile::GetErrorText(999), "?");
    EXPECT_EQ(NTv2GridFile::GetErrorText(999, &buffer), "999");
    EXPECT_EQ(buffer, "999");
    EXPECT_EQ(NTv2GridFile::GetErrorText(0), "No error");
    EXPECT_EQ(NTv2GridFile::GetErrorText(206), "Invalid LON_INC");
    EXPECT_EQ(NTv2GridFile::GetErrorText(323, &buffer), "Invalid line");
}
