// The reference registration of the P1/11 header, perimeter, position and relation
// records and of the P6/11 header and positions, read through the Px11 reader from
// small files; records without entities and receiver group numbers beyond 32 bits
// registered directly.

#include "domain/px11/checks/tests/PxRegistrationTestSupport.h"

#include "domain/px11/checks/PxRecordChecksCommon.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/generated/PxRecordsHC.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using RegistrationTests::Concat;
using RegistrationTests::Line;
using RegistrationTests::P1Header;
using RegistrationTests::ReadFile;
using Strings = std::vector<std::string>;
namespace Px11 = Domain::Px11;

int FirstLineAfterHeader() { return static_cast<int>(P1Header().size()) + 1; }

// An R1 line of record type 1 with `groups` receivers; the first carries CRS B
// coordinates. Fields 2 to 11, then 16 fields for the first group, 10 for the others.
std::string ReceiverLine(int groups)
{
    Strings fields = {"R1", "1", "L1", "", "1001", "", "1", "3600.5", "3", "STR1", "1"};
    const Strings first = {"1", "431000.00", "6500000.00", "", "52.1", "3.1", "", "", "", "", "", "", "", "", "", ""};
    fields.insert(fields.end(), first.begin(), first.end());
    for (int group = 2; group <= groups; ++group) {
        const Strings more = {std::to_string(group), std::to_string(431000 + 12 * group) + ".50", "6500000.00", "",
                              "", "", "", "", "", ""};
        fields.insert(fields.end(), more.begin(), more.end());
    }
    return Line(fields);
}

TEST(P1Registration, QualityConfidenceLevelMustLieWithinZeroAndAHundred)
{
    ReadFile read(Concat(P1Header(), {"H1,1,0,1,Position Record Quality Definition,1,100.5,,1,2,0",
                                      "H1,1,0,1,Position Record Quality Definition,1,100,,1,2,0",
                                      "H1,2,0,1,Receiver Record Quality Definition,1,100.5,,1,2,0"}));
    const int first = FirstLineAfterHeader();
    EXPECT_EQ(read.MessagesOf(first).references,
              Strings{"Confidence Level has value 100.5 but should be between 0 and 100 (inclusive)"});
    EXPECT_TRUE(read.MessagesOf(first + 1).references.empty());
    // The receiver quality has no range check.
    EXPECT_TRUE(read.MessagesOf(first + 2).references.empty());
}

TEST(P1Registration, PerimeterPointsAreCheckedAgainstTheDimensionsOfTheirCRS)
{
    // Two points on one line, the second with a height for the 2D projected CRS A.
    ReadFile read(Concat(P1Header(), {"M1,1,1,1,1,,431000.00,6500000.00,,52.1,3.1,,,2,,431100.00,6500000.00,12.5,"
                                      "52.1,3.2,,"}));
    const auto messages = read.MessagesOf(FirstLineAfterHeader());
    EXPECT_EQ(messages.references,
              Strings{"Field 9 \"CRS A Coordinate 3\"  is given but the referenced CRS only has 2 dimensions"});
    EXPECT_TRUE(messages.dataTypes.empty());
    const auto& points = read.Header().P1Records.P1_SurveyPerimeterPositions;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].CRSACoordinate1.GetValue(), 431100.0);
    EXPECT_EQ(points[1].CRSBCoordinate2.GetValue(), 3.2);
}

