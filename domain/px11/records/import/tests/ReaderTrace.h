/*
 * Records a reading as a flat list of text lines and checks that the list is the same for
 * different worker counts. The observer, the record processor and the persistence handler append
 * to one shared vector, so the order of their lines is the order of the calls. TraceReading drives
 * the reader step by step to its end, then adds the errors and the header, which is rendered
 * through the real exporter into memory. ExpectSameReadingOnWorkers takes the one-worker list as
 * the reference and compares each other list with it, so a change in content, count or order fails
 * the test.
 */
#pragma once
// Everything a reading shows, as text lines in the order it showed them: after every
// Step the reader's counts, what the observer heard (progress, reported records with
// their messages, integrity messages, the end), every record the reader dispatched
// with each field its decoding read, and the header at the end. Two readings of a
// file are the same when their traces are.

#include "domain/px11/records/import/Px11Reader.h"

#include "app/StreamWriter.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/PxRecordError.h"
#include "domain/px11/records/Px11ReaderRecordProcessor.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ImportTests {

class ReaderTrace final : public Domain::Px11ReaderObserver {
public:
    // The processor and the persistence handler hold references to this vector, so it must outlive
    // them. It has no lock: callbacks must not append at the same time.
    std::vector<std::string> lines;
    // Not owned. Must be set before the first record is reported, because RecordReported
    // dereferences it without a check.
    Domain::Px11Reader* reader = nullptr;

    void ProgressChanged(const Domain::Px11ReaderProgressStats& stats) override
    {
        lines.push_back("progress " + std::to_string(stats.PercentDone) + " at " + std::to_string(stats.LineNumber));
    }
    void ReadingFinished(const Domain::Px11ReaderProgressStats& stats) override
    {
        lines.push_back("finished " + Counts(stats) + " " + stats.ReferenceStoreVersion + " " +
                        stats.CheckedVersions);
    }
    void RecordReported(const Domain::PxRecord& record) override
    {
        std::string text = "reported " + std::to_string(record.LineNumber) + " type " +
                           std::to_string(static_cast<int>(record.RecordType)) + " valid " +
                           std::to_string(record.Valid) + " status " +
                           std::to_string(static_cast<int>(record.Status)) + ":";
        // The messages are not taken from the record but asked of the reader during the callback,
        // so they are the ones it holds at that moment.
        for (const std::string& message : reader->GetReportedMessages())
            text += " | " + message;
        lines.push_back(text);
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>& messages) override
    {
        // One line per entry, with its errors joined on the end; an entry without errors still
        // leaves its line.
        for (const auto& message : messages) {
            std::string text = "integrity " + std::to_string(message.lineNumber) + " " + message.lineText;
            for (const auto& error : message.errors)
                text += " | " + error.text;
            lines.push_back(text);
        }
    }

    // Shared by the step lines and the finished line, so both show the same counters in the same
    // form. Static because TraceReading calls it with the reader's own stats, outside a callback.
    // A counter left out here can differ between readings without failing a step comparison.
    static std::string Counts(const Domain::Px11ReaderProgressStats& stats)
    {
        return std::to_string(stats.LineNumber) + " valid " + std::to_string(stats.ValidRecords) + " invalid " +
               std::to_string(stats.InvalidRecords) + " unknown " + std::to_string(stats.UnrecognisedRecords) +
               " points " + std::to_string(stats.PointCount) + "/" + std::to_string(stats.CurrentPoint) +
               " percent " + std::to_string(stats.PercentDone) + " with messages " +
               std::to_string(stats.RecordsWithMessages) + " integrity " + std::to_string(stats.IntegrityMessages) +
               " P6 " + std::to_string(stats.P6PositionRecords);
    }
};

// Notes every record it is given with every field its decoding read.
class TracingProcessor final : public Domain::Px11ReaderRecordProcessor {
public:
    explicit TracingProcessor(std::vector<std::string>& lines) : lines(lines) {}

