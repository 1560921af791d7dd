/*
 * Checks what the entity classes hold when new, which member GetEPSGCode returns for each record
 * type, and that copies do not share their lists. Most tests make one entity, set a few members
 * and read them back. The test over all record types instead builds a table from id to code, then
 * has VisitNewEntity make a blank entity for each id and compares the two. The blank values
 * (integer null, the same number as a double, a space, 0.0) differ by kind of field and are pinned
 * here.
 */
#include "domain/px11/header/Px11EntityVisit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

using namespace Domain::Px11;

namespace {

constexpr std::int32_t IntegerNull = App::UnsetIntegerValue;
// Any value would do that is neither 0 nor the integer null, the two answers a blank entity can
// give.
constexpr std::int32_t SomeCode = 4326;

// What GetEPSGCode of a new entity returns once only the given member holds SomeCode.
template <typename Entity>
std::int32_t CodeFrom(std::int32_t Entity::*member)
{
    // All other members keep their starting values, so a GetEPSGCode that read the wrong one would
    // not return SomeCode.
    Entity entity;
    entity.*member = SomeCode;
    return entity.GetEPSGCode();
}

}  // namespace

TEST(Px11Entity, NewProjectNameHoldsItsPresetEmptyTextsAndZeroDates)
{
    const HC_ProjectName entity;
    EXPECT_EQ(entity.RecordType, HC010);
    EXPECT_EQ(entity.Description, "Project Name");
    EXPECT_EQ(entity.ProjectIdentifier, "");
    EXPECT_EQ(entity.ProjectName, "");
    // Dates start at 0.0, unlike the Float fields further down, which start at the integer null as
    // a double.
    EXPECT_EQ(entity.StartDateOfProject, 0.0);
    EXPECT_EQ(entity.EndDateOfProject, 0.0);
}

TEST(Px11Entity, EntityMadeInMemoryHasEmptyBaseMembers)
{
    HC_CoordinateReferenceSystemImplicitIdentification entity;
    EXPECT_EQ(entity.LineText, "");
    EXPECT_EQ(entity.LineNumber, 0);
    EXPECT_EQ(entity.ReferenceNumber, 0);
    EXPECT_EQ(entity.ReferenceName, "");
    EXPECT_EQ(entity.AuxText, "");

    entity.SetAuxText("10.076");
    EXPECT_EQ(entity.AuxText, "10.076");

    // The four arguments are line text, line number, reference number and reference name. The
    // numbers 12 and 3 differ, so that a swap of the two would show.
    const HC_CoordinateReferenceSystemImplicitIdentification read("HC,1,3,0,...", 12, 3, "WGS 84");
    EXPECT_EQ(read.LineText, "HC,1,3,0,...");
    EXPECT_EQ(read.LineNumber, 12);
    EXPECT_EQ(read.ReferenceNumber, 3);
    EXPECT_EQ(read.ReferenceName, "WGS 84");
}

TEST(Px11Entity, CoordinateAxisDetailsGivesItsAxisCodeNotTheCoordinateOrder)
{
    HC_CoordinateAxisDetails entity;
    EXPECT_EQ(entity.Description, "Coordinate System Axis n");
    entity.CRSNumber = 1;
    entity.CoordinateOrder = 2;
    // Code 1 equals the CRS number, so this step only rules out the coordinate order, 2. The code
    // 9906 below differs from both.
    entity.EPSGCoordinateAxisCode = 1;
    EXPECT_EQ(entity.GetEPSGCode(), 1);
    entity.EPSGCoordinateAxisCode = 9906;
    EXPECT_EQ(entity.GetEPSGCode(), 9906);
}

TEST(Px11Entity, CompoundHorizontalCRSGivesItsCodeNotTheCRSNumbers)
{
    HC_CompoundCRSHorizontalCRSIdentification entity;
    // Three different values, so that returning either CRS number in place of the code fails.
    entity.CompoundCRSNumber = 4;
    entity.HorizontalCRSNumber = 1;
    entity.EPSGHorizontalCRSCode = 23031;
    EXPECT_EQ(entity.GetEPSGCode(), 23031);
}

