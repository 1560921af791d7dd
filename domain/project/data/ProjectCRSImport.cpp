/*
 * Copies the CRSs and operations a project's geodetic settings name from a reference EPSG store
 * into the project's working store, then settles which transformation takes each survey datum to
 * WGS 84. The free functions open both stores, run one import and hand its results to the caller.
 * Inside the import the missing codes come first, because the base geographic CRS of a set is
 * looked up in the working store afterwards. Log lines, reports, warnings and flags gather in
 * members along the way; a failure rolls the transaction back and clears them, leaving the error
 * text.
 */
#include "domain/project/data/ProjectCRSImport.h"

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/TransformationRanking.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
#include "domain/project/model/ProjectParms.h"
#include "app/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Domain {

namespace {

// The target the reference store's transformations are ranked towards; its record must be in that
// store, or no ranking is made.
constexpr int WGS84Geographic2DCode = 4326;

EPSG::EPSG_DAO* DAOOf(EPSG::EPSG_DB& store, bool isCRS)
{
    // The two DAO pointers have different types, so each is cast to the shared base for the
    // conditional to have one type.
    return isCRS ? static_cast<EPSG::EPSG_DAO*>(store.GetCoordRefSysDAO())
                 : static_cast<EPSG::EPSG_DAO*>(store.GetCoordOpDAO());
}

// " (its path)" of a store kept in a file; nothing for one in memory.
std::string StoreText(const EPSG::EPSG_DB& store)
{
    return store.GetPath().empty() ? std::string() : " (" + store.GetPath() + ")";
}

// "EPSG 1133 ED50 to WGS 84 (1)"; a user operation is "user 35002 …".
std::string Describe(const EPSG::CoordOp& operation)
{
    return std::string(EPSG::IsEPSGCode(operation.GetCode()) ? "EPSG " : "user ") +
           std::to_string(operation.GetCode()) + " " + operation.GetName();
}

std::string AccuracyText(double accuracy)
{
    // A negative accuracy stands for unknown; 0 still counts as a known one.
    return accuracy >= 0.0 ? "accuracy " + Utils::FloatToStr(accuracy) + " m" : "accuracy unknown";
}

// Which field of the Geodetic page names the operation; empty when none does.
std::string GeodeticPageField(const GeodeticParms& geodetic, std::int32_t code)
{
    // A field with nothing selected holds 0 as well, so a code of 0 would otherwise match an empty
    // field and pass for the user's choice.
    if (code == 0)
        return {};
    // The order decides the label when two fields hold the same code. With apply_wgs84_trans on,
    // the WGS 84 fields win; with it off, 1133 in both the transformation and the input field
    // gives "Transformation:".
    if (geodetic.apply_wgs84_trans && geodetic.selected_op_wgs84_input_code == code)
        return "Input CRS <--> WGS84:";
    if (geodetic.apply_wgs84_trans && geodetic.selected_op_wgs84_output_code == code)
        return "Output CRS <--> WGS84:";
    if (geodetic.selected_op_code == code)
        return "Transformation:";
    // The WGS 84 fields count even when they are not applied: an operation named there is still
    // the user's, so it is neither replaced nor removed as a run's pick.
    if (geodetic.selected_op_wgs84_input_code == code)
        return "Input CRS <--> WGS84:";
    if (geodetic.selected_op_wgs84_output_code == code)
        return "Output CRS <--> WGS84:";
    return {};
}

}  // namespace