TEST(P1Registration, PositionObjectsAndUnusedCRSCAreChecked)
{
    // Three object numbers with two short names; a CRS C coordinate for a record type
    // without CRS C; a blank preplot point number; a radial error estimate alone.
    const std::string fields = "1,L1,,1001,,1,3600.5,1&3&1,V1&STR1,1,,431000.00,6500000.00,,52.1,3.1,,7.0,,,"
                               "2.5,,,,,";
    ReadFile read(Concat(P1Header(), {"H1,1,0,1,Position Record Quality Definition,1,95,,1,2,0", "P1," + fields,
                                      "S1," + fields}));
    const int first = FirstLineAfterHeader() + 1;
    for (const int line : {first, first + 1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(read.MessagesOf(line).references,
                  (Strings{"OBJREF 1 does not match object name \"\", expected \"V1\"",
                           "Field 19 \"CRS C Coordinate 1\"  is given but this CRS is not being used"}));
        EXPECT_TRUE(read.MessagesOf(line).dataTypes.empty());
    }
    ASSERT_EQ(read.Typed().positions.size(), 1u);
    ASSERT_EQ(read.Typed().sources.size(), 1u);
    const auto& position = read.Typed().positions[0];
    const auto& source = read.Typed().sources[0];
    // Only S1 types a blank preplot point number.
    EXPECT_EQ(position.PreplotPointNumber.GetDataType(), Px11::NoDataType);
    EXPECT_EQ(source.PreplotPointNumber.GetDataType(), Px11::IntegerType);
    for (const auto* ellipse : {&position.ErrorEllipseHorizontalAzimuth, &source.ErrorEllipseHorizontalAzimuth}) {
        // The radial estimate alone calls for the angle unit as well.
        EXPECT_EQ(ellipse->GetDataType(), Px11::FloatType);
    }
    EXPECT_EQ(position.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate.GetValue(), 2.5);
    EXPECT_EQ(position.CRSBCoordinate2.GetValue(), 3.1);
    // CRS C is not looked up, so its coordinate keeps its text and no data type.
    EXPECT_EQ(position.CRSCCoordinate1.GetDataType(), Px11::NoDataType);
}

TEST(P1Registration, TooManyReceiversAreReportedOnceAndEveryGroupIsTyped)
{
    ReadFile read(Concat(P1Header(), {ReceiverLine(5)}));
    const auto messages = read.MessagesOf(FirstLineAfterHeader());
    EXPECT_EQ(messages.references, Strings{"Max number of receivers per record for P1RXTYPEREF 1 is 4 but found 5"});
    EXPECT_TRUE(messages.dataTypes.empty());
    const auto& groups = read.Typed().receivers;
    ASSERT_EQ(groups.size(), 5u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].AcquisitionPointNumber.GetValue(), 1001.0);
        EXPECT_EQ(groups[i].Time.GetDataType(), Px11::FloatType);
        EXPECT_EQ(groups[i].Time.GetValue(), 3600.5);
        EXPECT_EQ(groups[i].ReceiverGroupNumber.GetValue(), static_cast<double>(i + 1));
    }
    // Only the first receiver's coordinates are typed by the CRSs.
    EXPECT_EQ(groups[0].CRSACoordinate1.GetValue(), 431000.0);
    EXPECT_EQ(groups[0].CRSBCoordinate1.GetValue(), 52.1);
    EXPECT_EQ(groups[1].CRSACoordinate1.GetDataType(), Px11::NoDataType);
}

// Every receiver repeats the line's point number and time: each group is typed as
// reading its own text would type it, here with a Julian date-time, and checked as
// its own: a time written with a wrong layout is reported for every group.
TEST(P1Registration, ReceiverGroupsOfATimedLineAreTypedAlike)
{
    Strings lines = P1Header();
    for (std::string& line : lines) {
        if (line.rfind("HC,1,1,0,Unit of Measure,3,", 0) == 0)
            line = "HC,1,1,0,Unit of Measure,3,second,time,12,0,,,,,second,1040,EPSG Dataset,9.0,1040";
    }
    const auto receiverLine = [](const std::string& time) {
        Strings fields = {"R1", "1", "L1", "", "1001", "", "1", time, "3", "STR1", "1"};
        const Strings first = {"1", "431000.00", "6500000.00", "", "52.1", "3.1", "", "", "",
                               "", "", "", "", "", "", ""};
        fields.insert(fields.end(), first.begin(), first.end());
        for (int group = 2; group <= 4; ++group)
            fields.insert(fields.end(), {std::to_string(group), "431012.50", "6500000.00", "", "", "", "", "", "", ""});
        return Line(fields);
    };
    ReadFile read(Concat(lines, {receiverLine("2024:031:12:00:07.5"), receiverLine("2024:031:12-00:07.5")}));
    const auto messages = read.MessagesOf(static_cast<int>(lines.size()) + 1);
    EXPECT_TRUE(messages.references.empty());
    EXPECT_TRUE(messages.dataTypes.empty());
    const auto misplaced = read.MessagesOf(static_cast<int>(lines.size()) + 2).references;
    ASSERT_EQ(misplaced.size(), 4u);
    EXPECT_EQ(misplaced[0].rfind("Field 8 \"Time\"", 0), 0u) << misplaced[0];
    EXPECT_EQ(misplaced, Strings(4, misplaced[0]));
    const Px11::Variant time = Px11::Variant::FromText("2024:031:12:00:07.5", Px11::JulianDateTimeType);
    ASSERT_TRUE(time.HasNumber());
    const auto& groups = read.Typed().receivers;
    ASSERT_EQ(groups.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(groups[i].Time.Equals(time));
        EXPECT_EQ(groups[i].Time.GetMicroseconds(), 500000);
        EXPECT_EQ(groups[i].AcquisitionPointNumber.GetValue(), 1001.0);
        EXPECT_EQ(groups[i].AcquisitionPointNumber.GetDataType(), Px11::IntegerType);
        EXPECT_EQ(groups[i].ReceiverGroupNumber.GetValue(), static_cast<double>(i + 1));
    }
}