TEST(Px11Entity, EveryRecordTypeGivesItsOwnEPSGCodeMemberOrZero)
{
    // Keyed by record type id, for the classes that return a member of their own. An id that is
    // not a key, such as 31, must give the base's 0.
    const std::map<int, std::int32_t> overrides = {
        {10, CodeFrom(&HC_UnitsofMeasureDefinition::EPSGUnitCode)},
        {14, CodeFrom(&HC_CoordinateReferenceSystemImplicitIdentification::EPSGCRSCode)},
        {15, CodeFrom(&HC_CoordinateReferenceSystemDetails_ExplicitDefinition::EPSGCRSCode)},
        {16, CodeFrom(&HC_CompoundCRSHorizontalCRSIdentification::EPSGHorizontalCRSCode)},
        {17, CodeFrom(&HC_CompoundCRSVerticalCRSIdentification::EPSGVerticalCRSCode)},
        {18, CodeFrom(&HC_BaseGeographicCRSDetails::EPSGBaseGeographicCRSCode)},
        {19, CodeFrom(&HC_GeodeticDatumDetails::EPSGDatumCode)},
        {20, CodeFrom(&HC_PrimeMeridianDetails::EPSGPrimeMeridianCode)},
        {21, CodeFrom(&HC_EllipsoidDetails::EPSGEllipsoidCode)},
        {22, CodeFrom(&HC_VerticalDatumDetails::EPSGDatumCode)},
        {23, CodeFrom(&HC_EngineeringDatumDetails::EPSGDatumCode)},
        {24, CodeFrom(&HC_MapProjectionDetails::EPSGCoordinateOperationCode)},
        {25, CodeFrom(&HC_ProjectionMethodDetails::EPSGCoordinateOperationMethodCode)},
        {26, CodeFrom(&HC_ProjectionParameterDetails::EPSGCoordinateOperationParameterCode)},
        {27, CodeFrom(&HC_CoordinateSystemDetails::EPSGCoordinateSystemCode)},
        {28, CodeFrom(&HC_CoordinateAxisDetails::EPSGCoordinateAxisCode)},
        {29, CodeFrom(&HC_CoordinateTransformationImplicitIdentification::EPSGCoordinateOperationCode)},
        {30, CodeFrom(&HC_CoordinateTransformationName::EPSGCoordinateOperationCode)},
        {32, CodeFrom(&HC_CoordinateTransformationMethodDetails::CoordinateOperationMethodCode)},
        {33, CodeFrom(&HC_TransformationParameterFileDetails::CoordinateOperationParameterCode)},
        {34, CodeFrom(&HC_TransformationParameterDetails::CoordinateOperationParameterCode)},
    };
    // A map drops a repeated key without a word, so an id typed twice would make it smaller than
    // the 21 rows written above.
    ASSERT_EQ(overrides.size(), 21u);
    for (const auto& [id, code] : overrides)
        EXPECT_EQ(code, SomeCode) << "record type " << id;

    // Counted inside the callback, so that a visit that reports success without calling it is
    // noticed as well.
    int visited = 0;
    for (int id = 1; id < RecordTypeCount; ++id) {
        // The callback is generic because each id hands it an entity of a different class.
        const bool found = VisitNewEntity(id, [&](const auto& entity) {
            ++visited;
            // Ties the id to the class made for it: a class listed under a neighbour's id fails
            // here.
            EXPECT_EQ(entity.RecordType, id);
            // An overriding class returns its member, which starts at the integer null.
            EXPECT_EQ(entity.GetEPSGCode(), overrides.count(id) ? IntegerNull : 0) << "record type " << id;
        });
        EXPECT_TRUE(found) << "record type " << id;
    }
    // Ids run from 1 to RecordTypeCount - 1, so 138 visits mean a RecordTypeCount of 139. A new
    // record type changes this number, and the table above too if it has an EPSG code of its own.
    EXPECT_EQ(visited, 138);
    // Ids outside the range, on either side, are refused with false; 0 stands for no record.
    EXPECT_FALSE(VisitNewEntity(0, [](const auto&) {}));
    EXPECT_FALSE(VisitNewEntity(RecordTypeCount, [](const auto&) {}));
    EXPECT_FALSE(VisitNewEntity(-1, [](const auto&) {}));

    // The source and target CRS codes of a transformation are not its EPSG code.
    HC_CoordinateTransformationDetails details;
    details.SourceCRSEPSGCode = 4230;
    details.TargetCRSEPSGCode = 4326;
    EXPECT_EQ(details.GetEPSGCode(), 0);
}

