#pragma once
// A coordinate reference system (epsg_coordinatereferencesystem): the start of
// every coordinate operation. References are resolved by the stores' data access.

#include <cstdint>
#include <string>

#include "domain/epsg/entities/ScopedEntity.h"

namespace Domain {
struct ProjectionSummary;
}

namespace Domain::EPSG {

class Area;
class Extent;
class Scope;
class CoordSys;
class Datum;
class CoordOp;
class UOM;

class CoordRefSys : public ScopedEntity {
public:
    CoordRefSys();

    bool IsCompound() const { return coord_ref_sys_kind == 0; }
    bool IsEngineering() const { return coord_ref_sys_kind == 1; }
    bool IsGeocentric() const { return coord_ref_sys_kind == 2; }
    bool IsGeographic() const { return coord_ref_sys_kind == 3 || coord_ref_sys_kind == 4; }
    bool IsGeographic3D() const { return coord_ref_sys_kind == 4; }
    bool IsProjected() const { return coord_ref_sys_kind == 6; }
    bool IsVertical() const { return coord_ref_sys_kind == 7; }
    bool IsDerived() const { return coord_ref_sys_kind == 8; }
    // 0 all, 1 geographic, 2 projected, 3 projected or geographic 2D,
    // 4 geographic or projected, 5 vertical, 6 engineering; else none.
    bool MatchesKindFilter(unsigned filter) const;

    bool IsWGS84() const;
    CoordRefSys* GetBaseGeographicCRS() const;  // projected CRSs only
    // The base CRS's datum for a projected CRS with a base CRS, else its own.
    Datum* GetGeodeticDatum() const;
    // The Greenwich longitude (radians) of the prime meridian of the geodetic datum
    // (a projected CRS's through its base geographic CRS): 0 for Greenwich and when the
    // meridian or its unit is missing.
    double GetPrimeMeridianLongitude() const;
    // Metres per unit of the first axis of a projected CRS; 1.0 otherwise.
    double GetLinearUnitFactor() const;
    std::int32_t GetLinearUnitCode() const;  // 9001 when not projected or not resolved
    std::string GetLinearUnitName() const;   // "metre" when not projected or not resolved
    std::string GetScopeText() const;

    void SetDisplayPrecision(std::int32_t decimals, double resolution);
    std::int32_t GetDisplayDecimals() const { return displayDecimals; }
    double GetDisplayResolution() const { return displayResolution; }

    Domain::ProjectionSummary GetProjectionSummary() const;

    void SetKindText(const std::string& text);
    std::string GetKindText() const;

    CoordSys* GetCoordSys() const { return coordSys; }
    void SetCoordSys(CoordSys* value) { coordSys = value; }
    Datum* GetDatum() const { return datum; }
    void SetDatum(Datum* value) { datum = value; }
    CoordRefSys* GetBaseCRS() const { return baseCRS; }
    void SetBaseCRS(CoordRefSys* value) { baseCRS = value; }
    CoordOp* GetProjection() const { return projection; }
    void SetProjection(CoordOp* value) { projection = value; }
    CoordRefSys* GetHorizontalCRS() const { return horizontalCRS; }
    void SetHorizontalCRS(CoordRefSys* value) { horizontalCRS = value; }
    CoordRefSys* GetVerticalCRS() const { return verticalCRS; }
    void SetVerticalCRS(CoordRefSys* value) { verticalCRS = value; }

    std::int32_t coord_ref_sys_code = 0;
    std::string coord_ref_sys_name;
    std::int32_t area_of_use_code = 0;
    std::int32_t coord_ref_sys_kind = 0;  // CRSKind index
    std::int32_t coord_sys_code = 0;
    std::int32_t datum_code = 0;
    std::int32_t base_crs_code = 0;
    std::int32_t projection_conv_code = 0;
    std::int32_t cmpd_horizcrs_code = 0;
    std::int32_t cmpd_vertcrs_code = 0;
    std::string crs_scope;
    bool show_crs = true;

private:
    std::int32_t DoGetCode() const override { return coord_ref_sys_code; }
    void DoSetCode(std::int32_t code) override { coord_ref_sys_code = code; }
    std::string DoGetName() const override { return coord_ref_sys_name; }
    void DoSetName(const std::string& name) override { coord_ref_sys_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    // The unit of the first axis of a projected CRS; null when any link is missing.
    const UOM* LinearUnit() const;

    CoordSys* coordSys = nullptr;  // references not owned
    Datum* datum = nullptr;
    CoordRefSys* baseCRS = nullptr;
    CoordOp* projection = nullptr;
    CoordRefSys* horizontalCRS = nullptr;
    CoordRefSys* verticalCRS = nullptr;
    std::int32_t displayDecimals = 2;
    double displayResolution = 0.01;
    std::string unknownKindText;
};

}  // namespace Domain::EPSG
