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
#include "app/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Domain {

namespace {

constexpr int WGS84Geographic2DCode = 4326;

EPSG::EPSG_DAO* DAOOf(EPSG::EPSG_DB& store, bool isCRS)
{
    return isCRS ? static_cast<EPSG::EPSG_DAO*>(store.GetCoordRefSysDAO())
                 : static_cast<EPSG::EPSG_DAO*>(store.GetCoordOpDAO());
}

// Whether the longitude lies from west to east (degrees; west greater than
// east across the antimeridian).
bool HoldsLongitude(double west, double east, double longitude)
{
    const auto wrap = [](double degrees) {
        const double turned = std::fmod(degrees, 360.0);
        return turned < 0.0 ? turned + 360.0 : turned;
    };
    if (east - west >= 360.0)
        return true;
    const double span = wrap(east - west);
    return wrap(longitude - west) <= span + 1e-9;
}

// How well the operation's area of use fits the survey: 0 holds it whole,
// 1 holds its centre, 2 neither (or no bounds to tell).
int AreaFit(const EPSG::CoordOp& operation, const SurveyArea& survey)
{
    double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
    if (!survey.IsKnown() || !operation.GetAreaOfUseBounds(south, north, west, east))
        return 2;
    const auto holds = [&](double latitude, double longitude) {
        return latitude >= south - 1e-9 && latitude <= north + 1e-9 && HoldsLongitude(west, east, longitude);
    };
    const double centreLongitude =
        (survey.West() + survey.East()) / 2.0 + (survey.West() > survey.East() ? 180.0 : 0.0);
    if (holds(survey.South(), survey.West()) && holds(survey.North(), survey.East()) &&
        HoldsLongitude(west, east, centreLongitude))
        return 0;
    return holds((survey.South() + survey.North()) / 2.0, centreLongitude) ? 1 : 2;
}

// A known accuracy in metres; unknown ones rank last.
double RankedAccuracy(const EPSG::CoordOp& operation)
{
    return operation.coord_op_accuracy > 0.0 ? operation.coord_op_accuracy
                                               : std::numeric_limits<double>::infinity();
}

}  // namespace

void SurveyArea::Add(double latitude, double longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    const double turned = longitude < 0.0 ? longitude + 360.0 : longitude;
    if (count++ == 0) {
        south = north = latitude;
        west = east = longitude;
        west360 = east360 = turned;
        return;
    }
    south = std::min(south, latitude);
    north = std::max(north, latitude);
    west = std::min(west, longitude);
    east = std::max(east, longitude);
    west360 = std::min(west360, turned);
    east360 = std::max(east360, turned);
}

bool SurveyArea::CrossesAntimeridian() const { return east360 - west360 < east - west; }

double SurveyArea::West() const
{
    return CrossesAntimeridian() ? (west360 > 180.0 ? west360 - 360.0 : west360) : west;
}

double SurveyArea::East() const { return CrossesAntimeridian() ? (east360 > 180.0 ? east360 - 360.0 : east360) : east; }

std::string SurveyArea::Text() const
{
    return "latitude " + Utils::FormatFloat(south, 2) + " to " + Utils::FormatFloat(north, 2) + ", longitude " +
           Utils::FormatFloat(West(), 2) + " to " + Utils::FormatFloat(East(), 2);
}

ProjectCRSImport::ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB& reference,
                                   const std::string& databasesFolder)
    : working(working), reference(reference), databasesFolder(databasesFolder)
{
}

