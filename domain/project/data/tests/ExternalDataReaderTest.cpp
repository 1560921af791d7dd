/*
 * Checks how external data files are turned into records: a test writes bytes into a file in the
 * test folder, reads it with ExternalDataReader and compares the records, errors and warnings with
 * literal expectations. Through the fixture, Parms writes the file and describes it, and ReadAll
 * reads it and leaves the outcome in the members read, errors and warnings. A later ReadAll
 * overwrites those members, so the checks on one read must stand before the next. Tests that need
 * a filled list, an extent or a graphics file call Read on a reader of their own and look at that
 * reader instead, because the members then say nothing about it.
 */
#include "domain/project/data/ExternalDataReader.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/model/ExternalData.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Domain::ExdatData;
using Domain::ExdatParms;
using Domain::ExternalDataReader;
namespace ExdatType = Domain::ExdatType;

// Fixture that pairs a written data file with the parameters describing it and keeps the outcome
// of the latest ReadAll, so that a test can check records and messages side by side. The helpers
// Write and PathOf come from the folder fixture it extends.
class ExternalDataReaderTest : public TestSupport::FolderTest {
protected:
    // The file is named data.txt whatever the arguments, so a second call replaces the bytes that
    // earlier parameters point to. Read one set before making the next, or give a set its own file
    // by assigning data_file_path afterwards, as the test that reads into a filled list does.
    ExdatParms Parms(int type, const std::string& format, const std::string& bytes, bool delimited = false,
                     const std::string& delimiter = ",")
    {
        ExdatParms parms;
        parms.Type = type;
        parms.format = format;
        parms.delimited = delimited;
        parms.delimiter = delimiter;
        parms.data_file_path = Write("data.txt", bytes);
        return parms;
    }

    // Reads with the reference year 2026; the records, or an empty list on failure.
    std::vector<ExdatData> ReadAll(const ExdatParms& parms, ExternalDataReader* usedReader = nullptr)
    {
        // With usedReader given, this local reader stays unused and the file read is the one
        // usedReader was constructed with; parms then has no influence on the result. Callers pass
        // a reader when it needs a setting that parms does not carry, such as RequireWholeRecords.
        ExternalDataReader local(parms);
        ExternalDataReader& reader = usedReader != nullptr ? *usedReader : local;
        reader.SetReferenceYear(2026);
        std::vector<ExdatData> records;
        // The outcome goes into members because the return value is taken by the records. An empty
        // list alone does not tell a refused file from one whose records were left out, so tests
        // check read as well.
        read = reader.Read(records);
        errors = reader.GetErrors();
        warnings = reader.GetWarnings();
        return records;
    }

    // Outcome of the latest ReadAll; a reader whose Read is called directly leaves these three as
    // they were.
    bool read = false;
    App::StringList errors;
    App::StringList warnings;
};

App::TDateTime Time(int year, int month, int day, int hour, int minute, int second)
{
    // The result is dereferenced without a test, so the arguments must form a date and time that
    // exist.
    return *App::TryEncodeDateTime({year, month, day}, {hour, minute, second, 0});
}

// Degrees, minutes and seconds add up as D + M/60 + S/3600: 3 + 23/60 + 45.6/3600 = 3.396. S and W
// make the sum negative, and the hemisphere letter is taken in either case.
TEST_F(ExternalDataReaderTest, ReadsDegreesMinutesSecondsWithHemispheres)
{
    // One coordinate line with the signed decimal degrees it must give; latitude is expected in n
    // and longitude in e.
    struct Case {
        const char* line;
        double latitude;
        double longitude;
    };
    const Case cases[] = {
        {"50 10 12.3 N 003 23 45.6 E", 50.0 + 10.0 / 60.0 + 12.3 / 3600.0, 3.396},
        {"50 10 12.3 s 003 23 45.6 w", -(50.0 + 10.0 / 60.0 + 12.3 / 3600.0), -3.396},
        {"50 10 12.3 S 003 23 45.6 W", -(50.0 + 10.0 / 60.0 + 12.3 / 3600.0), -3.396},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto records = ReadAll(Parms(ExdatType::Coords, "DD MM SSSS H ddd mm ssss h", std::string(c.line) + "\r\n"));
        ASSERT_TRUE(read);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NEAR(records[0].n, c.latitude, 1e-12);
        // A second check against a written-out number, so that a mistake in the formula of the
        // table above cannot hide the same mistake in the reader. The tolerance is wider because
        // the literal is rounded to six decimals.
        EXPECT_NEAR(records[0].n, c.latitude > 0 ? 50.170083 : -50.170083, 1e-6);
        EXPECT_NEAR(records[0].e, c.longitude, 1e-12);
        EXPECT_EQ(records[0].geographic, 1);
    }
}

// Without minute, second and hemisphere fields, the degree field holds the whole value and its own
// sign gives the hemisphere. Both fields are seven columns wide, exactly the length of -12.345.
TEST_F(ExternalDataReaderTest, ReadsSignedDecimalDegreesWithoutHemisphere)
{
    const auto records = ReadAll(Parms(ExdatType::Coords, "DDDDDDD ddddddd", "-12.345 -56.789\n"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].n, -12.345);
    EXPECT_DOUBLE_EQ(records[0].e, -56.789);
    EXPECT_EQ(records[0].geographic, 1);
}

// The format has no month field, so ddd is the day of the year: 306 in 2001, with 304 days up to
// the end of October, is 2 November. The colons of 6:24:09.3 stand under blanks of the format and
// are skipped, and the seconds 09.3 become 9. In a Data file x fills value, where in a Coords file
// it is the easting.
TEST_F(ExternalDataReaderTest, ReadsDayOfYearTimeDroppingTheFractionOfTheSecond)
{
    const auto records = ReadAll(Parms(ExdatType::Data, "yyyy ddd hh mm ssss xxxxx", "2001 306  6:24:09.3 294.5\r\n"));
    // The streamed text is evaluated only when the assertion fails, so errors.front() is not
    // reached after a successful read with its empty list.
    ASSERT_TRUE(read) << errors.front();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].time, Time(2001, 11, 2, 6, 24, 9));
    EXPECT_DOUBLE_EQ(records[0].value, 294.5);
    EXPECT_TRUE(warnings.empty());
}

// With a month field present, d is the day of the month instead of the day of the year. The month
// may be a name or a number.
TEST_F(ExternalDataReaderTest, DatesRecordsFromTheReferenceYear)
{
    // Two-digit year 01 is 2001 with the reference year 2026; no year field dates in 2026.
    auto records = ReadAll(Parms(ExdatType::Data, "yMdhmsx", "01,Aug,31,6,24,9.9,5.5\n", true));
    ASSERT_EQ(records.size(), 1u);
    // The seconds 9.9 are cut to 9, not rounded up to 10.
    EXPECT_DOUBLE_EQ(records[0].time, Time(2001, 8, 31, 6, 24, 9));
    records = ReadAll(Parms(ExdatType::Data, "Mdhmsx", "December,31,23,59,59,1\n", true));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].time, Time(2026, 12, 31, 23, 59, 59));
    // Year 99 becomes 2099 and not 1999: a two-digit year takes the century of the reference year,
    // even where that puts the record in the future.
    records = ReadAll(Parms(ExdatType::Data, "yMdhmsx", "99,1,1,0,0,0,1\n", true));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].time, Time(2099, 1, 1, 0, 0, 0));
}

