// The P2 record classes made from the record table: field counts and repeat shapes,
// values of the groups and of the repeated last fields, blank-mandatory and fixed-
// description messages, header and data kinds, and the order in which a header
// receives immediate and deferred records.
#include "domain/px11/generated/tests/PxRecordTestSupport.h"

#include "app/AppTypes.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/Px11VersionConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Domain;
using namespace Domain::Px11;
using namespace PxRecordTests;

namespace {

// A blank line of `fields` fields with the given fields filled in.
std::string Line(const std::string& identifier, int fields, const std::vector<std::pair<int, std::string>>& filled)
{
    // The split is at every comma, so an identifier such as "H2,6,6,2" takes up the first four
    // parts. Field numbers count from 1 over the whole line: {5, "1"} fills parts[4], the first
    // field after the identifier. A number beyond the line makes at() throw.
    std::vector<std::string> parts = Utils::Split(BlankLine(identifier, fields), ',', false);
    for (const auto& [number, text] : filled)
        parts.at(static_cast<std::size_t>(number - 1)) = text;
    std::string line = parts.at(0);
    for (std::size_t i = 1; i < parts.size(); ++i)
        line += "," + parts[i];
    return line;
}

// The extension field definitions of the record's single entity; -1 for a class without them.
int DefinitionCount(PxRecord& record)
{
    // Stays -1 when the entity type has no definition list, which keeps that case apart from a
    // list that is there but empty, 0.
    int count = -1;
    VisitRecord(record, [&](auto& typed) {
        // The test is made at compile time for the record type visited. It has to stay inside the
        // generic lambda, where the branch is dropped for entity types without the member instead
        // of failing to compile.
        if constexpr (requires { typed.Entities[0].RecordExtensionFieldDefinition; })
            count = static_cast<int>(typed.Entities.at(0).RecordExtensionFieldDefinition.size());
    });
    return count;
}

// What the reader does with the lines of a P2/11 header, in short: a version 1.0 file
// gets the converter's extra lines first (line number 0) and every line upgraded; valid
// records are validated, and copied into the header at once unless deferred; deferred
// records get their secondary check and are copied when the header ends, in line order.
struct ReadHeader {
    Px11Header header;
    // Record types in the order of their CopyToHeader calls, which is how the tests see immediate
    // records pass deferred ones.
    std::vector<int> copiedTypes;

    ReadHeader(const std::vector<std::string>& lines, bool version10)
    {
        const Px11VersionConverter converter(2);
        std::vector<std::pair<std::string, std::int32_t>> numbered;
        // The extra lines go in unconverted and share number 0, so the file's own lines still
        // count from 1.
        if (version10) {
            std::vector<std::string> extra;
            converter.GetAdditionalLines(extra);
            for (const std::string& line : extra)
                numbered.emplace_back(line, 0);
        }
        std::int32_t lineNumber = 0;
        // Taken by value because ConvertLine rewrites the line in place and the result is then
        // moved into the list; the caller's lines stay as they were.
        for (std::string line : lines) {
            if (version10)
                converter.ConvertLine(line);
            numbered.emplace_back(std::move(line), ++lineNumber);
        }
        // One pair of objects serves the whole header: the secondary checks after the loop get the
        // same two that Validate was given for the lines before.
        PxRecordsRefData references(2);
        PxRecordsVariantData dataTypes;
        std::vector<std::unique_ptr<PxRecord>> held;
        for (const auto& [line, number] : numbered) {
            // CreateRecord is enough here, as the lines of a version 1.0 file were upgraded above;
            // MakeConverted would run a converter over them again.
            auto record = PxRecordFactory::CreateRecord(line, number, true);
            EXPECT_TRUE(record->Valid) << line;
            // The expectation above reports an invalid record but does not stop the run, so the
            // record is left out here and is neither validated nor copied.
            if (!record->Valid)
                continue;
            record->Validate(references, dataTypes, true);
            // Ownership moves to the held list, so the record outlives this pass and is copied
            // only after the last line has been validated.
            if (record->IsDeferred()) {
                held.push_back(std::move(record));
                continue;
            }
            record->CopyToHeader(header);
            copiedTypes.push_back(record->RecordType);
        }
        for (auto& record : held) {
            record->RunSecondaryCheck(references, dataTypes);
            record->CopyToHeader(header);
            copiedTypes.push_back(record->RecordType);
        }
    }
};

}  // namespace

