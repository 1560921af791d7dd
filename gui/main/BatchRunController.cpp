#include "gui/main/BatchRunController.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/FileLock.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/Logger.h"
#include "app/OwnedFolder.h"
#include "app/StepPause.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/MultiuserDB.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/project/data/InputPositions.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/ProjectLock.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"
#include "gui/main/BatchConsole.h"
#include "gui/main/CommandLine.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/controller/CallQueueDispatcher.h"
#include "gui/main/controller/MainFormController.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Gui {

namespace {

// The scratch copies of the project's stores for the check, in the system's
// temporary folder.
constexpr const char* ScratchFolderPrefix = "korvatel-check-";

// The system's temporary folder, where the check copies the stores: TMPDIR
// when set, else /tmp. Empty, with the reason naming it, when it is missing
// or no folder: the check cannot be made without it.
std::string GetTemporaryFolder(std::string& problem)
{
    const char* variable = std::getenv("TMPDIR");
    const bool fromVariable = variable != nullptr && *variable != '\0';
    const std::string folder = fromVariable ? std::string(variable) : std::string("/tmp");
    const std::string named = fromVariable ? "the temporary folder " + folder + " (TMPDIR)"
                                           : "the temporary folder " + folder;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        problem = named + " does not exist; the run needs it for the check of the project's databases";
        return std::string();
    }
    if (!std::filesystem::is_directory(status)) {
        problem = named + " is not a folder; the run needs one for the check of the project's databases";
        return std::string();
    }
    return folder;
}

// A store that is there must be a file: SQLite would take a directory or a
// device (a link to /dev/zero) for an empty database and write into it.
std::string GetStoreKindFault(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return std::string();
    if (std::filesystem::is_directory(status))
        return Utils::FileFailureText("Cannot open file", path, EISDIR);
    return "Cannot open file: " + path + ": not a regular file";
}

// A store that is there but cannot be written (its mode, an immutable file, a
// read-only mount): the run would fail in its set-up, at the first write, with
// a message of the engine's. Opened for writing and closed again, nothing
// changed; the message names the file and the system's reason.
std::string GetStoreWriteFault(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::string();
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return Utils::FileFailureText("Cannot write file", path, errno);
    ::close(descriptor);
    return std::string();
}

// SQLite's check of the project's own preplot database and geodetic file, both
// opened read-only once a journal left by a killed run is rolled back; empty
// when both are sound (or not there yet).
std::string GetDatabaseFault(const Domain::KorvatelProject& project, const std::string& databasesFolder)
{
    for (const std::string& store : {project.GetPreplotDBPath(), project.GetGeodeticFilePath()})
        if (std::string fault = GetStoreKindFault(store); !fault.empty())
            return fault;
    const std::string preplotFault = DB::PreplotDB::CheckFile(project.GetPreplotDBPath());
    if (!preplotFault.empty())
        return preplotFault;
    std::error_code error;
    const std::string geodeticFile = project.GetGeodeticFilePath();
    if (!std::filesystem::is_regular_file(geodeticFile, error))
        return std::string();
    DB::RollBackHotJournal(geodeticFile);
    auto store = Domain::EPSG::EPSG_DB::OpenWorking(geodeticFile, databasesFolder, true);
    return store->HasError() ? store->GetErrorText() : std::string();
}

// The multi-user database's answer for a multi-user project with multi-user mode
// on: whether another user holds the project (it then runs read only, as the
// window opens it), or why this user's lock cannot be taken. A database that
// cannot be opened or written, or a user it does not know, would also leave the
// run read only, writing nothing: that is a failure, not a finished run.
struct SharedLockAnswer {
    bool heldByAnother = false;
    std::string fault;
};

// The shared database must already be the users' database: opening one that is
// missing, empty or without its tables would make one (the window's User Manager
// does so on purpose), and a refused run writes nothing. Empty when it may be
// opened; a folder that is not there is left to the opening's own message.
std::string GetSharedDatabaseFault(const std::string& folder)
{
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return std::string();
    const std::string path = DB::MultiuserDB::GetPath(folder);
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return "the multiuser database " + path + " does not exist";
    if (std::string fault = GetStoreKindFault(path); !fault.empty())
        return fault;
    if (std::filesystem::file_size(path, error) == 0 && !error)
        return "the multiuser database " + path + " is empty";
    try {
        DB::SQLite connection(path, DB::SQLite::ModeReadOnly);
        if (connection.ExecuteScalar("select count(*) from sqlite_master where type = 'table' and name in "
                                     "('user', 'file_lock')") != 2)
            return "the multiuser database " + path + " has no user and file lock tables";
    } catch (const std::exception&) {
        // Not a database, or locked by another program: the opening says which.
    }
    return std::string();
}

