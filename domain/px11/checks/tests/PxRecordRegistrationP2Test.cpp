// The reference registration and secondary checks of the P2/11 record classes, seen
// the way a user sees them: small P2/11 files read through the Px11 reader, each
// record's messages compared with the exact texts.

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/header/Px11EntitiesP2.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/types/Px11DataTypes.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Domain;
using Strings = std::vector<std::string>;

struct RecordMessages {
    Strings references;
    Strings dataTypes;
    // A record the decoder refused is never registered: its lines of messages say nothing.
    bool valid = true;
};

// The messages of every reported record by line; a deferred record reported again
// after its secondary check keeps the later, complete lists.
struct MessagesByLine final : Px11ReaderObserver {
    void ProgressChanged(const Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Px11ReaderProgressStats&) override {}
    void RecordReported(const PxRecord& record) override
    {
        lines[record.LineNumber] = {record.ReferenceErrors, record.DataTypeErrors, record.Valid};
    }
    void IntegrityMessagesReported(const std::vector<PxRecordErrors>&) override {}

    std::map<int, RecordMessages> lines;
};

// Keeps the event and data records' entities as the checks left them.
struct DataRecords final : PxRecordPersistenceHandler {
    void BeginFile() override {}
    void EndFile() override {}
    void Persist(PxRecord_E2100& record) override { events.insert(events.end(), record.Entities.begin(), record.Entities.end()); }
    void Persist(PxRecord_T2540& record) override
    {
        observations.insert(observations.end(), record.Entities.begin(), record.Entities.end());
    }

    std::vector<Px11::P2_GeneralEventData> events;
    std::vector<Px11::P2_ObservationData> observations;
};

struct ReadFile {
    explicit ReadFile(const Strings& lines) : file(lines)
    {
        auto handler = std::make_unique<DataRecords>();
        data = handler.get();
        // No switches: the blank-mandatory-field report of the records is not what
        // these tests are about.
        reader = std::make_unique<Px11Reader>(file.Path(), Px11CheckOptions{}, "", &observer, nullptr, nullptr);
        reader->SetPersistenceHandler(std::move(handler));
        reader->Start();
        while (!reader->IsFinished())
            reader->Step();
        reader->Finish();
    }

    // Line numbers count from 1, the identification record being line 1.
    const RecordMessages& At(int line)
    {
        static const RecordMessages none;
        const auto found = observer.lines.find(line);
        EXPECT_TRUE(found == observer.lines.end() || found->second.valid) << "line " << line << " was refused";
        return found == observer.lines.end() ? none : found->second;
    }
    Px11HeaderRecordsP2& P2() { return reader->GetHeader().P2Records; }

    ImportTests::TempFile file;
    MessagesByLine observer;
    DataRecords* data = nullptr;
    std::unique_ptr<Px11Reader> reader;
};

const std::string Identification = "OGP,OGP P2,2,1.1,1,2026:12:17,01:00:00,survey.p211,Vorn Limited";

// The common header a P2 file builds on: metres, degrees and a date-and-time unit, one
// time system, one geographic 2D CRS with its axes, a vessel towing a source and a
// streamer.
Strings CommonHeader()
{
    return {
        Identification,
        "HC,1,1,0,Unit of Measure,1,metre,length,2,,,,,,metre,9001,EPSG Dataset,9.0,9001",
        "HC,1,1,0,Unit of Measure,2,degree,plane angle,2,,,,,,degree,9102,EPSG Dataset,9.0,9102",
        "HC,1,1,0,Unit of Measure,3,date and time,time,11,,,,,,UTC date and time,,Survey,1,dt",
        "HC,1,2,0,Time Reference System,1,1,0,UTC,0,,3",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,1,4326,WGS 84,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,4326,2,Geographic 2D,WGS 84",
        "HC,1,6,0,Coordinate System,1,6422,Ellipsoidal 2D CS,3,Ellipsoidal,2",
        "HC,1,6,1,Coordinate System Axis 1,1,1,106,Geodetic latitude,north,Lat,2,degree",
        "HC,1,6,1,Coordinate System Axis 2,1,2,107,Geodetic longitude,east,Lon,2,degree",
        "HC,2,3,0,Seismic Vessel,1,Vessel,1,Vessel,,,,,,,Navigation reference point,,,",
        "HC,2,3,0,Air Gun Array,2,Source,4,Air Gun Array,,,1,,,,Centre of source,,,",
        "HC,2,3,0,Streamer One,3,Streamer,2,Streamer,,,1,,,,Head of streamer,,,",
    };
}

