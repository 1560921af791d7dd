// The project life cycle of the main window controller: new, open, save, close,
// delete, the save question and the versions.

#include "gui/main/controller/MainFormController.h"

#include "app/DateTime.h"
#include "app/FileLock.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/Logger.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/project/data/ChangeManager.h"
#include "domain/project/data/CoordsFiles.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ModuleDataSupport.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"
#include "domain/project/model/ProjectFolderCopy.h"
#include "domain/project/model/ProjectSection.h"
#include "gui/common/Prompter.h"
#include "gui/main/controller/MainFormView.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>

namespace Gui {

namespace {

constexpr const char* ProjectExtension = "kvprj";

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void ShowMissingProject(const std::string& path)
{
    ShowWarning("Unable to find project file:\n\n    " + path);
}

// The stored paths of the project's input files, in ForEachProjectFilePath's order.
std::vector<std::string> ProjectFilePaths(Domain::KorvatelProject project)
{
    std::vector<std::string> paths;
    Domain::ForEachProjectFilePath(project, [&paths](std::string& stored) { paths.push_back(stored); });
    return paths;
}

}  // namespace

bool MainFormController::PrepareNewProjectPath(std::string& path)
{
    if (std::filesystem::path(path).stem().empty()) {
        ShowWarning("A project file needs a name:\n\n" + path);
        return false;
    }
    path = Utils::EnsureExtension(path, ProjectExtension);
    if (FileExists(path) && ShowWarning(path + "\n\nOverwrite existing file?", ButtonsYesNo) != ResultYes)
        return false;
    return true;
}

void MainFormController::MakeProjectFolder(const std::string& path)
{
    // A folder that cannot be made is told of by the project file's write.
    const std::string folder = Utils::GetDirectoryName(path);
    if (!folder.empty())
        (void)Utils::EnsureFolder(folder);
}

bool MainFormController::WriteProjectFile(const Domain::KorvatelProject& project)
{
    Domain::KorvatelProjectManager manager;
    if (manager.WriteProject(project))
        return true;
    ShowError("Cannot write file: " + project.path);
    return false;
}

bool MainFormController::WriteProjectFile(const Domain::KorvatelProject& project,
                                          const std::vector<Domain::KorvatelProject>& otherVersions)
{
    Domain::KorvatelProjectManager manager;
    if (manager.WriteProjectVersions(project, otherVersions))
        return true;
    ShowError("Cannot write file: " + project.path);
    return false;
}

std::vector<Domain::KorvatelProject> MainFormController::StoredVersions(const Domain::KorvatelProject& project)
{
    std::vector<Domain::KorvatelProject> versions;
    Domain::KorvatelProjectManager manager;
    // A project file that cannot be read (gone since it was opened) leaves the version in memory.
    if (!FileExists(project.path) || !manager.ReadProjectVersions(project.path, versions))
        versions.clear();
    return versions;
}

namespace {

// Beside a store's new name while the Save As goes on.
std::string StoreCopyPath(const std::string& to) { return to + ".korvatel-saving"; }

std::string NotSavedText(const std::string& path) { return "\n\nThe project was not saved as " + path + "."; }

}  // namespace

bool MainFormController::CopyStoresBeside(std::vector<StoreCopy>& stores, const std::string& path)
{
    for (StoreCopy& store : stores) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(store.to, error);
        // Only a file is ever replaced: a folder or the like at the name stays, and the Save As stops.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
            !std::filesystem::is_symlink(status)) {
            ShowError(Utils::FileFailureText("Cannot write file", store.to, EISDIR) + NotSavedText(path));
            DropStoreCopies(stores);
            return false;
        }
        if (!FileExists(store.from))
            continue;
        store.copy = StoreCopyPath(store.to);
        std::filesystem::remove(store.copy, error);
        std::string reason;
        if (!DB::BackupDatabase(store.from, store.copy, &reason)) {
            store.copy.clear();
            ShowError("Cannot copy file: " + store.from + " to " + store.to + ": " + reason + NotSavedText(path));
            DropStoreCopies(stores);
            return false;
        }
    }
    return true;
}

