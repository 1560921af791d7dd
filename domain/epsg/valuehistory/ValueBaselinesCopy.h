#pragma once
// A second instance of the EPSG field-value history, row for row equal to
// ValueBaselines() and sharing no storage with it. Nothing reads it but its tests.

#include <span>

#include "domain/epsg/valuehistory/ValueBaselines.h"

namespace Domain::EPSG {

std::span<const ValueBaseline> ValueBaselinesCopy();

// The copy's start-up and exit calls. The rows are constant data, so only the call
// count is kept: balanced pairs may be nested, and the copy counts as initialised
// from the first Initialize to the Finalize that balances it.
namespace Epsg_valuecheckerbaselines {
void Initialize();
void Finalize();
bool IsInitialized();
}  // namespace Epsg_valuecheckerbaselines

}  // namespace Domain::EPSG
