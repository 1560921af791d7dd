/*
 * Drives the main form controller through a project's life: opening, editing, saving, copying,
 * versioning, deleting and closing, on copies of example projects on disk. The tests queue the
 * answers to coming questions in prompter.messageAnswers and the file chooser's results in
 * view.saveNames, and this must happen before the controller call that asks. Afterwards they
 * compare the return value with the collected messages, the log lines and the files. Messages and
 * log lines pile up over a test, so a test clears them where only the next step counts. Several
 * tests read the files back through separate reader objects, so that the result does not rest on
 * what the controller holds in memory.
 */
#include "gui/main/controller/tests/ControllerFixture.h"

#include "app/IniSettings.h"
#include "domain/project/data/ChangeManager.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/model/ProjectEnums.h"
#include "domain/project/model/ProjectSection.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>

namespace {

using ControllerTest::ControllerFixture;

// Gives each test a started controller on top of the common fixture. GoogleTest builds a new
// object for each test, so no open project carries over from one test to the next.
class ProjectLifeCycleTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because MakeController and StartUp need the fixture ready.
        ControllerFixture::SetUp();
        controller = MakeController();
        controller->StartUp({});
    }

    // Returns the controller's own project by reference, so a change made through it is an edit of
    // the open project. It asks the controller anew on each call and so stays right after a test
    // has replaced the controller.
    Domain::KorvatelProject& Project() { return controller->GetModel().project; }

    // Owned by the test; assigning a new controller destroys the one before it.
    std::unique_ptr<Gui::MainFormController> controller;
};

// The working folder for the life of the object.
class WorkingFolder {
public:
    // The old folder is remembered before anything changes. The switch comes last: if creating the
    // folder throws, the working folder is still the old one, which matters because no destructor
    // runs for a half-built object.
    explicit WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests in the same process do
    // not start in the wrong folder.
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    // An absolute path, as current_path returns it, so the way back does not depend on where the
    // process stands by then.
    std::filesystem::path previous;
};

// Opens and saves a project while the process stands in another folder. If relative paths were
// resolved against the working folder, the polygon file would not be found and the four nodes
// would be missing.
TEST_F(ProjectLifeCycleTest, RelativeInputPathsResolveAgainstTheProjectFolder)
{
    const std::string path = CopyExample("survey3d");
    // Needs a name: an unnamed temporary would restore the folder at the end of this statement,
    // before the project is opened.
    WorkingFolder elsewhere(folder / "elsewhere");
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_EQ(controller->GetModel().surveyPolygon.GetNodeCount(), 4);
    // Resolving the path for reading must not replace the stored text with an absolute path.
    EXPECT_EQ(Project().geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    // rfind with position 0 can match only at the start of the line, so this looks for a line
    // beginning with "Errors found".
    EXPECT_TRUE(log.end() == std::find_if(log.begin(), log.end(), [](const std::string& line) {
                    return line.rfind("Errors found", 0) == 0;
                }));
    // Nothing was edited by opening it.
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(controller->IsProjectEdited());
    ASSERT_TRUE(controller->SaveProject());
    // Reads the file from disk after the save, to show that the relative spelling was also written
    // back unchanged.
    const App::IniSettings ini(path, true);
    EXPECT_EQ(ini.ReadString("GEOMETRY", "polyfile_parms_data_file_path", ""), "Input/survey_polygon.csv");
    EXPECT_TRUE(Logged("Saved project: survey3d"));
}

// Two separate edits raise two questions, sail lines first and project second. Cancel at the first
// returns false and the second is not asked; No to both returns true, so the caller may go on
// without saving.
TEST_F(ProjectLifeCycleTest, CancelAtTheSailLineQuestionStops)
{
    ASSERT_TRUE(controller->OpenProject(CopyExample("lines2d"), false));
    // Marks the sail lines as edited; the changed interval in the next statement is what makes the
    // project itself edited.
    controller->GetModel().SetEdited();
    Project().shot_points.interval += 5.0;
    prompter.messageAnswers = {Gui::ResultCancel};
    EXPECT_FALSE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The sail lines have been edited, do you wish to save them now?"});

    // Without this the message of the cancelled round would stand in front of the two expected
    // below.
    prompter.messages.clear();
    prompter.messageAnswers = {Gui::ResultNo, Gui::ResultNo};
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The sail lines have been edited, do you wish to save them now?",
                                                    "The project has been edited, do you wish to save it now?"}));
    EXPECT_EQ(prompter.messages[1].buttons, Gui::ButtonsYesNoCancel);
    // No means going on without saving, not dropping the edit, so the sail lines still count as
    // edited.
    EXPECT_TRUE(controller->GetModel().IsEdited());
}

