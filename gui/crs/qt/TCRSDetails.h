#pragma once
// The detail form of a coordinate reference system: its kind, extent (area of
// use in an older-model store), coordinate system and datum, base CRS and
// projection, or the two components of a compound CRS, the operations that
// start or end at it, and its scope. In an editable store it edits them, makes
// new and copied CRSs, deletes the CRS and browses the CRS table by code.

#include <cstdint>
#include <memory>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace Domain::EPSG {
class CoordRefSys;
}

namespace Gui {

class ColumnComboMediator;
class ColumnListBoxMediator;
class CRS_ColumnComboMediator;
class LimitedPlainTextEdit;
class SingleColumnComboMediator;

class TCRSDetails : public DBForm {
public:
    static constexpr int ScopeLimit = 254;

    // The controls, for the form's owner and the tests.
    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QComboBox* type = nullptr;
        QLabel* extentLabel = nullptr;
        QComboBox* extent = nullptr;
        QPushButton* extentBtn = nullptr;
        QWidget* csPanel = nullptr;
        QComboBox* coordSys = nullptr;
        QPushButton* coordSysBtn = nullptr;
        QWidget* datumPanel = nullptr;
        QComboBox* datum = nullptr;
        QPushButton* datumBtn = nullptr;
        QWidget* projectionPanel = nullptr;
        QComboBox* sourceCRS = nullptr;
        QToolButton* selectSourceCRSButton = nullptr;
        QPushButton* sourceCRSBtn = nullptr;
        QComboBox* projection = nullptr;
        QPushButton* projectionBtn = nullptr;
        QWidget* compoundPanel = nullptr;
        QComboBox* hCompoundCRS = nullptr;
        QToolButton* selectHCompoundCRSButton = nullptr;
        QPushButton* hCompoundCRSBtn = nullptr;
        QComboBox* vCompoundCRS = nullptr;
        QToolButton* selectVCompoundCRSButton = nullptr;
        QPushButton* vCompoundCRSBtn = nullptr;
        QLabel* transformationsLabel = nullptr;
        QTableView* transformations = nullptr;
        LimitedPlainTextEdit* scope = nullptr;
        DetailButtons buttons;
    };

    TCRSDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TCRSDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    bool StoreEntity() override;
    void DetailsHidden() override;
    virtual void ShowPanelsForKind();

    // Handlers.
    void EditPanelResize();
    void ExtentBtnClick();
    void CRSBtnClick(QObject* sender);
    void TransformationsDblClick();
    void SelectSourceCRSButtonClick();
    void SelectHCompoundCRSButtonClick();
    void SelectVCompoundCRSButtonClick();
    // Asks, then deletes the CRS through the CRS manager; a refusal shows the manager's reason.
    void DeleteBtnClick();

    const Controls& GetControls() const { return ui; }
    Domain::EPSG::CoordRefSys* GetCRS() const { return crs; }
    ColumnComboMediator* GetCoordSysMediator() const { return coordSysMediator.get(); }
    CRS_ColumnComboMediator* GetHCompoundCRSMediator() const { return hCompoundMediator.get(); }
    ColumnListBoxMediator* GetTransformationsMediator() const { return transformationsMediator.get(); }

private:
    void BuildControls();
    void ConnectHandlers();
    void ListChange(QComboBox* sender);
    void SelectInto(CRS_ColumnComboMediator* mediator, const char* caption, int crsKind);
    std::int32_t SelectedKind() const;

    Domain::EPSG::CoordRefSys* crs = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> extentMediator;
    std::unique_ptr<ColumnComboMediator> projectionMediator;
    std::unique_ptr<CRS_ColumnComboMediator> sourceCRSMediator;
    std::unique_ptr<ColumnComboMediator> datumMediator;
    std::unique_ptr<ColumnComboMediator> coordSysMediator;
    std::unique_ptr<CRS_ColumnComboMediator> hCompoundMediator;
    std::unique_ptr<CRS_ColumnComboMediator> vCompoundMediator;
    std::unique_ptr<ColumnListBoxMediator> transformationsMediator;
    std::unique_ptr<SingleColumnComboMediator> typeMediator;
};

}  // namespace Gui
