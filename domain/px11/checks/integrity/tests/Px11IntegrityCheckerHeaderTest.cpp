/*
 * Tests the header phase of the integrity checker on header records built in memory, with no file
 * read. A test adds records through the fixture's helpers, and Run switches on the chosen checks,
 * calls CheckHeader and hands back the message texts in the order reported. The accepted header,
 * the rejected header and the options live in the fixture, so records pile up over several Run
 * calls in one test, while the kept messages are replaced by each Run. The helpers give records
 * line numbers derived from their own numbers or positions, which lets a test tell from a
 * message's line which record it cites. One test outside the fixture covers how the two registries
 * hand over their errors.
 */
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Domain::Px11CheckOptions;
using Domain::Px11Header;
using Domain::Px11IntegrityChecker;
using Domain::PxRecordErrors;
using Domain::Px11::Variant;
namespace Px11 = Domain::Px11;

// These are positions in Px11CheckOptions::Switches, so they must stay in step with the checker's
// own numbering. A wrong value would run another check without any compile error. Some tests also
// use the bare positions 22 and 23, which have no constant here.
constexpr int MandatorySwitch = 1;
constexpr int SummarySwitch = 2;
constexpr int UnitCodesSwitch = 3;
constexpr int UnitExamplesSwitch = 4;
constexpr int ReverseSwitch = 5;
constexpr int TimeReferenceSwitch = 6;
constexpr int TimeExamplesSwitch = 7;
constexpr int CRSDefinitionsSwitch = 8;
constexpr int TransformationRecordsSwitch = 10;
constexpr int EPSGSwitch = 11;
constexpr int ObjectsTowedSwitch = 16;
constexpr int P1PerimeterSwitch = 17;
constexpr int P6PerimeterSwitch = 19;

// The test framework builds a new fixture for each test, so nothing added in one test reaches the
// next. Within a test nothing is reset except the switches and messages, so a test that needs a
// fresh list must clear it itself.
class HeaderChecks : public ::testing::Test {
protected:
    // The checker of the fixture's headers with only the given switches on; runs CheckHeader.
    std::vector<std::string> Run(std::vector<int> switches, int format = 1)
    {
        // Switches left on by an earlier Run in the same test would add messages that the test
        // does not expect.
        options.Switches.fill(false);
        for (int index : switches)
            options.Switches[static_cast<std::size_t>(index)] = true;
        // A new checker for each Run starts without the messages of the previous one. It gets the
        // headers by address, so it sees the records as they stand now and can also write to them,
        // which the version test relies on.
        Px11IntegrityChecker checker(format, options, &header, &rejected, &variantData, "");
        checker.CheckHeader();
        // The messages are kept in the fixture because the checker ends with this function, and
        // tests look up line numbers and record types afterwards. Index i here matches index i of
        // the returned texts.
        messages = checker.GetMessages();
        std::vector<std::string> texts;
        for (const PxRecordErrors& message : messages) {
            // These have to be EXPECT checks: the ASSERT forms return without a value, which does
            // not compile in a function that returns a vector.
            EXPECT_EQ(message.errors.size(), 1u);
            EXPECT_EQ(message.errors.front().level, 1);
            texts.push_back(message.errors.front().text);
        }
        return texts;
    }

    Px11::HC_UnitsofMeasureDefinition& AddUnit(std::int32_t number, const std::string& name, std::int32_t format,
                                               std::int32_t base, double a, double b, double c, double d)
    {
        auto& unit = header.HCRecords.HC_UnitsofMeasureDefinition.emplace_back("HC,1,1,0," + name, 10 + number);
        unit.UnitNumber = number;
        unit.UnitName = name;
        unit.FormatReference = format;
        unit.BaseUnitNumber = base;
        unit.ConversionFactorA = a;
        unit.ConversionFactorB = b;
        unit.ConversionFactorC = c;
        unit.ConversionFactorD = d;
        return unit;
    }

    void AddUnitExample(std::int32_t example, std::int32_t unit, const std::string& value, std::int32_t dataType)
    {
        auto& record = header.HCRecords.HC_ExampleUnitConversion.emplace_back(
            "HC,1,1,1," + value, 100 + static_cast<int>(header.HCRecords.HC_ExampleUnitConversion.size()));
        record.ExampleNumber = example;
        record.UnitNumber = unit;
        // The value is made from text because the checks depend on how it was written: the number
        // of decimals matters for the comparison, and text that cannot be decoded must reach the
        // checker as it stands.
        record.Value = Variant::FromText(value, dataType);
    }

    // Line numbers are 30 plus the system number. The unit code is the number of a unit added with
    // AddUnit, and through that unit's factors and format it settles how time values of this
    // system are read.
    Px11::HC_TimeReferenceSystem& AddTRS(std::int32_t number, double offset, std::int32_t unitCode)
    {
        auto& trs = header.HCRecords.HC_TimeReferenceSystem.emplace_back("HC,1,2,0", 30 + number);
        trs.TRSNumber = number;
        trs.TimeReferenceOffsetFromUTC = offset;
        // Systems start out absolute. A test for relative time sets the flag to 1 and gives a
        // reference date through the returned reference.
        trs.RelativeFlag = 0;
        trs.UnitCode = unitCode;
        return trs;
    }

