// Journeys through the main window with a project of several versions: Save As
// takes every version along, each with its sections, its input files and its
// lines, and the copy opens each version as the original does; saved over
// another project it replaces that one whole, a run of it killed before its end
// included; saved beside the original it is never taken for it by a run's
// recovery; and a project opened (or a version opened) and closed untouched
// asks nothing.

#include "gui/main/window/tests/MainWindowJourney.h"

#include "app/IniSettings.h"
#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/tests/ChildRun.h"
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the window shows of the open version: its settings and its plot's lines.
struct VersionShown {
    ::BinGridParms binGrid;
    int surveyCRS = 0;
    double lineDirection = 0.0;
    std::size_t sailLines = 0;
    std::string gridKm;

    bool operator==(const VersionShown& other) const
    {
        return binGrid == other.binGrid && surveyCRS == other.surveyCRS && lineDirection == other.lineDirection &&
               sailLines == other.sailLines && gridKm == other.gridKm;
    }
};

std::ostream& operator<<(std::ostream& out, const VersionShown& shown)
{
    return out << "bin width " << shown.binGrid.bin_wid << ", origin " << shown.binGrid.origin_E << " "
               << shown.binGrid.origin_N << ", CRS " << shown.surveyCRS << ", direction " << shown.lineDirection
               << ", " << shown.sailLines << " sail lines, \"" << shown.gridKm << "\"";
}

std::vector<std::string> Captions(const QMenu* menu)
{
    std::vector<std::string> captions;
    for (const QAction* action : menu->actions())
        captions.push_back(action->text().toStdString());
    return captions;
}

// The first column of every row of the query, one text.
std::string Rows(const fs::path& database, const std::string& sql)
{
    DB::SQLite store(database.string(), DB::SQLite::ModeReadOnly);
    std::string rows;
    if (const std::unique_ptr<DB::SQLiteResult> result = store.Select(sql))
        do
            rows += result->GetText(0) + ";";
        while (result->Next());
    return rows;
}

// Per version (and type), how many rows of the table.
std::string RowsPerVersion(const fs::path& database, const std::string& table, bool byType = true)
{
    const std::string keys = byType ? "version, type" : "version";
    return Rows(database, "select " + std::string(byType ? "version || ':' || type" : "version") +
                              " || '=' || count(*) from " + table + " group by " + keys + " order by " + keys);
}

class ProjectVersionsJourneyTest : public Journey::MainWindowJourney {
protected:
    // The 3D example with three versions, each run: version 1 with a manual bin
    // width of 12.5 m, version 2 of 20 m with the lines at 30°, version 3 at 60°.
    // Version 1 is the final one, version 3 open.
    void MakeThreeVersions(const std::string& name)
    {
        Start("survey3d", name);
        ASSERT_TRUE(ShowSetupPage("Bin Grid"));
        ASSERT_TRUE(Choose(Beside<QComboBox>("Bin width acrossline:", SetupPage("Bin Grid")), "Manual"));
        Type(Named<QLineEdit>("BinGridBinWidth"), "12.5");
        RunSaved();
        ASSERT_TRUE(ChooseMenu({"Version", "New Version"}));
        ASSERT_TRUE(ShowSetupPage("Bin Grid"));
        Type(Named<QLineEdit>("BinGridBinWidth"), "20");
        ASSERT_TRUE(ShowSetupPage("Geometry"));
        Type(Beside<QLineEdit>("Direction (degrees):", SetupPage("Geometry")), "30");
        RunSaved();
        ASSERT_TRUE(ChooseMenu({"Version", "New Version"}));
        ASSERT_TRUE(ShowSetupPage("Geometry"));
        Type(Beside<QLineEdit>("Direction (degrees):", SetupPage("Geometry")), "60");
        RunSaved();
        ASSERT_EQ(Captions(Window().MainMenuVersionOpenVersion),
                  (std::vector<std::string>{"Version 3", "Version 2", "Version 1 (final)"}));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }

    // Run, the edit saved first (OK).
    void RunSaved()
    {
        prompter.messageAnswers = {Gui::ResultOk};
        ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
        ASSERT_EQ(Messages(), std::vector<std::string>{Gui::SaveBeforeRunText});
        prompter.messages.clear();
    }

