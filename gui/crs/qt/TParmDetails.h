#pragma once
// The detail form of an operation parameter: its identification, description
// and metadata. A viewer: it never stores the parameter and closing never asks.

#include <cstdint>

#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DetailFormParts.h"

class QPlainTextEdit;

namespace Domain::EPSG {
class CoordOpParm;
}

namespace Gui {

class TParmDetails : public DBForm {
public:
    TParmDetails(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code);

    void LoadEntity(std::int32_t code) override;
    void ShowEntity() override;

    QPlainTextEdit* GetDescription() const { return description; }
    const DetailButtons& GetButtons() const { return buttons; }

private:
    Domain::EPSG::CoordOpParm* parameter = nullptr;  // the store's
    QWidget* idPanel = nullptr;
    QWidget* metaPanel = nullptr;
    QPlainTextEdit* description = nullptr;
    DetailButtons buttons;
};

}  // namespace Gui