void MainFormController::DropStoreCopies(std::vector<StoreCopy>& stores)
{
    for (StoreCopy& store : stores) {
        std::error_code ignored;
        if (!store.copy.empty())
            std::filesystem::remove(store.copy, ignored);
        store.copy.clear();
    }
}

bool MainFormController::PlaceStoreCopies(std::vector<StoreCopy>& stores, const std::string& path)
{
    for (StoreCopy& store : stores) {
        if (store.copy.empty() && !store.removeWithoutSource)
            continue;
        // The journal SQLite may have left beside a store written over is no
        // longer of the file at that name: left, it would be played into the copy.
        std::error_code error;
        std::filesystem::remove(store.to + "-journal", error);
        if (error) {
            ShowError(Utils::FileFailureText("Cannot delete file", store.to + "-journal", error.value()) +
                      NotSavedText(path));
            DropStoreCopies(stores);
            return false;
        }
        // The original has none (never run): a database of that name written over goes.
        if (store.copy.empty()) {
            std::filesystem::remove(store.to, error);
            if (error) {
                ShowError(Utils::FileFailureText("Cannot delete file", store.to, error.value()) + NotSavedText(path));
                DropStoreCopies(stores);
                return false;
            }
            continue;
        }
        if (std::rename(store.copy.c_str(), store.to.c_str()) != 0) {
            ShowError(Utils::FileFailureText("Cannot write file", store.to, errno) + NotSavedText(path));
            DropStoreCopies(stores);
            return false;
        }
        store.copy.clear();
    }
    return true;
}

bool MainFormController::NewProject(const std::string& givenPath)
{
    if (!QuerySaveProject(true))
        return false;
    std::string path = givenPath;
    if (!PrepareNewProjectPath(path))
        return false;
    Domain::KorvatelProject project;
    project.path = path;
    project.output.root_file_name = project.GetProjectName();
    // The file holds what the Vessel page shows a project without sources: one
    // source at the vessel. Without it the page's source was an edit the
    // project was asked to save right after New.
    if (project.vessel.sources.empty())
        project.vessel.sources.push_back(Domain::SourceDefinition{1, 0.0, 0.0});
    // The lock file lies beside the project file: its folder first.
    std::shared_ptr<App::FileLock> lock;
    MakeProjectFolder(path);
    if (!LockProjectFiles(path, lock))
        return false;
    // Written before the open project is closed, so that a failure leaves it open.
    if (!WriteProjectFile(project))
        return false;
    CloseProject();
    stateManager.OnProjectOpened(false);
    projectLock = std::move(lock);
    model->project = project;
    ReloadProject(true, true);
    Log("Opened project: " + model->project.GetVersionTitle(false));
    return true;
}

bool MainFormController::OpenProject(const std::string& path, bool autoRun)
{
    if (path.empty())
        return false;
    if (!FileExists(path)) {
        ShowMissingProject(path);
        return false;
    }
    if (!QuerySaveProject(true))
        return false;
    const bool multiuser = Domain::KorvatelProjectManager::ReadMultiuserFlag(path);
    if (!stateManager.CanOpenProject(multiuser)) {
        ShowWarning("The project \"" + Utils::GetFileNameWithoutExtension(path) +
                    "\" is a multiuser project,\nyou must activate multiuser mode before you can open it.\n"
                    "(This can be done using Tools / Options)");
        return false;
    }
    // Read apart first: a file that cannot be read leaves the open project open.
    Domain::KorvatelProject project;
    Domain::KorvatelProjectManager manager;
    if (!manager.ReadProject(path, project)) {
        ShowError(manager.GetErrorText());
        return false;
    }
    // A single-user project is open for writing: never while another run or
    // window writes it. A multi-user one takes the lock with read/write mode.
    std::shared_ptr<App::FileLock> lock;
    if (!multiuser && !LockProjectFiles(path, lock))
        return false;
    // A run of this project killed before its end is undone (or completed)
    // before the model reads the stores it changed. One that cannot be (a
    // journal that cannot be read) refuses the opening, and the open project
    // stays open.
    if (!multiuser && !RecoverKilledRun(project))
        return false;
    CloseProject();
    projectLock = std::move(lock);
    stateManager.OnProjectOpened(multiuser);
    model->project = project;
    Log("Opened project: " + model->project.GetVersionTitle(false));
    if (multiuser && !SetEditMode(1, false))
        SetEditMode(0, false);
    // A run of a multi-user project killed before its end is undone by the
    // user who may write it; one that cannot be leaves the project read only.
    if (multiuser && !IsReadOnly() && !RecoverKilledRun(model->project))
        SetEditMode(0, false);
    ReloadProject(true, true);
    if (autoRun && model->project.Is2DGeometry())
        AutoRun();
    return true;
}

