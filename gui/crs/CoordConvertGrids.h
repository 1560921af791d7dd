#pragma once
// The coordinate conversion form without widgets: the texts of its two grids
// (CRS 1 on the left, CRS 2 on the right), their columns and headers, reading
// them into the converter and filling them back, copy and paste, the mouse
// selection's anchor and the red or green hints of the two convert buttons.
// The form's table widgets show these tables; row 0 of a table is its header.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Domain {
class CoordConverter;
}

namespace Gui {

// A grid's texts, row 0 the header row.
class CoordGridTable {
public:
    CoordGridTable(int rows, int columns);

    int RowCount() const { return static_cast<int>(cells.size()); }
    int ColumnCount() const { return columns; }
    // New rows are empty.
    void SetRowCount(int rows);
    // Cells of dropped columns are gone; new columns are empty.
    void SetColumnCount(int count);
    // Empty outside the table.
    const std::string& Cell(int column, int row) const;
    // Ignored outside the table.
    void SetCell(int column, int row, std::string text);

private:
    int columns;
    std::vector<std::vector<std::string>> cells;
};

// A rectangle of cells, corners included.
struct GridRange {
    int left = 0;
    int top = 1;
    int right = 0;
    int bottom = 1;

    bool operator==(const GridRange&) const = default;
};

class CoordConvertGrids {
public:
    static constexpr int InitialRowCount = 33;
    static constexpr int Grid1 = 0;
    static constexpr int Grid2 = 1;

    // The converter is the form's and outlives this.
    explicit CoordConvertGrids(Domain::CoordConverter& converter);

    const CoordGridTable& Table(int grid) const { return tables[grid]; }
    int RowCount() const { return tables[0].RowCount(); }

    // Columns and headers of both grids from the converter's CRSs and metric flag:
    // a projected CRS gives 4 columns, "Easting (m)" and "Northing (m)" (without
    // " (m)" when not metric), any other 2; cells of dropped columns are cleared.
    void ShowSettings();
    // Every column of a grid that wide: (client width / columns) - 1 pixels.
    static int ColumnWidth(int clientWidth, int columns);

    // Hands the rows of both grids to the converter as texts, empty rows as empty
    // texts. Rows it cannot read are remembered: FillGrids keeps their text and
    // they stay marked until edited. The converter's lines naming them, Grid1's first.
    std::string ReadGrids();
    // The converter's lists back into the grids, rows beyond a list and rows the
    // converter could not read keeping their text.
    void FillGrids();
    // ReadGrids with the old format, the new format, ShowSettings, FillGrids; the
    // lines naming unreadable rows.
    std::string ChangeDegreeFormat(int format);
    // Reads both grids, turns both buttons green, converts 1 to 2 (or 2 to 1) and
    // fills the grids whether it succeeded or not. False with the converter's error;
    // readErrors names the rows of the converted side that could not be read.
    bool Convert(bool oneToTwo, std::string& readErrors, std::string& convertError);

    // A row whose texts were not all empty but that the converter could not read.
    bool IsRowMarked(int grid, int row) const;
    // Typed text: column 0 or 1 turns "Convert 1 to 2" red, a later one "Convert 2 to 1";
    // the row's mark goes.
    void EditCell(int grid, int column, int row, const std::string& text);
    // The edit mask of a cell, "" for none: DMSH angles in columns 0 and 1.
    std::string EditMask(int column) const;

    // The selected cells, joined by tabs, each row ended by CR LF.
    std::string CopyText(int grid, const GridRange& selection) const;
    // Places the lines of the text from the selection's top-left cell, one word
    // (split on blanks and tabs) per cell; words beyond the last column are dropped
    // and both grids grow at once to take every line. The new selection spans the
    // pasted block; nothing changes for an empty text.
    GridRange Paste(int grid, const GridRange& selection, const std::string& text);

    // A mouse press on a cell (row 0: the header); the selection to show, none
    // when the platform's own (the clicked cell) stands.
    std::optional<GridRange> MouseDown(int grid, int column, int row, bool shift);
    // A mouse move with the left button held or not.
    std::optional<GridRange> MouseMove(int grid, int column, int row, bool leftButton) const;
    int AnchorColumn() const { return anchorColumn; }
    int AnchorRow() const { return anchorRow; }
    bool IsColumnSelecting() const { return columnSelecting; }

    // The hints of the buttons: red when the grids changed since the last conversion.
    bool convert12Red = false;
    bool convert21Red = false;

    // The DMSH edit mask of the latitude and longitude columns.
    static const char* const DMSHEditMask;

private:
    // One grid's rows to the converter; the converter's lines naming unreadable rows.
    std::string ReadGrid(int grid);
    GridRange FromAnchor(int grid, int column, int row) const;

    Domain::CoordConverter& converter;
    CoordGridTable tables[2];
    std::set<int> marked[2];
    int anchorColumn = 0;
    int anchorRow = 1;
    bool columnSelecting = false;
};

}  // namespace Gui
