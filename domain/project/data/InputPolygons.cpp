// The survey and exclusion polygons of a project version in the project's
// preplot database: one row as read from the file (sub type 0) and, once the
// nodes were moved, a second row with the moved nodes (sub type 1). Nodes are
// always stored without the survey offset.

#include "domain/project/data/CommonModuleData.h"

#include "app/db/SQLite.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/PreplotPolygonNode.h"

#include "domain/project/model/InputPaths.h"

#include <algorithm>
#include <optional>

namespace Domain {

namespace {

enum SubType : int { Unadjusted = 0, Adjusted = 1 };

DB::SQLWhere PolygonKeyFilter(int version, int type, int subType, int index)
{
    return DB::SQLWhere("where version=? and type=? and sub_type=? and idx=?",
                        {std::int64_t{version}, std::int64_t{type}, std::int64_t{subType}, std::int64_t{index}});
}

DB::SQLWhere VersionAndTypeFilter(int version, int type)
{
    return DB::SQLWhere("where version=? and type=?", {std::int64_t{version}, std::int64_t{type}});
}

DB::SQLWhere NodeFilter(int polygonId)
{
    return DB::SQLWhere("where preplot_polygon_id=? order by idx", {std::int64_t{polygonId}});
}

bool NodeListsDiffer(const NodeVec& a, const NodeVec& b)
{
    if (a.size() != b.size())
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Utils::NodesEqual(a[i], b[i]))
            return true;
    }
    return false;
}

// A polygon that needs its file read again: fewer than three nodes in either
// list (a run killed between storing a polygon and its nodes left one so).
bool IsIncomplete(const PreplotPolygon& polygon)
{
    return polygon.nodes.size() < 3 || polygon.file_nodes.size() < 3;
}

std::string PolygonKind(const PreplotPolygon& polygon)
{
    return polygon.type == PreplotPolygon::Exclusion ? "exclusion polygon" : "survey polygon";
}

// What differs between the nodes a file gives now and those stored from it:
// "4 nodes, 4 stored; node 2 differs" (numbered from 1).
std::string NodeDifference(const NodeVec& read, const NodeVec& stored)
{
    std::size_t first = 0;
    while (first < read.size() && first < stored.size() && Utils::NodesEqual(read[first], stored[first]))
        ++first;
    const char* what = first < read.size() && first < stored.size() ? " differs"
                       : first < stored.size()                       ? " is gone"
                                                                      : " is new";
    return std::to_string(read.size()) + " nodes, " + std::to_string(stored.size()) + " stored; node " +
           std::to_string(first + 1) + what;
}

}  // namespace

void CommonModuleData::SaveInputPolygons()
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return;
    if (project.IsStreamer3D()) {
        surveyPolygon.version = project.current_version;
        surveyPolygon.type = PreplotPolygon::Survey;
        SavePolygon(database.get(), surveyPolygon);
    }
    if (project.UsesExclusionPolygons()) {
        for (PreplotPolygon& polygon : exclusionPolygons) {
            polygon.version = project.current_version;
            polygon.type = PreplotPolygon::Exclusion;
            SavePolygon(database.get(), polygon);
        }
    }
}

