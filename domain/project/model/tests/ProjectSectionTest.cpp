/*
 * Checks the list of project sections and the records built on it: the change log, which groups
 * parameter changes by section, and the template, which marks sections as included. The section's
 * number ties them together, since it serves as enum value, list position and sort key. The tests
 * are independent of one another.
 */
#include "domain/project/model/ProjectSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Domain::ProjectSection;

// Enum value, list position and name index must agree, so a section inserted in the middle shifts
// the ones after it. Numbers outside 0 to 13 give an empty name.
TEST(ProjectSection, NamesTheFourteenSectionsInOrder)
{
    const std::vector<std::string> expected{"General",   "Geodetic",     "Binning Grid", "Vessel", "Geometry",
                                            "OBN",       "Shot Points",  "Survey Offset", "Line Name", "Px Header",
                                            "General Info", "Import",    "Output",       "Map"};
    const std::vector<ProjectSection> sections = Domain::GetAllProjectSections();
    ASSERT_EQ(sections.size(), 14u);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(static_cast<int>(sections[i]), static_cast<int>(i));
        EXPECT_EQ(Domain::GetProjectSectionName(sections[i]), expected[i]);
    }
    EXPECT_EQ(Domain::GetProjectSectionName(9), "Px Header");
    EXPECT_EQ(Domain::GetProjectSectionName(14), "");
    EXPECT_EQ(Domain::GetProjectSectionName(-1), "");
}

// Output (12) is added before Vessel (3), yet iteration meets Vessel first because sections are
// ordered by number. Within Output the two changes keep the order they were added in. The total is
// 1 + 2 = 3.
TEST(ProjectChange, KeepsSectionsInSectionOrderAndChangesInAddedOrder)
{
    Domain::ProjectChange change;
    EXPECT_EQ(change.CountParmChanges(), 0);
    change.AddParmChange(static_cast<ProjectSection>(12), "root_file_name", "A", "B");
    change.AddParmChange(static_cast<ProjectSection>(3), "streamer_sep", "100.0", "50.0");
    change.AddParmChange(static_cast<ProjectSection>(12), "output_dxf", "1", "0");

    ASSERT_EQ(change.sections.size(), 2u);
    auto it = change.sections.begin();
    EXPECT_EQ(it->first, ProjectSection::Vessel);
    EXPECT_EQ(it->second.project_section, 3);
    ++it;
    EXPECT_EQ(it->first, ProjectSection::Output);
    const Domain::ProjectSectionChange& output = it->second;
    EXPECT_EQ(output.project_section, 12);
    ASSERT_EQ(output.CountParmChanges(), 2);
    EXPECT_EQ(output.parm_changes[0].parm_name, "root_file_name");
    EXPECT_EQ(output.parm_changes[0].old_val, "A");
    EXPECT_EQ(output.parm_changes[0].new_val, "B");
    EXPECT_EQ(output.parm_changes[1].parm_name, "output_dxf");
    EXPECT_EQ(change.CountParmChanges(), 3);
}

TEST(ProjectParmChange, ValueConstructorLeavesSectionVersionUserAndTimeEmpty)
{
    const Domain::ProjectParmChange change("bin_len", "6.25", "12.5");
    EXPECT_EQ(change.parm_name, "bin_len");
    EXPECT_EQ(change.old_val, "6.25");
    EXPECT_EQ(change.new_val, "12.5");
    EXPECT_EQ(change.project_section, 0);
    EXPECT_EQ(change.version, 0);
    EXPECT_TRUE(change.username.empty());
    EXPECT_EQ(change.dt, 0.0);
}

// Counting also changes the template: sections missing from the map are added as false, so
// afterwards 14 entries exist. A section stored as false, like Map here, is present but not
// counted.
TEST(ProjectTemplate, CountingFillsEveryMissingSectionAsNotIncluded)
{
    Domain::ProjectTemplate empty;
    EXPECT_EQ(empty.CountIncludedSections(), 0);
    ASSERT_EQ(empty.sections.size(), 14u);
    for (const auto& [section, included] : empty.sections)
        EXPECT_FALSE(included) << static_cast<int>(section);

    Domain::ProjectTemplate some;
    some.sections[ProjectSection::Geodetic] = true;
    some.sections[ProjectSection::Geometry] = true;
    some.sections[ProjectSection::Map] = false;
    EXPECT_EQ(some.CountIncludedSections(), 2);
    EXPECT_EQ(some.sections.size(), 14u);
    EXPECT_TRUE(some.sections.at(ProjectSection::Geodetic));
}

}  // namespace
