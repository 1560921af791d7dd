#pragma once
// How a CRS or operation search is put to the user. SelectCRS, SelectCoordOp
// and SelectCoordOpFromList (gui/crs/qt/TEntitySearchDialog.h) hand their
// request to the installed runner; without one they show the search dialog.
// Tests of their callers install a runner that answers at once.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {
class EPSG_DB;
}

namespace Gui {

struct EntitySearchRequest {
    std::string caption;
    // CoordRefSys or CoordOp.
    Domain::EPSG::EntityType entityType = Domain::EPSG::EntityType::CoordRefSys;
    // The CRS kind scope or the operation type scope of the search.
    int scope = 0;
    Domain::EPSG::EPSG_DB* store = nullptr;  // never null here
    bool showDeprecated = false;
    // When not empty, the rows to choose from instead of the store's.
    std::vector<Domain::EPSG::EntitySummary> candidates;
};

class EntitySearchRunner {
public:
    virtual ~EntitySearchRunner() = default;
    // The chosen code; 0 when nothing was chosen.
    virtual std::int32_t Run(const EntitySearchRequest& request) = 0;
};

// Installs the runner (null restores the dialog); the caller keeps it alive while installed.
void SetEntitySearchRunner(EntitySearchRunner* runner);
EntitySearchRunner* GetEntitySearchRunner();

// Installs a runner for the object's lifetime, then puts back the one before.
class ScopedEntitySearchRunner {
public:
    explicit ScopedEntitySearchRunner(EntitySearchRunner& runner);
    ~ScopedEntitySearchRunner();
    ScopedEntitySearchRunner(const ScopedEntitySearchRunner&) = delete;
    ScopedEntitySearchRunner& operator=(const ScopedEntitySearchRunner&) = delete;

private:
    EntitySearchRunner* previous;
};

}  // namespace Gui