// A name matches when the text is a beginning of it, in the same letter case, and the first such
// month wins: "Ma" gives March, not May. Text that matches nothing gives 1, as do "aug",
// "Augustus" (longer than the name), the empty text and numbers outside 1 to 12. Callers therefore
// cannot tell a bad month from January.
TEST_F(ExternalDataReaderTest, ParsesMonthNamesAndNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"Aug", 8}, {"August", 8}, {"Ma", 3},  {"aug", 1}, {"Augustus", 1}, {"", 1},
        {" 7 ", 7}, {"12", 12},    {"13", 1},  {"0", 1},   {"Dec", 12},     {"J", 1},
    };
    for (const auto& [text, month] : cases)
        EXPECT_EQ(ExternalDataReader::ParseMonth(text), month) << '"' << text << '"';
}

// A time equal to that of the record before does not count as following it, so of three records at
// 6:24:09 only the first is kept. The read still succeeds; the loss shows only in the warning,
// which gives the count and the first record concerned.
TEST_F(ExternalDataReaderTest, LeavesOutRecordsThatDoNotFollowInTime)
{
    const auto records = ReadAll(Parms(ExdatType::Data, "yyyy ddd hh mm ss xxx",
                                       "2001 306 06 24 09 1.0\n2001 306 06 24 09 2.0\n2001 306 06 24 09 3.0\n"));
    ASSERT_TRUE(read);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].value, 1.0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "2 time exceptions found, first is record 2, these records were not imported.");
}

