#pragma once
// The detail form of a datum: type, origin, publication date (realization
// epoch in the older model), ellipsoid and prime meridian of a geodetic or
// ensemble datum, and extent (area of use). Saves the datum and its usage in
// one transaction; creates, copies and deletes datums.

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
class LimitedPlainTextEdit;
class SingleColumnComboMediator;

class TDatumDetails : public DBForm {
public:
    static constexpr int OriginLimit = 254;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QComboBox* type = nullptr;
        LimitedPlainTextEdit* origin = nullptr;
        QLabel* publicationDateLabel = nullptr;
        QLineEdit* publicationDate = nullptr;
        QLabel* ellipsoidLabel = nullptr;
        QComboBox* ellipsoid = nullptr;
        QPushButton* ellipsoidBtn = nullptr;
        QLabel* primeMeridianLabel = nullptr;
        QComboBox* primeMeridian = nullptr;
        QPushButton* primeMeridianBtn = nullptr;
        QLabel* extentLabel = nullptr;
        QComboBox* extent = nullptr;
        QPushButton* extentBtn = nullptr;
        DetailButtons buttons;
    };

    TDatumDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TDatumDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    bool CheckNumbers() override;
    bool StoreEntity() override;

    const Controls& GetControls() const { return ui; }
    ColumnComboMediator* GetEllipsoidMediator() const { return ellipsoidMediator.get(); }
    ColumnComboMediator* GetPrimeMeridianMediator() const { return primeMeridianMediator.get(); }
    ColumnComboMediator* GetExtentMediator() const { return extentMediator.get(); }

private:
    void BuildControls();
    void ConnectHandlers();
    void NextPrevBtnClick(QPushButton* sender);

    Domain::EPSG::Datum* datum = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> ellipsoidMediator;
    std::unique_ptr<ColumnComboMediator> primeMeridianMediator;
    std::unique_ptr<ColumnComboMediator> extentMediator;
    std::unique_ptr<SingleColumnComboMediator> typeMediator;
    double frameReferenceEpoch = 0.0;  // read by CheckNumbers for a dynamic datum
};

}  // namespace Gui
