// The record classes made from the record table: field-count statuses over every
// class, the repeat-group shapes, fixed-description and mandatory-field messages, the
// file identification, CRS references, header copies, and lines written by the record
// writers read back into equal entities.
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/generated/PxRecordVisit.h"
#include "domain/px11/generated/PxRecordWriterVisit.h"
#include "domain/px11/generated/Px11FileIdentification.h"
#include "domain/px11/generated/tests/PxRecordTestSupport.h"

#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/records/PxRecordField.h"
#include "domain/px11/records/PxRecordPersistenceHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Domain;
using namespace Domain::Px11;
using namespace PxRecordTests;

namespace {

// lexically_normal folds the ".." steps by text alone, without looking at the disk, so the three
// levels up are counted from the macro's path as written, not from where a symbolic link leads.
const std::filesystem::path DataFolder =
    (std::filesystem::path(KORVATEL_TEST_DATA_DIR) / ".." / ".." / ".." / "types" / "data").lexically_normal();

using Row = std::map<std::string, std::string>;

// The first line gives the column names, and each later non-empty line becomes a map from column
// name to cell. Tests can then look cells up by name, and reordering the columns of a table does
// not affect them.
std::vector<Row> ReadTable(const std::string& name)
{
    // An empty cell has to survive the split, because cells are matched to names by position and
    // the tests ask whether the "decode" cell is empty.
    const std::vector<std::string> lines = Utils::Split(TestSupport::ReadFile(DataFolder / name), '\n', false);
    const std::vector<std::string> names = Utils::Split(lines.at(0), '\t', false);
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> cells = Utils::Split(lines[i], '\t', false);
        Row row;
        // A line with fewer cells than there are names leaves the last columns out of the map, so
        // a later row.at() for one of them throws instead of reading as blank. Cells beyond the
        // last name are dropped.
        for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
            row[names[c]] = cells[c];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts the Persist calls of one record type.
class CountingHandler final : public PxRecordPersistenceHandler {
public:
    void BeginFile() override {}
    void EndFile() override {}
    // Only these two Persist overloads are replaced. A record of another type lands in the base
    // class's own overload and changes neither counter.
    void Persist(PxRecord_R1&) override { ++receivers; }
    void Persist(PxRecord_HC010&) override { ++projects; }
    int receivers = 0;
    int projects = 0;
};

}  // namespace

TEST(PxRecordClasses, EveryClassGivesTheFieldCountStatusesOfItsTable)
{
    // Counted so that the check after the loop can tell a fully read table from one that gave few
    // rows or none, in which case the loop would pass without testing anything.
    int classes = 0;
    for (const Row& row : ReadTable("record_types.tsv")) {
        // Rows with a blank "decode" cell are left out here and in the other table-driven tests,
        // and do not count towards the total.
        if (row.at("decode").empty())
            continue;
        ++classes;
        const std::string& identifier = row.at("identifier");
        const int id = std::stoi(row.at("id"));
        const int F = std::stoi(row.at("field_count"));
        const int G = std::stoi(row.at("group_start"));
        // Number of fields in one repeat group, or 0 when the record has no group. Field numbers
        // start at 1 and both ends count: with 8 fields, a group starting at field 7 and no
        // trailer, the width is 8 - 7 - 0 + 1 = 2.
        const int width = G ? F - G - std::stoi(row.at("group_trailer")) + 1 : 0;
        SCOPED_TRACE(identifier);

        EXPECT_EQ(PxRecordFactory::FindRecordType(BlankLine(identifier, F)), id);
        auto complete = Decode(BlankLine(identifier, F));
        EXPECT_EQ(complete->RecordType, id);
        EXPECT_EQ(complete->Status, PxStatus::Ok);
        EXPECT_EQ(EntityCount(*complete), 1u);
        EXPECT_EQ(complete->IsDeferred(), row.at("deferred") == "yes");
        EXPECT_EQ(complete->IsHeaderRecord(), row.at("header") == "yes");

        // One field short is an error unless the table marks the last field as optional. Either
        // way the record still holds its one entity, so callers find something to read even after
        // TooFewFields.
        auto shortOne = Decode(BlankLine(identifier, F - 1));
        EXPECT_EQ(shortOne->Status, row.at("last_field_optional") == "yes" ? PxStatus::Ok : PxStatus::TooFewFields);
        EXPECT_EQ(EntityCount(*shortOne), 1u);

        // What one extra field means depends on the group width. In a wider group it opens a
        // second entity that is incomplete, in a group of one field it is a complete repeat stored
        // in the same entity, and without a group it is surplus.
        auto longer = Decode(BlankLine(identifier, F + 1));
        if (width > 1) {
            EXPECT_EQ(longer->Status, PxStatus::TooFewFields);
            EXPECT_EQ(EntityCount(*longer), 2u);
        } else if (width == 1) {
            EXPECT_EQ(longer->Status, PxStatus::Ok);
            EXPECT_EQ(EntityCount(*longer), 1u);
        } else {
            // CC100 is the exception because its text runs to the end of the line: an extra comma
            // belongs to the comment and does not start another field.
            EXPECT_EQ(longer->Status, id == CC100 ? PxStatus::Ok : PxStatus::TooManyFields);
            EXPECT_EQ(EntityCount(*longer), 1u);
        }
    }
    EXPECT_EQ(classes, 138);
}

// Lines of any length and content: every class keeps to the fields of the line and to
// its entity vector, and a count written in the line sizes nothing.
TEST(PxRecordClasses, ArbitraryLinesStayInsideTheirFields)
{
    // A mix of blanks, numbers, plain text, list and definition separators, a very large number,
    // an escape sequence, a two-byte UTF-8 character and date and time forms, so that fields often
    // receive a text of the wrong kind.
    const std::vector<std::string> texts = {"", "1", "-3", "2.5", "x", "a&b", "1;2;3;4", ";", ":", "  ",
                                            "999999999", "\\u0041", "\xC2\xB0", "2023:02:14", "12:00:00.5"};
    // The fixed seed, with the engine's output reduced by a plain remainder, gives the same lines
    // on each run, so a failing line printed by the test can be reproduced.
    std::mt19937 random(56);
    for (const Row& row : ReadTable("record_types.tsv")) {
        if (row.at("decode").empty())
            continue;
        const std::string& identifier = row.at("identifier");
        const int F = std::stoi(row.at("field_count"));
        // Runs from no fields to past twice the normal length, which covers lines cut off before
        // the group, lines cut inside a group and lines with several repeats.
        for (int fields = 0; fields <= 2 * F + 25; ++fields) {
            std::string line = identifier;
            // Starts after the fields the identifier itself takes up. "HC,1,1,1" holds four, so
            // for fields = 6 two texts are added, and for 4 or less the line is the bare
            // identifier.
            for (int i = static_cast<int>(Utils::Split(identifier, ',', false).size()); i < fields; ++i)
                line += "," + texts[random() % texts.size()];
            for (const bool full : {true, false}) {
                auto record = Decode(line, full);
                ASSERT_EQ(record->RecordType, std::stoi(row.at("id"))) << line;
                const std::size_t entities = EntityCount(*record);
                // For the "group" and "own" kinds there is one entity per repeat, so the count
                // must agree with GetRepeatCount(). The other kinds keep exactly one entity,
                // whatever the length of the line.
                const bool perGroup = row.at("decode") == "group" || row.at("decode") == "own";
                EXPECT_EQ(entities, perGroup ? static_cast<std::size_t>(record->GetRepeatCount()) : 1u) << line;
                // The results of these calls are not compared. They are made because both work on
                // the decoded entities, and they have to complete for entities built from odd or
                // very short lines too.
                Px11Header header;
                record->CopyToHeader(header);
                record->SetReference(record->GetReferenceNumber(), "CRS");
            }
        }
    }
}

TEST(PxRecordClasses, RepeatGroupsGiveOneEntityPerGroup)
{
    struct Case {
        std::string identifier;
        int fields;
        std::size_t entities;
        PxStatus status;
    };
    // A group that has been started counts as an entity even when incomplete. R1 takes 27 fields
    // for one receiver and ten for each further one, so 37 gives two and 47 gives three, while 28
    // and 30 give two with TooFewFields. "HC,1,1,1" with 6 fields ends before its first pair and
    // still has one entity.
    const Case cases[] = {
        {"HC,1,1,1", 8, 1, PxStatus::Ok},  {"HC,1,1,1", 12, 3, PxStatus::Ok},
        {"HC,1,1,1", 11, 3, PxStatus::TooFewFields}, {"HC,1,1,1", 6, 1, PxStatus::TooFewFields},
        {"M1", 22, 2, PxStatus::Ok},       {"M1", 14, 2, PxStatus::TooFewFields},
        {"R1", 37, 2, PxStatus::Ok},       {"R1", 30, 2, PxStatus::TooFewFields},
        {"R1", 28, 2, PxStatus::TooFewFields}, {"R1", 47, 3, PxStatus::Ok},
        {"H1,2,2,0", 29, 2, PxStatus::Ok}, {"HC,1,9,0", 13, 2, PxStatus::TooFewFields},
    };
    for (const Case& test : cases) {
        auto record = Decode(BlankLine(test.identifier, test.fields));
        EXPECT_EQ(EntityCount(*record), test.entities) << test.identifier << " " << test.fields;
        EXPECT_EQ(record->Status, test.status) << test.identifier << " " << test.fields;
    }

    // Field 6 is the example number shared by the groups, and the pairs start at field 7: (2,
    // 100.0), (3, 328.08) and a lone 4. The first assertion on conversions[1] shows the shared
    // number copied into later entities.
    auto units = Decode("HC,1,1,1,Example Unit Conversion,1,2,100.0,3,328.08,4");
    const auto& conversions = As<PxRecord_HC111>(units).Entities;
    ASSERT_EQ(conversions.size(), 3u);
    EXPECT_EQ(conversions[1].ExampleNumber, 1);
    EXPECT_EQ(conversions[1].UnitNumber, 3);
    EXPECT_EQ(conversions[1].Value.GetText(), "328.08");
    // The third pair lacks its value: blank, not left over from another entity.
    EXPECT_EQ(conversions[2].UnitNumber, 4);
    EXPECT_FALSE(conversions[2].Value.IsPresent());

    // The first point takes fields 5 to 13, so the 11 in field 14 opens a second one that has
    // nothing but its point number. The perimeter number comes from the fields ahead of the group.
    auto perimeter = Decode("M1,1,1,1,10,1,100.0,200.0,,,,,,11");
    const auto& points = As<PxRecord_M1>(perimeter).Entities;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].PerimeterNumber, 1);
    EXPECT_EQ(points[1].PointNumber, 11);
    // A missing integer is marked by the unset value and a missing Variant by IsPresent(), so
    // neither can be mistaken for a zero written in the line.
    EXPECT_EQ(points[1].SegmentComputationMethodToNextPoint, App::UnsetIntegerValue);
    EXPECT_FALSE(points[1].CRSACoordinate1.IsPresent());
}

