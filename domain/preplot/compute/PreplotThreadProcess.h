#pragma once
// One preplot run on the worker thread: the constructor (GUI thread) copies
// the project into a processing data object with its own geodetic store and
// builds the preplot process over it; the single Step runs the survey-CRS
// pass and, when the project has a secondary CRS and outputs are written,
// the secondary-CRS pass. CanCancel sets the abort flags both passes poll.

#include "app/ThreadFallback.h"
#include "app/ThreadableProcess.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/project/data/PlotOptions.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/model/PreplotRecords.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Logger;

namespace App {
class OwnedFolder;
}

namespace Domain {

class KorvatelProject;
class PreplotData;
class PreplotProcess;
class PreplotProcessObserver;
class PreplotRunJournal;

// What the caller hands a run; discarded after the constructor.
struct PreplotThreadProcessParms {
    // The link swap of the secondary CRS: the source end of a transformation
    // that names neither base CRS stands for the secondary CRS. The run
    // resolves the rest of the secondary CRS from the project on its own store.
    bool secondaryCRS = false;
    // Also decides the secondary-CRS pass; a run that writes no outputs writes
    // nothing of the project's (its geodetic file is read through a copy).
    bool writeOutputs = true;
    std::string databasesFolder;
    Logger* logger = nullptr;  // borrowed
    std::string preplotDBPath;
    ::PlotOptions plotOptions;
    // The polygons (and, for 2D-geometry surveys, the sail lines) below are
    // the inputs; otherwise the worker loads them.
    bool inputsInMemory = false;
    PreplotPolygon surveyPolygon;
    std::vector<PreplotPolygon> exclusionPolygons;
    std::vector<PreplotLine> sailLines;
    // A multi-user project that another user holds: the run writes nothing of
    // the project's (its geodetic file is read through a copy of its own).
    bool sharedReadOnly = false;
    // The journal a caller began before it changed the project for this run
    // (the batch command, before it opens the project); without one a run that
    // writes outputs begins its own.
    std::shared_ptr<PreplotRunJournal> journal;
    // The run's start, written into the project file as its last-run date by a
    // run that writes its files, inside the run's transaction.
    double runDate = 0.0;
    // Where the survey lies (its inputs as the caller holds them): the run
    // picks the transformations to WGS 84 for it, or picks them again, in
    // the geodetic file it uses (the project's, or its own copy), and logs
    // which each set's files use. Without it the file is taken as it is.
    std::optional<SurveyArea> surveyArea;
};

class PreplotThreadProcess : public App::ThreadableProcess {
public:
    // The caller tests HasErrors() afterwards: with errors no thread is started.
    PreplotThreadProcess(const KorvatelProject& project, PreplotThreadProcessParms& parms,
                         PreplotProcessObserver* observer);
    ~PreplotThreadProcess() override;

    void Start() override;
    void Step() override;
    void Finish() override;
    bool CanCancel() override;

    void RunSecondaryCRS();
    void DeleteProcess();

