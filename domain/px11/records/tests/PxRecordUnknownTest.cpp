// A line that no record class knows becomes an unknown record that keeps the line
// and decodes nothing; the record-line base splits every line the same way.
#include "domain/px11/records/PxRecord_Unknown.h"

#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using Domain::PxRecord;
using Domain::PxRecord_Unknown;
using Domain::PxStatus;

namespace {

// Its counter rises when a file begins or ends.
class CountingHandler final : public Domain::PxRecordPersistenceHandler {
public:
    void BeginFile() override { ++calls; }
    void EndFile() override { ++calls; }
    int calls = 0;
};

// A known record type with a field definition, to show the base's field-count rules.
class DefinedRecord final : public PxRecord {
public:
    // The field rules are set before Evaluate uses them. A group start of 0 means no repeating
    // group, and the optional last field can only be switched on, hence the condition.
    DefinedRecord(Domain::Px11::RecordType type, const std::string& line, int fieldCount, int groupStart,
        int trailer, bool lastOptional)
        : PxRecord(type, line, 1)
    {
        SetFieldCount(fieldCount);
        SetRepeatGroupStart(groupStart);
        SetRepeatGroupTrailer(trailer);
        if (lastOptional)
            SetLastFieldOptional();
    }
    // Counts its runs, to show that Evaluate decodes once even when the number of fields is wrong.
    void Decode(bool) override { ++decodes; }
    void RegisterReferences(Domain::PxRecordsRefData&, Domain::PxRecordsVariantData&) override {}
    void Accept(Domain::PxRecordPersistenceHandler&) override {}
    void CopyToHeader(Domain::Px11Header&) override {}
    int decodes = 0;
};

// Gives a line of exactly that many fields: Fields(3) is X,1,2. A count below 1 still gives the
// single field X.
std::string Fields(int count)
{
    std::string line = "X";
    for (int i = 1; i < count; ++i)
        line += "," + std::to_string(i);
    return line;
}

}  // namespace

TEST(PxRecordUnknown, KeepsTheLineAndIsNotRecognised)
{
    // Construction alone judges nothing: the status is New and the record is not valid until
    // Evaluate has run.
    PxRecord_Unknown record("ZZ,1,2", 17);
    EXPECT_EQ(record.RecordType, Domain::Px11::UNKNOWN);
    EXPECT_EQ(record.Status, PxStatus::New);
    EXPECT_FALSE(record.Valid);

    record.Evaluate(true);
    EXPECT_EQ(record.Status, PxStatus::UnrecognisedRecord);
    EXPECT_FALSE(record.Valid);
    EXPECT_EQ(record.GetRepeatCount(), 0);
    // With a repeat count of 0 there is no entity at index 0, and a missing entity counts as in
    // error.
    EXPECT_TRUE(record.EntityHasError(0));
    EXPECT_EQ(record.LineText, "ZZ,1,2");
    EXPECT_EQ(record.LineNumber, 17);
    // The line is split although nothing is decoded, so its fields can still be looked at.
    EXPECT_EQ(record.FieldTexts, (std::vector<std::string_view>{"ZZ", "1", "2"}));

    // Decoding again, with either argument, must not lift the status.
    record.Decode(false);
    record.Decode(true);
    EXPECT_EQ(record.Status, PxStatus::UnrecognisedRecord);
    EXPECT_FALSE(record.Valid);
}

TEST(PxRecordUnknown, ReachesNeitherHandlerNorHeader)
{
    // The line starts like a header record, but with a code no class knows, so it must not be
    // treated as one.
    PxRecord_Unknown record("HC,9,9,9,Something,1", 3);
    record.Evaluate(false);
    CountingHandler handler;
    record.Accept(handler);
    Domain::Px11Header header;
    // One entry is put in beforehand, so that the check below would notice both an added and a
    // removed record.
    header.HCRecords.HC_Client.emplace_back();
    record.CopyToHeader(header);

    EXPECT_EQ(handler.calls, 0);
    EXPECT_EQ(header.HCRecords.HC_Client.size(), 1u);
    EXPECT_TRUE(header.HCRecords.HC_ProjectName.empty());
    EXPECT_TRUE(header.P1Records.P1_FileContentsDescription.empty());
    EXPECT_EQ(record.GetReferenceNumber(), 0);
    EXPECT_EQ(record.LineText, "HC,9,9,9,Something,1");
}

