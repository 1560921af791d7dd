#include "domain/project/data/ProjectCRSImport.h"

#include "app/db/SQLite.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/model/ProjectParms.h"

#include <memory>

namespace Domain {

namespace {

constexpr int WGS84Geographic2DCode = 4326;

EPSG::EPSG_DAO* DAOOf(EPSG::EPSG_DB& store, bool isCRS)
{
    return isCRS ? static_cast<EPSG::EPSG_DAO*>(store.GetCoordRefSysDAO())
                 : static_cast<EPSG::EPSG_DAO*>(store.GetCoordOpDAO());
}

}  // namespace

ProjectCRSImport::ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB& reference,
                                   const std::string& databasesFolder)
    : working(working), reference(reference), databasesFolder(databasesFolder)
{
}

bool ProjectCRSImport::Import(const GeodeticParms& geodetic)
{
    logLines.clear();
    errorText.clear();
    if (working.HasError() || !working.GetCoordRefSysDAO()) {
        errorText = working.GetErrorText();
        return false;
    }
    try {
        EPSG::StoreTransactionGuard transaction(working);
        // A new store gets its fixed tables first, as every module data gives them.
        EPSG::EPSG_DB_Populator(working).Run();
        const bool imported =
            ImportMissing(geodetic.selected_crs_code, true) &&
            (!geodetic.second_crs_active || ImportMissing(geodetic.selected_crs_code_2, true)) &&
            ImportMissing(geodetic.selected_op_code, false) &&
            ImportMissing(geodetic.selected_op_wgs84_input_code, false) &&
            ImportMissing(geodetic.selected_op_wgs84_output_code, false) &&
            ImportTransformationToWGS84(geodetic.selected_crs_code) &&
            (!geodetic.second_crs_active || ImportTransformationToWGS84(geodetic.selected_crs_code_2));
        if (!imported) {
            transaction.Rollback();
            logLines.clear();
            return false;
        }
        transaction.Commit();
    } catch (const DB::SQLiteException& error) {
        errorText = error.what();
        logLines.clear();
        return false;
    }
    return true;
}

bool ProjectCRSImport::ImportMissing(int code, bool isCRS)
{
    if (code == 0 || DAOOf(working, isCRS)->Exists(code))
        return true;
    return ImportCode(code, isCRS);
}

bool ProjectCRSImport::ImportCode(int code, bool isCRS)
{
    EPSG::EPSG_DAO* source = DAOOf(reference, isCRS);
    if (!source || !source->Exists(code)) {
        errorText = "EPSG code " + std::to_string(code) + " is not in the reference database";
        return false;
    }
    EPSG::Importer importer(&reference, &working);
    if (importer.Import(code, isCRS ? EPSG::EntityType::CoordRefSys : EPSG::EntityType::CoordOp) != code) {
        errorText = "Cannot import EPSG code " + std::to_string(code) + " into the project's geodetic database";
        if (!importer.GetLastError().empty())
            errorText += ": " + importer.GetLastError();
        return false;
    }
    logLines.push_back(std::string("Imported EPSG ") + (isCRS ? "CRS " : "transformation ") + std::to_string(code) +
                       " into the project's geodetic database");
    return true;
}

bool ProjectCRSImport::ImportTransformationToWGS84(int crsCode)
{
    if (crsCode == 0)
        return true;
    int baseCode = 0;
    {
        // The run's own rule: a chain to WGS 84 from the store's transformations.
        EPSG::EPSG_ModuleData geodetics(crsCode, databasesFolder);
        geodetics.DisablePopulate();
        // WGS 84 itself may be missing from the store: that is what is looked for.
        if (!geodetics.SetWorkingDB(&working))
            return true;
        (void)geodetics.InitialiseCRS();
        if (!geodetics.GetBaseGeographicCRS())
            return true;  // the check names what is missing
        const EPSG::CoordRefSys* base = geodetics.GetBaseGeographicCRS();
        if (base->IsWGS84() || (geodetics.GetWGS84CRS2D() && geodetics.CreateChainToWGS84(false)))
            return true;
        baseCode = base->GetCode();
    }
    if (reference.HasError() || !reference.GetCoordRefSysDAO() || !reference.GetCoordOpDAO())
        return true;
    const EPSG::CoordRefSys* referenceBase = reference.GetCoordRefSysDAO()->Get(baseCode);
    const EPSG::CoordRefSys* referenceWGS84 = reference.GetCoordRefSysDAO()->Get(WGS84Geographic2DCode);
    if (!referenceBase || !referenceWGS84)
        return true;
    std::vector<EPSG::CoordOp*> candidates;
    reference.GetCoordOpDAO()->GetOperationsBetween(baseCode, WGS84Geographic2DCode, candidates);
    // In code order, the first whose chain builds here (its grid file present). A
    // concatenated operation counts as one: NTF (Paris) reaches WGS 84 only through
    // its longitude rotation to Greenwich and NTF's shift (EPSG 8094).
    for (EPSG::CoordOp* candidate : candidates) {
        if (!candidate || !(candidate->IsTransformation() || candidate->IsConcatenated()))
            continue;
        EPSG::CustomConcatenatedOperation chain(std::vector<EPSG::CoordOp*>{candidate}, referenceBase, referenceWGS84,
                                                databasesFolder, false);
        if (!chain.HasError() && chain.GetStepCount() > 0)
            return ImportCode(candidate->GetCode(), false);
    }
    return true;
}

bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, std::vector<std::string>& logLines, std::string& errorText)
{
    std::unique_ptr<EPSG::EPSG_DB> working = EPSG::EPSG_DB::OpenWorking(geodeticFilePath, databasesFolder, false);
    if (!working || working->HasError()) {
        errorText = working ? working->GetErrorText() : "Cannot open the geodetic database " + geodeticFilePath;
        return false;
    }
    std::unique_ptr<EPSG::EPSG_DB> reference = EPSG::EPSG_DB::OpenReferenceStore(databasesFolder);
    if (!reference) {
        errorText = "Cannot open the reference EPSG database";
        return false;
    }
    ProjectCRSImport import(*working, *reference, databasesFolder);
    const bool imported = import.Import(geodetic);
    logLines = import.GetLogLines();
    errorText = import.GetErrorText();
    return imported;
}

}  // namespace Domain
