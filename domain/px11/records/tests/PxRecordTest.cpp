// A record line read through the typed field readers: the field objects it keeps,
// the statuses they give the record, and what Validate and RunSecondaryCheck gather.
#include "domain/px11/records/PxRecord.h"

#include "domain/px11/records/PxRecordField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Domain {

// Stand-ins for the registries of the checks, with the operations the record calls.
class PxRecordsRefData {
public:
    // Keeps the types in the order registered, so a test can check that Validate registers a
    // record once. The message, if wanted, is waiting when the record next takes the errors.
    void RegisterRecord(std::int32_t recordType)
    {
        registered.push_back(recordType);
        if (complaint)
            errors.push_back("record " + std::to_string(recordType) + " out of place");
    }
    bool HasErrors() const { return !errors.empty(); }
    // Replaces the content of the given list and empties the registry, so a message is handed over
    // once and whatever the list held before is lost.
    void TakeErrors(std::vector<std::string>& list)
    {
        list = errors;
        errors.clear();
    }
    std::vector<std::int32_t> registered;
    std::vector<std::string> errors;
    // While set, each registration leaves a message behind.
    bool complaint = false;
};

// It has no registration of its own; the test record puts its messages straight into the list.
class PxRecordsVariantData {
public:
    bool HasErrors() const { return !errors.empty(); }
    void TakeErrors(std::vector<std::string>& list)
    {
        list = errors;
        errors.clear();
    }
    std::vector<std::string> errors;
};

}  // namespace Domain

using namespace Domain;

namespace {

// A project-name-like record of nine fields read by hand: five typed fields, of
// which field 8 is optional and field 9 a date.
class TestRecord final : public PxRecord {
public:
    // The field count has to be set before Evaluate, which compares the line with it.
    explicit TestRecord(const std::string& line) : PxRecord(Px11::HC010, line, 4) { SetFieldCount(9); }

    // Run by Evaluate. Field numbers start at 1 and the first four fields are the record code, so
    // reading begins at 5. Each reader call adds a field object, so the order of the calls fixes
    // the index in Fields: field 6 is at index 1.
    void Decode(bool) override
    {
        description = GetFixedDescription(5, "Description", "Project Name", false);
        code = GetText(6, "Project Code", false);
        number = GetInteger(7, "Number", false);
        comment = GetText(8, "Remark", true);
        date = GetDate(9, "Start Date", false);
        // Field 10 lies beyond the nine of the record; a dummy reads as blank and does not affect
        // the field count.
        dummy = GetDummyField(10, "Unused", false);
    }
    // Called from Validate. The counter shows that it ran, and the number 99 plays a data type
    // that the registry does not know.
    void RegisterReferences(PxRecordsRefData& references, PxRecordsVariantData& dataTypes) override
    {
        ++registrations;
        if (number == 99)
            dataTypes.errors.push_back("data type 99 unknown");
        (void)references;
    }
    // Leaves a message in one registry only, so a test can see that the other list of the record
    // is not touched.
    void SecondaryCheck(PxRecordsRefData& references, PxRecordsVariantData&) override
    {
        references.errors.push_back("secondary");
    }
    void Accept(PxRecordPersistenceHandler&) override {}
    void CopyToHeader(Px11Header&) override {}

    std::string description, code, comment, dummy;
    std::int32_t number = 0;
    // Starts at a value no blank gives: a blank date reads as 0.0, so -1.0 would mean that Decode
    // never ran.
    double date = -1.0;
    int registrations = 0;
};

// Evaluates but does not validate; tests that need the gathered messages call Validate themselves.
std::unique_ptr<TestRecord> Evaluated(const std::string& line)
{
    auto record = std::make_unique<TestRecord>(line);
    record->Evaluate(true);
    return record;
}

}  // namespace

