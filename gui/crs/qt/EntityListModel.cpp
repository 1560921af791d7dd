/*
 * Serves list rows to Qt views from three parallel stores: the columns, each column's text index
 * and the items. AddColumn fixes which of an item's texts a column shows, and data follows that
 * mapping at every request, so columns and items may arrive in either order. Changes to rows or
 * columns run between Qt's begin and end calls, which keep attached views in step.
 */
#include "gui/crs/qt/EntityListModel.h"

#include <QBrush>

namespace Gui {

EntityListModel::EntityListModel(QObject* parent) : QAbstractTableModel(parent) {}

int EntityListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items.size());
}

int EntityListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant EntityListModel::data(const QModelIndex& index, int role) const
{
    // An index past the current size gives an empty value instead of reaching the vectors.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ListItem& item = items[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    const int textIndex = textOfColumn[column];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // An item may hold fewer texts than there are text columns; the surplus cells stay blank.
        if (textIndex >= 0 && textIndex < static_cast<int>(item.texts.size()))
            return QString::fromStdString(item.texts[static_cast<std::size_t>(textIndex)]);
        return {};
    case Qt::DecorationRole:
        if (columns[column].kind == ListColumnKind::Image && item.image >= 0)
            return ActivateImages().Icon(imageList, item.image);
        return {};
    case Qt::ForegroundRole:
        if (columns[column].kind == ListColumnKind::Code)
            return QBrush(Qt::blue);
        return {};
    default:
        return {};
    }
}

void EntityListModel::AddColumn(const ListColumn& column)
{
    // Image columns take no text, so the index is the number of text columns added before. A code
    // column, an image column and another text column get 0, -1 and 1.
    int textIndex = -1;
    if (column.kind != ListColumnKind::Image) {
        textIndex = 0;
        for (int known : textOfColumn)
            if (known >= 0)
                ++textIndex;
    }
    beginInsertColumns(QModelIndex(), columnCount(), columnCount());
    columns.push_back(column);
    textOfColumn.push_back(textIndex);
    endInsertColumns();
}

int EntityListModel::ColumnOfText(int textIndex) const
{
    for (std::size_t i = 0; i < textOfColumn.size(); ++i)
        if (textOfColumn[i] == textIndex)
            return static_cast<int>(i);
    return -1;
}

void EntityListModel::SetItems(std::vector<ListItem> newItems)
{
    beginResetModel();
    items = std::move(newItems);
    endResetModel();
}

void EntityListModel::AppendItem(ListItem item)
{
    beginInsertRows(QModelIndex(), rowCount(), rowCount());
    items.push_back(std::move(item));
    endInsertRows();
}

void EntityListModel::RemoveItem(int row)
{
    // Qt requires a valid row range in beginRemoveRows, so a bad row must leave before it.
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    items.erase(items.begin() + row);
    endRemoveRows();
}

}  // namespace Gui
