/*
 * Compares a project with its saved file and keeps the changed parameters, by version, in a change
 * log held in an SQLite database. Changes are taken first and stored second; the taking has to
 * happen while the file at the project's path still holds the old state, since that file is the
 * basis of the comparison. Storing, reading and deleting each open the database anew, and the
 * filter classes supply the where clauses with their bound values. Failures are collected as
 * errors on the manager, so callers of the reading methods must look there to tell a failure from
 * an empty result.
 */
#include "domain/project/data/ChangeManager.h"

#include "app/DateTime.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace DB {

namespace {

// The leading space matters because the text is appended directly to a where clause. Rows come
// newest version first, then by section.
constexpr const char* ChangeOrder = " order by version desc, project_section ";

}  // namespace

// The values are bound by position, so their order here must match the question marks in GetSQL.
// Section, name and version together pick out the row that StoreChanges inserts or updates.
ProjectParmChangeFilter::ProjectParmChangeFilter(int section, const std::string& parameterName, int version)
    : SQLFilter({std::int64_t{section}, parameterName, std::int64_t{version}})
{
}

std::string ProjectParmChangeFilter::GetSQL() const
{
    return " where project_section=? and parm_name=? and version=?";
}

// The ordering is optional because the same filter also serves a delete, where a standard SQLite
// build does not accept an order by clause.
ProjectParmChangeVersionFilter::ProjectParmChangeVersionFilter(int version, bool ordered)
    : SQLFilter({std::int64_t{version}}), ordered(ordered)
{
}

std::string ProjectParmChangeVersionFilter::GetSQL() const
{
    return std::string(" where version=?") + (ordered ? ChangeOrder : "");
}

// The bounds may come in either order: 7 and 3 select versions 3 to 7, both included.
ProjectParmChangeTwoVersionFilter::ProjectParmChangeTwoVersionFilter(int first, int last)
    : SQLFilter({std::int64_t{std::min(first, last)}, std::int64_t{std::max(first, last)}})
{
}

std::string ProjectParmChangeTwoVersionFilter::GetSQL() const
{
    return std::string(" where version>=? and version<=?") + ChangeOrder;
}

}  // namespace DB