// A field that repeats the text of the field bound before it takes that field's typed
// value; any other field is read by itself. Each field ends as binding it alone would
// leave it.
TEST(Registration, RepeatedFieldBindingTypesEveryFieldAsItsOwnText)
{
    struct Case {
        const char* text;
        std::int32_t dataType;
    } cases[] = {{"1001", Px11::IntegerType},      {"1001", Px11::IntegerType}, {"1001", Px11::FloatType},
                 {"1002", Px11::FloatType},        {"", Px11::FloatType},       {"", Px11::FloatType},
                 {"1001", Px11::FloatType},        {"12:00:01.25", Px11::IntegerType},
                 {"001:12:00:01.25", Px11::RelativeTimeType}, {"001:12:00:01.25", Px11::RelativeTimeType},
                 {"001:12:00:01.5", Px11::RelativeTimeType}};
    const auto untyped = [](const char* text) {
        Px11::Variant value;
        if (*text != '\0')
            value.SetText(text);
        return value;
    };
    for (const bool repeat : {true, false}) {
        std::vector<Px11::Variant> fields;
        for (const Case& c : cases)
            fields.push_back(untyped(c.text));
        Domain::PxRecordChecks::RepeatedFieldBinding binding(repeat);
        for (std::size_t i = 0; i < fields.size(); ++i)
            binding.Bind(fields[i], cases[i].dataType);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "repeat " << repeat << ", case " << i);
            Px11::Variant alone = untyped(cases[i].text);
            Domain::PxRecordChecks::Bind(alone, cases[i].dataType);
            EXPECT_EQ(fields[i].GetText(), alone.GetText());
            EXPECT_EQ(fields[i].GetDataType(), alone.GetDataType());
            EXPECT_EQ(fields[i].IsPresent(), alone.IsPresent());
            EXPECT_EQ(fields[i].HasNumber(), alone.HasNumber());
            if (alone.HasNumber()) {
                EXPECT_EQ(fields[i].GetValue(), alone.GetValue());
                EXPECT_EQ(fields[i].GetMicroseconds(), alone.GetMicroseconds());
            }
        }
    }
}

TEST(P1Registration, ReceiverErrorEllipseTakesTheQualityUnitsOfTheFirstGroupThatGivesOne)
{
    // The first group gives no ellipse; the second gives a radial error estimate.
    Strings fields = {"R1", "1", "L1", "", "1001", "", "1", "3600.5", "3", "STR1", "1",
                      "1", "431000.00", "6500000.00", "", "52.1", "3.1", "", "", "", "", "", "", "", "", "", "",
                      "2", "431012.50", "6500000.00", "", "1.5", "", "", "", "", ""};
    ReadFile read(Concat(P1Header(), {Line(fields)}));
    EXPECT_TRUE(read.AllMessages().empty());
    const auto& groups = read.Typed().receivers;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate.GetDataType(), Px11::NoDataType);
    EXPECT_EQ(groups[1].ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate.GetValue(), 1.5);
    EXPECT_EQ(groups[1].ErrorEllipseHorizontalAzimuth.GetDataType(), Px11::FloatType);
}

TEST(P1Registration, RelationOfAnUndefinedRecordTypeIsReportedUnderTheUnnamedKind)
{
    ReadFile read(Concat(P1Header(), {"X1,0,7,T1,1,1,1,L1,1001,1,1,V1,1,4,1,L1,1001,1004,1,4,HYD,",
                                      "X1,0,1,T1,1,1,1,L1,1001,1,1,V1,1,4,1,L1,1001,1004,1,4,HYD,"}));
    const auto undefined = read.MessagesOf(FirstLineAfterHeader());
    EXPECT_EQ(undefined.references, Strings{"Reference code <unknown type ref> does not have value 7"});
    // Both record type lookups fail, and the point numbers get data type 0.
    EXPECT_EQ(undefined.dataTypes, (Strings{"Cannot find source record type for relation record type 7",
                                            "Cannot find receiver record type for relation record type 7",
                                            "Cannot find data type for position record point number type 0",
                                            "Cannot find data type for receiver record point number type 0"}));
    // A defined relation type and objects under their own names: no message.
    const auto defined = read.MessagesOf(FirstLineAfterHeader() + 1);
    EXPECT_TRUE(defined.references.empty());
    EXPECT_TRUE(defined.dataTypes.empty());
}

