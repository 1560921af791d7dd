// The X1 relation check: S1 and R1 positions collected as they are read, each X1,0
// and X1,1 record matched against them; and the fixed method tables of the checker.
// No EPSG store is needed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/checks/integrity/Px11X1Check.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace {

using namespace Domain;

Px11::Variant Number(double value) { return Px11::Variant::FromValue(value, Px11::FloatType); }

// The object reference and name are lists in a source record, and this fills each with one entry.
// Receiver below sets single values instead, so the two kinds cannot share one helper.
Px11::P1_FiredEnergySourcePositionRecord Source(const std::string& line, double point, std::int32_t index,
                                                std::int32_t objectReference, const std::string& objectName)
{
    Px11::P1_FiredEnergySourcePositionRecord source;
    source.AcquisitionLineName = line;
    source.AcquisitionPointNumber = Number(point);
    source.IndexNumber = index;
    source.ObjectRefNumber = {objectReference};
    source.ObjectShortName = {objectName};
    return source;
}

Px11::P1_ReceiverPositionRecord Receiver(const std::string& line, double point, std::int32_t index,
                                         std::int32_t objectReference, const std::string& objectName)
{
    Px11::P1_ReceiverPositionRecord receiver;
    receiver.AcquisitionLineName = line;
    receiver.AcquisitionPointNumber = Number(point);
    receiver.IndexNumber = index;
    receiver.ObjectReferenceNumber = objectReference;
    receiver.ObjectShortName = objectName;
    return receiver;
}

// Source 1001 on line "L1" (index 1, object 2 "G1"), receivers 10 to 20 on "R5".
Px11::P1_ReceiverRelationRecord ReceiverRelation()
{
    // The values agree with the receivers filed in RelationCheckTest::SetUp and with the source
    // the tests usually add. A test changes only the fields it is about, and any message then
    // comes from those.
    Px11::P1_ReceiverRelationRecord relation;
    relation.SourceAcquisitionLineName = "L1";
    relation.SourceAcqPointNumber = Number(1001);
    relation.SourceIndexNumber = 1;
    relation.SourceRefNumber = 2;
    relation.SourceShortName = "G1";
    relation.ReceiverAcquisitionLineName = "R5";
    relation.FromReceiverAcqPointNumber = Number(10);
    relation.ToReceiverAcqPointNumber = Number(20);
    relation.ReceiverIndexNumber = 1;
    relation.ReceiverTypeReferenceNumber = 7;
    relation.ReceiverTypeShortName = "N";
    return relation;
}

class RelationCheckTest : public ::testing::Test {
protected:
    // Files only the two ends of the range, 10 and 20. A relation over that range still passes, so
    // the points between them need no position of their own.
    void SetUp() override
    {
        check.AddReceiverRecord(Receiver("R5", 10, 1, 7, "N"));
        check.AddReceiverRecord(Receiver("R5", 20, 1, 7, "N"));
    }

    // Runs the check and also holds it to its contract: the result is true exactly when no message
    // was added. Each test that goes through here verifies this as well.
    std::vector<std::string> CheckReceiverRelation(const Px11::P1_ReceiverRelationRecord& relation)
    {
        std::vector<std::string> messages;
        const bool passed = check.CheckReceiverRelation(relation, messages);
        EXPECT_EQ(passed, messages.empty());
        return messages;
    }

    Px11X1Check check;
};

TEST_F(RelationCheckTest, MatchesTheSourceOfItsLineAndIndex)
{
    // Same point number and index on another line, and filed first. A match that ignored the line
    // would take this source and report both reference 3 and name "G2".
    check.AddSourceRecord(Source("L2", 1001, 1, 3, "G2"));
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G1"));
    EXPECT_TRUE(CheckReceiverRelation(ReceiverRelation()).empty());
}

TEST_F(RelationCheckTest, ReportsObjectReferenceThenObjectName)
{
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G2"));
    Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
    // Now both fields disagree with the filed source: 3 against 2 and "G1" against "G2". The whole
    // vector is compared, so the reference has to be reported before the name.
    relation.SourceRefNumber = 3;
    const std::vector<std::string> expected = {
        "OBJREF given in field 11 Source Ref Number is 3 but OBJREF in matching S1 record is 2",
        "OBJNAME given in field 12 Source Short Name is G1 but OBJNAME in matching S1 record is G2"};
    EXPECT_EQ(CheckReceiverRelation(relation), expected);
}

