// The preplot run control of the main window controller: the launch of a run
// on one worker thread, its abort and its end.

#include "gui/main/controller/MainFormController.h"

#include "app/DateTime.h"
#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/StringUtils.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/project/data/InputPositions.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/common/Prompter.h"
#include "gui/main/controller/MainFormView.h"

#include <cmath>
#include <filesystem>

namespace Gui {

void MainFormController::SetDatabasesFolder(const std::string& folder)
{
    databasesFolderOverride = folder;
    if (!folder.empty())
        model->databasesFolder = folder;
}

void MainFormController::RunPreplot(bool linkSwap, bool automatic)
{
    LaunchPreplotProcess(linkSwap, automatic, automatic);
}

void MainFormController::AutoRun() { LaunchPreplotProcess(false, true, false); }

bool MainFormController::IsProcessRunning() const { return runActive || (worker && worker->IsActive()); }

bool MainFormController::IsPreplotCurrent() const
{
    const Domain::KorvatelProject& project = model->project;
    if (!(project.parms_changed_date < project.preplot_last_run_date))
        return false;
    // A line or polygon file saved since the run started is not what it read,
    // whatever became of the project's own changes (answered No at closing).
    const bool computedSourcePolygon =
        project.IsNodeSurvey() && project.obn.source_polygon == Domain::SourcePolygonMode::Compute;
    for (const std::string& stored : project.GetProjectFiles().input_files) {
        // A computed source polygon's file is the run's own writing.
        if (Utils::Trim(stored).empty() || (computedSourcePolygon && stored == project.obn.poly_file))
            continue;
        const Utils::FileStamp stamp = Utils::GetFileStamp(ResolveInputFile(stored));
        if (stamp.IsKnown() && App::LocalTimeOfUnixNanoseconds(stamp.modified) > project.preplot_last_run_date)
            return false;
    }
    // Polygons or lines edited on the plot since are not what the last run used
    // (a curved survey's lines are laid out anew by every run).
    return !model->ArePolygonsChanged() && !(project.Is2D() && model->IsEdited());
}

bool MainFormController::SaveBeforeRun()
{
    Domain::KorvatelProject& project = model->project;
    if (view != nullptr && view->HasUnsavedGeodeticChanges()) {
        ShowWarning("Please save your changes in the Geodetic tab before continuing.");
        return false;
    }
    Domain::KorvatelProject stored;
    Domain::KorvatelProjectManager manager;
    (void)manager.ReadProject(project.path, stored);
    // A 2D survey's run reads its lines from the line file; a curved survey's
    // run lays them out anew from its geometry.
    const bool linesEdited = project.Is2D() && model->IsEdited();
    // Parameters count as edited when a change notice stamped them since the
    // file was written; values the model only derived from the inputs (an
    // automatic bin grid origin after a polygon file was read again) the run
    // derives again from what the file says.
    constexpr double Millisecond = 1.0 / 86400000.0;
    const bool parametersEdited =
        std::fabs(project.parms_changed_date - stored.parms_changed_date) > Millisecond && AreParametersEdited(stored);
    if (!parametersEdited && !model->ArePolygonsChanged() && !linesEdited)
        return true;
    // Lines edited on the plot go to the line file the project then reads (the
    // run reads its lines from there), with the save chooser; or the run reads
    // the line file as it is, and the edits stay on the plot, unsaved.
    bool linesSaved = false;
    if (linesEdited) {
        const int answer = ShowWarning(SaveLinesBeforeRunText, ButtonsYesNoCancel);
        if (answer == ResultCancel)
            return false;
        if (answer == ResultYes) {
            if (!SaveInputFile(nullptr))
                return false;
            linesSaved = true;
        }
    }
    const bool otherEdits = parametersEdited || model->ArePolygonsChanged() ||
                            (project.IsNodeSurvey() && model->IsPolygonChanged(model->surveyPolygon));
    if (!linesSaved && !otherEdits)
        return true;
    // Lines saved: the project (which names their file) is saved with them.
    if (!linesSaved && ShowWarning(SaveBeforeRunText, ButtonsOkCancel) != ResultOk)
        return false;
    // A moved OBN source polygon goes to its file, which the project then reads.
    bool sourceSettingsChanged = false;
    if (project.IsNodeSurvey() && model->IsPolygonChanged(model->surveyPolygon) &&
        !SaveEditedSourcePolygon(sourceSettingsChanged))
        return false;
    if (sourceSettingsChanged && view != nullptr)
        view->Refresh();
    // The parameters into the project file, the polygons into the database.
    return SaveProject();
}

void MainFormController::LaunchPreplotProcess(bool linkSwap, bool automatic, bool useCurrentData)
{
    if (IsProcessRunning())
        return;
    // Without a project there is nothing to check or run.
    if (model->project.path.empty()) {
        lastRunOutcome = RunOutcome::NotStarted;
        if (!automatic)
            ShowWarning(NoProjectText);
        return;
    }
    const bool readOnly = IsReadOnly();
    // A read-only user's runs, and every automatic run, go to a database of
    // their own, kept until the project is closed or its edit mode or version
    // changes: the project's database holds only the lines of its real runs,
    // which its project file's last-run time and its output files speak of.
    if ((readOnly || automatic) && !model->useTemporaryPreplotDB) {
        model->UseTemporaryPreplotDB();
        // Never into the shared database instead.
        if (!model->useTemporaryPreplotDB) {
            lastRunOutcome = RunOutcome::NotStarted;
            if (automatic)
                LogProblems("Errors found in project: ", model->GetErrors());
            else
                ShowError(model->GetErrorText());
            model->App::ModuleErrorHandler::Clear();
            return;
        }
    }
    // Before the check and the save question: a file taken in again leaves no
    // edits to save.
    if (!ReadChangedInputFiles(automatic)) {
        lastRunOutcome = RunOutcome::NotStarted;
        return;
    }
    App::KorvatelProjectChecker checker;
    checker.CheckProject(*model);
    if (checker.HasErrors()) {
        lastRunOutcome = RunOutcome::NotStarted;
        if (automatic) {
            Log("");
            Log("Project setup incomplete, autorun will not continue:");
            for (const std::string& error : checker.GetErrors())
                if (logger)
                    logger->Write(error, 4);
            Log("");
            // A curved survey's lines are only ever computed: those an earlier run
            // made from other parameters are not this project's (a circle switched to
            // a spiral without a spacing went on showing the circle). The automatic
            // runs' database starts empty again, so that the plot shows none, not
            // the last real run's either. A read-only user's database holds their own
            // runs and stays.
            if (model->project.IsCurvedSurvey() && model->useTemporaryPreplotDB && !readOnly) {
                model->UseTemporaryPreplotDB();
                for (std::vector<Domain::PreplotLine>& lines : model->lines)
                    lines.clear();
                model->ComputeSailLineLengths();
                automaticLinesDropped = true;
            }
        } else {
            std::string text;
            for (const std::string& error : checker.GetErrors())
                text += error + "\n";
            ShowError(text);
        }
        return;
    }
    // A run that writes its files runs on the project as saved, so that the
    // project file, the version's files and the run-current mark agree; a
    // read-only user's run writes nothing and saves nothing. Asked once the
    // check has passed: a project that cannot run is not saved for it.
    if (!automatic && !readOnly && !SaveBeforeRun()) {
        lastRunOutcome = RunOutcome::NotStarted;
        return;
    }
    worker.reset();
    // A real run stores into the project's database: the automatic runs' lines
    // go, and the model then shows what the run stored.
    if (!automatic && !readOnly && model->useTemporaryPreplotDB)
        model->DiscardTemporaryPreplotDB();

    Domain::PreplotThreadProcessParms parms;
    parms.secondaryCRS = linkSwap;
    parms.writeOutputs = !automatic && !readOnly;
    parms.sharedReadOnly = readOnly;
    if (parms.writeOutputs)
        parms.journal = std::move(runJournal);
    {
        const std::unique_ptr<App::Settings> settings = OpenSettings();
        parms.databasesFolder = settings->settings.DatabasesPath;
        parms.plotOptions = settings->settings.PlotOptions;
    }
    if (!databasesFolderOverride.empty())
        parms.databasesFolder = databasesFolderOverride;
    if (parms.databasesFolder.empty())
        parms.databasesFolder = model->databasesFolder;
    parms.logger = logger.get();
    parms.preplotDBPath = model->GetPreplotDBPath(false);
    parms.inputsInMemory = useCurrentData;
    // The transformations to WGS 84 follow where the survey lies now.
    parms.surveyArea = Domain::InputPositionsArea(*model);
    // The parameters edited while the run goes on leave it not current.
    parms.runDate = App::Now();
    if (useCurrentData) {
        parms.surveyPolygon = model->surveyPolygon;
        parms.exclusionPolygons = model->exclusionPolygons;
        if (model->project.Is2DGeometry())
            parms.sailLines = model->GetLinesToRun();
    }

    // The run's set-up picks the transformations to WGS 84 again for where the survey lies now.
    picksBeforeRun = model->GetTransformationPicks();
    auto process = std::make_unique<Domain::PreplotThreadProcess>(model->project, parms, nullptr);
    if (process->HasErrors()) {
        lastRunOutcome = RunOutcome::NotStarted;
        ShowError(process->GetErrorText());
        return;
    }
    Log("");
    Log("Launching preplot process for project: " + model->project.GetProjectName());
    worker = std::make_unique<App::ThreadedProcessThread>(process.release(), true);
    worker->SetClient(this, true);
    // An exception that ends the run is shown on this thread; the run then ends as any other.
    worker->SetErrorDisplay([](const std::string& text) { ShowError(text); });
    runLaunchTime = parms.runDate;
    runWritesOutputs = parms.writeOutputs;
    runAutomatic = automatic;
    runActive = true;
    stateManager.SetProcessRunning(true);
    worker->Run();
    if (view != nullptr)
        view->ProcessStarted();
}

bool MainFormController::ReadChangedInputFiles(bool automatic)
{
    bool read = false;
    for (const Domain::ChangedInputFile& file : model->FindChangedInputFiles(model->IsEdited())) {
        const std::string changed = "The " + file.Describe() + " " + file.path + " has changed since it was read";
        if (file.edited) {
            // An automatic run never asks: the edits stay until the user runs.
            if (automatic)
                continue;
            const int answer = ShowWarning("The " + file.Describe() + " has changed since it was read:\n\n" +
                                               file.path +
                                               "\n\nIt has also been edited on the plot since. Use the file as it "
                                               "is now (Yes) or keep the edited version (No)?",
                                           ButtonsYesNoCancel);
            if (answer == ResultCancel)
                return false;
            if (answer != ResultYes) {
                model->KeepEditedInput(file);
                Log(changed + ": the edited version is kept");
                continue;
            }
            if (file.kind == Domain::ChangedInputFile::LineFile)
                model->SaveEdits();
        }
        // One that cannot be read is named by the check before the run, which then stops.
        if (model->ReadInputFileAgain(file))
            Log(changed + ": read again");
        else
            Log(changed + ": it cannot be read");
        read = true;
    }
    // What derives from the inputs, and the plot, follow the files.
    if (read)
        ReloadProject(true, false);
    return true;
}

void MainFormController::AbortProcess()
{
    if (!IsProcessRunning())
        return;
    askingAbort = true;
    const int answer = ShowWarning("ABORT PROCESS?", ButtonsYesNo);
    askingAbort = false;
    if (answer == ResultYes)
        StopProcess();
}

void MainFormController::StopProcess()
{
    // The run may have ended while a question was open.
    if (!worker || !worker->IsActive())
        return;
    Log("Processing aborted by user.");
    worker->Cancel();
}

bool MainFormController::ConfirmFinalVersionRun()
{
    const Domain::KorvatelProject& project = model->project;
    // A read-only user's runs write no output files.
    if (project.path.empty() || !project.IsFinalVersion() || IsReadOnly())
        return true;
    // Its own files: another project of the folder (a copy saved beside it)
    // has files of other names there, which its run never replaces.
    std::error_code error;
    const std::filesystem::path folder = project.GetVersionOutputDir();
    const std::string ownStart = std::filesystem::path(project.GetOutputBaseName()).filename().string();
    bool ownFiles = false;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && !ownFiles && it != end;
         it.increment(error))
        ownFiles = it->path().filename().string().starts_with(ownStart);
    if (!ownFiles)
        return true;
    return ShowWarning("Version " + std::to_string(project.current_version) +
                           " is the final version of the project.\n\nRun it again and replace its output files?",
                       ButtonsYesNo) == ResultYes;
}