// Decodes blank lines of chosen lengths, so that the field count alone decides the number of
// entities, the number of definitions and the status.
TEST(PxRecordClassesP2, FieldCountsGiveEntitiesDefinitionsAndStatuses)
{
    struct Case {
        std::string identifier;
        int fields;
        std::size_t entities;
        int definitions;  // -1: the class has no extension field definitions
        PxStatus status;
    };
    // H2,0,2,1 shows a repeating group: eight fields from field 7, so 14 fields make one entity
    // and 30 make three, while 15 open a second group, give two entities and report TooFewFields.
    // H2,0,1,0 shows a repeated last field: 17 fields carry no definition, and 20 carry three in a
    // single entity.
    const Case cases[] = {
        {"E2,1,0,0", 10, 1, -1, PxStatus::Ok},           {"E2,1,0,0", 9, 1, -1, PxStatus::TooFewFields},
        {"E2,1,0,0", 11, 1, -1, PxStatus::TooManyFields},
        {"H2,0,1,0", 17, 1, 0, PxStatus::Ok},            {"H2,0,1,0", 16, 1, 0, PxStatus::TooFewFields},
        {"H2,0,1,0", 20, 1, 3, PxStatus::Ok},
        {"H2,0,2,1", 14, 1, -1, PxStatus::Ok},           {"H2,0,2,1", 30, 3, -1, PxStatus::Ok},
        {"H2,0,2,1", 15, 2, -1, PxStatus::TooFewFields}, {"H2,0,2,1", 6, 1, -1, PxStatus::TooFewFields},
        {"H2,0,3,2", 11, 1, -1, PxStatus::Ok},           {"H2,0,3,2", 17, 2, -1, PxStatus::Ok},
        {"H2,0,3,2", 14, 2, -1, PxStatus::TooFewFields}, {"H2,0,3,2", 10, 1, -1, PxStatus::TooFewFields},
        {"H2,0,4,0", 20, 1, 0, PxStatus::Ok},            {"H2,0,4,0", 19, 1, 0, PxStatus::TooFewFields},
        {"H2,0,4,0", 23, 1, 3, PxStatus::Ok},            {"H2,0,4,0", 21, 1, 1, PxStatus::Ok},
        {"H2,0,5,0", 21, 1, 1, PxStatus::Ok},
        {"H2,0,5,2", 15, 2, -1, PxStatus::Ok},           {"H2,0,5,2", 13, 2, -1, PxStatus::TooFewFields},
        {"H2,1,0,0", 12, 1, -1, PxStatus::TooManyFields}, {"H2,1,0,0", 10, 1, -1, PxStatus::TooFewFields},
        {"H2,1,3,0", 6, 1, 0, PxStatus::Ok},             {"H2,1,3,0", 5, 1, 0, PxStatus::TooFewFields},
        {"H2,1,3,0", 9, 1, 3, PxStatus::Ok},
        {"H2,2,0,0", 18, 3, -1, PxStatus::Ok},           {"H2,2,0,0", 15, 2, -1, PxStatus::TooFewFields},
        {"H2,2,2,0", 27, 2, -1, PxStatus::Ok},
        {"H2,3,0,0", 7, 1, 0, PxStatus::Ok},             {"H2,3,0,0", 11, 1, 4, PxStatus::Ok},
        {"H2,5,4,0", 26, 1, 0, PxStatus::Ok},            {"H2,5,4,0", 29, 1, 3, PxStatus::Ok},
        {"H2,5,5,0", 18, 1, 0, PxStatus::Ok},            {"H2,5,5,0", 20, 1, 2, PxStatus::Ok},
        {"H2,6,6,2", 8, 1, -1, PxStatus::Ok},            {"H2,6,6,2", 7, 1, -1, PxStatus::TooFewFields},
        {"H2,6,6,2", 9, 1, -1, PxStatus::TooManyFields},
        {"T2,0,5,2", 14, 3, -1, PxStatus::Ok},           {"T2,0,5,2", 13, 3, -1, PxStatus::TooFewFields},
        {"T2,0,5,2", 8, 1, -1, PxStatus::Ok},            {"T2,0,5,2", 7, 1, -1, PxStatus::TooFewFields},
        {"T2,1,1,0", 15, 3, -1, PxStatus::Ok},           {"T2,3,3,1", 29, 2, -1, PxStatus::Ok},
        {"T2,3,3,0", 14, 1, -1, PxStatus::TooFewFields}, {"T2,5,4,0", 16, 3, -1, PxStatus::Ok},
        {"T2,5,4,2", 27, 1, 0, PxStatus::Ok},            {"T2,5,4,2", 30, 1, 3, PxStatus::Ok},
        {"T2,6,6,2", 9, 1, -1, PxStatus::TooManyFields},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.identifier + " of " + std::to_string(test.fields) + " fields");
        auto record = Decode(BlankLine(test.identifier, test.fields));
        // Compares the type of the record made from the full line with the type the static lookup
        // finds from the identifier alone.
        EXPECT_EQ(record->RecordType, PxRecordFactory::FindRecordType(test.identifier + ","));
        EXPECT_EQ(EntityCount(*record), test.entities);
        EXPECT_EQ(DefinitionCount(*record), test.definitions);
        EXPECT_EQ(record->Status, test.status);
    }
}