    VersionShown Shown()
    {
        const Domain::ModuleData& model = Window().Controller().GetModel();
        VersionShown shown;
        shown.binGrid = model.project.bin_grid;
        shown.surveyCRS = model.project.geodetic.selected_crs_code;
        shown.lineDirection = model.project.geometry.line_direction;
        shown.sailLines = model.lines[Domain::SailLines].size();
        auto* bar = Named<QStatusBar>("StatusBar", Window().PlotWindow());
        const QList<QLabel*> panels = bar != nullptr ? bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                                                     : QList<QLabel*>();
        if (panels.size() > 6)
            shown.gridKm = panels[6]->text().toStdString();
        return shown;
    }

    // Each version opened from the Version menu, asking nothing: what the window showed of it.
    std::map<std::string, VersionShown> OpenEachVersion()
    {
        std::map<std::string, VersionShown> versions;
        for (const std::string& caption : Captions(Window().MainMenuVersionOpenVersion)) {
            EXPECT_TRUE(ChooseMenu({"Version", "Open Version", QString::fromStdString(caption)})) << caption;
            EXPECT_EQ(Messages(), std::vector<std::string>{}) << caption;
            versions[caption] = Shown();
        }
        return versions;
    }

    void OpenVersion(int version)
    {
        for (const std::string& caption : Captions(Window().MainMenuVersionOpenVersion))
            if (caption.rfind("Version " + std::to_string(version), 0) == 0) {
                ASSERT_TRUE(ChooseMenu({"Version", "Open Version", QString::fromStdString(caption)}));
            }
        ASSERT_EQ(Project().current_version, version);
    }

    // "korvatel --run" on the project killed as it writes its files.
    void KillARunAsItWrites(const std::string& project)
    {
        RunTestSupport::ChildRun::Options options;
        options.environment = {{"KORVATEL_PAUSE_AT", "writing"}, {"TMPDIR", PathOf("")}};
        RunTestSupport::ChildRun run(project, PathOf("killed.log"), options);
        ASSERT_TRUE(run.WaitForPause("writing")) << run.errorText << run.Log();
        run.Signal(SIGKILL);
        ASSERT_EQ(run.Wait(), 128 + SIGKILL);
    }

    static std::vector<Domain::KorvatelProject> VersionsOf(const std::string& path)
    {
        std::vector<Domain::KorvatelProject> versions;
        Domain::KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProjectVersions(path, versions)) << manager.GetErrorText();
        return versions;
    }
};

