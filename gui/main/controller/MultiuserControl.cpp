// Multi-user projects in the main window controller: the edit mode and the file
// lock that goes with it, the current user, the user manager, the settings form and
// the start-up check of the settings' folders.

#include "gui/main/controller/MainFormController.h"

#include "app/AppTypes.h"
#include "app/FileLock.h"
#include "app/FileUtils.h"
#include "app/Logger.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/MultiuserRecords.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/DialogParms.h"
#include "gui/common/Prompter.h"
#include "gui/main/admin/SettingsFormValues.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/controller/MainFormView.h"
#include "tools/ReferenceStoreBuilder.h"

#include <exception>
#include <filesystem>
#include <utility>

namespace Gui {

namespace {

bool RefusedWhileRunning(const ControlStates& states)
{
    if (!states.ProcessRunning)
        return false;
    ShowWarning("You cannot change the edit mode while a process is running.");
    return true;
}

constexpr const char* ProductName = "Korvatel";

// Saved now, so that a file that cannot be written is told at once.
void SaveSettings(App::Settings& settings)
{
    if (!settings.Save())
        ShowError("Cannot write file: " + settings.GetPath());
}

}  // namespace

std::unique_ptr<Domain::UserManager> MainFormController::OpenUserManager(const std::string& folder) const
{
    auto users = std::make_unique<Domain::UserManager>(folder);
    if (users->IsOpen())
        return users;
    ShowError(users->GetOpenFailureText());
    return nullptr;
}

void MainFormController::ReportLockedBy(const std::string& holder)
{
    Log("File is already locked for project: " + model->project.GetProjectName() + ", by user: " + holder);
    ShowWarning("File is already locked by user: \"" + holder + "\"");
}

void MainFormController::ReportLockFailure(Domain::UserManager& users, const std::string& user)
{
    // Asked again: between the owner check and the insert another program may have won.
    std::string holder;
    if (users.GetFileLockOwner(model->project.path, holder))
        ReportLockedBy(holder);
    else if (!users.HasUser(user))
        ShowWarning("Unable to lock file, check that your user name is valid.");
    else
        ShowWarning("Unable to lock file:\n\n" + users.GetLastError());
}

void MainFormController::UnlockProject(Domain::UserManager& users, const std::string& user)
{
    if (users.UnlockFile(model->project.path, user))
        Log("Unlocked file for project: " + model->project.GetProjectName() + ", user: " + user);
}

void MainFormController::ReleaseEditLock()
{
    if (!stateManager.GetControlStates().FileLocked)
        return;
    stateManager.SetFileLocked(false);
    projectLock.reset();
    const KorvatelSettings settings = OpenSettings()->settings;
    const std::unique_ptr<Domain::UserManager> users = OpenUserManager(settings.MultiuserDBDir);
    std::string holder;
    if (users && users->GetFileLockOwner(model->project.path, holder) && holder == settings.CurrentUser)
        UnlockProject(*users, settings.CurrentUser);
}

void MainFormController::ReleaseEditLockBeforeExit()
{
    if (!stateManager.GetControlStates().FileLocked)
        return;
    const KorvatelSettings settings = OpenSettings()->settings;
    Domain::UserManager users(settings.MultiuserDBDir);
    std::string holder;
    if (users.IsOpen() && users.GetFileLockOwner(model->project.path, holder) && holder == settings.CurrentUser)
        users.UnlockFile(model->project.path, settings.CurrentUser);
}

bool MainFormController::TakeEditLock(bool interactive, bool rereadParameters)
{
    if (RefusedWhileRunning(stateManager.GetControlStates()))
        return false;
    const KorvatelSettings settings = OpenSettings()->settings;
    const std::string& user = settings.CurrentUser;
    const std::unique_ptr<Domain::UserManager> users = OpenUserManager(settings.MultiuserDBDir);
    if (!users)
        return false;
    Domain::KorvatelProject& project = model->project;
    std::string holder;
    if (users->GetFileLockOwner(project.path, holder)) {
        if (holder != user) {
            ReportLockedBy(holder);
            return false;
        }
        // A lock left by a run of the program that ended without closing the project.
        UnlockProject(*users, user);
        stateManager.SetFileLocked(false);
    }
    if (interactive && IsProjectEdited() &&
        ShowWarning("The project has been edited, switching to read/write mode will discard all changes and "
                    "reload the project, do you wish to continue?",
                    ButtonsYesNo) != ResultYes)
        return false;
    // Another run or window of this user (a batch run) may be writing the project.
    std::shared_ptr<App::FileLock> lock;
    if (!LockProjectFiles(project.path, lock))
        return false;
    if (!users->LockFile(project.path, user)) {
        ReportLockFailure(*users, user);
        return false;
    }
    projectLock = std::move(lock);
    stateManager.SetEditMode(1);
    stateManager.SetFileLocked(true);
    if (rereadParameters) {
        // The parameter edits made while read only are dropped.
        Domain::KorvatelProject stored;
        Domain::KorvatelProjectManager manager;
        if (manager.ReadProject(project.path, stored))
            project = stored;
        else
            ShowError(manager.GetErrorText());
    }
    model->DiscardTemporaryPreplotDB();
    Log("Locked file for project: " + project.GetProjectName() + ", user: " + user);
    Log("Project edit mode set to read/write.");
    // The main window's switch: the setup frame must not keep showing the dropped edits.
    if (interactive)
        ReloadProject(true, true);
    return true;
}

bool MainFormController::SetEditMode(int mode, bool interactive)
{
    if (mode == 1)
        return TakeEditLock(interactive, true);
    if (RefusedWhileRunning(stateManager.GetControlStates()))
        return false;
    ReleaseEditLock();
    stateManager.SetEditMode(0);
    model->DiscardTemporaryPreplotDB();
    ReloadProject(true, true);
    Log("Project edit mode set to read only.");
    return true;
}

bool MainFormController::IsLockedByAnotherUser(const std::string& path)
{
    if (!Domain::KorvatelProjectManager::ReadMultiuserFlag(path))
        return false;
    const KorvatelSettings settings = OpenSettings()->settings;
    const std::unique_ptr<Domain::UserManager> users = OpenUserManager(settings.MultiuserDBDir);
    if (!users)
        return true;
    std::string holder;
    if (!users->GetFileLockOwner(path, holder) || holder == settings.CurrentUser)
        return false;
    ShowWarning("The project is locked by user: \"" + holder + "\" and cannot be deleted.");
    return true;
}

void MainFormController::ChangeUser()
{
    const KorvatelSettings before = OpenSettings()->settings;
    const std::unique_ptr<Domain::UserManager> users = OpenUserManager(before.MultiuserDBDir);
    if (!users)
        return;
    std::vector<Domain::User> list = users->GetUsers();
    if (list.empty()) {
        if (ShowInformation("You must create a user before continuing, do you wish to do this now?", ButtonsYesNo) !=
            ResultYes)
            return;
        ManageUsers();
        list = users->GetUsers();
        if (list.empty())
            return;
    }
    std::vector<std::string> names;
    int selected = 0;
    for (const Domain::User& user : list) {
        if (user.name == before.CurrentUser)
            selected = static_cast<int>(names.size());
        names.push_back(user.name);
    }
    const DialogResult answer = ShowChoiceDialog("Select User", "User: ", names, selected, false);
    if (!answer.Ok || answer.ComboIndex < 0 || answer.ComboIndex >= static_cast<int>(names.size()))
        return;
    const std::string& previous = before.CurrentUser;
    const std::string& chosen = names[static_cast<std::size_t>(answer.ComboIndex)];
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    settings->settings.CurrentUser = chosen;
    SaveSettings(*settings);

    // Only a lock of the previous user moves; another user's lock is never touched.
    std::string holder;
    const std::string& path = model->project.path;
    if (!path.empty() && chosen != previous && users->GetFileLockOwner(path, holder) && holder == previous) {
        UnlockProject(*users, previous);
        if (users->LockFile(path, chosen)) {
            Log("Locked file for project: " + model->project.GetProjectName() + ", user: " + chosen);
        } else {
            // Never read/write without a lock.
            ReportLockFailure(*users, chosen);
            stateManager.SetFileLocked(false);
            SetEditMode(0, false);
        }
    }
    if (view != nullptr)
        view->UserModeChanged(*settings);
}

void MainFormController::ManageUsers()
{
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    if (dialogs != nullptr)
        dialogs->ShowUserManager(settings->settings.MultiuserDBDir);
    if (view != nullptr)
        view->UserModeChanged(*settings);
}

void MainFormController::EditSettings()
{
    const KorvatelSettings shown = OpenSettings()->settings;
    SettingsFormValues values;
    if (dialogs == nullptr || !dialogs->ShowSettings(shown, GetControlStates().NoMultiuserProject, values))
        return;
    // Loaded anew: the form may have moved the settings file.
    const std::unique_ptr<App::Settings> settings = OpenSettings();
    const std::string previousFolder = settings->settings.DatabasesPath;
    values.StoreInto(settings->settings);
    // A databases folder without its reference store gets one, as at the first
    // start; one where it cannot be built is refused, the folder before kept.
    std::error_code error;
    const std::string chosen = settings->settings.DatabasesPath;
    if (!chosen.empty() && !Utils::IsSameFile(chosen, previousFolder) &&
        std::filesystem::is_directory(chosen, error) &&
        !std::filesystem::exists(Domain::EPSG::ReferenceStorePath(chosen), error) && !BuildReferenceStore(chosen)) {
        ShowError("The databases folder " + chosen + " was not taken: it holds no reference EPSG database and "
                  "none could be built there. The databases folder stays " + previousFolder + ".");
        settings->settings.DatabasesPath = previousFolder;
    }
    SaveSettings(*settings);
    stateManager.SetMultiuserMode(settings->settings.MultiuserMode);
    if (view != nullptr)
        view->UserModeChanged(*settings);
    // A databases folder set here (at a first start, say) serves at once: the
    // model's geodetic set-up and the window's CRS frame take its stores.
    const std::string folder = settings->settings.DatabasesPath;
    if (databasesFolderOverride.empty() && !folder.empty() && folder != model->databasesFolder) {
        model->databasesFolder = folder;
        if (!model->project.path.empty())
            ReloadProject(true, false);
    }
}

void MainFormController::CheckDatabasesFolder()
{
    std::string databasesFolder;
    bool defaultDatabasesFolder = false;
    {
        // The defaults first: the settings form that a missing databases folder
        // offers would refuse default folders that do not exist yet.
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        KorvatelSettings& values = settings->settings;
        for (auto [folder, defaultFolder] : {std::pair{&values.MasterProjectsDir, App::DefaultProjectsFolder()},
                                             std::pair{&values.TemplatesDir, App::DefaultTemplatesFolder()},
                                             std::pair{&values.DatabasesPath, App::DefaultDatabasesFolder()}}) {
            if (folder->empty())
                *folder = defaultFolder;
            // Made when missing; a folder that cannot be made is left to its first use.
            if (Utils::IsSameFile(*folder, defaultFolder))
                (void)Utils::EnsureFolder(*folder);
        }
        databasesFolder = values.DatabasesPath;
        defaultDatabasesFolder = Utils::IsSameFile(databasesFolder, App::DefaultDatabasesFolder());
        SaveSettings(*settings);
    }
    std::error_code error;
    // A folder of the user's choice that is gone is the user's to mend.
    if (!defaultDatabasesFolder && !std::filesystem::is_directory(databasesFolder, error)) {
        if (ShowWarning("The databases folder seems to be an invalid path, please use Tools / Options to specify "
                        "the correct path.\n\nWould you like to do this now?",
                        ButtonsYesNo) == ResultYes)
            EditSettings();
        databasesFolder = OpenSettings()->settings.DatabasesPath;
    }
    if (std::filesystem::is_directory(databasesFolder, error) &&
        !std::filesystem::exists(Domain::EPSG::ReferenceStorePath(databasesFolder), error))
        BuildReferenceStore(databasesFolder);
}

bool MainFormController::BuildReferenceStore(const std::string& databasesFolder)
{
    bool built = false;
    std::string error;
    Domain::EPSG::InstallResult result;
    // The step of "korvatel-epsg-build --install": the store from proj-data's
    // proj.db, and its NTv2 grids linked.
    const auto work = [&] {
        try {
            const Domain::EPSG::ReferenceStoreBuilder builder;
            built = Domain::EPSG::InstallReferenceData(databasesFolder, builder, Domain::EPSG::DefaultProjGridFolder,
                                                       result, error);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    };
    if (dialogs != nullptr)
        dialogs->RunWithProgress(ProductName, ReferenceStoreProgressText, work);
    else
        work();
    if (!built) {
        ShowError("The reference EPSG database could not be built in " + databasesFolder + ":\n\n" + error);
        return false;
    }
    Log("Built the reference EPSG database: " + result.storePath);
    return true;
}

}  // namespace Gui
