/*
 * Checks the text that ExternalDataWriter produces from ExdatData records and an ExdatParms
 * format, both as single lines through FormatRecord and as whole files through Write. Tests that
 * depend on the number of coordinate decimals call SetDecimals first, since the writer keeps that
 * number and later formatting uses it. Two of the tests hand the same parameters to
 * ExternalDataReader, so that writer and reader are held to one reading of the format. The refusal
 * tests put known contents in the target file beforehand and compare them after the failed Write.
 */
#include "domain/project/data/ExternalDataWriter.h"

#include "app/DateTime.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/model/ExternalData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Domain::ExdatData;
using Domain::ExdatParms;
using Domain::ExternalDataReader;
using Domain::ExternalDataWriter;
namespace ExdatType = Domain::ExdatType;

class ExternalDataWriterTest : public TestSupport::FolderTest {
protected:
    // The path is the same out.txt on each call within a test, so a file prepared through one
    // parameter set is the one a writer or reader built from another will open.
    ExdatParms Parms(int type, const std::string& format, bool delimited = false, const std::string& delimiter = ",")
    {
        ExdatParms parms;
        parms.Type = type;
        parms.format = format;
        parms.delimited = delimited;
        parms.delimiter = delimiter;
        parms.data_file_path = PathOf("out.txt");
        return parms;
    }
};

// Sets only the name and the two coordinates; e comes out in the x field and n in the y field.
// Other members keep what ExdatData gives them, so tests needing heights, times or angles set
// those themselves.
ExdatData Point(const std::string& name, double e, double n)
{
    ExdatData record;
    record.name = name;
    record.e = e;
    record.n = n;
    return record;
}

