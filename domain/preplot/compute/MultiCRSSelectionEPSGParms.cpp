/*
 * Defines the special members where the projection and operation types are complete, since the
 * header only declares them and unique_ptr needs the whole type to delete its object.
 */
#include "domain/preplot/compute/MultiCRSSelectionEPSGParms.h"

#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain {

MultiCRSSelectionEPSGParms::MultiCRSSelectionEPSGParms() = default;
MultiCRSSelectionEPSGParms::~MultiCRSSelectionEPSGParms() = default;
MultiCRSSelectionEPSGParms::MultiCRSSelectionEPSGParms(MultiCRSSelectionEPSGParms&&) noexcept = default;
MultiCRSSelectionEPSGParms& MultiCRSSelectionEPSGParms::operator=(MultiCRSSelectionEPSGParms&&) noexcept = default;

void MultiCRSSelectionEPSGParms::ReleaseObjects()
{
    // Reset leaves null pointers, so calling this again is harmless.
    inputProjection.reset();
    outputProjection.reset();
    conversion.reset();
}

}  // namespace Domain