TEST(PxRecord, TypedReadersKeepOneFieldObjectEach)
{
    // The line is split before escapes are decoded, so the escaped comma stays inside field 6 and
    // the line still has nine fields.
    auto record = Evaluated("HC,0,1,0,Project Name,A\\u002C1,12,,2024:01:31");
    EXPECT_EQ(record->Status, PxStatus::Ok);
    EXPECT_TRUE(record->Valid);
    EXPECT_EQ(record->code, "A,1");
    EXPECT_EQ(record->number, 12);
    EXPECT_EQ(record->comment, "");
    EXPECT_GT(record->date, 0.0);
    EXPECT_EQ(record->dummy, "");
    // Five typed fields and the dummy. The check is fatal because the lines below index into the
    // list.
    ASSERT_EQ(record->Fields.size(), 6u);
    EXPECT_EQ(record->Fields[1]->Number, 6);
    EXPECT_EQ(record->Fields[1]->Name, "Project Code");
    // The raw text keeps the escape as it stood in the line, while the value returned by the
    // reader is decoded.
    EXPECT_EQ(record->Fields[1]->RawText, "A\\u002C1");
    EXPECT_EQ(record->Fields[5]->Kind, PxFieldKind::DummyField);
    // A dummy is optional even though it was asked for with false, which keeps it out of the blank
    // mandatory fields.
    EXPECT_TRUE(record->Fields[5]->Optional);
    // The record holds one entity, index 0. An index past the last entity is reported as in error.
    EXPECT_FALSE(record->EntityHasError(0));
    EXPECT_TRUE(record->EntityHasError(1));
    EXPECT_TRUE(record->IsHeaderRecord());
}

TEST(PxRecord, FieldStatusesMakeTheRecordInvalidUnlessTheCountAlreadyDid)
{
    // The optional field holds a reserved character: status 10.
    auto reserved = Evaluated("HC,0,1,0,Project Name,A,12,a;b,2024:01:31");
    EXPECT_EQ(reserved->Status, PxStatus::InvalidField);
    EXPECT_FALSE(reserved->Valid);
    // The refused text is not passed on; the reader returns a blank.
    EXPECT_EQ(reserved->comment, "");

    auto badNumber = Evaluated("HC,0,1,0,Project Name,A,x,,2024:01:31");
    EXPECT_EQ(badNumber->Status, PxStatus::InvalidField);
    // The unset integer, written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(badNumber->number, -2147483647 - 1);

    // Too few fields wins over the bad number; the missing fields read as blank.
    auto short_ = Evaluated("HC,0,1,0,Project Name,A,x");
    EXPECT_EQ(short_->Status, PxStatus::TooFewFields);
    // Decode runs in spite of the missing fields, so all six field objects exist.
    EXPECT_EQ(short_->Fields.size(), 6u);
    EXPECT_EQ(short_->date, 0.0);
}