    bool Process(Domain::PxRecord& record) override
    {
        std::string text = "record " + std::to_string(record.LineNumber) + " type " +
                           std::to_string(static_cast<int>(record.RecordType)) + " status " +
                           std::to_string(static_cast<int>(record.Status)) + " repeats " +
                           std::to_string(record.GetRepeatCount()) + " " + record.LineText + " :";
        // Each field becomes number=raw text/status, with "!" when it has a message: field 12 with
        // text "abc", status 1 and a message gives " 12=abc/1!".
        for (const auto& field : record.Fields)
            text += " " + std::to_string(field.Number) + "=" + std::string(field.RawText) + "/" +
                    std::to_string(static_cast<int>(field.Status)) + (field.HasMessage ? "!" : "");
        lines.push_back(text);
        return true;
    }
    // Has to stay in step with Process, which gets a mutable reference but only reads the record.
    bool ReadsDecodingOnly() const override { return true; }

private:
    // Refers to the trace's vector and does not own it.
    std::vector<std::string>& lines;
};

// Notes every data record kept with its messages and the typed values of its point
// numbers, times, coordinates and error ellipses, group by group.
class TracingPersistence final : public Domain::PxRecordPersistenceHandler {
public:
    explicit TracingPersistence(std::vector<std::string>& lines) : lines(lines) {}

    void BeginFile() override { lines.push_back("begin"); }
    void EndFile() override { lines.push_back("end"); }
    void Persist(Domain::PxRecord_P1& record) override { NotePositions(record); }
    void Persist(Domain::PxRecord_R1& record) override { NotePositions(record); }
    void Persist(Domain::PxRecord_S1& record) override { NotePositions(record); }
    void Persist(Domain::PxRecord_E2100& record) override
    {
        std::string text = Kept(record);
        for (const auto& event : record.Entities)
            text += " |" + Value(event.AcqPointNumber) + Value(event.PreplotPointNumber) + Value(event.Time);
        lines.push_back(text);
    }
    void Persist(Domain::PxRecord_X10& record) override
    {
        std::string text = Kept(record);
        for (const auto& relation : record.Entities)
            text += " |" + Value(relation.SourceAcqPointNumber) + Value(relation.FromReceiverAcqPointNumber) +
                    Value(relation.ToReceiverAcqPointNumber);
        lines.push_back(text);
    }

private:
    // Gives text=number/data type/axis for one value, so a difference in the parsed number shows
    // even where the text is equal.
    static std::string Value(const Domain::Px11::Variant& value)
    {
        // Twelve significant digits with sign, point and exponent need about 20 characters, so 40
        // is enough. 1234567.891234 is written as 1234567.89123; a difference past the twelfth
        // digit does not show in the number.
        char number[40];
        std::snprintf(number, sizeof number, "%.12g", value.GetValue());
        return " " + value.GetText() + "=" + number + "/" + std::to_string(value.GetDataType()) + "/" +
               std::to_string(value.GetAxis());
    }
    static std::string Kept(const Domain::PxRecord& record)
    {
        std::string text = "kept " + std::to_string(record.LineNumber) + " errors " +
                           std::to_string(record.HasErrors) + ":";
        // Walks the three lists through pointers, which avoids copying them. Their order is fixed,
        // but a line does not tell which list a message came from.
        for (const auto* list : {&record.RecordErrors, &record.ReferenceErrors, &record.DataTypeErrors})
            for (const std::string& message : *list)
                text += " | " + message;
        return text;
    }
    // A template because it relies only on the member names that the P1, R1 and S1 records'
    // entities have in common; a record type passed here must offer all of them.
    template <typename Record>
    void NotePositions(Record& record)
    {
        std::string text = Kept(record);
        for (const auto& position : record.Entities)
            text += " |" + Value(position.AcquisitionPointNumber) + Value(position.PreplotPointNumber) +
                    Value(position.Time) + Value(position.CRSACoordinate1) + Value(position.CRSACoordinate2) +
                    Value(position.CRSBCoordinate1) + Value(position.CRSBCoordinate2) +
                    Value(position.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate);
        lines.push_back(text);
    }

    std::vector<std::string>& lines;
};

