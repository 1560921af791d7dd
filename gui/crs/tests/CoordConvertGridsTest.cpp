// The coordinate conversion form's grids without widgets, over a copy of the 3D
// example's working store (WGS 84 and WGS 84 / UTM zone 31N): columns and
// headers, reading and filling in both degree formats, conversion, unreadable
// rows, copy, paste and the mouse selection.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/CoordConverter.h"
#include "gui/crs/CoordConvertGrids.h"

namespace {

namespace fs = std::filesystem;
using Gui::CoordConvertGrids;
using Gui::GridRange;

constexpr int Grid1 = CoordConvertGrids::Grid1;
constexpr int Grid2 = CoordConvertGrids::Grid2;

class CoordConvertGridsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("korvatel-convert-grids-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        store = (folder / "survey3d.gpf").string();
        // Works on a copy so that the example itself stays untouched; overwriting copes with a
        // file left by an earlier run that had the same process id.
        fs::copy_file(KORVATEL_SOURCE_DIR "/examples/survey3d/survey3d.gpf", store,
                      fs::copy_options::overwrite_existing);
        converter = std::make_unique<Domain::CoordConverter>(store, folder.string());
        // A failure here ends SetUp before the grids are made; TearDown still runs and copes with
        // the null pointer.
        ASSERT_FALSE(converter->HasStoreError());
        grids = std::make_unique<CoordConvertGrids>(*converter);
        // Brings columns and headers in line with the converter. The tests call it again after
        // they change a CRS or the metric flag.
        grids->ShowSettings();
    }
    void TearDown() override
    {
        // The grids were built over a reference to the converter, so they go first, and the folder
        // goes once nothing uses the store.
        grids.reset();
        converter.reset();
        fs::remove_all(folder);
    }

    // Fills from column 0 and leaves columns beyond the given texts alone. It goes through
    // EditCell, so row marks and button colours react as they do to typing.
    void Type(int grid, int row, const std::vector<std::string>& texts)
    {
        for (std::size_t column = 0; column < texts.size(); ++column)
            grids->EditCell(grid, static_cast<int>(column), row, texts[column]);
    }
    std::vector<std::string> Row(int grid, int row) const
    {
        std::vector<std::string> texts;
        for (int column = 0; column < grids->Table(grid).ColumnCount(); ++column)
            texts.push_back(grids->Table(grid).Cell(column, row));
        return texts;
    }

    fs::path folder;
    std::string store;
    std::unique_ptr<Domain::CoordConverter> converter;
    std::unique_ptr<CoordConvertGrids> grids;
};

using Texts = std::vector<std::string>;

TEST_F(CoordConvertGridsTest, ColumnsAndHeadersFollowTheCRSKindAndMetricFlag)
{
    ASSERT_EQ(converter->GetSourceCode(), 4326);
    ASSERT_EQ(converter->GetTargetCode(), 32631);
    // One header row and 32 rows for points.
    EXPECT_EQ(grids->RowCount(), 33);
    EXPECT_EQ(Row(Grid1, 0), (Texts{"Latitude", "Longitude"}));
    EXPECT_EQ(Row(Grid2, 0), (Texts{"Latitude", "Longitude", "Easting (m)", "Northing (m)"}));

    Type(Grid2, 1, {"52", "3", "500000", "5761038"});
    converter->metric = false;
    grids->ShowSettings();
    EXPECT_EQ(Row(Grid2, 0), (Texts{"Latitude", "Longitude", "Easting", "Northing"}));
    // Turning the metric flag off changes the headers but keeps the typed cells.
    EXPECT_EQ(Row(Grid2, 1), (Texts{"52", "3", "500000", "5761038"}));

    converter->SetSourceCRS(32631);
    converter->SetTargetCRS(4326);
    grids->ShowSettings();
    EXPECT_EQ(grids->Table(Grid1).ColumnCount(), 4);
    EXPECT_EQ(Row(Grid2, 0), (Texts{"Latitude", "Longitude"}));
    // With a geographic target the grid shrinks from four columns to two, and the cells in the
    // remaining columns keep their text.
    EXPECT_EQ(Row(Grid2, 1), (Texts{"52", "3"}));
}

