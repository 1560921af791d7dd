#include "domain/preplot/compute/PreplotThreadProcess.h"

#include "app/DateTime.h"
#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/OwnedFolder.h"
#include "app/StepPause.h"
#include "app/ThreadFallback.h"
#include "app/db/SQLite.h"
#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/compute/PreplotRunJournal.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "app/StringUtils.h"
#include "app/db/SQLite.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace Domain {

namespace {

// The copy of the geodetic file of a run that stores nothing, in the temporary folder.
constexpr const char* GeodeticCopyPrefix = "korvatel-geodetics-";

}  // namespace

PreplotThreadProcess::PreplotThreadProcess(const KorvatelProject& project, PreplotThreadProcessParms& parms,
                                           PreplotProcessObserver* observer)
    : writeOutputs(parms.writeOutputs),
      databasesFolder(parms.databasesFolder),
      preplotDBPath(parms.preplotDBPath),
      plotOptions(parms.plotOptions),
      inputsInMemory(parms.inputsInMemory),
      observer(observer),
      geodeticFilePath(project.GetGeodeticFilePath()),
      projectName(project.GetProjectName()),
      secondCRSActive(project.geodetic.second_crs_active),
      sharedReadOnly(parms.sharedReadOnly),
      runDate(parms.runDate)
{
    SetLogger(parms.logger, false);
    const App::ThreadNotesScope notes(&threadNotes);
    // A damaged project database (or another the engine refuses) fails the
    // set-up with its message; the run never starts.
    try {
        SetUp(project, parms);
    } catch (const DB::SQLiteException& e) {
        AddError(e.what());
        // As the destructor: the secondary CRS objects hold records of the process's store.
        secondaryCRS.ReleaseObjects();
        DeleteProcess();
    }
}

void PreplotThreadProcess::SetUp(const KorvatelProject& project, PreplotThreadProcessParms& parms)
{
    if (project.Is3DSegmented() && project.geometry.segment_direction_nodes.size() < 2) {
        AddError("No segment direction nodes defined.");
        return;
    }
    // The results go into this database: a damaged one is left as it is.
    const std::string preplotDBFault = DB::PreplotDB::CheckFile(preplotDBPath);
    if (!preplotDBFault.empty()) {
        AddError(preplotDBFault);
        return;
    }
    // A run that stores nothing (a read-only user's, an automatic one) writes
    // nothing of the project's either: the bin grid it sets up goes into a copy
    // of the geodetic file.
    if ((sharedReadOnly || !writeOutputs) && !CopyGeodeticFile())
        return;
    // Before the run's first write (opening the geodetics may set up the bin
    // grid in the geodetic file): from here the project changes all or nothing.
    journal = std::move(parms.journal);
    if (writeOutputs && !sharedReadOnly && !project.path.empty()) {
        projectFolder = std::filesystem::absolute(project.path).parent_path().string();
        projectFolderIdentity = Utils::GetFolderIdentity(projectFolder);
    }
    if (!journal && writeOutputs && !sharedReadOnly && !project.path.empty()) {
        std::string error;
        journal = PreplotRunJournal::Begin(project.path, error);
        if (!journal) {
            AddError(error);
            return;
        }
    }
    if (parms.surveyArea && !PickTransformationsToWGS84(project, *parms.surveyArea))
        return;
    auto created = std::make_unique<PreplotData>(databasesFolder);
    created->project = project;
    // Nothing shared is written: the input polygons are read, never stored.
    created->SetSharedReadOnly(sharedReadOnly);
    std::string errorText;
    if (!created->OpenGeodetics(geodeticFilePath, errorText)) {
        AddError(errorText);
        return;
    }
    created->plotOptions = plotOptions;
    // OpenGeodetics emptied the polygons: the inputs go in after it.
    if (inputsInMemory) {
        created->surveyPolygon = parms.surveyPolygon;
        created->exclusionPolygons = parms.exclusionPolygons;
        if (project.Is2DGeometry())
            created->lines[SailLines] = parms.sailLines;
    }
    data = created.get();
    process = std::make_unique<PreplotProcess>(projectName, created.release(), GetLogger(), observer);
    process->ownsData = true;
    if (!secondCRSActive)
        return;
    ResolveSecondaryCRS(parms.secondaryCRS);
    if (secondaryCRS.conversion)
        secondaryLineDirection = data->GetSecondaryLineDirection(*secondaryCRS.conversion);
}