namespace {

// Every member of a receiver entity, its values' texts, numbers, types and presence.
std::string Describe(const P1_ReceiverPositionRecord& e)
{
    // Flattening the entity into one string lets two decodes be compared with a plain equality,
    // and a mismatch prints both sides in full. A member added to the entity has to be added here
    // as well, or a value left over in it would go unnoticed.
    std::string text = std::to_string(e.RecordType) + "|" + e.LineText.str() + "|" + std::to_string(e.LineNumber) +
                       "|" + std::to_string(e.ReferenceNumber) + "|" + e.ReferenceName + "|" + e.AuxText + "|" +
                       std::to_string(e.RecordVersion) + "|" + e.AcquisitionLineName + "|" + e.PreplotLineName + "|" +
                       std::to_string(e.IndexNumber) + "|" + std::to_string(e.ObjectReferenceNumber) + "|" +
                       e.ObjectShortName + "|" + std::to_string(e.RecordTypeNumber);
    // Presence is written beside the text because they are separate facts: a field skipped by the
    // short reading is present yet has an empty text.
    const auto variant = [&](const Variant& v) {
        text += "|" + v.GetText() + "/" + std::to_string(v.GetValue()) + "/" + std::to_string(v.GetDataType()) + "/" +
                std::to_string(v.GetAxis()) + "/" + std::to_string(v.GetPrecision()) + "/" +
                std::to_string(v.IsPresent()) + "/" + std::to_string(v.IsCoordinate());
    };
    // The flag and the number of values come before the values themselves, so an absent REF, a
    // present empty one and one with a surplus old value give different strings.
    const auto ref = [&](const REF& r) {
        text += "|" + std::to_string(r.Present) + "#" + std::to_string(r.Values.size());
        for (const Variant& v : r.Values)
            variant(v);
    };
    // The list holds pointers, so the entity's own values are read without copying a Variant.
    for (const Variant* v : {&e.AcquisitionPointNumber, &e.PreplotPointNumber, &e.Time, &e.ReceiverGroupNumber,
                             &e.CRSACoordinate1, &e.CRSACoordinate2, &e.CRSACoordinate3, &e.CRSBCoordinate1,
                             &e.CRSBCoordinate2, &e.CRSBCoordinate3, &e.CRSCCoordinate1, &e.CRSCCoordinate2,
                             &e.CRSCCoordinate3, &e.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate,
                             &e.ErrorEllipseHorizontalSemiMinorAxis, &e.ErrorEllipseHorizontalAzimuth,
                             &e.ErrorEllipseVerticalAxisOrHeightErrorEstimate})
        variant(*v);
    ref(e.AdditionalQualityMeasures);
    ref(e.AdditionalDataFields);
    return text;
}

// Every member of a source or vessel position entity (S1, P1: the same fields).
template <typename Entity>
std::string DescribePosition(const Entity& e)
{
    // Written as a template because the two entity classes are separate types that share member
    // names. The receiver entity has a single reference and name where these have lists, hence its
    // own function.
    std::string text = std::to_string(e.RecordType) + "|" + e.LineText.str() + "|" + std::to_string(e.LineNumber) +
                       "|" + std::to_string(e.ReferenceNumber) + "|" + e.ReferenceName + "|" + e.AuxText + "|" +
                       std::to_string(e.RecordVersion) + "|" + e.AcquisitionLineName + "|" + e.PreplotLineName + "|" +
                       std::to_string(e.IndexNumber) + "|" + std::to_string(e.RecordTypeNumber) + "|" + e.DummyField;
    // Each element gets its own tag, so an element left over from a longer earlier list lengthens
    // the string and shows up in the comparison.
    for (std::int32_t number : e.ObjectRefNumber)
        text += "|ref " + std::to_string(number);
    for (const std::string& name : e.ObjectShortName)
        text += "|name " + name;
    const auto variant = [&](const Variant& v) {
        text += "|" + v.GetText() + "/" + std::to_string(v.GetValue()) + "/" + std::to_string(v.GetDataType()) + "/" +
                std::to_string(v.GetAxis()) + "/" + std::to_string(v.GetPrecision()) + "/" +
                std::to_string(v.IsPresent()) + "/" + std::to_string(v.IsCoordinate());
    };
    for (const Variant* v : {&e.AcquisitionPointNumber, &e.PreplotPointNumber, &e.Time, &e.CRSACoordinate1,
                             &e.CRSACoordinate2, &e.CRSACoordinate3, &e.CRSBCoordinate1, &e.CRSBCoordinate2,
                             &e.CRSBCoordinate3, &e.CRSCCoordinate1, &e.CRSCCoordinate2, &e.CRSCCoordinate3,
                             &e.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate,
                             &e.ErrorEllipseHorizontalSemiMinorAxis, &e.ErrorEllipseHorizontalAzimuth,
                             &e.ErrorEllipseVerticalAxisOrHeightErrorEstimate})
        variant(*v);
    for (const REF* r : {&e.AdditionalQualityMeasures, &e.AdditionalDataFields}) {
        text += "|" + std::to_string(r->Present) + "#" + std::to_string(r->Values.size());
        for (const Variant& v : r->Values)
            variant(v);
    }
    return text;
}

// Frees the entities of a position record, their list kept by the thread.
void ReleaseEntities(PxRecord& record)
{
    // The casts rely on RecordType naming the actual class of the record. For the other types
    // there is nothing to release and the call does nothing.
    switch (record.RecordType) {
    case Px11::P1: static_cast<PxRecord_P1&>(record).ReleaseEntities(); break;
    case Px11::R1: static_cast<PxRecord_R1&>(record).ReleaseEntities(); break;
    case Px11::S1: static_cast<PxRecord_S1&>(record).ReleaseEntities(); break;
    default: break;
    }
}

// The record's status, its field texts, what it noted of each field it read and, for
// a position record, its entities.
std::vector<std::string> DescribeRecord(const std::string& line, bool decodeOption)
{
    // Line number 7 differs from the 3 given to the records decoded beforehand, so an entity that
    // kept an old line number would be noticed.
    auto record = PxRecordFactory::CreateRecord(line, 7, decodeOption);
    std::vector<std::string> described = {std::to_string(static_cast<int>(record->Status)) + " " +
                                          std::to_string(record->Valid) + " " +
                                          std::to_string(record->GetRepeatCount())};
    // The field texts are views, so they are copied into strings here. The description has to
    // outlive the record, which is freed when this function returns.
    for (std::string_view text : record->FieldTexts)
        described.push_back("text " + std::string(text));
    for (const PxRecordFieldInfo& field : record->Fields)
        described.push_back("field " + std::to_string(field.Number) + " " + std::string(field.Name) + " " +
                            std::string(field.RawText) + " " + std::to_string(static_cast<int>(field.Kind)) + " " +
                            std::to_string(static_cast<int>(field.Status)) + " " + std::to_string(field.Optional) +
                            std::to_string(field.HasMessage));
    // As casts to the class named in its argument, so each block first checks RecordType. Records
    // other than these three are described by their status and fields alone.
    if (record->RecordType == Px11::R1)
        for (const P1_ReceiverPositionRecord& entity : As<PxRecord_R1>(record).Entities)
            described.push_back(Describe(entity));
    if (record->RecordType == Px11::P1)
        for (const P1_PositionRecord& entity : As<PxRecord_P1>(record).Entities)
            described.push_back(DescribePosition(entity));
    if (record->RecordType == Px11::S1)
        for (const P1_FiredEnergySourcePositionRecord& entity : As<PxRecord_S1>(record).Entities)
            described.push_back(DescribePosition(entity));
    return described;
}

}  // namespace