// The step between shot points is compared with the one the earlier records set. Here 100, 102,
// 104 rise by 2, and 103 then goes back by 1, so record 4 is left out with a warning while the
// read succeeds.
TEST_F(ExternalDataReaderTest, ChecksTheShotIncrementFromTheThirdRecordOn)
{
    auto records = ReadAll(Parms(ExdatType::Data, "px", "100,1\n102,2\n104,3\n103,4\n", true));
    ASSERT_TRUE(read);
    EXPECT_EQ(records.size(), 3u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "1 shot increment exception found, first is record 4, these records were not imported.");

    // The third record only sets the increment; it is not tested itself.
    records = ReadAll(Parms(ExdatType::Data, "px", "100,1\n102,2\n101,3\n", true));
    EXPECT_EQ(records.size(), 3u);
    EXPECT_TRUE(warnings.empty());

    ExternalDataReader unchecked(Parms(ExdatType::Data, "px", "100,1\n102,2\n104,3\n103,4\n", true));
    // The switch belongs to the reader and must be set before its Read, which is why this reader
    // is handed to ReadAll. The parameters given there write the same bytes to the same file
    // again, so the reader finds the file it was made for.
    unchecked.DisableSPIncrementCheck();
    records = ReadAll(Parms(ExdatType::Data, "px", "100,1\n102,2\n104,3\n103,4\n", true), &unchecked);
    EXPECT_EQ(records.size(), 4u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ExternalDataReaderTest, WarnsAboutLinesWithTooFewFields)
{
    // A short line and a blank line (a line ending inside a field is refused: see below).
    const auto records = ReadAll(Parms(ExdatType::Coords, "xxxxxxx yyyyyyy",
                                       "12345.6 34567.8\n12345.6\n\n22345.6 44567.0\n"));
    ASSERT_TRUE(read);
    // The text holds four lines, of which the second has one field and the third is blank. Both
    // count as short, giving "2 times".
    ASSERT_EQ(records.size(), 2u);
    // The list is packed: its second entry comes from the fourth line of the file. Record numbers
    // in the warnings count lines of the file and do not match list positions.
    EXPECT_DOUBLE_EQ(records[1].n, 44567.0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Wrong number of fields found 2 times, first is record 2, these records were not imported.");

    // One more blank at the end of the format: every 15-character line is short.
    const auto none = ReadAll(Parms(ExdatType::Coords, "xxxxxxx yyyyyyy ", "12345.6 34567.8\n12345.6 34567.8\n"));
    EXPECT_TRUE(read);
    EXPECT_TRUE(none.empty());
    // One warning again, not two: this ReadAll used a new reader and replaced the warnings of the
    // first call.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Wrong number of fields found 2 times, first is record 1, these records were not imported.");
}

// A survey input's record gives every value it needs or refuses the file,
// naming the record and the field; a record of any other data file that is
// short is left out with the warning above.
TEST_F(ExternalDataReaderTest, SurveyInputRecordWithoutAValueItNeedsRefusesTheFile)
{
    // The second record is written between two copies of the first, which is sound, so the error
    // must name record 2. The message is only the part after "Record 2 of <path>: ".
    struct Case {
        const char* format;
        bool delimited;
        const char* first;
        // A std::string so that it can hold a zero byte: one case gives the length 21 explicitly,
        // for 20 visible characters and the zero after them, which a plain character pointer would
        // lose.
        std::string second;  // the second record
        std::string message;
    };
    // Columns in the messages count from 1 over the whole record, delimiters included. In
    // "492000.00,5730000.00" followed by a carriage return, the easting takes columns 1 to 9, the
    // comma 10 and the northing 11 to 20, so the stray character is at 21. A trailing comma opens
    // no new field: "492000.00," gives 1 field of 2, while ",   " gives a northing that is present
    // but blank, and so a different message.
    const Case cases[] = {
        // Comma-separated: a northing empty, left out, blank.
        {"xy", true, "490000.00,5730000.00", "492000.00,",
         "northing is missing: the record gives 1 of the format's 2 fields"},
        {"xy", true, "490000.00,5730000.00", "492000.00",
         "northing is missing: the record gives 1 of the format's 2 fields"},
        {"xy", true, "490000.00,5730000.00", "492000.00,   ", "northing \"   \" is not a number"},
        {"xy", true, "490000.00,5730000.00", ",5730000.00", "easting \"\" is not a number"},
        // A 2D line file: the northing, the easting or the line's name left out.
        {"npxy", true, "2001,,490250.00,5730000.00", "2001,,490250.00",
         "northing is missing: the record gives 3 of the format's 4 fields"},
        {"npxy", true, "2001,,490250.00,5730000.00", "2001",
         "easting is missing: the record gives 1 of the format's 4 fields"},
        {"npxy", true, "2001,,490250.00,5730000.00", "  ,,490250.00,5732010.00", "line name is blank"},
        // Fixed columns: the record ends before the northing, or holds blanks there.
        {"xxxxxxxxx yyyyyyyyyy", false, "490000.00 5730000.00", "492000.00",
         "northing field (columns 11 to 20) is missing: the record ends at column 9"},
        {"xxxxxxxxx yyyyyyyyyy", false, "490000.00 5730000.00", "492000.00           ",
         "northing \"          \" is not a number"},
        {"nnnn xxxxxxxxx yyyyyyyyyy", false, "2001 490250.00 5730000.00", "     490250.00 5732010.00",
         "line name is blank"},
        // Each part of a geographic position, its hemisphere a letter of its axis.
        {"DD MM SSSS H ddd mm ssss h", false, "50 10 12.3 N 003 23 45.6 E", "50    12.3 N 003 23 45.6 E",
         "latitude minutes \"  \" is not a number"},
        {"DD MM SSSS H ddd mm ssss h", false, "50 10 12.3 N 003 23 45.6 E", "50 10 12.3   003 23 45.6 E",
         "latitude hemisphere is blank"},
        {"DD MM SSSS H ddd mm ssss h", false, "50 10 12.3 N 003 23 45.6 E", "50 10 12.3 N 003 23 45.6 X",
         "longitude hemisphere \"X\" is not E or W"},
        {"DD MM SSSS H ddd mm ssss h", false, "50 10 12.3 N 003 23 45.6 E", "50 10 12.3 N 003 23 45.6",
         "longitude hemisphere field (column 26) is missing: the record ends at column 24"},
        // A tab within a number, a control character anywhere: named, not quoted.
        {"xy", true, "490000.00,5730000.00", "4920\t00.00,5730000.00", "easting holds a tab at column 5"},
        {"xy", true, "490000.00,5730000.00", std::string(1, '\x01') + "492000.00,5730000.00",
         "easting holds the character 0x01 at column 1"},
        {"xy", true, "490000.00,5730000.00", std::string("492000.00,5730000.00\0", 21),
         "northing holds the character 0x00 at column 21"},
        {"npxy", true, "2001,,490250.00,5730000.00", "20\t01,,490250.00,5732010.00",
         "line name holds a tab at column 3"},
        {"xy", true, "490000.00,5730000.00", "492000.00,5730000.00\r,1",
         "northing holds a carriage return at column 21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // The letter n in the format marks a file with line names. It selects the Lines type and
        // the flag for RequireWholeRecords. Calling that method is what makes the reader strict,
        // whatever the flag: the formats without n pass false and are refused as well.
        const bool lines = std::string(c.format).find('n') != std::string::npos;
        const ExdatParms parms =
            Parms(lines ? ExdatType::Lines : ExdatType::Coords, c.format,
                  std::string(c.first) + "\r\n" + c.second + "\r\n" + c.first + "\r\n", c.delimited);
        ExternalDataReader reader(parms);
        reader.RequireWholeRecords(lines);
        // A refusal drops the sound first record too, so a caller gets no partly read file.
        EXPECT_TRUE(ReadAll(parms, &reader).empty());
        EXPECT_FALSE(read);
        EXPECT_EQ(errors, App::StringList{"Record 2 of " + parms.data_file_path + ": " + c.message});
        EXPECT_TRUE(warnings.empty());

        // Any other data file leaves out a short record, and reads a blank one as its default.
        ReadAll(parms);
        // Messages with "missing" belong to records that end before a needed field. Without
        // RequireWholeRecords such a record is left out with the general warning and the file
        // still reads.
        if (c.message.find("missing") != std::string::npos) {
            EXPECT_TRUE(read);
            EXPECT_EQ(warnings, App::StringList{"Wrong number of fields found 1 time, first is record 2, these "
                                                "records were not imported."});
        }
    }
}

TEST_F(ExternalDataReaderTest, SurveyInputIsReadWithEveryRecordItHolds)
{
    // Its optional fields may be left out or empty, blanks and tabs around a
    // field are none of its text, and a line of blanks is no record.
    const std::string text =
        "2001,,490250.00,5730000.00\n"
        "2001,1081,\t490250.00 ,5732010.00\n"
        "   \n"
        "\n"
        "2002,1081,490750.00,5730000.00,\n"
        "2002,1001,490750.00,5732010.00\n";
    // The same parameters serve the reader and the ReadAll call; only the reader carries the
    // strict setting, so it has to be passed along.
    ExdatParms given = Parms(ExdatType::Lines, "npxy", text, true);
    ExternalDataReader reader(given);
    reader.RequireWholeRecords(true);
    const auto records = ReadAll(given, &reader);
    ASSERT_TRUE(read) << ::testing::PrintToString(errors);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(records.size(), 4u);
    // The field was written with a tab before it and a blank after it.
    EXPECT_DOUBLE_EQ(records[1].e, 490250.0);
    EXPECT_EQ(records[2].source_line, 5);
    // The shot points go back against the others' increment: no record is left out.
    EXPECT_DOUBLE_EQ(records[3].sp, 1001.0);

    // A trailing shot point field a record leaves out reads as empty.
    ExdatParms trailing = Parms(ExdatType::Lines, "nxyp", "A,1,2,10\nA,3,4\n", true);
    ExternalDataReader second(trailing);
    second.RequireWholeRecords(true);
    // The second line gives 3 fields of 4. It passes the strict read because the missing one is
    // the optional shot point; a missing coordinate in the same place would refuse the file.
    ASSERT_EQ(ReadAll(trailing, &second).size(), 2u);
    EXPECT_TRUE(read) << ::testing::PrintToString(errors);

    // Fields past the format's are not read, whatever they hold.
    ExdatParms beyond = Parms(ExdatType::Coords, "xy", std::string("490000.00,5730000.00,\x01,1E11\n"), true);
    ExternalDataReader third(beyond);
    third.RequireWholeRecords(false);
    ASSERT_EQ(ReadAll(beyond, &third).size(), 1u);
    EXPECT_TRUE(read) << ::testing::PrintToString(errors);
}

// More fields than the format names may be harmless extras or numbers cut at a decimal comma. The
// file is refused when the surplus is explained by joining neighbours: 490000,12,5730000,34 has 4
// fields for 2 and reads as 490000.12 and 5730000.34. Otherwise the records are kept and one
// warning tells what was not read.
TEST_F(ExternalDataReaderTest, SurveyInputFieldsPastTheFormatAreToldAndADecimalCommaIsRefused)
{
    // One file with its expected outcome. A record count of 0 stands for a refusal, and an empty
    // message with records means that nothing is reported.
    struct Case {
        const char* format;
        const char* delimiter;
        std::string text;
        std::size_t records;  // read; 0: the file is refused
        std::string message;  // the error after "Record <n> of <path>: ", or the warning after "<path>: "
    };
    // Plain input with exactly the format's two fields, used for the case that must stay silent.
    const std::string three = "490000.00,5730000.00\n492000.00,5730000.00\n492000.00,5732000.00\n";
    // Tail common to the messages of the refused cases. The two texts after it build the warnings;
    // the last is added only where the surplus fields hold nothing but digits with no blanks,
    // since only those can be the cut-off part of a number.
    const std::string commaCut = ": with the delimiter \",\" they would be cut at the decimal comma. Write the "
                                 "file's numbers with a decimal point, or give the fields past the format letters of "
                                 "their own";
    const std::string notRead = " past them; those fields are not read";
    const std::string mayBeCut =
        ". They hold digits only: where the file writes its numbers with a decimal comma, the values may be cut at it";
    // An optional field does not prevent the joining: in 2001,1001,490250,25,5730000,25 the shot
    // point 1001 stays whole while both coordinates take two fields each, which uses up all 6.
    // With 490000,5730000,12 only one field is left over for two coordinates, so the file is read
    // and merely warned about. The quoted surplus is cut after 80 characters and marked with dots.
    const Case cases[] = {
        // Written in a comma-decimal locale: every number cut at its decimal comma.
        {"xy", ",", "490000,12,5730000,34\n492000,12,5730000,34\n492000,12,5732000,34\n", 0,
         "Record 1 of {path}: \"490000,12,5730000,34\" gives 4 fields where the format \"xy\" has 2, and reads "
         "whole as numbers written with a decimal comma (easting 490000,12, northing 5730000,34)" + commaCut},
        // From the second record on: the first is refused where it is.
        {"xy", ",", "490000.00,5730000.00\n-492000,5,5730000,25\n492000.00,5732000.00\n", 0,
         "Record 2 of {path}: \"-492000,5,5730000,25\" gives 4 fields where the format \"xy\" has 2, and reads "
         "whole as numbers written with a decimal comma (easting -492000,5, northing 5730000,25)" + commaCut},
        // A 2D line file without shot points, and with a whole shot point number.
        {"npxy", ",", "2001,,490250,25,5730000,25\n2001,,490250,25,5732010,25\n", 0,
         "Record 1 of {path}: \"2001,,490250,25,5730000,25\" gives 6 fields where the format \"npxy\" has 4, and "
         "reads whole as numbers written with a decimal comma (easting 490250,25, northing 5730000,25)" + commaCut},
        {"npxy", ",", "2001,1001,490250,25,5730000,25\n2001,,490250,25,5732010,25\n", 0,
         "Record 1 of {path}: \"2001,1001,490250,25,5730000,25\" gives 6 fields where the format \"npxy\" has 4, "
         "and reads whole as numbers written with a decimal comma (shot point 1001, easting 490250,25, northing "
         "5730000,25)" + commaCut},
        // Signed decimal degrees.
        {"Dd", ",", "50,170083,3,396\n50,180083,3,406\n50,170083,3,416\n", 0,
         "Record 1 of {path}: \"50,170083,3,396\" gives 4 fields where the format \"Dd\" has 2, and reads whole as "
         "numbers written with a decimal comma (latitude degrees 50,170083, longitude degrees 3,396)" + commaCut},
        // A depth past the position: read without it, and told.
        {"xy", ",", "490000.00,5730000.00,12.5\n492000.00,5730000.00,12.5\n492000.00,5732000.00,13\n", 3,
         "3 records give more fields than the format \"xy\" (2 fields), first is record 1 with \"12.5\"" + notRead},
        // Whole-number depths: they may be a fraction cut off.
        {"xy", ",", "490000.00,5730000.00\n492000.00,5730000.00,12\n492000.00,5732000.00\n", 3,
         "1 record gives more fields than the format \"xy\" (2 fields), first is record 2 with \"12\"" + notRead +
             mayBeCut},
        // Whole numbers throughout with a third field: no position reads as two.
        {"xy", ",", "490000,5730000,12\n492000,5730000,12\n492000,5732000,13\n", 3,
         "3 records give more fields than the format \"xy\" (2 fields), first is record 1 with \"12\"" + notRead +
             mayBeCut},
        // Blanks after the commas: a list, not decimal commas.
        {"xy", ",", "490000, 5730000, 12, 5\n492000, 5730000, 12, 5\n492000, 5732000, 13, 5\n", 3,
         "3 records give more fields than the format \"xy\" (2 fields), first is record 1 with \" 12, 5\"" +
             notRead},
        {"npxy", ",", "2001,,490250.00,5730000.00\n2001,,490250.00,5732010.00,last\n", 2,
         "1 record gives more fields than the format \"npxy\" (4 fields), first is record 2 with \"last\"" +
             notRead},
        // Another delimiter: a decimal comma is a number's text, no field of its own.
        {"xy", ";", "490000.00;5730000.00;12,5\n492000.00;5730000.00\n492000.00;5732000.00\n", 3,
         "1 record gives more fields than the format \"xy\" (2 fields), first is record 1 with \"12,5\"" +
             notRead},
        // A control character past the format is named by its code, a long text cut.
        {"xy", ",", "490000.00,5730000.00,\x01,1E11\n492000.00,5730000.00\n492000.00,5732000.00\n", 3,
         "1 record gives more fields than the format \"xy\" (2 fields), first is record 1 with \"<0x01>,1E11\"" +
             notRead},
        {"xy", ",", "490000.00,5730000.00," + std::string(100, 'a') + "\n492000.00,5730000.00\n492000.00,5732000.00\n",
         3,
         "1 record gives more fields than the format \"xy\" (2 fields), first is record 1 with \"" +
             std::string(80, 'a') + "...\"" + notRead},
        // Fields the format names, and empty ones past it: nothing to tell.
        {"xy*", ",", "490000.00,5730000.00,12.5\n492000.00,5730000.00,12.5\n492000.00,5732000.00,13\n", 3, ""},
        {"xy", ",", "490000.00,5730000.00,,\n492000.00,5730000.00, ,\n492000.00,5732000.00,\n", 3, ""},
        {"xy", ",", three, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool lines = std::string(c.format).find('n') != std::string::npos;
        const ExdatParms parms =
            Parms(lines ? ExdatType::Lines : ExdatType::Coords, c.format, c.text, true, c.delimiter);
        ExternalDataReader reader(parms);
        reader.RequireWholeRecords(lines);
        const std::vector<ExdatData> records = ReadAll(parms, &reader);
        // The path is known only once Parms has written the file, so refusal texts carry a
        // placeholder that is filled in here. The warning texts have none and get the path as a
        // prefix in the comparison below.
        const std::string message = Utils::ReplaceAll(c.message, "{path}", parms.data_file_path);
        EXPECT_EQ(records.size(), c.records);
        EXPECT_EQ(read, c.records > 0);
        if (c.records == 0) {
            EXPECT_EQ(errors, App::StringList{message});
            EXPECT_TRUE(warnings.empty());
            // A refused file has no first record, so the check at the end of the loop must not be
            // reached.
            continue;
        }
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(warnings, message.empty() ? App::StringList{} : App::StringList{parms.data_file_path + ": " + message});
        // Read by the format's fields: the position as written before the fields past it.
        EXPECT_DOUBLE_EQ(records.front().n, 5730000.0);
    }
}

// With no line feed in it, the file would look like a single long record. The reader refuses it
// and names the line endings as the cause, instead of reporting surplus fields or a bad number.
TEST_F(ExternalDataReaderTest, RefusesAFileWhoseLinesEndInACarriageReturnAlone)
{
    const ExdatParms parms =
        Parms(ExdatType::Coords, "xy", "490000.00,5730000.00\r492000.00,5730000.00\r492000.00,5732000.00\r", true);
    // Run once strict and once plain, because the refusal must not depend on RequireWholeRecords.
    for (const bool survey : {true, false}) {
        ExternalDataReader reader(parms);
        if (survey)
            reader.RequireWholeRecords(false);
        EXPECT_TRUE(ReadAll(parms, &reader).empty());
        EXPECT_FALSE(read);
        EXPECT_EQ(errors, App::StringList{parms.data_file_path +
                                          ": its lines end in a carriage return alone (CR), so that it reads as one "
                                          "line; the file must end its lines in LF or CR LF"});
        // The message describes the carriage return without containing one, so it stays a single
        // line when shown or logged.
        EXPECT_EQ(errors.front().find('\r'), std::string::npos);
    }
}

// A fixed-width format that does not fit can still cut out text that looks like numbers. The
// reader therefore also looks at the neighbouring columns and refuses the file when a number runs
// on past its field. These reads use the plain reader, so the rule holds without
// RequireWholeRecords.
TEST_F(ExternalDataReaderTest, RefusesAFixedWidthRecordThatDoesNotHoldItsNumberFieldsWhole)
{
    struct Case {
        const char* format;
        std::string line;  // the second record
        std::string message;
    };
    // With one column per field, npxy would take 2, 0, 0 and 1 from "2001,,490250.00", each of
    // them acceptable by itself; only the comma right behind column 4 shows that the format is
    // wrong. In "123456 34567.8" the five easting columns would give 12345 and lose the 6 under
    // the blank.
    const Case cases[] = {
        // Read past the record's end: "4456e" is no whole number.
        {"xxxxxxx yyyyyyy", "22345.6 4456e", "northing field (columns 9 to 15) read past the record's end at column 13"},
        // A comma file read by columns: a line name "2" from "2001", a northing "1".
        {"npxy", "2001,,490250.00,5732010.00",
         "northing field (column 4) runs on into column 5, beyond the format's columns: the format does not "
         "describe the record"},
        {"xxxxx yyyyyyy", "123456 34567.8", "easting field (columns 1 to 5) runs on into column 6, which the "
                                           "format skips: the format does not describe the record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool lines = std::string(c.format) == "npxy";
        // The first record has to fit the format of its case, or the error would name record 1.
        // For the one-column format the four digits of 2000 are one field each.
        const std::string first = lines ? "2000" : std::string(c.format) == "xxxxx yyyyyyy" ? "12345 34567.8"
                                                                                         : "12345.6 34567.8";
        const ExdatParms parms = Parms(lines ? ExdatType::Lines : ExdatType::Coords, c.format,
                                       first + "\n" + c.line + "\r\n");
        EXPECT_TRUE(ReadAll(parms).empty());
        EXPECT_FALSE(read);
        EXPECT_EQ(errors, App::StringList{"Record 2 of " + parms.data_file_path + ": " + c.message});
    }
    // A last field whose trailing blanks were stripped holds a whole number: read as padded.
    for (const std::string& northing : {std::string("44567"), std::string("44567.0"), std::string("-4.5e3")}) {
        SCOPED_TRACE(northing);
        const ExdatParms parms =
            Parms(ExdatType::Coords, "xxxxxxx yyyyyyyyyyyy", "12345.6 34567.8\n22345.6 " + northing + "\r\n");
        const auto stripped = ReadAll(parms);
        EXPECT_TRUE(read) << ::testing::PrintToString(errors);
        ASSERT_EQ(stripped.size(), 2u);
        EXPECT_DOUBLE_EQ(stripped[1].n, std::stod(northing));
    }
    // Fields side by side, a line name cut short and text in no field after a blank are read.
    const auto records =
        ReadAll(Parms(ExdatType::Lines, "nnnnppppxxxxxxxxyyyyyyyyy", "L1  10  490000.05730000.0 depth 12\nL1\n"));
    // The columns alone separate 490000.0 from 5730000.0, which touch in the file: 8 columns of
    // easting, then 9 of northing. The second line, holding just "L1", is short and is left out,
    // which is why one record remains and the read still succeeds.
    EXPECT_TRUE(read) << ::testing::PrintToString(errors);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].n, 5730000.0);
}

// The start record counts from 1, so 3 skips the two header lines. Zero and negative values read
// from the first line.
TEST_F(ExternalDataReaderTest, StartsAtTheStartRecord)
{
    const std::string bytes = "Header\nAnother\n1.0 2.0\n3.0 4.0\n";
    for (const auto& [start, count] : {std::pair{3, 2u}, std::pair{0, 2u}, std::pair{-5, 2u}}) {
        ExdatParms parms = Parms(ExdatType::Coords, "xy", bytes, true, " ");
        parms.start_record = start;
        const auto records = ReadAll(parms);
        SCOPED_TRACE(start);
        // From the first line the two header lines are short records.
        EXPECT_EQ(records.size(), count);
        // Reading from the first line gives the same two records, but "Header" and "Another" have
        // one field each and are reported as short. Only the start at 3 is silent.
        EXPECT_EQ(warnings.empty(), start == 3);
    }
}

// Calls the splitting step directly, without a file. A delimiter at the end of a line adds no
// empty field, while two delimiters in a row inside a line do. An empty line gives no fields, and
// an empty delimiter leaves the line whole.
TEST_F(ExternalDataReaderTest, SplitsDelimitedLines)
{
    ExdatParms parms;
    parms.Type = ExdatType::Data;
    // Only the fields of this format are handed to SplitLine; the parameters describe no file, and
    // the delimiter comes from the case.
    parms.format = "ydhmsx";
    const Domain::ExternalDataFormat format(parms);
    struct Case {
        const char* line;
        const char* delimiter;
        bool colon;
        std::vector<std::string> texts;
    };
    // With the colon flag set, a colon splits like the delimiter wherever it stands, also between
    // 9.3 and 294.5. Without it, 16:24:09.3 stays one text.
    const Case cases[] = {
        {"2001,306,16:24:09.3,294.5", ",", true, {"2001", "306", "16", "24", "09.3", "294.5"}},
        {"2001,306,16,24,9.3:294.5", ",", true, {"2001", "306", "16", "24", "9.3", "294.5"}},
        {"2001,306,16:24:09.3,294.5", ",", false, {"2001", "306", "16:24:09.3", "294.5"}},
        {"a, b, c, ", ", ", false, {"a", "b", "c"}},
        {"1001,,22345.6,44567.8", ",", false, {"1001", "", "22345.6", "44567.8"}},
        {"", ",", false, {}},
        {"a,b", "", false, {"a,b"}},
        {"a\tb", "\t", false, {"a", "b"}},
    };
    // Shared by the cases on purpose: a call has to replace what the one before left, or a later
    // and shorter line would come out with too many texts. The views are copied into strings for
    // the comparison.
    std::vector<std::string_view> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ExternalDataReader::SplitLine(c.line, format.GetFields(), true, c.delimiter, c.colon, texts);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.end()), c.texts);
    }
}