SharedLockAnswer AskSharedLock(const Domain::KorvatelProject& project, const App::Settings& settings)
{
    if (!project.multiuser || !settings.settings.MultiuserMode)
        return {};
    const std::string& user = settings.settings.CurrentUser;
    if (std::string fault = GetSharedDatabaseFault(settings.settings.MultiuserDBDir); !fault.empty())
        return {false, std::move(fault)};
    Domain::UserManager users(settings.settings.MultiuserDBDir);
    if (!users.IsOpen())
        return {false, Utils::ReplaceAll(users.GetOpenFailureText(), "\n\n", " ")};
    std::string holder;
    if (users.GetFileLockOwner(project.path, holder))
        return {holder != user, {}};
    if (!users.HasUser(user))
        return {false, "the user \"" + user + "\" is not a user of the multiuser database " + users.GetPath()};
    // The lock taken and given back: a database that is read only or stays locked
    // by another program refuses it here, before anything is written.
    if (!users.LockFile(project.path, user)) {
        if (users.GetFileLockOwner(project.path, holder) && holder != user)
            return {true, {}};
        return {false, "unable to lock the project in the multiuser database " + users.GetPath() + ": " +
                           users.GetLastError()};
    }
    users.UnlockFile(project.path, user);
    return {};
}

}  // namespace

bool RunWritesPDF(const Domain::KorvatelProject& project)
{
    return project.output.output_report_pdf || project.output.output_map_pdf;
}

BatchRunController::BatchRunController(std::ostream& out, std::ostream& err, bool isTerminal)
    : output(out, isTerminal), err(err)
{
}

int BatchRunController::Fail(int code, const std::string& text)
{
    output.EndStatus();
    err << "korvatel: " << text << '\n';
    err.flush();
    return code;
}

void BatchRunController::AbortWhenOutputClosed()
{
    if (!outputClosed && output.IsClosed()) {
        outputClosed = true;
        abortRequested = true;
    }
}

int BatchRunController::FailAborted()
{
    return Fail(ExitCode::Aborted,
                outputClosed ? "standard output was closed: the run was aborted" : "the run was aborted");
}

std::string BatchRunController::GetDatabasesFolder() const
{
    if (!databasesFolder.empty())
        return databasesFolder;
    const App::Settings settings(settingsPath.empty() ? App::GetDefaultSettingsPath() : settingsPath);
    if (!settings.settings.DatabasesPath.empty())
        return settings.settings.DatabasesPath;
    return App::DefaultDatabasesFolder();
}

bool BatchRunController::ReadProject(const CommandLineOptions& options, Domain::KorvatelProject& project)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.projectPath, error)) {
        Fail(ExitCode::RunFailed, "project file not found: " + options.projectPath);
        return false;
    }
    Domain::KorvatelProjectManager manager;
    if (!manager.ReadProject(options.projectPath, project)) {
        Fail(ExitCode::RunFailed, Utils::TrimRight(manager.GetErrorText()));
        return false;
    }
    if (options.version == 0 || options.version == project.current_version)
        return true;
    const std::vector<int> versions = manager.GetVersionList(project);
    if (std::find(versions.begin(), versions.end(), options.version) == versions.end()) {
        Fail(ExitCode::RunFailed, "the project has no version " + std::to_string(options.version));
        return false;
    }
    // The sections of the asked version; the file's current version stays as it is.
    App::IniSettings ini(options.projectPath, true, App::IniSettings::DefaultMaxListLength);
    project.current_version = options.version;
    manager.SetVersion(options.version);
    for (Domain::ProjectSection section : Domain::GetAllProjectSections())
        manager.ReadSection(ini, project, section);
    return true;
}

