/*
 * Checks the header/data split of record type numbers, the coordinate lookup and unset state of
 * the example structs, and how validation messages end up on a record. The last part drives a stub
 * record through Validate and then RunSecondaryCheck against registries with nothing defined, so
 * each lookup fails and leaves a message. Those messages must move from the two shared registries
 * to the record that caused them, before the next record is validated.
 */
#include "domain/px11/checks/PxFilesDefinitions.h"

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Px11RecordTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Domain::PointConversionExample;
namespace Px11 = Domain::Px11;
using Messages = std::vector<std::string>;

TEST(PxFilesDefinitionsTest, TellsHeaderRecordsFromDataRecords)
{
    for (int recordType : {65, 66, 67, 68, 69, 70, 120, 125, 130})
        EXPECT_FALSE(Domain::IsHeaderRecordType(recordType)) << recordType;
    // 64 and 71 border the run 65 to 70, and 119 and 131 lie next to 120 and 130, so a range
    // widened by one fails here.
    for (int recordType : {0, 1, 45, 59, 60, 64, 71, 119, 131, 137, 138})
        EXPECT_TRUE(Domain::IsHeaderRecordType(recordType)) << recordType;
}

TEST(PxFilesDefinitionsTest, FindsCoordinatesOfTheSourceBeforeTheConversions)
{
    PointConversionExample example;
    EXPECT_EQ(example.pointNumber, -1);
    // An untouched example answers to CRS number 0, so 0 can't serve as a sign that a CRS is
    // missing.
    EXPECT_TRUE(example.HasCRS(0));
    EXPECT_FALSE(example.HasCRS(1));
    EXPECT_EQ(example.GetCoordinates(1), std::make_pair(0.0, 0.0));

    example.crsNumber = 1;
    example.coordinate1 = 10.0;
    example.coordinate2 = 20.0;
    PointConversionExample::Conversion first;
    first.crsNumber = 1;
    first.coordinate1 = 11.0;
    first.coordinate2 = 21.0;
    PointConversionExample::Conversion second;
    second.crsNumber = 2;
    second.coordinate1 = 12.0;
    second.coordinate2 = 22.0;
    // Shares CRS 2 with the one before but has 13.0 instead of 12.0, which shows that the first
    // matching conversion wins.
    PointConversionExample::Conversion third = second;
    third.coordinate1 = 13.0;
    example.conversions = {first, second, third};

    EXPECT_TRUE(example.HasCRS(2));
    EXPECT_FALSE(example.HasCRS(0));
    EXPECT_EQ(example.GetCoordinates(1), std::make_pair(10.0, 20.0));
    EXPECT_EQ(example.GetCoordinates(2), std::make_pair(12.0, 22.0));
    // An unknown CRS gives zeros, the same as a real point at the origin; only HasCRS tells the
    // two apart.
    EXPECT_EQ(example.GetCoordinates(3), std::make_pair(0.0, 0.0));
}

TEST(PxFilesDefinitionsTest, StartsTheExamplesUnset)
{
    const Domain::UOMExample unit;
    EXPECT_EQ(unit.baseValue, Px11::Variant::Null);
    EXPECT_FALSE(unit.baseValueGiven);
    EXPECT_TRUE(unit.conversions.empty());
    const Domain::TRSExample::Conversion time;
    EXPECT_FALSE(time.timeValue.IsPresent());
}

// A relation record: it uses one code when registered and another in its secondary
// check, which the reader runs right after the registration.
class RelationRecord : public Domain::PxRecord {
public:
    RelationRecord() : PxRecord(Px11::X10, "X1,0", 1) {}
    void Decode(bool) override {}
    void RegisterReferences(Domain::PxRecordsRefData& references, Domain::PxRecordsVariantData& dataTypes) override
    {
        references.UseCode(Px11::OBJREF, 4, true);
        dataTypes.GetUnitDataType(6);
    }
    void SecondaryCheck(Domain::PxRecordsRefData& references, Domain::PxRecordsVariantData& dataTypes) override
    {
        // The numbers 4 and 6 at registration and 5 and 7 here differ so that each message reveals
        // the step it came from.
        references.UseCode(Px11::RXREF, 5, true);
        dataTypes.GetTRSDataType(7);
    }
    void Accept(Domain::PxRecordPersistenceHandler&) override {}
    void CopyToHeader(Domain::Px11Header&) override {}
};

TEST(PxFilesDefinitionsTest, KeepsTheRegistrationMessagesOfARecordCheckedAtOnce)
{
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    RelationRecord record;
    record.Validate(references, dataTypes, false);
    // Adds to the messages Validate left on the record rather than replacing them, hence the
    // registration message comes first in each list.
    record.RunSecondaryCheck(references, dataTypes);
    EXPECT_TRUE(record.HasErrors);
    EXPECT_EQ(record.ReferenceErrors, (Messages{"Reference code OBJREF does not have value 4",
                                                "Reference code RXREF does not have value 5"}));
    EXPECT_EQ(record.DataTypeErrors,
              (Messages{"Cannot find data type for UNITREF 6", "Cannot find data type for TRSREF 7"}));
    EXPECT_FALSE(references.HasErrors());
    EXPECT_FALSE(dataTypes.HasErrors());

    // The next record receives only its own messages.
    RelationRecord next;
    next.Validate(references, dataTypes, false);
    // No RXREF message appears because Validate, called with false, leaves the secondary check to
    // the caller.
    EXPECT_EQ(next.ReferenceErrors, Messages{"Reference code OBJREF does not have value 4"});
}

}  // namespace