PreplotThreadProcess::~PreplotThreadProcess()
{
    secondaryCRS.ReleaseObjects();
    DeleteProcess();
    // A run that never ran (or ended by an exception) puts the project back;
    // its set-aside files are in the writing folder, which goes after.
    if (!resolved)
        ResolveJournal();
}

bool PreplotThreadProcess::CopyGeodeticFile()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(geodeticFilePath, error))
        return true;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        AddError("Cannot copy the geodetic file for a run that stores nothing: no temporary folder: " + error.message());
        return false;
    }
    geodeticCopy = std::make_unique<App::OwnedFolder>(temporary.string(), GeodeticCopyPrefix);
    if (!geodeticCopy->IsCreated()) {
        AddError(geodeticCopy->GetErrorText());
        return false;
    }
    const std::string copy = Utils::CombinePath(geodeticCopy->GetPath(), Utils::GetFileName(geodeticFilePath));
    std::string reason;
    if (!DB::BackupDatabase(geodeticFilePath, copy, &reason)) {
        AddError("Cannot copy file: " + geodeticFilePath + ": " + reason);
        return false;
    }
    geodeticFilePath = copy;
    return true;
}

bool PreplotThreadProcess::PickTransformationsToWGS84(const KorvatelProject& project, const SurveyArea& area)
{
    if (geodeticFilePath.empty())
        return true;
    ProjectCRSImportOutcome outcome;
    if (!ImportProjectCRSs(geodeticFilePath, databasesFolder, project.geodetic, area, outcome)) {
        AddError(outcome.errorText);
        return false;
    }
    setUpLines = outcome.logLines;
    setUpLines.insert(setUpLines.end(), outcome.reportLines.begin(), outcome.reportLines.end());
    for (const std::string& warning : outcome.warnings)
        AddWarning(warning);
    return true;
}

void PreplotThreadProcess::ResolveSecondaryCRS(bool linkSwapped)
{
    (void)data->ResolveSecondaryCRS(linkSwapped, secondaryCRS, secondaryCRSReason);
}

void PreplotThreadProcess::ReportStage(int stage)
{
    // The stages a run skips are not counted: Secondary CRS (and, without
    // outputs, Writing output files) come last.
    progress_.numbers[0] = std::min(stage + 1, stageCount);
    progress_.numbers[1] = stageCount;
    progress_.texts[0] = GetPreplotStageTitle(static_cast<PreplotStage>(stage));
    if (GetView())
        GetView()->UpdateProgress();
}

void PreplotThreadProcess::Start()
{
    const App::ThreadNotesScope notes(&threadNotes);
    if (!process || HasErrors())
        SetFinished();
}

void PreplotThreadProcess::Step()
{
    const App::ThreadNotesScope notes(&threadNotes);
    try {
        RunPasses();
    } catch (...) {
        // Finish is not called after an exception: the project is put back here.
        ResolveJournal();
        throw;
    }
    SetFinished();
}

void PreplotThreadProcess::RunPasses()
{
    if (!process)
        return;
    if (Logger* logger = GetLogger())
        logger->WriteLines(setUpLines);
    const bool secondaryPass = secondCRSActive && writeOutputs;
    stageCount = writeOutputs ? (secondaryPass ? 5 : 4) : 3;
    // The output files of both passes go into a folder of the run's own in
    // the version folder: the version folder keeps the previous files whole
    // until this run has written every one of its own.
    if (writeOutputs && (!ProjectFolderStays() || !(writing = MakeWritingFolder())))
        return;
    // A run that writes outputs stores and writes below; the others store with the computation.
    process->writeOutputs = false;
    process->saveToDatabase = !writeOutputs;
    process->preplotDBPath = preplotDBPath;
    process->SetStageReporter([this](PreplotStage stage) { ReportStage(static_cast<int>(stage)); });
    const bool computed = process->Run(true, !inputsInMemory);
    const bool written = writeOutputs && StoreAndWrite(computed);
    // The secondary pass runs whatever the survey pass gave, but never after an abort.
    if (secondaryPass && !abortRequested && ProjectFolderStays()) {
        if (Logger* logger = GetLogger()) {
            logger->Write("");
            logger->Write("Processing secondary CRS");
        }
        RunSecondaryCRS();
    }
    if (written)
        PlaceFiles();
}

