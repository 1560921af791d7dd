/*
 * Pins down what the registry of record types, units and references answers after values are set,
 * and which messages a lookup leaves behind. Values go in through the setters; a getter gives back
 * the stored value, or 0 when it finds none. A miss usually adds one text to an error list inside
 * the registry, but several lookups answer 0 silently, and the tests fix which ones do. Each test
 * builds its own registry and checks in order, since messages pile up between calls until they are
 * taken.
 */
#include "domain/px11/checks/PxRecordsVariantData.h"

#include "domain/px11/types/Px11DataTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Domain::PxRecordsVariantData;
namespace Px11 = Domain::Px11;
using Messages = std::vector<std::string>;

// Stands for an empty number field. Unit lookups refuse it as a key, while reference lookups treat
// it as a number like the others and print it as "<blank>".
constexpr int Blank = INT_MIN;

// Taking also empties the registry's list, so each expectation sees just the messages added since
// the previous call.
Messages Take(PxRecordsVariantData& registry)
{
    Messages taken;
    registry.TakeErrors(taken);
    return taken;
}

TEST(PxRecordsVariantDataTest, LooksUpDataTypesWithTheTablesKindText)
{
    PxRecordsVariantData registry;
    registry.SetUnitDataType(3, Px11::FloatType);
    // A second type for the same unit replaces the first without a message, so the lookup below
    // gives the integer type.
    registry.SetUnitDataType(3, Px11::IntegerType);
    registry.SetUnitDataType(-4, Px11::TextType);
    EXPECT_EQ(registry.GetUnitDataType(3), Px11::IntegerType);
    EXPECT_EQ(registry.GetUnitDataType(-4), Px11::TextType);
    EXPECT_FALSE(registry.HasErrors());

    // From here on six lookups fail. Each adds its message in call order and repeats are kept,
    // which is why "UNITREF is blank" is expected twice.
    EXPECT_EQ(registry.GetUnitDataType(12), 0);
    EXPECT_EQ(registry.GetUnitDataType(Blank), 0);
    // A blank unit number registered is still never found.
    registry.SetUnitDataType(Blank, Px11::FloatType);
    EXPECT_EQ(registry.GetUnitDataType(Blank), 0);
    EXPECT_EQ(registry.GetObservationDataType(Blank), 0);
    EXPECT_EQ(registry.GetPositionRecordPointNumberDataType(2), 0);
    EXPECT_EQ(registry.GetAttributeRecordPointNumberDataType(1), 0);
    EXPECT_EQ(Take(registry), (Messages{"Cannot find data type for UNITREF 12", "UNITREF is blank",
                                        "UNITREF is blank", "obsid is blank",
                                        "Cannot find data type for position record point number type 2",
                                        "Cannot find data type for attribute record type point number type 1"}));
}

// The two texts differ in how the missing key is printed: as its number, or as "<blank>".
TEST(PxRecordsVariantDataTest, LooksUpReferencesWithTheTablesTwoTexts)
{
    PxRecordsVariantData registry;
    // A blank reference is a valid key here, unlike a blank unit number: it can be set and found
    // again.
    registry.SetCRSDimensions(Blank, 2);
    EXPECT_EQ(registry.GetCRSDimensions(Blank), 2);
    registry.SetGNSSReceiverTRS(1, 3);
    EXPECT_EQ(registry.GetGNSSReceiverTRS(1), 3);
    EXPECT_FALSE(registry.HasErrors());

    EXPECT_EQ(registry.GetCRSDimensions(12), 0);
    EXPECT_EQ(registry.GetGNSSReceiverTRS(Blank), 0);
    EXPECT_EQ(registry.GetStreamerVessel(-7), 0);
    EXPECT_EQ(registry.GetRelationReceiverRecordType(4), 0);
    EXPECT_EQ(Take(registry), (Messages{"Cannot find dimensions for CRSREF 12",
                                        "Cannot find TRSREF for GNSSREF <blank>",
                                        "Cannot find vessel ref for streamer -7",
                                        "Cannot find receiver record type for relation record type 4"}));
}

