#pragma once
// The detail form of a coordinate operation method: whether it is reversible,
// its formula and worked example, and its ordered parameters, each opening the
// parameter form. A viewer: it never stores the method and closing never asks.

#include <cstdint>
#include <memory>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QAction;
class QComboBox;
class QMenu;
class QTableWidget;

namespace Domain::EPSG {
class CoordOpMethod;
}

namespace Gui {

class YesNoSingleColumnComboMediator;

class TCoordOpMethodDetails : public DBForm {
public:
    static constexpr int OrderColumn = 0;
    static constexpr int CodeColumn = 1;
    static constexpr int TypeColumn = 2;
    static constexpr int SignReversalColumn = 3;

    TCoordOpMethodDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);
    ~TCoordOpMethodDetails() override;

    void LoadEntity(std::int32_t code) override;
    void ShowEntity() override;

    // The parameter form of the current row; nothing on the header row.
    void ParmGridDblClick();
    void ParameterTypeDetailsClick();
    // Hides the popup's item when the details are off (embedded).
    void ParmGridPopupMenuPopup();
    void EditPanelResize();

    QComboBox* GetReversible() const { return reversible; }
    TextDropDown* GetFormula() const { return formula; }
    TextDropDown* GetExample() const { return example; }
    QTableWidget* GetParmGrid() const { return parmGrid; }
    QMenu* GetParmGridPopupMenu() const { return popupMenu; }
    const DetailButtons& GetButtons() const { return buttons; }

private:
    void ShowParameterForm();
    void FillParmGrid();

    Domain::EPSG::CoordOpMethod* method = nullptr;  // the store's
    std::unique_ptr<YesNoSingleColumnComboMediator> reversibleMediator;
    QWidget* editPanel = nullptr;
    QWidget* idPanel = nullptr;
    QWidget* metaPanel = nullptr;
    QComboBox* reversible = nullptr;
    TextDropDown* formula = nullptr;
    TextDropDown* example = nullptr;
    QTableWidget* parmGrid = nullptr;
    QMenu* popupMenu = nullptr;
    QAction* detailsAction = nullptr;
    DetailButtons buttons;
};

}  // namespace Gui
