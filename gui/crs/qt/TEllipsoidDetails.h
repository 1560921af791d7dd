#pragma once
// The detail form of an ellipsoid: semi-major axis, inverse flattening and
// semi-minor axis in the ellipsoid's unit, the derived one marked "*". It
// stores (a, 1/f) or (a, b), derives the third again, and creates, copies and
// deletes ellipsoids.

#include <cstdint>
#include <memory>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gui {

class ColumnComboMediator;

class TEllipsoidDetails : public DBForm {
public:
    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QLineEdit* sma = nullptr;
        QLineEdit* invFlattening = nullptr;
        QLineEdit* sminA = nullptr;
        QLabel* compA = nullptr;
        QLabel* compF = nullptr;
        QLabel* compB = nullptr;
        QLabel* compLabel = nullptr;
        QComboBox* uom = nullptr;
        QPushButton* uomBtn = nullptr;
        DetailButtons buttons;
    };

    TEllipsoidDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TEllipsoidDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    bool CheckNumbers() override;
    bool StoreEntity() override;

    const Controls& GetControls() const { return ui; }
    ColumnComboMediator* GetUOMMediator() const { return uomMediator.get(); }

private:
    void BuildControls();
    void ConnectHandlers();
    void DeleteBtnClick();
    void NextPrevBtnClick(QPushButton* sender);

    Domain::EPSG::Ellipsoid* ellipsoid = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> uomMediator;
    // The numbers CheckNumbers read, for StoreEntity.
    double semiMajor = 0.0, inverseFlattening = 0.0, semiMinor = 0.0;
};

}  // namespace Gui