TEST_F(ProjectVersionsJourneyTest, SaveAsTakesEveryVersionAndTheCopyOpensEachAsTheOriginalDoes)
{
    const struct {
        const char* name;
        int openVersion;
        bool besideTheOriginal;
    } cases[] = {
        {"middle", 2, false},  // the current version not the last, the final one not the current
        {"first", 1, true},    // an older version open, the copy beside the original
        {"last", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeThreeVersions(c.name);
        if (HasFatalFailure())
            return;
        const std::string original = ProjectPath();
        const std::map<std::string, VersionShown> originalShows = OpenEachVersion();
        OpenVersion(c.openVersion);

        const fs::path folder = c.besideTheOriginal ? fs::path(original).parent_path() : fs::path(PathOf("copies")) / c.name;
        const std::string copy = (folder / "copy.kvprj").string();
        prompter.dialogAnswers = {ProjectNameAndFolder("copy", folder.string())};
        ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
        ASSERT_EQ(Project().path, copy);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_EQ(Project().current_version, c.openVersion);

        // The copy's project file holds every section of the original's, and each
        // version as the original holds it; none of them is run.
        const std::vector<std::string> originalSections = App::IniSettings(original, true).ReadSections();
        const std::vector<std::string> copySections = App::IniSettings(copy, true).ReadSections();
        std::vector<std::string> missing;
        for (const std::string& section : originalSections)
            if (std::find(copySections.begin(), copySections.end(), section) == copySections.end())
                missing.push_back(section);
        EXPECT_EQ(missing, std::vector<std::string>{});
        const std::vector<Domain::KorvatelProject> originalVersions = VersionsOf(original);
        const std::vector<Domain::KorvatelProject> copyVersions = VersionsOf(copy);
        ASSERT_EQ(copyVersions.size(), 3u);
        ASSERT_EQ(originalVersions.size(), 3u);
        for (std::size_t v = 0; v < copyVersions.size(); ++v) {
            const Domain::KorvatelProject& was = originalVersions[v];
            const Domain::KorvatelProject& is = copyVersions[v];
            SCOPED_TRACE("version " + std::to_string(is.current_version));
            EXPECT_EQ(is.current_version, was.current_version);
            EXPECT_TRUE(is.bin_grid == was.bin_grid);
            EXPECT_TRUE(is.geodetic == was.geodetic);
            EXPECT_TRUE(is.vessel == was.vessel);
            EXPECT_EQ(is.geometry.line_direction, was.geometry.line_direction);
            EXPECT_EQ(is.general.version_description, was.general.version_description);
            EXPECT_EQ(is.final_version, 1);
            EXPECT_EQ(is.preplot_last_run_date, 0.0);
            EXPECT_GT(was.preplot_last_run_date, 0.0);
            // Its input file: the original's bytes, its own file.
            const std::string polygon = Domain::ResolveInputPath(folder.string(), is.geometry.polyfile_parms.data_file_path);
            EXPECT_EQ(TestSupport::ReadFile(polygon),
                      TestSupport::ReadFile(Domain::ResolveInputPath(fs::path(original).parent_path().string(),
                                                                     was.geometry.polyfile_parms.data_file_path)));
            if (c.besideTheOriginal) {
                EXPECT_EQ(is.geometry.polyfile_parms.data_file_path, "Input/survey_polygon-2.csv");
            }
        }
        // Its databases: each version's lines, polygons and change records; the CRSs and the bin grid.
        const fs::path originalDB = fs::path(original).replace_extension(".db");
        const fs::path copyDB = fs::path(copy).replace_extension(".db");
        const std::string originalLines = RowsPerVersion(originalDB, "preplot_line");
        for (const char* sailLines : {"1:0=", "2:0=", "3:0="})
            ASSERT_NE(originalLines.find(sailLines), std::string::npos) << originalLines;
        EXPECT_EQ(RowsPerVersion(copyDB, "preplot_line"), originalLines);
        EXPECT_EQ(RowsPerVersion(copyDB, "preplot_polygon"), RowsPerVersion(originalDB, "preplot_polygon"));
        EXPECT_EQ(RowsPerVersion(copyDB, "project_parm_change", false),
                  RowsPerVersion(originalDB, "project_parm_change", false));
        const fs::path originalGPF = fs::path(original).replace_extension(".gpf");
        const fs::path copyGPF = fs::path(copy).replace_extension(".gpf");
        for (const char* sql : {"select coord_ref_sys_code from epsg_coordinatereferencesystem order by 1",
                                "select coord_op_code || ' ' || coord_op_name from epsg_coordoperation order by 1"})
            EXPECT_EQ(Rows(copyGPF, sql), Rows(originalGPF, sql)) << sql;

        // The copy lists and opens each version as the original does, asking
        // nothing, the mark off; and again after a restart.
        EXPECT_EQ(Captions(Window().MainMenuVersionOpenVersion),
                  (std::vector<std::string>{"Version 3", "Version 2", "Version 1 (final)"}));
        EXPECT_FALSE(MarkShown());
        EXPECT_EQ(OpenEachVersion(), originalShows);
        ASSERT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        StartOn(copy);
        EXPECT_EQ(Project().path, copy);
        EXPECT_EQ(OpenEachVersion(), originalShows);
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        // The original is as it was.
        EXPECT_EQ(VersionsOf(original).size(), 3u);
        prompter.messages.clear();
    }
}

// Saved over another project of two versions whose run was killed while it wrote
// its files: that run is undone first, so that its journal, under the name the
// copy now has, never puts the other project's stores back over the copy's (the
// database its run made would go); the copy replaces the other project whole,
// in the window and when it opens again.
TEST_F(ProjectVersionsJourneyTest, SaveAsOverAProjectWhoseRunWasKilledReplacesItWhole)
{
    const std::string target = fs::weakly_canonical(CopyExample("survey3d", "target")).string();
    const fs::path targetFolder = fs::path(target).parent_path();
    {
        Domain::KorvatelProject project;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(target, project)) << manager.GetErrorText();
        ASSERT_TRUE(manager.CreateNewVersion(project)) << manager.GetErrorText();
    }
    KillARunAsItWrites(target);
    const std::vector<std::string> journals = RunTestSupport::NamesStarting(targetFolder, ".korvatel-journal-");
    ASSERT_EQ(journals.size(), 1u);

    const std::string original = Start("survey3d", "original");
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const std::string originalLines =
        RowsPerVersion(fs::path(original).replace_extension(".db"), "preplot_line");
    ASSERT_NE(originalLines.find("1:0="), std::string::npos) << originalLines;
    const std::size_t sailLines = Window().Controller().GetModel().lines[Domain::SailLines].size();
    ASSERT_GT(sailLines, 0u);
    const auto saveOverTheTarget = [&] {
        prompter.messages.clear();
        prompter.messageAnswers = {Gui::ResultYes};
        prompter.dialogAnswers = {ProjectNameAndFolder("target", targetFolder.string())};
        ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    };

    // A journal that cannot be read refuses the Save As, naming it: the open
    // project stays open, the project file and the journal as they were.
    const fs::path journal = targetFolder / journals[0] / "journal";
    const std::string journalText = TestSupport::ReadFile(journal);
    TestSupport::WriteFile(journal, journalText.substr(0, journalText.size() - 1));
    const std::string targetText = TestSupport::ReadFile(target);
    saveOverTheTarget();
    EXPECT_EQ(Project().path, original);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              target + "\n\nOverwrite existing file?",
                              "Cannot undo the run of " + target + " that ended before it was complete (" +
                                  (targetFolder / journals[0]).string() + "): the journal " + journal.string() +
                                  " cannot be read: it is damaged (its last line is cut)"}));
    EXPECT_EQ(TestSupport::ReadFile(target), targetText);
    EXPECT_EQ(TestSupport::ReadFile(journal), journalText.substr(0, journalText.size() - 1));

    TestSupport::WriteFile(journal, journalText);
    saveOverTheTarget();
    ASSERT_EQ(Project().path, target);
    EXPECT_EQ(Messages(), std::vector<std::string>{target + "\n\nOverwrite existing file?"});
    EXPECT_EQ(RunTestSupport::NamesStarting(targetFolder, ".korvatel-journal-"), std::vector<std::string>{});
    EXPECT_EQ(RunTestSupport::NamesStarting(targetFolder / "Output" / "Version_1", ".korvatel-run-"),
              std::vector<std::string>{});

    const fs::path database = fs::path(target).replace_extension(".db");
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "saved");
        if (reopened) {
            ASSERT_TRUE(CloseWindow());
            StartOn(target);
            ASSERT_EQ(Project().path, target);
            EXPECT_EQ(Messages(), std::vector<std::string>{}) << LogText();
        }
        ASSERT_TRUE(fs::exists(database));
        EXPECT_EQ(RowsPerVersion(database, "preplot_line"), originalLines);
        EXPECT_EQ(VersionsOf(target).size(), 1u);
        EXPECT_EQ(Captions(Window().MainMenuVersionOpenVersion), std::vector<std::string>{"Version 1 (final)"});
        EXPECT_EQ(Window().Controller().GetModel().lines[Domain::SailLines].size(), sailLines);
        prompter.messages.clear();
    }
}

