// Reading a projection definition from the entity graph of a projected CRS.

#include <cmath>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/Projection.h"

namespace Domain::EPSG {

// Follows the references from the CRS to its conversion and method, then through the base
// geographic CRS to the datum and ellipsoid, stopping at the first one missing. On failure only
// errorText changes; on success errorText is left as it was, so callers must go by the return
// value.
bool Projection::ReadDefinition(const CoordRefSys* crs, ProjectionDefinition& definition, std::string& errorText)
{
    if (!crs) {
        errorText = "Invalid CRS";
        return false;
    }
    const std::string name = crs->GetName();
    const std::string codeAndName = crs->GetCodeText() + " " + name;
    if (!crs->IsProjected()) {
        errorText = "CRS " + codeAndName + " is not a projected CRS";
        return false;
    }
    const CoordOp* conversion = crs->GetProjection();
    if (!conversion) {
        errorText = "CRS " + codeAndName + " does not have a projection operation";
        return false;
    }
    const CoordOpMethod* method = conversion->GetMethod();
    if (!method) {
        errorText = "Unable to find projection method for CRS " + codeAndName;
        return false;
    }
    // The datum, and with it the ellipsoid, is taken from the base geographic CRS and not from the
    // projected CRS itself.
    const CoordRefSys* baseCRS = crs->GetBaseGeographicCRS();
    if (!baseCRS) {
        errorText = name + "\n\nBase Geographic CRS undefined";
        return false;
    }
    const Datum* datum = baseCRS->GetDatum();
    if (!datum) {
        errorText = name + "\n\nDatum undefined";
        return false;
    }
    Ellipsoid* ellipsoid = datum->GetEllipsoid();
    if (!ellipsoid) {
        errorText = name + "\n\nEllipsoid undefined";
        return false;
    }
    // The prime meridian only has to exist; nothing of it is copied into the definition.
    if (!datum->GetPrimeMeridian()) {
        errorText = name + "\n\nPrime meridian undefined";
        return false;
    }

    ProjectionDefinition result;
    result.methodCode = method->GetCode();
    result.methodName = method->GetName();
    result.conversionName = conversion->GetName();
    result.crsName = name;
    // A plain pointer without ownership: the CRS must outlive every use of it through the
    // definition or through a projection's GetCRS.
    result.crs = crs;
    std::string shapeError;
    if (!EllipsoidShape::FromEntity(*ellipsoid, result.ellipsoid, shapeError)) {
        errorText = name + "\n\nCannot compute Ellipsoid constants";
        return false;
    }
    // Values keep the conversion's order and null entries are skipped. A repeated parameter code
    // is not merged here; both pairs go into the list.
    for (const CoordOpParmVal* value : conversion->GetParameterValues()) {
        if (!value)
            continue;
        // A null unit is accepted only together with unit code 0, and the value is then stored
        // unchanged. With a usable unit it is converted to base units, so 3 degrees is stored as
        // about 0.05236 radians.
        const UOM* unit = value->GetUOM();
        // A value whose unit is named but missing or unusable would be taken as radians or
        // metres as it stands (degrees as radians): refuse it instead.
        if ((!unit && value->uom_code != 0) || (unit && !unit->CanConvert())) {
            errorText = name + "\n\nUnit " + std::to_string(value->uom_code) + " of parameter " +
                        std::to_string(value->parameter_code) + " undefined";
            return false;
        }
        result.parameters.emplace_back(value->parameter_code,
                                       unit ? unit->ToBase(value->parameter_value) : value->parameter_value);
    }
    result.metresPerAxisUnit = crs->GetLinearUnitFactor();
    // The caller's definition is replaced only here, after every check has passed, so a failed
    // read never leaves it half filled.
    definition = std::move(result);
    return true;
}

std::unique_ptr<Projection> Projection::Create(const CoordRefSys* crs, std::string& errorText)
{
    ProjectionDefinition definition;
    // Each pointer is tested before the next is followed. If one is null the condition is false,
    // and ReadDefinition reports the gap with its own text, such as "Invalid CRS" for a null crs.
    if (crs && crs->IsProjected() && crs->GetProjection() && crs->GetProjection()->GetMethod() &&
        !IsSupportedMethod(crs->GetProjection()->GetMethod()->GetCode())) {
        // An unsupported method is reported before the rest of the graph is checked.
        errorText = crs->GetProjection()->GetMethod()->GetName() + "\n\nMethod not supported - please contact Vorn";
        return nullptr;
    }
    if (!ReadDefinition(crs, definition, errorText))
        return nullptr;
    return Create(definition, errorText);
}

}  // namespace Domain::EPSG
