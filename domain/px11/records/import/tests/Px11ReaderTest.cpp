/*
 * Writes small survey files, reads them with the reader and checks its counts, its header and the
 * calls it makes to an observer. A reading goes through Start, then Step until IsFinished, then
 * Finish; ReadAll serves the tests that look only at the outcome, while those that need a state in
 * between drive the steps themselves. Header records that are deferred stay out of the header
 * until the first data record ends it, and a record processor can refuse a record before it has
 * any effect beyond the valid count.
 */
#include "domain/px11/records/import/Px11Reader.h"

#include "app/StringUtils.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/records/Px11ReaderRecordProcessor.h"

#include "domain/px11/records/import/tests/ImportTestSupport.h"
#include "domain/px11/records/import/tests/ReaderTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::Px11Reader;
using Domain::Px11ReaderProgressStats;

using ImportTests::ReadAll;
using ImportTests::TempFile;

// Keeps the percentages and line numbers it is told. Progress, finish and record calls share one
// counter, so the order of calls of different kinds can be compared afterwards; integrity messages
// do not advance it.
struct RecordingObserver final : Domain::Px11ReaderObserver {
    void ProgressChanged(const Px11ReaderProgressStats& stats) override
    {
        progress.push_back(stats.PercentDone);
        lastProgressCall = ++calls;
    }
    void ReadingFinished(const Px11ReaderProgressStats&) override
    {
        ++finished;
        finishedCall = ++calls;
    }
    void RecordReported(const Domain::PxRecord& record) override
    {
        reported.push_back(record.LineNumber);
        ++calls;
    }
    void IntegrityMessagesReported(const std::vector<Domain::PxRecordErrors>&) override {}

    std::vector<int> progress;
    std::vector<int> reported;
    int calls = 0;
    int lastProgressCall = 0;
    // A count rather than a flag, so that a second finish call would be noticed.
    int finished = 0;
    int finishedCall = 0;
};

Domain::Px11CheckOptions AllChecks()
{
    Domain::Px11CheckOptions options;
    options.Switches.fill(true);
    return options;
}

const std::string P6Identification = "OGP,OGP P6/11,6,1.1,,2020:01:01,00:00:00,p6.txt,Korvatel";

TEST(Px11Reader, MissingFileGivesTheOpenErrorAndFinishes)
{
    // A path that does not exist and an empty name take the same way out; for the empty one the
    // message ends after the colon and blank.
    for (const std::string& name : {std::string("/nonexistent/none.p111"), std::string()}) {
        Px11Reader reader(name, AllChecks(), "", nullptr, nullptr, nullptr);
        reader.Start();
        // Start alone finishes the reading, so no Step is needed; Finish may still be called
        // afterwards.
        EXPECT_TRUE(reader.IsFinished());
        ASSERT_EQ(reader.GetErrors().size(), 1u);
        EXPECT_EQ(reader.GetErrors()[0], "Unable to open file: " + name);
        reader.Finish();
    }
}

TEST(Px11Reader, CountsRecordsAndEndsAtOneHundredPercent)
{
    TempFile file({
        "CC,1,0,0,Comment line",
        "HC,1,4,9,Nothing",
        " HC,1,0,0,Leading blank",
        "P1,1,,,1001,,,,,,,,,,,,,,,,,,,,,,",
        "P1,1,,,1001,,,,,,,,,,,,,,,,,,,,,,",
        "P1,1,,,1002,,,,,,,,,,,,,,,,,,,,,,",
    });
    RecordingObserver observer;
    Px11Reader reader(file.Path(), AllChecks(), "", &observer, nullptr, nullptr);
    ReadAll(reader);
    const Px11ReaderProgressStats& stats = reader.GetStats();
    EXPECT_FALSE(reader.HasErrors());
    // The file has no identification record, yet format 1 in its current version is expected.
    EXPECT_EQ(stats.FormatCode, 1);
    EXPECT_TRUE(stats.IsCurrentVersion);
    EXPECT_EQ(stats.LineNumber, 6);
    EXPECT_EQ(stats.UnrecognisedRecords, 2);
    // Three position records but two points: 1001 comes twice in a row and counts once.
    EXPECT_EQ(stats.PointCount, 2);
    EXPECT_EQ(stats.CurrentPoint, 1002);
    EXPECT_EQ(stats.PercentDone, 100);
    EXPECT_FALSE(reader.IsReadingHeader());
    EXPECT_EQ(observer.finished, 1);
    // The finish call must come after the last progress call, which already carried 100 percent.
    EXPECT_GT(observer.finishedCall, observer.lastProgressCall);
    ASSERT_FALSE(observer.progress.empty());
    EXPECT_EQ(observer.progress.back(), 100);
    // The two unrecognised lines are reported with their numbers.
    ASSERT_GE(observer.reported.size(), 2u);
    EXPECT_EQ(observer.reported[0], 2);
    EXPECT_EQ(observer.reported[1], 3);
}

