/*
 * Forwards this unit's start-up and exit calls to a file-local counter, independent of the one the
 * value checker keeps.
 */
#include "domain/epsg/valuehistory/ValueBaselinesCopy.h"

#include "domain/epsg/valuehistory/UnitCallCounter.h"

namespace Domain::EPSG::Epsg_valuecheckerbaselines {

namespace {
UnitCallCounter calls;
}  // namespace

void Initialize() { calls.Initialize(); }
void Finalize() { calls.Finalize(); }
bool IsInitialized() { return calls.IsInitialized(); }

}  // namespace Domain::EPSG::Epsg_valuecheckerbaselines
