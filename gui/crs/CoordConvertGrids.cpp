/*
 * Keeps the texts of two coordinate grids in step with one converter, and tracks the mouse
 * selection and the button hints. ReadGrid passes cell texts to the converter and FillGrids writes
 * its formatted lists back. ReadGrid also records the rows that gave no coordinate and FillGrids
 * skips them, so a read has to come before a fill. Grid row r belongs to list index r - 1, since
 * row 0 is the header. Both tables share one row count and one selection anchor.
 */
#include "gui/crs/CoordConvertGrids.h"

#include <algorithm>

#include "domain/epsg/operations/CoordConverter.h"

namespace Gui {

namespace {

constexpr int GeographicColumns = 2;
constexpr int ProjectedColumns = 4;
constexpr int DMSHFormat = 1;

// Cell returns a reference, so the answer for a place outside the table needs a string that
// outlives the call.
const std::string EmptyText;

// One part is enough: a point with only a latitude counts as read, so its row is not marked.
bool HasValue(const Domain::Coord& point)
{
    return point.hasLatitude || point.hasLongitude || point.hasEasting || point.hasNorthing;
}

bool IsEmpty(const Domain::CoordStr& texts)
{
    return texts.latitude.empty() && texts.longitude.empty() && texts.easting.empty() && texts.northing.empty();
}

// CR, LF and the pair CR LF each end one line. A blank line in the middle stays as an empty
// string, so the lines after it keep their rows in a paste.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else {
            line += c;
        }
    }
    // Text ending in a line break has no further line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A run of blanks and tabs counts as one separator: two tabs between a and b still give two words.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

}  // namespace

const char* const CoordConvertGrids::DMSHEditMask = "000\u00b0 00' 00.000\"L";

CoordGridTable::CoordGridTable(int rows, int columns) : columns(columns)
{
    SetRowCount(rows);
}

void CoordGridTable::SetRowCount(int rows)
{
    // At least the header row stays. New rows take the current column count, so the constructor
    // has to set columns before it calls this.
    cells.resize(static_cast<std::size_t>(std::max(rows, 1)), std::vector<std::string>(columns));
}

void CoordGridTable::SetColumnCount(int count)
{
    columns = std::max(count, 1);
    for (std::vector<std::string>& row : cells)
        row.resize(columns);
}

const std::string& CoordGridTable::Cell(int column, int row) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns)
        return EmptyText;
    return cells[row][column];
}

void CoordGridTable::SetCell(int column, int row, std::string text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns)
        return;
    cells[row][column] = std::move(text);
}

CoordConvertGrids::CoordConvertGrids(Domain::CoordConverter& converter)
    : converter(converter),
      tables{CoordGridTable(InitialRowCount, GeographicColumns), CoordGridTable(InitialRowCount, ProjectedColumns)}
{
    // These two headers are written once: ShowSettings gives each grid 2 or 4 columns, so columns
    // 0 and 1 are not dropped.
    for (CoordGridTable& table : tables) {
        table.SetCell(0, 0, "Latitude");
        table.SetCell(1, 0, "Longitude");
    }
}

void CoordConvertGrids::ShowSettings()
{
    const bool projected[2] = {converter.IsSourceProjected(), converter.IsTargetProjected()};
    const std::string unit = converter.metric ? " (m)" : "";
    for (int grid = Grid1; grid <= Grid2; ++grid) {
        CoordGridTable& table = tables[grid];
        // The columns must exist before their headers are written, since SetCell ignores a column
        // outside the table.
        table.SetColumnCount(projected[grid] ? ProjectedColumns : GeographicColumns);
        if (projected[grid]) {
            table.SetCell(2, 0, "Easting" + unit);
            table.SetCell(3, 0, "Northing" + unit);
        }
    }
}

int CoordConvertGrids::ColumnWidth(int clientWidth, int columns)
{
    return columns > 0 ? clientWidth / columns - 1 : clientWidth;
}