// Follows one record through a complete line, a line cut before its last field, a blank integer
// and an integer that is no number.
TEST(PxRecordClassesP2, GeneralEventDataReadsItsFields)
{
    auto event = Decode("E2,1,0,0,12,34,1001,2001,12:00:00,1;2");
    // Refers into the record's own entity list, so the record must stay alive while the entity is
    // used.
    const P2_GeneralEventData& entity = As<PxRecord_E2100>(event).Entities.at(0);
    EXPECT_EQ(event->Status, PxStatus::Ok);
    EXPECT_EQ(entity.AcqLineReferenceNumber, 12);
    EXPECT_EQ(entity.PreplotLineReferenceNumber, 34);
    EXPECT_EQ(entity.AcqPointNumber.GetText(), "1001");
    EXPECT_EQ(entity.Time.GetText(), "12:00:00");
    EXPECT_EQ(entity.AdditionalDataFields.Values.size(), 2u);

    // Nine of the ten fields: the last one is missing from the line, and its REF member reads as
    // not present.
    auto cut = Decode("E2,1,0,0,12,34,1001,2001,12:00:00");
    EXPECT_FALSE(As<PxRecord_E2100>(cut).Entities.at(0).AdditionalDataFields.Present);

    auto blank = Decode("E2,1,0,0,,34,1001,2001,12:00:00,");
    EXPECT_EQ(blank->Status, PxStatus::Ok);
    EXPECT_EQ(As<PxRecord_E2100>(blank).Entities.at(0).AcqLineReferenceNumber, App::UnsetIntegerValue);

    // The member ends up with the same unset value as for the blank field above; only the status
    // tells unreadable text from a blank.
    auto text = Decode("E2,1,0,0,abc,34,1001,2001,12:00:00,");
    EXPECT_EQ(As<PxRecord_E2100>(text).Entities.at(0).AcqLineReferenceNumber, App::UnsetIntegerValue);
    EXPECT_EQ(text->Status, PxStatus::InvalidField);
}

// The definitions at the end of a line are counted from the fields that are there, and the count
// field before them does not limit or extend the list.
TEST(PxRecordClassesP2, RepeatedLastFieldsAreReadWhateverTheCountSays)
{
    // Field 17 says five, three follow.
    const std::string preplot = "H2,0,1,0,Preplot Record Type Definition,1,1&2&3,,1,Sail line,1,2,1,4,1,2,5";
    // Commas separate the definitions and semicolons the parts inside one, so this adds fields 18
    // to 20.
    auto record = Decode(preplot + ",1;1;Depth;3,2;1;Speed;3,3;1;Heading;3");
    const P2_PreplotRecordTypeDefinition& definition = As<PxRecord_H2010>(record).Entities.at(0);
    EXPECT_EQ(record->Status, PxStatus::Ok);
    EXPECT_EQ(definition.PhysicalPositionReferenceNumber, (std::vector<std::int32_t>{1, 2, 3}));
    // Field 8 is blank, and a blank list field gives an empty list without harming the status.
    EXPECT_TRUE(definition.LogicalPositionReferenceNumber.empty());
    ASSERT_EQ(definition.RecordExtensionFieldDefinition.size(), 3u);
    EXPECT_TRUE(definition.RecordExtensionFieldDefinition[2].Defined);

    // One entry that is no number, the "x" in "1&x&3", is enough to make the status InvalidField.
    auto badList = Decode("H2,0,1,0,Preplot Record Type Definition,1,1&x&3,,1,Sail line,1,2,1,4,1,2,0");
    EXPECT_EQ(badList->Status, PxStatus::InvalidField);

    // A blank last field is one undefined definition, not none.
    auto sound = Decode(BlankLine("H2,0,4,0", 21));
    const auto& definitions = As<PxRecord_H2040>(sound).Entities.at(0).RecordExtensionFieldDefinition;
    // Asserted rather than expected, because the next line indexes the list and would read past an
    // empty one.
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_FALSE(definitions[0].Defined);
}