TEST_F(RelationCheckTest, ReportsAPointWithoutPosition)
{
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G1"));
    // Each case changes the point number alone, so the receivers still match and one message is
    // expected. An unset number appears as the null value -999999999.9, a fraction keeps its
    // decimals and a whole number has none.
    struct Case {
        Px11::Variant point;
        std::string text;
    } cases[] = {{Px11::Variant(), "unable to find S1 record at acquisition point number -999999999.9"},
                 {Number(1001.5), "unable to find S1 record at acquisition point number 1001.5"},
                 {Number(1002), "unable to find S1 record at acquisition point number 1002"}};
    for (const Case& c : cases) {
        Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
        relation.SourceAcqPointNumber = c.point;
        EXPECT_EQ(CheckReceiverRelation(relation), std::vector<std::string>{c.text});
    }
}

TEST_F(RelationCheckTest, ChecksBothEndsOfTheReceiverRange)
{
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G1"));
    Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
    // No receiver 21 is filed. The wrong name "M" is therefore reported only for the "from" end at
    // 10: where no record is found there is nothing to compare, and only the missing position is
    // reported.
    relation.ToReceiverAcqPointNumber = Number(21);
    relation.ReceiverTypeShortName = "M";
    const std::vector<std::string> expected = {
        "OBJNAME given in field 21 Receiver Type Short Name is M but OBJNAME in matching \"from\" R1 record is N",
        "unable to find \"to\" R1 record at acquisition point number 21"};
    EXPECT_EQ(CheckReceiverRelation(relation), expected);
}

TEST_F(RelationCheckTest, FilesTheIntegerNullForASourceWithoutObjects)
{
    Px11::P1_FiredEnergySourcePositionRecord source = Source("L1", 1001, 1, 0, "");
    // With both lists empty there is no first object to take, so the unset integer and an empty
    // name are filed in its place. A relation that leaves the two fields unset then agrees with
    // it.
    source.ObjectRefNumber.clear();
    source.ObjectShortName.clear();
    check.AddSourceRecord(source);
    Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
    relation.SourceRefNumber = App::UnsetIntegerValue;
    relation.SourceShortName.clear();
    EXPECT_TRUE(CheckReceiverRelation(relation).empty());
}

// Thousands of point numbers, negative, whole and halves, three positions each in
// reading order: every point keeps its own positions, and the first of a line and
// index is the match.
TEST_F(RelationCheckTest, MatchesTheFirstPositionOfManyPointNumbers)
{
    constexpr int Points = 5000;
    // Runs in steps of 0.5 from -1000.0 at k = 0 to 1499.5 at k = 4999. Halves are exact in a
    // double, so looking a point up by equality is sound.
    const auto point = [](int k) { return k * 0.5 - 1000.0; };
    // Each pass files all points before the next begins, so the three positions of a point lie
    // 5000 records apart. The first two share line "L1" and index 1 and differ only in object.
    for (const auto& [line, reference, name] : {std::tuple{"L1", 0, "G1"}, std::tuple{"L1", 1, "G2"},
                                                std::tuple{"L2", 2, "G3"}}) {
        for (int k = 0; k < Points; ++k)
            check.AddSourceRecord(Source(line, point(k), 1, k * 3 + reference, name));
    }
    // The reference follows from the point. For 250.5 on "L1", k is 2501 and the reference 7503.
    // For 77.0 on "L2", k is 2154 and the reference 3 * 2154 + 2 = 6464. The value -0.0 has to
    // find the same position as 0.0. The last three miss through an unknown line, a number between
    // two steps and one step past the end.
    struct Case {
        const char* line;
        double point;
        std::int32_t reference;
        const char* name;
        std::vector<std::string> messages;
    } cases[] = {{"L1", 0.0, 6000, "G1", {}},
                 {"L1", -0.0, 6000, "G1", {}},
                 {"L1", -1000.0, 0, "G1", {}},
                 {"L1", -999.5, 3, "G1", {}},
                 {"L1", 250.5, 7503, "G1", {}},
                 {"L2", 1499.5, 14999, "G3", {}},
                 {"L2", 77.0, 6464, "G1",
                  {"OBJNAME given in field 12 Source Short Name is G1 but OBJNAME in matching S1 record is G3"}},
                 {"L3", 77.0, 6464, "G3", {"unable to find S1 record at acquisition point number 77"}},
                 {"L1", 77.25, 0, "G1", {"unable to find S1 record at acquisition point number 77.25"}},
                 {"L1", 1500.0, 0, "G1", {"unable to find S1 record at acquisition point number 1500"}}};
    for (const Case& c : cases) {
        Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
        relation.SourceAcquisitionLineName = c.line;
        relation.SourceAcqPointNumber = Number(c.point);
        relation.SourceRefNumber = c.reference;
        relation.SourceShortName = c.name;
        // The line and point are added to a failure, since the loop would otherwise not show which
        // case it was.
        EXPECT_EQ(CheckReceiverRelation(relation), c.messages) << c.line << " " << c.point;
    }
}