bool MainFormController::SaveProject()
{
    if (model->project.path.empty()) {
        ShowWarning(NoProjectText);
        return false;
    }
    if (IsReadOnly()) {
        ShowWarning("Multiuser project cannot be saved when in read only mode.");
        return false;
    }
    if (view != nullptr && view->HasUnsavedGeodeticChanges()) {
        ShowWarning("Please save your changes in the Geodetic tab before saving the project.");
        return false;
    }
    Domain::KorvatelProject& project = model->project;
    // A moved OBN source polygon goes to its file, which the project then reads, as a run's save does.
    if (project.IsNodeSurvey() && model->IsPolygonChanged(model->surveyPolygon)) {
        bool sourceSettingsChanged = false;
        if (!SaveEditedSourcePolygon(sourceSettingsChanged))
            return false;
        if (sourceSettingsChanged && view != nullptr)
            view->Refresh();
    }
    // Polygons stored now that differ from those the last run used leave its files out of date.
    if (model->ArePolygonsChanged())
        project.parms_changed_date = App::Now();
    Domain::ChangeManager changeLog(project.GetPreplotDBPath());
    Domain::ProjectChange changes;
    if (!changeLog.TakeChanges(project, changes))
        LogProblems("Errors found in project: ", changeLog.GetErrors());
    if (!WriteProjectFile(project))
        return false;
    // The file now holds what its keys take: what it held before is no fault of the project.
    project.ClearUnreadableValues();
    // Kept only now that the file holds them.
    std::string user;
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        user = settings->settings.CurrentUser;
    }
    changeLog.ClearErrors();
    if (!changeLog.StoreChanges(changes, project.current_version, user))
        LogProblems("Errors found in project: ", changeLog.GetErrors());
    model->SaveInputPolygons();
    Log("Saved project: " + project.GetProjectName());
    return true;
}