TEST(P1Registration, RelationObjectNamesAreCheckedAgainstTheirNumbers)
{
    // Short names swapped between the source and the receiver type.
    ReadFile read(Concat(P1Header(), {"X1,0,1,T1,1,1,1,L1,1001,1,1,HYD,1,4,1,L1,1001,1004,1,4,V1,"}));
    EXPECT_EQ(read.MessagesOf(FirstLineAfterHeader()).references,
              (Strings{"OBJREF 1 does not match object name \"HYD\", expected \"V1\"",
                       "OBJREF 4 does not match object name \"V1\", expected \"HYD\""}));
}

TEST(P1Registration, PreplotSegmentsAreTypedAndCheckedThroughTheirLine)
{
    // Preplot type 1: CRS A projected 2D, CRS B geographic 2D, distances in metres, no
    // angular unit (no message); its physical position is the vessel.
    ReadFile read(Concat(P1Header(), {
        "H1,4,0,0,Preplot Record Type Definition,1,1,,1,Sail line,1,2,1,1,1,,0",
        "N1,0,1,1,Line 1,1001,1100",
        "N1,1,1,1,1001,431000.00,6500000.00,,52.1,3.1,,,1002,431012.50,6500000.00,,52.1,3.1,,,"
        "1003,431025.00,6500000.00,7.5,52.1,3.1,,",
        "N1,2,1,2,1,12.5,1,1001,431000.00,6500000.00,3.5,52.1,3.1,,1100,432237.50,6500000.00,,52.1,3.2,,",
    }));
    const int first = FirstLineAfterHeader();
    EXPECT_TRUE(read.MessagesOf(first).references.empty());
    EXPECT_TRUE(read.MessagesOf(first + 1).references.empty());
    // The third group's height is named by the first group's field.
    EXPECT_EQ(read.MessagesOf(first + 2).references,
              Strings{"Field 8 \"CRS A Coordinate 3\"  is given but the referenced CRS only has 2 dimensions"});
    EXPECT_EQ(read.MessagesOf(first + 3).references,
              Strings{"Field 11 \"Start Point CRS A Coordinate 3\"  is given but the referenced CRS only has 2 "
                      "dimensions"});
    EXPECT_TRUE(read.MessagesOf(first + 3).dataTypes.empty());
    const auto& lines = read.Header().P1Records.P1_PreplotLineDetails;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].LastPointNumber.GetValue(), 1100.0);
    const auto& segments = read.Header().P1Records.P1_PreplotLine_StraightLineSegmentRecord;
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].PointDistanceInterval.GetValue(), 12.5);
    EXPECT_EQ(segments[0].EndPointNumber.GetValue(), 1100.0);
    EXPECT_EQ(segments[0].EndPointCRSBCoordinate2.GetValue(), 3.2);
}

// The header and positions of a P6/11 file: a projected CRS A and an affine bin grid
// CRS B whose axes leave their unit blank.
Strings P6File()
{
    return {
        "OGP,OGP P6/11,6,1.1,1,2020:01:01,00:00:00,p6.txt,Korvatel",
        "HC,1,1,0,Unit of Measure,1,metre,length,2,0,,,,,metre,9001,EPSG Dataset,9.0,9001",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,1,23031,ED50 / UTM zone 31N,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
        "HC,1,6,0,Coordinate System,1,4400,Cartesian 2D CS,2,Cartesian,2",
        "HC,1,6,1,Coordinate System Axis 1,1,1,1,Easting,east,E,1,metre",
        "HC,1,6,1,Coordinate System Axis 2,1,2,2,Northing,north,N,1,metre",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,2,,Bin grid,,,,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,,6,engineering,Bin grid",
        "HC,1,6,0,Coordinate System,2,,Bin grid CS,1,Affine,2",
        "HC,1,6,1,Coordinate System Axis 1,2,1,,I,east,I,,",
        "HC,1,6,1,Coordinate System Axis 2,2,2,,J,north,J,,",
        "H6,1,0,0,Bin Node Position Record Definition,1,1,2,0",
        "H6,2,0,0,Survey Perimeter Definition,1,Full fold,1,2,3,Full Fold Coverage,0",
        "B6,1,1,431000.00,6500000.00,,1,1,,",
        "B6,1,1,431012.50,6500000.00,,2,1,,",
        "M6,1,1,1,1,,431000.00,6500000.00,,1,1,,",
        "M6,1,1,1,2,,431100.00,6500000.00,,9,1,,",
    };
}