// Yes to the sail line question leads to the file chooser, which suggests the project's own lines
// file. The lines go to the name it returns, and only a successful write clears the edited state.
TEST_F(ProjectLifeCycleTest, EditedSailLinesAreSavedToTheChosenFile)
{
    const std::string path = CopyExample("lines2d");
    ASSERT_TRUE(controller->OpenProject(path, false));
    controller->GetModel().SetEdited();
    const std::string chosen = PathOf("projects/lines2d/Input/edited.csv");
    view.saveNames = {chosen};
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{"Input/lines.csv"});
    EXPECT_FALSE(controller->GetModel().IsEdited());
    // Finding 2001 in the text shows that content was written and not just an empty file created.
    EXPECT_NE(TestSupport::ReadFile(chosen).find("2001"), std::string::npos);

    // A file that cannot be written keeps the edits and stops.
    controller->GetModel().SetEdited();
    // lines2d.kvprj is a regular file, so nothing can be created below it, whatever the user's
    // permissions are.
    view.saveNames = {PathOf("projects/lines2d/lines2d.kvprj/x.csv")};
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_FALSE(controller->QuerySaveProject(true));
    EXPECT_TRUE(controller->GetModel().IsEdited());
    EXPECT_EQ(prompter.messages.back().kind, Gui::MessageError);
}

// A moved polygon node counts as a project edit and raises the project question, but the answer
// Yes leaves the project file byte for byte as it was. The polygon change is settled all the same,
// and no "Saved project" line is logged.
TEST_F(ProjectLifeCycleTest, PolygonEditAnsweredYesLeavesTheProjectFile)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    const std::string before = TestSupport::ReadFile(path);
    // No edited flag is set here: the change must be noticed from the node's coordinates alone.
    controller->GetModel().surveyPolygon.nodes[0].E += 10.0;
    EXPECT_TRUE(controller->IsProjectEdited());
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The project has been edited, do you wish to save it now?"});
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_FALSE(controller->GetModel().ArePolygonsChanged());
    EXPECT_FALSE(Logged("Saved project: survey3d"));
}

// Changed plot layers are written without a question when the project is queried for saving. They
// go to their own section, so other unsaved project settings are not stored along the way.
TEST_F(ProjectLifeCycleTest, PlotLayerChangeRewritesOnlyThePlotLayers)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    // Flipping the values makes a real change whatever the example project holds.
    Project().plot_layers.bin_grid_lines = !Project().plot_layers.bin_grid_lines;
    Project().plot_layers.lines_labels = !Project().plot_layers.lines_labels;
    const std::string before = TestSupport::ReadFile(path);
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_TRUE(Messages().empty());
    // A second project object filled from disk; comparing with the controller's own would not show
    // that anything was written.
    Domain::KorvatelProject reread;
    Domain::KorvatelProjectManager manager;
    ASSERT_TRUE(manager.ReadProject(path, reread));
    EXPECT_EQ(reread.plot_layers, Project().plot_layers);
    // Only the PLOT_LAYER section changed.
    const std::string after = TestSupport::ReadFile(path);
    EXPECT_NE(after, before);
    // Compares all text in front of the section header, while the check above makes sure that the
    // file did change.
    EXPECT_EQ(after.substr(0, after.find("[PLOT_LAYER]")), before.substr(0, before.find("[PLOT_LAYER]")));
}

// Walks through the refusals and then one real deletion. The open project is refused under two
// spellings, a missing file is reported by name, and an empty path returns false.
TEST_F(ProjectLifeCycleTest, CurrentProjectCannotBeDeleted)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    // Leads to the same file by way of ".." and ".", so comparing the two path strings would not
    // recognise it as the open project.
    const std::string otherSpelling = PathOf("projects/survey3d/../survey3d/./survey3d.kvprj");
    EXPECT_FALSE(controller->DeleteProject(path));
    EXPECT_FALSE(controller->DeleteProject(otherSpelling));
    const std::string missing = PathOf("projects/none.kvprj");
    EXPECT_FALSE(controller->DeleteProject(missing));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You cannot delete the current project.",
                                                    "You cannot delete the current project.",
                                                    "Unable to find the file:\n\n" + missing}));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A second copy in a folder of its own. It is not open, so deleting it succeeds and shows that
    // the refusals above depend on the project being the current one.
    const std::string other = CopyExample("survey3d", "other");
    EXPECT_TRUE(controller->DeleteProject(other));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(controller->DeleteProject(""));
}