// Checks four group layouts. Fields before the first group must appear in each entity, and fields
// inside a group only in the entity of that group.
TEST(PxRecordClassesP2, GroupsShareTheFieldsBeforeThemAndKeepTheirOwn)
{
    // Fields 5 and 6 are shared and the groups start at 7, 15 and 23. The third group therefore
    // has its point number, 1003, in field 23 and its second CRS B coordinate, 4.2, in field 28.
    auto points = Decode("H2,0,2,1,12,3,1001,1.0,2.0,,3.0,4.0,,,1002,1.1,2.1,,3.1,4.1,,,1003,1.2,2.2,,3.2,4.2,,");
    const auto& positions = As<PxRecord_H2021>(points).Entities;
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(points->Status, PxStatus::Ok);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i].PreplotLineReferenceNumber, 12);
        EXPECT_EQ(positions[i].SegmentNumber, 3);
        EXPECT_EQ(positions[i].PointNumber.GetText(), std::to_string(1001 + i));
    }
    EXPECT_EQ(positions[2].CRSBCoordinate2.GetText(), "4.2");

    // "Correction" before the group and inside it are two members.
    auto tidal = Decode("H2,0,5,2,Tidal Correction Data,3,12:00:00,0.5,,00:10:00,0.6,,00:20:00,0.7,");
    const auto& corrections = As<PxRecord_H2052>(tidal).Entities;
    ASSERT_EQ(corrections.size(), 2u);
    EXPECT_EQ(tidal->Status, PxStatus::Ok);
    // Field 8, 0.5, belongs to both entities; the groups of three start at fields 10 and 13 and
    // bring 0.6 and 0.7.
    for (const P2_TidalCorrectionCorrectionData& correction : corrections) {
        EXPECT_EQ(correction.PortNumber, 3);
        EXPECT_EQ(correction.Correction, 0.5);
    }
    EXPECT_EQ(corrections[0].GroupCorrection, 0.6);
    EXPECT_EQ(corrections[1].GroupCorrection, 0.7);
    // Only the order of 00:10:00 and 00:20:00 is checked, which leaves the unit of the stored
    // offset open.
    EXPECT_GT(corrections[1].TimeOffset, corrections[0].TimeOffset);

    // Field 9 is the shared data value, 9.5. Pairs of relative time and data value follow from
    // field 10, so the third pair is 0.3 and 9 in fields 14 and 15.
    auto channels = Decode("T2,1,1,0,1,2,3,12:00:00,9.5,0.1,7,0.2,8,0.3,9");
    const auto& samples = As<PxRecord_T2110>(channels).Entities;
    ASSERT_EQ(samples.size(), 3u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].DataValue.GetText(), "9.5");
        EXPECT_EQ(samples[i].GroupDataValue.GetText(), std::to_string(7 + i));
    }
    EXPECT_EQ(samples[2].RelativeTime, 0.3);

    // Here nothing is shared: groups of four start right after the identifier, at fields 5, 9 and
    // 13.
    auto observations = Decode("T2,5,4,0,1,10.5,12:00:00,,2,11.5,12:00:01,,3,12.5,12:00:02,");
    const auto& observed = As<PxRecord_T2540>(observations).Entities;
    ASSERT_EQ(observed.size(), 3u);
    EXPECT_EQ(observed[2].ObservationIdentifier, 3);
    EXPECT_EQ(observed[1].Observation.GetText(), "11.5");
}

