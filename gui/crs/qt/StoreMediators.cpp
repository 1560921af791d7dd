#include "gui/crs/qt/StoreMediators.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QWidget>

#include "domain/epsg/store/EPSG_DB.h"
#include "gui/crs/qt/EPSGImages.h"

namespace Gui {

DBImageMediator::DBImageMediator(QWidget* panel)
{
    const EPSGImages& pictures = ActivateImages();
    static const char* const hints[] = {"EPSG DB", "User DB", "Working DB"};
    const QSize size = pictures.Size(DBImageList_16);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(panel);
        label->setGeometry(30 * i, 0, size.width(), size.height());
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(pictures.Icon(DBImageList_16, i).pixmap(size));
        label->setToolTip(QString::fromLatin1(hints[i]));
        images[static_cast<std::size_t>(i)] = label;
    }
}

DBSelectionMediator::DBSelectionMediator(QButtonGroup* buttonGroup, Domain::EPSG::EPSG_DB* referenceStore,
                                         Domain::EPSG::EPSG_DB* userStore, Domain::EPSG::EPSG_DB* workingStore)
    : group(buttonGroup), stores{referenceStore, userStore, workingStore}
{
    int last = -1;
    for (int id = 0; id < 3; ++id) {
        if (QAbstractButton* button = group->button(id))
            button->setEnabled(stores[static_cast<std::size_t>(id)] != nullptr);
        if (stores[static_cast<std::size_t>(id)])
            last = id;
    }
    if (last >= 0)
        Select(last);
}

Domain::EPSG::EPSG_DB* DBSelectionMediator::GetSelectedStore() const
{
    const int id = group->checkedId();
    return id >= 0 && id < 3 ? stores[static_cast<std::size_t>(id)] : nullptr;
}

void DBSelectionMediator::SelectStoreKind(int kind)
{
    for (int id = 0; id < 3; ++id) {
        const Domain::EPSG::EPSG_DB* store = stores[static_cast<std::size_t>(id)];
        if (store && static_cast<int>(store->GetKind()) == kind) {
            Select(id);
            return;
        }
    }
}

void DBSelectionMediator::Select(int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

}  // namespace Gui