TEST(Px11Entity, NewPositionRecordHoldsNothing)
{
    const P1_PositionRecord entity;
    // Pointers to members let one loop check all the Variant fields. A Variant field added to the
    // class has to be added here by hand, as the size check below only counts this list.
    const Variant P1_PositionRecord::*variants[] = {
        &P1_PositionRecord::AcquisitionPointNumber, &P1_PositionRecord::PreplotPointNumber,
        &P1_PositionRecord::Time, &P1_PositionRecord::CRSACoordinate1, &P1_PositionRecord::CRSACoordinate2,
        &P1_PositionRecord::CRSACoordinate3, &P1_PositionRecord::CRSBCoordinate1,
        &P1_PositionRecord::CRSBCoordinate2, &P1_PositionRecord::CRSBCoordinate3,
        &P1_PositionRecord::CRSCCoordinate1, &P1_PositionRecord::CRSCCoordinate2,
        &P1_PositionRecord::CRSCCoordinate3,
        &P1_PositionRecord::ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate,
        &P1_PositionRecord::ErrorEllipseHorizontalSemiMinorAxis,
        &P1_PositionRecord::ErrorEllipseHorizontalAzimuth,
        &P1_PositionRecord::ErrorEllipseVerticalAxisOrHeightErrorEstimate,
    };
    EXPECT_EQ(std::size(variants), 16u);
    for (const auto member : variants) {
        // Blank means absent in all three ways of asking: no value present, no number, and data
        // type 0.
        EXPECT_FALSE((entity.*member).IsPresent());
        EXPECT_FALSE((entity.*member).HasNumber());
        EXPECT_EQ((entity.*member).GetDataType(), 0);
    }
    for (const auto member : {&P1_PositionRecord::AdditionalQualityMeasures, &P1_PositionRecord::AdditionalDataFields}) {
        // The extension fields keep their own Present flag beside the list, so both have to be
        // looked at: an empty list alone would not show that the flag is down.
        EXPECT_FALSE((entity.*member).Present);
        EXPECT_TRUE((entity.*member).Values.empty());
    }
    EXPECT_TRUE(entity.ObjectRefNumber.empty());
    EXPECT_TRUE(entity.ObjectShortName.empty());
    EXPECT_EQ(entity.DummyField, "");
    EXPECT_EQ(entity.RecordVersion, IntegerNull);
}

TEST(Px11Entity, NumbersAndCharactersStartAtTheirBlankFieldValues)
{
    const HC_GeographicExtent extent;
    // The lowest 32-bit integer, which a double holds exactly, so comparing with == is sound here.
    EXPECT_EQ(extent.BoundingBoxWesternmostLongitude, -2147483648.0);
    EXPECT_EQ(extent.BoundingBoxNorthernmostLatitude, -2147483648.0);

    const P2_SourceFiredEventandGunFiringData gun;
    // A blank character field is a space, not a zero character.
    EXPECT_EQ(gun.GunMode, ' ');
    EXPECT_EQ(gun.DetectMode, ' ');
    EXPECT_EQ(gun.AutoFire, ' ');
    EXPECT_EQ(gun.GunNumber, IntegerNull);
    EXPECT_EQ(gun.GunDelay, -2147483648.0);
}

TEST(Px11Entity, RepeatedFieldNamesGiveDistinctMembers)
{
    HC_UnitsofMeasureDefinition unit;
    EXPECT_EQ(unit.Description, "Unit of Measure");
    // The record has two fields called Description. The preset one keeps the name, and writing the
    // other must leave it alone.
    unit.UnitDescription = "metre";
    EXPECT_EQ(unit.Description, "Unit of Measure");

    P2_TidalCorrectionCorrectionData tide;
    tide.Correction = 1.5;
    // Set after Correction: if the two names reached one member, Correction would read 0.25
    // instead of 1.5.
    tide.GroupCorrection = 0.25;
    EXPECT_EQ(tide.Correction, 1.5);
    // Left unset, this one reads 0.0 and not the Float blank of the gun data above.
    EXPECT_EQ(tide.TimeOffset, 0.0);

    const P6_FileContentsDescription contents;
    EXPECT_EQ(contents.Description, "File Contents Description");
    EXPECT_EQ(contents.ContentsDescription, "");
}

TEST(Px11Entity, CopyOwnsItsLists)
{
    HC_SurveyDescription survey;
    survey.NumericCountryCodes = {826, 578};
    survey.TextCountryCodes = {"GB", "NO"};
    HC_SurveyDescription copy = survey;
    // One list is made longer and the other has an element overwritten, since either change would
    // reach the original if the storage were shared.
    copy.NumericCountryCodes.push_back(208);
    copy.TextCountryCodes[0] = "DK";
    EXPECT_EQ(survey.NumericCountryCodes, (std::vector<std::int32_t>{826, 578}));
    EXPECT_EQ(survey.TextCountryCodes, (std::vector<std::string>{"GB", "NO"}));

    P1_P1S1PositionRecordTypeDefinitions definition;
    // The name is the third of the parts between semicolons, as the check on "Water depth" below
    // relies on.
    definition.RecordExtensionFieldDefinition.push_back(REFDefinition::FromText("1;1;Water depth;3"));
    P1_P1S1PositionRecordTypeDefinitions assigned;
    // Goes through the assignment operator, where the survey above went through the copy
    // constructor.
    assigned = definition;
    assigned.RecordExtensionFieldDefinition.clear();
    // Must hold before element 0 is read, hence an assertion that ends the test.
    ASSERT_EQ(definition.RecordExtensionFieldDefinition.size(), 1u);
    EXPECT_EQ(definition.RecordExtensionFieldDefinition[0].Name, "Water depth");

    P1_PositionRecord position;
    position.AdditionalDataFields = REF::FromText("1;2");
    P1_PositionRecord positionCopy = position;
    // Emptying the copy's values must leave both of the values read from "1;2" in the original.
    positionCopy.AdditionalDataFields.Values.clear();
    EXPECT_EQ(position.AdditionalDataFields.Values.size(), 2u);
}
