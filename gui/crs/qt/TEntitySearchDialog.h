#pragma once
// The modal search for one CRS or one coordinate operation of a store: the
// categories of the search's scope, an optional extent filter, the results with
// a text filter, and OK, Cancel and Details. It follows the store's notices as
// a form without a record of its own and ends (as cancelled) when the store closes.
//
// SelectCRS, SelectCoordOp and SelectCoordOpFromList open it through the
// installed EntitySearchRunner (gui/crs/EntitySearchRunner.h), or show it when
// none is installed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "gui/crs/qt/DBForm.h"

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;

namespace Gui {

class ColumnListBoxMediator;
class CRS_ColumnListBoxMediator;
class EntitySearch;

class TEntitySearchDialog : public DBForm {
public:
    static constexpr const char* NothingSelectedText = "No Coordinate Reference System selected\n\n";

    // A search of CRSs (scope as CRSEntitySearch) or of operations (scope as
    // CoordOpEntitySearch); a window of its own, which the caller destroys.
    static std::unique_ptr<TEntitySearchDialog> ForCRS(bool includeDeprecated,
                                                       Domain::EPSG::EPSG_DB* store, int scope,
                                                       const std::string& caption);
    static std::unique_ptr<TEntitySearchDialog> ForCoordOp(bool includeDeprecated,
                                                           Domain::EPSG::EPSG_DB* store, int scope,
                                                           const std::string& caption);
    ~TEntitySearchDialog() override;

    // The rows to choose from instead of the store's; then the lists are shown again.
    void SetCandidates(const std::vector<Domain::EPSG::EntitySummary>& list);

    // Shows the dialog modally until OK, Cancel or the store closing; ResultOk or ResultCancel.
    int ShowModal();
    std::int32_t GetChosenCode() const { return chosenCode; }
    const std::string& GetChosenName() const { return chosenName; }
    EntitySearch& GetSearch() const { return *search; }

    void LoadEntity(std::int32_t) override {}
    void ShowEntity() override;
    void StoreClosing() override;

    // The handlers.
    void SelectionListClick();
    void FilterByExtentClick();
    void ExtentListClick();
    void ExtentFilterChange();
    void ClearExtentFilterButtonClick();
    void EntityFilterChange();
    // Enter in the text filter: the chosen row as OK, else the text looked for in "ALL".
    void EntityFilterReturn();
    void ClearEntityFilterButtonClick();
    void DetailsBtnClick();
    void OkBtnClick();
    void CancelBtnClick();

    QListWidget* GetSelectionList() const { return selectionList; }
    QCheckBox* GetFilterByExtent() const { return filterByExtent; }
    QLabel* GetExtentHeaderLabel() const { return extentHeaderLabel; }
    QWidget* GetExtentPanel() const { return extentPanel; }
    QLineEdit* GetExtentFilter() const { return extentFilter; }
    QTableView* GetExtentList() const { return extentList; }
    QLabel* GetEntityHeaderLabel() const { return entityHeaderLabel; }
    QLineEdit* GetEntityFilter() const { return entityFilter; }
    QTableView* GetEntityList() const { return entityList; }
    QPushButton* GetOkBtn() const { return okBtn; }
    QPushButton* GetCancelBtn() const { return cancelBtn; }
    QPushButton* GetDetailsBtn() const { return detailsBtn; }
    ColumnListBoxMediator& GetExtentMediator() const;
    CRS_ColumnListBoxMediator& GetEntityMediator() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TEntitySearchDialog(Domain::EPSG::EPSG_DB* store, std::unique_ptr<EntitySearch> search,
                        const std::string& caption);
    void BuildControls();
    void RefreshExtentList();
    void RefreshResults();
    void Done(int result);

    std::unique_ptr<EntitySearch> search;
    std::unique_ptr<ColumnListBoxMediator> extentMediator;
    std::unique_ptr<CRS_ColumnListBoxMediator> entityMediator;
    std::int32_t chosenCode = 0;
    std::string chosenName;
    int modalResult = 0;
    QEventLoop* modalLoop = nullptr;

    QLabel* selectionHeaderLabel = nullptr;
    QListWidget* selectionList = nullptr;
    QCheckBox* filterByExtent = nullptr;
    QLabel* extentHeaderLabel = nullptr;
    QWidget* extentPanel = nullptr;
    QLineEdit* extentFilter = nullptr;
    QToolButton* clearExtentFilterButton = nullptr;
    QTableView* extentList = nullptr;
    QLabel* entityHeaderLabel = nullptr;
    QLineEdit* entityFilter = nullptr;
    QToolButton* clearEntityFilterButton = nullptr;
    QTableView* entityList = nullptr;
    QPushButton* okBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* detailsBtn = nullptr;
};

// The code chosen in a search of the store; 0 for a null store, Cancel, or a
// store that closed meanwhile. Scopes as CRSEntitySearch and CoordOpEntitySearch.
std::int32_t SelectCRS(const std::string& caption, int crsKind, Domain::EPSG::EPSG_DB* store, bool showDeprecated);
std::int32_t SelectCoordOp(const std::string& caption, int opKind, Domain::EPSG::EPSG_DB* store,
                           bool showDeprecated);
// Among the given operations (every one of the store when the list is empty), deprecated ones shown.
std::int32_t SelectCoordOpFromList(const std::string& caption, int opKind,
                                   const std::vector<Domain::EPSG::EntitySummary>& summaries,
                                   Domain::EPSG::EPSG_DB* store);

}  // namespace Gui