    void AddTimeExample(std::int32_t example, std::int32_t trs, const std::string& value, std::int32_t dataType)
    {
        auto& record = header.HCRecords.HC_ExampleTimeConversions.emplace_back(
            "HC,1,2,1," + value, 200 + static_cast<int>(header.HCRecords.HC_ExampleTimeConversions.size()));
        record.ExampleNumber = example;
        record.TRSNumber = trs;
        record.TimeValue = Variant::FromText(value, dataType);
    }

    Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition& AddCRS(std::int32_t number, std::int32_t type)
    {
        auto& identification =
            header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.emplace_back("HC,1,3,0", 40 + number);
        identification.CRSNumber = number;
        auto& details =
            header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.emplace_back("HC,1,4,0", 50 + number);
        details.CRSNumber = number;
        details.CRSTypeCode = type;
        return details;
    }

    Px11Header header;
    // Records that were turned away are held apart from the accepted ones. Several checks count
    // both headers, so that a malformed record is not reported as missing as well.
    Px11Header rejected;
    Domain::PxRecordsVariantData variantData;
    Px11CheckOptions options;
    std::vector<PxRecordErrors> messages;
};

TEST_F(HeaderChecks, LabelsQuoteRecordsAndFields)
{
    EXPECT_EQ(Px11IntegrityChecker::RecordLabel(2), "\"HC,0,1,0 - Project Name\"");
    EXPECT_EQ(Px11IntegrityChecker::FieldLabel(6, "Number of Units of Measure defined", true),
              "Field 6 \"Number of Units of Measure defined\" ");
    // Both forms of the label end in a space. Messages that add their own leading space therefore
    // show two spaces after the field name, and the expected texts below must keep them.
    EXPECT_EQ(Px11IntegrityChecker::FieldLabel(6, "Number of Units of Measure defined", false),
              "field 6 \"Number of Units of Measure defined\" ");
}

// With no records at all, the messages follow the order of the checker's table and not the record
// type numbers: type 45, the file identification, comes before type 2, the project name.
TEST_F(HeaderChecks, EmptyP1HeaderMissesNineteenMandatoryRecordsInTableOrder)
{
    const auto texts = Run({MandatorySwitch});
    ASSERT_EQ(texts.size(), 19u);
    EXPECT_EQ(texts[0], "Mandatory record missing: \"OGP - File Identification Record\"");
    EXPECT_EQ(texts[1], "Mandatory record missing: \"HC,0,1,0 - Project Name\"");
    EXPECT_EQ(texts[18], "Mandatory record missing: \"H1,0,1,0 - File Processing Details\"");
    const std::vector<int> order = {45, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 27, 28, 35, 36, 47, 48};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(messages[i].recordType, order[i]);
        EXPECT_EQ(messages[i].lineNumber, 0);
    }
}

// The format number picks the set of mandatory records: 19 for format 1, 17 for format 2, 14 for
// format 6 and no message for format 3.
TEST_F(HeaderChecks, MandatoryRecordsDependOnTheFormatAndCountRejectedRecords)
{
    EXPECT_EQ(Run({MandatorySwitch}, 6).size(), 14u);
    EXPECT_EQ(Run({MandatorySwitch}, 2).size(), 17u);
    EXPECT_TRUE(Run({MandatorySwitch}, 3).empty());
    // A project name record with too few fields still counts as present, so the 19 messages of the
    // empty header drop to 18.
    rejected.HCRecords.HC_ProjectName.emplace_back("HC,0,1,0,too few", 2);
    const auto texts = Run({MandatorySwitch}, 1);
    EXPECT_EQ(texts.size(), 18u);
    for (const auto& text : texts)
        EXPECT_NE(text, "Mandatory record missing: \"HC,0,1,0 - Project Name\"");
}

TEST_F(HeaderChecks, BinGridNeedsSixDistinctAttributes)
{
    AddCRS(1, 6);
    AddCRS(2, 6);
    // Seven records are added for CRS 1, but the repeated 4s and 1 leave the distinct numbers 1,
    // 2, 3 and 4, hence "found 4". CRS 2 has no attributes and gets its own message with "found
    // 0".
    for (int number : {1, 2, 3, 4, 4, 4, 1}) {
        auto& attribute = header.P6Records.P6_BinGridAttributes.emplace_back();
        attribute.UniqueAttributeNumber = number;
        attribute.CRSNumber = 1;
    }
    auto texts = Run({MandatorySwitch}, 6);
    std::vector<std::string> binGrid;
    // The header lacks other mandatory records too, so only the messages about the bin grid record
    // are picked out.
    for (const auto& text : texts)
        if (text.find("H6,3,0,0") != std::string::npos)
            binGrid.push_back(text);
    ASSERT_EQ(binGrid.size(), 2u);
    EXPECT_EQ(binGrid[0],
              "Mandatory record missing: \"H6,3,0,0 - Bin Grid Attributes\" (expected 6, found 4)");
    EXPECT_EQ(binGrid[1],
              "Mandatory record missing: \"H6,3,0,0 - Bin Grid Attributes\" (expected 6, found 0)");
}

