#pragma once
// One preplot run over one processing data object: creates the processor for
// the survey type and runs it, stores the computed lines and full-fold
// polygons of the current version in the preplot database in one
// transaction, and hands the run to the output stage. Problems are collected
// in the error and warning lists.

#include "app/ModuleErrorHandler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Logger;

namespace DB {
class PreplotDB;
}

namespace Domain {

class PreplotData;
class PreplotOutputStage;
class PreplotProcessObserver;
class PreplotProcessor;
struct MultiCRSSelectionEPSGParms;
struct PreplotLine;
struct PreplotPolygon;

// The stages of a run, reported as they begin.
enum class PreplotStage : int { LoadingInputs = 0, Computing, Saving, WritingOutputs, SecondaryCRS };
constexpr int PreplotStageCount = 5;
const char* GetPreplotStageTitle(PreplotStage stage);

class PreplotProcess : public App::ModuleErrorHandler {
public:
    // The data is borrowed unless ownsData is set; logger and observer may be null.
    PreplotProcess(const std::string& projectName, PreplotData* data, Logger* logger,
                   PreplotProcessObserver* observer);
    ~PreplotProcess();
    PreplotProcess(const PreplotProcess&) = delete;
    PreplotProcess& operator=(const PreplotProcess&) = delete;

    // The run in the survey CRS.
    bool Run(bool runProcessor, bool loadInputs);
    // The run on the stored inputs converted into the secondary CRS; stores nothing.
    bool RunInSecondaryCRS(MultiCRSSelectionEPSGParms& selection);
    // Creates, runs and destroys the processor; after a successful, not
    // aborted computation stores the results and writes the outputs.
    bool RunProcessor(bool writeOutputs);

    // Replaces the version's sail, CMP and receiver lines and full-fold
    // polygons in one transaction: on any failure nothing of the version
    // changes and the error is reported. With saveToDatabase set the run
    // stores right after the computation and writes outputs only when stored;
    // a run that writes outputs (PreplotThreadProcess) stores through this
    // call before it writes them, so that the files drawn from the stored
    // lines (the PDF map) show this run's.
    bool SaveToDatabase();
    void WriteOutputs();
    // False, with the error, when a point failed to convert: that point keeps
    // its survey-CRS position, and the pass must not write it under the
    // secondary CRS's name.
    bool ConvertInputs(MultiCRSSelectionEPSGParms& selection);
    // The inputs in the pass's CRS: a warning naming the farthest of those
    // outside its area of use; in the secondary pass false, with the error,
    // when the secondary CRS cannot hold one of the converted positions.
    bool CheckPassPositions();

    // From the GUI thread: the processor and the output stage stop at their
    // next test; a run aborted before its results are stored stores nothing.
    void Abort();
    bool IsAborted() const { return aborted.load(); }
    // The survey inputs could not be read: nothing was computed, and no
    // further pass has anything to compute from.
    bool HasInputFault() const { return inputFault; }

    // Told at the start of each stage (on the worker thread).
    void SetStageReporter(std::function<void(PreplotStage)> reporter) { stageReporter = std::move(reporter); }

    PreplotData& GetData() const { return *data; }
    const std::string& GetProjectName() const { return projectName; }
    Logger* GetLogger() const { return logger; }

    bool writeOutputs = false;
    bool ownsData = false;
    bool saveToDatabase = false;
    std::string preplotDBPath;  // nothing is stored while it is empty
    // Lines of every type the last save stored; 0 when nothing was stored.
    std::size_t savedLineCount = 0;

private:
    // Each false on a failed insert (the database's errors tell why).
    bool SaveLines(DB::PreplotDB& database, std::vector<PreplotLine>& lines, int type);
    bool SavePolygon(DB::PreplotDB& database, PreplotPolygon& polygon, int type);
    void ReportStage(PreplotStage stage);
    // The survey inputs into the data, with the notes of their loading
    // logged; false, with the data's errors taken over, when an input file is
    // missing or cannot be read.
    bool LoadInputs();

    PreplotData* data;
    std::atomic<bool> aborted{false};
    bool inputFault = false;
    std::string projectName;
    PreplotProcessObserver* observer;
    // The processor and the output stage exist only while they run; the lock
    // keeps Abort from reaching one that the worker is destroying.
    std::mutex runningLock;
    std::unique_ptr<PreplotProcessor> processor;
    std::unique_ptr<PreplotOutputStage> outputFiles;
    Logger* logger;
    std::function<void(PreplotStage)> stageReporter;
};

}  // namespace Domain