void SurveyArea::Add(double latitude, double longitude)
{
    // One NaN or infinity would spoil the bounds for good, so such a position is skipped and does
    // not make the area known.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    // The same longitude on a 0 to 360 scale: -179 becomes 181, while 179 stays 179. Both scales
    // are kept, since which one fits shows only when the positions are all in.
    const double turned = longitude < 0.0 ? longitude + 360.0 : longitude;
    // The first position sets every bound; starting from the initial zeros would stretch the box
    // to latitude 0, longitude 0.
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

// The scale with the narrower extent is the right one. Positions at 179 and -179 span 358 on the
// plain scale but 2 (179 to 181) on the other, so they cross; -1 and 1 span 2 against 358, so they
// do not. A tie counts as not crossing.
bool SurveyArea::CrossesAntimeridian() const { return east360 - west360 < east - west; }

double SurveyArea::West() const
{
    // Brought back to -180 to 180: for 179 and -179 the west stays 179.
    return CrossesAntimeridian() ? (west360 > 180.0 ? west360 - 360.0 : west360) : west;
}

// In the same example the east is 181, which gives -179, less than the west; code that takes the
// box must expect that order.
double SurveyArea::East() const { return CrossesAntimeridian() ? (east360 > 180.0 ? east360 - 360.0 : east360) : east; }

std::string SurveyArea::Text() const
{
    return "latitude " + Utils::FormatFloat(south, 2) + " to " + Utils::FormatFloat(north, 2) + ", longitude " +
           Utils::FormatFloat(West(), 2) + " to " + Utils::FormatFloat(East(), 2);
}

ProjectCRSImport::ProjectCRSImport(EPSG::EPSG_DB& working, EPSG::EPSG_DB* reference,
                                   const std::string& databasesFolder)
    : working(working), reference(reference), databasesFolder(databasesFolder)
{
    // The parameter hides the member, so this-> is needed: a plain assignment would clear the
    // parameter alone. With an unusable store turned into null here, the later code tests just the
    // pointer and uses both DAOs without further checks.
    if (this->reference && (this->reference->HasError() || !this->reference->GetCoordRefSysDAO() ||
                            !this->reference->GetCoordOpDAO()))
        this->reference = nullptr;
}

bool ProjectCRSImport::Import(const GeodeticParms& geodetic, const std::optional<SurveyArea>& area)
{
    // Leaves errorText alone, so that a failure can drop the account of changes that were rolled
    // back and still say why it failed.
    const auto forget = [this] {
        logLines.clear();
        reportLines.clear();
        warnings.clear();
        pickPending = false;
        changed = false;
    };
    forget();
    errorText.clear();
    if (working.HasError() || !working.GetCoordRefSysDAO()) {
        errorText = working.GetErrorText();
        return false;
    }
    try {
        // Opened before the fixed tables are written, so those are undone too when a later step
        // fails.
        EPSG::StoreTransactionGuard transaction(working);
        // A new store gets its fixed tables first, as every module data gives them.
        EPSG::EPSG_DB_Populator(working).Run();
        // Stops at the first code that cannot be brought in, whose error text is the one reported.
        // A secondary CRS that is not active is not asked for, so its code may be missing without
        // harm.
        bool imported =
            ImportMissing(geodetic.selected_crs_code, true) &&
            (!geodetic.second_crs_active || ImportMissing(geodetic.selected_crs_code_2, true)) &&
            ImportMissing(geodetic.selected_op_code, false) &&
            ImportMissing(geodetic.selected_op_wgs84_input_code, false) &&
            ImportMissing(geodetic.selected_op_wgs84_output_code, false);
        if (imported) {
            // Two sets on one datum share its transformation, told once.
            const auto baseOf = [this](int code) {
                // Reads the working store, so it must run after the imports above.
                return EPSG::BaseGeographicCRSCode(EPSG::LookUpCRS(&working, code));
            };
            const int surveyBase = baseOf(geodetic.selected_crs_code);
            const bool secondary = geodetic.second_crs_active && geodetic.selected_crs_code_2 != 0;
            // A base of 0 means none was found; two sets without one must not pass for sharing a
            // datum.
            const bool shared = secondary && surveyBase != 0 && baseOf(geodetic.selected_crs_code_2) == surveyBase;
            // When the datum is shared, the second call is skipped: it would look up the same base
            // code and tell the same transformation twice.
            imported = ResolveTransformationToWGS84(geodetic.selected_crs_code, shared ? Role::Both : Role::Survey,
                                                    geodetic, area) &&
                       (!secondary || shared ||
                        ResolveTransformationToWGS84(geodetic.selected_crs_code_2, Role::Secondary, geodetic, area));
        }
        if (!imported) {
            transaction.Rollback();
            forget();
            return false;
        }
        // Stays inside the try, so an SQLiteException thrown by the commit is reported like any
        // other failed write.
        transaction.Commit();
    } catch (const DB::SQLiteException& error) {
        // The guard belongs to the try block, so it has already been destroyed when this handler
        // runs.
        errorText = error.what();
        forget();
        return false;
    }
    return true;
}

bool ProjectCRSImport::ImportMissing(int code, bool isCRS)
{
    // Code 0 means nothing is selected, which is no failure. A code the working store already
    // holds is not refreshed from the reference store.
    if (code == 0 || DAOOf(working, isCRS)->Exists(code))
        return true;
    return ImportCode(code, isCRS);
}

bool ProjectCRSImport::ImportCode(int code, bool isCRS)
{
    if (!reference) {
        errorText = std::string(EPSG::IsEPSGCode(code) ? "EPSG code " : "User code ") + std::to_string(code) +
                    " is not in the project's geodetic database" + StoreText(working) +
                    ", and the reference EPSG database cannot be opened";
        return false;
    }
    EPSG::EPSG_DAO* source = DAOOf(*reference, isCRS);
    if (!source || !source->Exists(code)) {
        // A user code is never in the reference database: the project's own
        // geodetic database was the place to find it.
        errorText = EPSG::IsEPSGCode(code)
                        ? "EPSG code " + std::to_string(code) + " is not in the project's geodetic database" +
                              StoreText(working) + " nor in the reference database"
                        : "User code " + std::to_string(code) + " is not in the project's geodetic database" +
                              StoreText(working) + "; user codes are not in the reference database: choose the " +
                              (isCRS ? "CRS" : "transformation") +
                              " again on the Geodetic page or copy it in with the CRS Manager";
        return false;
    }
    EPSG::Importer importer(reference, &working);
    // The importer returns the code it was given on success; any other value is a failure.
    if (importer.Import(code, isCRS ? EPSG::EntityType::CoordRefSys : EPSG::EntityType::CoordOp) != code) {
        errorText = "Cannot import EPSG code " + std::to_string(code) + " into the project's geodetic database";
        if (!importer.GetLastError().empty())
            errorText += ": " + importer.GetLastError();
        return false;
    }
    changed = true;
    logLines.push_back(std::string("Imported EPSG ") + (isCRS ? "CRS " : "transformation ") + std::to_string(code) +
                       " into the project's geodetic database");
    return true;
}

// Returns false only when the picked operation cannot be imported. Where no transformation can be
// found or ranked it returns true, leaving the gap to the project check; a failed removal throws
// and ends the whole import.
bool ProjectCRSImport::ResolveTransformationToWGS84(int crsCode, Role role, const GeodeticParms& geodetic,
                                                    const std::optional<SurveyArea>& area)
{
    if (crsCode == 0)
        return true;
    EPSG::EPSG_ModuleData geodetics(crsCode, databasesFolder);
    geodetics.DisablePopulate();
    // WGS 84 itself may be missing from the store: that is what is looked for.
    if (!geodetics.SetWorkingDB(&working))
        return true;
    (void)geodetics.InitialiseCRS();
    const EPSG::CoordRefSys* base = geodetics.GetBaseGeographicCRS();
    if (!base)
        return true;  // the check names what is missing
    // Picks are kept under the base geographic CRS, not the projected one, so projected CRSs on
    // one datum share a pick.
    const std::int32_t baseCode = base->GetCode();
    const std::string stem = "Transformation to WGS 84 of " + base->GetName() + " (" + std::to_string(baseCode) + ")";
    const std::string forSet = role == Role::Survey      ? "the survey CRS"
                               : role == Role::Secondary ? "the secondary CRS"
                                                         : "the survey and secondary CRSs";
    if (base->IsWGS84()) {
        // WGS 84 needs no way there; the run's log says so where it names the others'.
        if (area)
            reportLines.push_back(stem + ": none needed, " + forSet + " " + (role == Role::Both ? "are" : "is") +
                                  " on WGS 84");
        return true;
    }
    // The store's own transformation between the two: the one the files use.
    // A chain through another datum (the survey's, by the secondary CRS's
    // operation) is no way of this datum's: its files would lie that datum's
    // shift off.
    EPSG::CoordOp* current = geodetics.GetWGS84CRS2D() ? geodetics.FindTransformationToWGS84() : nullptr;
    // Code 0 matches no field of the Geodetic page, so without a current operation both field and
    // chosen come out empty.
    const std::int32_t currentCode = current ? current->GetCode() : 0;
    EPSG::TransformationPick_EPSG_DAO picks(working);
    const std::int32_t pickedCode = picks.GetPick(baseCode);
    const std::string field = GeodeticPageField(geodetic, currentCode);
    // An operation is the run's own only if it carries the pick mark and no field names it. With
    // 1133 in the store, a pick of 1133 and no field leaves it open to ranking again; a pick of 0,
    // or a field naming 1133, makes it the user's.
    const bool chosen = current && (currentCode != pickedCode || !field.empty());

    // Where the survey lies; not known, the CRS's own area of use.
    std::optional<GeographicBox> box;
    std::string place = "the survey, whose place is not known";
    if (area && area->IsKnown()) {
        box = area->Box();
        place = "the survey (" + area->Text() + ")";
    } else if (area) {
        // The caller knows of a survey but has no positions for it. If the CRS gives no bounds
        // either, box stays empty and the ranking runs without a place.
        double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
        const EPSG::CoordRefSys* crs = geodetics.GetProjectCRS();
        if (crs && crs->GetAreaOfUseBounds(south, north, west, east)) {
            SurveyArea own;
            own.Add(south, west);
            own.Add(north, east);
            box = own.Box();
            place = "the CRS's area of use (" + own.Text() + ")";
        }
    }
    const EPSG::CoordRefSys* referenceBase =
        reference ? reference->GetCoordRefSysDAO()->Get(baseCode) : nullptr;
    const EPSG::CoordRefSys* referenceWGS84 =
        reference ? reference->GetCoordRefSysDAO()->Get(WGS84Geographic2DCode) : nullptr;
    // A lambda, so the ranking is done just on the paths that need it. Without an area or either
    // reference record it gives an empty ranking, which callers take as nothing to compare.
    const auto rank = [&] {
        return referenceBase && referenceWGS84 && area
                   ? EPSG::RankTransformationsToWGS84(*reference, *referenceBase, *referenceWGS84, box, databasesFolder)
                   : EPSG::TransformationRanking{};
    };
    // An operation the store holds only for the run's pick goes with the pick,
    // unless another record of the store or the project still uses it.
    const auto dropPicked = [&](std::int32_t code) {
        // False means the operation stays, or was not there to remove; callers log a removal only
        // on true.
        if (code == 0 || !GeodeticPageField(geodetic, code).empty() ||
            working.GetCoordOpDAO()->IsStepOfAnother(code) || !working.GetCoordOpDAO()->Exists(code))
            return false;
        // Thrown rather than returned, so that Import's handler abandons the transaction and the
        // store is not left half changed.
        if (!working.GetCoordOpDAO()->Remove(code))
            throw DB::SQLiteException("cannot remove transformation " + std::to_string(code) +
                                      " from the project's geodetic database");
        changed = true;
        return true;
    };

    if (chosen) {
        // The user's: kept, wherever the survey lies. A mark of the run's on
        // it (now named on the Geodetic page), or on an operation no longer
        // used, goes.
        if (pickedCode != 0) {
            // When the mark is on the current operation itself, only the mark goes: the operation
            // stays, now as the user's.
            if (pickedCode != currentCode) {
                if (const EPSG::CoordOp* stale = working.GetCoordOpDAO()->Get(pickedCode); stale && dropPicked(pickedCode))
                    logLines.push_back("Removed " + Describe(*stale) +
                                       ", picked by an earlier run, from the project's geodetic database: " +
                                       Describe(*current) + " is the project's own");
            }
            // Setting 0 clears the mark, so the next import reads no pick and finds the current
            // operation chosen.
            picks.SetPick(baseCode, 0);
            changed = true;
        }
        std::string line = stem + ": " + Describe(*current) + ", chosen for " + forSet;
        if (!field.empty()) {
            line += " on the Geodetic page (" + field + ")";
        } else {
            line += ": the project's geodetic file holds it and no run picked it";
            // For information only: another operation ranked first is mentioned in the report, but
            // the user's is not replaced.
            const EPSG::TransformationRanking ranking = rank();
            if (!ranking.candidates.empty() && ranking.candidates.front().operation->GetCode() != currentCode)
                line += "; PROJ ranks " + Describe(*ranking.candidates.front().operation) + " first for " + place;
        }
        // The report waits for an import with an area, while the clearing of an old mark above is
        // done without one as well.
        if (area)
            reportLines.push_back(line);
        return true;
    }

    // The run's pick, to make or to check against where the survey lies now.
    if (!area) {
        pickPending = true;
        return true;
    }
    // Nothing to rank with is no failure: an earlier pick stays in use with its mark, so a later
    // import can still check it.
    if (!referenceBase || !referenceWGS84) {
        if (current)
            reportLines.push_back(stem + ": " + Describe(*current) + ", picked for " + forSet +
                                  " by an earlier run; the reference EPSG database is not at hand to rank it for " +
                                  place);
        return true;
    }
    const EPSG::TransformationRanking ranking = rank();
    if (ranking.candidates.empty()) {
        if (current)
            reportLines.push_back(stem + ": " + Describe(*current) + ", picked for " + forSet +
                                  " by an earlier run; the reference EPSG database has none the run can use now");
        return true;  // without any, the check names the missing way to WGS 84
    }
    // Refers into ranking, which must therefore live as long as best is used.
    const EPSG::TransformationCandidate& best = ranking.candidates.front();
    std::string why;
    // Here meeting counts the candidates whose area of use meets the place. With 4 candidates and
    // none meeting, the text is "the nearest of 4" with its distance; with 3 meeting, "the first
    // of 3".
    if (ranking.meeting == 0)
        why = "the nearest of " + std::to_string(ranking.candidates.size()) + ", whose area of use lies " +
              Utils::FormatFloat(best.kilometres, 0) + " km from " + place + "; no area of use reaches it";
    else if (ranking.meeting == 1)
        why = "the only one whose area of use meets " + place;
    else
        why = "the first of " + std::to_string(ranking.meeting) + " whose area of use meets " + place +
              ", in PROJ's order";
    const std::string line = stem + ": " + Describe(*best.operation) + ", picked for " + forSet + ": " +
                             AccuracyText(best.accuracy) + ", " + why;
    if (ranking.meeting == 0)
        warnings.push_back("No transformation to WGS 84 of " + base->GetName() + " (" + std::to_string(baseCode) +
                           ") has an area of use that reaches " + place + ": the run takes the nearest, " +
                           Describe(*best.operation) + ", whose area of use lies " +
                           Utils::FormatFloat(best.kilometres, 0) + " km away");
    const std::int32_t bestCode = best.operation->GetCode();
    // The earlier pick still comes first: it is reported, and neither the store nor the changed
    // flag is touched.
    if (current && bestCode == currentCode) {
        reportLines.push_back(line);
        return true;
    }
    if (current && working.GetCoordOpDAO()->IsStepOfAnother(currentCode)) {
        // Another operation of the store has it as a step: it stays, and so does the pick.
        warnings.push_back(stem + ": " + Describe(*current) + " is kept, though PROJ ranks " +
                           Describe(*best.operation) + " first for " + place +
                           ": another operation of the project's geodetic database uses it as a step");
        reportLines.push_back(stem + ": " + Describe(*current) + ", picked for " + forSet + " by an earlier run");
        return true;
    }
    // Logged before the import is tried; should that fail, Import clears the line again.
    if (current)
        logLines.push_back(stem + " picked again for where the survey lies now: " + Describe(*best.operation) +
                           " in place of " + Describe(*current));
    // Taken while the operation is still in the store, since it is logged after the removal.
    const std::string replacedText = current ? Describe(*current) : std::string();
    // The operation must be in the store before the mark names it. One already there, perhaps
    // through another record, is used as it is.
    if (!ImportMissing(bestCode, false))
        return false;
    // This mark lets a later import know the operation as the run's own; without it the operation
    // would count as the user's and no longer follow the survey.
    picks.SetPick(baseCode, bestCode);
    changed = true;
    // The old pick may stay if something else still uses it; the new pick holds either way, and
    // only the log line is left out.
    if (current && dropPicked(currentCode))
        logLines.push_back("Removed " + replacedText + " from the project's geodetic database");
    reportLines.push_back(line);
    return true;
}

bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       ProjectCRSImportOutcome& outcome)
{
    // Cleared first, so a caller that reuses an outcome sees nothing of an earlier import, even
    // when the store cannot be opened.
    outcome = ProjectCRSImportOutcome{};
    std::unique_ptr<EPSG::EPSG_DB> working = EPSG::EPSG_DB::OpenWorking(geodeticFilePath, databasesFolder, false);
    if (!working || working->HasError()) {
        outcome.errorText =
            working ? working->GetErrorText() : "Cannot open the geodetic database " + geodeticFilePath;
        return false;
    }
    // Without it only what the working store holds is used and told.
    std::unique_ptr<EPSG::EPSG_DB> reference = EPSG::EPSG_DB::OpenReferenceStore(databasesFolder);
    // Borrows both stores, so they are declared before it and outlive it.
    ProjectCRSImport import(*working, reference.get(), databasesFolder);
    const bool imported = import.Import(geodetic, area);
    outcome.logLines = import.GetLogLines();
    outcome.reportLines = import.GetReportLines();
    outcome.warnings = import.GetWarnings();
    outcome.errorText = import.GetErrorText();
    // The flags count only for an import that went through; after a failure both are false.
    outcome.changed = imported && import.HasChanged();
    outcome.pickPending = imported && import.HasPendingPick();
    return imported;
}

bool ImportProjectCRSs(const std::string& geodeticFilePath, const std::string& databasesFolder,
                       const GeodeticParms& geodetic, const std::optional<SurveyArea>& area,
                       std::vector<std::string>& logLines,
                       std::string& errorText, bool* pickPending)
{
    ProjectCRSImportOutcome outcome;
    // Report lines and warnings are dropped here; callers that show them need the overload with
    // the outcome.
    const bool imported = ImportProjectCRSs(geodeticFilePath, databasesFolder, geodetic, area, outcome);
    if (pickPending)
        *pickPending = outcome.pickPending;
    // Replaces the caller's lines rather than adding to them.
    logLines = outcome.logLines;
    errorText = outcome.errorText;
    return imported;
}

}  // namespace Domain