TEST(P6Registration, WellFormedHeaderWithBinNodesAndPerimeterGivesNoMessage)
{
    ReadFile read(P6File());
    for (const auto& [line, messages] : read.AllMessages()) {
        EXPECT_TRUE(messages.references.empty()) << "line " << line << ": " << messages.references.front();
        EXPECT_TRUE(messages.dataTypes.empty()) << "line " << line << ": " << messages.dataTypes.front();
    }
    const auto& nodes = read.Typed().binNodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].CRSACoordinate1.GetValue(), 431012.5);
    EXPECT_EQ(nodes[1].CRSBCoordinate1.GetValue(), 2.0);
    EXPECT_EQ(nodes[1].CRSBCoordinate1.GetDataType(), Px11::FloatType);
    const auto& perimeter = read.Header().P6Records.P6_SurveyPerimeterPositions;
    ASSERT_EQ(perimeter.size(), 2u);
    EXPECT_EQ(perimeter[1].CRSACoordinate1.GetValue(), 431100.0);
    EXPECT_EQ(perimeter[1].CRSBCoordinate1.GetValue(), 9.0);
}

TEST(P6Registration, PerimeterWithoutItsCRSBReportsEveryGivenCoordinate)
{
    Strings lines = P6File();
    lines[13] = "H6,2,0,0,Survey Perimeter Definition,1,Full fold,1,3,3,Full Fold Coverage,0";
    lines.resize(17);
    ReadFile read(lines);
    const auto messages = read.MessagesOf(17);
    EXPECT_EQ(messages.references,
              (Strings{"Field 10 \"CRS B Coordinate 1\"  is given but this CRS is not being used",
                       "Field 11 \"CRS B Coordinate 2\"  is given but this CRS is not being used"}));
    // Once for the dimensions and once more for each axis order.
    EXPECT_EQ(messages.dataTypes, Strings(4, "Cannot find dimensions for CRSREF 3"));
}

// A record whose line decoded into no entity (as a record class holds it before
// decoding) registers nothing and reads nothing out of bounds.
template <typename Record>
void ExpectNothingRegistered(const std::string& code)
{
    SCOPED_TRACE(code);
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    Record record(code, 1);
    ASSERT_TRUE(record.Entities.empty());
    record.RegisterReferences(references, dataTypes);
    record.SecondaryCheck(references, dataTypes);
    EXPECT_FALSE(references.HasErrors());
    EXPECT_FALSE(dataTypes.HasErrors());
}

TEST(Registration, RecordWithoutEntitiesRegistersNothing)
{
    ExpectNothingRegistered<Domain::PxRecord_HC110>("HC,1,1,0");
    ExpectNothingRegistered<Domain::PxRecord_HC141>("HC,1,4,1");
    ExpectNothingRegistered<Domain::PxRecord_HC230>("HC,2,3,0");
    ExpectNothingRegistered<Domain::PxRecord_H1100>("H1,1,0,0");
    ExpectNothingRegistered<Domain::PxRecord_H1400>("H1,4,0,0");
    ExpectNothingRegistered<Domain::PxRecord_M1>("M1");
    ExpectNothingRegistered<Domain::PxRecord_N11>("N1,1");
    ExpectNothingRegistered<Domain::PxRecord_N14>("N1,4");
    ExpectNothingRegistered<Domain::PxRecord_P1>("P1");
    ExpectNothingRegistered<Domain::PxRecord_R1>("R1");
    ExpectNothingRegistered<Domain::PxRecord_X10>("X1,0");
    ExpectNothingRegistered<Domain::PxRecord_B6>("B6");
    ExpectNothingRegistered<Domain::PxRecord_M6>("M6");
}

