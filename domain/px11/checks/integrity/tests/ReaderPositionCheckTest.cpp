// A P1/11 file written by the program's own header writer, with P1 records whose
// points the coordinate converter computed, read back by the Px11 reader with the
// position checks on: the checker sees the records as the reader decodes them.

#include "domain/px11/checks/integrity/tests/PositionCheckFixture.h"

#include <filesystem>

#include <unistd.h>

#include "app/StreamWriter.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/records/import/Px11Reader.h"
#include "domain/px11/records/import/Px11ReaderObserver.h"

namespace {

using namespace PositionCheck;

// Gathers what the reader reports while it runs: batches of integrity messages are joined in the
// order they arrive, while progress and records are ignored.
struct MessageObserver final : Px11ReaderObserver {
    void ProgressChanged(const Px11ReaderProgressStats&) override {}
    void ReadingFinished(const Px11ReaderProgressStats&) override {}
    void RecordReported(const PxRecord&) override {}
    void IntegrityMessagesReported(const std::vector<PxRecordErrors>& reported) override
    {
        messages.insert(messages.end(), reported.begin(), reported.end());
    }

    std::vector<PxRecordErrors> messages;
};

class ReaderPositionCheckTest : public Fixture {
protected:
    // A skip in the base returns only from the base's SetUp, so IsSkipped has to be asked before
    // the rest is prepared. On a skip the path stays empty, and TearDown, which still runs,
    // removes nothing.
    void SetUp() override
    {
        Fixture::SetUp();
        if (IsSkipped())
            return;
        path = (std::filesystem::temp_directory_path() / ("korvatel_p111_" + std::to_string(::getpid()) + ".p111"))
                   .string();
        Px11::HC_TimeReferenceSystem trs;
        trs.TRSNumber = 1;
        trs.TimeReferenceCode = 1;
        trs.TimeReferenceOffsetFromUTC = 0.0;
        trs.ReferenceDescription = "UTC";
        trs.RelativeFlag = 0;
        header.HCRecords.HC_TimeReferenceSystem.push_back(trs);
        Px11::P1_P1S1PositionRecordTypeDefinitions type;
        // Matches the 1 in the "P1,1" that Write puts at the start of each record, and so ties
        // those records to the CRS pair and the time reference set here.
        type.RecordTypeNumber = 1;
        type.CRSANumber = projected;
        type.CRSBNumber = geographic;
        type.TRSNumber = 1;
        type.PointNumberFormatCode = 1;
        type.NumberOfRecordExtensionFieldsRecordedPerRecord = 0;
        header.P1Records.P1_P1S1PositionRecordTypeDefinitions.push_back(type);
    }
    void TearDown() override
    {
        if (!path.empty())
            std::filesystem::remove(path);
    }

    // The file with one P1 record per point pair, its A coordinates from a and B from b.
    void Write(const std::vector<std::pair<Point, Point>>& points)
    {
        // The headers go out first, so the reader meets record type 1 and its CRSs before the
        // first P1 line.
        App::TextStreamWriter stream(path);
        ExportPx11 writer(path);
        writer.WriteFileIdentification(stream, 4);
        writer.WriteCommonHeader(header.HCRecords, stream);
        writer.WriteP1Header(header.P1Records, stream);
        int point = 1000;
        for (const auto& [a, b] : points) {
            // Point numbers start at 1001. Nine decimals of a degree are about 0.1 mm, so rounding
            // the text cannot hide or fake a shift of 0.02 m, and eastings such as 431012.5 are
            // exact in two decimals.
            stream.WriteLine("P1,1,L1,," + std::to_string(++point) + ",,1,12:00:00,,,1,," +
                             Utils::FormatFloat(a.easting, 2) + "," + Utils::FormatFloat(a.northing, 2) + ",," +
                             Utils::FormatFloat(b.latitude, 9) + "," + Utils::FormatFloat(b.longitude, 9) +
                             ",,,,,,,,,,");
        }
        // ASSERT_TRUE needs a function that returns void, and a failure leaves only Write, not the
        // calling test.
        ASSERT_TRUE(writer.Close(stream)) << writer.GetErrorText();
    }

    std::vector<PxRecordErrors> Read()
    {
        options.Switches[21] = true;
        // Declared before the reader, which is given a pointer to it, so it is destroyed after the
        // reader.
        MessageObserver observer;
        Px11Reader reader(path, options, folder, &observer, nullptr, nullptr);
        reader.Start();
        while (!reader.IsFinished())
            reader.Step();
        reader.Finish();
        return observer.messages;
    }

    std::string path;
};

TEST_F(ReaderPositionCheckTest, PassesAFileOfComputedPointsAndReportsAMovedOne)
{
    const std::vector<Point> points =
        ConvertWithConverter({{431000.0, 5760000.0}, {431012.5, 5760000.0}, {431025.0, 5760000.0}});
    ASSERT_EQ(points.size(), 3u);
    // Only the CRS A side moves: 431025.00 becomes 431025.02, while CRS B keeps the position
    // computed for the old easting.
    Point moved = points[2];
    moved.easting += 0.02;
    Write({{points[0], points[0]}, {points[1], points[1]}, {moved, points[2]}});
    const std::vector<PxRecordErrors> messages = Read();

    ASSERT_EQ(messages.size(), 1u) << Describe(messages);
    // rfind with start 0 and result 0 tests for a prefix, which leaves the coordinates that follow
    // open.
    EXPECT_EQ(messages.front().errors.front().text.rfind(
                  "P1 position coordinates:  Checking CRS A to CRS B: conversion results differ:\n", 0),
              0u)
        << Describe(messages);
}

}  // namespace