TEST_F(ExternalDataReaderTest, ReadsDelimitedLineFilesWithOptionalShotPoints)
{
    const auto records =
        ReadAll(Parms(ExdatType::Lines, "npxy", "1001,200,12345.6,34567.8\r\n1001,,22345.6,44567.8\r\n", true));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "1001");
    EXPECT_DOUBLE_EQ(records[0].sp, 200.0);
    // An empty shot point between two commas keeps its place in the field count and reads as 0, so
    // the easting and northing are not shifted.
    EXPECT_DOUBLE_EQ(records[1].sp, 0.0);
    EXPECT_DOUBLE_EQ(records[1].e, 22345.6);
    EXPECT_DOUBLE_EQ(records[1].n, 44567.8);
    EXPECT_EQ(records[1].geographic, 0);

    // "^t" stands for a tab.
    const auto tabbed = ReadAll(Parms(ExdatType::Lines, "nxy", "L1\t1\t2\n", true, "^t"));
    ASSERT_EQ(tabbed.size(), 1u);
    EXPECT_DOUBLE_EQ(tabbed[0].n, 2.0);
}

// A name has no length limit at 5000 characters, and the blanks around it are dropped.
TEST_F(ExternalDataReaderTest, ReadsLineNamesWholeAndTrimmed)
{
    const std::string longName(5000, 'L');
    const auto records = ReadAll(Parms(ExdatType::Lines, "nxy", "  " + longName + "  ,1,2\n", true));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, longName);
}