// A group the line does not reach, or reaches only in part, holds the blank values.
TEST(PxRecordClassesP2, GroupMembersPastTheLineHoldBlankValues)
{
    // The second gun starts at field 21 and the line ends at field 22. It gets its number and mode
    // from the line, and its members from field 23 on must hold blanks.
    auto guns = Decode("T2,3,3,1,1,2,3,1001,1001,1,12:00:00,1,A,B,C,0.1,0.2,0.3,0.4,,2,A");
    const auto& fired = As<PxRecord_T2331>(guns).Entities;
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(guns->Status, PxStatus::TooFewFields);
    // Shared fields come from field 6 of the line, so even an incomplete group has them.
    EXPECT_EQ(fired[1].AcqLineReferenceNumber, 2);
    EXPECT_EQ(fired[1].GunNumber, 2);
    EXPECT_EQ(fired[1].GunMode, 'A');
    EXPECT_EQ(fired[1].DetectMode, ' ');
    EXPECT_EQ(fired[1].StaticOffset, BlankFloatValue);
    EXPECT_EQ(fired[1].Delta, BlankFloatValue);
    EXPECT_FALSE(fired[1].AdditionalDataFields.Present);

    // Length and load pairs start at field 13. Field 15 opens the second pair with 51.0, and the
    // line ends before its load in field 16.
    auto components = Decode("H2,2,0,0,1,Module,8,1.0,1,1,1.0,100.0,50.0,100.0,51.0");
    const auto& loads = As<PxRecord_H2200>(components).Entities;
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].LengthAtLoad, 51.0);
    EXPECT_EQ(loads[1].Load, BlankFloatValue);

    // The second point begins at field 12 and the line stops at 14, so its variation and yearly
    // change, fields 16 and 17, were never on the line.
    auto variation = Decode("H2,0,3,2,Magnetic Variation Data,1,1.0,2.0,,0.5,0.01,2,1.1,2.1");
    const auto& grid = As<PxRecord_H2032>(variation).Entities;
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1].PointNumber, 2);
    EXPECT_EQ(grid[1].Coordinate2.GetText(), "2.1");
    EXPECT_FALSE(grid[1].MagneticVariation.IsPresent());
    EXPECT_FALSE(grid[1].YearlySecularChangeInMagneticVariationAtThisPoint.IsPresent());

    auto offsets = Decode(BlankLine("T2,3,3,0", 14));
    EXPECT_EQ(offsets->Status, PxStatus::TooFewFields);
    // The number is written out instead of taken from the constant, which pins the exact value a
    // missing field leaves behind.
    EXPECT_EQ(As<PxRecord_T2330>(offsets).Entities.at(0).AboveOffset, -2147483648.0);
}

// Each case pairs a line with the full list of messages expected from validation; an empty list
// means the line must pass without any.
TEST(PxRecordClassesP2, ValidationNamesBlankMandatoryFieldsAndWrongDescriptions)
{
    struct Case {
        std::string line;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // A blank "Magnetic Variation" in the second group is named by its field on the line.
        {"H2,0,3,2,Magnetic Variation Data,1,1.0,2.0,,0.5,0.01,2,1.1,2.1,,,0.02",
         {"Mandatory field 16 \"Magnetic Variation\" is blank"}},
        // A blank gun number in the second group; the blank serial number beside it may be blank.
        {"H2,3,1,0,1,1,SN1,0.0,1.0,2.0,150,,,0.0,1.0,2.0,150", {"Mandatory field 12 \"Gun reference number\" is blank"}},
        {"H2,0,0,1,Acquisition Line Details,,L1,,", {}},
        {"H2,0,2,0,Preplot Line Details,1,,Line 7,1001,1099", {"Mandatory field 7 \"Preplot Line Reference Number\" is blank"}},
        {"H2,0,3,0,Magnetic Variation Description,Applied in real time",
         {"Field 5\"Description\": expected \"Magnetic Variation Strategy\" but found \"Magnetic Variation Description\""}},
        {"H2,0,3,0,magnetic variation strategy,Applied in real time", {}},
    };
    for (const Case& test : cases) {
        auto record = Decode(test.line);
        // Checked before validation: a blank mandatory field or a wrong description still decodes
        // as Ok and shows up only in the messages.
        EXPECT_EQ(record->Status, PxStatus::Ok) << test.line;
        EXPECT_EQ(Validated(*record, 2), test.messages) << test.line;
    }
    auto strategy = Decode("H2,0,3,0,magnetic variation strategy,Applied in real time");
    // The description is compared without regard to case, yet the entity keeps the spelling of the
    // line.
    EXPECT_EQ(As<PxRecord_H2030>(strategy).Entities.at(0).Description, "magnetic variation strategy");
}