TEST(PxRecordClasses, RecordAfterOthersDecodesAsOnAFreshThread)
{
    // A thread keeps the field lists of the records it frees, and the entity lists of
    // the position records, entities and texts, for its next ones: whatever came
    // before, a record decodes as the first one a thread decodes does.
    const std::string head = "R1,1,L1,P1,1001,1001,1,2024:031:12:00:00,3,STR1,4,1,";
    // The first receiver fills 27 fields and the loop adds 39 more of ten fields each, so this
    // line has 417 fields and 40 entities. Decoding it makes the thread's kept lists much longer
    // than the short lines need, with values in places where those have blanks.
    std::string full = head + "500000.0,6000000.0,0.5,50.1,2.1,3.5,51.0,3.0,4.5,1,2,3,4,A;B;C,D;E";
    for (int r = 2; r <= 40; ++r)
        full += "," + std::to_string(r) + ",500010.0,6000010.0,1.5,5,6,7,8,C;G,D";
    // Records decoded first, to leave something behind. Some are filled as completely as possible
    // and others fail partway through, since a decode that stops at a bad field can leave a
    // different state from one that finishes.
    const std::vector<std::string> before = {
        full,
        // Too many fields, a reserved character, a bad integer.
        full + ",x",
        head + "50:0000.0,6000000.0,,50.1,2.1,,,,,1.5,,,,,",
        "R1,x,L1,,1001,,y,2024:031:12:00:00,3,STR1,4,1,500000.0,6000000.0,,50.1,2.1,,,,,1.5,,,,,,2,5,6,,1,,,,,",
        // Every field of a source and a vessel position given, then a bad one.
        "S1,1,L9,P9,10:01,1001,2,2024:031:12:00:00.25,1&2&3,G1&G2&G3,1,x,431000.00,5800000.00,3.5,52.3,2.1,4.5,"
        "52.4,2.2,5.5,1.5,1.2,30,2.5,A;B,C;D;E",
        "P1,1,L9,P9,1001,1001,2,2024:031:12:00:00.25,5&6,V1&V2,1,x,431000.00,5800000.00,3.5,52.3,2.1,4.5,52.4,2.2,"
        "5.5,1.5,1.2,30,2.5,A;B,C;D;E",
        "P1,1,L9,,10:01,,y,2024:031:12:00:00,5,V1,1,,431000.00,5800000.00,,52.3,2.1,,,,,1.5,,,,,",
    };
    // Records whose decoding is compared. Many leave blank what the earlier ones filled in, such
    // as the S1 line without object references after one with "1&2&3", so a value carried over
    // would appear where a blank belongs. The last is no position record and checks the field
    // lists alone.
    const std::vector<std::string> lines = {
        head + "500000.0,6000000.0,,50.1,2.1,,,,,1.5,,,,,",
        head + "500000.0,6000000.0,,50.1,2.1,,,,,,,,,,,2,500010.0,,,,,,,A,",
        "R1,2,L2,,99,,1,12:00:00,3,STR2,4,1,1.0,2.0,,3.0,4.0,,,,,,,,,,,2,5.0,6.0",
        full,
        "P1,1,L1,,1001,,1,2024:031:12:00:00,5,V1,1,,431000.00,5800000.00,,52.3,2.1,,,,,1.5,,,,,",
        "S1,1,L1,,10:01,,1,2024:031:12:00:00,1&2,G1&G2,1,,431000.00,5800000.00,,52.3,2.1,,,,,1.5,,,,,",
        "S1,1,L2,,1002,,1,12:00:00,1,G1,1,,431000.00,5800000.00,,52.3,2.1,,,,,,,,,,",
        "S1,1,L2,,1002,,1,12:00:00,,,1,,431000.00,5800000.00,,52.3,2.1,,,,,,,,,,",
        "P1,1,L2,,1002,,1,12:00:00,5,V1,1,,431000.00,5800000.00,,52.3,2.1,,,,,,,,,,",
        "HC,1,0,0,Units of Measure,1,metre,1,9001,1,0,1,0,1,EPSG,,",
    };
    for (bool decodeOption : {true, false}) {
        std::vector<std::vector<std::string>> fresh;
        for (const std::string& line : lines) {
            // Each line gets a new thread, which has no kept lists yet, so the result is a clean
            // reference. Joining before the next one starts means only one thread at a time
            // appends to fresh, and fresh[k] belongs to lines[k].
            std::thread thread([&] { fresh.push_back(DescribeRecord(line, decodeOption)); });
            thread.join();
        }
        for (const std::string& earlier : before) {
            // Covers both ways the entities can leave a record: handed back beforehand through
            // ReleaseEntities, or freed together with the record.
            for (bool released : {false, true}) {
                for (std::size_t k = 0; k < lines.size(); ++k) {
                    // The earlier record is always read in full, even when the compared one uses
                    // the short reading, so that it fills as many values as it can.
                    auto record = PxRecordFactory::CreateRecord(earlier, 3, true);
                    if (released)
                        ReleaseEntities(*record);
                    // The record must be gone before the next decode. While it is alive its lists
                    // are still in use and there is nothing for the thread to take up again.
                    record.reset();
                    EXPECT_EQ(DescribeRecord(lines[k], decodeOption), fresh[k])
                        << earlier << " then " << lines[k] << (released ? " released" : "");
                }
            }
        }
    }
}