bool PreplotThreadProcess::StoreAndWrite(bool computed)
{
    if (!computed || abortRequested || HasErrors() || process->HasErrors())
        return false;
    if (data->lines[SailLines].empty() && data->lines[CMPLines].empty() && data->lines[ReceiverLines].empty())
        return false;
    App::PauseAtStep("storing", [this] { return abortRequested.load(); });
    if (abortRequested || !ProjectFolderStays() || (!preplotDBPath.empty() && !process->SaveToDatabase()) ||
        abortRequested || !ProjectFolderStays())
        return false;
    // After the store: the files drawn from the stored lines show this run's.
    process->WriteOutputs();
    return !abortRequested && !process->HasErrors();
}

std::string PreplotThreadProcess::ProjectFolderMovedText(const std::string& folder)
{
    return PreplotRunJournal::FolderMovedText(folder);
}

bool PreplotThreadProcess::ProjectFolderMoved() const
{
    return !projectFolderIdentity.empty() && Utils::GetFolderIdentity(projectFolder) != projectFolderIdentity;
}

bool PreplotThreadProcess::ProjectFolderStays()
{
    if (!ProjectFolderMoved())
        return true;
    if (!projectFolderGone) {
        projectFolderGone = true;
        AddError(ProjectFolderMovedText(projectFolder));
    }
    return false;
}

void PreplotThreadProcess::PlaceFiles()
{
    if (!writing || abortRequested || HasErrors() || process->HasErrors() || !ProjectFolderStays())
        return;
    const std::string versionFolder = data->project.GetVersionOutputDir();
    std::string error;
    if (journal) {
        // The last-run date goes into the project file inside the run's transaction.
        journal->SetProjectFileWriter([this](std::string& failure) {
            KorvatelProject dated = data->project;
            dated.preplot_last_run_date = runDate;
            KorvatelProjectManager manager;
            if (manager.WriteVersionDates(dated))
                return true;
            failure = Utils::TrimRight(manager.GetErrorText());
            return false;
        });
        // As the project file writes them: a copy of the folder keeps the date its list is known by.
        const auto dateText = [](App::TDateTime date) {
            return date > 0.0 ? App::FormatDateTimeISO(date) : std::string();
        };
        journal->SetRunDates(dateText(data->project.preplot_last_run_date), dateText(runDate));
        if (journal->PlaceFiles(writing->GetPath(), versionFolder, [this] { return abortRequested.load(); },
                                error))
            placed = true;
        else if (ProjectFolderStays() && !error.empty())
            AddError(error);
        if (Logger* logger = GetLogger())
            for (const std::string& note : journal->TakePlacingNotes())
                logger->Write(note);
        return;
    }
    if (writing->MoveFilesInto(versionFolder, error))
        placed = true;
    else
        AddError(error);
}

void PreplotThreadProcess::ResolveJournal()
{
    bool keep = false;
    {
        // Decided under the lock a cancel takes: a cancel that comes later is refused.
        std::lock_guard<std::mutex> lock(processLock);
        resolved = true;
        keep = placed && !abortRequested && !HasErrors();
    }
    if (journal) {
        std::string error;
        if (!keep && abortRequested)
            journal->SetStopped();
        if (keep) {
            // The run's files are in place; a hidden folder that could not be
            // removed is told, and left to the next run or opening.
            if (!journal->Commit(error)) {
                cleanUpLeft = true;
                AddWarning(error);
                if (writing)
                    writing->Keep();
            }
        } else if (!journal->Rollback(error)) {
            leftChanged = true;
            AddError("The run could not be undone: the project was left changed (" + error +
                     "). Its next opening or run puts it back as it was before the run, from the copies kept in " +
                     journal->GetFolder() + ", and is refused until it can.");
            // The previous files set aside in the writing folder are still
            // needed by the next run's recovery.
            if (writing)
                writing->Keep();
        }
        journal.reset();
    }
    // Moved away with the project's folder: the writing folder went with it,
    // and the journal's undo took it out there; what is at the old place now
    // (a copy put back) is never touched.
    const bool moved = ProjectFolderMoved();
    if (writing && moved)
        writing->Keep();
    writing.reset();
    if (writingDescriptor >= 0)
        ::close(writingDescriptor);
    writingDescriptor = -1;
    geodeticCopy.reset();
    // A run that leaves no files leaves no folders it made: the version
    // folder of a first run (and the folders above it that it needed).
    if (!keep && !moved) {
        std::error_code error;
        for (const std::string& folder : madeFolders)
            if (std::filesystem::is_empty(folder, error))
                std::filesystem::remove(folder, error);
    }
    madeFolders.clear();
}

