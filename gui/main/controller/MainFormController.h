#pragma once
// The main window's controller: start-up and shut-down, the reactions to project
// changes, the project life cycle (new, open, save, close, delete, versions), the
// preplot run control and the commands of the menus and buttons. It owns the open
// project's model, the logger, the project state manager and the worker of the
// last run; it shows the window through MainFormView, opens forms through
// MainFormDialogs and asks the user through the installed prompter. GUI thread
// only (the run's notices arrive there through the GUI dispatcher); no GUI
// toolkit. Destroy it only while no run is active.

#include "app/ThreadedProcessThread.h"
#include "domain/preplot/compute/PreplotProcessor.h"
#include "domain/project/data/ProjectStateManager.h"
#include "domain/project/data/TemplateManagerObserver.h"
#include "gui/main/controller/ProjectChangeKind.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Logger;

namespace App {
class FileLock;
class ModuleErrorHandler;
class Settings;
}  // namespace App
namespace Domain {
class KorvatelProject;
class ModuleData;
class PreplotRunJournal;
struct ExdatParms;
struct PreplotPolygon;
class UserManager;
}  // namespace Domain

namespace Gui {

class MainFormDialogs;
class MainFormView;
struct ImportP6Options;
struct OnlineServicesDialogParms;

// What the commands that need a project say while none is open.
inline constexpr const char* NoProjectText = "Open or create a project first";
// Asked before a run of a project edited since it was saved.
inline constexpr const char* SaveBeforeRunText =
    "The project has been edited. The run uses the project as it is saved: it is saved before the run.";
// Asked before what leaves the project (closing, opening another, a version)
// while its lines, or its parameters and polygons, were edited and not saved.
inline constexpr const char* SaveEditedLinesText = "The sail lines have been edited, do you wish to save them now?";
inline constexpr const char* SaveEditedProjectText = "The project has been edited, do you wish to save it now?";
// Asked before a run of a 2D survey whose lines were edited on the plot since
// the line file was saved.
inline constexpr const char* SaveLinesBeforeRunText =
    "The sail lines have been edited on the plot. The run reads them from the line file.\n\n"
    "Save them to the line file, and the project, before the run (Yes), or run on the line file as it is "
    "and keep the edits on the plot unsaved (No)?";
// Told after a Save As that could not copy every input file into the new
// project's folder: the lines of the files it could not copy follow.
inline constexpr const char* CopyFailuresHeading =
    "The new project is saved, but these files could not be copied into its folder:";
inline std::string CopyFailuresText(const std::vector<std::string>& failures)
{
    std::string text = CopyFailuresHeading;
    text += "\n";
    for (const std::string& failure : failures)
        text += "\n" + failure;
    return text;
}

// How the last run launched by the controller ended.
enum class RunOutcome {
    None,          // no run launched yet
    NotStarted,    // refused by the project check, the save question or the process set-up
    Succeeded,     // no errors and at least one line stored (warnings allowed)
    Failed,        // ended with errors
    NothingStored, // no errors, but no line stored
    Aborted,       // cancelled by the user
    LeftChanged,   // failed or cancelled, and the project could not be put back as it was
    LeftHiddenFolders,  // succeeded, but a hidden folder of the run could not be removed (the next run or opening does)
};

class MainFormController : public App::ThreadedProcessClient,
                           public Domain::TemplateManagerObserver,
                           public Domain::PreplotProcessObserver {
public:
    // The view is not owned. The settings file at settingsPath (empty: the
    // application settings file) gives the databases folder of the model.
    explicit MainFormController(MainFormView* view, std::string settingsPath = {});
    ~MainFormController();
    MainFormController(const MainFormController&) = delete;
    MainFormController& operator=(const MainFormController&) = delete;

    void SetLogger(std::unique_ptr<Logger> logger);
    Logger* GetLogger() const { return logger.get(); }
    // The open project's model, for display.
    const Domain::ModuleData& GetModel() const { return *model; }
    Domain::ModuleData& GetModel() { return *model; }

    // Run once: multi-user mode from the settings, then the project named by the
    // first argument when that file exists (else a warning), else the last project.
    void StartUp(const std::vector<std::string>& arguments);
    // Multi-user mode from the settings, as StartUp takes it (the batch command,
    // which has no start-up).
    void ReadMultiuserMode();
    // The open project's path into the settings' CurrentProject, then CloseProject.
    void ShutDown(App::Settings& settings);
    ControlStates GetControlStates() const;
    void ProjectChanged(ProjectChangeKind kind);

    // Project life cycle. Operations that leave the open project first ask
    // QuerySaveProject and stop when it answers false.
    //
    // True when the new project was written and is now the open one; false when
    // the save question, the overwrite question or the write stopped it, the open
    // project staying open.
    bool NewProject(const std::string& path);
    // A missing file is refused with a warning; an unreadable one with the reason,
    // the open project staying open. autoRun false suppresses the automatic run
    // after opening a 2D-geometry project (the batch command).
    bool OpenProject(const std::string& path, bool autoRun = true);
    bool SaveProject();
    bool SaveProjectAs(const std::string& path);
    bool DeleteProject(const std::string& path);
    void CloseProject();
    // True when the caller may go on: nothing was edited, the edits were saved, or
    // the user chose not to save them.
    bool QuerySaveProject(bool compareParameters);
    // Before the survey inputs are read from another file (or their file again),
    // which takes the place of the polygons edited on the plot, and of a
    // 2D-geometry survey's edited lines when withLines (the line file replaced):
    // true when the change may go on. Edits not yet in their files are asked
    // about as leaving the project asks (the lines' question, else the
    // project's); Yes writes them into the files the user confirms, as the plot's
    // Save File does, and goes on; No lets them go and goes on; Cancel stops
    // the change.
    bool QuerySavePlotEdits(bool withLines);
    void ReloadProject(bool refreshView, bool fullReload);
    bool IsProjectEdited();
    std::vector<int> GetVersions();
    // inMemory reads the version without making it the file's current version,
    // as a read-only user does (the batch command's --version).
    void OpenVersion(int version, bool inMemory = false);
    void NewVersion();
    void DeleteVersion(int version);

    // The forms the controller opens (not owned); none: the commands that open
    // forms do nothing.
    void SetDialogs(MainFormDialogs* dialogs) { this->dialogs = dialogs; }
    // The databases folder of the model and of the runs, in place of the
    // settings' one (the batch command's tests).
    void SetDatabasesFolder(const std::string& folder);

    // Preplot run control. linkSwap is the secondary CRS's link-swap flag as the
    // project holds it (the window's setup frame saves it there, the batch command
    // reads it from the file); an automatic run uses the model's polygons (and a
    // 2D-geometry survey's lines) and writes no output files.
    void RunPreplot(bool linkSwap, bool automatic);
    // The automatic run after opening a 2D-geometry project: inputs read from
    // their files, no output files.
    void AutoRun();
    // True from the launch until ProcessFinished has returned.
    bool IsProcessRunning() const;
    // Asks "ABORT PROCESS?"; on Yes cancels the run, which then ends through
    // ProcessFinished. A run that ended while the question was open is left
    // as it ended.
    void AbortProcess();
    // Cancels the run without a question (the user already agreed to stop it).
    void StopProcess();
    // Before an interactive run of the final version whose output folder holds
    // files: asks whether to run it again and replace them. True when the run may
    // go on (not the final version, nothing written yet, or Yes).
    bool ConfirmFinalVersionRun();
    // The current version's parameters changed before its last run was launched,
    // and no polygon or line was edited on the plot since it was stored.
    bool IsPreplotCurrent() const;
    RunOutcome GetLastRunOutcome() const { return lastRunOutcome; }
    // Whether a refused automatic run dropped the lines an earlier one computed (the
    // plot then shows what the project's database holds); true once per drop.
    bool TakeAutomaticLinesDropped() { return std::exchange(automaticLinesDropped, false); }
    // Whether the last survey inputs notice read other polygons or lines than the
    // plot showed (another file, a file changed or read otherwise): the plot's
    // edit history then belongs to what is gone. True once per change.
    bool TakeSurveyInputsReplaced() { return std::exchange(surveyInputsReplaced, false); }
    // Recovers the runs of the project killed before their end, and reads
    // the project file again when a recovery put it back; false, with the
    // reason shown, when one cannot be.
    bool RecoverKilledRun(Domain::KorvatelProject& project);
    // The next run that writes outputs resolves this journal instead of
    // beginning its own (the batch command begins it before it opens the project).
    void SetRunJournal(std::shared_ptr<Domain::PreplotRunJournal> journal) { runJournal = std::move(journal); }

    // Folders of the open project, opened by the desktop: the output folder is
    // the current version's once it exists.
    void OpenProjectFolder();
    void OpenInputFolder();
    void OpenOutputFolder();
    void OpenReportsFolder();
    // The current version's reports; a missing one is reported.
    void OpenPDFReport();
    void OpenTextReport();
    // The file in a text viewer; "Unable to find <description>: ..." when missing.
    void ShowTextFile(const std::string& description, const std::string& path);
    // The survey's input file (the line file of a 2D survey, the survey polygon
    // file of a 3D one, the source polygon file of an OBN one) in a text viewer;
    // a drawing file (DXF, shapefile) is first saved as CSV when the user agrees.
    void EditInputFile();
    // Every input polygon changed since it was stored, and a 2D-geometry
    // survey's edited lines, each into the file the user confirms.
    // False when a file was not written (its chooser cancelled, or refused).
    bool SaveInputFiles();
    // The survey's input file written from the model; true when written.
    // writtenPath, when given, receives the file's stored path.
    bool SaveInputFile(std::string* writtenPath = nullptr);
    // A drawing file's parameters become a CSV file's of the same name (with a
    // warning); then the save chooser; true, with the chosen path, when confirmed.
    bool AskInputFileName(Domain::ExdatParms& parms);
    // The save chooser on the path's file; true when confirmed, the path then
    // as it is to be stored: storedPath (the project's key) when it names the
    // file chosen, else relative to the project's folder for a file inside it,
    // else whole.
    bool AskInputSaveName(std::string& path, const std::string& storedPath);
    // The whole path of a stored input path (relative ones from the project's folder).
    std::string ResolveInputFile(const std::string& storedPath) const;
    void OpenChangeLog();
    void OpenTemplateManager();
    // The settings' company name follows the dialog's; a project it unpacked
    // and was asked to open is opened.
    void OpenOnlineServices();
    void ShowAbout();
    void CheckForUpdatesAtStartUp();
    // The check on request; the next start-up check counts from now.
    void CheckForUpdates();
    // The bin grid parameters and extent the user takes from a P6 file, once
    // the edits on the plot it takes the place of are asked about (QuerySavePlotEdits).
    void ImportP6File(const std::string& path);
    // A new project at newProjectPath (as NewProject) filled from a Lindrel
    // Preplot project file. Nothing is imported when the new project was not
    // made: the project that stays open is never overwritten.
    void ImportLindrelProject(const std::string& newProjectPath, const std::string& lindrelFile);
    void OpenCoordinateConversions();

    // Multi-user projects, users and settings. Each operation opens the multi-user
    // database of the settings' folder for itself; one that cannot be opened is
    // reported once and leaves the project read only.
    //
    // Edit mode of a multi-user project: 1 read/write takes this user's file lock
    // (asking, when interactive, before edits made read only are dropped), 0 read
    // only releases it. False when the mode could not be set.
    bool SetEditMode(int mode, bool interactive);
    // "Select User": the settings' current user, and the open project's lock moved
    // from the previous user to the chosen one.
    void ChangeUser();
    // The program ends at once (a signal during a run): this user's lock row of
    // the open project is removed first, without a word, so that it does not
    // outlive the program.
    void ReleaseEditLockBeforeExit();
    void ManageUsers();
    // The settings form; after OK its values are written and the view told.
    void EditSettings();
    // At start-up: the default databases folder is made when missing (a missing
    // folder of the user's choice offers the settings form), the reference EPSG
    // store is built there when missing, with a progress window (the step of
    // "korvatel-epsg-build --install"), and empty projects and templates folders
    // get their defaults, which are made when missing.
    void CheckDatabasesFolder();

    // ThreadedProcessClient
    void StateChanged(int state) override;
    void ProgressChanged(int n1, int n2, int n3, int n4, std::string t1, std::string t2, std::string t3,
                         std::string t4, std::string t5, std::string t6) override;
    // TemplateManagerObserver
    // A template reads the whole project again, in place of the edits on the plot.
    bool TemplateApplying() override { return QuerySavePlotEdits(true); }
    void TemplateApplied() override;
    // PreplotProcessObserver: a processor's message goes to the log.
    void ShowMessage(const std::string& text) override;

private:
    std::unique_ptr<App::Settings> OpenSettings() const;
    // The model keeps the bin grid of parameters the project file does not hold in memory.
    void HoldBinGridOfEdits();
    void Log(const std::string& text);
    void LogProblems(const std::string& heading, const std::vector<std::string>& problems);
    // What a P6 import took, or why it took nothing, with what the file held that is
    // not imported or was converted.
    void LogP6Import(const std::string& path, const ImportP6Options& options, bool accepted);
    // The model's errors in an error box, once for the same errors: the edits of
    // a field that keep one error in place show it once.
    void ShowProblems(const std::vector<std::string>& errors);
    // The first lines of a list, one a line, and how many more the log holds.
    static std::string ListForBox(const std::vector<std::string>& lines);
    // The run's outcome in a box: its errors, else its warnings, else that it
    // stored no line; an automatic run's box is not shown again for the same text.
    void ShowRunOutcome(const App::ModuleErrorHandler& messages, bool failed, bool automatic);
    // The reference EPSG store of the databases folder built, with the progress window.
    // False, told, when it cannot be built.
    bool BuildReferenceStore(const std::string& databasesFolder);
    bool IsReadOnly() const;
    // A path ending in ".kvprj"; false, with a warning, when it names no file or
    // the user declines to replace an existing file.
    bool PrepareNewProjectPath(std::string& path);
    // The project's file: its current version over what the file holds; with the
    // other versions given, the whole file of the project and those versions.
    bool WriteProjectFile(const Domain::KorvatelProject& project);
    bool WriteProjectFile(const Domain::KorvatelProject& project,
                          const std::vector<Domain::KorvatelProject>& otherVersions);
    // Each version the project's file holds, as it holds it; none when it cannot be read.
    static std::vector<Domain::KorvatelProject> StoredVersions(const Domain::KorvatelProject& project);
    // The stores of a Save As (geodetic file, preplot database), each copied
    // by SQLite's backup: whole and consistent, and never the original's file
    // by its identity (a run's recovery tells a project's store so).
    struct StoreCopy {
        std::string from;
        std::string to;
        std::string copy;  // beside to until it is placed; empty: none taken
        // Without a file at from, the file at to goes (a database written over).
        bool removeWithoutSource = false;
    };
    // Each store with a file copied beside its new name. False, after an error
    // box naming the store and the reason and with every copy dropped, when
    // one cannot be (or something other than a file has its name): the Save As
    // to path then stops before anything is written.
    bool CopyStoresBeside(std::vector<StoreCopy>& stores, const std::string& path);
    void DropStoreCopies(std::vector<StoreCopy>& stores);
    // Each copy renamed to its store's name (a database without a file: the
    // file written over removed), the journal SQLite may have left beside the
    // name removed first. False, after an error box and with the copies left dropped.
    bool PlaceStoreCopies(std::vector<StoreCopy>& stores, const std::string& path);
    // The folder of a new project file made when missing, so that its lock file
    // can lie beside it.
    void MakeProjectFolder(const std::string& path);
    bool SaveEditedLines(bool& answer);
    void OpenFolder(const std::string& folder);
    // Opens a folder or file with the desktop's application; says so when none opens it.
    void OpenWithDesktop(const std::string& path, const std::string& kind);
    // An OBN source polygon file to write; a drawing file becomes a CSV file.
    bool AskSourcePolygonFileName(std::string& path);
    bool WriteSourcePolygonFile(const std::string& path);
    // An OBN survey's moved source polygon into the file the user confirms (one in
    // the input folder suggested when the project has none), which the project
    // then reads its source polygon from; settingsChanged tells whether that
    // changed the project's source polygon mode or file. False when not written.
    bool SaveEditedSourcePolygon(bool& settingsChanged);
    // Whether the parameters differ from the stored project's by more than what the
    // program works out for itself (an automatic bin grid origin).
    bool AreParametersEdited(const Domain::KorvatelProject& stored) const;
    // The survey and exclusion polygons into the preplot database; an edit the last run
    // did not use stamps the project file's change date.
    void StorePolygonEdits();
    // The online services dialog's lists of the project's files, as the project names them now.
    void FillProjectFileLists(OnlineServicesDialogParms& parms) const;
    // The polygon into the file of parms; parms then replace the stored ones.
    bool WritePolygonFile(Domain::ExdatParms& stored, const Domain::ExdatParms& parms,
                          Domain::PreplotPolygon& polygon);
    void LaunchPreplotProcess(bool linkSwap, bool automatic, bool useCurrentData);
    // Before a run that writes its files: a project edited since it was saved
    // (parameters, polygons or lines edited on the plot) is saved, after
    // SaveBeforeRunText and OK, so that the run computes what the project file
    // says. False when the user cancels or a save fails: no run.
    bool SaveBeforeRun();
    // Before a run: each input file changed on disk since the model read it is
    // read again (logged); one whose input was edited on the plot since is
    // asked about first, except in an automatic run, which keeps the edits.
    // False when the user cancels the run.
    bool ReadChangedInputFiles(bool automatic);
    // The project's file lock (one run or window at a time writes a project);
    // false, with a warning, when another run or window holds it. Without a
    // lock file (a folder the user may only read) true, with no lock.
    bool LockProjectFiles(const std::string& path, std::shared_ptr<App::FileLock>& lock);
    void ProcessFinished();
    // The run's errors, a line feed and its warnings.
    void LogRunMessages(const App::ModuleErrorHandler& messages);
    // Multi-user edit mode. The settings' multi-user folder's database; null, after
    // the error box, when it cannot be opened.
    std::unique_ptr<Domain::UserManager> OpenUserManager(const std::string& folder) const;
    // Read/write; rereadParameters drops the parameter edits made while read only.
    bool TakeEditLock(bool interactive, bool rereadParameters);
    // This user's lock of the open project released, when the controller holds it.
    void ReleaseEditLock();
    void UnlockProject(Domain::UserManager& users, const std::string& user);
    // Why a lock could not be taken, shown (and logged for another user's lock).
    void ReportLockFailure(Domain::UserManager& users, const std::string& user);
    void ReportLockedBy(const std::string& holder);
    // A multi-user project file locked by another user (or whose lock cannot be
    // read), after the message; such a file is not deleted.
    bool IsLockedByAnotherUser(const std::string& path);

    std::unique_ptr<Domain::ModuleData> model;
    MainFormView* view;
    MainFormDialogs* dialogs = nullptr;
    std::string databasesFolderOverride;
    // The worker of the last run with its process; kept until the next launch.
    std::unique_ptr<App::ThreadedProcessThread> worker;
    bool runActive = false;
    bool runWritesOutputs = false;
    bool runAutomatic = false;
    // The geodetic file's picks of transformations to WGS 84 before the run,
    // which may pick again: the window follows a change at its end.
    std::vector<std::pair<std::int32_t, std::int32_t>> picksBeforeRun;
    bool askingAbort = false;
    std::shared_ptr<Domain::PreplotRunJournal> runJournal;
    // What the last boxes of problems and of an automatic run's outcome said.
    std::string shownProblems;
    std::string shownRunOutcome;
    double runLaunchTime = 0.0;
    RunOutcome lastRunOutcome = RunOutcome::None;
    bool automaticLinesDropped = false;
    bool surveyInputsReplaced = false;
    std::unique_ptr<Logger> logger;
    // Held while the open project may be written: a single-user project, or a
    // multi-user one in read/write mode.
    std::shared_ptr<App::FileLock> projectLock;
    App::ProjectStateManager stateManager;
    std::string settingsPath;
    bool readOnlyWarningSuppressed = false;
};

}  // namespace Gui