class HeaderText final : public App::StreamWriter {
public:
    HeaderText() : App::StreamWriter("header.txt", App::TextEncoding::Utf8) {}
    void WriteLine(const std::string& text) override
    {
        // Joins the pending parts to the text that ends the line: parts "a" and "b", then
        // WriteLine("c"), give "abc". Clearing the parts keeps them out of the next line, and a
        // part reaches the lines only through a later WriteLine.
        lines.push_back(part + text);
        part.clear();
    }
    void WritePart(const std::string& text) override { part += text; }
    bool Close() override { return true; }

    std::vector<std::string> lines;
    std::string part;
};

// The header records the reader kept, as the exporter writes them.
inline std::vector<std::string> HeaderLines(const Domain::Px11Header& header)
{
    // The callback returns a constant, so whatever the exporter takes from it is equal in every
    // trace.
    Domain::ExportPx11 exporter("header.txt", [] { return 45322.5; });
    HeaderText text;
    exporter.WriteCommonHeader(header.HCRecords, text);
    exporter.WriteP1Header(header.P1Records, text);
    exporter.WriteP6Header(header.P6Records, text);
    return text.lines;
}

// Whether the traced reading has a record processor and a persistence handler, which
// note every record, or only its observer, as a check of the file has.
enum class Keepers { Records, ObserverOnly };

// The trace of reading the file with the options and that many workers.
inline std::vector<std::string> TraceReading(const std::string& path, Domain::Px11CheckOptions options, int workers,
                                             const std::string& databasesFolder = "",
                                             Keepers keepers = Keepers::Records)
{
    // The options are a copy, so this replaces the caller's worker count without changing the
    // caller's object.
    options.Workers = workers;
    // Declared before the reader and therefore destroyed after it, which keeps the vector and the
    // observer valid for the reader's whole life.
    ReaderTrace trace;
    const bool records = keepers == Keepers::Records;
    Domain::Px11Reader reader(path, options, databasesFolder, &trace,
                              records ? std::make_unique<TracingProcessor>(trace.lines) : nullptr, nullptr);
    // The reader needs the trace to be constructed and the trace needs the reader, so this link is
    // closed here, ahead of Start and the first Step.
    trace.reader = &reader;
    if (records)
        reader.SetPersistenceHandler(std::make_unique<TracingPersistence>(trace.lines));
    reader.Start();
    while (!reader.IsFinished()) {
        reader.Step();
        // Appended after Step returns, so it closes the group of lines that step's callbacks
        // added. This ties the records to the step that delivered them, and readings that split
        // the work differently between steps do not match.
        trace.lines.push_back("step " + ReaderTrace::Counts(reader.GetStats()) +
                              (reader.IsReadingHeader() ? " header" : ""));
    }
    // Errors and header are read only after this call, so they show the reader's final state.
    reader.Finish();
    for (const std::string& error : reader.GetErrors())
        trace.lines.push_back("error " + error);
    for (const std::string& line : HeaderLines(reader.GetHeader()))
        trace.lines.push_back("header " + line);
    return trace.lines;
}

// The worker counts compared with one worker's reading.
constexpr int WorkerCounts[] = {2, 3, 8};

// The trace of one worker, then every other count's against it, line by line.
inline void ExpectSameReadingOnWorkers(const std::string& path, const Domain::Px11CheckOptions& options,
                                       const std::string& databasesFolder = "", Keepers keepers = Keepers::Records)
{
    const std::vector<std::string> single = TraceReading(path, options, 1, databasesFolder, keepers);
    // A reading that yields almost nothing would match itself on any worker count, so the
    // reference must have at least 11 lines. A failed ASSERT leaves only this function; the
    // calling test goes on.
    ASSERT_GT(single.size(), 10u);
    for (int workers : WorkerCounts) {
        const std::vector<std::string> trace = TraceReading(path, options, workers, databasesFolder, keepers);
        // Checked before the loop, which indexes both lists with the same k.
        ASSERT_EQ(trace.size(), single.size()) << workers << " workers";
        for (std::size_t k = 0; k < trace.size(); ++k)
            ASSERT_EQ(trace[k], single[k]) << workers << " workers, trace line " << k;
    }
}

}  // namespace ImportTests