TEST(PxRecord, ValidateGathersMandatoryFieldAndRegistryMessages)
{
    // The registries outlive the three records below, so each Validate must leave them empty for
    // the next.
    PxRecordsRefData references;
    PxRecordsVariantData dataTypes;

    auto good = Evaluated("HC,0,1,0,Project Name,A,12,,2024:01:31");
    // With true as the last argument, blank mandatory fields are reported as well.
    good->Validate(references, dataTypes, true);
    EXPECT_FALSE(good->HasErrors);
    EXPECT_FALSE(good->HasFieldMessage);
    EXPECT_EQ(references.registered, (std::vector<std::int32_t>{Px11::HC010}));
    EXPECT_EQ(good->registrations, 1);

    // Field 6 blank and field 9 missing from the line are blank mandatory fields; the
    // optional field 8 and the dummy field never are.
    auto blanks = Evaluated("HC,0,1,0,Project Name,,12,");
    // With false the same blanks give no message. The line has only eight fields, so field 9 is
    // absent rather than empty.
    blanks->Validate(references, dataTypes, false);
    EXPECT_TRUE(blanks->RecordErrors.empty());
    EXPECT_FALSE(blanks->HasErrors);
    blanks->Validate(references, dataTypes, true);
    EXPECT_TRUE(blanks->HasErrors);
    EXPECT_EQ(blanks->RecordErrors, (std::vector<std::string>{"Mandatory field 6 \"Project Code\" is blank",
                                                              "Mandatory field 9 \"Start Date\" is blank"}));

    // From here on the registry complains, so the next record gathers from all sources at once.
    references.complaint = true;
    // The number 99 raises the data type message, and the date does not exist because 2023 is not
    // a leap year. The shortened description does not change the status.
    auto taken = Evaluated("HC,0,1,0,Project Nam,A,99,,2023:02:29");
    taken->Validate(references, dataTypes, true);
    EXPECT_EQ(taken->Status, PxStatus::Ok);  // a bad date is only a message
    EXPECT_TRUE(taken->HasErrors);
    EXPECT_TRUE(taken->HasFieldMessage);
    EXPECT_EQ(taken->FieldMessage, "Field 9\"Start Date\": invalid date: 2023:02:29");
    EXPECT_EQ(taken->DataTypeErrors, (std::vector<std::string>{"data type 99 unknown"}));
    EXPECT_EQ(taken->ReferenceErrors, (std::vector<std::string>{"record 2 out of place"}));
    // Taking the messages has emptied both registries, so none can reach another record.
    EXPECT_FALSE(references.HasErrors());
    EXPECT_FALSE(dataTypes.HasErrors());

    // Clears the flag left by Validate, so that HasErrors below can only come from the secondary
    // check.
    taken->ClearErrorFlag();
    references.complaint = false;
    taken->RunSecondaryCheck(references, dataTypes);
    EXPECT_TRUE(taken->HasErrors);
    // The new message replaces the one from Validate instead of being added to it.
    EXPECT_EQ(taken->ReferenceErrors, (std::vector<std::string>{"secondary"}));
    EXPECT_EQ(taken->DataTypeErrors, (std::vector<std::string>{"data type 99 unknown"}));  // nothing new to take
}

TEST(PxRecord, SplittingIntoAReusedListGivesTheSameTexts)
{
    // One list serves lines of 5, 3, 1, 2, 3 and 6 fields in turn, so both shrinking and growing
    // must leave no text of an earlier line behind.
    std::vector<std::string> fields;
    const std::string lines[] = {" HC , 0 ,1, 0 , Project Name  \r\n", "a,,b", "", "x,y", "A," + std::string(30000, 'x') + ",B",
                                 "a,b,c,d,e,f"};
    for (const std::string& line : lines) {
        Domain::SplitRecordLine(line, fields);
        EXPECT_EQ(fields, Domain::SplitRecordLine(line)) << line.substr(0, 40);
    }
    // A first field over the limit is cut and reading stops there. The comma after it still
    // counts, so there are two fields, the second empty.
    Domain::SplitRecordLine(std::string(30000, 'x') + ",B", fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], std::string(PxRecord::MaxFieldLength, 'x'));
    EXPECT_EQ(fields[1], "");
    // Blanks before a long field are not counted; a cut field loses its trailing blanks.
    Domain::SplitRecordLine("A,   " + std::string(PxRecord::MaxFieldLength - 1, 'x') + "  y,B", fields);
    // The cut falls after the first of the two blanks behind the letters, and trimming that blank
    // leaves one character less than the limit.
    EXPECT_EQ(fields[1], std::string(PxRecord::MaxFieldLength - 1, 'x'));
    EXPECT_EQ(fields[2], "");
}

TEST(PxRecord, HeaderRecordTypes)
{
    // The values sit on both sides of each edge: 64 and 71 are header types while 65 to 70 are
    // not, and 119 and 131 are while 120 and 130 are not.
    for (const std::int32_t type : {65, 66, 67, 68, 69, 70, 120, 125, 130})
        EXPECT_FALSE(IsHeaderRecordType(type)) << type;
    for (const std::int32_t type : {1, 45, 64, 71, 119, 131, 137, 138})
        EXPECT_TRUE(IsHeaderRecordType(type)) << type;
}