TEST_F(HeaderChecks, SummaryCountsCompareWithBothHeaders)
{
    auto& summary = header.HCRecords.HC_ReferenceSystemsSummaryInformation.emplace_back("HC,1,0,0", 9);
    // Three units are declared, while one accepted and one rejected record make two found. The
    // count of time reference systems is not filled in and is reported as 0 against the two that
    // exist.
    summary.NumberOfUnitsOfMeasureDefined = 3;
    summary.NumberOfCoordinateReferenceSystemsDefined = 0;
    summary.NumberOfCoordinateTransformationsDefined = 0;
    AddUnit(1, "metre", 2, App::UnsetIntegerValue, 0, 1, 1, 0);
    rejected.HCRecords.HC_UnitsofMeasureDefinition.emplace_back();
    AddTRS(1, 0, 1);
    AddTRS(2, 18, 1);
    const auto texts = Run({SummarySwitch});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Field 6 \"Number of Units of Measure defined\"  specifies 3 \"HC,1,1,0 - Units of Measure "
                        "Definition\" records but found 2");
    EXPECT_EQ(texts[1], "Field 7 \"Number of Time Reference Systems defined\"  specifies 0 \"HC,1,2,0 - Time "
                        "Reference System\" records but found 2");
    EXPECT_EQ(messages[0].lineNumber, 9);
}

TEST_F(HeaderChecks, GeographicExtentRangesAndOrder)
{
    struct Case {
        double west, east, south, north;
        std::vector<std::string> expected;
    };
    // West may exceed east when the box crosses the 180 degree meridian, but not freely: 170 to
    // -170, a span of 20 degrees, passes, while 150 to -170, a span of 40, is reported. The limits
    // -180, 180, -90 and 90 are themselves allowed. A blank latitude is reported as out of range.
    const std::vector<Case> cases = {
        {170, -170, 10, 20, {}},
        {10, 5, 10, 20, {"Easternmost Longitude should be greater than Westernmost Longitude"}},
        {150, -170, 10, 20, {"Easternmost Longitude should be greater than Westernmost Longitude"}},
        {-180, 180, -90, 90, {}},
        {0, 181, 20, 10,
         {"Easternmost Longitude should be within +/- 180",
          "Northernmost Latitude should be greater than Southernmost Latitude"}},
        {0, 10, Px11::BlankFloatValue, 10, {"Southernmost Latitude should be within +/- 90"}},
    };
    for (const Case& c : cases) {
        header.HCRecords.HC_GeographicExtent.clear();
        auto& extent = header.HCRecords.HC_GeographicExtent.emplace_back();
        extent.BoundingBoxWesternmostLongitude = c.west;
        extent.BoundingBoxEasternmostLongitude = c.east;
        extent.BoundingBoxSouthernmostLatitude = c.south;
        extent.BoundingBoxNorthernmostLatitude = c.north;
        // No switch is on, so these messages show that the extent is checked whatever the options
        // say.
        EXPECT_EQ(Run({}), c.expected) << c.west << " " << c.east;
    }
}

TEST_F(HeaderChecks, UnitDefinedAgainInTheSameFormatIsReportedForEachEarlierOne)
{
    for (int i = 0; i < 3; ++i)
        AddUnit(i + 1, "metre", 2, App::UnsetIntegerValue, 0, 1, 1, 0).EPSGUnitCode = 9001;
    AddUnit(4, "metre", 3, App::UnsetIntegerValue, 0, 1, 1, 0).EPSGUnitCode = 9001;
    AddUnit(5, "x", 2, App::UnsetIntegerValue, 0, 1, 1, 0).EPSGUnitCode = 0;
    AddUnit(6, "y", 2, App::UnsetIntegerValue, 0, 1, 1, 0).EPSGUnitCode = 0;
    const auto texts = Run({});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "UOM with EPSG code 9001 already defined");
    EXPECT_EQ(messages[0].lineNumber, 12);
    EXPECT_EQ(messages[1].lineNumber, 13);
    EXPECT_EQ(messages[2].lineNumber, 13);
}