// Deleting the current version removes its rows from the change log and opens the remaining
// version. Deleting the only version left does nothing and logs nothing.
TEST_F(ProjectLifeCycleTest, DeletingTheCurrentVersionOpensTheOther)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    // The new version becomes the current one at once, so the save below records its change under
    // version 2.
    controller->NewVersion();
    EXPECT_TRUE(Logged("Created new project version: survey3d Version 2"));
    // The versions are listed with the newest first.
    EXPECT_EQ(controller->GetVersions(), (std::vector<int>{2, 1}));
    // A parameter change of version 2 in the change log.
    Project().shot_points.interval += 5.0;
    ASSERT_TRUE(controller->SaveProject());
    // Makes sure there are rows to delete; otherwise the check for an empty list after the
    // deletion would prove nothing.
    ASSERT_FALSE(Domain::ChangeManager(Project().GetPreplotDBPath()).GetChangesOfVersion(2).empty());

    // Opening the project has already logged "Opened project: survey3d Version 1". With that line
    // still there, the check for the reopening below would pass without one.
    log.clear();
    controller->DeleteVersion(2);
    EXPECT_EQ(Project().current_version, 1);
    EXPECT_EQ(controller->GetVersions(), std::vector<int>{1});
    EXPECT_TRUE(Logged("Deleted project version: survey3d Version 2"));
    EXPECT_TRUE(Logged("Opened project: survey3d Version 1"));
    EXPECT_TRUE(Domain::ChangeManager(Project().GetPreplotDBPath()).GetChangesOfVersion(2).empty());

    // The last version stays.
    log.clear();
    controller->DeleteVersion(1);
    EXPECT_EQ(controller->GetVersions(), std::vector<int>{1});
    EXPECT_TRUE(log.empty());
}

// Each version keeps its own parameters: 12.5 is saved in version 2, version 1 still shows another
// interval, and going back to version 2 brings 12.5 back.
TEST_F(ProjectLifeCycleTest, OpenVersionReadsTheVersion)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    controller->NewVersion();
    Project().shot_points.interval = 12.5;
    ASSERT_TRUE(controller->SaveProject());
    controller->OpenVersion(1);
    EXPECT_EQ(Project().current_version, 1);
    EXPECT_NE(Project().shot_points.interval, 12.5);
    EXPECT_TRUE(Logged("Opened project: survey3d Version 1"));
    controller->OpenVersion(2);
    // An exact comparison works here because 12.5 has an exact binary form and survives being
    // written and read as text.
    EXPECT_EQ(Project().shot_points.interval, 12.5);
}

// A multiuser project opened read-only can still be saved under a new name, and the copy can then
// be saved like any other project.
TEST_F(ProjectLifeCycleTest, SaveAsOfAMultiuserProjectSavesWithoutALock)
{
    // SetUp has already started a controller without this setting, so a new one is made and
    // started after the change.
    SetSetting(true);
    controller = MakeController();
    controller->StartUp({});
    const std::string path = CopyExample("survey3d");
    MakeMultiuser(path);
    ASSERT_TRUE(controller->OpenProject(path));
    // The starting point of the test: without the read-only state, the Saveable check on the copy
    // would show nothing.
    ASSERT_TRUE(controller->GetControlStates().MultiuserReadOnly);
    // Given without an extension; Save As adds ".kvprj", and the geodetic file gets the same base
    // name, "copy.gpf".
    const std::string copy = PathOf("projects/copy");
    ASSERT_TRUE(controller->SaveProjectAs(copy));
    EXPECT_EQ(Project().path, copy + ".kvprj");
    EXPECT_TRUE(std::filesystem::exists(PathOf("projects/copy.gpf")));
    EXPECT_TRUE(controller->GetControlStates().Saveable);
    EXPECT_TRUE(controller->SaveProject());
    EXPECT_TRUE(Logged("Saved project: copy"));
}

// When the target is the open project itself, the geodetic file is both source and target of the
// copy. Opening the target for writing first would empty the source, so the size is compared
// before and after.
TEST_F(ProjectLifeCycleTest, SaveAsOntoItselfKeepsTheGeodeticFile)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    const std::string geodetic = PathOf("projects/survey3d/survey3d.gpf");
    const auto size = std::filesystem::file_size(geodetic);
    prompter.messageAnswers = {Gui::ResultYes};
    ASSERT_TRUE(controller->SaveProjectAs(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{path + "\n\nOverwrite existing file?"});
    EXPECT_EQ(std::filesystem::file_size(geodetic), size);
}

// A target that cannot be locked must be refused before the open project is touched. Both Save As
// and New Project report the same lock error, and the open project is neither saved nor closed.
TEST_F(ProjectLifeCycleTest, FailedWritesKeepTheOpenProject)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    log.clear();
    // A folder that is a file cannot hold the new project, nor its lock.
    const std::string unwritable = path + "/new.kvprj";
    // The full expected text. The lock file has the new project's base name, "new.lock", and the
    // reason is the POSIX text for a path whose parent is a file.
    const std::string refused = "Project " + unwritable + " cannot be locked: Cannot create file: " + path +
                                "/new.lock: Not a directory";
    EXPECT_FALSE(controller->SaveProjectAs(unwritable));
    EXPECT_EQ(Messages(), std::vector<std::string>{refused});
    controller->NewProject(unwritable);
    EXPECT_EQ(Messages().back(), refused);
    EXPECT_EQ(Project().path, path);
    EXPECT_FALSE(Logged("Saved project: survey3d"));
    EXPECT_FALSE(Logged("Closed project: survey3d"));
}

