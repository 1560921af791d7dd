#pragma once
// The change log of a project: for every project version, which parameters
// were changed, from which value to which, by whom and when. Rows live in the
// table project_parm_change of the project's own preplot database, one per
// (section, parameter, version). Each operation opens the database for its own
// duration; failures are collected in the error list.

#include "app/ModuleErrorHandler.h"
#include "app/db/SQLite.h"

#include <string>
#include <vector>

namespace Domain {
class KorvatelProject;
struct ProjectChange;
struct ProjectParmChange;
}  // namespace Domain

namespace DB {

// The row of one section, parameter name and version.
class ProjectParmChangeFilter : public SQLFilter {
public:
    ProjectParmChangeFilter(int section, const std::string& parameterName, int version);
    std::string GetSQL() const override;
};

// The rows of one version; ordered by section unless it serves a DELETE,
// whose statement takes no ordering clause.
class ProjectParmChangeVersionFilter : public SQLFilter {
public:
    explicit ProjectParmChangeVersionFilter(int version, bool ordered = true);
    std::string GetSQL() const override;

private:
    bool ordered;
};

// The rows of the versions from the smaller to the larger number, both
// included, newest version first, then by section.
class ProjectParmChangeTwoVersionFilter : public SQLFilter {
public:
    ProjectParmChangeTwoVersionFilter(int first, int last);
    std::string GetSQL() const override;
};

}  // namespace DB

namespace Domain {

class ChangeManager : public App::ModuleErrorHandler {
public:
    // The project's own preplot database (KorvatelProject::GetPreplotDBPath),
    // never a temporary copy.
    explicit ChangeManager(std::string preplotDBPath);

    // Records the parameters in which the project in memory differs from its
    // saved file, for the project's current version: a new row for a first
    // change, else the row's new value, user and time replaced (its old value
    // stays the value before the first change). All rows or none: false, with
    // the reason, when the database cannot be opened or a statement fails.
    bool RecordChanges(const KorvatelProject& project, const std::string& userName);
    // RecordChanges in two steps, for a save: the changes are taken from the saved
    // file before it is overwritten and stored only once the new file is written.
    // A project never saved has none; false, with the reason, when the file exists
    // and cannot be read.
    bool TakeChanges(const KorvatelProject& project, ProjectChange& changes);
    bool StoreChanges(const ProjectChange& changes, int version, const std::string& userName);
    // Ordered by section; empty when the database cannot be read (see the errors).
    std::vector<ProjectParmChange> GetChangesOfVersion(int version);
    // The versions may come in either order; newest version first.
    std::vector<ProjectParmChange> GetChangesOfVersionRange(int first, int last);
    // Exactly the rows of the version, in one transaction.
    bool DeleteChangesOfVersion(int version);

    const std::string& GetPreplotDBPath() const { return preplotDBPath; }

private:
    std::vector<ProjectParmChange> SelectChanges(const DB::SQLFilter& filter);

    std::string preplotDBPath;
};

}  // namespace Domain