void MainFormController::StateChanged(int state)
{
    if (state == App::StateFinished)
        ProcessFinished();
}

void MainFormController::ProgressChanged(int n1, int n2, int, int, std::string t1, std::string, std::string,
                                         std::string, std::string, std::string)
{
    if (view != nullptr)
        view->ShowProgress(n1, n2, t1);
}

void MainFormController::LogRunMessages(const App::ModuleErrorHandler& messages)
{
    if (!logger)
        return;
    for (const std::string& error : messages.GetErrors())
        logger->WriteError(error);
    logger->Write("");
    for (const std::string& warning : messages.GetWarnings())
        logger->Write("Warning: " + warning);
}

void MainFormController::ShowRunOutcome(const App::ModuleErrorHandler& messages, bool failed, bool automatic)
{
    std::string text;
    if (messages.HasErrors())
        text = "Processing failed:\n\n" + ListForBox(messages.GetErrors());
    else if (failed)
        text = "Processing failed: no line was stored.\n\nThe log window shows why.";
    else
        text = "Processing finished with warnings:\n\n" + ListForBox(messages.GetWarnings());
    // An automatic run after each edit would repeat the box at every keystroke.
    if (automatic && text == shownRunOutcome)
        return;
    shownRunOutcome = text;
    // What the processor logged of a run that stored nothing is only in the log.
    if (failed && !messages.HasErrors() && view != nullptr)
        view->ShowLog();
    if (failed)
        ShowError(text);
    else
        ShowWarning(text);
}

