#pragma once
// Reads one P1/11, P2/11 or P6/11 file line by line, one line per Step: makes each
// line's record, validates it against the file-wide registries, collects the header
// records into a Px11Header and, at the first data record (or at Finish), gives the
// deferred header records their secondary checks. Runs on a worker thread with an
// observer on the GUI thread, or driven directly by its caller.
//
// With Px11CheckOptions::Workers above one the records are made ahead on that many
// threads; everything else a Step does stays on the caller's thread, in line order,
// so the results are those of one worker, which makes each record in its Step. Once
// the header is read, the workers also validate the data records (P1, R1, S1, X1,
// E2,1,0,0 and the T2 records but the observation definition) against copies of the
// registries as the header left them; the caller's thread then only adds what its own
// registries held for the next record. A record that may change the registries after
// that (a late header record) ends it: the data records made after it are made again
// and validated in their Step.

#include "app/ThreadableProcess.h"
#include "domain/px11/checks/Px11CheckOptions.h"
#include "domain/px11/records/Px11ReaderRecordProcessor.h"
#include "domain/px11/records/PxReaderPostProcessor.h"
#include "domain/px11/records/import/Px11ReaderObserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace App {
class IStreamSource;
}

namespace Domain {

class Px11Header;
class Px11IntegrityChecker;
class Px11RecordPipeline;
struct Px11RecordSummary;
class PxRecordFactory;
class PxRecord;
class PxRecordPersistenceHandler;
class PxRecordsRefData;
class PxRecordsVariantData;
struct PxRecordErrors;

class Px11Reader : public App::ThreadableProcess {
public:
    // The reader owns the processor and post-processor, not the observer; any may be null.
    Px11Reader(std::string fileName, Px11CheckOptions options, std::string databasesFolder,
               Px11ReaderObserver* observer, std::unique_ptr<Px11ReaderRecordProcessor> processor,
               std::unique_ptr<PxReaderPostProcessor> postProcessor);
    ~Px11Reader() override;

    // Opens the file and finds its format and version; "Unable to open file: " + name
    // and finished when it cannot.
    void Start() override;
    // One line; at the end of the file PercentDone 100 and finished.
    void Step() override;
    // The header stage when it has not run, then the end-of-reading notices.
    void Finish() override;
    bool CanCancel() override;

    // Owned: BeginFile, one Accept per kept record, EndFile.
    void SetPersistenceHandler(std::unique_ptr<PxRecordPersistenceHandler> handler);

    // Never null; complete once the header stage has run.
    Px11Header& GetHeader() { return *mainHeader; }
    bool IsReadingHeader() const { return readingHeader; }
    const Px11ReaderProgressStats& GetStats() const { return stats; }
    // The messages of the record the observer is being told about, its field message
    // last; after a deferred record's secondary check only those the check added.
    std::vector<std::string> GetReportedMessages() const;

private:
    struct Deferred {
        std::unique_ptr<PxRecord> record;
        // How many messages its lists held when it was read.
        std::size_t references = 0;
        std::size_t dataTypes = 0;
        std::size_t recordErrors = 0;
    };

    void DetectFormatAndVersion();
    void ProcessLine(std::string& line);
    // The record of the line stats.LineNumber, its converted line `length` long; kept
    // only when deferred.
    // validatedOnWorker: validated on a pipeline worker against copies of the registries.
    // A record validated on a worker comes with what the worker noted of it.
    void ProcessRecord(std::unique_ptr<PxRecord>& record, std::int64_t length, bool validatedOnWorker = false,
                       const Px11RecordSummary* summary = nullptr);
    void DispatchRecord(PxRecord& record, bool validatedOnWorker, const Px11RecordSummary* summary, bool& validated,
                        bool& checkedAtOnce);
    // Validation of a data record, or what the registries held for it when a worker
    // validated it.
    void ValidateDataRecord(PxRecord& record, bool validatedOnWorker);
    // After the header stage: the workers validate the data records they make.
    void HandValidationToWorkers();
    void HandleInvalidRecord(PxRecord& record);
    void NoteRecordMessages(PxRecord& record);
    // A record that evaluated valid but whose check found a field it cannot read
    // becomes InvalidField and is counted among the invalid records.
    void CountUnreadableRecord(PxRecord& record);
    void ProcessHeader();
    void SetCurrentPoint(double pointNumber);
    void CheckPositionRecord(PxRecord& record, const Px11RecordSummary* summary);
    void ReportCheckerMessages();
    void NotifyRecord(PxRecord& record, const Deferred* deferred = nullptr);
    void NotifyFinished();
    void ReportProgress();
    void AdvanceProgress(std::int64_t count);

    std::unique_ptr<PxReaderPostProcessor> postProcessor;
    std::string fileName;
    Px11CheckOptions options;
    std::shared_ptr<App::IStreamSource> stream;
    std::int64_t fileSize = 0;
    std::int64_t charactersConsumed = 0;
    std::unique_ptr<PxRecordPersistenceHandler> persistenceHandler;
    std::string databasesFolder;
    std::unique_ptr<Px11Header> mainHeader;
    std::unique_ptr<Px11Header> secondHeader;
    Px11ReaderObserver* observer = nullptr;
    std::unique_ptr<PxRecordsRefData> referenceData;
    std::unique_ptr<PxRecordsVariantData> variantData;
    // Created by Start after the registries; null after a failed Start.
    std::unique_ptr<Px11IntegrityChecker> checker;
    std::vector<PxRecordErrors> integrityMessages;
    std::vector<Deferred> deferredRecords;
    std::map<std::int32_t, std::string> crsNames;
    bool headerProcessed = false;
    const PxRecord* reportedRecord = nullptr;
    const Deferred* reportedDeferred = nullptr;
    Px11ReaderProgressStats stats;
    bool stop = false;
    bool readingHeader = true;
    std::int32_t lastReportedPercentage = 0;
    std::int32_t unreportedCalls = 0;
    std::unique_ptr<Px11ReaderRecordProcessor> recordProcessor;
    std::unique_ptr<PxRecordFactory> factory;
    std::string lineBuffer;
    // With more than one worker: the records made on worker threads, in line order.
    // Owns the stream while it runs.
    std::unique_ptr<Px11RecordPipeline> pipeline;
    // While the workers validate data records against copies of the registries.
    bool workersValidate = false;
};

}  // namespace Domain