int BatchRunController::PrepareProject(Domain::KorvatelProject& project, const std::string& folder, Logger& logger,
                                       std::shared_ptr<Domain::PreplotRunJournal>& journal)
{
    // A damaged geodetic file or preplot database ends the run with its own
    // message, naming the project's file; nothing is written to it.
    const std::string databaseFault = GetDatabaseFault(project, folder);
    if (!databaseFault.empty())
        return Fail(ExitCode::RunFailed, databaseFault);
    // Opening the project and importing its CRSs write its stores: the run's
    // journal holds their copies from here, so a run that fails puts them back.
    if (!sharedReadOnly) {
        for (const std::string& store : {project.GetPreplotDBPath(), project.GetGeodeticFilePath()})
            if (const std::string fault = GetStoreWriteFault(store); !fault.empty())
                return Fail(ExitCode::RunFailed, fault);
        std::string journalError;
        journal = Domain::PreplotRunJournal::Begin(project.path, journalError);
        if (!journal)
            return Fail(ExitCode::RunFailed, journalError);
    }

    // The import and the check work on a scratch copy of the project's
    // stores: a project that fails either changes nothing on disk. The copies
    // are SQLite's own (its backup), never the bytes of a file that a killed
    // run may have left mid-transaction beside its journal.
    std::string temporaryProblem;
    const std::string temporaryFolder = GetTemporaryFolder(temporaryProblem);
    if (temporaryFolder.empty())
        return Fail(ExitCode::RunFailed, temporaryProblem);
    App::OwnedFolder::RemoveStale(temporaryFolder, ScratchFolderPrefix);
    App::OwnedFolder scratch(temporaryFolder, ScratchFolderPrefix);
    if (!scratch.IsCreated())
        return Fail(ExitCode::RunFailed, scratch.GetErrorText());
    Domain::KorvatelProject checked = project;
    // Its stores move to the scratch folder; its inputs are the project's own files,
    // by whole paths (a project given by a relative path has a relative folder).
    const std::string projectFolder = std::filesystem::absolute(project.GetProjectDir()).string();
    Domain::ForEachInputPath(checked,
                             [&](std::string& stored) { stored = Domain::ResolveInputPath(projectFolder, stored); });
    checked.path = Utils::CombinePath(scratch.GetPath(), Utils::GetFileName(project.path));
    // Messages about the copies name the project's own files.
    const auto shown = [&](const std::string& text) {
        return Utils::ReplaceAll(text, scratch.GetPath() + "/", projectFolder + "/");
    };
    for (const auto& [from, to] : {std::pair{project.GetGeodeticFilePath(), checked.GetGeodeticFilePath()},
                                   std::pair{project.GetPreplotDBPath(), checked.GetPreplotDBPath()}}) {
        std::error_code error;
        std::string reason;
        if (std::filesystem::exists(from, error) && !DB::BackupDatabase(from, to, &reason))
            return Fail(ExitCode::RunFailed, "Cannot copy file: " + from + ": " + shown(reason));
    }
    App::PauseAtStep("checking", [this] { return abortRequested.load(); });
    Domain::ProjectCRSImportOutcome first;
    if (!Domain::ImportProjectCRSs(checked.GetGeodeticFilePath(), folder, project.geodetic, std::nullopt, first)) {
        logger.WriteError(shown(first.errorText));
        return Fail(ExitCode::RunFailed, shown(first.errorText));
    }
    bool changed = first.changed;
    // A CRS whose datum the store cannot take to WGS 84 gets the
    // transformation a surveyor there would take, and one the run picked
    // before is ranked again: where its inputs lie decides, read through the
    // CRSs just brought in. The run tells which it uses.
    Domain::SurveyArea area;
    if (first.pickPending) {
        {
            Domain::ModuleData placed(folder);
            placed.geodeticsBeforeInputs = true;
            placed.SetProject(checked);
            area = Domain::InputPositionsArea(placed);
        }
        Domain::ProjectCRSImportOutcome picked;
        if (!Domain::ImportProjectCRSs(checked.GetGeodeticFilePath(), folder, project.geodetic, area, picked)) {
            logger.WriteError(shown(picked.errorText));
            return Fail(ExitCode::RunFailed, shown(picked.errorText));
        }
        changed = changed || picked.changed;
    }

    // The project as the main window would hold it, for the check only.
    Domain::ModuleData model(folder);
    model.geodeticsBeforeInputs = true;
    model.SetProject(checked);
    // What SQLite refused while the copy was read ends the run with its own message.
    if (!model.GetDatabaseFault().empty())
        return Fail(ExitCode::RunFailed, shown(model.GetDatabaseFault()));
    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    // What the model could not read of its input files (a polygon of one node, a
    // number column holding text) fails the check too: the run would compute
    // from what is left and store it.
    if (checker.HasErrors() || model.HasErrors()) {
        logger.Write("Project setup incomplete, the run will not start:");
        for (const std::string& error : model.GetErrors())
            logger.Write(error, 1);
        for (const std::string& error : checker.GetErrors())
            logger.Write(shown(error), 1);
        return Fail(ExitCode::RunFailed, "the project set-up is incomplete");
    }

    // The same import, now into the project's own store: never into the
    // shared store of a project that another user holds.
    if (changed && sharedReadOnly)
        return Fail(ExitCode::RunFailed, "the project is read only (another user holds it) and its geodetic file "
                                         "lacks CRSs the run needs, or a transformation to WGS 84 picked for where the survey lies now");
    if (changed) {
        Domain::ProjectCRSImportOutcome own;
        const std::optional<Domain::SurveyArea> where =
            first.pickPending ? std::optional<Domain::SurveyArea>(area) : std::nullopt;
        if (!Domain::ImportProjectCRSs(project.GetGeodeticFilePath(), folder, project.geodetic, where, own)) {
            logger.WriteError(own.errorText);
            return Fail(ExitCode::RunFailed, own.errorText);
        }
        logger.WriteLines(own.logLines);
    }
    return -1;
}

