/*
 * Declares three forms on the common base DBForm, which reaches each of them through the same
 * overrides for loading an entity by code, showing it, comparing it with the input and storing it.
 * Each form holds a plain pointer to an entity owned by the store and a struct of plain pointers
 * to its widgets. The two forms with choices from lists also own mediators over their combo boxes,
 * so they override the list filling calls as well. The axis name form has only text and metadata,
 * and does without both.
 */
#pragma once
// The detail forms of a coordinate system and of what makes it up: the
// coordinate system (type, dimension and its axes), one axis (name,
// orientation, abbreviation, unit and order) and one axis name (its
// description). None has a save button: edits are stored through the close
// question, and browsing drops them without asking.

#include <cstdint>
#include <memory>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Domain::EPSG {
class CoordAxis;
class CoordAxisName;
class CoordSys;
}

namespace Gui {

class ColumnComboMediator;
class LimitedPlainTextEdit;
class SingleColumnComboMediator;

class TCoordSysDetails : public DBForm {
public:
    // Sizes the combo, button and mediator arrays alike, so that one index means the same axis in
    // all three: index 1 is the second combo, its button and its mediator.
    static constexpr int AxisCount = 3;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        QComboBox* type = nullptr;
        QComboBox* dimension = nullptr;
        QComboBox* axes[AxisCount] = {};
        QPushButton* axisBtns[AxisCount] = {};
        DetailButtons buttons;
    };

    TCoordSysDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    // Declared here and defined elsewhere because the mediators are only forward declared in this
    // header: unique_ptr needs the complete type to delete them.
    ~TCoordSysDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    bool StoreEntity() override;

    const Controls& GetControls() const { return ui; }
    // The index must be 0, 1 or 2, as it goes straight into the array. The form keeps ownership,
    // so the pointer is good only as long as the form lives.
    ColumnComboMediator* GetAxisMediator(int index) const { return axisMediators[index].get(); }

private:
    Domain::EPSG::CoordSys* coordSys = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> axisMediators[AxisCount];
    std::unique_ptr<SingleColumnComboMediator> typeMediator;
    std::unique_ptr<SingleColumnComboMediator> dimensionMediator;
};

class TCoordAxisDetails : public DBForm {
public:
    static constexpr int TextLength = 80;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QComboBox* name = nullptr;
        QPushButton* nameBtn = nullptr;
        QLineEdit* orientation = nullptr;
        QLineEdit* abbreviation = nullptr;
        QComboBox* uom = nullptr;
        QPushButton* uomBtn = nullptr;
        QLineEdit* order = nullptr;
        DetailButtons buttons;
    };

    TCoordAxisDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TCoordAxisDetails() override;

    void LoadEntity(std::int32_t code) override;
    void FillList(Domain::EPSG::EntityType type) override;
    void FillAllLists() override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool Validate() override;
    // Of the three forms only this one overrides it, because the order is typed as text and has to
    // become a number before it can be stored.
    bool CheckNumbers() override;
    bool StoreEntity() override;
    void OnEntitiesChanged(Domain::EPSG::EntityType type) override;
    void OnAllEntitiesChanged() override;

    const Controls& GetControls() const { return ui; }
    ColumnComboMediator* GetNameMediator() const { return nameMediator.get(); }
    ColumnComboMediator* GetUOMMediator() const { return uomMediator.get(); }

private:
    Domain::EPSG::CoordAxis* axis = nullptr;  // the store's
    Controls ui;
    std::unique_ptr<ColumnComboMediator> nameMediator;
    std::unique_ptr<ColumnComboMediator> uomMediator;
    std::int32_t order = 0;  // read by CheckNumbers
};

class TCoordAxisNameDetails : public DBForm {
public:
    static constexpr int DescriptionLimit = 254;

    struct Controls {
        QWidget* editPanel = nullptr;
        QWidget* entityIdPanel = nullptr;
        QWidget* entityMetaPanel = nullptr;
        LimitedPlainTextEdit* description = nullptr;
        DetailButtons buttons;
    };

    // No destructor is needed here: the members are plain pointers and own nothing.
    TCoordAxisNameDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);

    void LoadEntity(std::int32_t code) override;
    void ShowEntity() override;
    bool IsUnchanged() override;
    bool StoreEntity() override;

    const Controls& GetControls() const { return ui; }

private:
    Domain::EPSG::CoordAxisName* axisName = nullptr;  // the store's
    Controls ui;
};

}  // namespace Gui