std::string CoordConvertGrids::ReadGrid(int grid)
{
    const CoordGridTable& table = tables[grid];
    const bool projected = grid == Grid1 ? converter.IsSourceProjected() : converter.IsTargetProjected();
    std::vector<Domain::CoordStr> rows;
    for (int row = 1; row < table.RowCount(); ++row) {
        Domain::CoordStr texts{table.Cell(0, row), table.Cell(1, row), "", ""};
        if (projected) {
            texts.easting = table.Cell(2, row);
            texts.northing = table.Cell(3, row);
        }
        // Empty rows are passed on too: leaving them out would shift the later rows against the
        // converter's points.
        rows.push_back(texts);
    }
    std::string error;
    const bool read = grid == Grid1 ? converter.ParseSourceCoords(rows, error) : converter.ParseTargetCoords(rows, error);
    const std::vector<Domain::Coord>& points = grid == Grid1 ? converter.GetSourcePoints() : converter.GetTargetPoints();
    marked[grid].clear();
    // A row is unreadable when it held some text but its point has no value. The loop stops at the
    // shorter list, so a row without a point is not marked.
    for (std::size_t i = 0; i < rows.size() && i < points.size(); ++i) {
        if (!IsEmpty(rows[i]) && !HasValue(points[i]))
            marked[grid].insert(static_cast<int>(i) + 1);
    }
    return read ? std::string() : error;
}

std::string CoordConvertGrids::ReadGrids()
{
    const std::string errors1 = ReadGrid(Grid1);
    const std::string errors2 = ReadGrid(Grid2);
    return errors1.empty() || errors2.empty() ? errors1 + errors2 : errors1 + "\n" + errors2;
}

void CoordConvertGrids::FillGrids()
{
    for (int grid = Grid1; grid <= Grid2; ++grid) {
        std::vector<Domain::CoordStr> rows;
        if (grid == Grid1)
            converter.FormatSourceCoords(rows);
        else
            converter.FormatTargetCoords(rows);
        const bool projected = grid == Grid1 ? converter.IsSourceProjected() : converter.IsTargetProjected();
        CoordGridTable& table = tables[grid];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            // The typed text of a row the converter could not read stays for the user to mend.
            if (marked[grid].count(row) != 0)
                continue;
            table.SetCell(0, row, rows[i].latitude);
            table.SetCell(1, row, rows[i].longitude);
            if (projected) {
                table.SetCell(2, row, rows[i].easting);
                table.SetCell(3, row, rows[i].northing);
            }
        }
    }
}

std::string CoordConvertGrids::ChangeDegreeFormat(int format)
{
    // The typed texts are still in the old format, so they must be read before degreeFormat
    // changes.
    const std::string errors = ReadGrids();
    converter.degreeFormat = format;
    ShowSettings();
    FillGrids();
    return errors;
}

bool CoordConvertGrids::Convert(bool oneToTwo, std::string& readErrors, std::string& convertError)
{
    const std::string errors1 = ReadGrid(Grid1);
    const std::string errors2 = ReadGrid(Grid2);
    // Only the converted side's unreadable rows matter: the other side is replaced.
    readErrors = oneToTwo ? errors1 : errors2;
    // ReadGrid has just marked the unreadable rows of the side to be replaced. Without this,
    // FillGrids would keep their old text instead of the results.
    marked[oneToTwo ? Grid2 : Grid1].clear();
    convert12Red = false;
    convert21Red = false;
    convertError.clear();
    const bool converted =
        oneToTwo ? converter.ConvertSourceToTarget(convertError) : converter.ConvertTargetToSource(convertError);
    FillGrids();
    return converted;
}

bool CoordConvertGrids::IsRowMarked(int grid, int row) const { return marked[grid].count(row) != 0; }

void CoordConvertGrids::EditCell(int grid, int column, int row, const std::string& text)
{
    tables[grid].SetCell(column, row, text);
    if (column <= 1)
        convert12Red = true;
    else
        convert21Red = true;
    marked[grid].erase(row);
}

