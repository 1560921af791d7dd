#pragma once
// The detail form of a unit of measure: its type, target unit and the factors
// B and C that convert a value to the target (value * B / C). Edits are stored
// only through the close question; browsing drops them without asking.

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
class SingleColumnComboMediator;

class TUOMDetails : public DBForm {
public:
    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QComboBox* type = nullptr;
        QComboBox* target = nullptr;
        QPushButton* targetUOMBtn = nullptr;
        QLineEdit* factorB = nullptr;
        QLineEdit* factorC = nullptr;
        QLabel* conversion = nullptr;
        DetailButtons buttons;
    };

    TUOMDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TUOMDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    bool CheckNumbers() override;
    bool StoreEntity() override;

    const Controls& GetControls() const { return ui; }
    ColumnComboMediator* GetTargetMediator() const { return targetMediator.get(); }

private:
    void BuildControls();
    // Conversion shows B / C, empty when C is empty or either factor reads 0.
    void FactorChange();

    Domain::EPSG::UOM* unit = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<SingleColumnComboMediator> typeMediator;
    std::unique_ptr<ColumnComboMediator> targetMediator;
    double factorB = 0.0, factorC = 0.0;  // read by CheckNumbers
};

}  // namespace Gui