bool CommonModuleData::LoadPolygon(DB::PreplotDB* database, const ExdatParms& fileParms, PreplotPolygon& polygon)
{
    std::string note;
    std::optional<PreplotPolygon> stored;
    const std::string path = ResolveInputPath(project.GetProjectDir(), fileParms.data_file_path);
    if (database && IsPolygonStored(database, polygon)) {
        stored = polygon;
        const bool found = LoadStoredPolygon(database, project.current_version, *stored);
        if (!found || IsIncomplete(*stored)) {
            note = "The stored " + PolygonKind(polygon) + " is incomplete: read again from its file " + path;
            stored.reset();
        }
    }
    // The file is read every time, also under its stored stamp: the stored
    // copy stands only while the file, read as the project now says (format,
    // delimiter, start record, fields), gives its nodes. A file that is gone or
    // cannot be read fails the load, whatever was stored before, so that no run
    // computes from a polygon its file no longer holds, and a project file
    // edited to read it otherwise runs as a fresh copy of the project would.
    ModuleCoordsFiles files(*this);
    PreplotPolygon read = polygon;
    const bool readOk = files.files.ReadPolygonFile(fileParms, read);
    files.PassMessages();
    if (!readOk)
        return false;
    if (stored) {
        // The same nodes under a new stamp (a copy of the project, a touch, a
        // checkout) are no change: the stored polygon stands, edits and all,
        // and the file counts as seen as it is now.
        if (!NodeListsDiffer(read.file_nodes, stored->file_nodes)) {
            polygon = std::move(*stored);
            polygon.file_stamp = read.file_stamp;
            return true;
        }
        // An edited polygon stays as it is: the run's controller asks which to take.
        if (stored->HasEditedNodes()) {
            polygon = std::move(*stored);
            return true;
        }
        // A stamp the store never had (a database of an older version) is no change to tell of.
        // Under the same size and time: the content changed, or the way the
        // project reads it; the note names what the file gives now.
        if (stored->file_stamp.IsKnown() && read.file_stamp == stored->file_stamp)
            note = "The " + PolygonKind(polygon) + " file " + path +
                   " is read again: its nodes differ from those stored, under the same size and time (" +
                   NodeDifference(read.file_nodes, stored->file_nodes) + ")";
        else if (stored->file_stamp.IsKnown())
            note = "The " + PolygonKind(polygon) + " file " + path + " has changed since it was read: read again";
    }
    polygon = std::move(read);
    if (database) {
        polygon.sub_type = Unadjusted;
        SavePolygon(database, polygon);
    }
    if (!note.empty())
        inputNotes.push_back(note);
    return true;
}

std::optional<NodeVec> CommonModuleData::ReadPolygonFileNodes(const ExdatParms& fileParms,
                                                              const PreplotPolygon& polygon)
{
    PreplotPolygon read = polygon;
    read.RemoveOffset();
    ModuleCoordsFiles files(*this);
    // Only a look: what the reader finds wrong is told when the file is read for use.
    const bool readOk = files.files.ReadPolygonFile(fileParms, read);
    files.files.Clear();
    if (!readOk)
        return std::nullopt;
    return std::move(read.file_nodes);
}

bool CommonModuleData::PolygonFileHolds(const ExdatParms& fileParms, const PreplotPolygon& polygon)
{
    PreplotPolygon held = polygon;
    held.RemoveOffset();
    const std::optional<NodeVec> read = ReadPolygonFileNodes(fileParms, held);
    return read && !NodeListsDiffer(*read, held.file_nodes);
}

