/*
 * Checks the change log that lists how two projects differ. A test edits a copy of a project, has
 * both compared, and looks at the section, the name and the old and new texts of the change found.
 * The comparison goes by the texts that would be shown, so values that read alike count as equal,
 * and fields that the log does not cover are ignored. Most tests work in memory; the last one
 * writes a project with two versions and compares the edited project with what was saved.
 */
#include "domain/project/model/KorvatelProjectManager.h"

#include "app/DateTime.h"
#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;
using Domain::ProjectChange;
using Domain::ProjectSection;

// The one change the comparison found; fails the test unless there is exactly one.
struct OnlyChange {
    // The section the change is filed under, which is not always where the field lives in the
    // model: a change in info shows up under GeneralInfo and one in graphics under Output.
    ProjectSection section;
    std::string name;
    std::string oldText;
    std::string newText;
};

// Takes the first entry of the first section, which is the only one when the count is right.
OnlyChange SingleChange(const ProjectChange& change)
{
    EXPECT_EQ(change.CountParmChanges(), 1);
    // The count check above records a failure but does not stop the test, so without this way out
    // a comparison that found nothing would read the first element of an empty container.
    if (change.sections.empty() || change.sections.begin()->second.parm_changes.empty())
        return {};
    const auto& [section, entry] = *change.sections.begin();
    const auto& parm = entry.parm_changes.front();
    return {section, parm.parm_name, parm.old_val, parm.new_val};
}

// Both sides of a comparison start from the same path, because the project name taken from it is
// compared too. Different paths would add a change of their own to every test.
KorvatelProject Base()
{
    KorvatelProject project;
    project.path = "/projects/alpha.kvprj";
    return project;
}

// Equal projects give no sections at all, not sections with empty lists.
TEST(ProjectComparison, IdenticalProjectsHaveNoChanges)
{
    const KorvatelProject a = Base();
    EXPECT_TRUE(KorvatelProjectManager::CompareProjects(a, a).sections.empty());
}