void MainFormController::ProcessFinished()
{
    // A launch from inside this notice (an edit while a box below is open)
    // would delete the worker that waits for it to return: it stays refused
    // until the end.
    runActive = true;
    // The abort question is about a run that goes on: it goes with the run.
    if (askingAbort && view != nullptr)
        view->DismissQuestion();
    const auto* process = worker ? static_cast<const Domain::PreplotThreadProcess*>(worker->GetProcess()) : nullptr;
    if (process != nullptr) {
        // Before the boxes below, which let the plot draw: the window takes up a
        // transformation to WGS 84 the run picked again (a run undone left the
        // file's picks as they were).
        model->FollowTransformationPicks(picksBeforeRun);
        if (worker->WasCancelled()) {
            lastRunOutcome = process->LeftProjectChanged() ? RunOutcome::LeftChanged : RunOutcome::Aborted;
            Log("Processing aborted.");
            Log("");
            // An abort that could not be undone is told as a failure is.
            if (process->LeftProjectChanged()) {
                LogRunMessages(*process);
                ShowRunOutcome(*process, true, false);
            }
        } else {
            // A run that stored no line has failed, also without an error: its
            // processor logged why.
            const bool failed = process->HasErrors() || process->GetStoredLineCount() == 0;
            // The run wrote the last-run date into the project file with its
            // lines and files (a project file that could not be replaced failed
            // the run, which then changed nothing): the open project follows.
            if (!failed && runWritesOutputs)
                model->project.preplot_last_run_date = runLaunchTime;
            lastRunOutcome = process->LeftProjectChanged() ? RunOutcome::LeftChanged
                             : process->HasErrors()         ? RunOutcome::Failed
                             : failed                       ? RunOutcome::NothingStored
                             : process->LeftHiddenFolders() ? RunOutcome::LeftHiddenFolders
                                                            : RunOutcome::Succeeded;
            // A failed run ends its log with the failure, after its messages.
            if (!failed) {
                Log("Processing finished.");
                Log("");
            }
            if (process->HasMessages())
                LogRunMessages(*process);
            if (failed) {
                Log("Processing failed.");
                Log("");
            }
            if (failed || process->HasWarnings())
                ShowRunOutcome(*process, failed, runAutomatic);
        }
    }
    stateManager.SetProcessRunning(false);
    if (view != nullptr)
        view->ProcessStopped();
    runActive = false;
}

}  // namespace Gui
