#pragma once
// A choice of an input CRS, an output CRS and the operations between them, as
// codes in the stores they come from, and the rules that turn it into EPSG
// objects: whether the two CRSs need a transformation, whether they may go
// through WGS 84, which end of a transformation stands for which CRS, and the
// resolver that builds the projections and the chain. The multi-CRS selection
// frame and the preplot run both resolve through these functions.

#include <cstdint>
#include <string>

namespace Domain {
struct MultiCRSSelectionEPSGParms;
}

namespace Domain::EPSG {

class EPSG_DB;
class CoordOp;
class CoordRefSys;

// Every store is borrowed; a null store means the code has no store (nothing
// is read for it). Code 0 chooses nothing.
struct CRSSelectionChoice {
    std::int32_t inputCRSCode = 0;
    EPSG_DB* inputCRSStore = nullptr;
    std::int32_t outputCRSCode = 0;
    EPSG_DB* outputCRSStore = nullptr;
    std::int32_t transformationCode = 0;
    EPSG_DB* transformationStore = nullptr;
    bool viaWGS84 = false;
    std::int32_t inputWGS84TransformationCode = 0;
    EPSG_DB* inputWGS84TransformationStore = nullptr;
    std::int32_t outputWGS84TransformationCode = 0;
    EPSG_DB* outputWGS84TransformationStore = nullptr;
    bool outputUsed = true;
    bool alwaysShowTransformation = false;
    // The transformation's source end stands for the output CRS ("Output
    // CRS" chosen for the source link); read only when both ends need a link.
    bool linkSwapped = false;
};

// The record of the code in the store; null for code 0, no store or no such record.
CoordRefSys* LookUpCRS(EPSG_DB* store, std::int32_t code);
CoordOp* LookUpCoordOp(EPSG_DB* store, std::int32_t code);
// The base geographic CRS of a projected CRS; a geographic CRS is its own
// base; 0 or null for any other CRS and for none.
std::int32_t BaseGeographicCRSCode(const CoordRefSys* crs);
CoordRefSys* BaseGeographicCRS(CoordRefSys* crs);

// Two EPSG codes are one CRS in any store; a user code names one CRS only
// within stores of one kind (0 reference, 1 user, 2 working).
bool IsSameCRS(std::int32_t code1, std::int32_t code2, int storeKind1, int storeKind2);
// The CRSs lie on different base geographic CRSs and the output is used; or
// the transformation is always shown.
bool NeedsTransformation(const CRSSelectionChoice& choice);
// Both CRSs exist and the output is used: the way may go through WGS 84, by
// one transformation from each base geographic CRS to WGS 84 (two UTM zones
// of ED50 through ED50's shift, or ED50 to OSGB36 through the shifts of both).
bool CanUseWGS84Route(const CRSSelectionChoice& choice);
// The chosen transformation names neither the base geographic CRS of the CRS
// (code in store) as its source nor as its target; for a user base code, also
// when the CRS's store and the transformation's differ in kind.
bool NeedsLink(const CRSSelectionChoice& choice, std::int32_t crsCode, EPSG_DB* store);

// Resolves the choice into parms: on true every member is set and parms owns
// the projections, the chain and the linking record (its earlier objects are
// freed); on false parms is left as it was, reason holds the message for the
// user and whatever was made on the way is freed. wgs84CRS2D and
// geog3DTo2DConversion are the caller's (its module data's), borrowed. The
// way through WGS 84, when chosen, is the chain whatever the transformation
// row holds: each of its two transformations must link its CRS's base
// geographic CRS with WGS 84 (a base that is WGS 84 needs none).
bool ResolveCRSSelection(const CRSSelectionChoice& choice, CoordRefSys* wgs84CRS2D, CoordOp* geog3DTo2DConversion,
                         const std::string& databasesFolder, MultiCRSSelectionEPSGParms& parms, std::string& reason);

}  // namespace Domain::EPSG