// A copy saved beside the original has a database of its own, which the run's
// recovery never takes for the original's (it tells a renamed project by its
// database): with the original's files removed since, the copy's opening leaves
// a killed run of the original alone, saying how to put it back, and the copy's
// run leaves every file the original's last run placed, and its list of them.
TEST_F(ProjectVersionsJourneyTest, ACopySavedBesideTheOriginalIsNeverTakenForItOnceTheOriginalIsGone)
{
    const std::string original = Start();
    const fs::path folder = fs::path(original).parent_path();
    const fs::path version = folder / "Output" / "Version_1";
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    const std::map<std::string, std::string> placed = TestSupport::FilesOf(version, true);
    ASSERT_EQ(placed.count(Domain::PreplotRunJournal::PlacedListName("survey3d.kvprj")), 1u);
    prompter.messages.clear();
    prompter.dialogAnswers = {ProjectNameAndFolder("copy", folder.string())};
    ASSERT_TRUE(ChooseMenu({"File", "Save As"}));
    const std::string copy = (folder / "copy.kvprj").string();
    ASSERT_EQ(Project().path, copy);
    const std::string copyLines = RowsPerVersion(folder / "copy.db", "preplot_line");
    ASSERT_EQ(copyLines, RowsPerVersion(folder / "survey3d.db", "preplot_line"));
    ASSERT_TRUE(CloseWindow());

    KillARunAsItWrites(original);
    const std::vector<std::string> journals = RunTestSupport::NamesStarting(folder, ".korvatel-journal-");
    ASSERT_EQ(journals.size(), 1u);
    for (const char* extension : {".kvprj", ".db", ".gpf"})
        ASSERT_TRUE(fs::remove(folder / (std::string("survey3d") + extension)));
    prompter.messages.clear();
    StartOn(copy);
    const std::string journal = (folder / journals[0]).string();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Cannot undo the run of " + copy + " that ended before it was complete (" + journal +
                  "): it is a run of survey3d.kvprj, which is no longer in the folder, and nothing tells it to be "
                  "this project's: if this project was renamed from survey3d.kvprj, give its files back their names "
                  "(survey3d.kvprj, survey3d.db, survey3d.gpf) and open or run it there, which puts that run back, "
                  "then rename them again; if survey3d.kvprj was removed, remove " + journal});
    EXPECT_EQ(RunTestSupport::NamesStarting(folder, ".korvatel-journal-"), journals);
    EXPECT_EQ(RowsPerVersion(folder / "copy.db", "preplot_line"), copyLines);

    // As the message says; then the copy's run.
    fs::remove_all(journal);
    prompter.messages.clear();
    prompter.openAnswers = {{copy}};
    ASSERT_TRUE(ChooseMenu({"File", "Open"}));
    ASSERT_EQ(Project().path, copy);
    ASSERT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded) << LogText();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    const std::map<std::string, std::string> after = TestSupport::FilesOf(version, true);
    for (const auto& [name, bytes] : placed) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    EXPECT_EQ(after.count(Domain::PreplotRunJournal::PlacedListName("copy.kvprj")), 1u);
}

