// Templates in a scratch templates folder, written from and applied to the 3D
// example project: file names made valid, the listing, what applying changes and
// whom it tells, and failures that keep what is on disk.

#include "gui/main/admin/TemplateManager.h"

#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/TemplateManagerObserver.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Domain::ProjectSection;
using Domain::ProjectTemplate;
using Domain::TemplateManager;

// Counts the calls, so a test can tell one notice from none or several.
class CountingObserver : public Domain::TemplateManagerObserver {
public:
    void TemplateApplied() override { ++applied; }
    int applied = 0;
};

// Marks the named sections and makes no entry for the others. A template says which sections to
// take; their values come from the manager's project.
ProjectTemplate Template(const std::string& name, const std::vector<ProjectSection>& sections)
{
    ProjectTemplate projectTemplate;
    projectTemplate.name = name;
    for (ProjectSection section : sections)
        projectTemplate.sections[section] = true;
    return projectTemplate;
}

// Keeps the order of the listing, so comparing the names checks the sorting too.
std::vector<std::string> Names(const std::vector<ProjectTemplate>& templates)
{
    std::vector<std::string> names;
    for (const ProjectTemplate& listed : templates)
        names.push_back(listed.name);
    return names;
}

// Takes a copy because operator[] adds an entry for a section that is not there, which would
// change the caller's template. The result follows the order of GetAllProjectSections, not the
// order in which sections were named.
std::vector<ProjectSection> IncludedSections(ProjectTemplate projectTemplate)
{
    std::vector<ProjectSection> included;
    for (ProjectSection section : Domain::GetAllProjectSections()) {
        if (projectTemplate.sections[section])
            included.push_back(section);
    }
    return included;
}

class TemplateManagerTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        Domain::KorvatelProjectManager reader;
        // The example is read from the source tree and not written back. A fatal failure here
        // keeps the test body from running on an unread project.
        ASSERT_TRUE(reader.ReadProject(std::string(KORVATEL_SOURCE_DIR) + "/examples/survey3d/survey3d.kvprj", project))
            << reader.GetErrorText();
        templates = PathOf("Templates");
        std::filesystem::create_directories(templates);
    }

    std::string templates;
    // Managers work on this object itself and not on a copy: a change made after a manager is
    // built shows up in what it writes, and ApplyTemplate changes it in place. It is read afresh
    // for each test.
    Domain::KorvatelProject project;
    CountingObserver observer;
};

TEST_F(TemplateManagerTest, NamesAreMadeValidFileNamesAndListedAsSuch)
{
    TemplateManager manager(project, templates, &observer);
    // The slash cannot stand in a file name and becomes an underscore. CON is a reserved device
    // name on Windows and is set between underscores.
    ProjectTemplate slash = Template("a/b", {ProjectSection::Vessel});
    ProjectTemplate device = Template("CON", {ProjectSection::General});
    ASSERT_TRUE(manager.CreateTemplate(slash)) << manager.GetErrorText();
    ASSERT_TRUE(manager.CreateTemplate(device)) << manager.GetErrorText();

    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf("Templates/a_b.kvtmpl")));
    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf("Templates/_CON_.kvtmpl")));
    EXPECT_EQ(manager.GetTemplatePath("a/b"), PathOf("Templates/a_b.kvtmpl"));
    // The listing gives the names as the files have them, not as they were typed. The underscore
    // sorts before the small letters, so _CON_ comes first.
    EXPECT_EQ(Names(manager.GetTemplates()), (std::vector<std::string>{"_CON_", "a_b"}));
    // The colon is replaced as well, so "a:b" leads to the same file as "a/b". Different names can
    // meet in one file, and the check for an existing template has to see that.
    EXPECT_TRUE(manager.TemplateExists("a:b"));
    EXPECT_TRUE(manager.TemplateExists("a_b"));
    EXPECT_TRUE(manager.TemplateExists("CON"));
    // Letter case counts, and the beginning of a name is not enough.
    EXPECT_FALSE(manager.TemplateExists("A_B"));
    EXPECT_FALSE(manager.TemplateExists("a"));
}