TEST(PxRecordClasses, ReceiverGroupsAfterTheFirstCarryNoCrsBAndC)
{
    // These are the 27 fields of one receiver: twelve up to the receiver group number, nine
    // coordinates for CRS A, B and C, four error values and two lists of additional values.
    std::string line = "R1,1,L1,P1,1001,1001,1,12:00:00,3,STR1,4,1,500000.0,6000000.0,,50.1,2.1,,51.0,3.0,,1,2,3,4,A,B";
    auto one = Decode(line);
    EXPECT_EQ(one->Status, PxStatus::Ok);
    EXPECT_EQ(As<PxRecord_R1>(one).Entities.at(0).CRSBCoordinate1.GetText(), "50.1");

    // A further receiver has ten fields and not sixteen, because the six coordinates of CRS B and
    // C are left out. After the CRS A coordinates the next field is therefore an error ellipse
    // value: the 5 here must not be read as a CRS B coordinate.
    auto two = Decode(line + ",2,500010.0,6000010.0,,5,6,7,8,C,D");
    const auto& receivers = As<PxRecord_R1>(two).Entities;
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_EQ(two->Status, PxStatus::Ok);
    // The name stands once, before the group, and is copied into each receiver.
    EXPECT_EQ(receivers[1].ObjectShortName, "STR1");
    EXPECT_EQ(receivers[1].ReceiverGroupNumber.GetText(), "2");
    EXPECT_EQ(receivers[1].CRSACoordinate2.GetText(), "6000010.0");
    EXPECT_EQ(receivers[1].ErrorEllipseVerticalAxisOrHeightErrorEstimate.GetText(), "8");
    EXPECT_EQ(receivers[1].AdditionalDataFields.ToString(), "D");
    EXPECT_FALSE(receivers[1].CRSBCoordinate1.IsPresent());
    EXPECT_FALSE(receivers[1].CRSCCoordinate3.IsPresent());
    // 26 fields of the first receiver, ten of the second.
    EXPECT_EQ(two->Fields.size(), 36u);

    // A receiver cut short holds blanks past the end of the line, not the first receiver's values.
    auto cut = Decode(line + ",2,500010.0,6000010.0");
    const auto& partial = As<PxRecord_R1>(cut).Entities;
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(cut->Status, PxStatus::TooFewFields);
    EXPECT_EQ(partial[1].CRSACoordinate2.GetText(), "6000010.0");
    EXPECT_FALSE(partial[1].ErrorEllipseHorizontalAzimuth.IsPresent());
    EXPECT_FALSE(partial[1].AdditionalQualityMeasures.Present);

    // The short reading registers the quality fields without parsing them.
    auto brief = Decode(line + ",2,500010.0,6000010.0,,5,6,7,8,C,D", false);
    const auto& skipped = As<PxRecord_R1>(brief).Entities;
    // Skipped fields are still registered, so the record has the same 36 field entries in both
    // readings.
    EXPECT_EQ(brief->Fields.size(), 36u);
    // Being present with an empty text is what marks a skipped field. A field past the end of the
    // line is not present at all.
    EXPECT_TRUE(skipped[0].CRSCCoordinate1.IsPresent());
    EXPECT_EQ(skipped[0].CRSCCoordinate1.GetText(), "");
    EXPECT_EQ(skipped[1].ErrorEllipseHorizontalAzimuth.GetText(), "");
    EXPECT_TRUE(skipped[1].AdditionalDataFields.Values.empty());
    EXPECT_EQ(skipped[1].CRSACoordinate1.GetText(), "500010.0");
}