// Slots count from 1. Setting a slot outside the range is dropped without a message, and the loss
// shows up when that slot is read.
TEST(PxRecordsVariantDataTest, KeepsCRSsPerSlotAndNeverIndexesOutsideTheSlots)
{
    PxRecordsVariantData registry;
    registry.SetPositionRecordCRS(3, 1, 10);
    registry.SetPositionRecordCRS(3, 3, 30);
    // Position records have slots 1 to 3, so 4 here and 0 below store nothing and must not disturb
    // the neighbouring slots.
    registry.SetPositionRecordCRS(3, 4, 40);
    registry.SetPositionRecordCRS(3, 0, 99);
    // Slot 3 exists for position records but not for preplot records, so this value is dropped and
    // the lookup further down fails.
    registry.SetPreplotRecordCRS(1, 3, 30);
    registry.SetSurveyPerimeterCRS(1, 2, 20);
    EXPECT_EQ(registry.GetPositionRecordCRS(3, 1), 10);
    EXPECT_EQ(registry.GetPositionRecordCRS(3, 3), 30);
    EXPECT_EQ(registry.GetSurveyPerimeterCRS(1, 2), 20);
    EXPECT_FALSE(registry.HasErrors());

    // Slot 2 is in range but was never set; it gives the same text as slots 4 and 0, because the
    // message names the record type and not the slot.
    EXPECT_EQ(registry.GetPositionRecordCRS(3, 2), 0);
    EXPECT_EQ(registry.GetPositionRecordCRS(3, 4), 0);
    EXPECT_EQ(registry.GetPositionRecordCRS(3, 0), 0);
    EXPECT_EQ(registry.GetPreplotRecordCRS(1, 3), 0);
    // A slot number this large must be turned away before it is used as an index.
    EXPECT_EQ(registry.GetReceiverRecordCRS(Blank, INT_MAX), 0);
    EXPECT_EQ(Take(registry), (Messages{"Cannot find CRSREF for position record type 3",
                                        "Cannot find CRSREF for position record type 3",
                                        "Cannot find CRSREF for position record type 3",
                                        "Cannot find CRSREF for preplot record type 1",
                                        "Cannot find CRSREF for receiver record type <blank>"}));
}

// The dimensions of the CRS decide the outcome. An order above them answers 0 silently, an order
// within them but without a type is reported, and a CRS without dimensions gets the dimensions
// message instead.
TEST(PxRecordsVariantDataTest, FindsAxisDataTypesOnlyForExistingCoordinates)
{
    PxRecordsVariantData registry;
    registry.SetCRSDimensions(5, 2);
    registry.SetCRSAxisDataType(5, 1, Px11::DegreeMinuteSecondHemisphereType);
    registry.SetCRSAxisDataType(5, 2, Px11::DegreeMinuteSecondHemisphereType);
    registry.SetCRSAxisDataType(5, 0, Px11::TextType);
    registry.SetCRSAxisDataType(5, 4, Px11::TextType);
    EXPECT_EQ(registry.GetCRSAxisDataType(5, 1), Px11::DegreeMinuteSecondHemisphereType);
    // CRS 5 has 2 dimensions, so orders 3 and 4 name no coordinate and a missing type is no error,
    // even though a type was set for order 4.
    EXPECT_EQ(registry.GetCRSAxisDataType(5, 3), 0);
    EXPECT_EQ(registry.GetCRSAxisDataType(5, 4), 0);
    EXPECT_FALSE(registry.HasErrors());

    // With 3 dimensions, order 3 becomes a real coordinate, so the lookup that was silent above
    // now reports its missing type.
    registry.SetCRSDimensions(5, 3);
    EXPECT_EQ(registry.GetCRSAxisDataType(5, 3), 0);
    EXPECT_EQ(registry.GetCRSAxisDataType(8, 1), 0);
    EXPECT_EQ(registry.GetCRSAxisDataType(Blank, 1), 0);
    EXPECT_EQ(Take(registry), (Messages{"Cannot find data type for CRSREF 5 coord order 3",
                                        "Cannot find dimensions for CRSREF 8",
                                        "Cannot find dimensions for CRSREF <blank>"}));
}