TEST(Px11Reader, ReportsProgressAtTheLatestOnThe1002ndCall)
{
    // 3000 short lines in a file whose size keeps the percentage far below 1 per line.
    std::vector<std::string> lines(3000, "CC,1,0,0,x");
    TempFile file(lines);
    RecordingObserver observer;
    Px11Reader reader(file.Path(), AllChecks(), "", &observer, nullptr, nullptr);
    reader.Start();
    // Start may report progress itself, so the loop waits for a report beyond those already made.
    const std::size_t afterStart = observer.progress.size();
    int steps = 0;
    while (!reader.IsFinished() && observer.progress.size() == afterStart) {
        reader.Step();
        ++steps;
    }
    // A report comes when the percentage changes (every 30 lines here) or by the 1002nd call.
    EXPECT_LE(steps, 1002);
    // Most of the 3000 lines are still unread here; Finish also closes a reading that is left
    // early.
    reader.Finish();
}

TEST(Px11Reader, P6FileIsReadToItsEndWithItsPerimeterInTheHeader)
{
    TempFile file({
        P6Identification,
        "B6,1,1,1.0,2.0,,,,,",
        "M6,1,1,1,1,,100.0,200.0,,,,,",
        "M6,1,1,1,2,,110.0,200.0,,,,,",
    });
    Px11Reader reader(file.Path(), AllChecks(), "", nullptr, nullptr, nullptr);
    reader.Start();
    // The format is known after Start, before any Step.
    EXPECT_EQ(reader.GetStats().FormatCode, 6);
    while (!reader.IsFinished() && reader.IsReadingHeader())
        reader.Step();
    reader.Finish();
    EXPECT_EQ(reader.GetStats().LineNumber, 4);
    EXPECT_EQ(reader.GetHeader().P6Records.P6_SurveyPerimeterPositions.size(), 2u);
}

TEST(Px11Reader, FirstDataRecordEndsTheHeaderWithItsValidDeferredRecords)
{
    TempFile file({
        "OGP,OGP P1/11,1,1.1,,2020:01:01,00:00:00,p1.txt,Korvatel",
        "HC,1,4,1,Compound Horizontal CRS,5,2,4326,WGS 84",
        "HC,1,4,1,Compound Horizontal CRS",
        "P1,1,,,1001,,,,,,,,,,,,,,,,,,,,,,",
        "HC,1,4,1,Compound Horizontal CRS,6,2,4326,WGS 84",
    });
    Px11Reader reader(file.Path(), AllChecks(), "", nullptr, nullptr, nullptr);
    reader.Start();
    for (int i = 0; i < 3; ++i)
        reader.Step();
    EXPECT_TRUE(reader.IsReadingHeader());
    EXPECT_TRUE(reader.GetHeader().HCRecords.HC_CompoundCRSHorizontalCRSIdentification.empty());
    reader.Step();
    EXPECT_FALSE(reader.IsReadingHeader());
    // Only the record that evaluated valid; the later one is held but the header is done.
    const auto& compound = reader.GetHeader().HCRecords.HC_CompoundCRSHorizontalCRSIdentification;
    ASSERT_EQ(compound.size(), 1u);
    EXPECT_EQ(compound[0].LineNumber, 2);
    while (!reader.IsFinished())
        reader.Step();
    reader.Finish();
    EXPECT_EQ(reader.GetHeader().HCRecords.HC_CompoundCRSHorizontalCRSIdentification.size(), 1u);
    EXPECT_EQ(reader.GetStats().InvalidRecords, 1);
    EXPECT_EQ(reader.GetStats().PointCount, 1);
}

