/*
 * Creates or loads a CRS entity for each CRS record of a header and compares it with that record.
 * MapCRSs reads the identifications, coordinate systems, projections and datums from maps keyed by
 * CRS number, so IdentifyCRSs and whatever fills the other maps must run before it. Its first pass
 * fills crsMap; the second links projected CRSs to their base and the third links compound CRSs to
 * their parts, both by looking up crsMap. Each link is written through ResaveCRS, which puts a
 * freshly read entity into crsMap.
 */
#include <climits>
#include <memory>
#include <string>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/identify/CRSIdentifier.h"
#include "domain/px11/epsg/Px11ToEPSGMapperStore.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/header/Px11EntitiesHC.h"

namespace Domain {

namespace {

// The identifier may answer 4326 for a record whose type is geographic 3D; MapCRSs then takes
// 4979, so that code and kind agree.
constexpr std::int32_t WGS84Geographic2D = 4326;
constexpr std::int32_t WGS84Geographic3D = 4979;
const std::string CRSTable = "epsg_coordinatereferencesystem";

}  // namespace

// Turns a record's CRS type into the kind index the entities hold: type 1 gives 6, for example.
// Type 2 and any unlisted value, blank included, fall through to 3.
std::int32_t Px11ToEPSGMapper::GetCRSKind(std::int32_t crsTypeCode)
{
    switch (crsTypeCode) {
    case 1:
        return 6;  // projected
    case 3:
        return 4;  // geographic 3D
    case 4:
        return 2;  // geocentric
    case 5:
        return 7;  // vertical
    case 6:
        return 1;  // engineering
    case 7:
        return 0;  // compound
    default:
        return 3;  // geographic 2D
    }
}

// A later record with the same CRS number replaces the earlier text.
void Px11ToEPSGMapper::CollectCRSSources(const HCCRSs& crss)
{
    for (const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record : crss)
        crsSources[record.CRSNumber] =
            record.SourceOfEPSGCompliantDatabaseReferenced + " " + record.VersionOfEPSGCompliantDatabaseReferenced;
}

void Px11ToEPSGMapper::IdentifyCRSs(const HCCRSs& crss, const HCEllipsoids& ellipsoids)
{
    const EPSG::CRSIdentifier identifier;
    for (const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record : crss) {
        EPSG::CRS_Summary summary;
        // Zero and INT_MIN both count as "no code given"; only such records are worth identifying.
        if (record.EPSGCRSCode == 0 || record.EPSGCRSCode == INT_MIN) {
            for (const Px11::HC_EllipsoidDetails& ellipsoid : ellipsoids) {
                // The first ellipsoid with this CRS number decides. Without one, no identification
                // is tried, whatever the name says.
                if (ellipsoid.CRSNumber != record.CRSNumber)
                    continue;
                summary = identifier.Identify(record.CRSName, ellipsoid.SemiMajorAxisA, ellipsoid.InverseFlattening1F,
                                              false);
                break;
            }
        }
        // Stored even when nothing was identified, so MapCRSs must test for a code above 0 as well
        // as for the entry.
        crsIdentifications[record.CRSNumber] = summary;
    }
}

void Px11ToEPSGMapper::MapCRSs(HCCRSs& crss, HCCRSDetails& details, HCCompoundHorizontals& horizontals,
                               HCCompoundVerticals& verticals, HCBaseCRSs& baseCRSs)
{
    EPSG::CoordRefSys_EPSG_DAO* dao = working->GetCoordRefSysDAO();
    for (Px11::HC_CoordinateReferenceSystemImplicitIdentification& record : crss) {
        // The value checks read the version from AuxText, so it has to be set before CompareCRS
        // runs.
        record.SetAuxText(record.VersionOfEPSGCompliantDatabaseReferenced);
        const std::int32_t code = ApplyNullCode(record.EPSGCRSCode);
        // code keeps what the record gave, for the comparison; storedCode follows the entity the
        // store returned. They differ when, say, a record with code 0 is stored under an
        // identified code.
        std::int32_t storedCode = code;
        // An entity already in the store is not overwritten from the record, only compared with
        // it.
        if (!dao->Exists(code)) {
            auto created = std::make_unique<EPSG::CoordRefSys>();
            created->SetCode(code);
            created->SetName(Utils::DecodeUnicodeEscapes(record.CRSName));
            // The kind must be known before the tests below, which use it to choose the references
            // to fill. The first matching detail wins.
            for (const Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition& detail : details) {
                if (detail.CRSNumber == record.CRSNumber) {
                    created->coord_ref_sys_kind = GetCRSKind(detail.CRSTypeCode);
                    break;
                }
            }
            if (code == 0) {
                const auto identified = crsIdentifications.find(record.CRSNumber);
                if (identified != crsIdentifications.end() && identified->second.coord_ref_sys_code > 0) {
                    const std::int32_t identifiedCode = identified->second.coord_ref_sys_code;
                    created->SetCode(created->IsGeographic3D() && identifiedCode == WGS84Geographic2D
                                         ? WGS84Geographic3D
                                         : identifiedCode);
                    created->SetName(identified->second.coord_ref_sys_name);
                }
            }
            if (const EPSG::CoordSys* coordSys = FindMapped(coordSysMap, record.CRSNumber))
                created->coord_sys_code = coordSys->GetCode();
            if (created->IsProjected()) {
                if (const EPSG::CoordOp* projection = FindMapped(projectionMap, record.CRSNumber))
                    created->projection_conv_code = projection->GetCode();
            }
            // Projected and compound CRSs get no datum code here; the later passes tie them to a
            // base CRS or to their parts.
            if (created->IsGeographic() || created->IsGeocentric() || created->IsEngineering() ||
                created->IsVertical()) {
                if (const EPSG::Datum* datum = FindMapped(datumMap, record.CRSNumber))
                    created->datum_code = datum->GetCode();
            }
            StampCRSMetaData(created->metadata, record.CRSNumber);
            const EPSG::CoordRefSys* stored = CreateInStore(dao, std::move(created));
            // A refused record gets no crsMap entry, so the later passes skip it and cannot link
            // other CRSs to it.
            if (!stored) {
                AddStoreRefusal(record, "CRS");
                continue;
            }
            storedCode = stored->GetCode();
        }
        // Read back: the stored CRS with its references resolved.
        EPSG::CoordRefSys* crs = Adopt(dao->Get(storedCode));
        if (!crs) {
            AddStoreRefusal(record, "CRS");
            continue;
        }
        CompareCRS(CompareTarget(&EPSG::EPSG_DB::GetCoordRefSysDAO, crs, record, code, "CRS"), record, details);
        crsMap[record.CRSNumber] = crs;
        crsNumberMap[record.CRSNumber] = crs->GetCode();
        RegisterEntity(crs, record);
    }

    // A separate pass, because a base CRS may be listed after the projected CRS that refers to it:
    // record 1 can name record 2 as its base.
    for (const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record : crss) {
        EPSG::CoordRefSys* crs = FindMapped(crsMap, record.CRSNumber);
        if (!crs || !crs->IsProjected())
            continue;
        // Keeps the first projected CRS in record order; later ones leave it alone.
        if (firstProjectedCRSCode == 0)
            firstProjectedCRSCode = crs->GetCode();
        for (const Px11::HC_BaseGeographicCRSDetails& base : baseCRSs) {
            if (base.CRSNumber != record.CRSNumber)
                continue;
            if (const EPSG::CoordRefSys* baseCRS = FindMapped(crsMap, base.BaseGeographicCRSNumber)) {
                crs->base_crs_code = baseCRS->GetCode();
                ResaveCRS(record.CRSNumber, *crs, record);
            }
            break;
        }
    }

    // Runs after the projected pass, so a projected horizontal part has already been saved with
    // its base when the compound is read back.
    for (const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record : crss) {
        EPSG::CoordRefSys* crs = FindMapped(crsMap, record.CRSNumber);
        if (!crs || !crs->IsCompound())
            continue;
        for (const Px11::HC_CompoundCRSHorizontalCRSIdentification& horizontal : horizontals) {
            if (horizontal.CompoundCRSNumber != record.CRSNumber)
                continue;
            // A part that was not mapped leaves the code as it was; the compound is resaved either
            // way.
            if (const EPSG::CoordRefSys* part = FindMapped(crsMap, horizontal.HorizontalCRSNumber))
                crs->cmpd_horizcrs_code = part->GetCode();
            break;
        }
        for (const Px11::HC_CompoundCRSVerticalCRSIdentification& vertical : verticals) {
            if (vertical.CompoundCRSNumber != record.CRSNumber)
                continue;
            if (const EPSG::CoordRefSys* part = FindMapped(crsMap, vertical.VerticalCRSNumber))
                crs->cmpd_vertcrs_code = part->GetCode();
            break;
        }
        ResaveCRS(record.CRSNumber, *crs, record);
    }
}

// If saving is refused or the reread fails, crsMap keeps its present entry. After success the
// caller's reference still points to the earlier object, so look the CRS up in crsMap again for
// the current one.
void Px11ToEPSGMapper::ResaveCRS(std::int32_t crsNumber, EPSG::CoordRefSys& crs, const Record& record)
{
    EPSG::CoordRefSys_EPSG_DAO* dao = working->GetCoordRefSysDAO();
    if (!dao->Save(&crs)) {
        AddStoreRefusal(record, "CRS");
        return;
    }
    // The earlier object stays owned (and valid) until Map ends.
    if (EPSG::CoordRefSys* reread = Adopt(dao->Get(crs.GetCode())))
        crsMap[crsNumber] = reread;
}

// Each check adds its own error and the next still runs, so one record can gather several. The
// name is checked only when referenceCheck is set.
void Px11ToEPSGMapper::CompareCRS(const EPSG::CoordRefSys* crs,
                                  const Px11::HC_CoordinateReferenceSystemImplicitIdentification& record,
                                  const HCCRSDetails& details)
{
    if (!crs)
        return;
    if (referenceCheck)
        CheckText(crs, record, CRSTable, "coord_ref_sys_name", FieldLabel(8, "CRS Name"), crs->GetName(),
                  record.CRSName);
    // CheckCode reports a missing entity even when the expected code is 0, so compound CRSs have
    // to be kept out.
    if (!crs->IsCompound())
        CheckCode(record, "Coordinate System", crs->coord_sys_code, FindMapped(coordSysMap, record.CRSNumber));
    // Both sides are kind indexes, the record's type having gone through GetCRSKind. Unlike in
    // MapCRSs, every matching detail is checked, not just the first.
    for (const Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition& detail : details) {
        if (detail.CRSNumber == record.CRSNumber)
            CheckInteger(crs, detail, CRSTable, "coord_ref_sys_kind", FieldLabel(8, "CRS Type"),
                         crs->coord_ref_sys_kind, GetCRSKind(detail.CRSTypeCode));
    }
    if (crs->IsProjected())
        CheckCode(record, "projection", crs->projection_conv_code, FindMapped(projectionMap, record.CRSNumber));
    if (crs->IsGeographic() || crs->IsEngineering() || crs->IsVertical()) {
        // A CRS without a mapped datum passes silently here, whereas a missing coordinate system
        // or projection is reported.
        if (const EPSG::Datum* datum = FindMapped(datumMap, record.CRSNumber))
            CheckInteger(crs, record, CRSTable, "datum_code", "datum code", crs->datum_code, datum->GetCode());
    }
}

}  // namespace Domain
