/*
 * Writes the records behind the WGS 84 geographic CRS into a store and returns the stored CRS.
 * WriteRecords builds them one after another, from the prime meridian and ellipsoid through the
 * datum and its ensemble to the CRS, links them by code and stops at the first failed save.
 * CreateWGS84CRS runs it inside one transaction and commits only after the last record went in.
 */
#include "domain/epsg/store/WGS84Records.h"

#include <memory>

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* GeneratedRemarks = "Generated";

// Units 9001 and 9102, coordinate systems 6422 and 6423 and ConventionalRSCode are merely referred
// to by the records below; no rows are written for them here.
constexpr std::int32_t GreenwichCode = 8901;
constexpr std::int32_t WGS84EllipsoidCode = 7030;
constexpr std::int32_t TransitDatumCode = 1152;
constexpr std::int32_t EnsembleDatumCode = 6326;
constexpr std::int32_t Geographic2DCode = 4326;
constexpr std::int32_t Geographic3DCode = 4979;
constexpr std::int32_t Ellipsoidal2DCSCode = 6422;
constexpr std::int32_t Ellipsoidal3DCSCode = 6423;
constexpr std::int32_t MetreCode = 9001;
constexpr std::int32_t DegreeCode = 9102;
constexpr std::int32_t ConventionalRSCode = 1024;
constexpr std::int32_t DatumTypeEnsemble = 3;
constexpr std::int32_t DatumTypeDynamicGeodetic = 4;
constexpr std::int32_t CRSKindGeographic2D = 3;
constexpr std::int32_t CRSKindGeographic3D = 4;

// Saves the record unless the store holds its code already: a user may have
// corrected an EPSG row, and a standard copy must not undo that.
template <class DAO, class Record>
bool SaveIfMissing(DAO& dao, std::unique_ptr<Record> record)
{
    // A row with the same code counts as success whatever its values are, so a repeated call goes
    // through without writing.
    if (dao.Exists(record->GetCode()))
        return true;
    // Create takes the record over, even when the save fails and it returns null, so nothing is
    // left to free here.
    return dao.Create(record.release()) != nullptr;
}

// Returns false at the first failed save and leaves the rows written so far to the caller's
// rollback.
bool WriteRecords(EPSG_DB& store, bool is3D)
{
    auto greenwich = std::make_unique<PrimeMeridian>();
    greenwich->prime_meridian_code = GreenwichCode;
    greenwich->prime_meridian_name = "Greenwich";
    greenwich->greenwich_longitude = 0.0;
    greenwich->uom_code = DegreeCode;
    if (!SaveIfMissing(*store.GetPrimeMeridianDAO(), std::move(greenwich)))
        return false;

    auto ellipsoid = std::make_unique<Ellipsoid>();
    ellipsoid->ellipsoid_code = WGS84EllipsoidCode;
    ellipsoid->ellipsoid_name = "WGS 84";
    ellipsoid->semi_major_axis = 6378137.0;
    ellipsoid->uom_code = MetreCode;
    // The inverse flattening fixes the shape: 6378137 * (1 - 1 / 298.257223563) gives a semi-minor
    // axis of about 6356752.314. The axis itself is therefore left at 0, the value a null column
    // also reads as.
    ellipsoid->inv_flattening = 298.257223563;
    ellipsoid->semi_minor_axis = 0.0;
    ellipsoid->metadata.remarks = GeneratedRemarks;
    if (!SaveIfMissing(*store.GetEllipsoidDAO(), std::move(ellipsoid)))
        return false;

    auto transit = std::make_unique<Datum>();
    transit->datum_code = TransitDatumCode;
    transit->datum_name = "World Geodetic System 1984 (Transit)";
    transit->datum_type = DatumTypeDynamicGeodetic;
    transit->ellipsoid_code = WGS84EllipsoidCode;
    transit->prime_meridian_code = GreenwichCode;
    transit->SetEpoch(1984.0);
    transit->conventional_rs_code = ConventionalRSCode;
    transit->metadata.remarks = GeneratedRemarks;
    if (!SaveIfMissing(*store.GetDatumDAO(), std::move(transit)))
        return false;

    DatumEnsembleMember_EPSG_DAO& members = *store.GetDatumEnsembleMemberDAO();
    // A membership is identified by the pair of ensemble and datum code, so it is looked up here
    // and not through SaveIfMissing, which asks for one code.
    if (!members.ExistsMembership(EnsembleDatumCode, TransitDatumCode)) {
        auto member = std::make_unique<DatumEnsembleMember>();
        member->datum_ensemble_code = EnsembleDatumCode;
        member->datum_code = TransitDatumCode;
        member->datum_sequence = 0;
        if (!members.Create(member.release()))
            return false;
    }

    auto ensemble = std::make_unique<Datum>();
    ensemble->datum_code = EnsembleDatumCode;
    ensemble->datum_name = "World Geodetic System 1984 ensemble";
    ensemble->datum_type = DatumTypeEnsemble;
    ensemble->metadata.remarks = GeneratedRemarks;
    if (!SaveIfMissing(*store.GetDatumDAO(), std::move(ensemble)))
        return false;

    auto crs = std::make_unique<CoordRefSys>();
    // The is3D flag affects the CRS record alone. A store that already holds 4326 gains one row,
    // 4979, when asked for the 3D form.
    crs->coord_ref_sys_code = is3D ? Geographic3DCode : Geographic2DCode;
    crs->coord_ref_sys_name = "WGS 84";
    crs->coord_ref_sys_kind = is3D ? CRSKindGeographic3D : CRSKindGeographic2D;
    crs->coord_sys_code = is3D ? Ellipsoidal3DCSCode : Ellipsoidal2DCSCode;
    crs->datum_code = EnsembleDatumCode;
    crs->metadata.remarks = GeneratedRemarks;
    return SaveIfMissing(*store.GetCoordRefSysDAO(), std::move(crs));
}

}  // namespace

CoordRefSys* CreateWGS84CRS(EPSG_DB& store, bool is3D)
{
    if (store.HasError() || store.IsReadOnly())
        return nullptr;
    StoreTransactionGuard transaction(store);
    if (!WriteRecords(store, is3D))
        return nullptr;  // the guard rolls every record of this call back
    // Without the commit the guard would undo the records on return, and the lookup below would
    // find no newly written CRS.
    transaction.Commit();
    return store.GetCoordRefSysDAO()->Get(is3D ? Geographic3DCode : Geographic2DCode);
}

}  // namespace Domain::EPSG
