/*
 * Exercises KorvatelProjectManager on real files: writing, reading and applying section templates,
 * the multiuser flag, relinking input files and listing version output folders. The template tests
 * put a file in place and then look at the project object, the section map or the file itself. The
 * version tests write the project first, then add versions to it, since those calls work on the
 * same project path. Calls that should fail are also checked for what they leave behind.
 */
#include "domain/project/model/KorvatelProjectManager.h"

#include "app/IniSettings.h"
#include "domain/project/model/KorvatelProject.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestSupport::WriteFile;
using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;
using Domain::ProjectSection;
using Domain::ProjectTemplate;

class ProjectTemplates : public TestSupport::FolderTest {};

// Sections not listed stay absent from the map instead of being stored as false, which lets the
// tests see who fills them in.
ProjectTemplate Including(std::initializer_list<ProjectSection> sections)
{
    ProjectTemplate projectTemplate;
    for (ProjectSection section : sections)
        projectTemplate.sections[section] = true;
    return projectTemplate;
}

// Writing replaces the whole file, so the earlier OLD section is gone. The section names carry no
// version prefix even though the project is at version 3. The template passed in comes back with
// all 14 sections filled in.
TEST_F(ProjectTemplates, TemplateHoldsOnlyItsSectionsUnprefixed)
{
    const std::string path = PathOf("vessel.kvtmpl");
    WriteFile(path, "[OLD]\nkey=1\n");
    KorvatelProject project;
    project.current_version = 3;
    project.max_version = 3;
    ProjectTemplate projectTemplate = Including({ProjectSection::General, ProjectSection::Vessel});
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteTemplate(path, project, projectTemplate));
    const App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"GENERAL", "VESSEL"}));
    // These two belong to a project rather than to a template, so they are left out although
    // General is included.
    EXPECT_FALSE(ini.ValueExists("GENERAL", "auto_refresh"));
    EXPECT_FALSE(ini.ValueExists("GENERAL", "parms_changed_date"));
    EXPECT_EQ(projectTemplate.sections.size(), 14u);

    // A template without sections is still a successful write; it empties the file written above.
    ProjectTemplate none;
    ASSERT_TRUE(manager.WriteTemplate(path, project, none));
    EXPECT_TRUE(App::IniSettings(path, true).ReadSections().empty());
}

// The file decides the whole selection: Vessel was included before the call and must be switched
// off, because the file has no such section. Geometry and Map are the two counted.
TEST_F(ProjectTemplates, ReadingSectionsSetsExactlyThePresentOnes)
{
    const std::string path = PathOf("geo.kvtmpl");
    WriteFile(path, "[GEOMETRY]\nline_direction=10\n[MAP]\nsize=8\n");
    ProjectTemplate projectTemplate = Including({ProjectSection::Vessel});
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadTemplateSections(path, projectTemplate));
    EXPECT_EQ(projectTemplate.CountIncludedSections(), 2);
    EXPECT_TRUE(projectTemplate.sections[ProjectSection::Geometry]);
    EXPECT_TRUE(projectTemplate.sections[ProjectSection::Map]);
    EXPECT_FALSE(projectTemplate.sections[ProjectSection::Vessel]);
}

// An included section is replaced as a whole, not merged key by key. The file gives streamer_sep
// only, so rx_interval falls from 25 back to 12.5. The file's Map section is ignored because Map
// is not included.
TEST_F(ProjectTemplates, ApplyingReplacesIncludedSectionsOnly)
{
    const std::string path = PathOf("apply.kvtmpl");
    WriteFile(path, "[VESSEL]\nstreamer_sep=50\n[MAP]\nsize=8\n");
    KorvatelProject project;
    project.vessel.rx_interval = 25.0;
    project.map.size = 14;
    project.parms_changed_date = 45000.0;
    // General is included although the file has no such section, so its values are reset as well,
    // which is why the date ends at 0.
    ProjectTemplate projectTemplate = Including({ProjectSection::Vessel, ProjectSection::General});
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ApplyTemplate(path, project, projectTemplate));
    EXPECT_EQ(project.vessel.streamer_sep, 50.0);
    EXPECT_EQ(project.vessel.rx_interval, 12.5);  // absent: the new-project value
    EXPECT_EQ(project.map.size, 14);             // Map not included
    EXPECT_EQ(project.parms_changed_date, 0.0);  // a template holds no version dates
}

// The folder is missing along with the file, so the last check also catches a call that creates
// directories on the way. The failed calls must leave both the project and the earlier section
// choice as they were.
TEST_F(ProjectTemplates, MissingTemplateIsNeverCreated)
{
    const std::string path = PathOf("nowhere/missing.kvtmpl");
    KorvatelProject project;
    const KorvatelProject before = project;
    ProjectTemplate projectTemplate = Including({ProjectSection::Vessel});
    KorvatelProjectManager manager;
    EXPECT_FALSE(manager.ReadTemplateSections(path, projectTemplate));
    EXPECT_FALSE(manager.ApplyTemplate(path, project, projectTemplate));
    EXPECT_TRUE(manager.HasErrors());
    EXPECT_TRUE(project.Equals(before));
    EXPECT_TRUE(projectTemplate.sections[ProjectSection::Vessel]);
    EXPECT_FALSE(fs::exists(PathOf("nowhere")));
}

