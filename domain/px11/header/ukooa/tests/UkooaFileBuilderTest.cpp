// What every UKOOA builder shares: the factory, identifier characters, depth
// and time layouts, comments, header rows, line widths, the default issue date
// and the way write failures reach the caller.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/header/ukooa/P190FileBuilder.h"
#include "domain/px11/header/ukooa/UkooaFileBuilderBase.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "UkooaTestSupport.h"

namespace {

using Domain::UkooaFileBuilder;
using Domain::UkooaFileBuilderBase;
using Domain::UkooaFileBuilderParms;
using UkooaTest::Blanks;
using UkooaTest::Padded;
using UkooaTest::WithCode;
using UkooaTest::WrittenFile;

TEST(UkooaIdCharacterTest, CountsThroughDigitsAndBothAlphabetsThenBlank)
{
    // The 10 digits, 26 capitals and 26 small letters take 0 to 61. The cases sit on both ends of
    // each range, and the first number past either end gives a blank.
    const std::pair<int, char> cases[] = {{0, '0'},  {9, '9'},  {10, 'A'}, {35, 'Z'},
                                          {36, 'a'}, {61, 'z'}, {62, ' '}, {-1, ' '}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(Domain::UkooaIdCharacter(n), expected) << n;
}

TEST(UkooaFactoryTest, MakesABuilderForEachFileTypeAndNoneForOthers)
{
    // An unknown file type yields null and not an exception, so callers have to test the result.
    for (const int fileType : {3, 5, -1})
        EXPECT_EQ(UkooaFileBuilder::Create(fileType, nullptr, {}), nullptr) << fileType;

    const std::pair<int, const char*> commentCodes[] = {{0, "H2600"}, {1, "H26"}, {2, "H26"}, {4, "H2100"}};
    for (const auto& [fileType, code] : commentCodes) {
        auto builder = UkooaFileBuilder::Create(fileType, nullptr, {});
        ASSERT_NE(builder, nullptr) << fileType;
        EXPECT_EQ(builder->GetCommentCode(), code);
        // The factory returns the interface; the cast by reference would throw if a builder did
        // not derive from the shared base.
        EXPECT_EQ(dynamic_cast<UkooaFileBuilderBase&>(*builder).GetFileType(), fileType);
        // With a null writer the call has to return normally, which lets other tests use a builder
        // for its formatting alone.
        builder->WriteComment("a builder without a writer drops its lines");
    }
}

TEST(UkooaFactoryTest, SPSRevisionsNameTheirVersionInH00)
{
    const std::pair<int, const char*> cases[] = {{1, "SPS001,01.10.90(Shell EP 90-2935);"}, {2, "SPS 2.1;"}};
    for (const auto& [fileType, version] : cases) {
        WrittenFile file(fileType);
        file.builder->WriteGeneralHeader(Domain::UkooaHeader{});
        const auto lines = file.Lines();
        ASSERT_FALSE(lines.empty());
        // The label fills 32 columns, the version follows, and the line is filled up to 80.
        EXPECT_EQ(lines[0], Padded(Padded("H00 SPS format version num.", 32) + version, 80));
        // Only file type 2 writes an H023 line, and exactly one, even from an empty header.
        EXPECT_EQ(WithCode(lines, "H023").size(), fileType == 2 ? 1u : 0u);
    }
}

TEST(UkooaFileBuilderTest, RecordLabelKeepsSevenCharacters)
{
    UkooaFileBuilderParms parms;
    parms.recordLabel = "LABEL12345";
    auto builder = UkooaFileBuilder::Create(1, nullptr, parms);
    // Ten characters go in and the first seven remain.
    EXPECT_EQ(dynamic_cast<UkooaFileBuilderBase&>(*builder).GetRecordLabel(), "LABEL12");
}

TEST(UkooaFileBuilderTest, FormatsDepthsByRangeAndWidth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int width;
        bool blank;
        const char* expected;
    };
    // In four columns a decimal is kept while it fits: 99.9 stays, 100.0 loses it. Values too
    // wide, and NaN, become nines, or blanks when the flag is set. In six columns 12345.6 would
    // need seven characters, so it is rounded to 12346. A width of 5 is not supported and gives an
    // empty text.
    const Case cases[] = {
        {99.9, 4, false, "99.9"},     {100.0, 4, false, " 100"},   {-999.0, 4, false, "-999"},
        {-9.9, 4, false, "-9.9"},     {12345.0, 4, false, "9999"}, {12345.0, 4, true, "    "},
        {-1000.0, 4, true, "    "},   {nan, 4, false, "9999"},     {nan, 4, true, "    "},
        {45.6, 6, false, "  45.6"},   {-999.9, 6, false, "-999.9"}, {9999.9, 6, false, "9999.9"},
        {12345.6, 6, false, " 12346"}, {1234567.0, 6, false, "999999"}, {1234567.0, 6, true, "      "},
        {10.0, 5, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UkooaFileBuilderBase::FormatDepth(c.value, c.width, c.blank), c.expected)
            << c.value << " width " << c.width;
}

TEST(UkooaFileBuilderTest, DayAndTimeHaveMicrosecondsOnlyInPlainRecords)
{
    Domain::UkooaRecordTime time;
    time.year = 2026;
    time.day_of_year = 7;
    time.hour = 4;
    time.minute = 5;
    // The whole second and the second with its fraction are separate fields; both are set so that
    // either layout has its value.
    time.second = 6;
    time.seconds = 6.123456;
    struct Case {
        bool microseconds, extended, cRecords;
        const char* expected;
    };
    // Day 007, then 04, 05 and 06 run together. The fraction appears only with microseconds on and
    // both extended and C records off; either of those drops it.
    const Case cases[] = {{false, false, false, "007040506"},
                          {true, false, false, "007040506.123456"},
                          {true, true, false, "007040506"},
                          {true, false, true, "007040506"}};
    for (const Case& c : cases) {
        UkooaFileBuilderParms parms;
        parms.microsecondTime = c.microseconds;
        parms.extendedRecords = c.extended;
        parms.cRecords = c.cRecords;
        auto builder = UkooaFileBuilder::Create(0, nullptr, parms);
        EXPECT_EQ(dynamic_cast<UkooaFileBuilderBase&>(*builder).FormatDayTime(time), std::string(c.expected));
    }
}

TEST(UkooaFileBuilderTest, CommentsAreCutAtColumn80AndSplitAtLineBreaks)
{
    WrittenFile file(0);
    file.builder->WriteComment(std::string(100, 'x'));
    file.builder->WriteComment("");
    // A line break inside a comment must not start a record of its own.
    file.builder->WriteComment("first\r\nH0100SURVEY AREA\nthird\rfourth\n");
    file.builder->WriteComments({"a", "b"});
    const auto lines = file.Lines();
    const std::vector<std::string> expected = {
        "H2600 " + std::string(74, 'x'), Padded("H2600 ", 80), Padded("H2600 first", 80),
        Padded("H2600 H0100SURVEY AREA", 80), Padded("H2600 third", 80), Padded("H2600 fourth", 80),
        Padded("H2600 a", 80), Padded("H2600 b", 80)};
    EXPECT_EQ(lines, expected);
}

TEST(UkooaFileBuilderTest, ControlCharactersInTextsBecomeBlanks)
{
    WrittenFile file(0);
    file.builder->WriteHeaderLine("H0100", "SURVEY AREA", "North\r\nEOF\tSea");
    file.builder->WriteLine("tab\there");
    Domain::UkooaPositionLine position;
    position.label = "POS\nLINE";
    position.trailingText = std::string(30, 'T') + "\r";
    file.builder->WritePositionLine(position);
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Each control character becomes one blank, so CR LF leaves two blanks between North and EOF
    // and the tab leaves one.
    EXPECT_EQ(lines[0], Padded(Padded("H0100SURVEY AREA", 32) + "North  EOF Sea", 80));
    EXPECT_EQ(lines[1], Padded("tab here", 80));
    EXPECT_EQ(lines[2].substr(0, 8), "POS LINE");
    // Written at its own length, beyond 80 columns.
    EXPECT_EQ(lines[2].size(), 25u + 21u + 18u + 31u);
}

TEST(UkooaFileBuilderTest, ColumnsCountCharactersNotBytes)
{
    WrittenFile file(0);
    file.builder->WriteHeaderLine("H2000", "GRID ÄNDERUNG", "45° Nord");
    Domain::UkooaDataRecord record;
    record.record_id = 'S';
    record.line_name = "ÅÄÖ-LINJE-ÜBER";
    record.spare = "°°°";
    file.builder->WritePointRecord(record);
    file.builder->WriteComment(std::string(100, 'x') + "é");
    file.builder->WriteComment("Über " + std::string(80, 'y'));
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(Utils::Utf8Length(line), 80u) << line;
    // Padded counts bytes here, and Ä and ° take two bytes each in UTF-8. The label is therefore
    // padded to 33 and the line to 82 to reach 32 and 80 characters.
    EXPECT_EQ(lines[0], Padded(Padded("H2000GRID ÄNDERUNG", 33) + "45° Nord", 82));
    // One character for the record id, 12 for the line name, which loses its last two, then the
    // three of the spare field.
    EXPECT_EQ(Utils::Utf8Substr(lines[1], 0, 19), "SÅÄÖ-LINJE-ÜB°°°   ");
    // 6 columns of code and 5 of "Über " leave 69 for the rest.
    EXPECT_EQ(lines[3], "H2600 Über " + std::string(69, 'y'));
    // On disk every character is one Windows-1252 byte: 80 bytes and CR LF per line.
    EXPECT_EQ(std::filesystem::file_size(file.path), 4u * 82u);
}

TEST(UkooaFileBuilderTest, HeaderValuesAndRowsUseTheCommentCode)
{
    WrittenFile file(0);
    // An empty value writes no line at all, while a single blank writes the label; the expected
    // lines therefore begin with ONE BLANK.
    file.builder->WriteHeaderValueIfGiven("NOTHING", "");
    file.builder->WriteHeaderValueIfGiven("ONE BLANK", " ");
    file.builder->WriteHeaderValue("LABEL", "value");
    // A row whose columns are all empty still writes its label.
    file.builder->WriteHeaderRow("H0102", "VESSEL DETAILS", {"", "", "", "", "", ""});
    // A row takes six columns, so the seventh is dropped.
    file.builder->WriteHeaderRow("H0102", "VESSEL DETAILS", {"Vessel 1", "1", "", "", "", "", "ignored"});
    // Two columns are enough for a row. The 30 character name is not cut to its 24 columns but
    // pushes the next column to the right.
    file.builder->WriteHeaderRow("H0104", "STREAMER DETAILS", {"Streamer with a very long name", "1"});
    file.builder->WriteEOF();
    const auto lines = file.Lines();
    const std::vector<std::string> expected = {
        Padded("H2600ONE BLANK", 80),
        Padded(Padded("H2600LABEL", 32) + "value", 80),
        Padded("H0102VESSEL DETAILS", 80),
        Padded(Padded("H0102VESSEL DETAILS", 32) + Padded("Vessel 1", 24) + "   1", 80),
        Padded(Padded("H0104STREAMER DETAILS", 32) + "Streamer with a very long name" + "   1", 80),
        Padded("EOF", 80)};
    EXPECT_EQ(lines, expected);
}

TEST(UkooaFileBuilderTest, PointRecordWidthsFollowTheFormatAndOptions)
{
    struct Case {
        int fileType;
        bool microseconds, extended, cRecords;
        std::size_t width;
    };
    const Case cases[] = {{0, false, false, false, 80}, {0, true, false, false, 86}, {0, true, false, true, 80},
                          {1, false, false, false, 80}, {2, true, false, false, 87}, {2, true, true, false, 107},
                          {1, false, true, false, 107}, {2, true, false, true, 80}};
    for (const Case& c : cases) {
        UkooaFileBuilderParms parms;
        parms.microsecondTime = c.microseconds;
        parms.extendedRecords = c.extended;
        parms.cRecords = c.cRecords;
        WrittenFile file(c.fileType, parms);
        Domain::UkooaDataRecord record;
        record.record_id = 'S';
        file.builder->WritePointRecord(record);
        file.builder->WriteLine(std::string(120, 'y'));
        const auto lines = file.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].size(), c.width) << c.fileType << c.microseconds << c.extended << c.cRecords;
        // WriteLine keeps to 80 columns even where point records are wider.
        EXPECT_EQ(lines[1].size(), 80u);
    }
}