TEST(PxRecord, TabsAmpersandsAndCharactersBeyondASCIIInATextAreReadAsWrittenWithANote)
{
    // Field 6 starts at column 23.
    const std::string start = "HC,0,1,0,Project Name,";
    struct Case {
        std::string code;
        std::string remark;
        std::string readCode;
        std::string readRemark;
        std::string note;  // the record's field message
    };
    // Columns count from the start of the line. In North & South the ampersand is the seventh
    // character, so 23 + 6 = 29. In the last case field 8 starts at column 28, after A,12, and its
    // tab is at 29. With two accented letters only the first is named.
    const Case cases[] = {
        {"A\tB", "", "A\tB", "", "Field 6 \"Project Code\" holds a tab at column 24, outside printable ASCII: read as written"},
        {"North & South", "", "North & South", "",
         "Field 6 \"Project Code\" holds the reserved character \"&\" at column 29: read as written"},
        // Latin-1 bytes come in through the reader as their characters.
        {"P\xC3\xA9rim\xC3\xA8tre", "", "P\xC3\xA9rim\xC3\xA8tre", "",
         "Field 6 \"Project Code\" holds the character \"\xC3\xA9\" at column 24, outside printable ASCII: read as "
         "written"},
        // UTF-8 bytes taken as Windows-1252 ("PÃ©rim") are read as their maker wrote them.
        {"P\xC3\x83\xC2\xA9rim", "", "P\xC3\xA9rim", "",
         "Field 6 \"Project Code\" holds the character \"\xC3\xA9\" at column 24, outside printable ASCII: read as "
         "written"},
        {"A", "x\ty", "A", "x\ty", "Field 8 \"Remark\" holds a tab at column 29, outside printable ASCII: read as written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.remark);
        auto record = Evaluated(start + c.code + ",12," + c.remark + ",2024:01:31");
        // Such a character only earns a note; the record stays valid and its texts are used.
        EXPECT_EQ(record->Status, PxStatus::Ok);
        EXPECT_TRUE(record->Valid);
        // The two texts differ only where doubly encoded bytes are turned back into one character.
        EXPECT_EQ(record->code, c.readCode);
        EXPECT_EQ(record->comment, c.readRemark);
        PxRecordsRefData references;
        PxRecordsVariantData dataTypes;
        // The note reaches the field message of the record here, not during Evaluate alone.
        record->Validate(references, dataTypes, true);
        EXPECT_TRUE(record->HasFieldMessage);
        EXPECT_EQ(record->FieldMessage, c.note);
    }
}

TEST(PxRecord, EveryFieldThatMakesTheRecordInvalidIsToldInWords)
{
    struct Case {
        std::string line;
        std::vector<std::string> faults;
    };
    // The first literal is split after the control character, since a B directly behind it would
    // be taken as a further hexadecimal digit. The last line has two bad fields, and both must be
    // told, in field order.
    const Case cases[] = {
        {"HC,0,1,0,Project Name,A\x01" "B,12,,2024:01:31",
         {"Field 6 \"Project Code\" holds the character 0x01 at column 24, outside the printable characters the format "
          "allows"}},
        {"HC,0,1,0,Project Name,A,12,a;b,2024:01:31",
         {"Field 8 \"Remark\" holds the reserved character \";\" at column 29, which the field may not hold"}},
        {"HC,0,1,0,Project Name,A,12O,,2024:01:31", {"Field 7 \"Number\" holds \"12O\", not a whole number"}},
        {"HC,0,1,0,Project Name,A:1,x,,2024:01:31",
         {"Field 6 \"Project Code\" holds the reserved character \":\" at column 24, which the field may not hold",
          "Field 7 \"Number\" holds \"x\", not a whole number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto record = Evaluated(c.line);
        EXPECT_EQ(record->Status, PxStatus::InvalidField);
        // The faults are available straight after Evaluate, without Validate or any registry.
        EXPECT_EQ(record->DescribeFieldFaults(), c.faults);
    }
}