TEST_F(ExternalDataWriterTest, WritesTabDelimitedPointsReadBackByTheReader)
{
    // The delimiter is given as the two characters ^t, yet the file must contain a real tab.
    const ExdatParms parms = Parms(ExdatType::Coords, "nxy", true, "^t");
    const std::vector<ExdatData> records{Point("P1", 500000.0, 6000000.25), Point("P2", 500010.5, 6000001.0)};
    ExternalDataWriter writer(parms);
    writer.SetDecimals(records, 6);
    ASSERT_TRUE(writer.Write(records));
    EXPECT_EQ(TestSupport::ReadFile(parms.data_file_path),
              "P1\t500000.000000\t6000000.250000\r\nP2\t500010.500000\t6000001.000000\r\n");

    std::vector<ExdatData> read;
    ExternalDataReader reader(parms);
    ASSERT_TRUE(reader.Read(read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "P2");
    EXPECT_DOUBLE_EQ(read[1].e, 500010.5);
    EXPECT_DOUBLE_EQ(read[0].n, 6000000.25);
}

TEST_F(ExternalDataWriterTest, FixedWidthDecimalsFollowTheRoomLeftInTheFields)
{
    struct Case {
        const char* format;
        std::vector<ExdatData> records;
        int decimals;
    };
    // Decimals are the field width less the integer digits of the largest value less one for the
    // point: 500000.125 in ten columns gives 10 - 6 - 1 = 3. The results of 8 show that the 6
    // passed in is no upper limit for fixed-width fields. A format without coordinate fields gives
    // 0.
    const Case cases[] = {
        // 7 - 6 - 1 = 0 and 7 - 7 - 1 = -1: 0 whatever the default.
        {"xxxxxxx yyyyyyy", {Point("", 123456.7, 1234567.8)}, 0},
        {"xxxxxxxxxx yyyyyyyyyy", {Point("", 500000.125, 600000.0), Point("", 1.0, 2.0)}, 3},
        // No records, or only values at or below zero: one digit, no logarithm of 0.
        {"xxxxxxxxxx yyyyyyyyyy", {}, 8},
        {"xxxxxxxxxx yyyyyyyyyy", {Point("", -5000.0, 0.0)}, 8},
        {"nnnn", {Point("A", 1.0, 1.0)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ExternalDataWriter writer(Parms(ExdatType::Coords, c.format));
        writer.SetDecimals(c.records, 6);
        EXPECT_EQ(writer.GetDecimals(), c.decimals);
    }
    // Delimited fields have no width to fill, so the number passed in stands even for a
    // seven-digit northing.
    ExternalDataWriter delimited(Parms(ExdatType::Coords, "xy", true));
    delimited.SetDecimals({Point("", 123456.7, 1234567.8)}, 4);
    EXPECT_EQ(delimited.GetDecimals(), 4);
}

TEST_F(ExternalDataWriterTest, RightAlignsFixedWidthFieldsAndLetsLongTextsRunOver)
{
    ExternalDataWriter writer(Parms(ExdatType::Lines, "nnnnnn xxxxxxxxxx yyyyyyyyyy"));
    const std::vector<ExdatData> records{Point("L1", 500000.125, 600000.5)};
    writer.SetDecimals(records, 6);
    EXPECT_EQ(writer.FormatRecord(records[0]), "    L1 500000.125 600000.500");
    // The eight-letter name overruns its six columns and pushes the rest of the line two columns
    // right; it is not cut off.
    EXPECT_EQ(writer.FormatRecord(Point("LONGNAME", 1.0, 2.0)), "LONGNAME      1.000      2.000");
    // The degree sign is one column.
    EXPECT_EQ(writer.FormatRecord(Point("A\u00B0", 1.0, 2.0)), "    A\u00B0      1.000      2.000");
}

TEST_F(ExternalDataWriterTest, WritesLatitudeAndLongitudeFieldsOfOneRecord)
{
    ExternalDataWriter writer(Parms(ExdatType::Coords, "DMSHdmsh", true));
    ExdatData record;
    record.latitude = -33.5;
    record.longitude = 151.2093;
    // The longitude splits as 0.2093 * 60 = 12.558 minutes, then 0.558 * 60 = 33.48 seconds. The
    // sign moves into the hemisphere letter, so the degrees are written without it.
    EXPECT_EQ(writer.FormatRecord(record), "33,30,0,S,151,12,33.48,E");
    // An angle just short of a whole minute never shows 60.
    record.latitude = 10.999999999999;
    // Negative zero must count as east, so the hemisphere cannot be taken from the sign bit.
    record.longitude = -0.0;
    EXPECT_EQ(writer.FormatRecord(record), "11,0,0,N,0,0,0,E");
}

TEST_F(ExternalDataWriterTest, RefusesFormatsWithLatitudeOrLongitudeFieldsAndKeepsTheFile)
{
    ExdatParms parms = Parms(ExdatType::Coords, "DDDDDDD ddddddd");
    TestSupport::WriteFile(parms.data_file_path, "-12.345 -56.789\r\n");
    ExternalDataWriter writer(parms);
    EXPECT_FALSE(writer.Write({Point("", 500000.0, 6000000.0)}));
    ASSERT_TRUE(writer.HasErrors());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the wording of the reason open.
    EXPECT_EQ(writer.GetErrors()[0].rfind("Cannot write file: " + parms.data_file_path, 0), 0u);
    EXPECT_EQ(TestSupport::ReadFile(parms.data_file_path), "-12.345 -56.789\r\n");
}

TEST_F(ExternalDataWriterTest, RefusesAFixedWidthRecordLongerThanItsFieldsAndKeepsTheFile)
{
    // Easting 8 and northing 9 columns, no blank between: a value of nine digits moves the northing.
    ExdatParms parms = Parms(ExdatType::Lines, "nnnnxxxxxxxxyyyyyyyyy");
    TestSupport::WriteFile(parms.data_file_path, "2004  491850  5732000\r\n");
    ExternalDataWriter writer(parms);
    // The first record fits and the second does not, so an unchanged file also proves that nothing
    // is written before the bad record is found. The nine-digit easting leaves 8 - 9 - 1 = -2
    // places, hence 0 decimals and no point in the reported value.
    const std::vector<ExdatData> records{Point("2004", 491850.0, 5732000.0), Point("2004", 123456789.0, 5732000.0)};
    writer.SetDecimals(records, 6);
    EXPECT_FALSE(writer.Write(records));
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot write file: " + parms.data_file_path +
                                                  "\nRecord 2: the easting \"123456789\" does not fit in its field (columns 5 "
                                                  "to 12); the file was not changed"});
    EXPECT_EQ(TestSupport::ReadFile(parms.data_file_path), "2004  491850  5732000\r\n");
    // Within their fields they are written, and read again in the format.
    ExternalDataWriter fits(parms);
    // Both fields now leave one decimal, 8 - 6 - 1 and 9 - 7 - 1, so the values fill their columns
    // exactly and touch without a blank.
    const std::vector<ExdatData> within{Point("2004", 491850.0, 5732000.0), Point("2004", 491900.0, 5732100.0)};
    fits.SetDecimals(within, 6);
    ASSERT_TRUE(fits.Write(within)) << fits.GetErrorText();
    EXPECT_EQ(TestSupport::ReadFile(parms.data_file_path), "2004491850.05732000.0\r\n2004491900.05732100.0\r\n");
}

TEST_F(ExternalDataWriterTest, WritesShiftedTimesWithoutLeadingZeros)
{
    ExdatData record;
    record.time = *App::TryEncodeDateTime({2001, 11, 2}, {6, 24, 9, 0});
    // The shift is in seconds: 9 + 3.9 = 12.9, which is written as 12, cut and not rounded.
    record.time_shift = 3.9;
    record.value = 294.5;
    ExternalDataWriter fixed(Parms(ExdatType::Data, "yyyy ddd hh mm ss xxxxxx"));
    EXPECT_EQ(fixed.FormatRecord(record), "2001 306  6 24 12  294.5");
    // Beside a month field, d is the day of the month, 2; in the fixed format above, without a
    // month, ddd is the day of the year, 304 + 2 = 306.
    ExternalDataWriter delimited(Parms(ExdatType::Data, "yMdhmsx", true));
    EXPECT_EQ(delimited.FormatRecord(record), "2001,11,2,6,24,12,294.5");

    // Read back: the reader gives the shifted time.
    ExdatParms parms = Parms(ExdatType::Data, "yyyy ddd hh mm ss xxxxxx");
    ExternalDataWriter writer(parms);
    ASSERT_TRUE(writer.Write({record}));
    std::vector<ExdatData> read;
    ExternalDataReader reader(parms);
    ASSERT_TRUE(reader.Read(read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_DOUBLE_EQ(read[0].time, *App::TryEncodeDateTime({2001, 11, 2}, {6, 24, 12, 0}));
    EXPECT_DOUBLE_EQ(read[0].value, 294.5);
}

TEST_F(ExternalDataWriterTest, WritesDecimalPointsInACommaLocale)
{
    TestSupport::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ExdatData record = Point("P", 1.5, 2.25);
    record.sp = 100.5;
    record.z = 12.75;
    ExternalDataWriter writer(Parms(ExdatType::Reduced, "XYZp", true, ";"));
    // The two decimals apply to X, Y and Z only; the p field keeps 100.5 as it is.
    writer.SetDecimals({record}, 2);
    EXPECT_EQ(writer.FormatRecord(record), "1.50;2.25;12.75;100.5");
}

TEST_F(ExternalDataWriterTest, WritesAnEmptyFileForNoRecords)
{
    const ExdatParms parms = Parms(ExdatType::Coords, "xy", true);
    TestSupport::WriteFile(parms.data_file_path, "old contents\r\n");
    ExternalDataWriter writer(parms);
    // An empty list is a valid write that replaces the old contents, unlike a refused one, which
    // leaves them.
    ASSERT_TRUE(writer.Write({}));
    EXPECT_EQ(TestSupport::ReadFile(parms.data_file_path), "");
}

TEST_F(ExternalDataWriterTest, ReportsAFileThatCannotBeWritten)
{
    ExdatParms parms = Parms(ExdatType::Coords, "xy", true);
    // The missing folder makes the write itself fail, so the message is the bare path line without
    // a second line giving a record.
    parms.data_file_path = PathOf("no-such-folder/out.txt");
    ExternalDataWriter writer(parms);
    EXPECT_FALSE(writer.Write({Point("", 1.0, 2.0)}));
    EXPECT_EQ(writer.GetErrors(), App::StringList{"Cannot write file: " + parms.data_file_path});
}

}  // namespace