namespace Domain {

namespace {

// The database, or null with the reason in the manager's errors.
std::unique_ptr<DB::PreplotDB> OpenChangeLog(const std::string& path, App::ModuleErrorHandler& errors)
{
    std::unique_ptr<DB::PreplotDB> database;
    try {
        database = std::make_unique<DB::PreplotDB>(path);
    } catch (const DB::SQLiteException& error) {
        errors.AddError(error.what());
        return nullptr;
    }
    // Construction can succeed and still leave a database unfit for use. Checking the DAO here is
    // what lets the callers dereference it after testing only the returned pointer.
    if (database->HasErrors() || !database->projectParmChangeDao) {
        errors.AddError("Cannot open the change log in " + path);
        errors.AddMessagesFrom(*database);
        return nullptr;
    }
    return database;
}

}  // namespace

ChangeManager::ChangeManager(std::string preplotDBPath) : preplotDBPath(std::move(preplotDBPath)) {}

// The short circuit keeps anything from being stored when the comparison failed.
bool ChangeManager::RecordChanges(const KorvatelProject& project, const std::string& userName)
{
    ProjectChange changes;
    return TakeChanges(project, changes) && StoreChanges(changes, project.current_version, userName);
}

// The output is reset first and filled only after a clean comparison, so on false it is empty. A
// true result with no changes is also possible, and StoreChanges accepts it.
bool ChangeManager::TakeChanges(const KorvatelProject& project, ProjectChange& changes)
{
    changes = ProjectChange();
    // A project never saved has nothing to be compared with.
    std::error_code missing;
    // The overload taking an error code returns false instead of throwing when the path cannot be
    // examined.
    if (!std::filesystem::exists(project.path, missing))
        return true;
    KorvatelProjectManager manager;
    // The result goes into a local first, so a comparison that ended in errors never reaches the
    // caller.
    ProjectChange taken = manager.GetChangesAgainstSavedProject(project);
    // Compared with an unreadable file every parameter would look changed.
    if (manager.HasErrors()) {
        AddError("Cannot read the saved project " + project.path + " to record its changes");
        AddMessagesFrom(manager);
        return false;
    }
    changes = std::move(taken);
    return true;
}

bool ChangeManager::StoreChanges(const ProjectChange& changes, int version, const std::string& userName)
{
    // With nothing to record the database is not even opened, so this succeeds whatever the state
    // of the log.
    if (changes.CountParmChanges() == 0)
        return true;
    std::unique_ptr<DB::PreplotDB> database = OpenChangeLog(preplotDBPath, *this);
    if (!database)
        return false;
    DB::ProjectParmChangeDao& dao = *database->projectParmChangeDao;
    // One timestamp is taken up front so that all rows of a save carry the same time.
    const App::TDateTime now = App::Now();
    try {
        // Every change of one save, or none of them.
        DB::TransactionGuard transaction(database->GetConnection());
        for (const auto& [section, sectionChange] : changes.sections) {
            for (const ProjectParmChange& parameter : sectionChange.parm_changes) {
                // One row is kept per section, parameter and version. If a parameter goes from 10
                // to 12 and then to 15 under the same version, the second save updates the row to
                // read 10 to 15 instead of adding another.
                const DB::ProjectParmChangeFilter filter(static_cast<int>(section), parameter.parm_name, version);
                ProjectParmChange row;
                bool stored = false;
                if (dao.Count(&filter) <= 0) {
                    row = parameter;
                    row.project_section = static_cast<int>(section);
                    row.version = version;
                    row.username = userName;
                    row.dt = now;
                    stored = dao.Insert(row);
                } else if (dao.SelectOne(&filter, row)) {
                    // The old value stays the one before the first change of this version.
                    row.new_val = parameter.new_val;
                    row.username = userName;
                    row.dt = now;
                    stored = dao.Update(row);
                }
                // Covers a failed insert, a failed update and an existing row that could not be
                // read back. Returning here skips the commit, so rows already written in this loop
                // are not kept.
                if (!stored) {
                    AddError("Cannot record the change of " + GetProjectSectionName(section) + " " +
                             parameter.parm_name + " in " + preplotDBPath);
                    return false;
                }
            }
        }
        transaction.Commit();
    } catch (const DB::SQLiteException& error) {
        AddError(error.what());
        return false;
    }
    return true;
}

std::vector<ProjectParmChange> ChangeManager::GetChangesOfVersion(int version)
{
    return SelectChanges(DB::ProjectParmChangeVersionFilter(version));
}

std::vector<ProjectParmChange> ChangeManager::GetChangesOfVersionRange(int first, int last)
{
    return SelectChanges(DB::ProjectParmChangeTwoVersionFilter(first, last));
}

bool ChangeManager::DeleteChangesOfVersion(int version)
{
    std::unique_ptr<DB::PreplotDB> database = OpenChangeLog(preplotDBPath, *this);
    if (!database)
        return false;
    // The false leaves out the order by clause, as this filter is used in a delete.
    const DB::ProjectParmChangeVersionFilter filter(version, false);
    if (!database->projectParmChangeDao->Delete(&filter)) {
        AddError("Cannot delete the changes of version " + std::to_string(version) + ": " +
                 database->projectParmChangeDao->GetLastError());
        return false;
    }
    return true;
}

// An empty vector means either no matching rows or a failure; only the latter adds an error.
std::vector<ProjectParmChange> ChangeManager::SelectChanges(const DB::SQLFilter& filter)
{
    std::vector<ProjectParmChange> changes;
    std::unique_ptr<DB::PreplotDB> database = OpenChangeLog(preplotDBPath, *this);
    if (!database)
        return changes;
    try {
        // The count tells an engine failure (it throws) from an empty log,
        // which the select alone reports alike.
        if (database->projectParmChangeDao->Count(&filter) > 0 &&
            !database->projectParmChangeDao->SelectAll(changes, &filter)) {
            // Rows read before the failure are dropped, so a caller never gets a partial list.
            AddError("Cannot read the change log in " + preplotDBPath);
            changes.clear();
        }
    } catch (const DB::SQLiteException& error) {
        AddError(error.what());
        changes.clear();
    }
    return changes;
}

}  // namespace Domain