std::string CoordConvertGrids::EditMask(int column) const
{
    return converter.degreeFormat == DMSHFormat && column <= 1 ? DMSHEditMask : "";
}

std::string CoordConvertGrids::CopyText(int grid, const GridRange& selection) const
{
    std::string text;
    for (int row = selection.top; row <= selection.bottom; ++row) {
        for (int column = selection.left; column <= selection.right; ++column) {
            if (column > selection.left)
                text += '\t';
            text += tables[grid].Cell(column, row);
        }
        text += "\r\n";
    }
    return text;
}

GridRange CoordConvertGrids::Paste(int grid, const GridRange& selection, const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return selection;
    const int lineCount = static_cast<int>(lines.size());
    // The grids grow once for the whole paste and always keep one row count.
    if (selection.top + lineCount > RowCount()) {
        // With 33 rows, 5 lines pasted at row 30 need rows 30 to 34, so both tables grow to 35.
        for (CoordGridTable& table : tables)
            table.SetRowCount(selection.top + lineCount);
    }
    CoordGridTable& table = tables[grid];
    int lastWordCount = 0;
    for (int i = 0; i < lineCount; ++i) {
        const std::vector<std::string> words = SplitWords(lines[i]);
        for (std::size_t j = 0; j < words.size(); ++j) {
            const int column = selection.left + static_cast<int>(j);
            if (column >= table.ColumnCount())
                break;
            table.SetCell(column, selection.top + i, words[j]);
        }
        marked[grid].erase(selection.top + i);
        lastWordCount = static_cast<int>(words.size());
    }
    GridRange pasted = selection;
    pasted.bottom = selection.top + lineCount - 1;
    // The width comes from the last line: 2 words from column 1 end at column 2. A blank last line
    // would give left - 1, which the clamp raises to left.
    pasted.right = std::clamp(selection.left + lastWordCount - 1, selection.left, table.ColumnCount() - 1);
    if (pasted.left <= 1)
        convert12Red = true;
    if (pasted.right >= 2)
        convert21Red = true;
    return pasted;
}

// One anchor serves both grids, which may differ in width: an anchor in column 3 counts as column
// 1 in a 2-column grid. The pointer's row is held at 1 or more, so a drag over the header does not
// select it.
GridRange CoordConvertGrids::FromAnchor(int grid, int column, int row) const
{
    const int lastColumn = tables[grid].ColumnCount() - 1;
    column = std::clamp(column, 0, lastColumn);
    row = std::clamp(row, 1, RowCount() - 1);
    const int anchorCol = std::clamp(anchorColumn, 0, lastColumn);
    return {std::min(anchorCol, column), std::min(anchorRow, row), std::max(anchorCol, column),
            std::max(anchorRow, row)};
}

std::optional<GridRange> CoordConvertGrids::MouseDown(int grid, int column, int row, bool shift)
{
    // A header press selects the column's data rows and leaves the anchor alone. The flag makes
    // MouseMove answer nothing until a data cell is pressed, so a drag does not replace the column
    // selection.
    if (row <= 0) {
        columnSelecting = true;
        return GridRange{column, 1, column, RowCount() - 1};
    }
    if (shift) {
        // With the anchor at column 2, row 5, a shift press at column 0, row 3 selects columns 0
        // to 2 and rows 3 to 5.
        const GridRange range = FromAnchor(grid, column, row);
        // The anchor becomes the range's top-left corner.
        anchorColumn = range.left;
        anchorRow = range.top;
        columnSelecting = false;
        return range;
    }
    anchorColumn = column;
    anchorRow = row;
    columnSelecting = false;
    return std::nullopt;
}

std::optional<GridRange> CoordConvertGrids::MouseMove(int grid, int column, int row, bool leftButton) const
{
    if (!leftButton || columnSelecting)
        return std::nullopt;
    // The anchor stays put during a drag, so moving back towards it shrinks the range.
    return FromAnchor(grid, column, row);
}

}  // namespace Gui