TEST_F(CoordConvertGridsTest, ColumnWidthIsTheClientShareLessOne)
{
    EXPECT_EQ(CoordConvertGrids::ColumnWidth(400, 4), 99);
    EXPECT_EQ(CoordConvertGrids::ColumnWidth(401, 2), 199);
    // The division drops the remainder first: 403 / 4 gives 100, less one is 99, the same as for a
    // width of 400.
    EXPECT_EQ(CoordConvertGrids::ColumnWidth(403, 4), 99);
}

TEST_F(CoordConvertGridsTest, SwitchingToDMSHReadsTheOldFormatFirst)
{
    Type(Grid1, 1, {"50.5", "-3.25"});
    EXPECT_EQ(grids->ChangeDegreeFormat(1), "");
    // The typed decimals are read before the format changes: 50.5 becomes 50 degrees 30 minutes N,
    // and the sign of -3.25 becomes the letter W.
    EXPECT_EQ(Row(Grid1, 1), (Texts{"050\u00b0 30' 00.000\"N", "003\u00b0 15' 00.000\"W"}));
    EXPECT_EQ(grids->EditMask(0), "000\u00b0 00' 00.000\"L");
    EXPECT_EQ(grids->EditMask(1), "000\u00b0 00' 00.000\"L");
    // Easting and northing take no mask in either format.
    EXPECT_EQ(grids->EditMask(2), "");

    EXPECT_EQ(grids->ChangeDegreeFormat(0), "");
    // The way back writes seven decimals, so the typed 50.5 does not return in its first spelling.
    EXPECT_EQ(Row(Grid1, 1), (Texts{"50.5000000", "-3.2500000"}));
    EXPECT_EQ(grids->EditMask(0), "");
}

TEST_F(CoordConvertGridsTest, ConvertsAsTheConverterCalledDirectly)
{
    // The blank second point matches grid row 2, which is left empty to show that a gap stays in
    // place and does not pull later points up.
    const std::vector<Domain::CoordStr> points = {{"52", "3", "", ""}, {"", "", "", ""}, {"51.25", "2.5", "", ""}};
    Type(Grid1, 1, {"52", "3"});
    Type(Grid1, 3, {"51.25", "2.5"});
    EXPECT_TRUE(grids->convert12Red);

    std::string readErrors;
    std::string error;
    ASSERT_TRUE(grids->Convert(true, readErrors, error)) << error;
    EXPECT_EQ(readErrors, "");
    EXPECT_FALSE(grids->convert12Red);
    EXPECT_FALSE(grids->convert21Red);

    Domain::CoordConverter direct(store, folder.string());
    std::vector<Domain::CoordStr> rows = points;
    // Pads the points to the 32 rows of the grid, so both converters get input of the same length.
    rows.resize(32);
    ASSERT_TRUE(direct.ParseSourceCoords(rows, error)) << error;
    ASSERT_TRUE(direct.ConvertSourceToTarget(error)) << error;
    direct.FormatTargetCoords(rows);
    for (int row : {1, 2, 3}) {
        // Grid row 0 is the header, so grid row 1 belongs to point 0.
        const Domain::CoordStr& expected = rows[row - 1];
        EXPECT_EQ(Row(Grid2, row), (Texts{expected.latitude, expected.longitude, expected.easting, expected.northing}));
    }
    // Longitude 3 is the central meridian of UTM zone 31, where the easting is 500000 by
    // definition.
    EXPECT_EQ(Row(Grid2, 1)[2], "500000.000");
    EXPECT_EQ(Row(Grid2, 2), (Texts{"", "", "", ""}));
}

TEST_F(CoordConvertGridsTest, FailedConversionRefillsTheGrids)
{
    // Code 0 leaves the converter without a target CRS, which makes the conversion fail after the
    // source rows were read.
    converter->SetTargetCRS(0);
    grids->ShowSettings();
    Type(Grid1, 1, {"52", "3"});
    Type(Grid2, 1, {"old", "text"});
    std::string readErrors;
    std::string error;
    EXPECT_FALSE(grids->Convert(true, readErrors, error));
    EXPECT_NE(error, "");
    // The source row is written back from the value that was read, hence the seven decimals, while
    // the target grid keeps its old text.
    EXPECT_EQ(Row(Grid1, 1), (Texts{"52.0000000", "3.0000000"}));
    EXPECT_EQ(Row(Grid2, 1), (Texts{"old", "text"}));
}

