#pragma once
// The CRS inspector: the tree of everything one CRS of a store depends on,
// with each node's integrity status, and the detail form of the chosen node
// embedded beside it, where an entity of an editable store is edited and
// saved. TCRSInspectorFrame does the work; TCRSInspectorForm is the window
// around it with the list of the store's CRSs, a code entry and a search.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/epsg/crs/EntityTreeWalker.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "gui/crs/qt/DBForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Gui {

class CRSInspectorFrameObserver;
class CRSIntegrity_ColumnComboMediator;

class TCRSInspectorFrame : public QWidget, public Domain::EPSG::EPSG_DB_Observer {
public:
    // A detail form per (entity type, code): kinds sharing a user code get forms of their own.
    using FormKey = std::pair<Domain::EPSG::EntityType, std::int32_t>;

    // Fills the parent and registers with the store.
    TCRSInspectorFrame(QWidget* parent, CRSInspectorFrameObserver* observer, Domain::EPSG::EPSG_DB* store);
    ~TCRSInspectorFrame() override;

    // Rebuilds the tree for a CRS of the store; a code the store lacks leaves the tree empty.
    void ShowCRS(std::int32_t code, bool keepExpansion);
    void ShowNode(int index);
    // Leaves the shown form (asking to save its edits) and shows the node.
    void SelectNode(int index);
    void Save();
    // False when the user cancels leaving an edited entity.
    bool CanClose();
    void ShowTransformations(int index);
    void UpdateHeader();

    void EntitiesChanged(Domain::EPSG::EntityType type) override;
    void AllEntitiesChanged() override;
    void StoreClosing() override;

    std::int32_t GetCurrentCRSCode() const { return currentCRSCode; }
    const Domain::EPSG::TreeNodeList& GetNodes() const { return nodes; }
    DBForm* GetCurrentForm() const { return currentForm; }
    // The form kept for a node kind and code; null when none.
    DBForm* GetForm(const FormKey& key) const;
    // The tree item whose data is the node index; null when none.
    QTreeWidgetItem* FindItem(int index) const;

    QTreeWidget* CRSTree = nullptr;
    QScrollArea* DetailsScrollBox = nullptr;
    QLabel* EntityType = nullptr;
    QLabel* EntityName = nullptr;
    QPushButton* SaveButton = nullptr;
    QWidget* DetailsPanel = nullptr;
    QPlainTextEdit* DetailsText = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int TreeWidthPercent = 30;

    // The form of the map entry, or null when it is gone or released itself.
    DBForm* LiveForm(const FormKey& key) const;
    // Destroys the entry's form and the content it moved into the details panel.
    void DropForm(const FormKey& key);
    void DropVanishedForms();
    void SelectTreeItem(int index);
    int SelectedNodeIndex() const;

    QSplitter* splitter = nullptr;
    std::map<FormKey, QPointer<DBForm>> forms;
    std::map<FormKey, QPointer<QWidget>> contents;
    QPointer<DBForm> currentForm;
    Domain::EPSG::TreeNodeList nodes;
    CRSInspectorFrameObserver* observer;
    Domain::EPSG::EPSG_DB* store;  // not owned; null once it closed
    std::int32_t currentCRSCode = 0;
    bool firstResizeDone = false;
};

class TCRSInspectorForm : public DBForm {
public:
    static constexpr const char* SearchCaption = "Select Coordinate Reference System";

    // Placed 20 pixels below and right of the owner; shows the initial CRS, else the list's first.
    TCRSInspectorForm(QWidget* owner, std::int32_t initialCode, const std::string& title,
                      Domain::EPSG::EPSG_DB* store);
    ~TCRSInspectorForm() override;

    void LoadEntity(std::int32_t) override {}
    void ShowEntity() override;
    void OnEntitiesChanged(Domain::EPSG::EntityType type) override;
    void OnAllEntitiesChanged() override;

    // The store's CRSs (not deprecated ones unless ShowDeprecated is ticked) with their integrity status.
    void FillCRSList();
    // Code 0 selects the list's first CRS; an absent code keeps the selection.
    void SelectAndShowCRS(std::int32_t code);
    void QuickCodeGo();
    void SearchCRS();

    TCRSInspectorFrame* GetFrame() const { return frame; }
    CRSIntegrity_ColumnComboMediator* GetCRSListMediator() const { return crsList.get(); }

    QLabel* DBImage = nullptr;
    QComboBox* CRSList = nullptr;
    QToolButton* SearchCRSButton = nullptr;
    QLineEdit* QuickCode = nullptr;
    QPushButton* QuickCodeGoButton = nullptr;
    QCheckBox* ShowDeprecated = nullptr;
    QWidget* CRSPanel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CRSListChange();

    std::int32_t initialCode;
    std::unique_ptr<CRSIntegrity_ColumnComboMediator> crsList;
    TCRSInspectorFrame* frame = nullptr;
};

}  // namespace Gui
