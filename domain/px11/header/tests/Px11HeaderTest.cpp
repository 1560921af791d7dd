/*
 * Checks the CRS queries of the header, the record types its four containers cover, and that
 * clearing one container leaves the rest. Two helpers build the CRS entities; each test pushes
 * them into the HC vectors in a chosen order, as the queries search in that order, and asks by CRS
 * number. Towing counts and axis order are not exercised here.
 */
#include "domain/px11/header/Px11Header.h"

#include <gtest/gtest.h>

using namespace Domain;
using Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition;
using Px11::HC_CoordinateReferenceSystemImplicitIdentification;

namespace {

HC_CoordinateReferenceSystemImplicitIdentification Identification(int crsNumber, int code, const std::string& name)
{
    // The line number follows from the CRS number, 20 + 2 = 22 for CRS 2, so a found entity can be
    // traced back to the one it was copied from.
    HC_CoordinateReferenceSystemImplicitIdentification entity("HC,1,3,0," + name, 20 + crsNumber);
    entity.CRSNumber = crsNumber;
    entity.EPSGCRSCode = code;
    entity.CRSName = name;
    entity.VersionOfEPSGCompliantDatabaseReferenced = "10.076";
    entity.DateOfEPSGCompliantDatabaseReferenced = 46000.0;
    entity.SourceOfEPSGCompliantDatabaseReferenced = "EPSG";
    entity.AnyOtherDetails = name + " details";
    return entity;
}

HC_CoordinateReferenceSystemDetails_ExplicitDefinition Details(int crsNumber, int typeCode)
{
    // Only the two members that HasCRSOfType compares are set; the rest stay blank.
    HC_CoordinateReferenceSystemDetails_ExplicitDefinition entity;
    entity.CRSNumber = crsNumber;
    entity.CRSTypeCode = typeCode;
    return entity;
}

}  // namespace

TEST(Px11Header, ContainersCoverEveryHeaderRecordTypeAndNoDataRecord)
{
    // The ranges hold 45, 19, 48 and 7 types, 119 together. With the 19 data record types between
    // them that makes the 138 ids above 0.
    EXPECT_EQ(Px11HeaderRecordsHC::FirstRecordType, 1);
    EXPECT_EQ(Px11HeaderRecordsHC::LastRecordType, 45);
    EXPECT_EQ(Px11HeaderRecordsP1::FirstRecordType, 46);
    EXPECT_EQ(Px11HeaderRecordsP1::LastRecordType, 64);
    EXPECT_EQ(Px11HeaderRecordsP2::FirstRecordType, 72);
    EXPECT_EQ(Px11HeaderRecordsP2::LastRecordType, 119);
    EXPECT_EQ(Px11HeaderRecordsP6::FirstRecordType, 132);
    EXPECT_EQ(Px11HeaderRecordsP6::LastRecordType, 138);

    // Ids 0, 65 to 71 (P1, R1, S1, X1, E2) and 120 to 131 (T2, B6) have no vector.
    auto inContainer = [](int id) {
        auto in = [id](int first, int last) { return first <= id && id <= last; };
        return in(Px11HeaderRecordsHC::FirstRecordType, Px11HeaderRecordsHC::LastRecordType) ||
               in(Px11HeaderRecordsP1::FirstRecordType, Px11HeaderRecordsP1::LastRecordType) ||
               in(Px11HeaderRecordsP2::FirstRecordType, Px11HeaderRecordsP2::LastRecordType) ||
               in(Px11HeaderRecordsP6::FirstRecordType, Px11HeaderRecordsP6::LastRecordType);
    };
    // Asks the question for every id, so a gap or an overlap with the data records shows up even
    // if the bounds above were changed along with the containers.
    for (int id = 0; id < Px11::RecordTypeCount; ++id) {
        const bool dataRecord = id == 0 || (65 <= id && id <= 71) || (120 <= id && id <= 131);
        EXPECT_EQ(inContainer(id), !dataRecord) << "record type " << id;
    }

    // One or two vectors of each container stand for the rest: a new header starts with no
    // entities.
    const Px11Header header;
    EXPECT_TRUE(header.HCRecords.HC_AdditionalInformation.empty());
    EXPECT_TRUE(header.HCRecords.HC_FileIdentificationRecord.empty());
    EXPECT_TRUE(header.P1Records.P1_PreplotLine_SpiralSegmentRecord.empty());
    EXPECT_TRUE(header.P2Records.P2_CorrectionSourceRawDataHeader.empty());
    EXPECT_TRUE(header.P6Records.P6_SurveyPerimeterPositions.empty());
}

TEST(Px11Header, EmptyHeaderAnswersNoAndLeavesTheCallersEntity)
{
    const Px11Header header;
    // Filled in, and with the very number that is asked for, so that blanking or part-writing the
    // caller's entity on a miss would be seen.
    auto identification = Identification(7, 32631, "WGS 84 / UTM zone 31N");
    const auto before = identification;

    EXPECT_FALSE(header.FindCRSIdentification(7, identification));
    EXPECT_EQ(identification.CRSName, before.CRSName);
    EXPECT_EQ(identification.EPSGCRSCode, before.EPSGCRSCode);
    EXPECT_EQ(identification.LineText, before.LineText);
    // Covers the codes 1 to 7, beyond the two that have a query of their own.
    for (int type = 1; type <= 7; ++type)
        EXPECT_FALSE(header.HasCRSOfType(type, 7));
    EXPECT_FALSE(header.IsProjectedCRS(7));
    EXPECT_FALSE(header.IsEngineeringCRS(7));
}

