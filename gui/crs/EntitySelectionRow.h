#pragma once
// One row in which the user picks one EPSG entity of one kind from one of the
// three EPSG stores, as its owner speaks to it, and what the row tells its
// owner. The Qt row is TEPSG_EntitySelectionFrame (gui/crs/qt/); owners'
// controllers see only these operations, so their tests use a fake row.

#include <cstdint>

#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {
class EPSG_DB;
class Filter;
}

namespace Gui {

class EPSG_EntitySelectionFrameObserver {
public:
    // The store choice or the selected entity changed, or a search result was
    // taken; the type is the row's entity type.
    virtual void EntitySelectionChanged(Domain::EPSG::EntityType type) = 0;
    // The user switched the row on or off.
    virtual void UseEntityChanged(bool used) = 0;

protected:
    ~EPSG_EntitySelectionFrameObserver() = default;
};

class EntitySelectionRow {
public:
    // A read-only row shows the chosen code and name in place of the list.
    virtual void SetReadOnly(bool readOnly) = 0;
    // Any store may be null; the last one given is selected (working before
    // user before reference), then the list is filled again.
    virtual void SetStores(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                           Domain::EPSG::EPSG_DB* workingStore) = 0;
    // The list's filter, then the list is filled again from the selected store
    // (emptied without one). The selected code stays selected while the list has it.
    virtual void SetFilter(const Domain::EPSG::Filter& filter) = 0;
    // From now on a check box decides whether the row is in use.
    virtual void EnableUseOption() = 0;
    virtual void SetEntityUsed(bool used) = 0;
    virtual bool IsEntityUsed() const = 0;
    // Kind 0 reference, 1 user, 2 working; a store the row lacks leaves the choice.
    virtual void SelectStoreKind(int kind) = 0;
    // The selected store's kind; 2 without a store.
    virtual int GetStoreKind() const = 0;
    // Null without a store.
    virtual Domain::EPSG::EPSG_DB* GetStore() const = 0;
    // 0 selects nothing; a code the list lacks leaves the selection as it was.
    virtual void SelectCode(std::int32_t code) = 0;
    // 0 when nothing is selected.
    virtual std::int32_t GetCode() const = 0;
    // A code the selected store lacks, shown in place of a selection until a
    // code is selected (by the owner or the user); 0 shows nothing.
    virtual void ShowMissingCode(std::int32_t code) = 0;
    virtual void Refill() = 0;

protected:
    ~EntitySelectionRow() = default;
};

}  // namespace Gui