bool MainFormController::SaveProjectAs(const std::string& givenPath)
{
    std::string path = givenPath;
    if (!PrepareNewProjectPath(path))
        return false;
    const std::string oldGeodeticFile = model->project.GetGeodeticFilePath();
    const std::string oldPreplotDB = model->project.GetPreplotDBPath();
    const std::string oldFolder = model->project.GetProjectDir();
    // The lock file lies beside the project file: its folder first.
    std::shared_ptr<App::FileLock> lock;
    MakeProjectFolder(path);
    if (!LockProjectFiles(path, lock))
        return false;
    const bool ontoItself = Utils::IsSameFile(path, model->project.path);
    // A run of the project written over killed before its end is undone first,
    // under its lock: its journal bears the copy's name, and would put that
    // project's stores back over the copy's at its next opening or run.
    if (!ontoItself) {
        Domain::KorvatelProject replaced;
        replaced.path = path;
        if (!RecoverKilledRun(replaced))
            return false;
    }
    // Every version of the project goes into the copy: the one open as it is in
    // memory, the others as the project file holds them. Onto its own path the
    // file keeps its other versions as they are.
    std::vector<Domain::KorvatelProject> versions = ontoItself ? std::vector<Domain::KorvatelProject>{}
                                                               : StoredVersions(model->project);
    std::erase_if(versions, [this](const Domain::KorvatelProject& version) {
        return version.current_version == model->project.current_version;
    });
    versions.push_back(model->project);
    for (Domain::KorvatelProject& version : versions)
        version.path = path;
    // Two projects of one folder never share a file: the copy's output files
    // take a root name no other project of its folder takes, and it reads its
    // own copy of each input file another project of the folder reads (the
    // original's too, when the copy goes beside it).
    const std::string newFolder = versions.back().GetProjectDir();
    Domain::ProjectsUse others = Domain::ReadProjectsOfFolder(newFolder, path);
    if (!ontoItself && Utils::IsSameFile(oldFolder, newFolder))
        Domain::AddProjectUse(model->project, others);
    std::vector<std::string> notes;
    const auto note = [&notes](const std::string& text) {
        if (std::find(notes.begin(), notes.end(), text) == notes.end())
            notes.push_back(text);
    };
    if (!ontoItself) {
        for (Domain::KorvatelProject& version : versions) {
            Domain::OutputParms& output = version.output;
            const std::string rootName =
                Domain::FreeRootFileName(output.root_file_name, version.GetProjectName(), others);
            if (rootName != output.root_file_name)
                note("Output root file name of the new project: " + rootName + " (\"" + output.root_file_name +
                     "\" is another project's in " + newFolder + ")");
            output.root_file_name = rootName;
        }
    }
    // The input files come along: the project in its new folder reads the same
    // files and runs as the one it was saved from, in each of its versions.
    std::vector<std::vector<std::string>> givenFiles;
    for (Domain::KorvatelProject& version : versions)
        givenFiles.push_back(ProjectFilePaths(version));
    std::vector<std::string> copyFailures;
    Domain::CarryInputFiles(std::span<Domain::KorvatelProject>(versions), oldFolder, newFolder, copyFailures,
                            ontoItself ? std::set<std::string>() : others.files);
    for (const std::string& failure : copyFailures)
        note(failure);
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const std::vector<std::string> ownFiles = ProjectFilePaths(versions[v]);
        for (std::size_t i = 0; i < givenFiles[v].size() && i < ownFiles.size(); ++i)
            if (Utils::GetFileName(givenFiles[v][i]) != Utils::GetFileName(ownFiles[i]))
                note("Input file of the new project: " + ownFiles[i] + " (a copy of " + givenFiles[v][i] +
                     ", which another project reads)");
    }
    // The copy has no output files of its own: none of its versions is "run"
    // until it runs. Its database holds the original's lines, which its plot shows.
    if (!ontoItself)
        for (Domain::KorvatelProject& version : versions)
            version.preplot_last_run_date = 0.0;
    Domain::KorvatelProject project = versions.back();
    versions.pop_back();
    // The stores replace those of a project file written over: the lines, the
    // polygons and the change log of each version, and the geodetic records.
    // Onto its own path the project keeps its stores: a copy onto itself would
    // empty them. Each is copied beside its new name before anything is
    // written, so that a store that cannot be copied fails the Save As whole,
    // with the open project as it was and no copy told saved.
    std::vector<StoreCopy> stores;
    if (!ontoItself)
        stores.push_back({oldPreplotDB, project.GetPreplotDBPath(), {}, true});
    if (!Utils::IsSameFile(oldGeodeticFile, project.GetGeodeticFilePath()))
        stores.push_back({oldGeodeticFile, project.GetGeodeticFilePath(), {}, false});
    if (!CopyStoresBeside(stores, path))
        return false;
    // A project file written over is had back if the stores cannot be placed.
    std::optional<std::string> replacedFile;
    if (FileExists(path)) {
        std::ifstream file(path, std::ios::binary);
        replacedFile = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad())
            replacedFile.reset();
    }
    const bool projectFileExisted = FileExists(path);
    // Written before the open project is closed, so that a failure leaves it open.
    if (!(ontoItself ? WriteProjectFile(project) : WriteProjectFile(project, versions))) {
        DropStoreCopies(stores);
        return false;
    }
    if (!PlaceStoreCopies(stores, path)) {
        // A new project file goes again; one written over gets its bytes back.
        std::error_code ignored;
        if (!projectFileExisted)
            std::filesystem::remove(path, ignored);
        else if (replacedFile)
            (void)Utils::ReplaceFileWhole(path, *replacedFile);
        return false;
    }
    project.ClearUnreadableValues();
    CloseProject();
    projectLock = std::move(lock);
    model->project = project;
    // The polygons the original uses, stored in its database (moved on the plot
    // and run) or moved and not yet stored, go into the new project's
    // database, where its reload finds them.
    model->SaveInputPolygons();
    for (const std::string& text : notes)
        Log(text);
    Log("Saved project: " + model->project.GetProjectName());
    ReloadProject(true, true);
    // Every file the copy could not take along is told, not only logged.
    if (!copyFailures.empty())
        ShowWarning(CopyFailuresText(copyFailures));
    return true;
}