TEST_F(CoordConvertGridsTest, ConvertingNothingHandsOverEmptyTexts)
{
    std::string readErrors;
    std::string error;
    EXPECT_TRUE(grids->Convert(true, readErrors, error)) << error;
    // Blank rows are handed over as well, so both lists have one entry for each of the 32 point
    // rows.
    EXPECT_EQ(converter->GetSourcePoints().size(), 32u);
    EXPECT_EQ(converter->GetTargetPoints().size(), 32u);
    for (int row = 1; row < grids->RowCount(); ++row)
        EXPECT_EQ(Row(Grid2, row), (Texts{"", "", "", ""}));
}

TEST_F(CoordConvertGridsTest, UnreadableRowsKeepTheirTextAndAreNamed)
{
    struct Case {
        // 0 is decimal degrees and 1 is DMSH; the same unreadable text gets a different message in
        // each.
        int format;
        std::string latitude;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, "12,5", "Row 3: latitude \"12,5\" is not a number"},
        {0, "abc", "Row 3: latitude \"abc\" is not a number"},
        {0, "051\u00b0 3x'", "Row 3: latitude \"051\u00b0 3x'\" is not a number"},
        {1, "N", "Row 3: latitude \"N\" is not a DMSH angle such as 052\u00b0 30' 00.000\"N"},
        {1, "051\u00b0 3x'", "Row 3: latitude \"051\u00b0 3x'\" is not a DMSH angle such as 052\u00b0 30' 00.000\"N"},
        {0, "95", "Row 3: latitude \"95\" is beyond a pole (-90 to 90)"},
        {0, "-90.5", "Row 3: latitude \"-90.5\" is beyond a pole (-90 to 90)"},
        {1, "095\u00b0 00' 00.000\"S", "Row 3: latitude \"095\u00b0 00' 00.000\"S\" is beyond a pole (-90 to 90)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude);
        // Set directly and not through ChangeDegreeFormat, so cells from the previous case are not
        // reread; rows 1 and 3 are typed anew in the new format instead.
        converter->degreeFormat = c.format;
        Type(Grid1, 1, {c.format == 0 ? "52" : "052\u00b0 00' 00.000\"N", c.format == 0 ? "3" : "003\u00b0 00' 00.000\"E"});
        Type(Grid1, 3, {c.latitude, c.format == 0 ? "2" : "002\u00b0 00' 00.000\"E"});
        std::string readErrors;
        std::string error;
        // An unreadable row does not fail the conversion: it is reported in readErrors, and the
        // readable row 1 is still converted.
        ASSERT_TRUE(grids->Convert(true, readErrors, error)) << error;
        EXPECT_EQ(readErrors, c.line);
        EXPECT_EQ(Row(Grid1, 3)[0], c.latitude);
        EXPECT_TRUE(grids->IsRowMarked(Grid1, 3));
        EXPECT_FALSE(grids->IsRowMarked(Grid1, 1));
        EXPECT_EQ(Row(Grid2, 1)[2], "500000.000");
        EXPECT_EQ(Row(Grid2, 3), (Texts{"", "", "", ""}));

        // Editing the longitude is enough to clear the mark, although the latitude that caused it
        // is unchanged.
        grids->EditCell(Grid1, 1, 3, "2");
        EXPECT_FALSE(grids->IsRowMarked(Grid1, 3));
    }
}

TEST_F(CoordConvertGridsTest, CopyJoinsCellsByTabsAndEndsRowsWithCRLF)
{
    Type(Grid2, 2, {"a", "b", "c", "d"});
    Type(Grid2, 3, {"e", "", "g", "h"});
    // The range reads left, top, right, bottom: columns 1 to 2 of rows 2 to 3. The empty cell in
    // row 3 keeps its tab, so g stays in the second column.
    EXPECT_EQ(grids->CopyText(Grid2, {1, 2, 2, 3}), "b\tc\r\n\tg\r\n");
    EXPECT_EQ(grids->CopyText(Grid2, {3, 2, 3, 2}), "d\r\n");
}