TEST_F(ProjectVersionsJourneyTest, AProjectOpenedOrAVersionOpenedAndClosedUntouchedAsksNothing)
{
    const struct {
        const char* name;
        std::function<std::string()> copy;
    } cases[] = {
        {"survey3d", [this] { return CopyExample("survey3d"); }},
        {"obn", [this] { return CopyExample("obn"); }},
        {"corridor", [this] { return CopyExample("corridor"); }},
        {"lines2d", [this] { return CopyExample("lines2d"); }},
        {"circle", [this] { return CopyExample("circle"); }},
        {"base4d", [this] { return CopyExample("base4d"); }},
        // Its bin grid origin was once filled in with the polygon's centre at
        // opening, before its first run brought its CRS into the geodetic file.
        {"in US feet, not run", [this] { return CopyInUSFeet(false, "tx2278"); }},
        {"in US feet, run", [this] { return CopyInUSFeet(true, "tx2278run"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fs::weakly_canonical(c.copy()).string();
        const std::string bytes = TestSupport::ReadFile(path);
        StartOn(path);
        prompter.messages.clear();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::ReadFile(path), bytes);

        // A second version, the first opened again, closed: nothing asked.
        StartOn(path);
        ASSERT_TRUE(ChooseMenu({"Version", "New Version"}));
        WaitForRun();
        ASSERT_EQ(Project().current_version, 2);
        prompter.messages.clear();
        OpenVersion(1);
        WaitForRun();
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        const std::string versioned = TestSupport::ReadFile(path);
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::ReadFile(path), versioned);
        prompter.messages.clear();
    }
}

}  // namespace