// Numbers between blanks and tabs, plain decimals and the texts only the general
// reader takes (exponents, a plus sign, more digits than a double holds exactly):
// each gives, bit for bit, what the general reader gives for its trimmed text.
TEST_F(ExternalDataReaderTest, ReadsPaddedNumbersAsTheGeneralReaderDoes)
{
    const char* const texts[] = {"492000.5",   "  492000.5", "492000.5 \t", "\t-0.25 ",         "-0",
                                 "0.1",        "5710000",    "+12.5",         "1.5e3",             "  .5",
                                 "7.",         "123456789012345678", "0.000000000000000123", "999999999999999"};
    // The text is used for shot point, easting and northing alike, so the optional field is held
    // to the same reading as the needed ones.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto records = ReadAll(Parms(ExdatType::Lines, "npxy", std::string("L1;") + text + ";" + text + ";" +
                                                                             text + "\n", true, ";"));
        ASSERT_TRUE(read);
        ASSERT_EQ(records.size(), 1u);
        const double expected = Utils::TextToFloat(Utils::Trim(text), -1.0);
        // Compared byte for byte because == takes -0 and 0 as equal, and the usual floating-point
        // expectation allows a few units in the last place.
        for (const double value : {records[0].sp, records[0].e, records[0].n})
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " against " << expected;
    }
}