bool MainFormController::DeleteProject(const std::string& path)
{
    if (path.empty())
        return false;
    if (Utils::IsSameFile(path, model->project.path)) {
        ShowWarning("You cannot delete the current project.");
        return false;
    }
    if (!FileExists(path)) {
        ShowWarning("Unable to find the file:\n\n" + path);
        return false;
    }
    if (IsLockedByAnotherUser(path))
        return false;
    std::error_code error;
    if (!std::filesystem::remove(path, error) || error) {
        ShowWarning("Unable to delete the file:\n\n" + path + "\n\nPlease check if it is open in another application");
        return false;
    }
    return true;
}

bool MainFormController::RecoverKilledRun(Domain::KorvatelProject& project)
{
    std::string error;
    bool projectFileRestored = false;
    Domain::PreplotRunJournal::RecoveryNotes notes;
    if (!Domain::PreplotRunJournal::Recover(project.path, error, &projectFileRestored, &notes)) {
        ShowError(error);
        return false;
    }
    // What the recovery could not settle alone: in the log, and a file it left in a box too.
    for (const std::string& note : notes.texts)
        Log("Warning: " + note);
    if (!notes.leftFiles.empty())
        ShowWarning(Utils::Join(notes.texts, "\n\n"));
    // The killed run had dated the project file after it was read here.
    Domain::KorvatelProjectManager manager;
    if (projectFileRestored && !manager.ReadProject(project.path, project)) {
        ShowError(manager.GetErrorText());
        return false;
    }
    return true;
}

void MainFormController::CloseProject()
{
    ReleaseEditLock();
    projectLock.reset();
    stateManager.OnProjectClosed();
    model->DiscardTemporaryPreplotDB();
    // Bookmarks kept in memory belong to the project that closes.
    model->SetSharedReadOnly(false);
    shownProblems.clear();
    shownRunOutcome.clear();
    const std::string name = model->project.GetProjectName();
    if (!model->project.path.empty() && !name.empty())
        Log("Closed project: " + name);
}

bool MainFormController::SaveEditedLines(bool& answer)
{
    const int choice = ShowWarning(SaveEditedLinesText, ButtonsYesNoCancel);
    if (choice == ResultCancel) {
        answer = false;
        return false;
    }
    if (choice != ResultYes)
        return true;
    Domain::ExdatParms parms = model->project.geometry.linefile_parms;
    if (!AskInputSaveName(parms.data_file_path, model->project.geometry.linefile_parms.data_file_path)) {
        answer = false;
        return false;
    }
    Domain::ModuleCoordsFiles files(*model);
    if (!files.files.WriteLineFile(parms)) {
        // The edits stay in memory, marked edited.
        ShowError(files.files.GetErrorText());
        answer = false;
        return false;
    }
    // A 2D survey reads its lines from the file they went to.
    Domain::ExdatParms& lineFile = model->project.geometry.linefile_parms;
    if (model->project.Is2D() &&
        !Utils::IsSameFile(ResolveInputFile(lineFile.data_file_path), ResolveInputFile(parms.data_file_path)))
        lineFile = parms;
    model->SaveEdits();
    return true;
}

bool MainFormController::QuerySaveProject(bool compareParameters)
{
    Domain::KorvatelProject& project = model->project;
    if (project.path.empty() || IsReadOnly())
        return true;
    Domain::KorvatelProject stored;
    Domain::KorvatelProjectManager manager;
    (void)manager.ReadProject(project.path, stored);
    if (view != nullptr && view->HasUnsavedGeodeticChanges()) {
        ShowWarning("Please save your changes in the Geodetic tab before continuing.");
        return false;
    }
    const bool polygonsChanged = model->ArePolygonsChanged();
    // An OBN survey's source polygon is never stored in the preplot database: its file keeps it.
    const bool sourcePolygonChanged = project.IsNodeSurvey() && model->IsPolygonChanged(model->surveyPolygon);
    bool answer = true;
    if (project.Is2DGeometry() && model->IsEdited() && !SaveEditedLines(answer))
        return answer;
    const bool parametersChanged = compareParameters && AreParametersEdited(stored);
    bool saved = false;
    if (parametersChanged || polygonsChanged) {
        const int choice = ShowWarning(SaveEditedProjectText, ButtonsYesNoCancel);
        if (choice == ResultCancel)
            return false;
        if (choice == ResultYes) {
            // A source polygon not written (chooser cancelled, file refused) keeps the project open.
            bool sourceSettingsChanged = false;
            if (sourcePolygonChanged && !SaveEditedSourcePolygon(sourceSettingsChanged))
                return false;
            // The setup frame shows the mode and file the project now reads its polygon from.
            if (sourceSettingsChanged && view != nullptr)
                view->Refresh();
            if (parametersChanged || sourceSettingsChanged) {
                saved = true;
                if (!SaveProject())
                    return false;
            } else {
                StorePolygonEdits();
            }
        }
    }
    if (!saved && project.plot_layers.Differs(stored.plot_layers) && !manager.WritePlotLayers(project))
        ShowError("Cannot write file: " + project.path);
    return answer;
}

