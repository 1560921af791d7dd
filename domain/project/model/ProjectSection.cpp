/*
 * Maps section numbers to names and to a full list, and keeps change records and template choices
 * in maps keyed by section. The section's integer value ties these together: it indexes the name
 * table, drives the loop that builds the list, and is copied into the change entry. Template
 * counting walks that same list.
 */
#include "domain/project/model/ProjectSection.h"

#include <array>

namespace Domain {

namespace {

constexpr int SectionCount = 14;

}  // namespace

std::string GetProjectSectionName(int section)
{
    // Position is the section's integer value, so 3 gives "Vessel". An entry moved here without
    // the enum would give sections wrong names.
    static constexpr std::array<const char*, SectionCount> names{
        "General",       "Geodetic",  "Binning Grid", "Vessel",       "Geometry", "OBN",    "Shot Points",
        "Survey Offset", "Line Name", "Px Header",    "General Info", "Import",   "Output", "Map"};
    if (section < 0 || section >= SectionCount)
        return {};
    return names[static_cast<std::size_t>(section)];
}

std::string GetProjectSectionName(ProjectSection section) { return GetProjectSectionName(static_cast<int>(section)); }

std::vector<ProjectSection> GetAllProjectSections()
{
    std::vector<ProjectSection> sections;
    for (int i = 0; i < SectionCount; ++i)
        sections.push_back(static_cast<ProjectSection>(i));
    return sections;
}

ProjectParmChange::ProjectParmChange(const std::string& name, const std::string& oldValue, const std::string& newValue)
    : parm_name(name), old_val(oldValue), new_val(newValue)
{
}

void ProjectChange::AddParmChange(ProjectSection section, const std::string& parm_name, const std::string& old_val,
                                  const std::string& new_val)
{
    // Creates the entry on a section's first change; later changes append to it.
    ProjectSectionChange& entry = sections[section];
    entry.project_section = static_cast<int>(section);
    entry.parm_changes.emplace_back(parm_name, old_val, new_val);
}

int ProjectChange::CountParmChanges() const
{
    int count = 0;
    for (const auto& [section, change] : sections)
        count += change.CountParmChanges();
    return count;
}

int ProjectTemplate::CountIncludedSections()
{
    int count = 0;
    for (ProjectSection section : GetAllProjectSections()) {
        // An existing choice is kept; a missing section is stored as false.
        if (sections.try_emplace(section, false).first->second)
            ++count;
    }
    return count;
}

}  // namespace Domain