TEST_F(ExternalDataReaderTest, DecodesWindows1252AndCountsColumnsInCharacters)
{
    // 0xB0 is the degree sign and 0xFC a u umlaut: each one column.
    const char second[] = "B\x81\x00 13.5 98.5\r\n";
    // The second part is built with sizeof minus the closing zero, since it contains a zero byte
    // of its own that would end an ordinary string early.
    const std::string bytes = std::string("A\xB0\xFC 12.5 99.5\r\n") + std::string(second, sizeof second - 1);
    const auto records = ReadAll(Parms(ExdatType::Lines, "nnn xxxx yyyy", bytes));
    ASSERT_EQ(records.size(), 2u);
    // The file has one byte for each of these characters, but the name comes back as UTF-8, where
    // both take two. Columns must be counted before that conversion, or the easting would be
    // looked for in the wrong place.
    EXPECT_EQ(records[0].name, "A\u00B0\u00FC");
    EXPECT_DOUBLE_EQ(records[0].e, 12.5);
    EXPECT_DOUBLE_EQ(records[0].n, 99.5);
    // The three bytes B, 0x81 and 0x00 fill the name field, so 13.5 still starts in column 5.
    // Windows-1252 assigns no character to 0x81, and the byte must keep its column all the same.
    EXPECT_DOUBLE_EQ(records[1].e, 13.5);
}

TEST_F(ExternalDataReaderTest, ReadsLinesUpToAMebibyteAndRefusesLonger)
{
    // The first line's CR is the last byte of a mebibyte, its LF the first of the next.
    const std::string firstLine = std::string((1 << 20) - 8, ' ') + "1.5,7.5";
    // The first line has 1048568 blanks and 7 characters, 1048575 in total, and must be accepted
    // with its line ending split at the mebibyte. The last line, 3,5, has no line ending and
    // counts as a record too.
    const auto records = ReadAll(Parms(ExdatType::Coords, "xy", firstLine + "\r\n1,2\r\n3,5", true));
    EXPECT_TRUE(read);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_DOUBLE_EQ(records[0].e, 1.5);
    EXPECT_DOUBLE_EQ(records[0].n, 7.5);
    EXPECT_DOUBLE_EQ(records[1].n, 2.0);
    EXPECT_DOUBLE_EQ(records[2].n, 5.0);

    // A line of 3 MB is no record of a text file, wherever it stands.
    const std::string longLine(3000000, '1');
    // Once after a sound record and once as the whole file with no line ending, so the limit
    // applies both when a line end follows and when the file just stops.
    for (const auto& [bytes, record] : {std::pair{"1,2\n" + longLine + ",5\n3,4\n", 2}, std::pair{longLine, 1}}) {
        const ExdatParms parms = Parms(ExdatType::Coords, "xy", bytes, true);
        EXPECT_TRUE(ReadAll(parms).empty());
        EXPECT_FALSE(read);
        EXPECT_EQ(errors, App::StringList{"Record " + std::to_string(record) + " of " + parms.data_file_path +
                                          ": longer than 1 MB, not a line of a text file"});
    }
}