TEST(PxRecordLine, SplitsFieldsAndTrimsBlanks)
{
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Blanks around a field go, but tabs stay. At the end of the line any mix of blanks, carriage
    // returns and line feeds goes, while a carriage return before a comma stays. A closing comma
    // gives one more empty field, an empty line gives one field, and escapes are left undecoded.
    const Case cases[] = {
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,   ,b", {"a", "", "b"}},
        {" HC , 0 ,1, 0 , Project Name  \r\n", {"HC", "0", "1", "0", "Project Name"}},
        {"a,\tb\t,c", {"a", "\tb\t", "c"}},
        {"a\r,b\n \r", {"a\r", "b"}},
        {"a\r,b\n\r", {"a\r", "b"}},
        {"P1,1,,L1,\r\n", {"P1", "1", "", "L1", ""}},
        {"a,b,", {"a", "b", ""}},
        {"x,\\u002C kept", {"x", "\\u002C kept"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Domain::SplitRecordLine(test.line), test.fields) << test.line;
}

// The splitter scans sixteen or eight bytes at a time: a comma is found wherever it
// falls in a block, bytes above 127 and a comma in the last byte included, and a line of
// nothing but commas is counted whole however long it is.
TEST(PxRecordLine, FindsEveryCommaWhereverItFallsInAWord)
{
    // The widths run past sixteen so that commas meet each position in a block. With width 15, for
    // example, they fall at offsets 15, 31 and 47, the last byte of each block of sixteen.
    for (std::size_t width = 0; width <= 17; ++width) {
        std::string line;
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < 7; ++k) {
            std::string field(width, static_cast<char>('a' + k));
            // Every second field gets a byte with its top bit set, which a scan by words could
            // mistake for a match. Width 0 has no middle to put it in.
            if (!field.empty() && k % 2 == 1)
                field[field.size() / 2] = '\xB0';
            expected.push_back(field);
            line += field + ",";
        }
        // Every field was followed by a comma, so an eighth, empty field ends the line.
        expected.emplace_back();
        EXPECT_EQ(Domain::SplitRecordLine(line), expected) << "field width " << width;
        std::vector<std::string_view> views;
        // This overload copies nothing, so the line must outlive the views.
        Domain::SplitRecordLine(std::string_view(line), views);
        ASSERT_EQ(views.size(), expected.size());
        // Three fields and their commas come before it: with width 17 it starts at 3 * 18 = 54.
        // Even an empty field has to point at its own place.
        EXPECT_EQ(views[3].data(), line.data() + 3 * (width + 1)) << "views point into the line";
    }
    // Counters one byte wide hold at most 255, so 255 rounds of sixteen commas are the edge and
    // one comma more goes past it. 10007 is no multiple of sixteen and leaves a remainder of 7.
    for (const std::size_t commas : {255u * 16u, 255u * 16u + 1u, 10007u}) {
        std::vector<std::string_view> views;
        // The line is a temporary that ends with this statement, so afterwards only the number of
        // views may be used.
        Domain::SplitRecordLine(std::string(commas, ','), views);
        EXPECT_EQ(views.size(), commas + 1) << commas;
    }
}

TEST(PxRecordLine, CutsAnOverlongFieldAndStopsReading)
{
    // The text after the cut field is not read, but its comma is counted: the third field exists
    // and is empty.
    const std::string line = "A," + std::string(30000, 'x') + ",last";
    const std::vector<std::string> fields = Domain::SplitRecordLine(line);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1], std::string(PxRecord::MaxFieldLength, 'x'));
    EXPECT_EQ(fields[2], "");

    // Characters, not bytes: a degree sign at the limit stays whole.
    const std::string degrees = "A,";
    std::string text;
    for (std::size_t i = 0; i < PxRecord::MaxFieldLength + 5; ++i)
        text += "\xC2\xB0";
    const std::vector<std::string> cut = Domain::SplitRecordLine(degrees + text);
    // Each degree sign takes two bytes, so the limit in characters is twice as many bytes.
    EXPECT_EQ(cut[1].size(), 2 * PxRecord::MaxFieldLength);
}

TEST(PxRecordLine, FieldCountDecidesTheStatus)
{
    struct Case {
        const char* what;
        Domain::Px11::RecordType type;
        int fields, fieldCount, groupStart, trailer;
        bool lastOptional;
        PxStatus status;
        int repeatCount;
    };
    using namespace Domain::Px11;
    // A group is as long as field count - trailer - group start + 1. For R1 that is 27 - 6 - 12 +
    // 1 = 10, so 37 fields make two groups and 47 make three. With 32 fields the second group is
    // half full: it still counts, but the record has too few fields. A comment may run over its
    // field count, because commas in its text split it.
    const Case cases[] = {
        {"exact", HC010, 9, 9, 0, 0, false, PxStatus::Ok, 1},
        {"one short", HC010, 8, 9, 0, 0, false, PxStatus::TooFewFields, 1},
        {"one short, optional", HC010, 8, 9, 0, 0, true, PxStatus::Ok, 1},
        {"two short, optional", HC010, 7, 9, 0, 0, true, PxStatus::TooFewFields, 1},
        {"one over", HC010, 10, 9, 0, 0, false, PxStatus::TooManyFields, 2},
        {"comment with commas", CC100, 7, 5, 0, 0, false, PxStatus::Ok, 2},
        {"R1 one group", R1, 27, 27, 12, 6, false, PxStatus::Ok, 1},
        {"R1 two groups", R1, 37, 27, 12, 6, false, PxStatus::Ok, 2},
        {"R1 three groups", R1, 47, 27, 12, 6, false, PxStatus::Ok, 3},
        {"R1 broken group", R1, 32, 27, 12, 6, false, PxStatus::TooFewFields, 2},
        {"HC,1,1,1 two groups", HC111, 10, 8, 7, 0, false, PxStatus::Ok, 2},
        {"HC,1,1,1 half a group", HC111, 9, 8, 7, 0, false, PxStatus::TooFewFields, 2},
    };
    for (const Case& test : cases) {
        DefinedRecord record(test.type, Fields(test.fields), test.fieldCount, test.groupStart, test.trailer,
            test.lastOptional);
        record.Evaluate(false);
        EXPECT_EQ(record.Status, test.status) << test.what;
        // A record is valid exactly when its status is Ok.
        EXPECT_EQ(record.Valid, test.status == PxStatus::Ok) << test.what;
        EXPECT_EQ(record.GetRepeatCount(), test.repeatCount) << test.what;
        // Decoding takes place whatever the field count gave.
        EXPECT_EQ(record.decodes, 1) << test.what;
    }
}