// Positions filed between matches, with names that alternate and come back: each
// match sees every position read before it, a point's first position stays its match,
// and every name keeps its own number.
TEST_F(RelationCheckTest, PositionsReadBetweenMatchesJoinTheirPointsInReadingOrder)
{
    // Varies only the source side. The receiver range stays the one that the fixture filed, so
    // each message returned concerns the source.
    const auto match = [&](const char* line, double point, std::int32_t reference, const char* name) {
        Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
        relation.SourceAcquisitionLineName = line;
        relation.SourceAcqPointNumber = Number(point);
        relation.SourceRefNumber = reference;
        relation.SourceShortName = name;
        return CheckReceiverRelation(relation);
    };
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G1"));
    EXPECT_TRUE(match("L1", 1001, 2, "G1").empty());
    // The point exists by now, but only on "L1". This miss must not be remembered, because the
    // same relation has to succeed once the source of "L2" has been read.
    EXPECT_EQ(match("L2", 1001, 3, "G2"),
              std::vector<std::string>{"unable to find S1 record at acquisition point number 1001"});

    check.AddSourceRecord(Source("L1", 1001, 1, 9, "G9"));  // a second position of the point: not the match
    check.AddSourceRecord(Source("L2", 1001, 1, 3, "G2"));
    check.AddSourceRecord(Source("L1", 1002, 1, 4, "G1"));
    check.AddSourceRecord(Source("L2", 1002, 1, 5, "G2"));
    // The position with reference 9 and name "G9" was filed for the same point, line and index
    // after the first match. Had it replaced the first, two messages would appear here.
    EXPECT_TRUE(match("L1", 1001, 2, "G1").empty());
    EXPECT_TRUE(match("L2", 1001, 3, "G2").empty());
    EXPECT_TRUE(match("L1", 1002, 4, "G1").empty());
    // Reference 5 is right and only the name is wrong. "G1" is known from other positions, so this
    // also shows that names are compared for the matched position and not merely found somewhere.
    EXPECT_EQ(match("L2", 1002, 5, "G1"),
              std::vector<std::string>{
                  "OBJNAME given in field 12 Source Short Name is G1 but OBJNAME in matching S1 record is G2"});
    EXPECT_EQ(match("L1", 1003, 4, "G1"),
              std::vector<std::string>{"unable to find S1 record at acquisition point number 1003"});
}