// The whole field must be a finite number: text before or after the digits, nan and inf are
// refused, and so are values too large for a double such as 1e400 or 400 nines. The plain reader
// is used, so this refuses any such file and not only survey input.
TEST_F(ExternalDataReaderTest, RefusesANumberFieldThatIsNotWhollyANumber)
{
    struct Case {
        const char* format;
        std::string line;  // the second record
        std::string message;
    };
    const std::string digits(400, '9');
    // The message quotes the field as it stands in the file, blanks included, so that a blank
    // field can be told from an empty one. The shot point may be empty, but once it holds text
    // such as 12x that text has to be a number.
    const Case cases[] = {
        {"xy", "abc,5710000", "easting \"abc\""},
        {"xy", "492000m,5710000", "easting \"492000m\""},
        {"xy", "nan,5710000", "easting \"nan\""},
        {"xy", "inf,5710000", "easting \"inf\""},
        {"xy", "1e400,5710000", "easting \"1e400\""},
        {"xy", digits + ",5710000", "easting \"" + digits + "\""},
        {"xy", ",5710000", "easting \"\""},
        {"xy", "492000,  ", "northing \"  \""},
        {"xy", "492000,5710000;", "northing \"5710000;\""},
        {"npxy", "L1,12x,492000,5710000", "shot point \"12x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool lines = std::string(c.format) == "npxy";
        const std::string first = lines ? "L1,10,492000,5710000\n" : "492000,5710000\n";
        const ExdatParms parms =
            Parms(lines ? ExdatType::Lines : ExdatType::Coords, c.format, first + c.line + "\r\n", true);
        EXPECT_TRUE(ReadAll(parms).empty());
        EXPECT_FALSE(read);
        EXPECT_EQ(errors, App::StringList{"Record 2 of " + parms.data_file_path + ": " + c.message + " is not a number"});
    }
    // An optional number left blank is no number and no fault.
    const auto records = ReadAll(Parms(ExdatType::Lines, "npxy", "L1,,492000,5710000\n", true));
    EXPECT_TRUE(read);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(records[0].e, 492000.0);
}

// The three bytes of the mark select UTF-8 and are not part of the first name. Read as
// Windows-1252, like a file without the mark, the bytes 0xC3 0xA9 would give two characters where
// one is expected.
TEST_F(ExternalDataReaderTest, SkipsAUtf8ByteOrderMarkAndReadsTheFileAsUtf8)
{
    const auto records = ReadAll(Parms(ExdatType::Lines, "nxy", "\xEF\xBB\xBFL\xC3\xA9,492000,5710000\r\nM,1,2\r\n", true));
    EXPECT_TRUE(read) << ::testing::PrintToString(errors);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "L\u00E9");
    EXPECT_DOUBLE_EQ(records[0].e, 492000.0);
    EXPECT_DOUBLE_EQ(records[1].n, 2.0);
}

// Of the four points, 5,5 and 10,10 lie in the extent from 0 to 10 on both axes; 11,5 and 5,-1 do
// not. They are left out without a warning, as this is a selection by the caller and not a defect
// of the file.
TEST_F(ExternalDataReaderTest, LeavesOutRecordsOutsideAValidExtent)
{
    ExternalDataReader reader(Parms(ExdatType::Coords, "xy", "5,5\n10,10\n11,5\n5,-1\n", true));
    std::vector<ExdatData> records;
    ASSERT_TRUE(reader.Read(records, App::MakeExtent(0, 10, 0, 10)));
    EXPECT_EQ(records.size(), 2u);  // bounds included
    EXPECT_FALSE(reader.HasWarnings());
    // A default extent is not a valid one and turns the selection off, so the same reader now
    // gives all four points.
    ASSERT_TRUE(reader.Read(records, extent_struct{}));
    EXPECT_EQ(records.size(), 4u);
}

// A list read into again holds what a fresh list would: the records it held before are
// written over or dropped, none of their members left behind, and a refused file or
// format leaves it empty.
TEST_F(ExternalDataReaderTest, ReadsIntoAListThatHoldsRecordsAsIntoAFreshOne)
{
    // Parms is given empty bytes here because each set gets a file of its own name below; with the
    // shared data.txt the second set would replace the first, which is read again further down.
    ExdatParms before = Parms(ExdatType::Lines, "npxyz", "", true);
    before.data_file_path = Write("before.txt", "L1,10,1,2,3\nL1,11,4,5,6\nL2,12,7,8,9\n");
    ExdatParms after = Parms(ExdatType::Coords, "xy", "", true);
    after.data_file_path = Write("after.txt", "# header\n100,200\n300,400\n");
    std::vector<ExdatData> records;
    // Fills the list with more records than the next file gives, and with names, shot points and z
    // values that the next format does not set. Whatever survives of them would show in the
    // comparison.
    ASSERT_TRUE(ExternalDataReader(before).Read(records));
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[0].name, "L1");
    ExternalDataReader reader(after);
    ASSERT_TRUE(reader.Read(records));
    std::vector<ExdatData> fresh;
    ExternalDataReader freshReader(after);
    ASSERT_TRUE(freshReader.Read(fresh));
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(fresh.size(), 2u);
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k].name, fresh[k].name);
        // Checked apart from the fresh list because the name is the member most easily left
        // behind: an entry written over in place would still say L1.
        EXPECT_TRUE(records[k].name.empty());
        EXPECT_EQ(records[k].sp, fresh[k].sp);
        EXPECT_EQ(records[k].e, fresh[k].e);
        EXPECT_EQ(records[k].n, fresh[k].n);
        EXPECT_EQ(records[k].z, 0.0);
        EXPECT_EQ(records[k].source_line, fresh[k].source_line);
    }
    EXPECT_EQ(records[1].source_line, 3);
    EXPECT_EQ(reader.GetWarnings(), freshReader.GetWarnings());

    // Refused: a record that breaks its columns, and a format without coordinates.
    ASSERT_TRUE(ExternalDataReader(before).Read(records));
    // The easting takes columns 1 to 3, and in "12345 6" the digit 4 stands in column 4, which the
    // format skips. The first record is sound, so the list must be emptied after reading has
    // begun.
    ExdatParms broken = Parms(ExdatType::Coords, "xxx yyy", "");
    broken.data_file_path = Write("broken.txt", "1.0 2.0\n12345 6\n");
    EXPECT_FALSE(ExternalDataReader(broken).Read(records));
    EXPECT_TRUE(records.empty());
    // Filled again so that the list is not already empty when the next refusal is tested.
    ASSERT_TRUE(ExternalDataReader(before).Read(records));
    // The format has an easting but no northing, so it is refused for what it lacks and not for
    // what the file holds.
    ExdatParms noCoordinates = Parms(ExdatType::Coords, "xq", "", true);
    noCoordinates.data_file_path = Write("no-coordinates.txt", "1,2\n");
    EXPECT_FALSE(ExternalDataReader(noCoordinates).Read(records));
    EXPECT_TRUE(records.empty());
}

