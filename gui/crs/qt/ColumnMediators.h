#pragma once
// The entity list mediators over Qt controls: a combo box whose popup is a table
// of the layout's columns, and a table view as a list box. Both show an
// EntityListModel; the rules are ListControlMediator's.

#include <memory>

#include "gui/crs/ListControlMediator.h"
#include "gui/crs/qt/EPSGImages.h"

class QAbstractButton;
class QComboBox;
class QTableView;

namespace Gui {

class EntityListModel;

// The list views the mediators speak to; made before the mediator base.
class ComboListView;
class TableListView;

namespace Detail {
struct ComboViewHolder {
    explicit ComboViewHolder(QComboBox* combo);
    ~ComboViewHolder();
    std::unique_ptr<ComboListView> comboView;
};
struct TableViewHolder {
    explicit TableViewHolder(QTableView* table);
    ~TableViewHolder();
    std::unique_ptr<TableListView> tableView;
};
}  // namespace Detail

// The combo shows the name when closed, looks up typed names, and ignores the
// mouse wheel, so scrolling a form never changes a choice.
class ColumnComboMediator : private Detail::ComboViewHolder, public ListControlMediator {
public:
    ColumnComboMediator(QComboBox* combo, ListLayout layout);
    ~ColumnComboMediator() override;

    QComboBox* GetCombo() const;
    EntityListModel* GetModel() const;
    QTableView* GetPopup() const;

protected:
    void SetImageList(EPSGImageList list);
};

// Layout 1 (with the CRS kind); the select button, when given, carries the select image.
class CRS_ColumnComboMediator : public ColumnComboMediator {
public:
    CRS_ColumnComboMediator(QComboBox* combo, QAbstractButton* selectButton);
};

// Layout 2 with the integrity status images.
class CRSIntegrity_ColumnComboMediator : public ColumnComboMediator {
public:
    CRSIntegrity_ColumnComboMediator(QComboBox* combo, QAbstractButton* selectButton);
};

class ColumnListBoxMediator : private Detail::TableViewHolder, public ListControlMediator {
public:
    ColumnListBoxMediator(QTableView* table, ListLayout layout);
    ~ColumnListBoxMediator() override;

    QTableView* GetTable() const;
    EntityListModel* GetModel() const;
};

class CRS_ColumnListBoxMediator : public ColumnListBoxMediator {
public:
    explicit CRS_ColumnListBoxMediator(QTableView* table);
};

}  // namespace Gui