// Each case makes one edit to a default project and expects one logged change, so an edit that
// also altered a second logged value would fail.
TEST(ProjectComparison, EachChangeIsLoggedUnderItsSectionWithItsTexts)
{
    struct Case {
        const char* what;
        std::function<void(KorvatelProject&)> edit;
        ProjectSection section;
        std::string name;
        std::string oldText;
        std::string newText;
    };
    // The model holds angles in radians and the log shows degrees: pi/2 is logged as 90 and -pi/36
    // as -5.
    const double pi = 3.14159265358979323846;
    // The old texts are the defaults of a new project, so changing a default in the model changes
    // these expectations. Numbers appear without trailing zeros, flags as True or False, and
    // enumerations by their names. The coastline limits use two decimals each, and the overlay
    // list keeps a blank after every entry.
    const std::vector<Case> cases{
        {"streamer separation", [](KorvatelProject& p) { p.vessel.streamer_sep = 120.0; }, ProjectSection::Vessel,
         "streamer sep", "100", "120"},
        {"orientation in degrees", [pi](KorvatelProject& p) { p.bin_grid.orientation = pi / 2; },
         ProjectSection::BinningGrid, "orientation", "0", "90"},
        {"origin latitude", [pi](KorvatelProject& p) { p.bin_grid.origin_lat = pi / 4; },
         ProjectSection::BinningGrid, "origin lat", "0", "45"},
        {"origin longitude", [pi](KorvatelProject& p) { p.bin_grid.origin_lon = -pi / 36; },
         ProjectSection::BinningGrid, "origin lon", "0", "-5"},
        {"px header field under General Info", [](KorvatelProject& p) { p.info.client = "Client AS"; },
         ProjectSection::GeneralInfo, "client", "", "Client AS"},
        {"overlay list under Output",
         [](KorvatelProject& p) { p.graphics.graphics_files = {{"/o/wells.shp", 255, true, true}}; },
         ProjectSection::Output, "file", "", "/o/wells.shp "},
        {"survey type enumeration", [](KorvatelProject& p) { p.general.survey_type = 3; }, ProjectSection::General,
         "survey type", "3D", "3D Segmented"},
        {"flag", [](KorvatelProject& p) { p.multiuser = true; }, ProjectSection::General, "multiuser", "False",
         "True"},
        {"character", [](KorvatelProject& p) { p.shot_points.instrument_code_rcvr = 'G'; },
         ProjectSection::ShotPoints, "instrument code rcvr", "R", "G"},
        {"precision keeps its name", [](KorvatelProject& p) { p.shot_points.ndp = 2; }, ProjectSection::ShotPoints,
         "precision(ndp)", "0", "2"},
        {"coastline limits",
         [](KorvatelProject& p) { p.map.coastline_limits = App::MakeExtent(1.5, 4.5, 56.25, 58.75); },
         ProjectSection::Map, "coastline limits deg", "Emin=0.00,Emax=0.00,Nmin=0.00,Nmax=0.00",
         "Emin=1.50,Emax=4.50,Nmin=56.25,Nmax=58.75"},
        {"full-fold map layer", [](KorvatelProject& p) { p.map.layer[10] = true; }, ProjectSection::Map,
         "full-fold polygon layer", "False", "True"},
        {"project name", [](KorvatelProject& p) { p.path = "/projects/beta.kvprj"; }, ProjectSection::General,
         "project name", "alpha", "beta"},
        {"unstored output flag", [](KorvatelProject& p) { p.output.output_shapefile_polylineM_cmp = true; },
         ProjectSection::Output, "output shapefile polylineM cmp", "False", "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KorvatelProject before = Base();
        KorvatelProject after = Base();
        c.edit(after);
        const OnlyChange change = SingleChange(KorvatelProjectManager::CompareProjects(before, after));
        EXPECT_EQ(change.section, c.section);
        EXPECT_EQ(change.name, c.name);
        EXPECT_EQ(change.oldText, c.oldText);
        EXPECT_EQ(change.newText, c.newText);
    }
}

// These fields can change without leaving a trace in the log. The list serves as the record of
// what is left out on purpose, so a field added to the log has to leave it.
TEST(ProjectComparison, ValuesOutsideTheLogAreNotCompared)
{
    const std::vector<std::function<void(KorvatelProject&)>> edits{
        [](KorvatelProject& p) { p.current_version = 4; },
        [](KorvatelProject& p) { p.max_version = 4; },
        [](KorvatelProject& p) { p.version_author = "someone"; },
        [](KorvatelProject& p) { p.auto_refresh = true; },
        [](KorvatelProject& p) { p.plot_layers.lines = false; },
        [](KorvatelProject& p) { p.output.output_folder = "/elsewhere"; },
        [](KorvatelProject& p) { p.geometry.polyfile_parms.format = "EEEE NNNN"; },
        // Two enumeration values without a text render alike.
        [](KorvatelProject& p) { p.shot_points.shooting_point = 3; },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        KorvatelProject before = Base();
        // The last edit turns this 7 into a 3. Neither number has a text of its own, so both sides
        // show the same thing and no change is logged. The comparison therefore works on the shown
        // text, not on the stored number.
        before.shot_points.shooting_point = 7;
        KorvatelProject after = before;
        edits[i](after);
        EXPECT_EQ(KorvatelProjectManager::CompareProjects(before, after).CountParmChanges(), 0) << "edit " << i;
    }
}

// A list is logged as one change that carries the whole list before and after, not as one change
// per element.
TEST(ProjectComparison, ListsAreComparedByElementsAndShownLineByLine)
{
    KorvatelProject before = Base();
    Domain::ExdatParms platform;
    platform.data_file_path = "/in/platform.txt";
    before.geometry.excl_polyfile_parms = {platform};
    before.vessel.sources = {{1, -12.5, -250.0}};

    KorvatelProject formatOnly = before;
    formatOnly.geometry.excl_polyfile_parms[0].format = "EEEE NNNN";
    // Only the path of an exclusion polygon is shown, so a new format for the same path goes
    // unnoticed.
    EXPECT_EQ(KorvatelProjectManager::CompareProjects(before, formatOnly).CountParmChanges(), 0);

    KorvatelProject newPath = before;
    Domain::ExdatParms wells;
    wells.data_file_path = "/in/wells.txt";
    newPath.geometry.excl_polyfile_parms.push_back(wells);
    const OnlyChange exclusion = SingleChange(KorvatelProjectManager::CompareProjects(before, newPath));
    EXPECT_EQ(exclusion.section, ProjectSection::Geometry);
    EXPECT_EQ(exclusion.name, "exclusion polygons");
    EXPECT_EQ(exclusion.oldText, "/in/platform.txt ");
    // Each element ends with a blank and a line break stands between elements, so the text ends
    // with the blank and not with a break.
    EXPECT_EQ(exclusion.newText, "/in/platform.txt \n/in/wells.txt ");

    KorvatelProject twoSources = before;
    twoSources.vessel.sources.push_back({2, 12.5, -250.0});
    const OnlyChange sources = SingleChange(KorvatelProjectManager::CompareProjects(before, twoSources));
    EXPECT_EQ(sources.section, ProjectSection::Vessel);
    EXPECT_EQ(sources.name, "sources");
    EXPECT_EQ(sources.oldText, "1: X=-12.50, Y=-250.00 ");
    // The number in front is the id of the source, and X and Y are given with two decimals.
    EXPECT_EQ(sources.newText, "1: X=-12.50, Y=-250.00 \n2: X=12.50, Y=-250.00 ");
}

// Paths and colours are logged as separate entries: with the path unchanged only "file colour"
// appears, and its text repeats the path so that the reader can tell which overlay is meant.
TEST(ProjectComparison, OverlayColourChangeIsLogged)
{
    KorvatelProject before = Base();
    before.graphics.graphics_files = {{"/o/pipes.dxf", 255, true, true}};
    KorvatelProject after = before;
    after.graphics.graphics_files[0].colour = 65280;
    const OnlyChange change = SingleChange(KorvatelProjectManager::CompareProjects(before, after));
    EXPECT_EQ(change.section, ProjectSection::Output);
    EXPECT_EQ(change.name, "file colour");
    EXPECT_EQ(change.oldText, "/o/pipes.dxf: 255 ");
    EXPECT_EQ(change.newText, "/o/pipes.dxf: 65280 ");
}

// The edits are made in mixed order to show that the log does not follow it. The map is edited
// first and comes last, and rx_interval is set before streamer_sep but listed after it.
TEST(ProjectComparison, ChangesRunInSectionOrderAndTableOrder)
{
    const KorvatelProject before = Base();
    KorvatelProject after = Base();
    after.map.size = 12;
    after.vessel.rx_interval = 25.0;
    after.vessel.streamer_sep = 50.0;
    after.general.is_4d_base = true;
    const ProjectChange change = KorvatelProjectManager::CompareProjects(before, after);
    std::vector<std::string> names;
    for (const auto& [section, entry] : change.sections)
        for (const auto& parm : entry.parm_changes)
            names.push_back(parm.parm_name);
    EXPECT_EQ(names, (std::vector<std::string>{"is 4D base", "streamer sep", "rx interval", "annotation size"}));
}

// Compares a project in memory with its own file, which holds versions 1 and 2 at that point.
TEST(ProjectComparison, SavedProjectGivesTheOldTexts)
{
    const fs::path folder = fs::temp_directory_path() / "korvatel_projectcomparison_saved";
    // Clears what a stopped run may have left behind: a failed ASSERT below returns before the
    // clean-up at the end.
    fs::remove_all(folder);
    fs::create_directories(folder);
    KorvatelProject project;
    project.path = (folder / "saved.kvprj").string();
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    // Changed in memory only, after version 2 was stored, so the file still holds 100.
    project.vessel.streamer_sep = 120.0;

    KorvatelProjectManager comparer;
    // Set to another version than the open one on purpose. The comparison has to switch to the
    // project's version 2 by itself and stay there, as the check on GetVersion confirms.
    comparer.SetVersion(1);
    const OnlyChange change = SingleChange(comparer.GetChangesAgainstSavedProject(project));
    EXPECT_EQ(change.name, "streamer sep");
    EXPECT_EQ(change.oldText, "100");
    EXPECT_EQ(change.newText, "120");
    EXPECT_EQ(comparer.GetVersion(), 2);
    fs::remove_all(folder);
}

}  // namespace
