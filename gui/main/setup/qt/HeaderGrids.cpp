/*
 * Makes the two-column grids and reads and writes their cells as text. A new grid has rows but no
 * items, so reading copes with a missing item and writing makes one on first use.
 */
#include "gui/main/setup/qt/HeaderGrids.h"

#include <QHeaderView>
#include <QTableWidget>

namespace Gui {

QTableWidget* MakeItemDescriptionGrid(const char* name, int rows, QWidget* parent)
{
    auto* grid = new QTableWidget(rows, 2, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({"Item", "Description"});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Takes precedence over the Interactive mode for the last column, which fills the width left
    // by column 0.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 200);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setStyleSheet("QTableView { outline: 0; }");
    return grid;
}

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item == nullptr ? QString() : item->text();
}

void SetCellText(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The grid owns the item from here on.
        grid->setItem(row, column, item);
    }
    // Only the editable bit changes; the item's other flags, such as selectable and enabled, stay
    // as they were.
    Qt::ItemFlags flags = item->flags();
    item->setFlags(editable ? flags | Qt::ItemIsEditable : flags & ~Qt::ItemIsEditable);
    item->setText(text);
}

}  // namespace Gui
