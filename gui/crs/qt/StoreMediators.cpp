/*
 * Keeps a legend of three store images aligned with radio buttons and maps a radio choice to a
 * store. An event filter on the panel, the buttons and the widgets around them calls Place, which
 * works the positions out afresh from the first group on show. The selection side keeps its stores
 * in the order of the button ids, so the checked id is the index of the chosen store. Stores,
 * panel and button groups come from the caller and are not owned.
 */
#include "gui/crs/qt/StoreMediators.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <functional>
#include <utility>

#include "domain/epsg/store/EPSG_DB.h"
#include "gui/crs/qt/EPSGImages.h"

namespace Gui {

namespace {

// Calls back on every move, resize, show and hide of what it watches.
class MoveFollower : public QObject {
public:
    explicit MoveFollower(std::function<void()> moved) : moved(std::move(moved)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // A layout about to rearrange its widgets counts as a move as well.
        case QEvent::LayoutRequest:
            moved();
            break;
        default:
            break;
        }
        // The base filter returns false, so the watched widget still gets its event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved;
};

// The centre of the button's round indicator, in the window's coordinates.
QPoint IndicatorCentre(const QAbstractButton& button)
{
    QStyleOptionButton option;
    // The style needs the button's own state and rectangle to find the indicator; without a valid
    // one the button's centre serves.
    option.initFrom(&button);
    const QRect indicator = button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
    return button.mapTo(button.window(), indicator.isValid() ? indicator.center() : button.rect().center());
}

}  // namespace

DBImageMediator::DBImageMediator(QWidget* legendPanel) : panel(legendPanel)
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

DBImageMediator::~DBImageMediator() = default;

void DBImageMediator::StandOver(std::vector<QButtonGroup*> groups)
{
    // The groups are held as QPointers, so one that is destroyed later reads as null in Place and
    // is skipped.
    columns.assign(groups.begin(), groups.end());
    // Replacing the follower ends the filters of an earlier call, since Qt drops a filter object
    // once it is destroyed.
    follower = std::make_unique<MoveFollower>([this] { Place(); });
    panel->installEventFilter(follower.get());
    // A button also moves when a panel around it does.
    for (QButtonGroup* group : groups)
        for (QAbstractButton* button : group->buttons())
            for (QWidget* widget = button; widget && !widget->isWindow(); widget = widget->parentWidget())
                widget->installEventFilter(follower.get());
    Place();
}

void DBImageMediator::Place()
{
    if (columns.empty())
        return;
    const QButtonGroup* shown = nullptr;
    // The button with id 0 speaks for its whole group: if it is missing or not visible, the next
    // group is tried.
    for (const QPointer<QButtonGroup>& group : columns)
        if (group && group->button(0) && group->button(0)->isVisible()) {
            shown = group;
            break;
        }
    for (int id = 0; id < 3; ++id) {
        QLabel* image = images[static_cast<std::size_t>(id)];
        const QAbstractButton* button = shown ? shown->button(id) : nullptr;
        if (!button || !panel->isVisible()) {
            image->hide();
            continue;
        }
        // Panel and buttons may have different parents, so the position goes through window
        // coordinates. A centre at x 50 puts an image 16 wide at 42; the height is centred in the
        // panel instead.
        const QPoint centre = panel->mapFrom(panel->window(), IndicatorCentre(*button));
        image->move(centre.x() - image->width() / 2, (panel->height() - image->height()) / 2);
        image->show();
    }
}

DBSelectionMediator::DBSelectionMediator(QButtonGroup* buttonGroup, Domain::EPSG::EPSG_DB* referenceStore,
                                         Domain::EPSG::EPSG_DB* userStore, Domain::EPSG::EPSG_DB* workingStore)
    : group(buttonGroup), stores{referenceStore, userStore, workingStore}
{
    // The last store given wins: with reference and working stores but no user store, button 2
    // starts checked. With none given nothing is selected here.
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
    // Qt reports -1 when no button is checked; the range test turns that into null.
    const int id = group->checkedId();
    return id >= 0 && id < 3 ? stores[static_cast<std::size_t>(id)] : nullptr;
}

void DBSelectionMediator::SelectStoreKind(int kind)
{
    for (int id = 0; id < 3; ++id) {
        const Domain::EPSG::EPSG_DB* store = stores[static_cast<std::size_t>(id)];
        // The kind is asked of the store itself, not taken from its position.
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
