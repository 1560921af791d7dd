/*
 * Answers where and for what a record may be used, from references that may still be null. The
 * dataset-10 records take precedence over the older columns.
 */
#include "domain/epsg/entities/ScopedEntity.h"

#include "domain/epsg/entities/Extents.h"

namespace Domain::EPSG {

std::string ScopedEntity::ScopeTextOr(const std::string& scopeColumn) const {
    return scope ? scope->scope : scopeColumn;
}

bool ScopedEntity::GetAreaOfUseBounds(double& south, double& north, double& west, double& east) const
{
    // An extent that is set wins even when its box is all zeros: the area is not tried, and the
    // result is false with the zeros already written out.
    if (extent) {
        south = extent->bbox_south_bound_lat;
        north = extent->bbox_north_bound_lat;
        west = extent->bbox_west_bound_lon;
        east = extent->bbox_east_bound_lon;
    } else if (area) {
        south = area->area_south_bound_lat;
        north = area->area_north_bound_lat;
        west = area->area_west_bound_lon;
        east = area->area_east_bound_lon;
    } else {
        return false;
    }
    // An area of all zeros tells nothing.
    return !(south == north && west == east);
}

void ScopedEntity::DescribeAreaAndExtent(DescriptionLines& lines, int level) const {
    DescribeChildren({area, extent}, lines, level);
}

void ScopedEntity::CollectAreaAndExtentIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors({area, extent}, errors, depth);
}

}  // namespace Domain::EPSG