// Creating a project over an existing file asks first, and No leaves both the file and the empty
// controller as they were. A fresh name gets the extension, an Input folder beside it and an
// output name taken from the file name.
TEST_F(ProjectLifeCycleTest, NewProjectAsksBeforeReplacingAFile)
{
    const std::string existing = CopyExample("survey3d");
    const std::string before = TestSupport::ReadFile(existing);
    prompter.messageAnswers = {Gui::ResultNo};
    controller->NewProject(existing);
    EXPECT_EQ(Messages(), std::vector<std::string>{existing + "\n\nOverwrite existing file?"});
    EXPECT_EQ(TestSupport::ReadFile(existing), before);
    // Nothing was open before, so a path here would mean that the refused project had been opened
    // after all.
    EXPECT_TRUE(Project().path.empty());

    const std::string fresh = PathOf("projects/fresh");
    controller->NewProject(fresh);
    EXPECT_EQ(Project().path, fresh + ".kvprj");
    EXPECT_EQ(Project().output.root_file_name, "fresh");
    EXPECT_TRUE(std::filesystem::exists(fresh + ".kvprj"));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("projects/Input")));
    EXPECT_TRUE(Logged("Opened project: fresh Version 1"));

    // A path ending in a slash has no file name to create a project from, so the open project
    // stays.
    controller->NewProject(PathOf("projects/"));
    EXPECT_EQ(Project().path, fresh + ".kvprj");
}

// Unsaved edits in the Geodetic tab block both a direct save and the save question. Each returns
// false with its own text, and no save question is put to the user.
TEST_F(ProjectLifeCycleTest, GeodeticEditsMustBeSavedFirst)
{
    ASSERT_TRUE(controller->OpenProject(CopyExample("survey3d")));
    view.geodeticEdits = true;
    EXPECT_FALSE(controller->SaveProject());
    EXPECT_FALSE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please save your changes in the Geodetic tab before saving the project.",
                                                    "Please save your changes in the Geodetic tab before continuing."}));
}

// An edited project saved through the question leaves one row in the change log, carrying the user
// name from the settings.
TEST_F(ProjectLifeCycleTest, SavedChangesAreRecordedUnderTheCurrentUser)
{
    {
        // Written after SetUp has started the controller, so the name reaches the row only if the
        // settings are read again later. The inner block ends this object's life before the
        // project is opened.
        App::Settings settings(settingsPath);
        settings.settings.CurrentUser = "anna";
        settings.Save();
    }
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    Project().shot_points.interval += 5.0;
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_TRUE(controller->QuerySaveProject(true));
    const std::vector<Domain::ProjectParmChange> rows =
        Domain::ChangeManager(Project().GetPreplotDBPath()).GetChangesOfVersion(1);
    // One changed parameter must give exactly one row; the assertion also guards the index below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].username, "anna");
    EXPECT_TRUE(Logged("Saved project: survey3d"));
}

// A failed opening reports the path and keeps the open project. It must not create the missing
// file either.
TEST_F(ProjectLifeCycleTest, UnreadableProjectKeepsTheOpenOne)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    const std::string missing = PathOf("projects/missing.kvprj");
    EXPECT_FALSE(controller->OpenProject(missing));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to find project file:\n\n    " + missing});
    EXPECT_EQ(Project().path, path);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ProjectLifeCycleTest, LogLinesOfTheLifeCycle)
{
    const std::string path = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    ASSERT_TRUE(controller->SaveProject());
    controller->CloseProject();
    // Keeps the lines with " project: " in them, such as "Saved project: survey3d", and drops
    // those starting with "Warnings". Comparing whole vectors then checks the order and rules out
    // additional lines.
    std::vector<std::string> lifeCycle;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lifeCycle), [](const std::string& line) {
        return line.find(" project: ") != std::string::npos && line.rfind("Warnings", 0) != 0;
    });
    EXPECT_EQ(lifeCycle, (std::vector<std::string>{"Opened project: survey3d Version 1", "Saved project: survey3d",
                                                  "Closed project: survey3d"}));
}

}  // namespace