TEST(UkooaFileBuilderTest, WaypointAndFLinesHaveTheirColumns)
{
    UkooaFileBuilderParms parms;
    WrittenFile file(0, parms);
    file.builder->WriteWaypoint(456789.06, 6543210.94);
    Domain::UkooaFLine fLine;
    fLine.name = "NAV";
    fLine.number = 12;
    fLine.description = "DESCRIPTION";
    fLine.value = 3.14159;
    fLine.time.day_of_year = 350;
    fLine.time.hour = 23;
    fLine.time.minute = 59;
    fLine.time.second = 58;
    file.builder->WriteFRecord(fLine);
    // The marker has to print as ten blanks, so that the time after it stays in its columns.
    fLine.value = Domain::UkooaFLine::NoValue;
    file.builder->WriteFRecord(fLine);
    const auto lines = file.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Coordinates are rounded to one decimal: 456789.06 gives 456789.1 and 6543210.94 gives
    // 6543210.9.
    EXPECT_EQ(lines[0], Padded(Padded("H2600 WAYPOINT (E, N)", 45) + "  456789.1 6543210.9", 80));
    const std::string prefix = "F" + Padded("NAV", 12) + Blanks(6) + "    12 " + Padded("DESCRIPTION", 17) + Blanks(3);
    // The value takes ten columns with two decimals; the time is day 350 followed by 23, 59 and
    // 58.
    EXPECT_EQ(lines[1], Padded(prefix + "      3.14" + Blanks(14) + "350235958", 80));
    EXPECT_EQ(lines[2], Padded(prefix + Blanks(10) + Blanks(14) + "350235958", 80));
}