int BatchRunController::LockProject(const Domain::KorvatelProject& project,
                                    std::shared_ptr<App::FileLock>& lock)
{
    // A multi-user project opens only in multi-user mode, as in the window:
    // refused before anything is taken or copied.
    const App::Settings settings(settingsPath.empty() ? App::GetDefaultSettingsPath() : settingsPath);
    if (project.multiuser && !settings.settings.MultiuserMode)
        return Fail(ExitCode::RunFailed, "the project \"" + project.GetProjectName() +
                                             "\" is a multiuser project, you must activate multiuser mode before "
                                             "you can open it (this can be done using Tools / Options)");
    // A multi-user project that another user holds runs read only, as the
    // window opens it: it writes nothing shared, so it takes no lock.
    const SharedLockAnswer shared = AskSharedLock(project, settings);
    if (!shared.fault.empty())
        return Fail(ExitCode::RunFailed, shared.fault);
    sharedReadOnly = shared.heldByAnother;
    if (sharedReadOnly)
        return -1;
    // A name too long for the run's own files beside it is refused before
    // anything is taken or written (a read-only run writes none of them).
    if (const std::string fault = Domain::PreplotRunJournal::ProjectNameFault(project.path); !fault.empty())
        return Fail(ExitCode::RunFailed, fault);
    std::string message;
    bool busy = false;
    lock = Domain::LockProject(project.path, message, &busy);
    // A lock that cannot be taken (a directory in the lock file's place, a
    // folder that cannot hold it) would let a second run write the project
    // beside this one: refused, naming the lock file.
    return lock ? -1 : Fail(ExitCode::RunFailed, message);
}