bool MainFormController::QuerySavePlotEdits(bool withLines)
{
    const Domain::KorvatelProject& project = model->project;
    // A read-only user's edits are never saved, as leaving the project asks nothing of them.
    if (project.path.empty() || IsReadOnly())
        return true;
    const bool lines = withLines && project.Is2DGeometry() && model->IsEdited();
    // The polygons' question covers a node survey's source polygon moved too.
    if (!lines && !model->ArePolygonsChanged())
        return true;
    // As on leaving the project: No lets the edits go, Cancel keeps everything.
    const int choice = ShowWarning(lines ? SaveEditedLinesText : SaveEditedProjectText, ButtonsYesNoCancel);
    if (choice == ResultCancel)
        return false;
    // The edits kept in their files: the project's store holds a polygon only
    // while the project reads its file.
    if (choice != ResultYes)
        return true;
    if (!SaveInputFiles())
        return false;
    // The store takes the files as the program wrote them: the reading that
    // follows finds no change from outside ("has changed since it was read").
    model->SaveInputPolygons();
    return true;
}

void MainFormController::ReloadProject(bool refreshView, bool fullReload)
{
    const Domain::KorvatelProject& project = model->project;
    // A read-only user writes nothing into the shared folder, not even empty folders.
    if (!project.path.empty() && !IsReadOnly()) {
        (void)Utils::EnsureFolder(project.GetInputDir());
        (void)Utils::EnsureFolder(project.GetOutputDir());
        (void)Utils::EnsureFolder(project.GetReportsDir());
    }
    model->SetSharedReadOnly(IsReadOnly());
    HoldBinGridOfEdits();
    if (fullReload)
        model->Reload();
    else
        model->UpdateDerivedData(false);
    if (refreshView && view != nullptr)
        view->Refresh();
    // A file read again because it changed since it was read, and the like.
    for (const std::string& note : model->TakeInputNotes())
        Log(note);
    // The project stays open whatever its problems: the log keeps them all, a
    // box shows the errors.
    LogProblems("Errors found in project: ", model->GetErrors());
    LogProblems("Warnings found in project: ", model->GetWarnings());
    ShowProblems(model->GetErrors());
    model->App::ModuleErrorHandler::Clear();
}

void MainFormController::HoldBinGridOfEdits()
{
    // Edits not saved (parameters, polygons, lines) set the bin grid up in
    // memory only: the geodetic file keeps the bin grid of the project as saved,
    // whatever becomes of the edits (an automatic run's turn of the lines included).
    model->SetBinGridHeldInMemory(IsProjectEdited());
}

bool MainFormController::IsProjectEdited()
{
    const Domain::KorvatelProject& project = model->project;
    if (project.path.empty())
        return false;
    if (model->ArePolygonsChanged() || (project.Is2DGeometry() && model->IsEdited()))
        return true;
    Domain::KorvatelProject stored;
    Domain::KorvatelProjectManager manager;
    (void)manager.ReadProject(project.path, stored);
    return AreParametersEdited(stored);
}