bool CommonModuleData::IsPolygonStored(DB::PreplotDB* database, const PreplotPolygon& polygon) const
{
    if (!database)
        return false;
    const DB::SQLWhere filter = PolygonKeyFilter(project.current_version, polygon.type, Unadjusted, polygon.idx);
    try {
        return database->preplotPolygonDao->Exists(&filter);
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

bool CommonModuleData::LoadStoredPolygon(DB::PreplotDB* database, int version, PreplotPolygon& polygon) const
{
    if (!database)
        return false;
    const DB::SQLWhere filter = PolygonKeyFilter(version, polygon.type, Unadjusted, polygon.idx);
    const bool found = database->preplotPolygonDao->SelectOne(&filter, polygon);
    LoadPolygonNodes(database, polygon);
    if (!found)
        return false;
    polygon.file_nodes = polygon.nodes;
    PreplotPolygon adjusted;
    adjusted.version = polygon.version;
    adjusted.type = polygon.type;
    adjusted.idx = polygon.idx;
    const DB::SQLWhere adjustedFilter = PolygonKeyFilter(version, polygon.type, Adjusted, polygon.idx);
    if (database->preplotPolygonDao->SelectOne(&adjustedFilter, adjusted)) {
        LoadPolygonNodes(database, adjusted);
        polygon.nodes = adjusted.nodes;
    }
    return true;
}

void CommonModuleData::LoadPolygonNodes(DB::PreplotDB* database, PreplotPolygon& polygon) const
{
    polygon.nodes.clear();
    if (!database)
        return;
    std::vector<PreplotPolygonNode> rows;
    const DB::SQLWhere filter = NodeFilter(polygon.id);
    database->preplotPolygonNodeDao->SelectAll(rows, &filter);
    polygon.nodes.reserve(rows.size());
    for (const PreplotPolygonNode& row : rows)
        polygon.nodes.push_back(poly_node_struct::Make(row.E, row.N));
}

void CommonModuleData::SavePolygon(DB::PreplotDB* database, PreplotPolygon& polygon) const
{
    // A multi-user project that another user holds is read, never written.
    if (!database || polygon.nodes.empty() || sharedReadOnly)
        return;
    polygon.RemoveOffset();
    polygon.version = project.current_version;
    // The rows and their nodes in one transaction: a polygon is stored whole
    // or the stored one stays.
    try {
        DB::TransactionGuard transaction(database->GetConnection());
        DeleteStoredPolygon(database, polygon);
        bool stored = true;
        if (polygon.HasEditedNodes()) {
            polygon.sub_type = Adjusted;
            PreplotPolygon unadjusted = polygon;
            unadjusted.sub_type = Unadjusted;
            unadjusted.nodes = polygon.file_nodes;
            stored = InsertPolygon(database, polygon) && InsertPolygon(database, unadjusted);
        } else {
            polygon.sub_type = Unadjusted;
            stored = InsertPolygon(database, polygon);
        }
        if (stored)
            transaction.Commit();
    } catch (const DB::SQLiteException&) {
        // Rolled back by the guard; the polygon in memory stays.
    }
    polygon.ApplyOffset();
}

bool CommonModuleData::InsertPolygon(DB::PreplotDB* database, PreplotPolygon& polygon) const
{
    return database->preplotPolygonDao->Insert(polygon, true) && SavePolygonNodes(database, polygon);
}

bool CommonModuleData::SavePolygonNodes(DB::PreplotDB* database, const PreplotPolygon& polygon) const
{
    if (!database)
        return false;
    std::vector<PreplotPolygonNode> rows;
    rows.reserve(polygon.nodes.size());
    for (std::size_t i = 0; i < polygon.nodes.size(); ++i) {
        PreplotPolygonNode row;
        row.preplot_polygon_id = polygon.id;
        row.idx = static_cast<int>(i);
        row.E = polygon.nodes[i].E;
        row.N = polygon.nodes[i].N;
        rows.push_back(row);
    }
    return database->preplotPolygonNodeDao->InsertAll(rows);
}

bool CommonModuleData::ReloadSurveyPolygon()
{
    if (!project.IsStreamer3D())
        return true;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return false;
    // Read into a copy: a file that cannot be read leaves the polygon as it was.
    PreplotPolygon polygon = surveyPolygon;
    ModuleCoordsFiles files(*this);
    const bool read = files.files.ReadPolygonFile(project.geometry.polyfile_parms, polygon);
    if (read) {
        surveyPolygon = std::move(polygon);
        surveyPolygon.version = project.current_version;
        surveyPolygon.type = PreplotPolygon::Survey;
        ApplySurveyOffset();
        SavePolygon(database.get(), surveyPolygon);
    }
    files.PassMessages();
    return read;
}

// Exclusion polygons are found by their file index, not by their position:
// a file that failed to load leaves no entry, so positions and file indexes
// part after it.
bool CommonModuleData::ReloadExclusionPolygon(int index)
{
    if (!project.UsesExclusionPolygons() || index < 0 ||
        index >= static_cast<int>(project.geometry.excl_polyfile_parms.size()))
        return true;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return false;
    auto place = std::find_if(exclusionPolygons.begin(), exclusionPolygons.end(),
                              [index](const PreplotPolygon& polygon) { return polygon.idx >= index; });
    const bool held = place != exclusionPolygons.end() && place->idx == index;
    PreplotPolygon polygon = held ? *place : PreplotPolygon();
    polygon.type = PreplotPolygon::Exclusion;
    polygon.idx = index;
    ModuleCoordsFiles files(*this);
    const bool read = files.files.ReadPolygonFile(project.geometry.excl_polyfile_parms[index], polygon);
    if (read) {
        polygon.version = project.current_version;
        PreplotPolygon& kept = held ? (*place = std::move(polygon)) : *exclusionPolygons.insert(place, std::move(polygon));
        ApplySurveyOffset();
        SavePolygon(database.get(), kept);
    }
    files.PassMessages();
    return read;
}

void CommonModuleData::DeleteSurveyPolygon()
{
    if (!project.IsStreamer3D())
        return;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (IsUsable(database))
        DeleteStoredPolygon(database.get(), surveyPolygon);
}

void CommonModuleData::DeleteExclusionPolygon(int index)
{
    if (!project.UsesExclusionPolygons() || index < 0 ||
        index >= static_cast<int>(project.geometry.excl_polyfile_parms.size()))
        return;
    PreplotPolygon key;
    key.type = PreplotPolygon::Exclusion;
    key.idx = index;
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (IsUsable(database))
        DeleteStoredPolygon(database.get(), key);
}

bool CommonModuleData::RemoveExclusionPolygons(std::vector<int> indexes)
{
    std::vector<ExdatParms>& files = project.geometry.excl_polyfile_parms;
    const int count = static_cast<int>(files.size());
    std::erase_if(indexes, [count](int index) { return index < 0 || index >= count; });
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.empty())
        return true;
    // Each file's index after the removal; -1 for a removed one.
    std::vector<int> newIndexes(count);
    for (int index = 0, next = 0; index < count; ++index) {
        const bool removed = std::binary_search(indexes.begin(), indexes.end(), index);
        newIndexes[index] = removed ? -1 : next++;
    }

    // A project that was never saved has nothing stored.
    if (!GetPreplotDBPath(true).empty()) {
        std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
        if (!IsUsable(database)) {
            AddError("Cannot remove the exclusion polygon files: the preplot database cannot be opened: " +
                     GetPreplotDBPath(true));
            return false;
        }
        try {
            DB::TransactionGuard transaction(database->GetConnection());
            for (int index : indexes) {
                for (int subType : {Unadjusted, Adjusted}) {
                    const DB::SQLWhere filter =
                        PolygonKeyFilter(project.current_version, PreplotPolygon::Exclusion, subType, index);
                    if (!database->preplotPolygonDao->Delete(&filter))
                        throw DB::SQLiteException(database->preplotPolygonDao->GetLastError());
                }
            }
            // In ascending order every new index is free when a file moves to it.
            auto renumber = database->GetConnection().GetQuery(
                "update preplot_polygon set idx=? where version=? and type=? and idx=?");
            for (int index = 0; index < count; ++index) {
                if (newIndexes[index] < 0 || newIndexes[index] == index)
                    continue;
                renumber->Reset();
                renumber->BindInt(newIndexes[index]);
                renumber->BindInt(project.current_version);
                renumber->BindInt(PreplotPolygon::Exclusion);
                renumber->BindInt(index);
                database->GetConnection().ExecuteQuery(*renumber);
            }
            transaction.Commit();
        } catch (const DB::SQLiteException& error) {
            AddError(std::string("Cannot remove the exclusion polygon files: ") + error.what());
            return false;
        }
    }

    // Polygons in memory are found by their file index (a file that failed to
    // load has none).
    std::erase_if(exclusionPolygons, [&](const PreplotPolygon& polygon) {
        return polygon.idx >= 0 && polygon.idx < count && newIndexes[polygon.idx] < 0;
    });
    for (PreplotPolygon& polygon : exclusionPolygons) {
        if (polygon.idx >= 0 && polygon.idx < count)
            polygon.idx = newIndexes[polygon.idx];
    }
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index)
        files.erase(files.begin() + *index);
    return true;
}