Strings With(Strings lines, const Strings& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The preplot definition: type 1 on CRS 1 for A and B, integer point numbers, metres
// and degrees; its physical position is node 4, which a later record defines.
const std::string PreplotDefinition =
    "H2,0,1,0,Preplot Record Type Definition,1,4,,1,Line,1,1,1,1,1,2,0";

TEST(PxRecordRegistrationP2, WellFormedFileGivesNoMessagesAndTypesEveryField)
{
    const Strings p2 = {
        "H2,0,0,1,Acquisition Line Details,10,Line 10,1,First line",
        PreplotDefinition,
        "H2,0,2,0,Preplot Line Details,1,100,Line 100,1001,1099",
        "H2,0,2,1,100,1,1001,52.5,3.5,,52.5,3.5,,,1002,52.6,3.6,,52.6,3.6,,",
        "H2,0,2,2,100,2,1,25,1,1001,52.5,3.5,,52.5,3.5,,1099,53.5,4.5,,53.5,4.5,,",
        "H2,0,2,3,100,3,1,25,1,1001,52.5,3.5,,52.5,3.5,,1099,53.5,4.5,,53.5,4.5,,53.0,4.0,,90.0,",
        "H2,0,2,4,100,4,1,25,1,1001,52.5,3.5,,52.5,3.5,,1099,53.5,4.5,,53.5,4.5,,53.0,4.0,,90.0,2.5,",
        "H2,0,1,1,Line spacing,1,1,25.0,1,metre",
        "H2,0,3,0,Magnetic Variation Strategy,None applied",
        "H2,0,3,1,Magnetic Variation Definition,2026:01:01,1,1,Model,2",
        "H2,0,3,2,Magnetic Variation Data,1,52.5,3.5,,1.5,0.1",
        "H2,0,4,0,Observed Speed of Sound Definition,1,1,2026:12:17:00:00:00,1,52.5,3.5,,1,1,1,,,Probe,Direct,0",
        "H2,0,4,1,Observed Speed of Sound,1,10.0,1500.0,,,,",
        "H2,0,5,0,Tidal Correction Definition,1,Port,GB,1,1,52.5,3.5,,1,1,2,1,,,0",
        "H2,0,5,1,Tidal Correction Harmonic Data,1,M2,10.0,1.0,28.98,,",
        // Objects named before their definitions: checked once the header is complete.
        "H2,1,0,0,1,Navigation reference point,1,Sea level,0.0,,",
        "H2,1,1,0,1,Centre of source",
        "H2,1,1,3,1,3,2,Keep the streamer straight",
        "H2,1,2,0,1,1",
        "H2,1,3,0,1,0",
        "H2,5,1,0,7,Acoustic network",
        "H2,5,2,0,4,Tail buoy,TB1,1,52.5,3.5,",
        "H2,5,3,0,5,Head float,HF1,,1,0.0,0.0,0.0,1,7",
        "H2,5,4,0,8,,1,11,Range to tail buoy,1,,4,,,,1,1,7,,,1.0,0.0,0.0,0.1,,0",
        "H2,5,5,0,1,12,Vessel position,1,0,,7,1,1,95.0,,1,2,0",
        "H2,6,0,0,20,1,0,GPS,,,Navigation,1.0,",
        "H2,6,1,0,20,30,Base,1,52.0,3.0,,Reference station",
        "H2,6,2,0,20,1,40,Receiver,Main receiver,",
        "H2,6,5,0,20,40,1,1,Raw,1.0,Binary,1",
        "H2,6,6,0,50,DGPS,1,1,52.0,3.0,,Operator,Component,Correction source",
        "H2,2,0,0,1,Section,16,0.0,,1,,,100.0,",
        "H2,2,1,0,3,0.0,1",
        "H2,3,0,0,2,1,0",
        "H2,3,1,0,2,1,SN1,0.0,0.0,-5.0,150.0,2,SN2,0.0,1.0,-5.0,200.0",
        "H2,5,0,0,120,User range,User defined",
        "H2,5,4,1,11,10.0,1,1",
        "H2,5,4,2,11,11,11,Self difference",
        "H2,5,4,3,11,4,1",
        "H2,5,4,4,4,7,0.1,Transducer",
        "H2,6,5,1,20,40,1,2026:12:17:01:00:00,ABCD",
        "H2,6,6,1,50,1,Format,1.0,Binary,1",
        "H2,6,6,2,50,1,2026:12:17:01:00:00,ABCD",
        "E2,1,0,0,10,100,1001,1001,2026:12:17:01:02:03.5,",
        "T2,5,4,0,11,1520.5,2026:12:17:01:02:04,,11,1521.5,,",
        "T2,5,5,0,12,52.55,3.55,,,,,,,,2026:12:17:01:02:05,",
        "T2,1,1,2,3,2026:12:17:01:02:06,1.5,Turn",
        "T2,0,5,2,1,2026:12:17:01:02:08,0.5,",
        // The source is towed by vessel 1, whose time system types the times.
        "T2,3,3,0,2,Record 1,10,100,1001,1001,1,2026:12:17:01:02:07,0.0,0.0,0.0",
        "T2,3,3,1,2,10,100,1001,1001,1,2026:12:17:01:02:07,1,A,B,C,0.0,1.0,2.0,0.1,,2,A,B,C,0.0,1.0,2.0,0.1,",
        "T2,5,4,1,11,0.1,1.0,1500.0,2026:12:17:01:02:09",
        "T2,5,4,2,8,0,1,13,Online range,1,,4,,4,,1,1,7,,,1.0,0.0,0.0,0.1,,2026:12:17:01:02:10,0",
        "T2,6,5,1,20,40,1,2026:12:17:01:02:11,ABCD",
        "T2,6,6,2,50,1,2026:12:17:01:02:12,ABCD",
    };
    ReadFile read(With(CommonHeader(), p2));
    const int first = static_cast<int>(CommonHeader().size()) + 1;
    for (int line = first; line < first + static_cast<int>(p2.size()); ++line) {
        const RecordMessages& messages = read.At(line);
        EXPECT_EQ(messages.references, Strings{}) << "line " << line << ": " << p2[line - first];
        EXPECT_EQ(messages.dataTypes, Strings{}) << "line " << line << ": " << p2[line - first];
    }

    // The preplot lines are typed by the preplot definition and the CRS axes.
    Px11HeaderRecordsP2& header = read.P2();
    ASSERT_EQ(header.P2_PreplotLine_SinglePositionRecord.size(), 2u);
    const auto& position = header.P2_PreplotLine_SinglePositionRecord[1];
    EXPECT_EQ(position.PointNumber.GetDataType(), Px11::IntegerType);
    EXPECT_EQ(position.PointNumber.GetValue(), 1002.0);
    EXPECT_EQ(position.CRSBCoordinate2.GetDataType(), Px11::FloatType);
    EXPECT_DOUBLE_EQ(position.CRSBCoordinate2.GetValue(), 3.6);
    ASSERT_EQ(header.P2_PreplotLine_ArcSegmentRecord.size(), 1u);
    const auto& arc = header.P2_PreplotLine_ArcSegmentRecord[0];
    EXPECT_EQ(arc.EndPointNumber.GetValue(), 1099.0);
    EXPECT_EQ(arc.PointDistanceInterval.GetValue(), 25.0);
    EXPECT_DOUBLE_EQ(arc.CentrePointCRSACoordinate1.GetValue(), 53.0);
    EXPECT_EQ(arc.AngularDistance.GetValue(), 90.0);
    ASSERT_EQ(header.P2_PreplotLine_SpiralSegmentRecord.size(), 1u);
    EXPECT_EQ(header.P2_PreplotLine_SpiralSegmentRecord[0].RadiusAdjustment.GetDataType(), Px11::FloatType);
    EXPECT_EQ(header.P2_PreplotLine_SpiralSegmentRecord[0].RadiusAdjustment.GetValue(), 2.5);
    ASSERT_EQ(header.P2_NodeDefinition_fixedlocations.size(), 1u);
    EXPECT_DOUBLE_EQ(header.P2_NodeDefinition_fixedlocations[0].Coordinate1.GetValue(), 52.5);

    // The event takes the general event time type of its TRS; an observation group
    // with a blank time takes the first group's.
    ASSERT_EQ(read.data->events.size(), 1u);
    EXPECT_EQ(read.data->events[0].Time.GetDataType(), Px11::DateTimeType);
    EXPECT_TRUE(read.data->events[0].Time.HasNumber());
    EXPECT_EQ(read.data->events[0].AcqPointNumber.GetValue(), 1001.0);
    ASSERT_EQ(read.data->observations.size(), 2u);
    EXPECT_EQ(read.data->observations[1].Observation.GetValue(), 1521.5);
    EXPECT_TRUE(read.data->observations[1].TimeOfObservation.Equals(read.data->observations[0].TimeOfObservation));
    EXPECT_EQ(read.data->observations[1].TimeOfObservation.GetText(), "2026:12:17:01:02:04");
}

// What the edge cases build on: an acquisition line, a preplot type and line, a
// vessel time system, node 4, gun array 2 with guns 1 and 2, positioning system 7.
Strings EdgeCaseBase()
{
    return With(CommonHeader(), {
                                    "H2,0,0,1,Acquisition Line Details,10,Line 10,1,First line",
                                    PreplotDefinition,
                                    "H2,0,2,0,Preplot Line Details,1,100,Line 100,1001,1099",
                                    "H2,1,2,0,1,1",
                                    "H2,5,2,0,4,Tail buoy,TB1,1,52.5,3.5,",
                                    "H2,5,1,0,7,Acoustic network",
                                    "H2,3,0,0,2,1,0",
                                    "H2,3,1,0,2,1,SN1,0.0,0.0,-5.0,150.0,2,SN2,0.0,1.0,-5.0,200.0",
                                });
}

TEST(PxRecordRegistrationP2, EdgeCasesGiveTheirExactMessages)
{
    struct Case {
        std::string line;
        Strings references;
        Strings dataTypes = {};
    };
    const Case cases[] = {
        // A second definition of preplot type 1.
        {PreplotDefinition, {"Reference code PREPLOTTYPEREF already has value 1"}},
        // Relative flag 0: the relative object is not looked at; flag 1 needs one.
        {"H2,5,5,0,1,12,Vessel position,1,0,99,7,1,1,95.0,,1,2,0", {}},
        {"H2,5,5,0,1,12,Vessel position,1,1,,7,1,1,95.0,,1,2,0", {"Reference code OBJREF is blank"}},
        // No streamers: the blank angular offset unit is not used.
        {"H2,1,1,3,1,,,Nothing steered", {}},
        // A new node with a blank "Located on".
        {"H2,5,3,0,5,Head float,HF1,,,0.0,0.0,0.0,1,7", {"Reference code OBJREF is blank"}},
        // User observation type 120 passes and has no standard name.
        {"H2,5,0,0,120,User range,User defined", {}},
        {"T2,3,3,0,2,Record 1,10,100,1001,,1,2026:12:17:01:02:07,0.0,0.0,0.0",
         {"Mandatory Field 10 \"Preplot Point Number\"  is blank"}},
        // Both guns are checked.
        {"T2,3,3,1,2,10,100,1001,1001,1,2026:12:17:01:02:07,1,A,B,C,0.0,1.0,2.0,0.1,,9,A,B,C,0.0,1.0,2.0,0.1,",
         {"Reference code GUNREF does not have value 9"}},
        // Every group carries the line's blank point number; the time is checked once.
        {"T2,3,3,1,2,10,100,,1001,1,2026-12-17,1,A,B,C,0.0,1.0,2.0,0.1,,2,A,B,C,0.0,1.0,2.0,0.1,",
         {"Mandatory Field 8 \"Acquisition Point Number\"  is blank",
          "Mandatory Field 8 \"Acquisition Point Number\"  is blank",
          "Field 11 \"Time\"  badly formatted date and time, should be like \"2010:04:20:23:34:12.22\""}},
        // No streamer: the time takes the first vessel's time system.
        {"T2,1,1,2,,2026:12:17:01:02:06,1.5,Turn", {}},
        // Two blank times after a blank first time stay blank; observation 99 is unknown.
        {"T2,5,4,0,99,1.0,,,99,2.0,,",
         {"Reference code OBSID does not have value 99", "Reference code NON POSITION OBSID does not have value 99",
          "Reference code OBSID does not have value 99", "Reference code NON POSITION OBSID does not have value 99"},
         {"Cannot find data type for obsid 99", "Cannot find data type for obsid 99"}},
        // A tidal record before any port definition: the lookups report, the time is not checked.
        {"T2,0,5,2,1,2026-12-17,0.5,", {"Reference code TIDALREF does not have value 1"},
         {"Cannot find TRSREF for tidal datum", "Cannot find data type for TRSREF 0"}},
    };
    for (const Case& edge : cases) {
        Strings lines = EdgeCaseBase();
        lines.push_back(edge.line);
        ReadFile read(lines);
        EXPECT_EQ(read.At(static_cast<int>(lines.size())).references, edge.references) << edge.line;
        EXPECT_EQ(read.At(static_cast<int>(lines.size())).dataTypes, edge.dataTypes) << edge.line;
    }
}

TEST(PxRecordRegistrationP2, BlankAcquisitionPointNumberIsReportedThenPresentAsZero)
{
    ReadFile read(With(CommonHeader(), {
                                           "H2,0,0,1,Acquisition Line Details,10,Line 10,1,First line",
                                           PreplotDefinition,
                                           "H2,0,2,0,Preplot Line Details,1,100,Line 100,1001,1099",
                                           "H2,1,3,0,1,0",
                                           "H2,5,2,0,4,Tail buoy,TB1,1,52.5,3.5,",
                                           "E2,1,0,0,10,100,,1001,2026:12:17:01:02:03,",
                                       }));
    const int eventLine = static_cast<int>(CommonHeader().size()) + 6;
    EXPECT_EQ(read.At(eventLine).references, Strings{"Mandatory Field 7 \"Acquisition Point Number\"  is blank"});
    EXPECT_EQ(read.At(eventLine).dataTypes, Strings{});
    ASSERT_EQ(read.data->events.size(), 1u);
    const Px11::Variant& acquisitionPoint = read.data->events[0].AcqPointNumber;
    EXPECT_TRUE(acquisitionPoint.IsPresent());
    EXPECT_EQ(acquisitionPoint.GetValue(), 0.0);
    EXPECT_EQ(acquisitionPoint.GetDataType(), Px11::NoDataType);
    EXPECT_EQ(read.data->events[0].PreplotPointNumber.GetValue(), 1001.0);
}

TEST(PxRecordRegistrationP2, PointNumberWithoutADataTypeKeepsItsText)
{
    // No preplot definition: the point numbers cannot be typed, but they are written
    // in the file and must not become 0.
    ReadFile read(With(CommonHeader(), {
                                           "H2,0,0,1,Acquisition Line Details,10,Line 10,1,First line",
                                           "H2,1,3,0,1,0",
                                           "E2,1,0,0,10,100,1001,1001,2026:12:17:01:02:03,",
                                       }));
    const int eventLine = static_cast<int>(CommonHeader().size()) + 3;
    EXPECT_EQ(read.At(eventLine).references, Strings{"Reference code PREPLOTREF does not have value 100"});
    EXPECT_EQ(read.At(eventLine).dataTypes, Strings{"Cannot find data type for preplot point number"});
    ASSERT_EQ(read.data->events.size(), 1u);
    EXPECT_EQ(read.data->events[0].AcqPointNumber.GetText(), "1001");
    EXPECT_EQ(read.data->events[0].PreplotPointNumber.GetText(), "1001");
}

TEST(PxRecordRegistrationP2, BlankDistanceUnitLeavesThePreplotDistanceTypeUnknown)
{
    ReadFile read(With(CommonHeader(), {
                                           "H2,0,1,0,Preplot Record Type Definition,1,,,1,Line,1,1,1,1,,2,0",
                                           "H2,0,2,0,Preplot Line Details,1,100,Line 100,1001,1099",
                                           "H2,0,2,2,100,2,1,25,1,1001,52.5,3.5,,52.5,3.5,,1099,53.5,4.5,,53.5,4.5,,",
                                       }));
    const int definitionLine = static_cast<int>(CommonHeader().size()) + 1;
    // The unit is optional: no use message.
    EXPECT_EQ(read.At(definitionLine).references, Strings{});
    EXPECT_EQ(read.At(definitionLine).dataTypes,
              Strings{"Expected numeric data type for preplot distance interval, but was <unknown>"});
    EXPECT_EQ(read.At(definitionLine + 2).dataTypes, Strings{"Cannot find data type for preplot distance interval"});
    ASSERT_EQ(read.P2().P2_PreplotLine_LineSegmentRecord.size(), 1u);
    EXPECT_EQ(read.P2().P2_PreplotLine_LineSegmentRecord[0].PointDistanceInterval.GetDataType(), Px11::NoDataType);
}

TEST(PxRecordRegistrationP2, PreplotSegmentCoordinatesAreCheckedUnderTheirOwnFieldNumbers)
{
    ReadFile read(With(CommonHeader(), {
                                           PreplotDefinition,
                                           "H2,0,2,0,Preplot Line Details,1,100,Line 100,1001,1099",
                                           // A height for a 2D CRS at the start point (A) and
                                           // the end point (B); the end point A lacks its longitude.
                                           "H2,0,2,2,100,2,1,25,1,1001,52.5,3.5,7,52.5,3.5,,1099,53.5,,,53.5,4.5,8,",
                                           "H2,0,2,1,100,1,1001,52.5,3.5,,52.5,3.5,,,1002,52.6,3.6,,52.6,3.6,9,",
                                       }));
    const int segmentLine = static_cast<int>(CommonHeader().size()) + 3;
    EXPECT_EQ(read.At(segmentLine).references,
              (Strings{
                  "Field 13 \"Start Point CRS A Coordinate 3\"  is given but the referenced CRS only has 2 dimensions",
                  "Field 19 \"End Point CRS A Coordinate 2\"  is not given but the referenced CRS requires it",
                  "Field 23 \"End Point CRS B Coordinate 3\"  is given but the referenced CRS only has 2 dimensions",
              }));
    // The second group's fault is named by the first group's field number.
    EXPECT_EQ(read.At(segmentLine + 1).references,
              Strings{"Field 13 \"CRS B Coordinate 3\"  is given but the referenced CRS only has 2 dimensions"});
}

TEST(PxRecordRegistrationP2, ObjectsAreCheckedOnceTheHeaderIsComplete)
{
    // Vessel 9 is never defined; node 4 and vessel 1 are, after their users.
    ReadFile read({
        Identification,
        "H2,1,1,0,9,Centre of source",
        "H2,1,2,0,1,1",
        "HC,1,1,0,Unit of Measure,3,date and time,time,11,,,,,,UTC date and time,,Survey,1,dt",
        "HC,1,2,0,Time Reference System,1,1,0,UTC,0,,3",
        "H2,1,2,0,1,1",
        "HC,2,3,0,Seismic Vessel,1,Vessel,1,Vessel,,,,,,,Navigation reference point,,,",
    });
    EXPECT_EQ(read.At(2).references, Strings{"Reference code OBJREF does not have value 9"});
    // The TRS use is checked as the line is read: only the first H2,1,2,0 misses it.
    EXPECT_EQ(read.At(3).references, Strings{"Reference code TRSREF does not have value 1"});
    EXPECT_EQ(read.At(6).references, Strings{});
}

TEST(PxRecordRegistrationP2, ReceiverGroupNumbersBecomeGroupCodesOnlyWhenTheyFit32Bits)
{
    ReadFile read(With(CommonHeader(), {
                                           "HC,2,2,0,Hydrophone,5,Hydro,Hydrophone,Model",
                                           "H2,2,0,1,Receiver Record Type Definition,2",
                                           // First group 1 to 240, second 3e9 to 1e300: beyond 32 bits.
                                           "H2,2,2,0,3,1,0,0,0,240,0,0,0,240,12.5,5,3e9,0,0,0,1e300,0,0,0,2,12.5,5",
                                           "H2,5,1,0,7,Acoustic network",
                                           "H2,5,2,0,4,Tail buoy,TB1,1,52.5,3.5,",
                                           "H2,5,4,0,8,,1,11,Range,3,1,4,240,,,1,1,7,,,1.0,0.0,0.0,0.1,,0",
                                           "H2,5,4,0,8,,1,12,Range,3,2,4,,,,1,1,7,,,1.0,0.0,0.0,0.1,,0",
                                       }));
    const int groupsLine = static_cast<int>(CommonHeader().size()) + 3;
    EXPECT_EQ(read.At(groupsLine).references, Strings{});
    EXPECT_EQ(read.At(groupsLine).dataTypes, Strings{});
    // Sub items 1 and 240 are the first group's numbers; 2 is no group and no gun.
    EXPECT_EQ(read.At(groupsLine + 3).references, Strings{});
    EXPECT_EQ(read.At(groupsLine + 4).references,
              Strings{"Reference codes GROUPREF and GUNREF do not contain value 2"});
}

// Records whose line decoded into nothing hold no entity: every body registers
// nothing and reads nothing, in the registration and in the secondary check.
template <typename Record>
void RunBodiesWithoutEntities(PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    Record record("", 1);
    ASSERT_TRUE(record.Entities.empty());
    record.RegisterReferences(references, dataTypes);
    record.SecondaryCheck(references, dataTypes);
}

template <typename... Records>
void ExpectSilentWithoutEntities()
{
    PxRecordsRefData references(2);
    PxRecordsVariantData dataTypes;
    (RunBodiesWithoutEntities<Records>(references, dataTypes), ...);
    EXPECT_FALSE(references.HasErrors());
    EXPECT_FALSE(dataTypes.HasErrors());
}

TEST(PxRecordRegistrationP2, RecordWithoutEntitiesRegistersNothing)
{
    ExpectSilentWithoutEntities<
        PxRecord_E2100, PxRecord_E2101, PxRecord_H2000, PxRecord_H2001, PxRecord_H2010, PxRecord_H2011,
        PxRecord_H2020, PxRecord_H2021, PxRecord_H2022, PxRecord_H2023, PxRecord_H2024, PxRecord_H2030,
        PxRecord_H2031, PxRecord_H2032, PxRecord_H2040, PxRecord_H2041, PxRecord_H2050, PxRecord_H2051,
        PxRecord_H2052, PxRecord_H2100, PxRecord_H2110, PxRecord_H2111, PxRecord_H2112, PxRecord_H2113,
        PxRecord_H2120, PxRecord_H2130, PxRecord_H2200, PxRecord_H2201, PxRecord_H2210, PxRecord_H2220,
        PxRecord_H2300, PxRecord_H2310, PxRecord_H2500, PxRecord_H2510, PxRecord_H2520, PxRecord_H2530,
        PxRecord_H2540, PxRecord_H2541, PxRecord_H2542, PxRecord_H2543, PxRecord_H2544, PxRecord_H2550,
        PxRecord_H2600, PxRecord_H2610, PxRecord_H2620, PxRecord_H2650, PxRecord_H2651, PxRecord_H2660,
        PxRecord_H2661, PxRecord_H2662, PxRecord_T2052, PxRecord_T2110, PxRecord_T2112, PxRecord_T2330,
        PxRecord_T2331, PxRecord_T2540, PxRecord_T2541, PxRecord_T2542, PxRecord_T2550, PxRecord_T2651,
        PxRecord_T2662>();
}

}  // namespace
