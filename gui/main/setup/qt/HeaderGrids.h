#pragma once
// The two-column "Item" and "Description" grids of the Px Header and General
// Information pages: column 0 200 pixels wide, column 1 stretching, both
// resizable, no focus rectangle.

#include <QString>

class QTableWidget;
class QWidget;

namespace Gui {

QTableWidget* MakeItemDescriptionGrid(const char* name, int rows, QWidget* parent);
// The cell's text; empty for a cell without an item.
QString CellText(const QTableWidget* grid, int row, int column);
// Sets the cell's text, making its item (editable or not).
void SetCellText(QTableWidget* grid, int row, int column, const QString& text, bool editable);

}  // namespace Gui
