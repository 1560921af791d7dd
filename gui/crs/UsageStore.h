#pragma once
// Where and for what a CRS, datum or operation may be used, written by its
// detail form in the current data model: the object's usage row (made when it
// has none) gets the extent and scope text. Runs inside the form's store
// transaction: a false answer rolls the whole save back.
//
// The scope row is written only when its text changed, and a scope row that
// other usages share is never rewritten: the usage gets a new scope row of the
// next user code instead.

#include <cstdint>
#include <string>

#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {
class EPSG_DB;
}  // namespace Domain::EPSG

namespace Gui {

// The type is CoordRefSys, Datum or CoordOp. False when the usage or a scope row cannot be written; a new usage that is
// not saved is freed.
bool StoreObjectUsage(Domain::EPSG::EPSG_DB& store, Domain::EPSG::EntityType type, std::int32_t objectCode,
                      std::int32_t extentCode, const std::string& scopeText);

}  // namespace Gui