// The OBN source polygon is computed from the nodes at every load and never
// stored: a copy opened without its preplot database is not an edited project.
TEST_F(ProjectLifeCycleTest, OpenedOBNProjectAsksNothingUntilItsSourcePolygonMoves)
{
    const std::string path = CopyExample("obn");
    // Without the database there are no stored values to compare the computed polygon with, which
    // is the case this test is about.
    ASSERT_FALSE(std::filesystem::exists(PathOf("projects/obn/obn.db")));
    ASSERT_TRUE(controller->OpenProject(path));
    Domain::ModuleData& model = controller->GetModel();
    // At least three nodes are needed for an area; an empty polygon would look unchanged for the
    // wrong reason.
    ASSERT_GT(model.surveyPolygon.GetNodeCount(), 2);
    EXPECT_FALSE(model.ArePolygonsChanged());
    EXPECT_FALSE(controller->IsProjectEdited());
    const std::string other = CopyExample("survey3d");
    // Opening another project asks about unsaved edits first, so the empty message list shows that
    // the computed polygon did not count as one.
    ASSERT_TRUE(controller->OpenProject(other));
    EXPECT_TRUE(Messages().empty());

    // Back to the OBN project, now with its database: a moved node is an edit.
    ASSERT_TRUE(controller->OpenProject(path));
    EXPECT_TRUE(Messages().empty());
    controller->GetModel().surveyPolygon.nodes[0].E += 10.0;
    EXPECT_TRUE(controller->GetModel().ArePolygonsChanged());
    EXPECT_TRUE(controller->IsProjectEdited());
    // Cancel stops the switch: OpenProject returns false and the OBN project stays open.
    prompter.messageAnswers = {Gui::ResultCancel};
    EXPECT_FALSE(controller->OpenProject(other));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The project has been edited, do you wish to save it now?"});
    EXPECT_EQ(Project().path, path);
}

namespace {

// The source polygon file named by the project file, read by the program's own reader.
NodeVec ReadStoredSourcePolygon(const std::string& projectPath)
{
    // A model of its own, sharing no memory with the controller, so what it returns can come only
    // from the files on disk.
    Domain::ModuleData reader(App::DefaultDatabasesFolder());
    Domain::KorvatelProjectManager manager;
    // EXPECT instead of ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(manager.ReadProject(projectPath, reader.project)) << manager.GetErrorText();
    EXPECT_EQ(reader.project.obn.source_polygon, Domain::SourcePolygonMode::FromFile);
    // Works on the reader's model: the project read above names the file, and the nodes end up in
    // reader.surveyPolygon.
    Domain::ModuleCoordsFiles files(reader);
    EXPECT_TRUE(files.files.ReadSourcePolygonFile()) << files.files.GetErrorText();
    return reader.surveyPolygon.nodes;
}

// Compares two polygons node by node, in order. A failed ASSERT leaves only this helper, not the
// test that called it.
void ExpectSameNodes(const NodeVec& actual, const NodeVec& expected)
{
    // Must come before the loop, which uses the expected size to index both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance allows for rounding in the text file, yet is far below the shifts of 10
        // and 25 used in the tests, so an unmoved polygon would still fail.
        EXPECT_NEAR(actual[i].E, expected[i].E, 0.001) << i;
        EXPECT_NEAR(actual[i].N, expected[i].N, 0.001) << i;
    }
}

}  // namespace

// An OBN source polygon lives only in its file: Yes to the save question writes
// the moved polygon there and the project reads it from that file from then on.
TEST_F(ProjectLifeCycleTest, MovedOBNSourcePolygonAnsweredYesIsWrittenToItsFileAndReopened)
{
    const std::string path = CopyExample("obn");
    const std::string other = CopyExample("survey3d");
    ASSERT_TRUE(controller->OpenProject(path));
    // The polygon starts as a computed one without a file, so both settings must change before the
    // moved nodes can be read back.
    ASSERT_EQ(Project().obn.source_polygon, Domain::SourcePolygonMode::Compute);
    ASSERT_TRUE(Project().obn.poly_file.empty());
    Domain::PreplotPolygon& polygon = controller->GetModel().surveyPolygon;
    polygon.nodes[0].E += 10.0;
    // A copy, because opening the other project replaces the polygon in the model.
    const NodeVec moved = polygon.nodes;

    const std::string chosen = PathOf("projects/obn/Input/edited_sources.csv");
    prompter.messageAnswers = {Gui::ResultYes};
    view.saveNames = {chosen};
    const int refreshes = view.refreshes;
    // Switching projects raises the save question, then the file chooser, and only after the save
    // opens the other project.
    ASSERT_TRUE(controller->OpenProject(other));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The project has been edited, do you wish to save it now?"});
    // Without a file of its own the chooser suggests one in the input folder.
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{PathOf("projects/obn/Input/source_polygon.csv")});
    // Shown once with the project's new source polygon settings, once with the other project.
    EXPECT_EQ(view.refreshes, refreshes + 2);
    EXPECT_TRUE(Logged("Saved project: obn"));
    ExpectSameNodes(ReadStoredSourcePolygon(path), moved);

    // Reopened, the project shows the moved polygon, unedited: switching asks nothing.
    ASSERT_TRUE(controller->OpenProject(path));
    // The chooser returned an absolute path; the project keeps it relative to its own folder.
    EXPECT_EQ(Project().obn.poly_file, "Input/edited_sources.csv");
    ExpectSameNodes(controller->GetModel().surveyPolygon.nodes, moved);
    EXPECT_FALSE(controller->GetModel().ArePolygonsChanged());
    EXPECT_FALSE(controller->IsProjectEdited());
    ASSERT_TRUE(controller->OpenProject(other));
    // Still the one question and the one chooser call from the first switch, as neither list was
    // cleared.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(view.askedFileNames.size(), 1u);
}