TEST_F(TemplateManagerTest, ListsEachFileWithTheSectionsItHolds)
{
    TemplateManager manager(project, templates, nullptr);
    ProjectTemplate two = Template("Two", {ProjectSection::ShotPoints, ProjectSection::Vessel});
    ASSERT_TRUE(manager.CreateTemplate(two));
    // A file with an unknown section and one with no content are still listed, as templates that
    // include nothing.
    TestSupport::WriteFile(PathOf("Templates/Other.kvtmpl"), "[SOMETHING]\nkey=1\n");
    TestSupport::WriteFile(PathOf("Templates/Empty.kvtmpl"), "");
    // Neither a folder nor another letter case of the extension is a template.
    std::filesystem::create_directories(PathOf("Templates/Folder.kvtmpl"));
    TestSupport::WriteFile(PathOf("Templates/Upper.KVTMPL"), "[VESSEL]\nid=1\n");
    TestSupport::WriteFile(PathOf("Templates/notes.txt"), "[VESSEL]\nid=1\n");

    const std::vector<ProjectTemplate> listed = manager.GetTemplates();
    ASSERT_EQ(Names(listed), (std::vector<std::string>{"Empty", "Other", "Two"}));
    EXPECT_TRUE(IncludedSections(listed[0]).empty());
    EXPECT_TRUE(IncludedSections(listed[1]).empty());
    // The map holds an entry for all 14 sections, set to false where the file lacks one, so a
    // reader need not add missing keys.
    EXPECT_EQ(listed[1].sections.size(), 14u);
    // Created with the shot points first, it comes back with the vessel first, in the order of
    // GetAllProjectSections.
    EXPECT_EQ(IncludedSections(listed[2]), (std::vector<ProjectSection>{ProjectSection::Vessel, ProjectSection::ShotPoints}));
}

TEST_F(TemplateManagerTest, AMissingFolderListsNothing)
{
    TemplateManager manager(project, PathOf("Missing"), nullptr);
    EXPECT_TRUE(manager.GetTemplates().empty());
    EXPECT_FALSE(manager.TemplateExists("Any"));
    // An empty folder name lists nothing either, as the missing folder does.
    TemplateManager blank(project, "", nullptr);
    EXPECT_TRUE(blank.GetTemplates().empty());
}

TEST_F(TemplateManagerTest, AVesselTemplateChangesOnlyTheVesselAndTellsTheObserverOnce)
{
    // The copy differs from the project in vessel, shot points and general data, but the template
    // is written with the vessel alone. The other two changes would show up if writing or applying
    // took too much.
    Domain::KorvatelProject source = project;
    source.vessel.rx_interval = 6.25;
    source.vessel.streamer_sep = 75.0;
    source.shot_points.interval = project.shot_points.interval + 12.5;
    source.general.version_description = "Somebody else";
    TemplateManager writer(source, templates, nullptr);
    ProjectTemplate vessel = Template("Vessel only", {ProjectSection::Vessel});
    ASSERT_TRUE(writer.CreateTemplate(vessel));

    // Taken before applying, because ApplyTemplate changes project in place and the comparison
    // needs its former state.
    const Domain::KorvatelProject before = project;
    TemplateManager manager(project, templates, &observer);
    // The template as listed is applied, so its sections are those found in the file. at(0) throws
    // on an empty list, which fails the test instead of reading past the end.
    ProjectTemplate listed = manager.GetTemplates().at(0);
    ASSERT_TRUE(manager.ApplyTemplate(listed)) << manager.GetErrorText();

    EXPECT_EQ(observer.applied, 1);
    EXPECT_EQ(project.vessel, source.vessel);
    // Comparing whole projects finds changes outside the vessel that the check above would miss:
    // exactly one section may differ.
    const Domain::ProjectChange changes = Domain::KorvatelProjectManager::CompareProjects(before, project);
    ASSERT_EQ(changes.sections.size(), 1u);
    EXPECT_EQ(changes.sections.begin()->first, ProjectSection::Vessel);
}

TEST_F(TemplateManagerTest, UpdatingWritesTheProjectAsItIsNowAndAddsNoSection)
{
    TemplateManager manager(project, templates, nullptr);
    ProjectTemplate shots = Template("Shots", {ProjectSection::ShotPoints});
    ASSERT_TRUE(manager.CreateTemplate(shots));
    // Both values change after the template was made. The interval belongs to a section it holds
    // and must be written; the vessel's 3.125 must stay out.
    const double interval = project.shot_points.interval + 50.0;
    project.shot_points.interval = interval;
    project.vessel.rx_interval = 3.125;

    ProjectTemplate listed = manager.GetTemplates().at(0);
    ASSERT_TRUE(manager.UpdateTemplate(listed));
    EXPECT_EQ(IncludedSections(manager.GetTemplates().at(0)), (std::vector<ProjectSection>{ProjectSection::ShotPoints}));
    // Reads the file directly, so a vessel section written by mistake is seen even if the listing
    // passed over it.
    const App::IniSettings ini(manager.GetTemplatePath("Shots"), true, App::IniSettings::DefaultMaxListLength);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"SHOT_POINTS"}));

    // Applying to a newly made project shows which values the file carries: the new interval
    // arrives, and the vessel keeps its own rx_interval.
    Domain::KorvatelProject other;
    TemplateManager applier(other, templates, nullptr);
    ASSERT_TRUE(applier.ApplyTemplate(listed));
    EXPECT_EQ(other.shot_points.interval, interval);
    EXPECT_NE(other.vessel.rx_interval, 3.125);
}