TEST(PxRecordClasses, ShortReadingOfTheSourceRecordSkipsItsQualityFields)
{
    const std::string line = "S1,1,L1,P1,1001,1001,1,12:00:00,1&2&3,G1&G2&G3,4,junk,1.0,2.0,,3.0,4.0,,5.0,6.0,,7,8,9,10,Q,D";
    auto full = Decode(line);
    const auto& source = As<PxRecord_S1>(full).Entities.at(0);
    EXPECT_EQ(full->Status, PxStatus::Ok);
    EXPECT_EQ(source.ObjectRefNumber, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(source.ObjectShortName, (std::vector<std::string>{"G1", "G2", "G3"}));
    // The line has "junk" in this position. The text is not stored in the entity, and it does not
    // spoil the status either.
    EXPECT_EQ(source.DummyField, "");
    EXPECT_EQ(source.CRSCCoordinate1.GetText(), "5.0");

    auto brief = Decode(line, false);
    const auto& skipped = As<PxRecord_S1>(brief).Entities.at(0);
    EXPECT_EQ(brief->Status, PxStatus::Ok);
    EXPECT_EQ(skipped.CRSCCoordinate1.GetText(), "");
    EXPECT_TRUE(skipped.ErrorEllipseHorizontalAzimuth.IsPresent());
    EXPECT_TRUE(skipped.AdditionalQualityMeasures.Values.empty());
    // The source record still reads its additional data fields in the short reading, whereas the
    // receiver record above leaves them empty. Code that handles both cannot treat the two alike.
    EXPECT_EQ(skipped.AdditionalDataFields.ToString(), "D");
}

TEST(PxRecordClasses, RepeatedLastFieldsGoIntoOneEntity)
{
    // This line ends just before the first extension field definition, which is why the first case
    // expects an empty list and the others append to it.
    const std::string preplot = "H1,4,0,0,Preplot Record Type Definition,1,1,2,1,Sail line,1,2,1,4,1,2,1";
    struct Case {
        std::string line;
        std::size_t definitions;
        bool lastDefined;
    };
    // Each further field adds one definition to the single entity, and a blank one counts too: a
    // definition followed by a bare comma gives two, the second with Defined false. The position
    // in the list therefore still matches the position in the line.
    const Case cases[] = {
        {preplot, 0, false},
        {preplot + ",1;1;Depth;3,2;1;Speed;3,3;1;Heading;3", 3, true},
        {preplot + ",1;1;Depth;3,", 2, false},
        {"H6,1,0,0,Bin Node Position Record Definition,1,1,2,1,1;1;A;3,2;1;B;3,3;1;C;3", 3, true},
    };
    for (const Case& test : cases) {
        auto record = Decode(test.line);
        EXPECT_EQ(record->Status, PxStatus::Ok) << test.line;
        ASSERT_EQ(EntityCount(*record), 1u) << test.line;
        std::vector<REFDefinition> definitions;
        VisitRecord(*record, [&](auto& typed) {
            // The visitor is compiled for every record class, and most of the entity types need
            // not have this member. The requires test drops the assignment for those, where it
            // would not compile.
            if constexpr (requires { typed.Entities[0].RecordExtensionFieldDefinition; })
                definitions = typed.Entities[0].RecordExtensionFieldDefinition;
        });
        ASSERT_EQ(definitions.size(), test.definitions) << test.line;
        // back() on an empty vector is undefined, and the first case has no definitions.
        if (!definitions.empty()) {
            EXPECT_EQ(definitions.back().Defined, test.lastDefined) << test.line;
        }
    }
}

TEST(PxRecordClasses, CommentKeepsItsCommas)
{
    // Everything after the fourth comma is the comment, so its commas, semicolons, colons and
    // ampersands stay as typed. Only the blanks and the line end behind the last visible character
    // are cut off; the comma before them remains.
    auto comment = Decode("CC,1,0,0,Line 12, reshot; weather: 3 & rising ,  \r\n");
    EXPECT_EQ(comment->Status, PxStatus::Ok);
    EXPECT_EQ(As<PxRecord_CC100>(comment).Entities.at(0).Comment, "Line 12, reshot; weather: 3 & rising ,");

    // Without a comment field there is still one entity with an empty comment, so at(0) has
    // something to return.
    auto empty = Decode("CC,1,0,0");
    EXPECT_EQ(empty->Status, PxStatus::TooFewFields);
    EXPECT_EQ(As<PxRecord_CC100>(empty).Entities.at(0).Comment, "");
}

TEST(PxRecordClasses, ValidationNamesWrongDescriptionsAndBlankMandatoryFields)
{
    struct Case {
        std::string line;
        std::vector<std::string> messages;
    };
    // The comparison of descriptions ignores case, as the capitals in the second line show. In the
    // project line both fields 8 and 9 are blank but only field 8 is reported, so a blank is a
    // message only where the field is mandatory.
    const Case cases[] = {
        {"HC,0,5,0,Client,Vorn Marine",
         {"Field 5\"Description\": expected \"Geophysical Contractor\" but found \"Client\""}},
        {"HC,0,5,0,GEOPHYSICAL CONTRACTOR,Vorn Marine", {}},
        {"HC,1,6,1,Coordinate System Axis 3,1,1,1,Easting,east,E,1,metre", {}},
        {"HC,0,1,0,Project Name,P1,North Field,,", {"Mandatory field 8 \"Start Date of Project\" is blank"}},
        {"HC,0,1,0,Project Name,P1,North Field,2023:01:02,", {}},
        {"HC,1,5,2,Latitude of natural origin,1,8801,0.0,3,degree", {}},
    };
    for (const Case& test : cases) {
        auto record = Decode(test.line);
        // Validation is separate from decoding: a line with a wrong description or a blank
        // mandatory field still has status Ok, and the problem appears only in the messages.
        EXPECT_EQ(record->Status, PxStatus::Ok) << test.line;
        EXPECT_EQ(Validated(*record), test.messages) << test.line;
    }
}

TEST(PxRecordClasses, FileIdentificationGivesFormatAndVersion)
{
    struct Case {
        std::string line;
        std::int32_t format;
        bool version10;
    };
    // The list "1&6" and a blank format both give format 1. Of the versions here only "1.0" sets
    // version10; "1.1" and a blank leave it false.
    const Case cases[] = {
        {"OGP,OGP P6,6,1.1,1,2023:02:14,09:30:05,f.p611,Vorn Limited", 6, false},
        {"OGP,OGP P1,1,1.0,1,2023:02:14,09:30:05,f.p111,Vorn Limited", 1, true},
        {"OGP,OGP P1,1&6,1.1,1,2023:02:14,09:30:05,f.p111,Vorn Limited", 1, false},
        {"OGP,OGP P6,,1.1,1,2023:02:14,09:30:05,f.p611,Vorn Limited", 1, false},
        {"OGP,OGP P6,6,,1,2023:02:14,09:30:05,f.p611", 6, false},
    };
    for (const Case& test : cases) {
        auto record = Decode(test.line);
        const Px11FileFormat file = GetFileFormat(&As<PxRecord_OGP>(record));
        EXPECT_EQ(file.format, test.format) << test.line;
        EXPECT_EQ(file.version10, test.version10) << test.line;
    }
    // A file without an identification record is passed as a null pointer and gets the same values
    // as a blank field: format 1, not version 1.0.
    EXPECT_EQ(GetFileFormat(nullptr).format, 1);
    EXPECT_FALSE(GetFileFormat(nullptr).version10);
}

// What a reader does with the records of a header, in short: CRS references set from
// the names the "HC,1,3,0" records gave, deferred records held to the end.
TEST(PxRecordClasses, HeaderGetsReferencesAndDeferredRecordsInLineOrder)
{
    // The first line names CRS 2 and nothing names CRS 7, so the two datum lines cover a known and
    // an unknown reference. The two compound CRS lines are deferred, with a datum line between
    // them that is copied at once.
    const std::vector<std::string> lines = {
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,2,4326,WGS 84,9.0,2020:01:01,EPSG,",
        "HC,1,4,1,Compound Horizontal CRS,5,2,4326,WGS 84",
        "HC,1,4,4,Geodetic Datum,2,6326,World Geodetic System 1984,",
        "HC,1,4,2,Compound Vertical CRS,5,3,5715,MSL depth",
        "HC,1,4,4,Geodetic Datum,7,6326,World Geodetic System 1984,",
        "A1,1,L1,P1,1001,1001,1,12:00:00,1,1,",
        "B6,1,1,1.0,2.0,,,,,",
    };
    Px11Header header;
    std::map<std::int32_t, std::string> names;
    std::vector<std::unique_ptr<PxRecord>> held;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line numbers start at 1, so lines[1] gets number 2. The assertions on LineNumber at the
        // end depend on this.
        auto record = PxRecordFactory::CreateRecord(lines[i], static_cast<std::int32_t>(i + 1), true);
        ASSERT_TRUE(record->Valid) << lines[i];
        // This has to come before the reference is set below, and the naming line has to come
        // before the lines that refer to it, since a name is looked up only once.
        if (auto* crs = dynamic_cast<PxRecord_HC130*>(record.get()))
            names[crs->GetReferenceNumber()] = crs->Entities.at(0).CRSName;
        // Looking up a number that has no name inserts an empty string into the map, which is how
        // the datum for CRS 7 ends up with an empty ReferenceName and no error.
        if (record->IsCRSDefinitionRecord())
            record->SetReference(record->GetReferenceNumber(), names[record->GetReferenceNumber()]);
        // A record moved into held must not be touched again in this pass, so the copy to the
        // header sits in the other branch.
        if (record->IsDeferred())
            held.push_back(std::move(record));
        else
            record->CopyToHeader(header);
    }
    const auto& datums = header.HCRecords.HC_GeodeticDatumDetails;
    ASSERT_EQ(datums.size(), 2u);
    EXPECT_EQ(datums[0].ReferenceNumber, 2);
    EXPECT_EQ(datums[0].ReferenceName, "WGS 84");
    EXPECT_EQ(datums[1].ReferenceNumber, 7);
    EXPECT_EQ(datums[1].ReferenceName, "");
    // Checked before the held records are copied, to show that the deferred lines have not reached
    // the header yet.
    EXPECT_TRUE(header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification.empty());
    EXPECT_TRUE(header.P1Records.P1_ProductionSystemAttributeRecord.empty());

    for (auto& record : held)
        record->CopyToHeader(header);
    ASSERT_EQ(header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification.size(), 1u);
    // The entity keeps the number of the line it came from, although it was copied only after the
    // last line had been read.
    EXPECT_EQ(header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification[0].LineNumber, 2);
    EXPECT_EQ(header.HCRecords.HC_CompoundCRSVerticalCRSIdentification[0].LineNumber, 4);
    EXPECT_EQ(header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification[0].ReferenceNumber, 5);
}

