/*
 * Opens the form that belongs to a kind of record, through a process-wide table of creator
 * functions keyed by entity type. ShowForm works out a position and passes it to ShowFormAt, which
 * calls CreateForm and shows the result only if it found its record. A creator has to be
 * registered before its kind can be opened, and ScopedFormCreator swaps one in for a limited time.
 */
#include "gui/crs/qt/DBFormFactory.h"

#include <QLayout>
#include <QVBoxLayout>

#include <map>

#include "gui/crs/qt/DBForm.h"

namespace Gui {

using Domain::EPSG::EntityType;

namespace {

// Opening a form is 20 pixels below and right of the form it was opened from.
constexpr int OpenOffset = 20;

std::map<EntityType, DBFormCreator>& Creators()
{
    // Built on first use, so a creator can be registered while other static objects are still
    // being initialised.
    static std::map<EntityType, DBFormCreator> creators;
    return creators;
}

bool HasForm(EntityType type)
{
    switch (type) {
    case EntityType::Area:
    case EntityType::CoordAxis:
    case EntityType::CoordAxisName:
    case EntityType::CoordOp:
    case EntityType::CoordOpMethod:
    case EntityType::CoordOpParm:
    case EntityType::CoordRefSys:
    case EntityType::CoordSys:
    case EntityType::Datum:
    case EntityType::Ellipsoid:
    case EntityType::Extent:
    case EntityType::PrimeMeridian:
    case EntityType::UOM:
        return true;
    default:
        return false;
    }
}

DBFormCreator FindCreator(EntityType type)
{
    const auto found = Creators().find(type);
    return found != Creators().end() ? found->second : DBFormCreator();
}

}  // namespace

namespace DBFormFactory {

bool RegisterCreator(EntityType type, DBFormCreator creator)
{
    if (!HasForm(type))
        return false;
    // An empty creator removes the entry. ScopedFormCreator relies on this when there was nothing
    // registered before it.
    if (creator)
        Creators()[type] = std::move(creator);
    else
        Creators().erase(type);
    return true;
}

bool HasCreator(EntityType type)
{
    return HasForm(type) && static_cast<bool>(FindCreator(type));
}

DBForm* CreateForm(EntityType type, QWidget* owner, std::int32_t code, int top, int left,
                   Domain::EPSG::EPSG_DB* store)
{
    const DBFormCreator creator = HasForm(type) ? FindCreator(type) : DBFormCreator();
    // The creator takes left before top, the reverse of this function's own order.
    return creator ? creator(owner, store, left, top, code) : nullptr;
}

bool ShowForm(EntityType type, QWidget* parentForm, std::int32_t code, Domain::EPSG::EPSG_DB* store)
{
    QWidget* window = parentForm ? parentForm->window() : nullptr;
    const QPoint origin = window ? window->pos() : QPoint();
    // A parent window at x 100, y 50 puts the new form at left 120, top 70; without a parent it
    // goes to 20, 20.
    return ShowFormAt(type, parentForm, code, origin.y() + OpenOffset, origin.x() + OpenOffset, store);
}

bool ShowFormAt(EntityType type, QWidget* owner, std::int32_t code, int top, int left, Domain::EPSG::EPSG_DB* store)
{
    if (code == 0)
        return false;
    DBForm* form = CreateForm(type, owner, code, top, left, store);
    if (!form)
        return false;
    if (!form->HasEntity() || form->IsReleased()) {
        // A form without a record is never shown, so it would otherwise linger until its owner is
        // deleted.
        form->Release();
        return false;
    }
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

DBForm* CreateEmbeddedForm(EntityType type, QWidget* owner, QWidget* panel, std::int32_t code,
                           Domain::EPSG::EPSG_DB* store)
{
    if (code == 0)
        return nullptr;
    DBForm* form = CreateForm(type, owner, code, 0, 0, store);
    // The form is returned even when nothing could be embedded, so the caller must check
    // HasEntity.
    if (!form || !form->HasEntity() || !panel || !form->GetEmbedPanel())
        return form;
    QLayout* layout = panel->layout();
    if (!layout) {
        layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the panel to the layout moves it out of the form's window. The form itself is not
    // shown but must stay alive to serve it.
    layout->addWidget(form->GetEmbedPanel());
    form->GetEmbedPanel()->show();
    return form;
}

}  // namespace DBFormFactory

ScopedFormCreator::ScopedFormCreator(EntityType type, DBFormCreator creator) : type(type), previous(FindCreator(type))
{
    DBFormFactory::RegisterCreator(type, std::move(creator));
}

ScopedFormCreator::~ScopedFormCreator()
{
    // Puts back what was found at construction, so nested creators for one type must end in
    // reverse order.
    DBFormFactory::RegisterCreator(type, previous);
}

}  // namespace Gui
