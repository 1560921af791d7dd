/*
 * Handles the unit for measured records: a resolved unit is described and its own errors are
 * collected, while an unresolved one is reported as an integrity message.
 */
#include "domain/epsg/entities/MeasuredEntity.h"

#include "domain/epsg/entities/UOM.h"

namespace Domain::EPSG {

// Adds no line without a unit.
void MeasuredEntity::DescribeUnit(DescriptionLines& lines, int level, const char* title) const {
    if (uom) lines.push_back(DescriptionLine(level, title, "UOM,", uom->GetCodeAndName(",")));
}

void MeasuredEntity::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors(uom, errors, depth);
}

void MeasuredEntity::DoCheckIntegrity() {
    if (!uom) AddIntegrityMessage("UOM is missing");
}

}  // namespace Domain::EPSG