// Returning false refuses a record: the reader then neither enters it in the header nor counts its
// point or position.
struct RefusingProcessor final : Domain::Px11ReaderRecordProcessor {
    bool Process(Domain::PxRecord&) override { return false; }
};

TEST(Px11Reader, RefusedRecordsAreOnlyCountedValid)
{
    TempFile file({
        "HC,1,4,1,Compound Horizontal CRS,5,2,4326,WGS 84",
        "M6,1,1,1,1,,100.0,200.0,,,,,",
        "P1,1,,,1001,,,,,,,,,,,,,,,,,,,,,,",
        "HC,1,4,1,Compound Horizontal CRS",
    });
    RecordingObserver observer;
    // The reader takes ownership of the processor, so the test keeps no pointer to it.
    Px11Reader reader(file.Path(), AllChecks(), "", &observer, std::make_unique<RefusingProcessor>(), nullptr);
    ReadAll(reader);
    EXPECT_EQ(reader.GetStats().ValidRecords, 3);
    EXPECT_EQ(reader.GetStats().InvalidRecords, 1);
    EXPECT_EQ(reader.GetStats().PointCount, 0);
    EXPECT_EQ(reader.GetStats().P6PositionRecords, 0);
    // The invalid record is reported to the observer but is not counted here either.
    EXPECT_EQ(reader.GetStats().RecordsWithMessages, 0);
    // Only the invalid record is reported; nothing refused reaches the header.
    EXPECT_EQ(observer.reported, std::vector<int>{4});
    EXPECT_TRUE(reader.GetHeader().HCRecords.HC_CompoundCRSHorizontalCRSIdentification.empty());
    EXPECT_TRUE(reader.GetHeader().P6Records.P6_SurveyPerimeterPositions.empty());
}

// The count of records with messages must not depend on anyone listening: a shortcut taken when
// there is no observer may not change it. Both readers get the same file and default options, and
// 3 of the 4 records have messages.
TEST(Px11Reader, ReaderWithoutObserverCountsTheSameRecordsWithMessages)
{
    TempFile file({
        "OGP,P1/11 test,1,1.1,1,2024:01:31,12:00:00,test.p111,Maker",
        "P1,1,L1,,1001,,1,3600.5,5,V1,1,,431000.00,6500000.00,15.2,52.1,3.1,,,,,1.5,,,,,",
        "S1,1,L1,,1001,,1,12:00:01.250,1&2,G1&G2,1,,431000.00,6500000.00,,52.1,3.1,,,,,1.5,,,,,",
        "P1,1,,,1002,,,,,,,,,,,,,,,,,,,,,,",
    });
    RecordingObserver observer;
    Px11Reader watched(file.Path(), Domain::Px11CheckOptions{}, "", &observer, nullptr, nullptr);
    ReadAll(watched);
    Px11Reader unwatched(file.Path(), Domain::Px11CheckOptions{}, "", nullptr, nullptr, nullptr);
    ReadAll(unwatched);
    EXPECT_EQ(watched.GetStats().RecordsWithMessages, 3);
    EXPECT_EQ(unwatched.GetStats().RecordsWithMessages, 3);
    EXPECT_EQ(unwatched.GetStats().ValidRecords, watched.GetStats().ValidRecords);
}

// Converting a double that is not finite or does not fit to a 32-bit integer is undefined in C++,
// so such a number has to be turned away first. 1e12 is too large and nan is no number; -7.9 fits
// and loses its fraction towards zero, giving -7 and not -8.
TEST(Px11Reader, PointNumbersThatAreNoFinite32BitValueAreNoPoint)
{
    TempFile file({
        "P1,1,,,1e12,,,,,,,,,,,,,,,,,,,,,,",
        "P1,1,,,nan,,,,,,,,,,,,,,,,,,,,,,",
        "P1,1,,,-7.9,,,,,,,,,,,,,,,,,,,,,,",
    });
    Px11Reader reader(file.Path(), AllChecks(), "", nullptr, nullptr, nullptr);
    ReadAll(reader);
    EXPECT_EQ(reader.GetStats().PointCount, 1);
    EXPECT_EQ(reader.GetStats().CurrentPoint, -7);
}