bool MainFormController::AreParametersEdited(const Domain::KorvatelProject& stored) const
{
    // A bin grid origin the program works out for itself (the automatic definition
    // takes it from the survey polygon at every load) is no edit of the user's: a
    // survey moved far gets another one, which the project file never needs.
    Domain::KorvatelProject compared = stored;
    ::BinGridParms& grid = compared.bin_grid;
    const ::BinGridParms& shown = model->project.bin_grid;
    if (grid.definition_source == Domain::BinGridDefinitionSource::Auto &&
        shown.definition_source == Domain::BinGridDefinitionSource::Auto) {
        grid.origin_E = shown.origin_E;
        grid.origin_N = shown.origin_N;
        grid.origin_lat = shown.origin_lat;
        grid.origin_lon = shown.origin_lon;
    }
    return model->project.Differs(compared);
}

void MainFormController::StorePolygonEdits()
{
    Domain::KorvatelProject& project = model->project;
    // Not what the last run used: its files are out of date until the next run, also
    // after a restart, so the project file is stamped with the change. A project never
    // run has no run's files to mark, and its file stays as it is.
    const bool changed = model->ArePolygonsChanged();
    model->SaveInputPolygons();
    if (!changed || project.preplot_last_run_date <= 0.0)
        return;
    project.parms_changed_date = App::Now();
    Domain::KorvatelProjectManager manager;
    if (!manager.WriteVersionDates(project))
        ShowError(manager.GetErrorText());
}

std::vector<int> MainFormController::GetVersions()
{
    if (model->project.path.empty())
        return {};
    Domain::KorvatelProjectManager manager;
    return manager.GetVersionList(model->project);
}

void MainFormController::OpenVersion(int version, bool inMemory)
{
    if (!QuerySaveProject(true))
        return;
    Domain::KorvatelProject& project = model->project;
    Domain::KorvatelProjectManager manager;
    if (inMemory || IsReadOnly()) {
        // A read-only user reads the version without writing the shared file.
        const std::vector<int> versions = manager.GetVersionList(project);
        if (std::find(versions.begin(), versions.end(), version) == versions.end())
            return;
        const App::IniSettings ini(project.path, true, App::IniSettings::DefaultMaxListLength);
        project.current_version = version;
        manager.SetVersion(version);
        for (Domain::ProjectSection section : Domain::GetAllProjectSections())
            manager.ReadSection(ini, project, section);
    } else if (!manager.SetCurrentVersion(project, version)) {
        ShowError(manager.GetErrorText());
        return;
    }
    Log("Opened project: " + project.GetVersionTitle(false));
    // Discarded first: the reload reads from the database in use.
    model->DiscardTemporaryPreplotDB();
    ReloadProject(true, true);
}

void MainFormController::NewVersion()
{
    if (!QuerySaveProject(true))
        return;
    Domain::KorvatelProject& project = model->project;
    const int oldVersion = project.current_version;
    // The new version has no lines and no output files of its own: it is "not
    // run" until its first run.
    const App::TDateTime oldLastRun = project.preplot_last_run_date;
    project.preplot_last_run_date = 0.0;
    Domain::KorvatelProjectManager manager;
    if (!manager.CreateNewVersion(project)) {
        project.preplot_last_run_date = oldLastRun;
        ShowError(manager.GetErrorText());
        return;
    }
    Log("Created new project version: " + project.GetVersionTitle(false));
    model->CopyPolygonsToVersion(oldVersion, project.current_version);
    model->DiscardTemporaryPreplotDB();
    ReloadProject(true, true);
}

void MainFormController::DeleteVersion(int version)
{
    if (!QuerySaveProject(true))
        return;
    Domain::KorvatelProject& project = model->project;
    Domain::KorvatelProjectManager manager;
    // The last version is never deleted, in the file or in the database.
    if (manager.GetVersionList(project).size() < 2)
        return;
    const bool wasCurrent = version == project.current_version;
    if (!manager.DeleteVersion(project, version)) {
        ShowError(manager.GetErrorText());
        return;
    }
    if (!model->DeleteVersionData(version)) {
        LogProblems("Errors found in project: ", model->GetErrors());
        model->App::ModuleErrorHandler::Clear();
    }
    Log("Deleted project version: " + project.GetProjectName() + " Version " + std::to_string(version));
    if (wasCurrent) {
        model->DiscardTemporaryPreplotDB();
        ReloadProject(true, true);
        Log("Opened project: " + project.GetVersionTitle(false));
    }
}

}  // namespace Gui