// Checks first which record types count as header types, then what CopyToHeader leaves in a header
// for records of both kinds.
TEST(PxRecordClassesP2, HeaderRecordsReachTheHeaderAndDataRecordsStayWithTheirRecord)
{
    // Steps through the numeric values of the enumeration, so it depends on the order of the
    // enumerators. E2101 is the one type outside the H2 range that must count as a header type.
    for (int type = E2100; type <= T2662; ++type) {
        const bool header = type >= H2000 && type <= H2662;
        EXPECT_EQ(IsHeaderRecordType(type), header || type == E2101) << type;
    }

    Px11Header header;
    // Each record is destroyed at the end of its statement, so the entities examined below must
    // belong to the header itself.
    Decode(Line("H2,6,6,2", 8, {{5, "1"}}))->CopyToHeader(header);
    Decode(BlankLine("H2,0,2,1", 30))->CopyToHeader(header);
    Decode(BlankLine("E2,1,0,0", 10))->CopyToHeader(header);
    Decode(BlankLine("E2,1,0,1", 13))->CopyToHeader(header);
    Decode(BlankLine("T2,0,5,2", 14))->CopyToHeader(header);
    ASSERT_EQ(header.P2Records.P2_CorrectionSourceRawDataHeader.size(), 1u);
    // No line number is set in this test; the 7 comes with the record that Decode makes and has to
    // survive the copy into the header.
    EXPECT_EQ(header.P2Records.P2_CorrectionSourceRawDataHeader[0].LineNumber, 7);
    // The 30-field line holds three positions, and all three must arrive, not just the first.
    EXPECT_EQ(header.P2Records.P2_PreplotLine_SinglePositionRecord.size(), 3u);
}

// Puts the deferred record first in the file, so that copying in plain line order would give a
// different sequence from the expected one.
TEST(PxRecordClassesP2, DeferredRecordsReachTheHeaderAfterTheImmediateOnes)
{
    const ReadHeader tidal({"H2,0,5,0,Tidal Correction Definition,1,Port A,GB,3,4,1.0,2.0,,1,1,1,1,,,0",
                            "H2,0,5,1,Tidal Correction Harmonic Data,1,M2,10.0,1.2,28.98,XDO,",
                            "H2,0,5,1,Tidal Correction Harmonic Data,1,S2,20.0,0.4,30.0,XDO,"},
                           false);
    // H2050 is read first but held back, so both H2051 records are copied before it.
    EXPECT_EQ(tidal.copiedTypes, (std::vector<int>{H2051, H2051, H2050}));
    EXPECT_EQ(tidal.header.P2Records.P2_TidalCorrectionHarmonicData.size(), 2u);
    ASSERT_EQ(tidal.header.P2Records.P2_TidalCorrectionPortDefinition.size(), 1u);
    EXPECT_EQ(tidal.header.P2Records.P2_TidalCorrectionPortDefinition[0].PortName, "Port A");

    // The same with another pair: H2120 comes first on the lines and last into the header.
    const ReadHeader vessel({"H2,1,2,0,1,1", "H2,1,3,0,1,0"}, false);
    EXPECT_EQ(vessel.copiedTypes, (std::vector<int>{H2130, H2120}));
}

// The file has only a line prefix record, so a receiver record type definition in the header can
// come from nowhere but the converter's additional lines.
TEST(PxRecordClassesP2, Version10FileGetsItsReceiverRecordTypeFromTheConverter)
{
    const std::vector<std::string> lines = {"H2,0,0,0,Line Prefix,ABC"};
    const ReadHeader old(lines, true);
    const auto& receivers = old.header.P2Records.P2_ReceiverRecordTypeDefinition;
    ASSERT_EQ(receivers.size(), 1u);
    // Number 0 marks the entity as made from an added line, since the file's own lines start at 1.
    EXPECT_EQ(receivers[0].LineNumber, 0);
    EXPECT_EQ(receivers[0].ReceiverRecordTypeDefinition, "Receiver Record Type Definition");
    EXPECT_EQ(receivers[0].ReceiverGroupNumberFormatCode, 1);
    EXPECT_EQ(old.header.P2Records.P2_AcquisitionLinePrefix.size(), 1u);

    // The same line read as a file of a later version gets no added lines, so the definition list
    // stays empty.
    const ReadHeader current(lines, false);
    EXPECT_TRUE(current.header.P2Records.P2_ReceiverRecordTypeDefinition.empty());
}
