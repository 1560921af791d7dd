#pragma once
// The detail form of a prime meridian: its Greenwich longitude in its own unit
// and the unit. Edits are stored only through the close question; browsing
// drops them without asking.

#include <cstdint>
#include <memory>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Domain::EPSG {
class PrimeMeridian;
}

namespace Gui {

class ColumnComboMediator;

class TPrimeMeridianDetails : public DBForm {
public:
    static constexpr int LongitudeLength = 80;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QLineEdit* gLon = nullptr;
        QComboBox* uom = nullptr;
        QPushButton* uomBtn = nullptr;
        DetailButtons buttons;
    };

    TPrimeMeridianDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TPrimeMeridianDetails() override;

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
    Domain::EPSG::PrimeMeridian* meridian = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> uomMediator;
    double longitude = 0.0;  // read by CheckNumbers
};

}  // namespace Gui