std::string PreplotThreadProcess::WritersPathOf(const std::string& folder)
{
    // The folder by its descriptor: a project folder moved while the files are
    // written (a copy put at its old place, say) takes the files with it, and
    // the old place gets none. The folder's own path where the system has no
    // such names (the messages name the version folder either way).
    writingDescriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (writingDescriptor < 0)
        return folder;
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(writingDescriptor);
    if (Utils::GetFolderIdentity(byDescriptor) != Utils::GetFolderIdentity(folder)) {
        if (Logger* logger = GetLogger())
            logger->Write("The output files are written into " + folder + " by its path: " + byDescriptor +
                          " does not reach it.");
        return folder;
    }
    return byDescriptor;
}

std::unique_ptr<App::OwnedFolder> PreplotThreadProcess::MakeWritingFolder()
{
    const std::string versionFolder = data->project.GetVersionOutputDir();
    std::error_code error;
    if (!std::filesystem::is_directory(versionFolder, error)) {
        for (std::filesystem::path missing = versionFolder;
             !missing.empty() && !std::filesystem::exists(missing, error) && missing != missing.parent_path();
             missing = missing.parent_path())
            madeFolders.push_back(missing.string());
        std::filesystem::create_directories(versionFolder, error);
    }
    if (!std::filesystem::is_directory(versionFolder, error)) {
        AddError(Utils::FileFailureText("Cannot create output folder", versionFolder,
                                        error ? error.value() : ENOTDIR));
        return nullptr;
    }
    // What a killed run of this project left behind in this version goes
    // first; another project's folders are its own recovery's, and so are
    // the previous files a run of another folder of this project set aside.
    std::string noteError;
    if (!PreplotRunJournal::ClearStaleWritingFolders(versionFolder, data->project.path, noteError)) {
        AddError(noteError);
        return nullptr;
    }
    // A run killed before it placed its files has the folder removed by the
    // next recovery, also before the folder's note.
    if (journal && !journal->NoteVersionFolder(versionFolder, noteError)) {
        AddError(noteError);
        return nullptr;
    }
    const std::string prefix = PreplotRunJournal::WritingFolderPrefix(data->project.path);
    auto writing = std::make_unique<App::OwnedFolder>(versionFolder, prefix);
    if (!writing->IsCreated()) {
        AddError(writing->GetErrorText());
        return nullptr;
    }
    // For the tests that end the program between the folder's making and its note.
    App::PauseAtStep("writing-folder", [this] { return abortRequested.load(); });
    if (journal && !journal->NoteWritingFolder(writing->GetPath(), noteError)) {
        // Moved away with the project's folder: removed there by the journal's
        // undo (by its marks), never at the old place.
        if (!ProjectFolderStays())
            writing->Keep();
        else
            AddError(noteError);
        return nullptr;
    }
    data->writingFolder = WritersPathOf(writing->GetPath());
    return writing;
}

