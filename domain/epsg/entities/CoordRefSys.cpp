/*
 * Answers questions about a coordinate reference system by following its links to a datum,
 * coordinate system, base CRS and projection. A projected CRS takes its geodetic data from its
 * base CRS, while the other kinds use their own datum. Unit and meridian lookups fall back to
 * neutral values when a link is missing, so callers get a usable number rather than an error.
 * Missing links are reported separately by the integrity check, which decides by kind which of
 * them are required.
 */
#include "domain/epsg/entities/CoordRefSys.h"

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "app/DomainRecords.h"

#include <cmath>

namespace Domain::EPSG {

CoordRefSys::CoordRefSys() : ScopedEntity(EntityType::CoordRefSys) {}

// Kinds 0 (compound), 2 (geocentric) and 8 (derived) match filter 0 alone. Filters 3 and 4 differ
// just in kind 4: a geographic 3D CRS passes 4 but not 3.
bool CoordRefSys::MatchesKindFilter(unsigned filter) const {
    const std::int32_t kind = coord_ref_sys_kind;
    switch (filter) {
        case 0: return true;
        case 1: return kind == 3 || kind == 4;
        case 2: return kind == 6;
        case 3: return kind == 6 || kind == 3;
        case 4: return kind == 3 || kind == 4 || kind == 6;
        case 5: return kind == 7;
        case 6: return kind == 1;
        default: return false;
    }
}

bool CoordRefSys::IsWGS84() const { return IsWGS84CRS(GetCode(), GetName()); }

// A base set on a CRS of another kind is hidden here, though GetBaseCRS still returns it.
CoordRefSys* CoordRefSys::GetBaseGeographicCRS() const { return IsProjected() ? baseCRS : nullptr; }

// Each link is tested in turn, so one null anywhere ends in 0.0. A projected CRS without a base
// also gives 0.0, even if it has a datum of its own. With Paris at 2.5969213 grads the result is
// about 0.0407923 radians.
double CoordRefSys::GetPrimeMeridianLongitude() const {
    const CoordRefSys* geographic = IsProjected() ? baseCRS : this;
    const Datum* geodetic = geographic ? geographic->GetGeodeticDatum() : nullptr;
    const PrimeMeridian* meridian = geodetic ? geodetic->GetPrimeMeridian() : nullptr;
    const UOM* unit = meridian ? meridian->GetUOM() : nullptr;
    if (!unit || !unit->CanConvert()) return 0.0;
    const double longitude = unit->ToBase(meridian->greenwich_longitude);
    // A conversion that yields infinity or NaN counts as Greenwich, which keeps it out of later
    // angle arithmetic.
    return std::isfinite(longitude) ? longitude : 0.0;
}

Datum* CoordRefSys::GetGeodeticDatum() const {
    if (IsProjected() && baseCRS) return baseCRS->GetDatum();
    return datum;
}

// Axis 1 speaks for the whole coordinate system; the units of the other axes are not compared with
// it. The three getters below share this lookup, so their factor, code and name refer to the same
// unit.
const UOM* CoordRefSys::LinearUnit() const {
    if (!IsProjected() || !coordSys) return nullptr;
    const CoordAxis* axis = coordSys->GetAxis(1);
    return axis ? axis->GetUOM() : nullptr;
}

double CoordRefSys::GetLinearUnitFactor() const {
    const UOM* unit = LinearUnit();
    // Converting exactly one unit yields the factor: a foot gives 0.3048. The fallback 1.0 must
    // stay in step with 9001 and "metre" below, as together they describe one default unit.
    return unit ? unit->ToBase(1.0) : 1.0;
}

std::int32_t CoordRefSys::GetLinearUnitCode() const {
    const UOM* unit = LinearUnit();
    return unit ? unit->GetCode() : 9001;
}

std::string CoordRefSys::GetLinearUnitName() const {
    const UOM* unit = LinearUnit();
    return unit ? unit->GetName() : std::string("metre");
}

std::string CoordRefSys::GetScopeText() const { return ScopeTextOr(crs_scope); }

void CoordRefSys::SetDisplayPrecision(std::int32_t decimals, double resolution) {
    displayDecimals = decimals;
    displayResolution = resolution;
}

// Fills the summary from the outside in: CRS, base, datum, then ellipsoid and meridian. Each part
// that can't be reached keeps its default values, and any other kind than projected returns an
// untouched summary.
Domain::ProjectionSummary CoordRefSys::GetProjectionSummary() const {
    Domain::ProjectionSummary summary;
    if (!IsProjected()) return summary;
    summary.crs.code = GetCode();
    summary.crs.name = GetName();
    if (const CoordRefSys* base = GetBaseGeographicCRS()) {
        summary.geographicCRS.code = base->GetCode();
        summary.geographicCRS.name = base->GetName();
        if (const Datum* baseDatum = base->GetGeodeticDatum()) {
            summary.datum.code = baseDatum->GetCode();
            summary.datum.name = baseDatum->GetName();
            if (Ellipsoid* ellipsoid = baseDatum->GetEllipsoid()) {
                // Runs before the axis and inverse flattening are read, so that both are taken
                // after the constants are computed; keep this order.
                ellipsoid->ComputeConstants();
                summary.ellipsoid.ellipsoid.code = ellipsoid->GetCode();
                summary.ellipsoid.ellipsoid.name = ellipsoid->GetName();
                summary.ellipsoid.semiMajorAxis = ellipsoid->semi_major_axis;
                summary.ellipsoid.inverseFlattening = ellipsoid->GetInverseF();
                if (const UOM* unit = ellipsoid->GetUOM())
                    summary.ellipsoid.unitName = unit->GetName();
            }
            if (const PrimeMeridian* meridian = baseDatum->GetPrimeMeridian()) {
                summary.primeMeridian.primeMeridian.code = meridian->GetCode();
                summary.primeMeridian.primeMeridian.name = meridian->GetName();
                // Without its unit the longitude cannot be expressed in degrees; it stays 0.
                if (const UOM* unit = meridian->GetUOM()) {
                    // ToBase gives radians and the summary holds degrees: 0.0407923 becomes about
                    // 2.33723.
                    summary.primeMeridian.longitude =
                        unit->ToBase(meridian->greenwich_longitude) * App::RadToDeg;
                }
            }
        }
    }
    if (projection) {
        summary.projection.code = projection->GetCode();
        summary.projection.name = projection->GetName();
        projection->SummariseMethod(summary.method, summary.parameters);
    }
    summary.linearUnitFactor = GetLinearUnitFactor();
    return summary;
}

// The same unknownKindText is handed to GetKindText, so text that matches no kind has a place to
// be kept between the two calls.
void CoordRefSys::SetKindText(const std::string& text) {
    coord_ref_sys_kind = ClassificationFromText(text, &GetCRSKindIndex, unknownKindText);
}

std::string CoordRefSys::GetKindText() const {
    return ClassificationToText(coord_ref_sys_kind, unknownKindText, &GetCRSKindName);
}

void CoordRefSys::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Coordinate Reference System";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "type,", GetCRSKindName(coord_ref_sys_kind)));
    DescribeAreaAndExtent(lines, level);
    DescribeChildren({coordSys, datum}, lines, level);
    // The base is given as a single line with its name, whereas the children around it are
    // described through DescribeChildren.
    if (baseCRS) lines.push_back(DescriptionLine(level, Title, "base geographic CRS,", baseCRS->GetName()));
    DescribeChildren({projection, horizontalCRS, verticalCRS}, lines, level);
}

void CoordRefSys::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectAreaAndExtentIntegrityErrors(errors, depth);
    CollectChildIntegrityErrors(
        {coordSys, datum, baseCRS, projection, horizontalCRS, verticalCRS}, errors, depth);
}

// The kind must be set before this runs: a new object has kind 0 and is therefore checked as
// compound, asking for a horizontal and a vertical CRS. A projected CRS isn't asked for a datum
// because it uses its base's, so one with just a coordinate system gets two messages, for base and
// projection.
void CoordRefSys::DoCheckIntegrity() {
    if (!IsCompound() && !coordSys) AddIntegrityMessage("coordinate system is missing");
    if (!IsProjected() && !IsCompound() && !datum) AddIntegrityMessage("datum is missing");
    if (IsProjected()) {
        if (!baseCRS) AddIntegrityMessage("base geographic CRS is missing");
        if (!projection) AddIntegrityMessage("projection is missing");
    }
    if (IsCompound()) {
        if (!horizontalCRS) AddIntegrityMessage("horizontal CRS is missing");
        if (!verticalCRS) AddIntegrityMessage("vertical CRS is missing");
    }
}

}  // namespace Domain::EPSG