TEST_F(HeaderChecks, TwoTimeSystemsNeedAnExample)
{
    AddTRS(1, 0, 1);
    EXPECT_TRUE(Run({TimeReferenceSwitch}).empty());
    AddTRS(2, 18, 1);
    const auto texts = Run({TimeReferenceSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Mandatory record missing: \"HC,1,2,1 - Example Time Conversions\" (required if more than "
                        "one TRS defined in \"HC,1,2,0: Time Reference System\")");
    EXPECT_EQ(messages[0].lineNumber, 31);
    // A rejected example is enough to satisfy the rule.
    rejected.HCRecords.HC_ExampleTimeConversions.emplace_back();
    EXPECT_TRUE(Run({TimeReferenceSwitch}).empty());
}

TEST_F(HeaderChecks, TwoRejectedTimeSystemsGiveAGeneralMessage)
{
    rejected.HCRecords.HC_TimeReferenceSystem.resize(2);
    const auto texts = Run({TimeReferenceSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(messages[0].recordType, 0);
    EXPECT_EQ(messages[0].lineNumber, 0);
}

TEST_F(HeaderChecks, TwoGeographicCRSsNeedATransformation)
{
    AddCRS(1, 1);
    AddCRS(2, 2);
    EXPECT_TRUE(Run({TransformationRecordsSwitch}).empty());
    AddCRS(3, 3);
    const auto texts = Run({TransformationRecordsSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Mandatory record missing: \"HC,1,7,0 - Coordinate Transformation Implicit Identification\" "
                        "(required if more than one geographic CRS defined in \"HC,1,3,0: Coordinate Reference "
                        "System Implicit Identification\")");
    EXPECT_EQ(messages[0].lineNumber, 52);
}

TEST_F(HeaderChecks, CRSRecordSetsFollowTheCRSType)
{
    AddCRS(1, 5);  // vertical
    // A vertical CRS may have no prime meridian record, so this one is the fault under test. The
    // datum, coordinate system and axis records that follow complete the set and keep other
    // messages away.
    header.HCRecords.HC_PrimeMeridianDetails.emplace_back().CRSNumber = 1;
    header.HCRecords.HC_VerticalDatumDetails.emplace_back().CRSNumber = 1;
    header.HCRecords.HC_CoordinateSystemDetails.emplace_back().CRSNumber = 1;
    header.HCRecords.HC_CoordinateAxisDetails.emplace_back().CRSNumber = 1;
    AddCRS(2, 2);  // geographic 2D without prime meridian
    // The datum and ellipsoid go into both headers, so each is found twice where one is expected:
    // accepted and rejected records are added together.
    for (auto* crs : {&header, &rejected}) {
        crs->HCRecords.HC_GeodeticDatumDetails.emplace_back().CRSNumber = 2;
        crs->HCRecords.HC_EllipsoidDetails.emplace_back().CRSNumber = 2;
    }
    header.HCRecords.HC_CoordinateSystemDetails.emplace_back().CRSNumber = 2;
    // Growing the list to three keeps the vertical CRS's axis at index 0 and adds two blank axis
    // records, which are then given to CRS 2.
    header.HCRecords.HC_CoordinateAxisDetails.resize(3);
    header.HCRecords.HC_CoordinateAxisDetails[1].CRSNumber = 2;
    header.HCRecords.HC_CoordinateAxisDetails[2].CRSNumber = 2;
    const auto texts = Run({CRSDefinitionsSwitch});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Record set incorrect: expected 0 or fewer  \"HC,1,4,5 - Prime Meridian Details\" records "
                        "but found 1");
    EXPECT_EQ(texts[1], "Record set incorrect: expected 1 \"HC,1,4,4 - Geodetic Datum Details\" records but found 2");
    EXPECT_EQ(texts[2], "Record set incorrect: expected 1 \"HC,1,4,6 - Ellipsoid Details\" records but found 2");
    EXPECT_EQ(messages[0].lineNumber, 41);
}

TEST_F(HeaderChecks, MethodParameterCountsComeFromTheMethodTable)
{
    AddCRS(1, 1);
    auto& method = header.HCRecords.HC_ProjectionMethodDetails.emplace_back("HC,1,5,1", 77);
    method.CRSNumber = 1;
    // The table's five parameters are the measure for both messages: the declared 7 is compared
    // with 5, and so is the number of parameter records, of which there are none. The declared
    // count is not used as the expected number of records.
    method.EPSGCoordinateOperationMethodCode = 9807;  // transverse Mercator, 5 parameters
    method.NumberOfProjectionParameters = 7;
    auto& transformation =
        header.HCRecords.HC_CoordinateTransformationImplicitIdentification.emplace_back("HC,1,7,0", 80);
    transformation.CoordinateTransformationNumber = 1;
    auto& transformationMethod = header.HCRecords.HC_CoordinateTransformationMethodDetails.emplace_back("HC,1,8,2", 81);
    transformationMethod.CoordinateTransformationNumber = 1;
    transformationMethod.CoordinateOperationMethodCode = 1;
    transformationMethod.NumberOfParameters = 3;
    const auto texts = Run({CRSDefinitionsSwitch});
    // The sparse records also break other rules, so the test looks for the texts it cares about
    // instead of comparing the whole list.
    const auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("7 parameters declared but method requires 5"));
    EXPECT_TRUE(has("Record set incorrect: expected 5 \"HC,1,5,2 - Projection Parameter Details\" records but found 0"));
    EXPECT_TRUE(has("3 parameters declared but method requires 0"));
    EXPECT_TRUE(has("Record set incorrect: expected 1 \"HC,1,8,0 - Coordinate Transformation Name\" records but found 0"));
}

// The number of towed objects is found by counting the objects that name a given object as their
// tower. Both streamers name object 1, so its count must be 2, and no object names a streamer, so
// theirs must be 0.
TEST_F(HeaderChecks, TowedObjectsAreCountedFromTheirTowers)
{
    auto& vessel = header.HCRecords.HC_ObjectSummaryInformation.emplace_back("HC,2,3,0,vessel", 60);
    vessel.ObjectReferenceNumber = 1;
    for (int streamer : {2, 3}) {
        auto& object = header.HCRecords.HC_ObjectSummaryInformation.emplace_back("HC,2,3,0,streamer", 60 + streamer);
        object.ObjectReferenceNumber = streamer;
        object.TowedByObjectRefNumbers = {1};
        object.NumberOfObjectsTowedByThisObject = 0;
    }
    // The vessel is reached by index because adding the streamers may have moved the records,
    // which would leave the earlier reference dangling.
    header.HCRecords.HC_ObjectSummaryInformation[0].NumberOfObjectsTowedByThisObject = 2;
    EXPECT_TRUE(Run({ObjectsTowedSwitch}).empty());
    // A blank count is read as 0, and so it is an error for an object that does tow others.
    header.HCRecords.HC_ObjectSummaryInformation[0].NumberOfObjectsTowedByThisObject = App::UnsetIntegerValue;
    const auto texts = Run({ObjectsTowedSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Field 17 \"Number of Objects Towed by\"  specified as 0 but found 2");
}

TEST_F(HeaderChecks, FootExampleIsComparedToTheDecimalsGiven)
{
    // A base unit may leave all its factors blank.
    AddUnit(1, "metre", Px11::FloatType, App::UnsetIntegerValue, Px11::BlankFloatValue, Px11::BlankFloatValue,
            Px11::BlankFloatValue, Px11::BlankFloatValue);
    AddUnit(2, "foot", Px11::FloatType, 1, 0, 0.3048, 1, 0);
    AddUnitExample(1, 1, "3.048", Px11::FloatType);
    AddUnitExample(1, 2, "10", Px11::FloatType);
    // Forwards, 10 foot gives 10 * 0.3048 / 1 = 3.048 metre, and the reverse check takes 3.048
    // metre back to 10 foot.
    EXPECT_TRUE(Run({UnitExamplesSwitch, ReverseSwitch}).empty());
    // With four decimals in the file, 3.0481 is compared with 3.0480 and differs.
    header.HCRecords.HC_ExampleUnitConversion[0].Value = Variant::FromText("3.0481", Px11::FloatType);
    const auto texts = Run({UnitExamplesSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Conversion from 10 foot (UOM 2) to metre (UOM 1), value in file was 3.0481 but calculated "
                        "value was 3.048");
    EXPECT_EQ(messages[0].lineNumber, 101);
}

TEST_F(HeaderChecks, SexagesimalExampleTakesTheDegreeAsBase)
{
    AddUnit(1, "radian", Px11::FloatType, App::UnsetIntegerValue, 0, 1, 1, 0);
    AddUnit(3, "degree", Px11::FloatType, 1, 0, 3.14159265358979, 180, 0);
    AddUnit(4, "sexagesimal DMS", Px11::SexagesimalDMSType, 1, 0, 1, 1, 0);
    AddUnitExample(1, 3, "10.5", Px11::FloatType);
    AddUnitExample(1, 4, "10.3", Px11::SexagesimalDMSType);
    EXPECT_TRUE(Run({UnitExamplesSwitch}).empty());
    header.HCRecords.HC_ExampleUnitConversion[0].Value = Variant::FromText("10.6", Px11::FloatType);
    const auto texts = Run({UnitExamplesSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Conversion from 10.3 sexagesimal DMS (UOM 4) to degree (UOM 3), value in file was 10.6 but "
                        "calculated value was 10.5");
}

TEST_F(HeaderChecks, UnitExampleFailuresAreReportedNotComputed)
{
    AddUnit(1, "metre", Px11::FloatType, App::UnsetIntegerValue, 0, 1, 1, 0);
    // C and D are both zero, so the divisor is zero for every value converted to metre.
    AddUnit(2, "broken", Px11::FloatType, 1, 0, 2, 0, 0);
    // Blank factors of a unit that is not a base unit convert as the identity.
    AddUnit(5, "blank", Px11::FloatType, 1, Px11::BlankFloatValue, Px11::BlankFloatValue, Px11::BlankFloatValue,
            Px11::BlankFloatValue);
    AddUnitExample(1, 1, "4", Px11::FloatType);
    AddUnitExample(1, 2, "2", Px11::FloatType);
    AddUnitExample(2, 1, "7.5", Px11::FloatType);
    AddUnitExample(2, 5, "7.5", Px11::FloatType);
    // Unit 9 is not defined, so example 3 has nothing to start from. Example 4 has a defined unit
    // but a value that cannot be decoded, and it ends in the same way.
    AddUnitExample(3, 9, "1", Px11::FloatType);
    AddUnitExample(4, 1, "x", Px11::FloatType);
    const auto texts = Run({UnitExamplesSwitch, ReverseSwitch});
    // The undecodable value comes first although it belongs to the last example, because values
    // are decoded before conversions are compared. For example 1 the forward conversion divides by
    // zero, while the reverse one can still be computed: (A - C * 4) / (D * 4 - B) = 0 / -2 = 0,
    // which differs from the 2 in the file.
    const std::vector<std::string> expected = {
        "Unable to decode value x (expected format is " + Px11::GetDataTypeName(Px11::FloatType) + ")",
        "Division by zero during conversion",
        "Conversion from 4 metre (UOM 1) to broken (UOM 2), value in file was 2 but calculated value was 0",
        "Unable to determine base value for conversion",
        "Unable to determine base value for conversion",
    };
    EXPECT_EQ(texts, expected);
}

// The first record of an example is the reference. It is taken to UTC by its own system's offset
// and from there to the system of the other record, so midnight UTC must read 00:00:18 in a system
// with an offset of 18.
TEST_F(HeaderChecks, TimeExamplesGoThroughUTC)
{
    AddUnit(1, "second", Px11::FloatType, App::UnsetIntegerValue, Px11::BlankFloatValue, Px11::BlankFloatValue,
            Px11::BlankFloatValue, Px11::BlankFloatValue);
    AddTRS(1, 0, 1);   // UTC
    AddTRS(2, 18, 1);  // GPS
    AddTimeExample(1, 1, "2023:01:01:00:00:00", Px11::DateTimeType);
    AddTimeExample(1, 2, "2023:01:01:00:00:18", Px11::DateTimeType);
    EXPECT_TRUE(Run({TimeExamplesSwitch}).empty());

    // The GPS value as the reference: it is taken back to UTC first.
    header.HCRecords.HC_ExampleTimeConversions.clear();
    AddTimeExample(1, 2, "2023:01:01:00:00:18", Px11::DateTimeType);
    AddTimeExample(1, 1, "2023:01:01:00:00:00", Px11::DateTimeType);
    EXPECT_TRUE(Run({TimeExamplesSwitch}).empty());

    header.HCRecords.HC_ExampleTimeConversions.clear();
    AddTimeExample(1, 1, "2023:01:01:00:00:00", Px11::DateTimeType);
    AddTimeExample(1, 2, "2023:01:01:00:00:17", Px11::DateTimeType);
    const auto texts = Run({TimeExamplesSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Value in file was 2023:01:01:00:00:17.000000 but calculated value was "
                        "2023:01:01:00:00:18.000000");
    EXPECT_EQ(messages[0].lineNumber, 201);
}

TEST_F(HeaderChecks, RelativeTimeCountsFromItsReferenceDateEitherWay)
{
    // The two units have the same factors and differ only in format, which is what makes one
    // system read dates and the other elapsed time.
    AddUnit(1, "second", Px11::DateTimeType, App::UnsetIntegerValue, 0, 1, 1, 0);
    AddUnit(2, "second", Px11::RelativeTimeType, App::UnsetIntegerValue, 0, 1, 1, 0);
    AddTRS(1, 0, 1);
    auto& relative = AddTRS(2, 0, 2);
    relative.RelativeFlag = 1;
    relative.ReferenceDate = 44927.0;  // 2023-01-01
    AddTimeExample(1, 1, "2023:01:02:06:00:00", Px11::DateTimeType);
    // One day and six hours after 2023-01-01 is 2023-01-02 06:00. Example 2 states the same pair
    // with the relative value first, so both directions are covered.
    AddTimeExample(1, 2, "1:06:00:00", Px11::RelativeTimeType);
    AddTimeExample(2, 2, "1:06:00:00", Px11::RelativeTimeType);
    AddTimeExample(2, 1, "2023:01:02:06:00:00", Px11::DateTimeType);
    EXPECT_TRUE(Run({TimeExamplesSwitch}).empty());

    header.HCRecords.HC_ExampleTimeConversions[1].TimeValue = Variant::FromText("1:07:00:00", Px11::RelativeTimeType);
    const auto texts = Run({TimeExamplesSwitch});
    ASSERT_EQ(texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the calculated value open.
    EXPECT_EQ(texts[0].rfind("Value in file was 1:07:00:00", 0), 0u) << texts[0];
}

TEST_F(HeaderChecks, TimeExamplesInMillisecondsAndUndecodableValues)
{
    AddUnit(1, "second", Px11::FloatType, App::UnsetIntegerValue, 0, 1, 1, 0);
    AddUnit(2, "millisecond", Px11::FloatType, 1, 0, 0.001, 1, 0);
    AddTRS(1, 0, 2).ReferenceDate = 44927.0;  // 2023-01-01
    AddTRS(2, 0, 1).ReferenceDate = 44927.0;
    AddTimeExample(1, 1, "2000", Px11::FloatType);
    AddTimeExample(1, 2, "2000.0", Px11::FloatType);
    EXPECT_TRUE(Run({TimeExamplesSwitch}).empty());

    // The reference is 2000 milliseconds, or 2000 * 0.001 = 2 seconds after the reference date,
    // hence the calculated 00:00:02. The unreadable second value does not stop the calculation,
    // and a placeholder stands for it in the message.
    AddTimeExample(2, 1, "2000", Px11::FloatType);
    AddTimeExample(2, 2, "not a time", Px11::DateTimeType);
    // Here the reference itself cannot be read, so nothing can be calculated and the message names
    // the bad text instead of comparing values.
    AddTimeExample(3, 1, "garbage", Px11::DateTimeType);
    AddTimeExample(3, 2, "2023:01:01:00:00:00", Px11::DateTimeType);
    const auto texts = Run({TimeExamplesSwitch});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Value in file was <unable to decode date/time> but calculated value was "
                        "2023:01:01:00:00:02.000000");
    EXPECT_EQ(texts[1], "Unable to decode reference time value garbage");
}

TEST_F(HeaderChecks, ZeroTimeFactorIsADivisionByZero)
{
    AddUnit(1, "second", Px11::FloatType, App::UnsetIntegerValue, 0, 1, 1, 0);
    // The divisor C is zero. The first record uses this unit through system 1, so the reference
    // cannot be converted, and the single message shows that no comparison follows.
    AddUnit(2, "broken", Px11::FloatType, 1, 0, 1, 0, 0);
    AddTRS(1, 0, 2);
    AddTRS(2, 0, 1);
    AddTimeExample(1, 1, "2000", Px11::FloatType);
    AddTimeExample(1, 2, "2000", Px11::FloatType);
    const auto texts = Run({TimeExamplesSwitch});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Division by zero during conversion");
}

TEST_F(HeaderChecks, UnitCodesMustExistInTheCitedDictionary)
{
    struct Case {
        std::string source, version, code;
        std::vector<std::string> expected;
    };
    const std::string poscCode = "Source Description is POSC but field 19 \"Source Unit Code\" ";
    const std::string energisticsCode = "Source Description is Energistics UOM but field 19 \"Source Unit Code\" ";
    // The dictionary is recognised by its name anywhere in the description and in any letter case,
    // but codes are matched by exact case: "m" is known to POSC and "M" is not. A blank version is
    // reported for POSC but not for Energistics, and codes from the EPSG Dataset are not looked up
    // here.
    const std::vector<Case> cases = {
        {"EPSG Dataset", "", "nothing", {}},
        {"the POSC dictionary", "2.2", "m", {}},
        {"POSC", "", "m", {"Source Description is POSC but field 18 \"Source Version Details\"  is blank"}},
        {"posc", "2.2", "", {poscCode + " is blank"}},
        {"POSC", "2.2", "M", {poscCode + " value \"M\" does not match any POSC id"}},
        {"ENERGISTICS", "", "m", {}},
        {"Energistics", "", "zz", {energisticsCode + " value \"zz\" does not match any Energistics symbol"}},
    };
    for (const Case& c : cases) {
        header.HCRecords.HC_UnitsofMeasureDefinition.clear();
        auto& unit = AddUnit(1, "metre", 2, App::UnsetIntegerValue, 0, 1, 1, 0);
        unit.SourceDescription = c.source;
        unit.SourceVersionDetails = c.version;
        unit.SourceUnitCode = Variant::FromText(c.code, Px11::TextType);
        EXPECT_EQ(Run({UnitCodesSwitch}), c.expected) << c.source << " " << c.code;
    }
}

TEST_F(HeaderChecks, VersionsReachEveryRecordOfTheirCRS)
{
    auto& crs = header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.emplace_back();
    crs.CRSNumber = 1;
    crs.VersionOfEPSGCompliantDatabaseReferenced = "9.0";
    auto& later = header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.emplace_back();
    later.CRSNumber = 1;
    // The later version must win on every record of CRS 1, including the first identification
    // record, which names 9.0 itself. Compared as plain text, "9.0" would sort after "10.076".
    later.VersionOfEPSGCompliantDatabaseReferenced = "10.076";
    header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification.emplace_back().CompoundCRSNumber = 1;
    header.HCRecords.HC_EllipsoidDetails.emplace_back().CRSNumber = 2;
    // The returned texts are not needed: the test reads what the run wrote into the header
    // records. No switch is on, so the versions are filled in regardless of the options.
    Run({});
    EXPECT_EQ(header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification[0].AuxText, "10.076");
    EXPECT_EQ(header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification[0].AuxText, "10.076");
    // No identification record names CRS 2, so its ellipsoid record is left without a version.
    EXPECT_EQ(header.HCRecords.HC_EllipsoidDetails[0].AuxText, "");
}

TEST_F(HeaderChecks, P6ImportOptionsWithoutDatabasesFolderMapNothing)
{
    std::vector<int> switches;
    // The reverse switch and positions 22 and 23 are skipped and keep the values that the options
    // start with.
    for (int i = 0; i < Px11CheckOptions::SwitchCount; ++i)
        if (i != ReverseSwitch && i != 22 && i != 23)
            switches.push_back(i);
    for (int index : switches)
        options.Switches[static_cast<std::size_t>(index)] = true;
    AddCRS(1, 1);
    // The checker is built here and not through Run because its getters are read after the check.
    Px11IntegrityChecker checker(6, options, &header, &rejected, &variantData, "");
    checker.CheckHeader();
    for (const PxRecordErrors& message : checker.GetMessages())
        EXPECT_EQ(message.errors.front().text.rfind("EPSG: ", 0), std::string::npos) << message.errors.front().text;
    EXPECT_EQ(checker.GetReferenceVersion(), "");
    EXPECT_EQ(checker.GetCheckedVersions(), "");
    EXPECT_TRUE(checker.GetMappedCRSSummaries().empty());
    // The header is nearly empty, so other checks still report something. This also makes sure
    // that ClearMessages has messages to remove.
    EXPECT_TRUE(checker.HasMessages());
    checker.ClearMessages();
    EXPECT_FALSE(checker.HasMessages());
}

// A record takes the registries' messages after its reference registration and again
// after its secondary check: the second taking must keep the first one's messages.
TEST(Registries, TakeErrorsAppendsToTheMessagesAlreadyTaken)
{
    Domain::PxRecordsRefData references(1);
    Domain::PxRecordsVariantData dataTypes;
    std::vector<std::string> taken = {"from the first phase"};
    references.AddError("reference");
    references.TakeErrors(taken);
    dataTypes.AddError("data type");
    dataTypes.TakeErrors(taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"from the first phase", "reference", "data type"}));
    // Taking the errors must also empty the registry, or a second taking would add the same
    // messages again.
    EXPECT_FALSE(references.HasErrors());
    EXPECT_FALSE(dataTypes.HasErrors());
}

// The perimeter points of one record line each, with CRS A coordinates.
template <class Position>
Position Point(int line, int perimeter, int number, int method, const std::string& e, const std::string& n)
{
    Position point("M", line);
    point.PerimeterNumber = perimeter;
    point.PointNumber = number;
    point.SegmentComputationMethodToNextPoint = method;
    // Coordinates are given as text so that a test can choose the number of decimals or leave the
    // field blank.
    point.CRSACoordinate1 = Variant::FromText(e, Px11::FloatType);
    point.CRSACoordinate2 = Variant::FromText(n, Px11::FloatType);
    return point;
}

TEST_F(HeaderChecks, ClosedPerimeterWithMethodsGivesNoMessage)
{
    using M6 = Px11::P6_SurveyPerimeterPositions;
    constexpr int blank = App::UnsetIntegerValue;
    auto& points = header.P6Records.P6_SurveyPerimeterPositions;
    // A perimeter of n points is written as n + 1 records, the last one repeating the number and
    // coordinates of the first. Each of the n points states the method to the next one, and the
    // closing record leaves it blank because no segment follows.
    points = {Point<M6>(1, 1, 1, 1, "500000.00", "6000000"), Point<M6>(2, 1, 2, 1, "501000", "6000000"),
              Point<M6>(3, 1, 3, 1, "501000", "6001000"), Point<M6>(4, 1, 4, 1, "500000", "6001000"),
              Point<M6>(5, 1, 1, blank, "500000.0", "6000000")};
    // Written with another number of decimals, the closing coordinate is the same number.
    EXPECT_TRUE(Run({P6PerimeterSwitch}).empty());

    // Each change breaks one rule: a blank method on point 3, a method of 6 on point 2, a method
    // on the closing record, and a closing record whose number and easting differ from the first
    // point's.
    points[2].SegmentComputationMethodToNextPoint = blank;
    points[1].SegmentComputationMethodToNextPoint = 6;
    points[4].SegmentComputationMethodToNextPoint = 1;
    points[4].PointNumber = 5;
    points[4].CRSACoordinate1 = Variant::FromText("500001", Px11::FloatType);
    const auto texts = Run({P6PerimeterSwitch});
    const std::string label = "field 6 \"Segment Computation Method to next point\" ";
    const std::vector<std::string> expected = {
        "Invalid value for " + label + ", should be between 1 and 5",
        "Mandatory " + label + " is blank",
        "Field 6 \"Segment Computation Method to next point\" should not be given for (n+1)th point",
        "PERIMREF 1, coordinates of the first node should be repeated at the end of the list as the (n+1)th node:\n"
        "    expected: 500000.00, 6000000, \n    found:    500001, 6000000, ",
        "PERIMREF 1, (n+1)th point number should be the same as the first one:\n    expected: 1\n    found:    5",
    };
    // The messages on single records come first, in record order, and the comparisons of the
    // closing record with the first one follow. Coordinates are quoted as written, which is why
    // 500000.00 keeps its decimals.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(messages[0].lineNumber, 2);
    EXPECT_EQ(messages[1].lineNumber, 3);
    EXPECT_EQ(messages[4].lineNumber, 5);
}

TEST_F(HeaderChecks, PerimeterCoordinatesAreMandatoryAndCRSBOnlyInTheFirstGroup)
{
    using M1 = Px11::P1_SurveyPerimeterPositions;
    constexpr int blank = App::UnsetIntegerValue;
    auto& points = header.P1Records.P1_SurveyPerimeterPositions;
    points = {Point<M1>(7, 2, 1, 1, "1", "1"), Point<M1>(7, 2, 2, 1, "", "2"), Point<M1>(7, 2, 1, blank, "1", "1")};
    points[1].CRSBCoordinate1 = Variant::FromText("", Px11::FloatType);
    points[0].CRSBCoordinate2 = Variant::FromText("", Px11::FloatType);
    // The first point now has half a CRS B pair, 3 for coordinate 1 and a blank coordinate 2, and
    // that blank is what the first message reports.
    points[0].CRSBCoordinate1 = Variant::FromText("3", Px11::FloatType);
    const auto texts = Run({P6PerimeterSwitch});
    EXPECT_TRUE(texts.empty());  // M1 points are checked behind their own switch
    // Switch 23 stops the per-record M1 checks after the first point.
    const auto p1 = Run({P1PerimeterSwitch, 23});
    // Only the first two messages are fixed by this test. The size check ends the test before the
    // indexing if there are fewer.
    ASSERT_GE(p1.size(), 2u);
    EXPECT_EQ(p1[0], "Mandatory field 11 \"CRS B Coordinate 2\"  is blank");
    // This comes from the second point, whose CRS A coordinate 1 was created from empty text.
    EXPECT_EQ(p1[1], "Mandatory field 7 \"CRS A Coordinate 1\"  is blank");
}

}  // namespace
