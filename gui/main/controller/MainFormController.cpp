#include "gui/main/controller/MainFormController.h"

#include "app/AppTypes.h"
#include "app/AppUtils.h"
#include "app/DateTime.h"
#include "app/FileLock.h"
#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/VersionInfo.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectLock.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/DialogParms.h"
#include "gui/common/Prompter.h"
#include "gui/main/controller/MainFormView.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Gui {

namespace {

constexpr const char* ProductName = "Korvatel";
// A box shows this many lines of a list; the log holds them all.
constexpr std::size_t BoxListLines = 10;

}  // namespace

MainFormController::MainFormController(MainFormView* view, std::string settingsPath)
    : view(view), settingsPath(std::move(settingsPath))
{
    std::string databasesFolder;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        databasesFolder = settings->settings.DatabasesPath;
    }
    if (databasesFolder.empty())
        databasesFolder = App::DefaultDatabasesFolder();
    model = std::make_unique<Domain::ModuleData>(databasesFolder);
}

MainFormController::~MainFormController()
{
    // The worker's process logs through the logger and reads nothing of the model.
    worker.reset();
    model.reset();
    logger.reset();
}

std::unique_ptr<App::Settings> MainFormController::OpenSettings() const
{
    return settingsPath.empty() ? std::make_unique<App::Settings>() : std::make_unique<App::Settings>(settingsPath);
}

void MainFormController::SetLogger(std::unique_ptr<Logger> newLogger)
{
    logger = std::move(newLogger);
}

void MainFormController::Log(const std::string& text)
{
    if (logger)
        logger->Write(text);
}

namespace {

// The problems in their order, each told once: a store that cannot be opened
// is met by every part of the model that opens it.
std::vector<std::string> EachOnce(const std::vector<std::string>& problems)
{
    std::vector<std::string> once;
    for (const std::string& problem : problems)
        if (std::find(once.begin(), once.end(), problem) == once.end())
            once.push_back(problem);
    return once;
}

}  // namespace

void MainFormController::LogProblems(const std::string& heading, const std::vector<std::string>& problems)
{
    if (problems.empty() || !logger)
        return;
    logger->Write(heading + model->project.GetProjectName());
    for (const std::string& problem : EachOnce(problems))
        logger->WriteError(problem, 4);
}

std::string MainFormController::ListForBox(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t index = 0; index < lines.size() && index < BoxListLines; ++index)
        text += (index == 0 ? "" : "\n") + lines[index];
    if (lines.size() > BoxListLines)
        text += "\n... and " + std::to_string(lines.size() - BoxListLines) + " more in the log";
    return text;
}

void MainFormController::ShowProblems(const std::vector<std::string>& errors)
{
    if (errors.empty()) {
        shownProblems.clear();
        return;
    }
    const std::string text =
        "Errors found in project: " + model->project.GetProjectName() + "\n\n" + ListForBox(EachOnce(errors));
    if (text == shownProblems)
        return;
    shownProblems = text;
    ShowError(text);
}

bool MainFormController::IsReadOnly() const
{
    return stateManager.GetState() == App::ProjectStateManager::MultiuserReadOnly;
}

ControlStates MainFormController::GetControlStates() const { return stateManager.GetControlStates(); }

// ---------------------------------------------------------------------------
// Start-up, shut-down and changes

void MainFormController::StartUp(const std::vector<std::string>& arguments)
{
    CheckDatabasesFolder();
    Utils::EnsureProgramCopy(ProductName, Utils::GetVersionText());
    ReadMultiuserMode();
    std::string lastProject;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        lastProject = settings->settings.CurrentProject;
    }
    std::string path;
    if (!arguments.empty()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(arguments.front(), error))
            path = arguments.front();
        else
            ShowWarning("Unable to find project file:\n\n    " + arguments.front());
    }
    if (path.empty())
        path = lastProject;
    if (!path.empty())
        OpenProject(path);
}

void MainFormController::ReadMultiuserMode()
{
    stateManager.SetMultiuserMode(OpenSettings()->settings.MultiuserMode);
}

bool MainFormController::LockProjectFiles(const std::string& path, std::shared_ptr<App::FileLock>& lock)
{
    std::string message;
    bool busy = false;
    lock = Domain::LockProject(path, message, &busy);
    if (busy) {
        ShowWarning(message);
        return false;
    }
    // A lock that cannot be taken (a directory in the lock file's place, a
    // folder that cannot hold it) would let a run write the project beside
    // this window: the opening is refused, naming the lock file. New and Save
    // As make the project's folder before they lock.
    if (!lock) {
        ShowWarning(message);
        return false;
    }
    return true;
}

void MainFormController::ShutDown(App::Settings& settings)
{
    // A window that opened no project (refused by the lock of another window)
    // leaves the next start the project the settings name.
    if (!model->project.path.empty())
        settings.settings.CurrentProject = model->project.path;
    CloseProject();
}

void MainFormController::ProjectChanged(ProjectChangeKind kind)
{
    model->project.parms_changed_date = App::Now();
    if (kind != ProjectChangeKind::Multiuser && IsReadOnly() && !readOnlyWarningSuppressed) {
        const DialogResult answer = ShowMessageWithCheckBoxDialog(
            "Parameter Changes", "Any parameter changes made when the project is in read only mode will not be saved.",
            "Do not show this again", true, false);
        if (answer.Ok && answer.Checked)
            readOnlyWarningSuppressed = true;
    }
    HoldBinGridOfEdits();
    switch (kind) {
    case ProjectChangeKind::SurveyInputs: {
        const Domain::ModuleData::EditedInputs shown = model->GetEditedInputs();
        model->LoadSurveyInputs();
        if (!Domain::ModuleData::SameEditedInputs(shown, model->GetEditedInputs()))
            surveyInputsReplaced = true;
        break;
    }
    case ProjectChangeKind::Multiuser: {
        // A writable project becoming multi-user keeps its unsaved edits: only a
        // project that was read only has its parameters read again with the lock.
        const bool wasReadOnly = IsReadOnly();
        Domain::KorvatelProjectManager manager;
        if (!manager.WriteMultiuserFlag(model->project))
            ShowError("Cannot write file: " + model->project.path);
        stateManager.OnMultiuserFlagChanged(model->project.multiuser);
        if (!model->project.multiuser || !TakeEditLock(false, wasReadOnly))
            SetEditMode(0, false);
        ReloadProject(true, true);
        break;
    }
    case ProjectChangeKind::Reload:
        ReloadProject(true, true);
        break;
    default:
        break;
    }
    if (kind != ProjectChangeKind::Reload && kind != ProjectChangeKind::OutputOnly)
        ReloadProject(false, false);
}

void MainFormController::TemplateApplied() { ProjectChanged(ProjectChangeKind::Reload); }

void MainFormController::ShowMessage(const std::string& text) { Log(text); }

}  // namespace Gui