TEST_F(CoordConvertGridsTest, PasteAtRow31GrowsBothGridsAndDropsExtraWords)
{
    // Three lines from row 31 need rows 31 to 33, so both grids grow to 34 rows with the header.
    // Spaces and tabs both separate words and a run of them counts once. From column 2 there is
    // room for two words, so 3 and 8 are dropped.
    const GridRange pasted = grids->Paste(Grid2, {2, 31, 2, 31}, "1 2 3\r\n4\t5\r\n6  7\t 8\r\n");
    EXPECT_EQ(grids->RowCount(), 34);
    EXPECT_EQ(grids->Table(Grid1).RowCount(), 34);
    EXPECT_EQ(Row(Grid2, 31), (Texts{"", "", "1", "2"}));
    EXPECT_EQ(Row(Grid2, 32), (Texts{"", "", "4", "5"}));
    EXPECT_EQ(Row(Grid2, 33), (Texts{"", "", "6", "7"}));
    EXPECT_EQ(pasted, (GridRange{2, 31, 3, 33}));
    EXPECT_FALSE(grids->convert12Red);
    // Columns 2 and 3 hold easting and northing, so it is the conversion from grid 2 back to grid
    // 1 that now waits.
    EXPECT_TRUE(grids->convert21Red);
}

TEST_F(CoordConvertGridsTest, PasteSelectionSpansTheLastLinesWords)
{
    const GridRange pasted = grids->Paste(Grid2, {0, 5, 0, 5}, "1 2 3 4 5\n6 7\n");
    EXPECT_EQ(grids->RowCount(), 33);
    EXPECT_EQ(Row(Grid2, 5), (Texts{"1", "2", "3", "4"}));
    // The right edge comes from the last line, whose two words end at column 1, although the first
    // line filled up to column 3.
    EXPECT_EQ(pasted, (GridRange{0, 5, 1, 6}));
    // Pasting an empty text gives back the cell it started from.
    EXPECT_EQ(grids->Paste(Grid2, {1, 7, 1, 7}, ""), (GridRange{1, 7, 1, 7}));
}

TEST_F(CoordConvertGridsTest, ButtonColoursFollowTheColumnNotTheGrid)
{
    // Makes grid 1 projected too, so that it has a northing column to paste into.
    converter->SetSourceCRS(32631);
    grids->ShowSettings();
    grids->Paste(Grid1, {3, 1, 3, 1}, "5761038");
    EXPECT_FALSE(grids->convert12Red);
    // A northing marks the second button even when it is pasted into grid 1, and the latitude
    // pasted into grid 2 below marks the first.
    EXPECT_TRUE(grids->convert21Red);

    grids->convert21Red = false;
    grids->Paste(Grid2, {0, 1, 0, 1}, "52");
    EXPECT_TRUE(grids->convert12Red);
    EXPECT_FALSE(grids->convert21Red);

    grids->EditCell(Grid2, 2, 4, "1");
    EXPECT_TRUE(grids->convert21Red);
}

TEST_F(CoordConvertGridsTest, HeaderClickSelectsTheColumnAndShiftClickMovesTheAnchor)
{
    // A click on header row 0 selects the column from row 1 to row 32, without the header, and
    // dragging gives no range until a cell is clicked.
    EXPECT_EQ(grids->MouseDown(Grid2, 2, 0, false), (GridRange{2, 1, 2, 32}));
    EXPECT_TRUE(grids->IsColumnSelecting());
    EXPECT_EQ(grids->MouseMove(Grid2, 3, 5, true), std::nullopt);

    // A plain click returns no range but sets the anchor at column 2, row 5, from which the
    // following drag and shift click extend.
    EXPECT_EQ(grids->MouseDown(Grid2, 2, 5, false), std::nullopt);
    EXPECT_FALSE(grids->IsColumnSelecting());
    EXPECT_EQ(grids->MouseMove(Grid2, 3, 8, true), (GridRange{2, 5, 3, 8}));
    EXPECT_EQ(grids->MouseMove(Grid2, 3, 8, false), std::nullopt);

    EXPECT_EQ(grids->MouseDown(Grid2, 3, 9, true), (GridRange{2, 5, 3, 9}));
    EXPECT_EQ(grids->AnchorColumn(), 2);
    EXPECT_EQ(grids->AnchorRow(), 5);

    // An earlier row and column: the anchor takes them.
    EXPECT_EQ(grids->MouseDown(Grid2, 1, 3, true), (GridRange{1, 3, 2, 5}));
    EXPECT_EQ(grids->AnchorColumn(), 1);
    EXPECT_EQ(grids->AnchorRow(), 3);
    EXPECT_EQ(grids->MouseDown(Grid2, 3, 4, true), (GridRange{1, 3, 3, 4}));
}

}  // namespace