int BatchRunController::Run(const CommandLineOptions& givenOptions)
{
    // A bare file name is the project in the working folder, as "./name" is:
    // every folder of the project derives from the whole path.
    CommandLineOptions options = givenOptions;
    if (!options.projectPath.empty())
        options.projectPath = std::filesystem::absolute(options.projectPath).lexically_normal().string();
    // Interrupted as the command started: nothing is read or written.
    if (abortRequested)
        return FailAborted();
    Domain::KorvatelProject project;
    if (!ReadProject(options, project))
        return ExitCode::RunFailed;
    // One run or window at a time writes the project: held until the run returns.
    std::shared_ptr<App::FileLock> lock;
    if (const int code = LockProject(project, lock); code >= 0)
        return code;
    // A run of the project killed before its end is undone (or completed) first.
    // Declared before the controller: a journal the run did not resolve is
    // rolled back after the controller has closed the project's stores.
    std::shared_ptr<Domain::PreplotRunJournal> journal;
    // What the recovery left for the user to look at, told in the log.
    Domain::PreplotRunJournal::RecoveryNotes recoveryNotes;
    if (!sharedReadOnly) {
        std::string error;
        bool projectFileRestored = false;
        if (!Domain::PreplotRunJournal::Recover(project.path, error, &projectFileRestored, &recoveryNotes))
            return Fail(ExitCode::RunFailed, error);
        // A renamed project's killed run put back its project file: read again.
        if (projectFileRestored && !ReadProject(options, project))
            return ExitCode::RunFailed;
    }

    // The run's notices reach the controller on this thread, which serves them
    // while it waits, as the window's event loop does.
    CallQueueDispatcher dispatcher;
    BatchPrompter prompter(err);
    const ScopedPrompter prompterScope(prompter);
    BatchConsoleView view(output);
    const std::string folder = GetDatabasesFolder();
    MainFormController controller(&view, settingsPath);
    controller.SetDatabasesFolder(folder);
    // Multi-user projects open as the window opens them.
    controller.ReadMultiuserMode();
    // Geographic input files convert on the first load, as in the check.
    controller.GetModel().geodeticsBeforeInputs = true;
    {
        auto logger = std::make_unique<Logger>(false);
        logger->AddStream(new TerminalLogStream(output));
        controller.SetLogger(std::move(logger));
    }
    Logger& logger = *controller.GetLogger();
    logger.Write("Project: " + project.GetProjectName() + ", " + project.GetVersionLabel(false));
    for (const std::string& note : recoveryNotes.texts)
        logger.Write("Warning: " + note);
    if (const int code = PrepareProject(project, folder, logger, journal); code >= 0)
        return code;
    controller.SetRunJournal(journal);
    if (prepareForPdfOutput && RunWritesPDF(project))
        prepareForPdfOutput();
    // Interrupted before the run began: nothing is written.
    AbortWhenOutputClosed();
    if (abortRequested) {
        logger.Write("Processing aborted.");
        return FailAborted();
    }

    // The window's road: open (a 2D-geometry project without its automatic
    // run), the version asked for in memory, Run, the wait and the close.
    if (!controller.OpenProject(options.projectPath, false))
        return Fail(ExitCode::RunFailed, "the project could not be opened");
    if (options.version != 0 && options.version != controller.GetModel().project.current_version)
        controller.OpenVersion(options.version, true);
    // The secondary CRS's link swap as the window saved it into the project file.
    controller.RunPreplot(controller.GetModel().project.geodetic.selected_op_link_swapped, false);
    bool abortAsked = false;
    std::string lockLost;
    dispatcher.ServeUntil([&] {
        AbortWhenOutputClosed();
        // A lock file removed while the run goes on is made again at once; a
        // run that lost its lock to another stops before it writes beside it.
        if (lock && lockLost.empty() && !lock->Keep(lockLost) && controller.IsProcessRunning()) {
            // The folder itself gone from its place (another, a copy or an
            // empty one, perhaps put there): the lock is never made there again.
            const std::string projectFolder = std::filesystem::path(options.projectPath).parent_path().string();
            if (!lock->FolderStays())
                lockLost = Domain::PreplotThreadProcess::ProjectFolderMovedText(projectFolder);
            logger.WriteError(lockLost);
            abortRequested = true;
        }
        if (abortRequested && !abortAsked && controller.IsProcessRunning()) {
            abortAsked = true;
            prompter.SetInterrupted();
            controller.AbortProcess();
        }
        return !controller.IsProcessRunning();
    });
    output.EndStatus();
    const RunOutcome outcome = controller.GetLastRunOutcome();
    controller.CloseProject();
    if (!lockLost.empty())
        return Fail(ExitCode::RunFailed, lockLost);

    switch (outcome) {
    case RunOutcome::Succeeded:
        // Unless the run replaced them with its own.
        if (recoveryNotes.LeftFilesStay())
            return Fail(ExitCode::LeftBehind, "the run's files are in place, but the recovery of a run that ended "
                                              "before it was complete left what the log names");
        return ExitCode::Success;
    case RunOutcome::LeftHiddenFolders:
        return Fail(ExitCode::LeftBehind, "the run's files are in place, but a hidden folder of the run could not be "
                                          "removed (the log names it): the next run or opening of the project "
                                          "removes it");
    case RunOutcome::Aborted:
        return FailAborted();
    case RunOutcome::Failed:
        return Fail(ExitCode::RunFailed, "the run failed");
    case RunOutcome::LeftChanged:
        return Fail(ExitCode::LeftChanged,
                    "the run failed and could not be undone: the project " + options.projectPath +
                        " was left changed; its next opening or run puts it back as it was before the run, "
                        "and is refused until it can");
    case RunOutcome::NothingStored:
        // A run whose geometry gave nothing to compute has logged why.
        return Fail(ExitCode::RunFailed, "the run stored no line");
    default:
        return Fail(ExitCode::RunFailed, "the preplot process could not be set up");
    }
}

}  // namespace Gui