    double GetSecondaryLineDirection() const { return secondaryLineDirection; }
    // The secondary CRS resolved on the run's own store; no conversion when
    // the project has none active or it did not resolve (GetSecondaryCRSReason).
    const MultiCRSSelectionEPSGParms& GetSecondaryCRS() const { return secondaryCRS; }
    const std::string& GetSecondaryCRSReason() const { return secondaryCRSReason; }
    // The lines the survey-CRS pass stored; 0 when it stored none.
    std::size_t GetStoredLineCount() const { return storedLineCount; }
    // The run failed (or was aborted) and could not be put back as it was
    // before it: its errors say why and what the next opening does.
    bool LeftProjectChanged() const { return leftChanged; }
    // The run placed its files, but a hidden folder of its own could not be
    // removed (its warnings say which): the next run or opening removes it.
    bool LeftHiddenFolders() const { return cleanUpLeft; }
    // What a run tells when its project's folder was moved or removed under it.
    static std::string ProjectFolderMovedText(const std::string& folder);
    // The processing data of the survey-CRS pass, while the process lives.
    PreplotData* GetData() const { return data; }

private:
    // The processing data on the project's own geodetic store, and the process over it.
    void SetUp(const KorvatelProject& project, PreplotThreadProcessParms& parms);
    void ReportStage(int stage);
    // The run's own folder in the version folder, which the passes write their
    // files into; null, with the error, when it cannot be made.
    std::unique_ptr<App::OwnedFolder> MakeWritingFolder();
    // The path the writers write the writing folder's files by.
    std::string WritersPathOf(const std::string& folder);
    // The passes: compute; store, then write the survey-CRS files (the map and
    // the report's sketch draw what was stored); the secondary-CRS pass; then
    // every written file placed into the version folder.
    void RunPasses();
    // When the survey pass computed lines and nothing failed or aborted: the
    // lines stored and the survey-CRS files written. False when not.
    bool StoreAndWrite(bool computed);
    void PlaceFiles();
    // Whether the project's folder is still the one the run began in; else
    // (moved or removed) the run fails, once told, and writes nothing more:
    // no folder or store is made again at its old place.
    bool ProjectFolderStays();
    // The same test, without failing the run (for its clean-up at the end).
    bool ProjectFolderMoved() const;
    // After the run: the journal committed when every file was placed and
    // nothing failed or aborted, else rolled back.
    void ResolveJournal();
    // A read-only run: its own copy of the geodetic file, which it may write.
    bool CopyGeodeticFile();
    // On the survey-CRS data: the project's secondary-CRS choice resolved
    // into secondaryCRS, or the reason it did not resolve.
    void ResolveSecondaryCRS(bool linkSwapped);
    // The transformations to WGS 84 of the run's geodetic file, for where
    // the survey lies; false, with the error, when the file refused them.
    bool PickTransformationsToWGS84(const KorvatelProject& project, const SurveyArea& area);

    // Its entities live in the survey-CRS data's store: released before that data.
    MultiCRSSelectionEPSGParms secondaryCRS;
    std::string secondaryCRSReason;
    // What the set-up has to tell, logged when the run begins.
    std::vector<std::string> setUpLines;
    bool writeOutputs = true;
    std::string databasesFolder;
    std::string preplotDBPath;
    ::PlotOptions plotOptions;
    bool inputsInMemory = false;
    PreplotProcessObserver* observer = nullptr;
    std::string geodeticFilePath;
    std::string projectName;
    std::unique_ptr<PreplotProcess> process;
    PreplotData* data = nullptr;  // owned by the process
    bool secondCRSActive = false;
    double secondaryLineDirection = 0.0;
    std::size_t storedLineCount = 0;
    std::atomic<bool> abortRequested{false};
    // CanCancel comes from the GUI thread while the worker may be deleting the
    // process (Finish) or running the secondary pass, whose process exists only
    // for that pass: the lock keeps it from reaching a process being deleted.
    std::mutex processLock;
    PreplotProcess* secondaryProcess = nullptr;
    // The stages this run goes through (see PreplotStage).
    int stageCount = 0;
    bool sharedReadOnly = false;
    std::shared_ptr<PreplotRunJournal> journal;
    std::unique_ptr<App::OwnedFolder> writing;
    // The writing folder itself, wherever it is moved: the writers reach it
    // through this descriptor ("/proc/self/fd/N"), never by its old path.
    int writingDescriptor = -1;
    // The output folders this run made (the version folder and those above
    // it), innermost first: a run that ends without its files removes them
    // again while they stay empty.
    std::vector<std::string> madeFolders;
    std::unique_ptr<App::OwnedFolder> geodeticCopy;
    double runDate = 0.0;
    bool placed = false;
    bool leftChanged = false;
    bool cleanUpLeft = false;
    std::string projectFolder;
    std::string projectFolderIdentity;  // of the folder the run began in
    bool projectFolderGone = false;
    bool resolved = false;  // under processLock: a cancel after it is refused
    // What this run's threads noted of the threads the system refused them.
    App::ThreadNotes threadNotes;
};

}  // namespace Domain
