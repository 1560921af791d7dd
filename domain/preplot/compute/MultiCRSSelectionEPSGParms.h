#pragma once
// The secondary CRS chosen for a run: the transformation picked by the user,
// the projection objects of the two CRSs, the operations of the chain and the
// conversion from the survey CRS to the secondary CRS. The selection frame of
// the user interface fills it; a run takes it over and releases the objects
// when it ends. An empty selection (no conversion) means no secondary CRS.

#include <memory>
#include <vector>

namespace Domain::EPSG {
class CoordOp;
class Projection;
class CustomConcatenatedOperation;
}  // namespace Domain::EPSG

namespace Domain {

struct MultiCRSSelectionEPSGParms {
    MultiCRSSelectionEPSGParms();
    ~MultiCRSSelectionEPSGParms();
    MultiCRSSelectionEPSGParms(MultiCRSSelectionEPSGParms&&) noexcept;
    MultiCRSSelectionEPSGParms& operator=(MultiCRSSelectionEPSGParms&&) noexcept;

    // Deletes the two projection objects and the conversion; the borrowed
    // records stay with their store.
    void ReleaseObjects();
    bool HasConversion() const { return conversion != nullptr; }

    EPSG::CoordOp* transformation = nullptr;  // borrowed from a store's cache; may be null
    std::unique_ptr<EPSG::Projection> inputProjection;
    std::unique_ptr<EPSG::Projection> outputProjection;
    std::vector<EPSG::CoordOp*> operations;  // borrowed, in the order of the chain
    std::unique_ptr<EPSG::CustomConcatenatedOperation> conversion;  // survey CRS to secondary CRS
};

}  // namespace Domain
