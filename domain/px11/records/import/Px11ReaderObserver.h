#pragma once
// What a Px11 file reader has read so far, and the interface through which it tells
// a watcher on the GUI thread about progress, reported records and the end of
// reading. The observer receives everything by reference while the reader waits: it
// copies what it keeps.

#include "domain/px11/checks/integrity/CRSSummary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Domain {

class PxRecord;
struct PxRecordErrors;

struct Px11ReaderProgressStats {
    // 1 P1/11, 2 P2/11, 6 P6/11; -1 until the file was opened.
    std::int32_t FormatCode = -1;
    // False for a format version 1.0 file.
    bool IsCurrentVersion = true;
    std::int32_t PercentDone = 0;
    // Lines read from the file; the number each record gets.
    std::int32_t LineNumber = 0;
    std::int32_t ValidRecords = 0;
    std::int32_t InvalidRecords = 0;
    std::int32_t UnrecognisedRecords = 0;
    // A deferred record can count twice: when read and after its secondary check.
    std::int32_t RecordsWithMessages = 0;
    std::int32_t IntegrityMessages = 0;
    // Changes of acquisition point number over P1, R1, S1 and E2,1,0,0 records.
    std::int32_t PointCount = 0;
    std::int32_t CurrentPoint = -1;
    // Valid B6 and M6 records that were not refused.
    std::int32_t P6PositionRecords = 0;
    // Of the integrity checker's header stage; empty without EPSG mapping.
    std::string ReferenceStoreVersion;
    std::string CheckedVersions;
    std::vector<CRS_Summary> CRSSummaries;
};

class Px11ReaderObserver {
public:
    virtual ~Px11ReaderObserver() = default;

    virtual void ProgressChanged(const Px11ReaderProgressStats& stats) = 0;
    // Once, at the end of reading.
    virtual void ReadingFinished(const Px11ReaderProgressStats& stats) = 0;
    // Every invalid or unrecognised record and every valid one carrying messages; the
    // record is the reader's and lives only during the call. Its line, fields, status
    // and messages are always there; in a check without record processor, persistence
    // handler or position checks, the typed values (entities) of a P1, R1, S1 or
    // E2,1,0,0 record may already be freed.
    virtual void RecordReported(const PxRecord& record) = 0;
    virtual void IntegrityMessagesReported(const std::vector<PxRecordErrors>& messages) = 0;
    virtual bool CanCancel() { return true; }
};

}  // namespace Domain