// A second question after the Yes finds nothing left to save, also in a project
// that reads its source polygon from a file already and keeps that file.
TEST_F(ProjectLifeCycleTest, SavedOBNSourcePolygonIsNoLongerAnEdit)
{
    const std::string path = CopyExample("obn");
    ASSERT_TRUE(controller->OpenProject(path));
    const std::string sources = PathOf("projects/obn/Input/sources.csv");
    {
        Domain::ModuleCoordsFiles files(controller->GetModel());
        // The file name is set before the write, since the later reads look for the polygon under
        // this name.
        Project().obn.poly_file = sources;
        ASSERT_TRUE(files.files.WriteSurveyPolygonFile());
    }
    // Switches the project to reading that file. Saving and reopening then gives a starting state
    // that is unedited and comes from disk.
    Project().obn.source_polygon = Domain::SourcePolygonMode::FromFile;
    ASSERT_TRUE(controller->SaveProject());
    ASSERT_TRUE(controller->OpenProject(path));
    ASSERT_FALSE(controller->IsProjectEdited());
    const std::string before = TestSupport::ReadFile(path);

    controller->GetModel().surveyPolygon.nodes[1].N -= 25.0;
    const NodeVec moved = controller->GetModel().surveyPolygon.nodes;
    prompter.messageAnswers = {Gui::ResultYes};
    // The chooser suggests the project's own file and the answer names the same one, so no setting
    // of the project changes.
    view.saveNames = {sources};
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(view.askedFileNames, std::vector<std::string>{sources});
    ExpectSameNodes(ReadStoredSourcePolygon(path), moved);
    // The project's settings stayed: its file is not written again.
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_FALSE(controller->IsProjectEdited());
    // True without a further question: the message count below is still the one from the first
    // call.
    EXPECT_TRUE(controller->QuerySaveProject(true));
    EXPECT_EQ(Messages().size(), 1u);
}

// A cancelled chooser, or a file that cannot be written, loses nothing: the
// project stays open with its polygon still edited and its settings as they were.
TEST_F(ProjectLifeCycleTest, OBNSourcePolygonNotWrittenKeepsTheProjectOpen)
{
    const std::string path = CopyExample("obn");
    const std::string other = CopyExample("survey3d");
    const std::string blocked = PathOf("projects/obn/obn.kvprj/sources.csv");
    // An empty optional stands for a cancelled chooser. The second value lies below the project
    // file, which is no folder, so the write itself fails.
    for (const std::optional<std::string>& chosen : {std::optional<std::string>(), std::optional<std::string>(blocked)}) {
        SCOPED_TRACE(chosen.value_or("cancelled"));
        // Each round opens the project again, which brings back the computed polygon without the
        // previous round's shift.
        ASSERT_TRUE(controller->OpenProject(path));
        const std::string before = TestSupport::ReadFile(path);
        controller->GetModel().surveyPolygon.nodes[0].E += 10.0;
        prompter.messages.clear();
        prompter.messageAnswers = {Gui::ResultYes};
        view.saveNames = {chosen};
        EXPECT_FALSE(controller->OpenProject(other));
        EXPECT_EQ(Project().path, path);
        EXPECT_TRUE(controller->GetModel().ArePolygonsChanged());
        // The settings may change to FromFile only once the file is written; otherwise the project
        // would name a file that does not exist.
        EXPECT_EQ(Project().obn.source_polygon, Domain::SourcePolygonMode::Compute);
        EXPECT_TRUE(Project().obn.poly_file.empty());
        EXPECT_EQ(TestSupport::ReadFile(path), before);
        // The cancelled chooser adds no message of its own, while the failed write reports the
        // path after the question.
        const std::vector<std::string> expected =
            chosen ? std::vector<std::string>{"The project has been edited, do you wish to save it now?",
                                              "Cannot write file: " + blocked}
                   : std::vector<std::string>{"The project has been edited, do you wish to save it now?"};
        EXPECT_EQ(Messages(), expected);
        // The edit is still there to be asked about; No leaves it.
        prompter.messageAnswers = {Gui::ResultNo};
        // No lets the switch go through without saving, so the next round finds the project file
        // unchanged.
        ASSERT_TRUE(controller->OpenProject(other));
    }
}

