#pragma once
// A choice of an input and an output CRS resolved into EPSG objects ready to
// convert points from one to the other (ResolveCRSSelection fills it): the
// CRSs, their base geographic CRSs and map projections, the WGS 84 CRS, the
// operations and the chain between the two CRSs. For a run it carries the
// conversion from the survey CRS to the secondary CRS; an empty record (no
// conversion) means no secondary CRS.
//
// The entity pointers are borrowed from the caches of the stores the choice
// was resolved on and stay valid while those stores live. The record owns the
// two projections, the chain and the linking record; it is move-only, so one
// holder frees them once.

#include <memory>
#include <vector>

namespace Domain::EPSG {
class CoordOp;
class CoordRefSys;
class Projection;
class CustomConcatenatedOperation;
}  // namespace Domain::EPSG

namespace Domain {

struct MultiCRSSelectionEPSGParms {
    MultiCRSSelectionEPSGParms();
    // Frees the owned objects, the chain before the linking record it points to.
    ~MultiCRSSelectionEPSGParms();
    MultiCRSSelectionEPSGParms(MultiCRSSelectionEPSGParms&&) noexcept;
    MultiCRSSelectionEPSGParms& operator=(MultiCRSSelectionEPSGParms&&) noexcept;

    // Deletes the two projections, the chain and then the linking record,
    // and forgets the operations (they may name the linking record); the
    // borrowed records stay with their store. A second call does nothing.
    void ReleaseObjects();
    bool HasConversion() const { return conversion != nullptr; }

    EPSG::CoordRefSys* inputGeogCRS = nullptr;
    // On the WGS 84 route the chosen input transformation; otherwise the first
    // stored operation between the input base CRS and WGS 84; may be null.
    EPSG::CoordOp* inputWGS84Operation = nullptr;
    EPSG::CoordRefSys* inputCRS = nullptr;
    std::unique_ptr<EPSG::Projection> inputProjection;
    EPSG::CoordRefSys* inputWGS84CRS = nullptr;  // WGS 84 geographic 2D; may be null
    EPSG::CoordRefSys* outputGeogCRS = nullptr;
    EPSG::CoordOp* outputWGS84Operation = nullptr;
    EPSG::CoordRefSys* outputCRS = nullptr;
    std::unique_ptr<EPSG::Projection> outputProjection;
    EPSG::CoordRefSys* outputWGS84CRS = nullptr;
    EPSG::CoordOp* geog3DTo2DConversion = nullptr;  // may be null
    // The chosen stored transformation; null when none was chosen.
    EPSG::CoordOp* transformation = nullptr;
    // The copy of the transformation re-linked to the two base CRSs, when one
    // of them is neither end of it; operations and the chain point to it.
    std::unique_ptr<EPSG::CoordOp> linkedTransformation;
    // In the order of the chain: the two WGS 84 transformations, the one
    // direct transformation (or its linking copy), or none.
    std::vector<EPSG::CoordOp*> operations;
    std::unique_ptr<EPSG::CustomConcatenatedOperation> conversion;  // input CRS to output CRS
    bool viaWGS84 = false;
    double outputUnitFactor = 1.0;  // metres per unit of the output CRS's first axis
};

}  // namespace Domain