TEST_F(TemplateManagerTest, ReplacingWritesTheNewFileBeforeTheOldOneGoes)
{
    TemplateManager manager(project, templates, nullptr);
    ProjectTemplate first = Template("First", {ProjectSection::Vessel});
    ProjectTemplate second = Template("Second", {ProjectSection::Map});
    ASSERT_TRUE(manager.CreateTemplate(first));
    ASSERT_TRUE(manager.CreateTemplate(second));

    // Under its own name: the one file is written anew with the new sections.
    ProjectTemplate same = Template("First", {ProjectSection::General, ProjectSection::Output});
    // Old and new share one path here. Removing the old file after writing would take the new one
    // with it, so equal paths have to be told apart.
    ASSERT_TRUE(manager.ReplaceTemplate(first, same));
    std::vector<ProjectTemplate> listed = manager.GetTemplates();
    ASSERT_EQ(Names(listed), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(IncludedSections(listed[0]), (std::vector<ProjectSection>{ProjectSection::General, ProjectSection::Output}));

    // Onto another: one file is left, the other's written anew.
    ProjectTemplate onto = Template("Second", {ProjectSection::Geodetic});
    // First.kvtmpl goes and Second.kvtmpl is overwritten: its section was Map and is now Geodetic.
    ASSERT_TRUE(manager.ReplaceTemplate(listed[0], onto));
    listed = manager.GetTemplates();
    ASSERT_EQ(Names(listed), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(IncludedSections(listed[0]), (std::vector<ProjectSection>{ProjectSection::Geodetic}));

    // A new file that cannot be written (its path is a folder) keeps the old one.
    std::filesystem::create_directories(PathOf("Templates/Blocked.kvtmpl"));
    ProjectTemplate blocked = Template("Blocked", {ProjectSection::Vessel});
    // Writing fails before anything is removed, so Second.kvtmpl must still be there. In the other
    // order, a failed write would lose both templates.
    EXPECT_FALSE(manager.ReplaceTemplate(listed[0], blocked));
    // The error has to name the path that could not be written, not that of the old template.
    EXPECT_NE(manager.GetErrorText().find(manager.GetTemplatePath("Blocked")), std::string::npos)
        << manager.GetErrorText();
    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf("Templates/Second.kvtmpl")));
}

TEST_F(TemplateManagerTest, AFailedApplyChangesNothingAndTellsNobody)
{
    TemplateManager manager(project, templates, &observer);
    ProjectTemplate missing = Template("Missing", {ProjectSection::Vessel});
    // A full copy, so the last check covers all that Equals compares and not just the vessel the
    // template names.
    const Domain::KorvatelProject before = project;
    EXPECT_FALSE(manager.ApplyTemplate(missing));
    EXPECT_EQ(manager.GetErrorText(), "template not found: " + manager.GetTemplatePath("Missing"));
    // The observer is told after a successful apply; a notice here would make its owner take over
    // changes that did not happen.
    EXPECT_EQ(observer.applied, 0);
    EXPECT_TRUE(project.Equals(before));
}

TEST_F(TemplateManagerTest, DeletingRemovesTheFileAndAMissingOneIsNoFailure)
{
    TemplateManager manager(project, templates, nullptr);
    ProjectTemplate gone = Template("Gone", {ProjectSection::Vessel});
    ASSERT_TRUE(manager.CreateTemplate(gone));
    EXPECT_TRUE(manager.DeleteTemplate(gone));
    EXPECT_TRUE(manager.GetTemplates().empty());
    // The file is already gone, and that is the state asked for, so the second call succeeds too
    // and leaves no error text.
    EXPECT_TRUE(manager.DeleteTemplate(gone));
    EXPECT_TRUE(manager.GetErrorText().empty());
}

TEST_F(TemplateManagerTest, WritingMakesAMissingTemplatesFolder)
{
    // Neither New nor the folder inside it exists, so writing the first template has to make both
    // levels.
    TemplateManager manager(project, PathOf("New/Templates"), nullptr);
    ProjectTemplate first = Template("First", {ProjectSection::Vessel});
    ASSERT_TRUE(manager.CreateTemplate(first)) << manager.GetErrorText();
    EXPECT_EQ(Names(manager.GetTemplates()), (std::vector<std::string>{"First"}));
}

}  // namespace