TEST_F(RelationCheckTest, MatchesASourceRelationAgainstReceiversAndSources)
{
    check.AddSourceRecord(Source("L1", 1001, 1, 2, "G1"));
    // The opposite direction: one receiver against a range of sources. Both ends of the range are
    // 1001, so a single S1 record serves as "from" and "to".
    Px11::P1_SourceRelationRecord relation;
    relation.ReceiverAcquisitionLineName = "R5";
    relation.ReceiverAcqPointNumber = Number(10);
    relation.ReceiverIndexNumber = 1;
    relation.ReceiverTypeReferenceNumber = 7;
    // The only field that disagrees, as the filed receiver is named "N". The source side matches
    // at both ends and must add nothing.
    relation.ReceiverTypeShortName = "X";
    relation.SourceAcquisitionLineName = "L1";
    relation.FromSourceAcqPointNumber = Number(1001);
    relation.ToSourceAcqPointNumber = Number(1001);
    relation.SourceIndexNumber = 1;
    relation.SourceRefNumber = 2;
    relation.SourceShortName = "G1";
    std::vector<std::string> messages;
    EXPECT_FALSE(check.CheckSourceRelation(relation, messages));
    EXPECT_EQ(messages, std::vector<std::string>{"OBJNAME given in field 12 Receiver Type Short Name is X but OBJNAME "
                                                 "in matching R1 record is N"});
}

// The checker's side: switch 20 governs collection and checks; a record read before
// its source finds nothing; positions are collected also where the position check
// does not run.
class CheckerRelationTest : public ::testing::Test {
protected:
    // The checker gets pointers to the fixture's headers and variant data, so it must not outlive
    // the fixture. A checker held in a local variable of the test body is gone before them.
    std::unique_ptr<Px11IntegrityChecker> MakeChecker(bool relationSwitch)
    {
        Px11CheckOptions options;
        options.Switches[20] = relationSwitch;
        return std::make_unique<Px11IntegrityChecker>(1, options, &header, &rejected, &variantData, "");
    }

    static std::unique_ptr<PxRecord_S1> SourceRecord()
    {
        auto record = std::make_unique<PxRecord_S1>("S1", 1);
        record->Entities.push_back(Source("L1", 1001, 1, 2, "G1"));
        return record;
    }

    static std::unique_ptr<PxRecord_X10> RelationRecord(std::int32_t lineNumber)
    {
        auto record = std::make_unique<PxRecord_X10>("X1,0", lineNumber);
        Px11::P1_ReceiverRelationRecord relation = ReceiverRelation();
        // The line number is set in the relation as well as in the record, so both agree whichever
        // of them a message takes it from.
        relation.LineNumber = lineNumber;
        relation.FromReceiverAcqPointNumber = Number(1001);  // collected with the source: not an R1
        relation.ToReceiverAcqPointNumber = Number(1001);
        record->Entities.push_back(relation);
        return record;
    }

    Px11Header header;
    Px11Header rejected;
    PxRecordsVariantData variantData;
};

TEST_F(CheckerRelationTest, ReportsAnX1BeforeItsSource)
{
    auto checker = MakeChecker(true);
    // Checked while nothing has been collected, so the source and both receiver ends are missing.
    // That makes three messages, and they stay as they are: the source read afterwards does not
    // lead to a second check of this record.
    checker->CheckX10Record(*RelationRecord(1));
    checker->CollectRelationPositions(*SourceRecord());
    checker->CheckX10Record(*RelationRecord(3));

    const std::vector<PxRecordErrors>& messages = checker->GetMessages();
    // Three messages for the first record and two for the second, where the source is now found
    // and only the receiver ends are missing.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].lineNumber, 1);
    EXPECT_EQ(messages[0].errors.front().text, "unable to find S1 record at acquisition point number 1001");
    for (std::size_t index = 1; index < 3; ++index)
        EXPECT_EQ(messages[index].lineNumber, 1);
    for (std::size_t index = 3; index < 5; ++index) {
        EXPECT_EQ(messages[index].lineNumber, 3);
        // The receiver ends ask for 1001, the number under which the source was collected. That
        // they are still missing shows that S1 positions are not taken for R1 positions.
        EXPECT_NE(messages[index].errors.front().text.find("R1 record at acquisition point number 1001"),
                  std::string::npos);
    }
}

TEST_F(CheckerRelationTest, NeitherCollectsNorChecksWithSwitch20Off)
{
    auto checker = MakeChecker(false);
    checker->CollectRelationPositions(*SourceRecord());
    // The same relation gives messages with the switch on, since no R1 position exists for it.
    // None here means that the check itself did not run, not that it passed.
    checker->CheckX10Record(*RelationRecord(2));
    EXPECT_FALSE(checker->HasMessages());
}

}  // namespace
