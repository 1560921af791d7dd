#include "domain/epsg/entities/ScopedEntity.h"

#include "domain/epsg/entities/Extents.h"

namespace Domain::EPSG {

std::string ScopedEntity::ScopeTextOr(const std::string& scopeColumn) const {
    return scope ? scope->scope : scopeColumn;
}

void ScopedEntity::DescribeAreaAndExtent(DescriptionLines& lines, int level) const {
    DescribeChildren({area, extent}, lines, level);
}

void ScopedEntity::CollectAreaAndExtentIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors({area, extent}, errors, depth);
}

}  // namespace Domain::EPSG
