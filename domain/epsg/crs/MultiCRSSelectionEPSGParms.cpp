/*
 * Moves and frees a resolved pair of CRSs. The move constructor runs the move assignment on a
 * record that still holds its defaults, so both share one list of fields. Assignment and
 * destruction both free the owned objects through ReleaseObjects, which keeps the freeing order in
 * one place. A field added to the struct has to be added to the assignment too, or a move leaves
 * it behind.
 */
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"

#include <utility>

namespace Domain {

MultiCRSSelectionEPSGParms::MultiCRSSelectionEPSGParms() = default;

MultiCRSSelectionEPSGParms::~MultiCRSSelectionEPSGParms() { ReleaseObjects(); }

MultiCRSSelectionEPSGParms::MultiCRSSelectionEPSGParms(MultiCRSSelectionEPSGParms&& other) noexcept
{
    *this = std::move(other);
}

MultiCRSSelectionEPSGParms& MultiCRSSelectionEPSGParms::operator=(MultiCRSSelectionEPSGParms&& other) noexcept
{
    if (this == &other)
        return *this;
    // The old objects go before any field is taken over. The assignments below replace the linking
    // record before the chain, so without this call the old chain would briefly point to a freed
    // record.
    ReleaseObjects();
    inputGeogCRS = std::exchange(other.inputGeogCRS, nullptr);
    inputWGS84Operation = std::exchange(other.inputWGS84Operation, nullptr);
    inputCRS = std::exchange(other.inputCRS, nullptr);
    inputProjection = std::move(other.inputProjection);
    inputWGS84CRS = std::exchange(other.inputWGS84CRS, nullptr);
    outputGeogCRS = std::exchange(other.outputGeogCRS, nullptr);
    outputWGS84Operation = std::exchange(other.outputWGS84Operation, nullptr);
    outputCRS = std::exchange(other.outputCRS, nullptr);
    outputProjection = std::move(other.outputProjection);
    outputWGS84CRS = std::exchange(other.outputWGS84CRS, nullptr);
    geog3DTo2DConversion = std::exchange(other.geog3DTo2DConversion, nullptr);
    transformation = std::exchange(other.transformation, nullptr);
    linkedTransformation = std::move(other.linkedTransformation);
    operations = std::move(other.operations);
    // The standard leaves a moved-from vector valid but with unspecified contents, so the clear
    // makes sure that the source lists no operations.
    other.operations.clear();
    conversion = std::move(other.conversion);
    viaWGS84 = std::exchange(other.viaWGS84, false);
    outputUnitFactor = std::exchange(other.outputUnitFactor, 1.0);
    return *this;
}

void MultiCRSSelectionEPSGParms::ReleaseObjects()
{
    inputProjection.reset();
    outputProjection.reset();
    // The chain's steps point to the linking record: the chain goes first.
    conversion.reset();
    operations.clear();
    linkedTransformation.reset();
}

}  // namespace Domain
