#include "domain/preplot/compute/PreplotThreadProcess.h"

#include "app/FileUtils.h"
#include "app/Logger.h"
#include "app/OwnedFolder.h"
#include "app/StepPause.h"
#include "app/db/SQLite.h"
#include "domain/epsg/crs/CRSSelectionChoice.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/KorvatelProject.h"

#include <cerrno>
#include <filesystem>

namespace Domain {

namespace {

// The hidden folder a run writes its output files into, in the version folder.
constexpr const char* WritingFolderPrefix = ".korvatel-run-";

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
      secondCRSActive(project.geodetic.second_crs_active)
{
    SetLogger(parms.logger, false);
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
    auto created = std::make_unique<PreplotData>(databasesFolder);
    created->project = project;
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
}

void PreplotThreadProcess::ResolveSecondaryCRS(bool linkSwapped)
{
    EPSG::EPSG_DB* store = data->workingStore.get();
    EPSG::EPSG_ModuleData* geodetics = data->geodetics.get();
    if (!store || !geodetics) {
        secondaryCRSReason = "No parm file.";
        return;
    }
    // Every code is taken in the run's own store: no record of another
    // thread's store reaches the worker.
    const GeodeticParms& geodetic = data->project.geodetic;
    EPSG::CRSSelectionChoice choice;
    choice.inputCRSCode = geodetic.selected_crs_code;
    choice.inputCRSStore = store;
    choice.outputCRSCode = geodetic.selected_crs_code_2;
    choice.outputCRSStore = store;
    choice.transformationCode = geodetic.selected_op_code;
    choice.transformationStore = store;
    choice.viaWGS84 = geodetic.apply_wgs84_trans;
    choice.inputWGS84TransformationCode = geodetic.selected_op_wgs84_input_code;
    choice.inputWGS84TransformationStore = store;
    choice.outputWGS84TransformationCode = geodetic.selected_op_wgs84_output_code;
    choice.outputWGS84TransformationStore = store;
    choice.outputUsed = geodetic.second_crs_active;
    choice.alwaysShowTransformation = false;
    choice.linkSwapped = linkSwapped;
    if (!EPSG::ResolveCRSSelection(choice, geodetics->GetWGS84CRS2D(), geodetics->FindGeographic3DTo2DConversion(),
                                   databasesFolder, secondaryCRS, secondaryCRSReason))
        secondaryCRS.ReleaseObjects();
}

void PreplotThreadProcess::ReportStage(int stage)
{
    progress_.numbers[0] = stage + 1;
    progress_.numbers[1] = PreplotStageCount;
    progress_.texts[0] = GetPreplotStageTitle(static_cast<PreplotStage>(stage));
    if (GetView())
        GetView()->UpdateProgress();
}

void PreplotThreadProcess::Start()
{
    if (!process || HasErrors())
        SetFinished();
}

void PreplotThreadProcess::Step()
{
    if (process) {
        // The output files of both passes go into a folder of the run's own in
        // the version folder: the version folder keeps the previous files whole
        // until this run has written every one of its own.
        std::unique_ptr<App::OwnedFolder> writing;
        if (writeOutputs && !(writing = MakeWritingFolder())) {
            SetFinished();
            return;
        }
        process->writeOutputs = writeOutputs;
        // Lines are stored with the files, after both passes, when files are written.
        process->saveToDatabase = !writeOutputs;
        process->preplotDBPath = preplotDBPath;
        process->SetStageReporter([this](PreplotStage stage) { ReportStage(static_cast<int>(stage)); });
        const bool computed = process->Run(true, !inputsInMemory);
        // The secondary pass runs whatever the survey pass gave, but never after an abort.
        if (secondCRSActive && writeOutputs && !abortRequested) {
            if (Logger* logger = GetLogger()) {
                logger->Write("");
                logger->Write("Processing secondary CRS");
            }
            RunSecondaryCRS();
        }
        if (writing)
            StoreAndPlaceFiles(computed, *writing);
    }
    SetFinished();
}

std::unique_ptr<App::OwnedFolder> PreplotThreadProcess::MakeWritingFolder()
{
    const std::string versionFolder = data->project.GetVersionOutputDir();
    std::error_code error;
    if (!std::filesystem::is_directory(versionFolder, error))
        std::filesystem::create_directories(versionFolder, error);
    if (!std::filesystem::is_directory(versionFolder, error)) {
        AddError(Utils::FileFailureText("Cannot create output folder", versionFolder,
                                        error ? error.value() : ENOTDIR));
        return nullptr;
    }
    // What a killed run of this version left behind goes first.
    App::OwnedFolder::RemoveStale(versionFolder, WritingFolderPrefix);
    auto writing = std::make_unique<App::OwnedFolder>(versionFolder, WritingFolderPrefix);
    if (!writing->IsCreated()) {
        AddError(writing->GetErrorText());
        return nullptr;
    }
    data->writingFolder = writing->GetPath();
    return writing;
}

void PreplotThreadProcess::StoreAndPlaceFiles(bool computed, App::OwnedFolder& writing)
{
    // The database and the files change together, and only after a run that
    // wrote every file: otherwise the writing folder goes with what it holds.
    if (!computed || abortRequested || HasErrors() || process->HasErrors())
        return;
    if (data->lines[SailLines].empty() && data->lines[CMPLines].empty() && data->lines[ReceiverLines].empty())
        return;
    App::PauseAtStep("storing", [this] { return abortRequested.load(); });
    if (abortRequested || (!preplotDBPath.empty() && !process->SaveToDatabase()))
        return;
    std::string error;
    if (!writing.MoveFilesInto(data->project.GetVersionOutputDir(), error))
        AddError(error);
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
    auto secondData = std::make_unique<PreplotData>(databasesFolder);
    secondData->project = data->project;
    secondData->project.geometry.line_direction = secondaryLineDirection;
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
    secondData->plotOptions = plotOptions;
    secondData->writingFolder = data->writingFolder;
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
    if (process) {
        AddMessagesFrom(*process);
        storedLineCount = process->savedLineCount;
    }
    if (abortRequested)
        AddError("Processing aborted.");
    secondaryCRS.ReleaseObjects();
    DeleteProcess();
}

bool PreplotThreadProcess::CanCancel()
{
    abortRequested = true;
    std::lock_guard<std::mutex> lock(processLock);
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