void CommonModuleData::DeleteStoredPolygon(DB::PreplotDB* database, const PreplotPolygon& polygon) const
{
    if (!database)
        return;
    for (int subType : {Unadjusted, Adjusted}) {
        const DB::SQLWhere filter = PolygonKeyFilter(project.current_version, polygon.type, subType, polygon.idx);
        database->preplotPolygonDao->Delete(&filter);
    }
}

bool CommonModuleData::ArePolygonsChanged()
{
    const bool surveyChanged = IsPolygonChanged(surveyPolygon);
    for (PreplotPolygon& polygon : exclusionPolygons) {
        if (IsPolygonChanged(polygon))
            return true;
    }
    return surveyChanged;
}

bool CommonModuleData::IsPolygonChanged(PreplotPolygon& polygon)
{
    if (polygon.nodes.empty())
        return false;
    // Only 3D surveys store their survey polygon. An OBN survey's source polygon takes its place and
    // every load computes it from the nodes or reads its file: it changed only when its nodes moved
    // from where the load put them, never by being absent from the database.
    if (&polygon == &surveyPolygon && !project.IsStreamer3D())
        return polygon.HasEditedNodes();
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return false;
    polygon.RemoveOffset();
    PreplotPolygon stored = polygon;
    LoadStoredPolygon(database.get(), project.current_version, stored);
    const bool changed =
        NodeListsDiffer(polygon.nodes, stored.nodes) || NodeListsDiffer(polygon.file_nodes, stored.file_nodes);
    polygon.ApplyOffset();
    return changed;
}