TEST(PxRecordClasses, DataRecordsLeaveTheHeaderAlone)
{
    const std::string lines[] = {
        "A1,1,L1,P1,1001,1001,1,12:00:00,1,1,",
        BlankLine("P1", 27),
        BlankLine("R1", 37),
        BlankLine("S1", 27),
        BlankLine("X1,0", 22),
        BlankLine("X1,1", 22),
        BlankLine("B6", 10),
    };
    for (const std::string& line : lines) {
        // Each line gets a new header, so a list filled by one record cannot be blamed on the
        // next.
        auto record = Decode(line);
        Px11Header header;
        record->CopyToHeader(header);
        // Only A1 of these has a list in the header; the others have none to fill.
        EXPECT_TRUE(header.P1Records.P1_ProductionSystemAttributeRecord.empty()) << line;
        // rfind with position 0 tests whether the line starts with "R1". The result adds one for
        // that line alone, as its 37 fields make two receivers where the others hold one entity.
        EXPECT_EQ(EntityCount(*record), 1u + (line.rfind("R1", 0) == 0)) << line;
    }
    // An M6 line reaches the header, a B6 line does not.
    Px11Header header;
    Decode(BlankLine("M6", 13))->CopyToHeader(header);
    EXPECT_EQ(header.P6Records.P6_SurveyPerimeterPositions.size(), 1u);
}