TEST(UkooaFileBuilderTest, DefaultIssueDateIsEnglishFromTheClock)
{
    using Domain::UkooaFileBuilderBase;
    const auto at = [](int year, int month, int day, int hour, int minute) {
        return *App::TryEncodeDateTime({year, month, day}, {hour, minute, 0, 0});
    };
    // The cases cover the turns of the twelve-hour clock: 23:27 is 11:27pm, 00:05 is 12:05am and
    // 12:00 is 12:00pm.
    EXPECT_EQ(UkooaFileBuilderBase::FormatIssueDate(at(2026, 12, 16, 23, 27)), "Wednesday 16 December 2026 - 11:27pm");
    EXPECT_EQ(UkooaFileBuilderBase::FormatIssueDate(at(2027, 1, 3, 0, 5)), "Sunday 03 January 2027 - 12:05am");
    EXPECT_EQ(UkooaFileBuilderBase::FormatIssueDate(at(2024, 2, 29, 12, 0)), "Thursday 29 February 2024 - 12:00pm");
    EXPECT_EQ(UkooaFileBuilderBase::FormatIssueDate(at(1899, 12, 30, 9, 1)), "Saturday 30 December 1899 - 09:01am");

    // The user's locale names neither the day nor the month.
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text behind the pointer.
    const std::string saved = current ? current : "C";
    // A failed call leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_ALL, "fi_FI.UTF-8"))
        GTEST_SKIP() << "fi_FI.UTF-8 is not installed";
    WrittenFile file(0);
    // The issue date stays empty, so the builder takes it from the clock. The line expected below
    // needs that clock to stand at 23:27 on 16 December 2026.
    Domain::UkooaHeader header;
    file.builder->WriteGeneralHeader(header);
    // Restored before the first assertion, which would otherwise leave the test early with the
    // Finnish locale still set for those that follow.
    std::setlocale(LC_ALL, saved.c_str());
    const auto lines = WithCode(file.Lines(), "H0201");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Padded(Padded("H0201TAPE DATE", 32) + "Wednesday 16 December 2026 - 11:27pm", 80));
}