TEST(Px11Header, FindCRSIdentificationCopiesTheFirstEntityOfTheNumberWhole)
{
    Px11Header header;
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(Identification(1, 23031, "ED50 / UTM zone 31N"));
    auto first = Identification(2, 4230, "ED50");
    // These base members are set by hand to values other than their blanks, so that a copy of the
    // derived fields alone would fail below.
    first.ReferenceNumber = 2;
    first.ReferenceName = "ED50";
    first.SetAuxText("10.076");
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(first);
    // Has the number 2 as well but comes later, so it must lose to "ED50" before it.
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(Identification(2, 4326, "WGS 84"));

    // Starts blank, so the values checked below can only have come from the header. Only
    // Description would be there without a copy, being preset by the class.
    HC_CoordinateReferenceSystemImplicitIdentification found;
    ASSERT_TRUE(header.FindCRSIdentification(2, found));
    EXPECT_EQ(found.CRSName, "ED50");
    EXPECT_EQ(found.EPSGCRSCode, 4230);
    EXPECT_EQ(found.CRSNumber, 2);
    EXPECT_EQ(found.LineText, "HC,1,3,0,ED50");
    // 20 + 2 from the helper.
    EXPECT_EQ(found.LineNumber, 22);
    EXPECT_EQ(found.ReferenceNumber, 2);
    EXPECT_EQ(found.ReferenceName, "ED50");
    EXPECT_EQ(found.AuxText, "10.076");
    EXPECT_EQ(found.VersionOfEPSGCompliantDatabaseReferenced, "10.076");
    EXPECT_EQ(found.DateOfEPSGCompliantDatabaseReferenced, 46000.0);
    EXPECT_EQ(found.SourceOfEPSGCompliantDatabaseReferenced, "EPSG");
    EXPECT_EQ(found.AnyOtherDetails, "ED50 details");
    EXPECT_EQ(found.Description, "CRS Number/EPSG Code/Name/Source");
}

TEST(Px11Header, CRSTypeQueriesFindEveryTypeOfTheNumber)
{
    Px11Header header;
    header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.push_back(Details(4, 1));
    // The same number again with another type: a search that stopped at the first entity of number
    // 4 would miss the engineering type.
    header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.push_back(Details(4, 6));
    header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.push_back(Details(5, 2));

    EXPECT_TRUE(header.IsProjectedCRS(4));
    EXPECT_TRUE(header.IsEngineeringCRS(4));
    EXPECT_TRUE(header.HasCRSOfType(2, 5));
    EXPECT_FALSE(header.HasCRSOfType(5, 2));  // arguments are type, then number
    EXPECT_FALSE(header.IsProjectedCRS(5));
    // 6 occurs above as a type code but not as a CRS number, so matching on the type alone would
    // wrongly say yes.
    EXPECT_FALSE(header.IsEngineeringCRS(6));
}

TEST(Px11Header, CRSKnownOnlyByImplicitIdentificationHasNoType)
{
    Px11Header header;
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.push_back(Identification(3, 4326, "WGS 84"));
    // Gives the type queries an entity to reject, so the answer for CRS 3 does not come from an
    // empty vector.
    header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.push_back(Details(1, 1));

    for (int type = 1; type <= 7; ++type)
        EXPECT_FALSE(header.HasCRSOfType(type, 3)) << "type " << type;
    HC_CoordinateReferenceSystemImplicitIdentification found;
    // The same number is found through the implicit identification: the two record types are
    // searched apart, and neither fills in for the other.
    EXPECT_TRUE(header.FindCRSIdentification(3, found));
}

TEST(Px11Header, ClearOfOneContainerLeavesTheOthers)
{
    Px11Header header;
    header.HCRecords.HC_ProjectName.emplace_back();
    header.P1Records.P1_FileContentsDescription.emplace_back();
    // Different sizes, several of them above 1, so that clearing has to empty whole vectors and
    // not just remove one entity.
    header.P1Records.P1_SurveyPerimeterPositions.resize(3);
    header.P1Records.P1_PreplotLineDetails.emplace_back();
    header.P1Records.P1_PreplotLine_SinglePositionRecord.resize(2);
    header.P1Records.P1_PreplotLine_SpiralSegmentRecord.emplace_back();
    header.P2Records.P2_AcquisitionLinePrefix.emplace_back();
    header.P6Records.P6_SurveyPerimeterPositions.resize(4);

    header.P1Records.Clear();

    EXPECT_TRUE(header.P1Records.P1_FileContentsDescription.empty());
    EXPECT_TRUE(header.P1Records.P1_SurveyPerimeterPositions.empty());
    EXPECT_TRUE(header.P1Records.P1_PreplotLineDetails.empty());
    EXPECT_TRUE(header.P1Records.P1_PreplotLine_SinglePositionRecord.empty());
    EXPECT_TRUE(header.P1Records.P1_PreplotLine_SpiralSegmentRecord.empty());
    // The neighbours keep their exact sizes, including the P6 vector whose name matches a P1 one
    // apart from the prefix.
    EXPECT_EQ(header.HCRecords.HC_ProjectName.size(), 1u);
    EXPECT_EQ(header.P2Records.P2_AcquisitionLinePrefix.size(), 1u);
    EXPECT_EQ(header.P6Records.P6_SurveyPerimeterPositions.size(), 4u);

    // A cleared container can be filled again and counts from zero: 1 entity now, not 4.
    header.P1Records.P1_SurveyPerimeterPositions.emplace_back();
    EXPECT_EQ(header.P1Records.P1_SurveyPerimeterPositions.size(), 1u);
}