TEST(PxRecordClasses, AcceptCallsTheHandlerOfTheRecordsOwnType)
{
    CountingHandler handler;
    Decode(BlankLine("R1", 27))->Accept(handler);
    Decode(BlankLine("HC,0,1,0", 9))->Accept(handler);
    // A source record has no counter here, so this call must leave both at one.
    Decode(BlankLine("S1", 27))->Accept(handler);
    EXPECT_EQ(handler.receivers, 1);
    EXPECT_EQ(handler.projects, 1);
}

TEST(PxRecordClasses, UnknownAndForeignIdentifiersGiveTheUnknownRecord)
{
    // "HC" on its own and "HC,9,9,9" show that an HC record is recognised by its numbers as well,
    // not by the two letters alone. An empty line also gives a record object, so callers get a
    // status and not a null pointer.
    for (const std::string line : {"XX,1,2", "", "HC,9,9,9,Nothing", "P2,1", "HC"}) {
        auto record = Decode(line);
        EXPECT_EQ(record->RecordType, UNKNOWN) << line;
        EXPECT_EQ(record->Status, PxStatus::UnrecognisedRecord) << line;
    }
    // A line end directly after the identifier must not become part of it, which matters for a
    // line that has no further fields.
    EXPECT_EQ(PxRecordFactory::FindRecordType("OGP\r\n"), OGP);
    EXPECT_EQ(PxRecordFactory::FindRecordType("N1,1,2"), N11);
}