TEST(UkooaFileBuilderTest, WriteFailuresReachTheCallerThroughTheWriter)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // This device can be opened, but writes to it fail as on a full disk, so the error has to come
    // from writing.
    App::TextStreamWriter writer("/dev/full");
    ASSERT_FALSE(writer.HasErrors());
    auto builder = UkooaFileBuilder::Create(0, &writer, {});
    Domain::UkooaDataRecord record;
    // Enough records to go well beyond a small buffer: 2000 lines of 80 columns are 160000
    // characters before line ends.
    for (int i = 0; i < 2000; ++i)
        builder->WritePointRecord(record);
    // The builder holds a pointer to the writer, so it goes first; the failure is then read from
    // the writer alone.
    builder.reset();
    EXPECT_FALSE(writer.Close());
    EXPECT_TRUE(writer.HasErrors());
}

TEST(UkooaFileBuilderTest, NumbersUseAPointUnderACommaLocale)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    auto builder = UkooaFileBuilder::Create(0, nullptr, {});
    auto& p190 = dynamic_cast<Domain::P190FileBuilder&>(*builder);
    EXPECT_EQ(p190.FormatEastingNorthing(456789.06, 6543210.94), " 456789.16543210.9");
    // The arguments are radians: 0.5 is 28 degrees 38 minutes 52.40 seconds, and the negative
    // longitude becomes W.
    EXPECT_EQ(Domain::P190FileBuilder::FormatLatLon(0.5, -0.25), "283852.40N0141926.20W");
    EXPECT_EQ(UkooaFileBuilderBase::FormatDepth(45.6, 6, false), "  45.6");
    Domain::UkooaReceiverGroup group{7, 1.25, 2.75, 7.5};
    // 1.25 and 2.75 are exact in binary and lie halfway, so they round to the even digit: 1.2 and
    // 2.8.
    EXPECT_EQ(p190.FormatReceiverGroup(group), "   7      1.2      2.8 7.5");
}

}  // namespace