// Without a header every position line draws messages from both registries; with
// their texts turned off the registries count the same messages, as empty texts.
TEST(Registration, RegistriesWithoutTextsCountTheSameMessages)
{
    const Strings lines = {
        "P1,1,L1,,1001,,1,3600.5,5,V1,1,,431000.00,6500000.00,15.2,52.1,3.1,,,,,1.5,,,,,",
        "S1,1,L1,,1001,,1,12:00:01.250,1&2,G1&G2,1,,431000.00,6500000.00,,52.1,3.1,,,,,1.5,,,,,",
        ReceiverLine(3),
    };
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    Domain::PxRecordsRefData silentReferences(1);
    Domain::PxRecordsVariantData silentDataTypes;
    silentReferences.KeepMessageTexts(false);
    silentDataTypes.KeepMessageTexts(false);
    std::int32_t number = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
        auto silent = Domain::PxRecordFactory::CreateRecord(line, number, true);
        ASSERT_TRUE(record->Valid);
        record->Validate(references, dataTypes, false);
        silent->Validate(silentReferences, silentDataTypes, false);
        EXPECT_TRUE(record->HasErrors);
        EXPECT_TRUE(silent->HasErrors);
        ASSERT_FALSE(record->ReferenceErrors.empty());
        ASSERT_FALSE(record->DataTypeErrors.empty());
        EXPECT_EQ(silent->ReferenceErrors, Strings(record->ReferenceErrors.size()));
        EXPECT_EQ(silent->DataTypeErrors, Strings(record->DataTypeErrors.size()));
    }
}

// The lookups of a position record type are kept for its next records only while they
// find everything and the registry does not change: a record type without a header
// gives every record the same messages, and a changed declaration reaches the next
// record.
TEST(Registration, PositionRecordsOfOneTypeGetTheSameLookupsUntilTheRegistryChanges)
{
    const std::string line = "P1,1,L1,,1001,,1,3600.5,5,V1,1,,431000.00,6500000.00,15.2,52.1,3.1,,,,,1.5,,,,,";
    {
        Domain::PxRecordsRefData references(1);
        Domain::PxRecordsVariantData dataTypes;
        auto first = Domain::PxRecordFactory::CreateRecord(line, 1, true);
        auto second = Domain::PxRecordFactory::CreateRecord(line, 2, true);
        first->Validate(references, dataTypes, false);
        second->Validate(references, dataTypes, false);
        ASSERT_FALSE(first->DataTypeErrors.empty());
        EXPECT_EQ(second->DataTypeErrors, first->DataTypeErrors);
        EXPECT_EQ(second->ReferenceErrors, first->ReferenceErrors);
    }
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    std::int32_t number = 0;
    for (const std::string& header : P1Header()) {
        auto record = Domain::PxRecordFactory::CreateRecord(header, ++number, true);
        record->Validate(references, dataTypes, false);
        record->RunSecondaryCheck(references, dataTypes);
    }
    const auto validate = [&] {
        auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
        record->Validate(references, dataTypes, false);
        return record;
    };
    const auto pointType = [](Domain::PxRecord& record) {
        return static_cast<Domain::PxRecord_P1&>(record).Entities.front().AcquisitionPointNumber.GetDataType();
    };
    const auto first = validate();
    const auto second = validate();
    EXPECT_EQ(pointType(*second), pointType(*first));
    EXPECT_EQ(second->DataTypeErrors, first->DataTypeErrors);
    dataTypes.SetPositionRecordPointNumberDataType(1, Px11::TextType);
    EXPECT_EQ(pointType(*validate()), Px11::TextType);
    dataTypes.SetPositionRecordPointNumberDataType(1, Px11::FloatType);
    EXPECT_EQ(pointType(*validate()), Px11::FloatType);
}

TEST(Registration, ReceiverGroupNumbersBeyondThirtyTwoBitsAreNoGroupCodes)
{
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    references.DefineCode(Px11::P1RXTYPEREF, 1, true);
    dataTypes.SetReceiverRecordGroupNumberDataType(1, Px11::FloatType);
    // Sections with first and last group numbers 12.7 and 3000000000, then 1e400
    // (not finite as a double) and -7.9.
    auto record = Domain::PxRecordFactory::CreateRecord(
        "H1,2,2,0,Receiver Group Definition,1,3,12.7,0,0,0,3000000000,0,0,0,10,1,4,1e400,0,0,0,-7.9,0,0,0,10,1,4",
        1, true);
    ASSERT_TRUE(record->Valid);
    record->RegisterReferences(references, dataTypes);
    EXPECT_FALSE(references.HasErrors());
    EXPECT_TRUE(references.UseCode(Px11::GROUPREF, 12, false));
    EXPECT_TRUE(references.UseCode(Px11::GROUPREF, -7, false));
    EXPECT_FALSE(references.UseCode(Px11::GROUPREF, -2147483648, false));
    EXPECT_FALSE(references.UseCode(Px11::GROUPREF, 2147483647, false));
}

}  // namespace