void PreplotThreadProcess::RunSecondaryCRS()
{
    // Inputs that could not be read give no pass anything to compute.
    if (!process || process->HasInputFault())
        return;
    ReportStage(static_cast<int>(PreplotStage::SecondaryCRS));
    Logger* logger = GetLogger();
    if (!secondaryCRS.conversion) {
        // Nothing is written under the secondary CRS's name without a conversion into it.
        if (logger)
            logger->Write("Unable to output secondary CRS:\n\n" + secondaryCRSReason);
        AddWarning("Unable to output secondary CRS: " + secondaryCRSReason);
        return;
    }
    if (logger) {
        const EPSG::CoordRefSys* output = secondaryCRS.outputCRS;
        const std::string name = output ? (output->GetName().empty() ? std::to_string(output->GetCode())
                                                                     : output->GetName())
                                        : std::to_string(data->project.geodetic.selected_crs_code_2);
        logger->Write("Secondary CRS positions are computed again from the inputs converted into " + name +
                      ", with the line direction converted (" + Utils::FormatFloat(secondaryLineDirection, 1) +
                      "\u00b0); the same shot point lies apart from its survey-CRS position.");
    }
    auto secondData = std::make_unique<PreplotData>(databasesFolder);
    secondData->project = data->project;
    secondData->project.geometry.line_direction = secondaryLineDirection;
    // The input files hold the survey CRS's positions, converted after they are read.
    secondData->inputGeodetics = data->geodetics.get();
    if (data->project.UsesBinGrid())
        secondData->surveyPassBinGridExtent = data->binGridExtent;
    std::string errorText;
    if (!secondData->OpenGeodeticsInSecondaryCRS(geodeticFilePath, secondaryCRS, errorText)) {
        if (logger)
            logger->Write("Unable to output secondary CRS:\n\n" + errorText);
        // The survey-CRS results stand; the run still must not read as complete.
        AddWarning("Unable to output secondary CRS: " + errorText);
        return;
    }
    if (logger && secondData->secondaryLengthFactor != 1.0)
        logger->Write("The project's lengths (intervals, separations, offsets, bin sizes, radii) are taken into "
                      "the secondary CRS's unit: each multiplied by " +
                      Utils::FormatFloat(secondData->secondaryLengthFactor, 9) + ".");
    secondData->plotOptions = plotOptions;
    secondData->writingFolder = data->writingFolder;
    // The pass stores nothing: its input polygons are never written to the project's database.
    secondData->SetSharedReadOnly(true);
    PreplotProcess secondProcess(projectName, secondData.get(), logger, observer);
    secondProcess.writeOutputs = writeOutputs;
    secondProcess.ownsData = false;
    secondProcess.saveToDatabase = false;
    secondProcess.preplotDBPath = preplotDBPath;
    {
        std::lock_guard<std::mutex> lock(processLock);
        secondaryProcess = &secondProcess;
        if (abortRequested)
            secondProcess.Abort();
    }
    (void)secondProcess.RunInSecondaryCRS(secondaryCRS);
    {
        std::lock_guard<std::mutex> lock(processLock);
        secondaryProcess = nullptr;
    }
    if (secondProcess.HasErrors() && logger) {
        logger->Write("Unable to output secondary CRS:\n");
        logger->WriteError(secondProcess.GetErrorText());
    }
    AddMessagesFrom(secondProcess);
}

void PreplotThreadProcess::Finish()
{
    const App::ThreadNotesScope notes(&threadNotes);
    // The work of this run done without a thread the system refused.
    if (Logger* logger = GetLogger())
        for (const std::string& note : threadNotes.Take())
            logger->Write(note);
    if (process) {
        AddMessagesFrom(*process);
        storedLineCount = process->savedLineCount;
    }
    // Both passes check the same shot point numbers and run-ins: a warning they
    // share is told once.
    const auto warnings = GetWarnings();
    ClearWarnings();
    for (std::size_t i = 0; i < warnings.size(); ++i)
        if (std::find(warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(i), warnings[i]) ==
            warnings.begin() + static_cast<std::ptrdiff_t>(i))
            AddWarning(warnings[i]);
    if (abortRequested)
        AddError("Processing aborted.");
    secondaryCRS.ReleaseObjects();
    // The run's store connections close before the stores are put back.
    DeleteProcess();
    ResolveJournal();
}

bool PreplotThreadProcess::CanCancel()
{
    std::lock_guard<std::mutex> lock(processLock);
    // The run's outcome is settled: the project holds it whole.
    if (resolved)
        return false;
    abortRequested = true;
    if (process)
        process->Abort();
    if (secondaryProcess)
        secondaryProcess->Abort();
    return true;
}

void PreplotThreadProcess::DeleteProcess()
{
    std::unique_ptr<PreplotProcess> deleted;
    {
        std::lock_guard<std::mutex> lock(processLock);
        deleted = std::move(process);
        data = nullptr;
    }
}

}  // namespace Domain
