// The EPSG side of the integrity checker: the header mapped onto an in-memory store
// once per file, the summaries of the mapped CRSs, and the checks against the EPSG
// dataset (WGS 84 CRSs and transformations, deprecated entities, sources).

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/px11/header/Px11Header.h"

namespace Domain {

namespace {

constexpr std::size_t CompareWithEPSGReferenceSwitch = 12;
constexpr std::size_t CheckPointConversionExamplesSwitch = 13;
constexpr std::size_t CheckBinGridAzimuthSwitch = 15;
constexpr std::size_t CheckWGS84TransformationsSwitch = 9;

constexpr std::int32_t Geographic3DTo2DMethod = 9659;

// One message per header entity whose EPSG code names a deprecated record of the store.
template <class Entity, class DAO, class Report>
void ReportDeprecated(const std::vector<Entity>& entities, DAO* dao, Report report)
{
    for (const Entity& entity : entities) {
        const std::int32_t code = entity.GetEPSGCode();
        // Code 0 and the unset marker both mean that the header gives no EPSG code, so there is
        // nothing to look up.
        if (code == 0 || code == App::UnsetIntegerValue)
            continue;
        const auto* record = dao->Get(code);
        if (record && record->metadata.deprecated)
            report("EPSG: " + record->GetEntityTypeName() + " is deprecated", entity);
    }
}

// The version, date and source of a definition that carries no EPSG code.
template <class Entity, class Report>
void ReportNonEPSGSource(const Entity& entity, std::int32_t code, Report report)
{
    // Zero and negative codes count as no EPSG code. The three fields are tested independently, so
    // one definition can raise up to three messages; a date of 0.0 is taken as not given.
    if (code >= 1)
        return;
    if (!entity.VersionOfEPSGCompliantDatabaseReferenced.empty())
        report(9, "Version of EPSG-compliant database referenced", ": Version given but CRS is not EPSG", entity);
    if (entity.DateOfEPSGCompliantDatabaseReferenced != 0.0)
        report(10, "Date of EPSG-compliant database referenced", ": Date given but CRS is not EPSG", entity);
    if (!entity.SourceOfEPSGCompliantDatabaseReferenced.empty())
        report(11, "Source of EPSG-compliant database referenced", ": Source given but CRS is not EPSG", entity);
}

}  // namespace

void Px11IntegrityChecker::MapToEPSG()
{
    // Set before the early returns, so a mapping that cannot run or fails is not tried again by
    // CheckEPSG.
    m_EPSGMappingDone = true;
    if (m_DatabasesFolder.empty() || !m_Header)
        return;

    m_WorkingStore = EPSG::EPSG_DB::CreateInMemory(m_DatabasesFolder);
    m_ReferenceStore = EPSG::EPSG_DB::OpenReference(EPSG::GetReferenceDBPath(m_DatabasesFolder), m_DatabasesFolder);
    const bool workingFailed = !m_WorkingStore || m_WorkingStore->HasError();
    const bool referenceFailed = !m_ReferenceStore || m_ReferenceStore->HasError();
    // Both stores are tested, so two failures give two messages. The error texts must be read
    // before the resets below let go of the stores.
    if (workingFailed || referenceFailed) {
        if (workingFailed)
            AddGeneralMessage("EPSG: " + (m_WorkingStore ? m_WorkingStore->GetErrorText() : std::string()));
        if (referenceFailed)
            AddGeneralMessage("EPSG: " + (m_ReferenceStore ? m_ReferenceStore->GetErrorText() : std::string()));
        // Dropping both leaves a null m_WorkingStore as the sign that no mapping exists; the later
        // EPSG checks test for it.
        m_WorkingStore.reset();
        m_ReferenceStore.reset();
        return;
    }

    m_Mapper = std::make_unique<Px11ToEPSGMapper>(m_WorkingStore.get(), *m_Header, m_ReferenceStore.get());
    // The reference comparison has to be switched off before Map runs.
    if (!m_Options.Switches[CompareWithEPSGReferenceSwitch])
        m_Mapper->DisableReferenceCheck();
    m_Mapper->Map(false);

    // Mapping errors are reported but do not stop the work: the stores stay in place and CheckEPSG
    // goes on with them.
    if (m_Mapper->HasGeneralErrors()) {
        for (const std::string& text : m_Mapper->GetGeneralErrors())
            AddGeneralMessage("EPSG: " + text);
    }
    if (m_Mapper->HasRecordErrors()) {
        for (const PxRecordErrors& errors : m_Mapper->GetRecordErrors())
            AddRecordErrors(errors);
    }

    // The operations are loaded once and shared by the resolution calls for the mapped CRSs. The
    // calls' return value is not used here, and a mapped code without a stored CRS is skipped.
    std::vector<EPSG::CoordOp*> operations;
    m_WorkingStore->GetCoordOpDAO()->LoadAll(operations);
    for (const auto& [crsNumber, code] : m_Mapper->GetCRSNumberMap()) {
        if (EPSG::CoordRefSys* crs = m_WorkingStore->GetCoordRefSysDAO()->Get(code))
            EPSG::GetCRSResolution(crs, m_Options.GroundResolution, operations);
    }
}

// Maps the header if that has not been done, then runs the checks on the mapped store. The first
// three depend on their option switches; the axis orientation, deprecation and source checks run
// whenever a working store exists.
void Px11IntegrityChecker::CheckEPSG()
{
    if (!m_EPSGMappingDone)
        MapToEPSG();
    // A working store present here implies that m_Mapper exists too, as MapToEPSG creates the
    // mapper right after the stores pass their error tests.
    if (!m_WorkingStore)
        return;
    const CRSNumberMap crsNumbers = m_Mapper->GetCRSNumberMap();
    if (m_Options.Switches[CheckPointConversionExamplesSwitch])
        CheckPointConversionExamples(m_WorkingStore.get(), crsNumbers);
    if (m_Options.Switches[CheckBinGridAzimuthSwitch])
        CheckBinGridAzimuth(m_WorkingStore.get(), crsNumbers);
    if (m_Options.Switches[CheckWGS84TransformationsSwitch])
        CheckWGS84Transformations(m_WorkingStore.get(), m_Mapper->GetFirstProjectedCRSCode());
    CheckBinGridAxisOrientation(crsNumbers);
    CheckDeprecatedEPSGEntities();
    CheckNonEPSGSources();
}

// Finds the WGS 84 CRSs among the mapped ones, then tests two links: from WGS 84 to the base of
// the first projected CRS, and between the 3D and 2D WGS 84 CRSs.
void Px11IntegrityChecker::CheckWGS84Transformations(EPSG::EPSG_DB* store, std::int32_t firstProjectedCRSCode)
{
    if (!store)
        return;
    // The two pointers below point into this vector, so it must stay alive and unchanged until the
    // end of the method.
    const std::vector<CRS_Summary> summaries = GetMappedCRSSummaries();
    const CRS_Summary* wgs84_2D = nullptr;
    const CRS_Summary* wgs84_3D = nullptr;
    for (const CRS_Summary& summary : summaries) {
        if (summary.epsgCode == 4326)
            wgs84_2D = &summary;
        if (summary.epsgCode == 4979)
            wgs84_3D = &summary;
    }
    // The exact codes 4326 and 4979 take precedence. Other WGS 84 codes are considered only when
    // neither is present, so with 4326 alone the 3D pointer stays null even if another 3D code
    // would qualify.
    if (!wgs84_2D && !wgs84_3D) {
        for (const CRS_Summary& summary : summaries) {
            if (!wgs84_2D && EPSG::IsWGS84Geographic2DCode(summary.epsgCode))
                wgs84_2D = &summary;
            if (!wgs84_3D && EPSG::IsWGS84Geographic3DCode(summary.epsgCode))
                wgs84_3D = &summary;
        }
    }
    if (!wgs84_2D && !wgs84_3D) {
        AddGeneralMessage("CRS WGS 84 missing");
        return;
    }

    EPSG::CoordRefSys_EPSG_DAO* crss = store->GetCoordRefSysDAO();
    // A code of 0 means there is no projected CRS to link, and this part is skipped, as it is when
    // the store has no such CRS.
    if (const EPSG::CoordRefSys* projected = firstProjectedCRSCode != 0 ? crss->Get(firstProjectedCRSCode) : nullptr) {
        const EPSG::CoordRefSys* base = projected->GetBaseGeographicCRS();
        // A base that is itself WGS 84 needs no transformation. A projected CRS without a base
        // leaves this false and is reported below with base code 0.
        bool present = base && base->IsWGS84();
        if (base && !present) {
            std::vector<EPSG::CoordOp*> operations;
            store->GetCoordOpDAO()->LoadAll(operations);
            // A chain that builds without error from either WGS 84 CRS is enough; the 2D one is
            // tried first and the loop stops at the first success.
            for (const CRS_Summary* wgs84 : {wgs84_2D, wgs84_3D}) {
                const EPSG::CoordRefSys* from = wgs84 ? crss->Get(wgs84->epsgCode) : nullptr;
                const EPSG::CustomConcatenatedOperation chain(operations, from, base, store->GetDatabasesFolder(),
                                                              false);
                if (!chain.HasError()) {
                    present = true;
                    break;
                }
            }
        }
        if (!present) {
            // The pointer cannot be null, since the method has already returned when both
            // candidates are; the 3D CRS is preferred when both exist.
            const CRS_Summary* named = wgs84_3D ? wgs84_3D : wgs84_2D;
            AddGeneralMessage("Transformation from WGS 84 CRS (" + std::to_string(named->crsNumber) + ") to " +
                              "base geographic CRS (" + std::to_string(base ? base->GetCode() : 0) + ") missing");
        }
    }

    // With a single WGS 84 CRS there is no pair to link. When both exist, an operation with method
    // 9659 in either direction satisfies the check; an operation with another method does not.
    if (wgs84_2D && wgs84_3D && wgs84_2D->epsgCode > 0 && wgs84_3D->epsgCode > 0) {
        bool found = false;
        std::vector<EPSG::CoordOp*> between;
        for (const auto& [from, to] : {std::pair{wgs84_3D->epsgCode, wgs84_2D->epsgCode},
                                       std::pair{wgs84_2D->epsgCode, wgs84_3D->epsgCode}}) {
            store->GetCoordOpDAO()->GetOperationsBetween(from, to, between);
            for (const EPSG::CoordOp* operation : between)
                found = found || (operation && operation->coord_op_method_code == Geographic3DTo2DMethod);
        }
        if (!found) {
            AddGeneralMessage("Transformation from 3D WGS 84 CRS (" + std::to_string(wgs84_3D->crsNumber) +
                              ") to 2D WGS 84 CRS (" + std::to_string(wgs84_2D->crsNumber) + ") missing");
        }
    }
}

void Px11IntegrityChecker::CheckDeprecatedEPSGEntities()
{
    if (!m_WorkingStore || !m_Header)
        return;
    const auto report = [this](const std::string& text, const Px11::Px11Entity& entity) {
        AddRecordMessage(text, entity);
    };
    const Px11HeaderRecordsHC& hc = m_Header->HCRecords;
    EPSG::EPSG_DB& store = *m_WorkingStore;
    ReportDeprecated(hc.HC_UnitsofMeasureDefinition, store.GetUOMDAO(), report);
    ReportDeprecated(hc.HC_CoordinateReferenceSystemImplicitIdentification, store.GetCoordRefSysDAO(), report);
    // Geodetic, vertical and engineering datums are looked up in one DAO, and map projections
    // share the operation DAO with transformations. The pairing matters because a code is looked
    // up only in the DAO passed with it.
    ReportDeprecated(hc.HC_GeodeticDatumDetails, store.GetDatumDAO(), report);
    ReportDeprecated(hc.HC_PrimeMeridianDetails, store.GetPrimeMeridianDAO(), report);
    ReportDeprecated(hc.HC_EllipsoidDetails, store.GetEllipsoidDAO(), report);
    ReportDeprecated(hc.HC_VerticalDatumDetails, store.GetDatumDAO(), report);
    ReportDeprecated(hc.HC_EngineeringDatumDetails, store.GetDatumDAO(), report);
    ReportDeprecated(hc.HC_MapProjectionDetails, store.GetCoordOpDAO(), report);
    ReportDeprecated(hc.HC_ProjectionMethodDetails, store.GetCoordOpMethodDAO(), report);
    ReportDeprecated(hc.HC_ProjectionParameterDetails, store.GetCoordOpParmDAO(), report);
    ReportDeprecated(hc.HC_CoordinateSystemDetails, store.GetCoordSysDAO(), report);
    ReportDeprecated(hc.HC_CoordinateAxisDetails, store.GetCoordAxisDAO(), report);
    ReportDeprecated(hc.HC_CoordinateTransformationImplicitIdentification, store.GetCoordOpDAO(), report);
}

void Px11IntegrityChecker::CheckNonEPSGSources()
{
    if (!m_WorkingStore || !m_Header)
        return;
    const Px11HeaderRecordsHC& hc = m_Header->HCRecords;
    for (const Px11::HC_UnitsofMeasureDefinition& unit : hc.HC_UnitsofMeasureDefinition) {
        // The search is case-sensitive: a unit with a positive code and the source "epsg" is
        // reported, while a source containing "EPSG" passes.
        if (unit.EPSGUnitCode > 0 && unit.SourceDescription.find("EPSG") == std::string::npos) {
            AddRecordMessage("EPSG: " + FieldLabel(16, "EPSG Unit Code", true) +
                                 ": EPSG code given but source is not EPSG",
                             unit);
        }
    }
    const auto report = [this](std::int32_t field, const char* name, const char* text,
                               const Px11::Px11Entity& entity) {
        AddRecordMessage("EPSG: " + FieldLabel(field, name, true) + text, entity);
    };
    // The code is passed separately because the two record types keep it in differently named
    // members; field numbers 9 to 11 apply to both.
    for (const auto& crs : hc.HC_CoordinateReferenceSystemImplicitIdentification)
        ReportNonEPSGSource(crs, crs.EPSGCRSCode, report);
    for (const auto& transformation : hc.HC_CoordinateTransformationImplicitIdentification)
        ReportNonEPSGSource(transformation, transformation.EPSGCoordinateOperationCode, report);
}

}  // namespace Domain
