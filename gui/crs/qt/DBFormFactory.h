#pragma once
// Opens the detail form of an EPSG record kind. Every place that opens a detail
// form goes through here. The forms register their creators, one per kind; a
// kind without one, and the kinds that have no form (parameter values, datum
// ensemble members, scopes, usages), open nothing.

#include <cstdint>
#include <functional>

#include "domain/epsg/entities/Vocabulary.h"

class QWidget;

namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

class DBForm;

// Makes the form of a code, not shown: (owner, store, left, top, code).
using DBFormCreator =
    std::function<DBForm*(QWidget* owner, Domain::EPSG::EPSG_DB* store, int left, int top, std::int32_t code)>;

namespace DBFormFactory {

// Replaces the kind's creator (an empty one removes it); false for a kind that has no form.
bool RegisterCreator(Domain::EPSG::EntityType type, DBFormCreator creator);
bool HasCreator(Domain::EPSG::EntityType type);

// The kind's form for the code, not shown; null without a creator.
DBForm* CreateForm(Domain::EPSG::EntityType type, QWidget* owner, std::int32_t code, int top, int left,
                   Domain::EPSG::EPSG_DB* store);
// The form opens 20 pixels below and right of the parent form, which owns it.
bool ShowForm(Domain::EPSG::EntityType type, QWidget* parentForm, std::int32_t code, Domain::EPSG::EPSG_DB* store);
// False for code 0, a kind without a form and a code without a record (the
// form has then released itself); otherwise shows the form in front.
bool ShowFormAt(Domain::EPSG::EntityType type, QWidget* owner, std::int32_t code, int top, int left,
                Domain::EPSG::EPSG_DB* store);
// The form's content moved into the panel; the form window is never shown.
// Null for code 0; a form without a record is returned for the caller to delete.
DBForm* CreateEmbeddedForm(Domain::EPSG::EntityType type, QWidget* owner, QWidget* panel, std::int32_t code,
                           Domain::EPSG::EPSG_DB* store);

}  // namespace DBFormFactory

// Registers a creator for its lifetime, then puts back the one before (tests).
class ScopedFormCreator {
public:
    ScopedFormCreator(Domain::EPSG::EntityType type, DBFormCreator creator);
    ~ScopedFormCreator();
    ScopedFormCreator(const ScopedFormCreator&) = delete;
    ScopedFormCreator& operator=(const ScopedFormCreator&) = delete;

private:
    Domain::EPSG::EntityType type;
    DBFormCreator previous;
};

}  // namespace Gui
