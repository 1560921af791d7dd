#pragma once
// Reading a small P1/11 or P6/11 file made by a test through the Px11 reader, keeping
// each reported record's reference and data-type messages (the last report of a
// deferred record holds those of both its checks) and the P1, S1, R1 and B6 records as the
// reader hands them on, typed.

#include "domain/px11/checks/tests/PxRegistrationHeader.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/generated/PxRecordsP6.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/Px11EntitiesP6.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11ReaderObserver.h"
#include "domain/px11/records/import/tests/ImportTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RegistrationTests {

struct RecordMessages {
    std::vector<std::string> references;
    std::vector<std::string> dataTypes;
};

class MessageObserver final : public Domain::Px11ReaderObserver {
public:
    void ProgressChanged(const Domain::Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Domain::Px11ReaderProgressStats&) override {}
    void RecordReported(const Domain::PxRecord& record) override
    {
        messages[record.LineNumber] = {record.ReferenceErrors, record.DataTypeErrors};
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>&) override {}

    // By line number; lines without messages are not reported.
    std::map<int, RecordMessages> messages;
};

struct TypedRecords {
    std::vector<Domain::Px11::P1_PositionRecord> positions;
    std::vector<Domain::Px11::P1_FiredEnergySourcePositionRecord> sources;
    std::vector<Domain::Px11::P1_ReceiverPositionRecord> receivers;
    std::vector<Domain::Px11::P6_BinNodePositionRecord> binNodes;
};

class CapturingHandler final : public Domain::PxRecordPersistenceHandler {
public:
    explicit CapturingHandler(TypedRecords& records) : records(records) {}
    void BeginFile() override {}
    void EndFile() override {}
    void Persist(Domain::PxRecord_P1& record) override
    {
        records.positions.insert(records.positions.end(), record.Entities.begin(), record.Entities.end());
    }
    void Persist(Domain::PxRecord_S1& record) override
    {
        records.sources.insert(records.sources.end(), record.Entities.begin(), record.Entities.end());
    }
    void Persist(Domain::PxRecord_R1& record) override
    {
        records.receivers.insert(records.receivers.end(), record.Entities.begin(), record.Entities.end());
    }
    void Persist(Domain::PxRecord_B6& record) override
    {
        records.binNodes.insert(records.binNodes.end(), record.Entities.begin(), record.Entities.end());
    }

private:
    TypedRecords& records;
};

// The whole file read with every check switch off, so that only the registration
// and secondary checks speak.
class ReadFile {
public:
    explicit ReadFile(const std::vector<std::string>& lines)
        : file(lines), reader(file.Path(), Domain::Px11CheckOptions{}, "", &observer, nullptr, nullptr)
    {
        reader.SetPersistenceHandler(std::make_unique<CapturingHandler>(typed));
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
    }

    // Line numbers count from 1.
    RecordMessages MessagesOf(int lineNumber) const
    {
        const auto found = observer.messages.find(lineNumber);
        return found == observer.messages.end() ? RecordMessages{} : found->second;
    }
    const std::map<int, RecordMessages>& AllMessages() const { return observer.messages; }
    Domain::Px11Header& Header() { return reader.GetHeader(); }
    const TypedRecords& Typed() const { return typed; }

private:
    ImportTests::TempFile file;
    MessageObserver observer;
    TypedRecords typed;
    Domain::Px11Reader reader;
};

// Joins field texts into one record line.
inline std::string Line(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + fields[i];
    return line;
}

inline std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace RegistrationTests
