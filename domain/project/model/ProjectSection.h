#pragma once
// The fourteen project sections, the records of parameter changes between two
// projects, and project templates. A section is the unit of the project file,
// of templates and of the change log.

#include "app/DateTime.h"

#include <map>
#include <string>
#include <vector>

namespace Domain {

enum class ProjectSection : int {
    General = 0,
    Geodetic = 1,
    BinningGrid = 2,
    Vessel = 3,
    Geometry = 4,
    OBN = 5,
    ShotPoints = 6,
    SurveyOffset = 7,
    LineName = 8,
    PxHeader = 9,
    GeneralInfo = 10,
    Import = 11,
    Output = 12,
    Map = 13,
};

// The display name, also the project file's section name; empty outside 0..13.
std::string GetProjectSectionName(int section);
std::string GetProjectSectionName(ProjectSection section);
// The fourteen sections in increasing order.
std::vector<ProjectSection> GetAllProjectSections();

// One changed parameter: a row of the change log, keyed by (project_section, parm_name, version).
struct ProjectParmChange {
    ProjectParmChange() = default;
    ProjectParmChange(const std::string& parm_name, const std::string& old_val, const std::string& new_val);

    int project_section = 0;
    int version = 0;
    std::string parm_name;
    std::string old_val;
    std::string new_val;
    std::string username;
    App::TDateTime dt = 0.0;
};

struct ProjectSectionChange {
    int CountParmChanges() const { return static_cast<int>(parm_changes.size()); }

    int project_section = 0;
    std::vector<ProjectParmChange> parm_changes;  // in the order added
};

// The changes between two projects, by section; a section without change has no entry.
struct ProjectChange {
    void AddParmChange(ProjectSection section, const std::string& parm_name, const std::string& old_val,
                       const std::string& new_val);
    int CountParmChanges() const;

    std::map<ProjectSection, ProjectSectionChange> sections;
};

// A named set of sections whose parameters a template carries; an absent section
// counts as not included.
struct ProjectTemplate {
    // Fills in every missing section as not included, then counts.
    int CountIncludedSections();

    std::string name;
    std::map<ProjectSection, bool> sections;
};

}  // namespace Domain