// Save As of a project whose input folder holds a link back to the project's
// own folder ("Input/back" -> "..") and one to a large shared data folder: each
// is copied as the link, so the copy holds no copy of itself (no
// "Input/back/Input") nor of the shared files, and its links lead to the
// copy's own folder and to the shared folder.
TEST_F(ProjectLifeCycleTest, SaveAsCopiesTheInputFoldersLinksAsLinks)
{
    namespace fs = std::filesystem;
    const std::string path = CopyExample("survey3d");
    const fs::path original = fs::path(path).parent_path();
    // What following the links would copy: an earlier run's files, 2 MB of shared data.
    TestSupport::WriteFile(original / "Output/Version_1/survey3d_UTM31_V1.P190", std::string(2 << 20, 'P'));
    // 2 << 20 is 2,097,152 bytes, and the earlier run's file above is just as large.
    TestSupport::WriteFile(PathOf("shared/seabed.xyz"), std::string(2 << 20, 'S'));
    // A relative link target counts from the folder holding the link, so ".." in Input leads to
    // the project folder.
    fs::create_directory_symlink("..", original / "Input/back");
    fs::create_directory_symlink(PathOf("shared"), original / "Input/shared");
    ASSERT_TRUE(controller->OpenProject(path));
    const fs::path copy = PathOf("elsewhere/copy3d");
    ASSERT_TRUE(controller->SaveProjectAs((copy / "copy3d.kvprj").string()));
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    std::uintmax_t bytes = 0;
    // Adds up what really takes space in the copy; a name below one of the links would mean that
    // the link had been turned into a folder of copied files.
    for (const auto& [name, size] : TestSupport::RealFilesUnder(copy)) {
        EXPECT_FALSE(name.starts_with("Input/back/") || name.starts_with("Input/shared/")) << name;
        bytes += size;
    }
    // The limit of 1,048,576 bytes is half of either large file, so copying just one of them
    // breaks it.
    EXPECT_LT(bytes, 1u << 20);
    // read_symlink gives the stored target text, which must be unchanged; the equivalence check
    // then shows that it leads to the copy's folder and not to the original's.
    EXPECT_EQ(fs::read_symlink(copy / "Input/back"), fs::path(".."));
    EXPECT_TRUE(fs::equivalent(copy / "Input/back", copy));
    EXPECT_EQ(fs::read_symlink(copy / "Input/shared"), fs::path(PathOf("shared")));
    // The copy opens on its own input files.
    EXPECT_EQ(Project().path, (copy / "copy3d.kvprj").string());
    EXPECT_EQ(Project().geometry.polyfile_parms.data_file_path, "Input/survey_polygon.csv");
    EXPECT_EQ(controller->GetModel().surveyPolygon.GetNodeCount(), 4);
}

namespace {

// Save As of a project whose input files are reached through links inside its
// own folder: the copy reads a file inside its own folder, holding the
// polygon's bytes, however the link leads there; never the original's.
TEST_F(ProjectLifeCycleTest, SaveAsLeavesTheCopyReadingOnlyItsOwnFolder)
{
    namespace fs = std::filesystem;
    // Each case rearranges the original's files so that the polygon is reached through links.
    // polygonPath is the name the project uses afterwards, and the copy must keep it.
    const struct {
        std::string what;
        std::string polygonPath;  // as the project names it
        std::function<void(const fs::path& original)> make;
    } cases[] = {
        {"a link to a file of another folder of it", "Input/poly.csv",
         [](const fs::path& original) {
             fs::create_directories(original / "data");
             fs::rename(original / "Input/survey_polygon.csv", original / "data/poly.csv");
             // The target counts from the Input folder, so it leads to data/poly.csv of whichever
             // project folder holds the link.
             fs::create_symlink("../data/poly.csv", original / "Input/poly.csv");
         }},
        {"the same by its whole path", "Input/poly.csv",
         [](const fs::path& original) {
             fs::create_directories(original / "data");
             fs::rename(original / "Input/survey_polygon.csv", original / "data/poly.csv");
             // An absolute target: copied as it stands, this link would lead from the copy back
             // into the original's folder.
             fs::create_symlink(original / "data/poly.csv", original / "Input/poly.csv");
         }},
        {"a chain of links", "Input/poly.csv",
         [](const fs::path& original) {
             fs::create_directories(original / "data/kept");
             fs::rename(original / "Input/survey_polygon.csv", original / "data/kept/poly.csv");
             fs::create_directory_symlink("kept", original / "data/latest");
             fs::create_symlink("latest/poly.csv", original / "data/poly.csv");
             fs::create_symlink("../data/poly.csv", original / "Input/poly.csv");
         }},
        {"the Input folder a link", "Input/survey_polygon.csv",
         [](const fs::path& original) {
             fs::create_directories(original / "data");
             // Moves the whole folder, so the project's other input files are reached through the
             // link as well; data must exist before the rename.
             fs::rename(original / "Input", original / "data/input");
             fs::create_directory_symlink("data/input", original / "Input");
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = CopyExample("survey3d", "case" + std::to_string(++n));
        const fs::path original = fs::path(path).parent_path();
        // Read before the case moves the file away from this name.
        const std::string polygon = TestSupport::ReadFile(original / "Input/survey_polygon.csv");
        c.make(original);
        // In the first three cases the file named by the example has gone by now, and opening must
        // succeed all the same. The new name is set and saved afterwards.
        ASSERT_TRUE(controller->OpenProject(path));
        Project().geometry.polyfile_parms.data_file_path = c.polygonPath;
        ASSERT_TRUE(controller->SaveProject());
        // Drops whatever opening and saving reported, so that the check below covers Save As
        // alone.
        prompter.messages.clear();
        const fs::path copy = PathOf("elsewhere/copy" + std::to_string(n));
        ASSERT_TRUE(controller->SaveProjectAs((copy / "copy.kvprj").string()));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("Cannot copy file") != std::string::npos;
        }));
        const std::string named = Project().geometry.polyfile_parms.data_file_path;
        EXPECT_EQ(named, c.polygonPath);
        // canonical follows all links, so the place compared is where the bytes really lie. The
        // copy's folder is resolved too, as it may itself be reached through a link.
        const fs::path read = fs::canonical(copy / named);
        const fs::path copyFolder = fs::canonical(copy);
        // The added slash keeps a neighbour such as "copy10" from passing as a folder inside
        // "copy1".
        EXPECT_EQ(read.string().rfind(copyFolder.string() + "/", 0), 0u) << read;
        EXPECT_EQ(TestSupport::ReadFile(read), polygon);
        EXPECT_EQ(controller->GetModel().surveyPolygon.GetNodeCount(), 4);
        // The original's file is as it was.
        EXPECT_EQ(TestSupport::ReadFile(original / c.polygonPath), polygon);
    }
}