namespace {

// A value for a field of each kind, in the form the record writers write it back.
std::string SampleField(const Row& field, const Row& record)
{
    // The kind comes from the field table, while the fixed description is a property of the whole
    // record and is taken from the record's row.
    const std::string& kind = field.at("kind");
    if (kind == "FixedDescription")
        return record.at("preset");
    // Uses the length of the field number's text, not its value: field "7" gives 1 + 3 = 4 and
    // field "12" gives 2 + 3 = 5.
    if (kind == "Integer")
        return std::to_string(field.at("field").size() + 3);
    if (kind == "Float")
        return "12.5";
    if (kind == "Date")
        return "2023:02:14";
    if (kind == "Time")
        return "09:30:05";
    if (kind == "Variant")
        return "1001.5";
    if (kind == "REF")
        return "1;2.5;A";
    if (kind == "REFDefinition")
        return "1;1&2;Water depth;3";
    if (kind == "IntegerList")
        return "1&2";
    if (kind == "FloatList")
        return "12.5&25";
    if (kind == "TextList")
        return "A&B";
    if (kind == "DummyField")
        return "";
    // The field number makes the texts of one record differ, so a writer that swapped two text
    // columns would swap them again on the second pass and the two lines would not match.
    return "Text " + field.at("field");
}

// Copies the record's first entity into entity when the record holds entities of its
// class. (One record visit per writer class: a record visit inside the writer visit of
// every record class would make the compiler build each pair.)
template <typename Entity>
bool FirstEntity(PxRecord& record, Entity& entity)
{
    // Stays false when the record's entity class is another one, and entity is then left as it
    // was. The caller uses this to tell a real copy from none.
    bool copied = false;
    VisitRecord(record, [&](auto& typed) {
        // The class comparison is made at compile time, so the assignment is compiled only for
        // record classes whose entities are of type Entity.
        if constexpr (std::is_same_v<Entity, typename std::decay_t<decltype(typed.Entities)>::value_type>) {
            entity = typed.Entities.at(0);
            copied = true;
        }
    });
    return copied;
}

}  // namespace

TEST(PxRecordClasses, WrittenHeaderEntitiesReadBackEqual)
{
    const std::vector<Row> types = ReadTable("record_types.tsv");
    std::map<std::string, std::vector<Row>> fields;
    // The rows keep the order of the table within each record, and the line below is built in that
    // order, so the table must list a record's fields by ascending number.
    for (const Row& field : ReadTable("record_fields.tsv"))
        fields[field.at("record_id")].push_back(field);
    int checked = 0;
    for (const Row& type : types) {
        if (type.at("written") != "yes" || type.at("decode").empty())
            continue;
        const std::string& identifier = type.at("identifier");
        const int identifierFields = static_cast<int>(Utils::Split(identifier, ',', false).size());
        std::string line = identifier;
        for (const Row& field : fields[type.at("id")]) {
            // The identifier already supplies the first fields. For one such as "HC,0,1,0" these
            // are fields 1 to 4, and sample values start at field 5.
            if (std::stoi(field.at("field")) > identifierFields)
                line += "," + SampleField(field, type);
        }
        auto first = Decode(line);
        ASSERT_EQ(first->Status, PxStatus::Ok) << line;
        const int id = std::stoi(type.at("id"));
        // Written from the decoded entity, read back, written again: the same line.
        std::string written, rewritten;
        // The same entity object serves both passes: it is filled from the first record, written,
        // filled again from the record read back, and written once more through the same writer.
        VisitNewWriter(id, [&](auto& entity, PxRecord_out& writer) {
            if (!FirstEntity(*first, entity))
                return;
            written = writer.GetRecordText();
            auto second = Decode(written);
            EXPECT_EQ(second->Status, PxStatus::Ok) << written;
            // If the line read back gives a record of another class, rewritten stays empty and the
            // comparison fails, so the first text cannot be compared with itself.
            if (FirstEntity(*second, entity))
                rewritten = writer.GetRecordText();
        });
        // Catches a writer whose entity type does not match the decoded record. Both texts would
        // then be empty and the equality below would hold without anything having been written.
        EXPECT_FALSE(written.empty()) << identifier;
        EXPECT_EQ(rewritten, written) << identifier;
        ++checked;
    }
    // Guards against a table that yields fewer written types than expected, which would otherwise
    // shorten the loop without a failure. The number has to change when a record type gains or
    // loses its writer.
    EXPECT_EQ(checked, 67);
}
