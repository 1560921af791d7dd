#pragma once
// The rows of an entity list as one table model: the columns of the mediator's
// layout, texts and images as the mediator made them, a blue code column. The
// rows are replaced by one model reset; no widget item per row.

#include <QAbstractTableModel>

#include <vector>

#include "gui/crs/ListControlMediator.h"
#include "gui/crs/qt/EPSGImages.h"

namespace Gui {

class EntityListModel : public QAbstractTableModel {
public:
    explicit EntityListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void AddColumn(const ListColumn& column);
    const std::vector<ListColumn>& GetColumns() const { return columns; }
    // The model column that shows an item's text of this index; -1 for none.
    int ColumnOfText(int textIndex) const;
    void SetImageList(EPSGImageList list) { imageList = list; }

    const std::vector<ListItem>& GetItems() const { return items; }
    void SetItems(std::vector<ListItem> newItems);
    void AppendItem(ListItem item);
    void RemoveItem(int row);

private:
    std::vector<ListColumn> columns;
    std::vector<int> textOfColumn;  // per column the text index; -1 for image columns
    std::vector<ListItem> items;
    EPSGImageList imageList = EntityImageList_16;
};

}  // namespace Gui