void CommonModuleData::CopyPolygonsToVersion(int fromVersion, int toVersion)
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(true);
    if (!IsUsable(database))
        return;
    auto copy = [&](const PreplotPolygon& row) {
        PreplotPolygon polygon;
        polygon.type = row.type;
        polygon.idx = row.idx;
        LoadStoredPolygon(database.get(), fromVersion, polygon);
        polygon.version = toVersion;
        SavePolygon(database.get(), polygon);
    };
    const DB::SQLWhere surveyFilter = VersionAndTypeFilter(fromVersion, PreplotPolygon::Survey);
    PreplotPolygon survey;
    if (database->preplotPolygonDao->SelectOne(&surveyFilter, survey))
        copy(survey);
    std::vector<PreplotPolygon> exclusions;
    const DB::SQLWhere exclusionFilter = VersionAndTypeFilter(fromVersion, PreplotPolygon::Exclusion);
    database->preplotPolygonDao->SelectAll(exclusions, &exclusionFilter);
    for (const PreplotPolygon& row : exclusions)
        copy(row);
}

void CommonModuleData::DeletePolygonsOfVersion(int version)
{
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(false);
    if (!IsUsable(database))
        return;
    for (int type : {PreplotPolygon::FullFold, PreplotPolygon::FullFoldExclusion, PreplotPolygon::Survey,
                     PreplotPolygon::Exclusion}) {
        const DB::SQLWhere filter = VersionAndTypeFilter(version, type);
        database->preplotPolygonDao->Delete(&filter);
    }
}

void CommonModuleData::LoadFullFoldPolygons()
{
    fullFoldPolygon.Clear();
    fullFoldExclusionPolygons.clear();
    std::unique_ptr<DB::PreplotDB> database = OpenPreplotDB(false);
    if (!IsUsable(database))
        return;
    const DB::SQLWhere fullFoldFilter = VersionAndTypeFilter(project.current_version, PreplotPolygon::FullFold);
    if (database->preplotPolygonDao->SelectOne(&fullFoldFilter, fullFoldPolygon))
        LoadPolygonNodes(database.get(), fullFoldPolygon);
    const DB::SQLWhere exclusionFilter =
        VersionAndTypeFilter(project.current_version, PreplotPolygon::FullFoldExclusion);
    if (database->preplotPolygonDao->SelectAll(fullFoldExclusionPolygons, &exclusionFilter)) {
        for (PreplotPolygon& polygon : fullFoldExclusionPolygons)
            LoadPolygonNodes(database.get(), polygon);
    }
}

void CommonModuleData::ApplySurveyOffset()
{
    const SurveyOffsetParms& offset = project.survey_offset;
    surveyPolygon.SetOffset(offset.range, offset.bearing, offset.apply_to_survey_polygon);
    for (PreplotPolygon& polygon : exclusionPolygons)
        polygon.SetOffset(offset.range, offset.bearing, offset.apply_to_exclusion_polygon);
}

}  // namespace Domain