// These setters check the type when it is set, so a message can be waiting before the first
// lookup.
TEST(PxRecordsVariantDataTest, ChecksThePreplotSlotsAndReportsUnsetOnes)
{
    PxRecordsVariantData registry;
    // Text is accepted for the preplot point number but kept as the float type, so a reader gets a
    // numeric type back.
    registry.SetPreplotPointNumberDataType(Px11::TextType);
    EXPECT_FALSE(registry.HasErrors());
    EXPECT_EQ(registry.GetPreplotPointNumberDataType(), Px11::FloatType);

    // A type that is complained about is stored all the same: the lookup returns Boolean and adds
    // no second message.
    registry.SetPreplotPointNumberDataType(Px11::BooleanType);
    EXPECT_EQ(Take(registry), Messages{"Expected numeric data type for preplot number, but was Boolean"});
    EXPECT_EQ(registry.GetPreplotPointNumberDataType(), Px11::BooleanType);
    EXPECT_FALSE(registry.HasErrors());

    registry.SetPreplotDistanceIntervalDataType(Px11::TextType);
    // 0 is also the answer for "not set". Setting it is reported as "<unknown>", and the lookup
    // then reports it as missing, so two sets and one lookup give three messages.
    registry.SetPreplotDistanceIntervalDataType(0);
    EXPECT_EQ(registry.GetPreplotDistanceIntervalDataType(), 0);
    EXPECT_EQ(Take(registry), (Messages{"Expected numeric data type for preplot distance interval, but was Text",
                                        "Expected numeric data type for preplot distance interval, but was <unknown>",
                                        "Cannot find data type for preplot distance interval"}));

    EXPECT_EQ(registry.GetPreplotAngleDataType(), 0);
    EXPECT_EQ(registry.GetMagneticVariationDataType(), 0);
    EXPECT_EQ(registry.GetGeneralEventTimeDataType(), 0);
    EXPECT_EQ(registry.GetReceiverGroupNumberDataType(), 0);
    // Five lookups but four messages: an unset angular offset of streamer steering answers 0
    // silently.
    EXPECT_EQ(registry.GetStreamerSteeringAngularOffsetDataType(), 0);
    EXPECT_EQ(Take(registry), (Messages{"Cannot find data type for preplot angle",
                                        "Cannot find data type for magnetic variation",
                                        "Cannot find data type for general event data time",
                                        "Cannot find data type for receiver group number"}));
    registry.SetStreamerSteeringAngularOffsetDataType(Px11::FloatType);
    EXPECT_EQ(registry.GetStreamerSteeringAngularOffsetDataType(), Px11::FloatType);
}

// The first TRS set for a vessel is remembered apart from the table by vessel. Setting vessel 1
// again from 3 to 5 changes its table entry, while the first vessel's TRS stays 3.
TEST(PxRecordsVariantDataTest, KeepsTheFirstVesselsTRS)
{
    PxRecordsVariantData registry;
    // Asking before a vessel is set gives 0 without a message, as the check at the end confirms.
    EXPECT_EQ(registry.GetFirstVesselTRS(), 0);
    registry.SetVesselTRS(1, 3);
    registry.SetVesselTRS(2, 4);
    registry.SetVesselTRS(1, 5);
    EXPECT_EQ(registry.GetFirstVesselTRS(), 3);
    EXPECT_EQ(registry.GetVesselTRS(2), 4);
    EXPECT_EQ(registry.GetVesselTRS(1), 5);
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsVariantDataTest, AnswersOptionalReferencesOnceSet)
{
    PxRecordsVariantData registry;
    EXPECT_EQ(registry.GetMagneticVariationCRS(), 0);
    EXPECT_EQ(registry.GetTidalDatumTRS(), 0);
    EXPECT_EQ(Take(registry),
              (Messages{"Cannot find CRSREF for magnetic variation", "Cannot find TRSREF for tidal datum"}));
    registry.SetMagneticVariationCRS(2);
    // Being set is independent of the value: a blank reference replaces 2 and comes back as it is,
    // with no message, where an unset one gives 0 and a message.
    registry.SetMagneticVariationCRS(Blank);
    registry.SetTidalDatumTRS(1);
    EXPECT_EQ(registry.GetMagneticVariationCRS(), Blank);
    EXPECT_EQ(registry.GetTidalDatumTRS(), 1);
    EXPECT_FALSE(registry.HasErrors());
}

TEST(PxRecordsVariantDataTest, TypesGunVolumesByTheirUnit)
{
    PxRecordsVariantData registry;
    registry.SetUnitDataType(7, Px11::FloatType);
    registry.SetGunVolumeUnit(2, 7);
    EXPECT_EQ(registry.GetGunVolumeDataType(2), Px11::FloatType);
    // The message is there before the gun volume is looked up, so the setter itself resolves the
    // unit to its data type. The type of a unit therefore has to be registered before the gun
    // volume that uses it.
    registry.SetGunVolumeUnit(3, Blank);
    EXPECT_EQ(Take(registry), Messages{"UNITREF is blank"});
    // Location 3 is known with type 0, so the lookup stays silent; the failure was already
    // reported when it was set. Location 4 was never set and gets a message of its own.
    EXPECT_EQ(registry.GetGunVolumeDataType(3), 0);
    EXPECT_FALSE(registry.HasErrors());
    EXPECT_EQ(registry.GetGunVolumeDataType(4), 0);
    EXPECT_EQ(Take(registry), Messages{"Cannot find data type for gun volume for gun location 4"});
}

}  // namespace