TEST(Px11Reader, Version10P2FileFirstGetsTheReceiverRecordTypeDefinition)
{
    TempFile file({"OGP,OGP P2/11,2,1.0,,2020:01:01,00:00:00,p2.txt,Korvatel"});
    RecordingObserver observer;
    Px11Reader reader(file.Path(), AllChecks(), "", &observer, nullptr, nullptr);
    // Start already processes the added record, before the first Step reads the identification
    // line as a record.
    reader.Start();
    EXPECT_EQ(reader.GetStats().FormatCode, 2);
    EXPECT_FALSE(reader.GetStats().IsCurrentVersion);
    // Processed as line 0, before the first line of the file.
    EXPECT_EQ(reader.GetStats().LineNumber, 0);
    // Exactly one record has been processed; the sum leaves open whether it counts as valid or
    // invalid.
    EXPECT_EQ(reader.GetStats().ValidRecords + reader.GetStats().InvalidRecords, 1);
    while (!reader.IsFinished())
        reader.Step();
    reader.Finish();
    // The definition can only come from the reader, as the file holds nothing but its
    // identification; line number 0 marks it as no line of the file.
    ASSERT_EQ(reader.GetHeader().P2Records.P2_ReceiverRecordTypeDefinition.size(), 1u);
    EXPECT_EQ(reader.GetHeader().P2Records.P2_ReceiverRecordTypeDefinition[0].LineNumber, 0);
}

TEST(Px11Reader, TransformationParameterValueThatIsNoNumberIsToldNamingItsRecord)
{
    // A parameter given in metres or in sexagesimal DMS holds a number: a text or
    // a number beyond a double is told on its record (line 4); a blank value is
    // told as blank, not as a text.
    struct Case {
        // Placed in field 8 of the parameter record. The unit text fills the two fields after it,
        // a unit number and name that match one of the two unit records above it in the file.
        std::string value;
        std::string unit;
        bool told;
    };
    // 1e400 is written as a number but exceeds the largest double, about 1.8e308; 3O.3 has a
    // letter O in place of the zero.
    const Case cases[] = {
        {"25.0", "1,metre", false},           {"abc", "1,metre", true},
        {"1e400", "1,metre", true},           {"", "1,metre", false},
        {"30.3", "2,sexagesimal DMS", false}, {"3O.3", "2,sexagesimal DMS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + " " + c.unit);
        TempFile file({
            P6Identification,
            "HC,1,1,0,Unit of Measure,1,metre,length,2,,,,,,metre,9001,EPSG,10.076,9001",
            "HC,1,1,0,Unit of Measure,2,sexagesimal DMS,angle,2,,,,,,sexagesimal DMS,9110,EPSG,10.076,9110",
            "HC,1,8,4,Bin width on I-axis,1,8738," + c.value + "," + c.unit + ",0",
            "M6,1,1,1,1,,100.0,200.0,,,,,",
        });
        ImportTests::ReaderTrace trace;
        Px11Reader reader(file.Path(), AllChecks(), "", &trace, nullptr, nullptr);
        // The reader needs the trace when it is made and the trace needs the reader, so this link
        // is set afterwards, but before any record is read.
        trace.reader = &reader;
        ReadAll(reader);
        // Stays empty when no line has the message, which is what the cases not told expect; with
        // several such lines the last one is kept.
        std::string told;
        for (const std::string& line : trace.lines)
            if (line.find("not a number") != std::string::npos)
                told = line;
        // The record is checked by its line number 4 and the message by the field and the text as
        // written, so a message on another record or about another value does not pass. On failure
        // the whole trace is printed.
        if (c.told)
            EXPECT_TRUE(told.starts_with("reported 4 ") &&
                        told.find("| Field 8 \"Parameter Value\" holds \"" + c.value + "\", not a number") !=
                            std::string::npos)
                << Utils::Join(trace.lines, "\n");
        else
            EXPECT_EQ(told, "") << Utils::Join(trace.lines, "\n");
    }
}

}  // namespace