// A store that Save As cannot copy (the original's preplot database no
// database, a folder at the copy's database or geodetic file name) fails the
// Save As whole, naming it: no "Saved project", no copy's project file, and
// the original stays open.
TEST_F(ProjectLifeCycleTest, SaveAsThatCannotCopyAStoreFailsWhole)
{
    namespace fs = std::filesystem;
    // Each case pairs a way to make one store impossible to copy with the start of the error it
    // must produce.
    const struct {
        std::string what;
        std::function<void(const fs::path& originalDB, const fs::path& copy)> make;
        std::function<std::string(const fs::path& originalDB, const fs::path& copy)> message;
    } cases[] = {
        {"the original's database damaged",
         [](const fs::path& originalDB, const fs::path&) {
             // 8192 bytes of 'x' do not begin with a database header, so the file exists and can
             // be read but is no database.
             TestSupport::WriteFile(originalDB, std::string(8192, 'x'));
         },
         [](const fs::path& originalDB, const fs::path& copy) {
             // Ends at the colon, because the reason behind it comes from elsewhere; the test
             // compares only the start of the message.
             return "Cannot copy file: " + originalDB.string() + " to " + (copy / "copy.db").string() + ": ";
         }},
        {"a folder at the copy's database name",
         [](const fs::path&, const fs::path& copy) { fs::create_directories(copy / "copy.db"); },
         [](const fs::path&, const fs::path& copy) {
             return "Cannot write file: " + (copy / "copy.db").string() + ": Is a directory";
         }},
        {"a folder at the copy's geodetic file name",
         [](const fs::path&, const fs::path& copy) { fs::create_directories(copy / "copy.gpf"); },
         [](const fs::path&, const fs::path& copy) {
             return "Cannot write file: " + (copy / "copy.gpf").string() + ": Is a directory";
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = CopyExample("survey3d", "stores" + std::to_string(++n));
        const fs::path originalDB = fs::path(path).replace_extension(".db");
        ASSERT_TRUE(controller->OpenProject(path));
        // Saving makes sure that the original has a database, which the first case then
        // overwrites.
        ASSERT_TRUE(controller->SaveProject());
        ASSERT_TRUE(fs::exists(originalDB));
        const fs::path copy = PathOf("failed/copy" + std::to_string(n));
        fs::create_directories(copy);
        // Comes after opening and saving, which need the original intact, so the failure falls
        // into Save As.
        c.make(originalDB, copy);
        prompter.messages.clear();
        log.clear();
        EXPECT_FALSE(controller->SaveProjectAs((copy / "copy.kvprj").string()));
        // Exactly one message: the failed store and the refused Save As are reported together. It
        // also guards the index in the checks below.
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
        EXPECT_EQ(prompter.messages[0].text.rfind(c.message(originalDB, copy), 0), 0u) << prompter.messages[0].text;
        EXPECT_NE(prompter.messages[0].text.find("The project was not saved as " + (copy / "copy.kvprj").string()),
                  std::string::npos);
        EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("Saved project:", 0) == 0;
        }));
        // A project file here would offer a copy whose stores are incomplete.
        EXPECT_FALSE(fs::exists(copy / "copy.kvprj"));
        // Nothing may be left under the ".korvatel-saving" names beside the failed copy, for the
        // database or the geodetic file.
        EXPECT_FALSE(fs::exists(copy / "copy.db.korvatel-saving"));
        EXPECT_FALSE(fs::exists(copy / "copy.gpf.korvatel-saving"));
        EXPECT_EQ(Project().path, path);
    }
}

}  // namespace
