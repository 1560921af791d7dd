#pragma once
// Reading a small P1/11 or P6/11 file made by a test through the Px11 reader, keeping
// each reported record's reference and data-type messages (the last report of a
// deferred record holds those of both its checks) and the R1 and B6 records as the
// reader hands them on, typed.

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
    std::vector<Domain::Px11::P1_ReceiverPositionRecord> receivers;
    std::vector<Domain::Px11::P6_BinNodePositionRecord> binNodes;
};

class CapturingHandler final : public Domain::PxRecordPersistenceHandler {
public:
    explicit CapturingHandler(TypedRecords& records) : records(records) {}
    void BeginFile() override {}
    void EndFile() override {}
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

// A P1/11 header that gives no message: metre, degree and second; a TRS; CRS 1
// projected 2D (metres) and CRS 2 geographic 2D (degrees); a production system, a
// receiver type, a vessel and a streamer; position, receiver, relation and survey
// perimeter definitions of type 1 (receivers: at most 4 per line).
inline std::vector<std::string> P1Header()
{
    return {
        "OGP,P1/11 test,1,1.1,1,2024:01:31,12:00:00,test.p111,Vorn Limited",
        "HC,1,1,0,Unit of Measure,1,metre,length,2,0,,,,,metre,9001,EPSG Dataset,9.0,9001",
        "HC,1,1,0,Unit of Measure,2,degree,plane angle,2,0,,,,,degree,9102,EPSG Dataset,9.0,9102",
        "HC,1,1,0,Unit of Measure,3,second,time,2,0,,,,,second,1040,EPSG Dataset,9.0,1040",
        "HC,1,2,0,Time Reference System,1,1,0,UTC,0,,3",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,1,23031,ED50 / UTM zone 31N,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
        "HC,1,6,0,Coordinate System,1,4400,Cartesian 2D CS,2,Cartesian,2",
        "HC,1,6,1,Coordinate System Axis 1,1,1,1,Easting,east,E,1,metre",
        "HC,1,6,1,Coordinate System Axis 2,1,2,2,Northing,north,N,1,metre",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,2,4230,ED50,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,4230,2,geographic 2D,ED50",
        "HC,1,6,0,Coordinate System,2,6422,Ellipsoidal 2D CS,3,Ellipsoidal,2",
        "HC,1,6,1,Coordinate System Axis 1,2,1,106,Latitude,north,Lat,2,degree",
        "HC,1,6,1,Coordinate System Axis 2,2,2,107,Longitude,east,Lon,2,degree",
        "HC,2,1,0,Navigation,1,Navigation,Model,1.0,2020:01:01",
        "HC,2,2,0,Hydrophone,4,HYD,Hydrophone,Model",
        "HC,2,3,0,Vessel One,1,V1,1,Vessel,,1,,,,,Reference point,,,",
        "HC,2,3,0,Streamer One,3,STR1,2,Streamer,,,1,,,,Reference point,,,",
        "H1,1,0,0,Position Record Type Definition,1,1,2,,1,1,0",
        "H1,2,0,0,Receiver Record Type Definition,1,4,1,2,,1,1,1,0",
        "H1,2,0,1,Receiver Record Quality Definition,1,95,,1,2,0",
        "H1,3,0,0,Relation Record Definition,1,1,1,0",
        "H1,5,0,0,Survey Perimeter Definition,1,Survey area,1,2,1,Data Extent,0",
    };
}

inline std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace RegistrationTests
