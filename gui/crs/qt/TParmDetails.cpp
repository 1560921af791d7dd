/*
 * Shows one operation parameter fetched from the store by its code. The constructor builds the
 * widgets, loads the record, adds the identification and metadata frames, and then fills
 * everything through ShowEntity. The record belongs to the store and is only pointed to.
 */
#include "gui/crs/qt/TParmDetails.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/crs/qt/EntityFrames.h"

namespace Gui {

using namespace Domain::EPSG;

TParmDetails::TParmDetails(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
    : DBForm(owner, store)
{
    setWindowTitle("Parameter Details");
    auto* editPanel = new QWidget(this);
    idPanel = new QWidget(editPanel);
    metaPanel = new QWidget(editPanel);
    description = new QPlainTextEdit(editPanel);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* panelLayout = new QVBoxLayout(editPanel);
    panelLayout->addWidget(idPanel);
    panelLayout->addWidget(new QLabel("Description:", editPanel));
    panelLayout->addWidget(description, 1);
    panelLayout->addWidget(metaPanel);
    QWidget* bar = MakeButtonBar(this, false, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editPanel, 1);
    layout->addWidget(bar);
    resize(520, 420);
    ConnectBrowseButtons(this, buttons);

    // SetPosition takes top first, the reverse of this constructor's left, top.
    SetPosition(top, left);
    LoadEntity(code);
    // LoadEntity leaves null when there is no store or no such code. The window then keeps its
    // empty panels, and the frames, which need a record, are not made.
    if (!parameter)
        return;
    // The frames have to be set before ShowEntity, which fills them through ShowFrames.
    SetFrames(new TEntityIDFrame(idPanel, IsEditable(), parameter, store),
              new TEntityMetaFrame(metaPanel, IsEditable(), parameter));
    EnableBrowseButtons(store->GetCoordOpParmDAO(), GetCode(), buttons.previousBtn, buttons.nextBtn);
    ShowEntity();
}

void TParmDetails::LoadEntity(std::int32_t code)
{
    parameter = GetStore() ? GetStore()->GetCoordOpParmDAO()->Get(code) : nullptr;
    SetEntity(parameter);
}

// Does nothing without a record. The description is filled here and the rest by the frames.
void TParmDetails::ShowEntity()
{
    if (!parameter)
        return;
    const bool editable = IsEditable();
    description->setPlainText(QString::fromStdString(parameter->description));
    ShowFrames(parameter);
    description->setReadOnly(!editable);
}

}  // namespace Gui
