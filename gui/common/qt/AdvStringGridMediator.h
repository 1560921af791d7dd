#pragma once
// A table of texts over a QTableWidget, addressed (column, row) as the forms
// address it: with one fixed row, row 0 is the header and data rows start at 1;
// with none, row 0 is the first data row and the header is hidden. Out-of-range
// cells, rows and columns: setters do nothing, getters give "", 0 or false.
//
// Cells are editable until DisableEditing. A number column (SetColumnNumberKind)
// takes every key and judges the text when the edit ends: an empty text or a
// number of the column's kind (with "." in every locale) is stored; any other text
// is refused with "<column title> "<text>" is not a number" (or the kind it
// misses) and the cell keeps its value.

#include "gui/common/qt/UpdateBatch.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace Gui {

enum class CellNumberKind { None, Integer, UnsignedInteger, Float, UnsignedFloat };

class AdvStringGridMediator {
public:
    // Two rows, row 0 the fixed header; editable; column 0 stretches.
    AdvStringGridMediator(QTableWidget* grid, int columnCount);
    ~AdvStringGridMediator();
    AdvStringGridMediator(const AdvStringGridMediator&) = delete;
    AdvStringGridMediator& operator=(const AdvStringGridMediator&) = delete;

    void DisableEditing();
    void AllowColumnSizing();
    void SetShowSelection(bool show);
    void HideFocusRect();
    // Cells of fixed columns are not edited; fixed rows are 0 or 1 (the header).
    void SetFixedColsRows(int columns, int rows);
    // The header of the next column and its width.
    void AddColumn(const std::string& title, int width);
    void SetColWidth(int column, int width);
    void SetStretch(bool stretch);
    void SetStretchColumn(int column);
    void StretchAll();
    // The columns fill the grid together, each as wide as its widest text (the
    // header's included) plus an even share of the width left over; when the
    // texts need more than the grid has, every column gives up width in
    // proportion. Kept up as the grid is resized and after every EndUpdate.
    void ShareWidthByContents();
    void AutoFitColumns(bool includeFixedCells);
    void SetColumnNumberKind(int column, CellNumberKind kind);

    // Rows, the fixed row included.
    void SetRowCount(int rows);
    int GetRowCount() const;
    void SetCell(int column, int row, const std::string& text);
    std::string GetCell(int column, int row) const;
    // 0 when the text is not a number ("12a"); "." as the separator in every locale.
    int GetCellInt(int column, int row) const;
    double GetCellFloat(int column, int row) const;
    void SetRowText(int row, const std::string& text) { SetCell(0, row, text); }
    // Columns 0, 1, ... of the row, one per text.
    void SetRowTexts(int row, const std::vector<std::string>& texts);
    void GetRowTexts(int row, std::string& first, std::string& second) const;
    void ClearRow(int row);
    void ClearRows(int firstRow, int lastRow);

    void SelectRow(int row);
    void SelectLastRow();
    void ClearRowSelect();
    int GetSelectedRowCount() const;
    // 0 when none is selected: callers test GetSelectedRowCount first.
    int GetFirstSelectedRow() const;
    bool IsRowSelected(int row) const;
    int GetSelectedCellCount() const;

    void AddCheckBox(int column, int row, bool checked);
    // False when the cell has no check box.
    bool SetCheckBoxState(int column, int row, bool checked);
    bool GetCheckBoxState(int column, int row) const;

    // A button shown in the column of the row under the mouse, at the column's
    // right edge; width 0 takes the default. A click calls the handler with the
    // row and the button's tag.
    void AddHoverButton(int column, const std::string& caption, const std::string& hint, int tag, int width);
    void SetHoverButtonsEnabled(bool enabled);
    void SetHoverButtonHandler(std::function<void(int row, int tag)> handler);

    // Cell texts are shown whole, never shortened with an ellipsis.
    void EnableEnhancedTextSize();
    // Whole rows are dragged; a drop inserts and removes nothing: the handler gets
    // the dragged rows (empty when they come from elsewhere) and the row dropped on
    // (-1 below the last row).
    void EnableOleDragDrop();
    void SetRowDropHandler(std::function<void(const std::vector<int>& rows, int targetRow)> handler);

    void Refresh();
    void BeginUpdate();
    void EndUpdate();

    QTableWidget* GetGrid() const { return grid.data(); }

private:
    class Delegate;
    class ViewportFilter;
    struct HoverButton {
        std::string caption;
        std::string hint;
        int tag = 0;
        int width = 0;
    };

    bool IsCell(int column, int row) const;
    bool IsHeaderRow(int row) const { return fixedRows == 1 && row == 0; }
    int TableRow(int row) const { return row - fixedRows; }
    // Null for the header row and outside the grid; with create, a missing item is made.
    QTableWidgetItem* Item(int column, int row, bool create) const;
    void ApplyColumnModes();
    void ApplyEditing();
    void FitColumnsToContents();
    // The width the column's texts need; the header's too when asked and shown.
    int ContentWidth(int column, bool includeHeader) const;

    QPointer<QTableWidget> grid;
    std::unique_ptr<Delegate> delegate;
    std::unique_ptr<ViewportFilter> viewportFilter;
    int columnCount = 0;
    int nextColumn = 0;
    int fixedRows = 1;
    int fixedColumns = 0;
    bool editing = true;
    bool columnSizing = false;
    bool stretch = true;
    bool stretchAll = false;
    bool shareByContents = false;
    int stretchColumn = 0;
    UpdateBatch batch;
    std::vector<CellNumberKind> numberKinds;
    int hoverColumn = -1;
    int hoveredRow = -1;
    bool hoverButtonsEnabled = false;
    bool hideFocusRect = false;
    std::vector<HoverButton> hoverButtons;
    std::function<void(int, int)> hoverButtonHandler;
    std::function<void(const std::vector<int>&, int)> rowDropHandler;
};

}  // namespace Gui