// What becomes of the list depends on how far the read gets: a file that is not there leaves the
// two entries alone, while an empty file, once opened, clears them.
TEST_F(ExternalDataReaderTest, ReportsFilesThatCannotBeRead)
{
    std::vector<ExdatData> records(2);
    ExdatParms parms;
    parms.Type = ExdatType::Coords;
    parms.format = "xy";
    parms.delimited = true;

    parms.data_file_path = PathOf("missing.txt");
    ExternalDataReader missing(parms);
    EXPECT_FALSE(missing.Read(records));
    EXPECT_EQ(missing.GetErrors(), App::StringList{parms.data_file_path + ": data file not found"});
    EXPECT_EQ(records.size(), 2u);

    parms.data_file_path = Write("empty.txt", "");
    ExternalDataReader empty(parms);
    EXPECT_FALSE(empty.Read(records));
    EXPECT_EQ(empty.GetErrors(), App::StringList{parms.data_file_path + ": no data found in file"});
    EXPECT_TRUE(records.empty());

    // A device would be read without end.
    parms.data_file_path = "/dev/zero";
    ExternalDataReader device(parms);
    EXPECT_FALSE(device.Read(records));
    EXPECT_EQ(device.GetErrors(), App::StringList{"/dev/zero: not a regular file"});

    parms.data_file_path = Write("bad-format.txt", "1,2\n");
    parms.format = "xq";
    ExternalDataReader badFormat(parms);
    EXPECT_FALSE(badFormat.Read(records));
    EXPECT_EQ(badFormat.GetErrors(),
              App::StringList{"Format must contain either EN <xy> or lat/lon <DMSHdmsh> coordinates."});
}

// The file name's extension, in either letter case, selects the DXF route, and no format is
// needed. The outline has three vertices and is marked closed, yet it gives three records: the
// first vertex is not repeated at the end. The two entries already in the list are replaced, and
// members a vertex does not supply keep their defaults.
TEST_F(ExternalDataReaderTest, DxfOutlineGivesOneRecordPerVertex)
{
    ExdatParms parms;
    parms.Type = ExdatType::Coords;
    parms.data_file_path = Write(
        "polygon.DXF",
        "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n500000.0\n20\n6000000.0\n"
        "10\n500100.0\n20\n6000000.0\n10\n500100.0\n20\n6000100.0\n0\nENDSEC\n0\nEOF\n");
    std::vector<ExdatData> records(2);
    ExternalDataReader reader(parms);
    ASSERT_TRUE(reader.Read(records)) << reader.GetErrorText();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].e, 500100.0);
    EXPECT_EQ(records[2].n, 6000100.0);
    EXPECT_EQ(records[2].sp, 0.0);
    EXPECT_TRUE(records[2].name.empty());
}

// Line names and shot points come from the attribute fields named in the parameters. Both
// polylines are drawn from (1, 10) to (3, 30); only their first and last shot points differ, which
// shows what the reader makes of a line whose numbers fall.
TEST_F(ExternalDataReaderTest, ShapefilePolylinesTakeNamesAndShotPointsFromTheirAttributes)
{
    const std::string path = PathOf("lines.shp");
    {
        App::Shapefiles::ShapeFileWriter writer(path, 2, 0);
        App::Shapefiles::shPolyline_struct line;
        line.parts = {0};
        line.points = {{1, 10, 0, 0}, {2, 20, 0, 0}, {3, 30, 0, 0}};
        writer.WritePolyline(0, line);
        writer.WritePolyline(1, line);
        writer.CreateAttributeTable(App::Shapefiles::ShapeFileWriter::LineLegLayout, false, true);
        App::Shapefiles::DBRecordPolylineLeg reversed;
        reversed.LineName = "L1001";
        reversed.FSP = 200;
        reversed.LSP = 100;
        // The index ties the attributes to the polyline written under the same number.
        writer.WritePolylineLegRecord(0, reversed);
        App::Shapefiles::DBRecordPolylineLeg forward;
        forward.LineName = "L1002";
        forward.FSP = 100;
        forward.LSP = 200;
        writer.WritePolylineLegRecord(1, forward);
        // The file has to be closed before it is read, and the block ends the writer's life at
        // this point.
        ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
    }
    ExdatParms parms;
    parms.Type = ExdatType::Coords;
    parms.data_file_path = path;
    parms.shpdb_line_name_field = "LineName";
    parms.shpdb_fsp_field = "FSP";
    parms.shpdb_lsp_field = "LSP";
    std::vector<ExdatData> records;
    ASSERT_TRUE(ExternalDataReader(parms).Read(records));
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].name, "L1001");
    // The line runs from 200 down to 100, so its vertices are taken in the opposite order and it
    // starts with the lower number, at the end that was drawn last.
    EXPECT_EQ(records[0].sp, 100.0);
    EXPECT_EQ(records[0].e, 3.0);  // reversed: FSP above LSP
    EXPECT_EQ(records[2].e, 1.0);
    EXPECT_EQ(records[3].name, "L1002");
    EXPECT_EQ(records[3].sp, 100.0);
    EXPECT_EQ(records[3].e, 1.0);
    // A vertex between the ends has no shot point of its own and gets 0; nothing is interpolated.
    EXPECT_EQ(records[4].sp, 0.0);

    parms.PolylineEndpointsOnly = true;
    ASSERT_TRUE(ExternalDataReader(parms).Read(records));
    // Two polylines with two ends each. The first is still turned round, so its northings are 30
    // and then 10.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].n, 30.0);
    EXPECT_EQ(records[1].n, 10.0);
    EXPECT_EQ(records[1].sp, 0.0);

    // Without the named attributes: names from the polyline number, SP 0.
    parms.PolylineEndpointsOnly = false;
    parms.shpdb_line_name_field = "Name";
    parms.shpdb_fsp_field.clear();
    parms.shpdb_lsp_field = "SP";
    ASSERT_TRUE(ExternalDataReader(parms).Read(records));
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].name, "1");
    EXPECT_EQ(records[3].name, "2");
    EXPECT_EQ(records[0].sp, 0.0);
    // Without both shot points there is nothing to show that a line is reversed, so the vertices
    // come in the order drawn, starting at 1.
    EXPECT_EQ(records[0].e, 1.0);
}

// Both names take the graphics route by their extension, and the content is complete for neither.
// Unlike a refused text file, which empties the list, a graphics file that fails leaves the
// caller's entry in place.
TEST_F(ExternalDataReaderTest, UnreadableGraphicsFileKeepsTheList)
{
    for (const char* name : {"empty.dxf", "broken.SHP"}) {
        ExdatParms parms;
        parms.Type = ExdatType::Coords;
        parms.data_file_path = Write(name, "0\nSECTION\n");
        std::vector<ExdatData> records(1);
        ExternalDataReader reader(parms);
        EXPECT_FALSE(reader.Read(records));
        EXPECT_EQ(reader.GetErrors(), App::StringList{"Error reading " + parms.data_file_path});
        EXPECT_EQ(records.size(), 1u);
    }
}

}  // namespace