bool ProjectCRSImport::Import(const GeodeticParms& geodetic, const std::optional<SurveyArea>& area)
{
    logLines.clear();
    errorText.clear();
    pickPending = false;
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
            ImportTransformationToWGS84(geodetic.selected_crs_code, area) &&
            (!geodetic.second_crs_active || ImportTransformationToWGS84(geodetic.selected_crs_code_2, area));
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

bool ProjectCRSImport::ImportTransformationToWGS84(int crsCode, const std::optional<SurveyArea>& area)
{
    if (crsCode == 0)
        return true;
    int baseCode = 0;
    {
        EPSG::EPSG_ModuleData geodetics(crsCode, databasesFolder);
        geodetics.DisablePopulate();
        // WGS 84 itself may be missing from the store: that is what is looked for.
        if (!geodetics.SetWorkingDB(&working))
            return true;
        (void)geodetics.InitialiseCRS();
        if (!geodetics.GetBaseGeographicCRS())
            return true;  // the check names what is missing
        const EPSG::CoordRefSys* base = geodetics.GetBaseGeographicCRS();
        // A transformation of the datum's own that the store holds (the
        // project's choice, or an earlier pick) is kept. A chain through
        // another datum (the survey's, by the secondary CRS's operation) is
        // no way of this datum's: its files would lie that datum's shift off.
        if (base->IsWGS84() || (geodetics.GetWGS84CRS2D() && geodetics.FindTransformationToWGS84()))
            return true;
        baseCode = base->GetCode();
    }
    if (!area) {
        pickPending = true;
        return true;
    }
    if (reference.HasError() || !reference.GetCoordRefSysDAO() || !reference.GetCoordOpDAO())
        return true;
    const EPSG::CoordRefSys* referenceBase = reference.GetCoordRefSysDAO()->Get(baseCode);
    const EPSG::CoordRefSys* referenceWGS84 = reference.GetCoordRefSysDAO()->Get(WGS84Geographic2DCode);
    if (!referenceBase || !referenceWGS84)
        return true;
    // Where the survey lies; not known, the CRS's own area of use.
    SurveyArea survey = *area;
    if (!survey.IsKnown()) {
        double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
        const EPSG::CoordRefSys* crs = reference.GetCoordRefSysDAO()->Get(crsCode);
        if (crs && crs->GetAreaOfUseBounds(south, north, west, east)) {
            survey.Add(south, west);
            survey.Add(north, east);
        }
    }
    const std::string place = survey.IsKnown() ? (area->IsKnown() ? "the survey (" : "the CRS's area of use (") +
                                                     survey.Text() + ")"
                                               : std::string("the survey, whose place is not known");
    std::vector<EPSG::CoordOp*> found;
    reference.GetCoordOpDAO()->GetOperationsBetween(baseCode, WGS84Geographic2DCode, found);
    // As PROJ and GIS rank them: the area of use holding the survey, then
    // the accuracy; deprecated ones and those whose grid file is not at hand
    // (their chain does not build) left out. A concatenated operation counts
    // as one: NTF (Paris) reaches WGS 84 only through its longitude rotation
    // to Greenwich and NTF's shift (EPSG 8094).
    struct Candidate {
        EPSG::CoordOp* operation;
        int fit;
        double accuracy;
    };
    std::vector<Candidate> candidates;
    for (EPSG::CoordOp* operation : found) {
        if (!operation || operation->metadata.deprecated ||
            !(operation->IsTransformation() || operation->IsConcatenated()))
            continue;
        EPSG::CustomConcatenatedOperation chain(std::vector<EPSG::CoordOp*>{operation}, referenceBase,
                                                referenceWGS84, databasesFolder, false);
        if (chain.HasError() || chain.GetStepCount() == 0)
            continue;
        candidates.push_back({operation, AreaFit(*operation, survey), RankedAccuracy(*operation)});
    }
    if (candidates.empty())
        return true;  // the check names the missing way to WGS 84
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.fit != b.fit)
            return a.fit < b.fit;
        return a.accuracy < b.accuracy;  // code order among equals
    });
    const Candidate& picked = candidates.front();
    const auto fitting = std::count_if(candidates.begin(), candidates.end(),
                                       [&picked](const Candidate& c) { return c.fit == picked.fit; });
    const std::string accuracy =
        std::isfinite(picked.accuracy) ? "accuracy " + Utils::FloatToStr(picked.accuracy) + " m" : "accuracy unknown";
    const std::string among = fitting == 1 ? "the only one" : "the most accurate of " + std::to_string(fitting);
    std::string why;
    if (picked.fit == 0)
        why = among + " whose area of use holds " + place;
    else if (picked.fit == 1)
        why = among + " whose area of use holds the centre of " + place;
    else
        why = among + " usable; none has an area of use holding the centre of " + place;
    logLines.push_back("Transformation to WGS 84 of " + referenceBase->GetName() + " (" + std::to_string(baseCode) +
                       "): EPSG " + std::to_string(picked.operation->GetCode()) + " " +
                       picked.operation->GetName() + ", " + accuracy + ", " + why);
    return ImportCode(picked.operation->GetCode(), false);
}

bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       std::vector<std::string>& logLines,
                       std::string& errorText, bool* pickPending)
{
    if (pickPending)
        *pickPending = false;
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
    const bool imported = import.Import(geodetic, area);
    if (pickPending)
        *pickPending = imported && import.HasPendingPick();
    logLines = import.GetLogLines();
    errorText = import.GetErrorText();
    return imported;
}

}  // namespace Domain