// The template starts empty and gets Map from the file, so the apply call has a section to read.
// Comparing the full text catches even a rewrite that keeps the same values.
TEST_F(ProjectTemplates, ReadingATemplateLeavesItsFileUntouched)
{
    const std::string path = PathOf("keep.kvtmpl");
    const std::string text = "[MAP]\nsize=8\n";
    WriteFile(path, text);
    ProjectTemplate projectTemplate;
    KorvatelProject project;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadTemplateSections(path, projectTemplate));
    ASSERT_TRUE(manager.ApplyTemplate(path, project, projectTemplate));
    EXPECT_EQ(TestSupport::ReadFile(path), text);
}

// A missing file and a file without the flag both read as false. Writing the flag must keep the
// other contents, here the vessel id, and must fail without creating the file when the project
// does not exist yet.
TEST_F(ProjectTemplates, MultiuserFlagIsReadAndWrittenAlone)
{
    const std::string path = PathOf("multi.kvprj");
    EXPECT_FALSE(KorvatelProjectManager::ReadMultiuserFlag(path));
    WriteFile(path, "[VESSEL]\nid=4\n");
    EXPECT_FALSE(KorvatelProjectManager::ReadMultiuserFlag(path));
    KorvatelProject project;
    project.path = path;
    project.multiuser = true;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteMultiuserFlag(project));
    EXPECT_TRUE(KorvatelProjectManager::ReadMultiuserFlag(path));
    EXPECT_EQ(App::IniSettings(path, true).ReadInteger("VESSEL", "id", 0), 4);

    project.path = PathOf("absent.kvprj");
    EXPECT_FALSE(manager.WriteMultiuserFlag(project));
    EXPECT_FALSE(fs::exists(project.path));
}

// Files are matched by name alone, ignoring case and the old folder, and Windows separators are
// understood. The stored spelling survives: given outline.txt, the path ends in Outline.TXT. A
// file whose name is not in the list keeps its path.
TEST_F(ProjectTemplates, RelinkingPointsMatchingNamesIntoTheInputFolderInEveryVersion)
{
    KorvatelProject project;
    project.path = PathOf("survey.kvprj");
    project.geometry.polyfile_parms.data_file_path = "C:\\Old\\Place\\Outline.TXT";
    project.obn.poly_file = "/elsewhere/unrelated.txt";
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    // Set after the first write, so version 1 has no line file while versions 2 and 3 do.
    // Relinking must leave the empty path empty.
    project.geometry.linefile_parms.data_file_path = "/old/lines.csv";
    ASSERT_TRUE(manager.CreateNewVersion(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    // With the middle version current, relinking has to reach both an earlier and a later one.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 2));

    KorvatelProjectManager relinker;
    ASSERT_TRUE(relinker.RelinkInputFiles(project.path, {"/unpacked/outline.txt", "/unpacked/LINES.csv"}));

    const std::string input = project.GetInputDir();
    // The relinker was given just the path, so the project in memory still holds the old names.
    // Each version is therefore read back from the file into a new object.
    for (int version : {1, 2, 3}) {
        KorvatelProject read;
        KorvatelProjectManager reader;
        ASSERT_TRUE(reader.ReadProject(project.path, read));
        ASSERT_TRUE(reader.SetCurrentVersion(read, version));
        SCOPED_TRACE(version);
        EXPECT_EQ(read.geometry.polyfile_parms.data_file_path, input + "/Outline.TXT");
        EXPECT_EQ(read.obn.poly_file, "/elsewhere/unrelated.txt");
        EXPECT_EQ(read.geometry.linefile_parms.data_file_path, version == 1 ? "" : input + "/lines.csv");
    }
}

// Version 2 is current although 3 is the highest, so a relink that walks through the versions must
// end on the one it started from. An empty file list is no error, but a missing project is, and it
// must not be created.
TEST_F(ProjectTemplates, RelinkingKeepsTheCurrentVersion)
{
    KorvatelProject project;
    project.path = PathOf("keep.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    ASSERT_TRUE(manager.SetCurrentVersion(project, 2));
    KorvatelProjectManager relinker;
    ASSERT_TRUE(relinker.RelinkInputFiles(project.path, {}));
    KorvatelProject read;
    ASSERT_TRUE(manager.ReadProject(project.path, read));
    EXPECT_EQ(read.current_version, 2);
    EXPECT_FALSE(relinker.RelinkInputFiles(PathOf("absent.kvprj"), {}));
    EXPECT_FALSE(fs::exists(PathOf("absent.kvprj")));
}

// The folder list counts down from version 3 to version 1 and is an ordered result, so callers can
// rely on the newest coming first.
TEST_F(ProjectTemplates, VersionOutputFoldersAreListedHighestFirst)
{
    KorvatelProject project;
    project.path = PathOf("out.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    const std::string output = project.GetOutputDir();
    EXPECT_EQ(manager.GetVersionOutputDirs(project),
              (std::vector<std::string>{output + "/Version_3", output + "/Version_2", output + "/Version_1"}));
}

}  // namespace
