// The header builder on records made by the test: codes, numbering, summary
// records, comments, the standard units, examples and attribute values.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

namespace {

using Domain::FileBuilder;
using Domain::Px11Header;
using Domain::Px11::Variant;
// What the builder writes in an integer field that has no number to give, such as the EPSG code of
// a user-defined CRS or unit. It is not the same as 0, which several lookups return for something
// not found.
constexpr std::int32_t Null = App::UnsetIntegerValue;

// Needs no store: the tests make their records by hand and pass them to a builder on an empty
// header. The static functions that use no header are tested without this fixture, under
// FileBuilderCodes.
class FileBuilderTest : public ::testing::Test {
protected:
    // The builder is given this address, so the header is declared first and outlives it.
    Px11Header header;
    FileBuilder builder{&header};

    // Both helpers return references into the header itself, so sizes and texts read through them
    // include what the builder has just added.
    const auto& Units() const { return header.HCRecords.HC_UnitsofMeasureDefinition; }
    const auto& Comments() const { return header.HCRecords.HC_AdditionalInformation; }
};

// The factors b and c mean target value = value * b / c. With 12 and 39.37 on a target of metre,
// one foot is 12 / 39.37 = 0.3048006 metres. The data source stays unset, so a test that checks
// the version sets it afterwards.
Domain::EPSG::UOM MakeUnit(std::int32_t code, const std::string& name, std::int32_t type, std::int32_t target,
                           double b, double c)
{
    Domain::EPSG::UOM unit;
    unit.uom_code = code;
    unit.unit_of_meas_name = name;
    unit.unit_of_meas_type = type;
    unit.target_uom_code = target;
    unit.factor_b = b;
    unit.factor_c = c;
    return unit;
}

// The cases lie on both sides of the limits: 1 and 32999 are kept, while 0 and 33000 become unset.
// A negative code is refused outright, not taken by its absolute value, as -4326 shows.
TEST(FileBuilderCodes, ValidEPSGCodeKeepsOnlyCodesAHeaderMayName)
{
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {4326, 4326}, {1, 1}, {32999, 32999}, {0, Null}, {33000, Null}, {60000001, Null}, {-1, Null}, {-4326, Null}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(FileBuilder::ValidEPSGCode(code), expected) << code;
}

TEST(FileBuilderCodes, FormatSourceNameRemovesAuthorityNames)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"EPSG 10.076", "10.076"},      {"IOGP (10.076)", "10.076"}, {"OGP", ""},
        {"  NGA (2019)  ", "NGA (2019)"}, {"EPSG USER", "USER"},        {"OGP (v9.8)", "v9.8"}};
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(FileBuilder::FormatSourceName(source), expected) << source;
    // The dataset version that the builder writes for its standard EPSG units; tests further down
    // expect the same text in SourceVersionDetails.
    EXPECT_EQ(FileBuilder::GetEPSGVersion(), "10.076");
}

// The position in the table is the type passed in and the entry is the header's reference: 0 gives
// 2, 3 gives 3, 6 gives 4, 9 gives 5 and 11 gives 1. The other values up to 12 have no counterpart
// and give 0.
TEST(FileBuilderCodes, GetCSTypeRefMapsTheEPSGTypes)
{
    const int expected[] = {2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 1, 0};
    for (int index = 0; index < 13; ++index)
        EXPECT_EQ(FileBuilder::GetCSTypeRef(index), expected[index]) << index;
}

// Both counters are worked out from what is already there, so on an empty header they start at 1.
// AddCRSIdentification takes the number from its caller and does not choose it.
TEST_F(FileBuilderTest, NumbersCRSsAndTransformationsFromTheFirstFreeNumber)
{
    EXPECT_EQ(builder.NextCRSNumber(), 1);
    builder.AddCRSIdentification(1, 32631, "WGS 84 / UTM zone 31N", 1);
    builder.AddCRSIdentification(2, 4326, "WGS 84", 2);
    EXPECT_EQ(builder.NextCRSNumber(), 3);
    builder.AddCRSIdentification(3, 40000, "My CRS", 2);
    EXPECT_EQ(builder.NextCRSNumber(), 4);
    // 40000 is above the highest code a header may name, so the record cannot be used to find this
    // CRS again. The builder has to remember the code separately.
    EXPECT_EQ(builder.GetCRSNumber(40000), 3);
    // 0 means that the CRS has no number in this header.
    EXPECT_EQ(builder.GetCRSNumber(4230), 0);
    // A user CRS is written without EPSG code but still found by its code.
    EXPECT_EQ(header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification[2].EPSGCRSCode, Null);
    EXPECT_EQ(header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition[2].CRSType, "Geographic 2D");

    auto& transformations = header.HCRecords.HC_CoordinateTransformationImplicitIdentification;
    EXPECT_EQ(builder.NextTransformationNumber(), 1);
    // These records are put into the header directly, not through the builder, which shows that
    // the next number is read from the records and not kept in a counter.
    for (const std::int32_t number : {1, 3}) {
        transformations.emplace_back();
        transformations.back().CoordinateTransformationNumber = number;
    }
    // Numbers 1 and 3 are taken, so the gap at 2 is filled before the numbering goes on.
    EXPECT_EQ(builder.NextTransformationNumber(), 2);
    transformations.emplace_back();
    transformations.back().CoordinateTransformationNumber = 2;
    // The records now stand in the order 1, 3, 2. The search depends on which numbers are used,
    // not on the last record: going by that one would give 3, which is taken.
    EXPECT_EQ(builder.NextTransformationNumber(), 4);
}

// The summary can be updated again whenever the header has grown, because existing summary records
// are replaced and not added to.
TEST_F(FileBuilderTest, UpdateSummaryRecordsLeavesOneOfEachWithTheCurrentCounts)
{
    builder.AddStandardUnits();
    builder.AddCRSIdentification(1, 4326, "WGS 84", 2);
    // Two blank objects are enough: the configuration record counts the entries and does not need
    // their contents.
    header.HCRecords.HC_ObjectSummaryInformation.resize(2);
    builder.UpdateSummaryRecords(true);
    // The second call is the point of the test: the size checks below would give 2 if records were
    // appended.
    builder.UpdateSummaryRecords(true);
    ASSERT_EQ(header.HCRecords.HC_ReferenceSystemsSummaryInformation.size(), 1u);
    ASSERT_EQ(header.HCRecords.HC_GeneralSurveyConfigurationInformation.size(), 1u);
    const auto& summary = header.HCRecords.HC_ReferenceSystemsSummaryInformation[0];
    EXPECT_EQ(summary.NumberOfUnitsOfMeasureDefined, 4);
    EXPECT_EQ(summary.NumberOfTimeReferenceSystemsDefined, 0);
    EXPECT_EQ(summary.NumberOfCoordinateReferenceSystemsDefined, 1);
    EXPECT_EQ(summary.NumberOfCoordinateTransformationsDefined, 0);
    const auto& configuration = header.HCRecords.HC_GeneralSurveyConfigurationInformation[0];
    EXPECT_EQ(configuration.NumberOfPositioningObjectsDefined, 2);
    // Offsets are in metres, unit 1, which is the number AddStandardUnits gave to the metre above.
    EXPECT_EQ(configuration.OffsetModeUnitCode, 1);
    EXPECT_EQ(configuration.OffsetModeUnitName, "metre");

    builder.UpdateSummaryRecords(false);
    EXPECT_EQ(header.HCRecords.HC_ReferenceSystemsSummaryInformation.size(), 1u);
    // Passing false also removes a configuration left by an earlier call, while the reference
    // systems summary is kept at one record.
    EXPECT_TRUE(header.HCRecords.HC_GeneralSurveyConfigurationInformation.empty());

    // The last argument is the unit number for the offsets and is written as given. The header
    // defines no unit 7, so the name written with it does not come from the unit list.
    builder.AddSurveyConfiguration(1, 0, 3, 7);
    EXPECT_EQ(header.HCRecords.HC_GeneralSurveyConfigurationInformation.back().OffsetModeUnitCode, 7);
    EXPECT_EQ(header.HCRecords.HC_GeneralSurveyConfigurationInformation.back().OffsetModeUnitName, "metre");
}

// A comment fills one line of the file, so a text with line breaks has to become several comment
// records. This also keeps a line that looks like another record inside a comment.
TEST_F(FileBuilderTest, CommentsLoseTrailingBlanksAndSplitAtLineBreaks)
{
    builder.AddComment("Preplot generated   ");
    builder.AddCommentIfNotBlank("");
    builder.AddCommentIfNotBlank("   ");
    builder.AddComments({"first", ""});
    // A comment holding a line break must not become a record line of its own kind.
    builder.AddComment("line one\r\nHC,1,3,0,CRS Number/EPSG Code/Name/Source,9,4326,Evil\rlast\n");
    // Control characters become blanks before the end is trimmed: the tab leaves the blank inside
    // "tab here", and the blank made from the last character is cut off.
    builder.AddComment("tab\there\x01");
    std::vector<std::string> texts;
    for (const auto& comment : Comments())
        texts.push_back(comment.Comment);
    const std::vector<std::string> expected = {"Preplot generated", "",
                                               "first",             "",
                                               "line one",          "HC,1,3,0,CRS Number/EPSG Code/Name/Source,9,4326,Evil",
                                               "last",              "tab here"};
    EXPECT_EQ(texts, expected);
}

// Unlike comments, these fields are single values in a record, so a line break is not split but
// blanked. The length is kept and the end is not trimmed: "\r\n" gives two blanks and "Name" keeps
// the one behind it.
TEST_F(FileBuilderTest, StoredTextsHaveTheirControlCharactersBlanked)
{
    builder.AddClient("Client\r\nHC,1,3,0");
    builder.AddProjectName("ID\t1", "Name\x7F", 0.0, 0.0);
    // The bytes C2 85 are the UTF-8 form of a single control character, U+0085, so together they
    // become one blank and the result is "North Sea".
    builder.AddSurveyDescription("3D", "Layout\n", "North\xC2\x85Sea", {578}, {"NO\r"});
    EXPECT_EQ(header.HCRecords.HC_Client[0].ClientCompanyName, "Client  HC,1,3,0");
    EXPECT_EQ(header.HCRecords.HC_ProjectName[0].ProjectIdentifier, "ID 1");
    EXPECT_EQ(header.HCRecords.HC_ProjectName[0].ProjectName, "Name ");
    const auto& survey = header.HCRecords.HC_SurveyDescription[0];
    EXPECT_EQ(survey.SurveyLayoutDescription, "Layout ");
    EXPECT_EQ(survey.SurveyLocation, "North Sea");
    EXPECT_EQ(survey.NumericCountryCodes, std::vector<std::int32_t>{578});
    EXPECT_EQ(survey.TextCountryCodes, std::vector<std::string>{"NO "});
    // Letters above ASCII are kept: only control characters go.
    EXPECT_EQ(FileBuilder::BlankControlCharacters("Bj\xC3\xB8rnafjorden \xC2\xB0"), "Bj\xC3\xB8rnafjorden \xC2\xB0");
}

// The four must have exactly these numbers because other records refer to them by number. The
// second call finds them in place and adds nothing, so callers need not know whether the units
// were added before.
TEST_F(FileBuilderTest, StandardUnitsAreMetreRadianDegreeAndUnityNumberedOneToFour)
{
    builder.AddStandardUnits();
    builder.AddStandardUnits();
    ASSERT_EQ(Units().size(), 4u);
    const char* names[] = {"metre", "radian", "degree", "unity"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Units()[i].UnitNumber, i + 1);
        EXPECT_EQ(Units()[i].UnitName, names[i]);
        EXPECT_EQ(Units()[i].SourceDescription, "EPSG");
        EXPECT_EQ(Units()[i].SourceVersionDetails, "10.076");
    }
    EXPECT_EQ(builder.GetMetreUnitNumber(), 1);
    EXPECT_EQ(builder.GetRadianUnitNumber(), 2);
    EXPECT_EQ(builder.GetDegreeUnitNumber(), 3);
    EXPECT_EQ(builder.GetUnityUnitNumber(), 4);
    // The metre is itself a base unit, so it has neither a base unit nor conversion factors. Those
    // fields are unset and blank rather than 0, which would read as a value.
    EXPECT_EQ(Units()[0].BaseUnitNumber, Null);
    EXPECT_EQ(Units()[0].ConversionFactorA, Domain::Px11::BlankFloatValue);
    EXPECT_EQ(Units()[0].EPSGUnitCode, 9001);
    EXPECT_EQ(Units()[0].SourceUnitCode.GetText(), "9001");
    // Standard units carry their source code as text, because some rows have "N/A" there. Units
    // defined from an EPSG record carry it as an integer.
    EXPECT_EQ(Units()[0].SourceUnitCode.GetDataType(), Domain::Px11::TextType);
    const auto& degree = Units()[2];
    EXPECT_EQ(degree.BaseUnitNumber, 2);
    // The degree has the 15-digit factor of the EPSG dataset, not the full double value of pi: one
    // degree is 3.14159265358979 / 180 = 0.0174532925199433 radians.
    EXPECT_EQ(degree.ConversionFactorB, 3.14159265358979);
    EXPECT_EQ(degree.ConversionFactorC, 180.0);
    EXPECT_EQ(builder.FindUnitIndex(3), 2);
    // Position and number differ by one for the standard units: unit 3 is at index 2. An unknown
    // number gives -1, so the result has to be checked before it is used as an index.
    EXPECT_EQ(builder.FindUnitIndex(9), -1);
    EXPECT_EQ(builder.GetUnitName(4), "unity");
    EXPECT_EQ(builder.GetUnitName(9), "");
}

// The argument is a row of the builder's unit table and the result is the number the unit gets in
// this header. Row 13 is based on row 12, so the pascal is defined first as 1 and the pound per
// square inch becomes 2.
TEST_F(FileBuilderTest, StandardUnitDefinesItsBaseRowFirst)
{
    EXPECT_EQ(builder.AddStandardUnit(13), 2);
    ASSERT_EQ(Units().size(), 2u);
    EXPECT_EQ(Units()[0].UnitName, "pascal");
    EXPECT_EQ(Units()[0].SourceDescription, "POSC UOM Dictionary");
    EXPECT_EQ(Units()[0].SourceVersionDetails, "2.2");
    EXPECT_EQ(Units()[0].EPSGUnitCode, Null);
    EXPECT_EQ(Units()[1].UnitName, "pound/square inch");
    EXPECT_EQ(Units()[1].UnitDescription, "pounds force/square inch");
    EXPECT_EQ(Units()[1].BaseUnitNumber, 1);
    EXPECT_EQ(Units()[1].ConversionFactorB, 6894.757);
    // The pascal came in as a base unit, and asking for its row returns that number without adding
    // a second record.
    EXPECT_EQ(builder.AddStandardUnit(12), 1);
    EXPECT_EQ(Units().size(), 2u);

    // Again two units for one call: the base takes number 3 and the requested row number 4.
    EXPECT_EQ(builder.AddStandardUnit(20), 4);
    EXPECT_EQ(Units()[2].UnitName, "Siemens/metre");
    EXPECT_EQ(Units()[3].BaseUnitNumber, 3);
    EXPECT_EQ(Units()[3].SourceDescription, "N/A");
    EXPECT_EQ(Units()[3].SourceVersionDetails, "N/A");
    EXPECT_EQ(Units()[3].SourceUnitCode.GetText(), "N/A");

    // One new unit this time, number 5, since no further base row had to be added for it.
    EXPECT_EQ(builder.AddStandardUnit(14), 5);
    EXPECT_EQ(Units()[4].UnitName, "kilogram  per square centimetre");
    // Rows outside the table give 0 and leave the header unchanged. As numbering starts at 1, 0
    // cannot be mistaken for a unit.
    EXPECT_EQ(builder.AddStandardUnit(21), 0);
    EXPECT_EQ(builder.AddStandardUnit(-1), 0);
    EXPECT_EQ(Units().size(), 5u);
    // Arc-second takes the fixed radian number as base, and π in full.
    EXPECT_EQ(builder.AddStandardUnit(9), 6);
    EXPECT_EQ(Units()[5].BaseUnitNumber, 2);
    EXPECT_EQ(Units()[5].ConversionFactorB, std::numbers::pi);
}

// An example is a set of records with one example number, which states the same quantity in
// different units: here 1 in unit 3, the degree, and about 0.0174533 in unit 2, the radian.
TEST_F(FileBuilderTest, ExampleUnitConversionsShowOneDegreeInRadians)
{
    builder.AddStandardUnits();
    builder.AddExampleUnitConversions();
    const auto& examples = header.HCRecords.HC_ExampleUnitConversion;
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[0].ExampleNumber, 1);
    EXPECT_EQ(examples[1].ExampleNumber, 1);
    EXPECT_EQ(examples[0].UnitNumber, 3);
    EXPECT_EQ(examples[0].Value.GetValue(), 1.0);
    EXPECT_EQ(examples[0].Value.GetDataType(), Domain::Px11::FloatType);
    EXPECT_EQ(examples[1].UnitNumber, 2);
    // The tolerance allows for either form of pi: the 15-digit one differs by about 3e-15, which
    // is less than 2e-17 after division by 180.
    EXPECT_NEAR(examples[1].Value.GetValue(), std::numbers::pi / 180.0, 1e-15);
}

// The lookup goes by EPSG code first, so a unit that is already in the header under its code is
// reused even if it was added as a standard unit.
TEST_F(FileBuilderTest, GetUnitNumberDefinesAnEPSGUnitOnceOnItsTargetUnit)
{
    builder.AddStandardUnits();
    Domain::EPSG::UOM degree = MakeUnit(9102, "degree", 1, 9101, 3.14159265358979, 180);
    EXPECT_EQ(builder.GetUnitNumber(&degree), 3);
    EXPECT_EQ(Units().size(), 4u);

    Domain::EPSG::UOM foot = MakeUnit(9003, "US survey foot", 0, 9001, 12, 39.37);
    // The version comes from this text once the authority's name is removed, which leaves
    // "10.076".
    foot.metadata.dataSource = "EPSG 10.076";
    EXPECT_EQ(builder.GetUnitNumber(&foot), 5);
    EXPECT_EQ(builder.GetUnitNumber(&foot), 5);
    ASSERT_EQ(Units().size(), 5u);
    const auto& defined = Units()[4];
    // The target code 9001 is looked up among the header's units and gives the metre, number 1.
    EXPECT_EQ(defined.BaseUnitNumber, 1);
    EXPECT_EQ(defined.QuantityTypeName, "length");
    // The general form is (A + B * x) / (C + D * x). With A and D at 0 it becomes x * B / C, so
    // 39.37 feet give 12 metres.
    EXPECT_EQ(defined.ConversionFactorA, 0.0);
    EXPECT_EQ(defined.ConversionFactorB, 12.0);
    EXPECT_EQ(defined.ConversionFactorC, 39.37);
    EXPECT_EQ(defined.ConversionFactorD, 0.0);
    EXPECT_EQ(defined.EPSGUnitCode, 9003);
    EXPECT_EQ(defined.SourceVersionDetails, "10.076");
    EXPECT_EQ(defined.SourceUnitCode.GetDataType(), Domain::Px11::IntegerType);
    EXPECT_EQ(defined.SourceUnitCode.GetValue(), 9003.0);

    // A user unit has no EPSG code in the header: the second call finds it by its map.
    Domain::EPSG::UOM user = MakeUnit(40001, "my foot", 0, 9001, 0.3, 1);
    EXPECT_EQ(builder.GetUnitNumber(&user), 6);
    EXPECT_EQ(builder.GetUnitNumber(&user), 6);
    EXPECT_EQ(Units().size(), 6u);
    EXPECT_EQ(Units()[5].EPSGUnitCode, Null);
    EXPECT_EQ(Units()[5].SourceDescription, "N/A");
    EXPECT_EQ(Units()[5].SourceVersionDetails, "USER");
    EXPECT_EQ(Units()[5].SourceUnitCode.GetText(), "N/A");

    // A unit whose target has no definition yet gets base unit 0.
    Domain::EPSG::UOM minute = MakeUnit(1035, "minute", 3, 1040, 60, 1);
    EXPECT_EQ(builder.GetUnitNumber(&minute), 7);
    EXPECT_EQ(Units()[6].BaseUnitNumber, 0);
    // The two functions answer a null unit differently: GetUnitNumber gives the unset value, fit
    // for writing into a record field, and AddEPSGUnit gives 0 for no unit defined.
    EXPECT_EQ(builder.GetUnitNumber(nullptr), Null);
    EXPECT_EQ(builder.AddEPSGUnit(1, nullptr), 0);
}

// Two codes decide the result: the unit's code picks the notation and the parameter's code picks
// the axis. 8801 is a latitude, 8802 a longitude, and 8805, a scale factor, belongs to no axis.
TEST_F(FileBuilderTest, ParameterValuesTakeTheNotationOfTheirUnit)
{
    // Sexagesimal notation has no linear factor to the degree, so both factors are 0 and must not
    // be used for dividing.
    Domain::EPSG::UOM dms = MakeUnit(9110, "sexagesimal DMS", 1, 9102, 0, 0);
    Domain::EPSG::UOM unity = MakeUnit(9201, "unity", 2, 9201, 1, 1);
    Domain::EPSG::CoordOpParmVal latitude;
    latitude.parameter_code = 8801;
    latitude.parameter_value = 29.3;
    latitude.SetUOM(&dms);
    const Variant latitudeValue = FileBuilder::MakeParameterValue(&latitude);
    EXPECT_EQ(latitudeValue.GetDataType(), Domain::Px11::SexagesimalDMSType);
    EXPECT_EQ(latitudeValue.GetAxis(), Variant::LatitudeAxis);
    // The stored sexagesimal number is written as it stands, not converted again.
    EXPECT_EQ(latitudeValue.GetText(), "29.3");
    EXPECT_EQ(latitudeValue.GetValue(), 29.3);

    // The copy still points to the same unit, so the parameter code is the one thing that differs.
    Domain::EPSG::CoordOpParmVal longitude = latitude;
    longitude.parameter_code = 8802;
    EXPECT_EQ(FileBuilder::MakeParameterValue(&longitude).GetAxis(), Variant::LongitudeAxis);

    Domain::EPSG::CoordOpParmVal scale;
    scale.parameter_code = 8805;
    scale.parameter_value = 0.9996;
    scale.SetUOM(&unity);
    const Variant scaleValue = FileBuilder::MakeParameterValue(&scale);
    EXPECT_EQ(scaleValue.GetDataType(), Domain::Px11::FloatType);
    EXPECT_EQ(scaleValue.GetAxis(), Variant::NoAxis);
    EXPECT_EQ(scaleValue.GetValue(), 0.9996);

    // Without a unit the notation is unknown, so the result has no data type even though the
    // parameter still holds 0.9996. A null parameter gives the same.
    scale.SetUOM(nullptr);
    EXPECT_EQ(FileBuilder::MakeParameterValue(&scale).GetDataType(), Domain::Px11::NoDataType);
    EXPECT_EQ(FileBuilder::MakeParameterValue(nullptr).GetDataType(), Domain::Px11::NoDataType);
}

// Two demands are put on the text: it has the expected digits without padding, and reading it
// gives back the identical double. A fixed number of decimals would fail one or the other, as
// 4.2202952 and -3 show.
TEST_F(FileBuilderTest, ParameterValuesKeepEveryStoredDigit)
{
    struct Case {
        std::int32_t unitCode;
        std::int32_t parameterCode;
        double stored;
        const char* text;
    };
    const Case cases[] = {
        {9110, 8821, 46.3, "46.3"},  // Lambert-93: 46 deg 30', once written 046.180000
        {9110, 8822, 4.2202952, "4.2202952"},  // Belgian Lambert 72: 4 deg 22' 02.952"
        {9110, 8823, 51.100000204, "51.100000204"},
        {9110, 8802, -3.0, "-3"},
        {9111, 8801, 12.3045, "12.3045"},
        {9201, 8805, 0.9996012717, "0.9996012717"},  // British National Grid, once 0.999601
        {9201, 8805, 0.9996, "0.9996"},
    };
    for (const Case& c : cases) {
        // Unity is a scale unit, type 2, and the sexagesimal units are angles, type 1. The target
        // and the factors are fillers, since the value is to be written without conversion.
        Domain::EPSG::UOM unit = MakeUnit(c.unitCode, "unit", c.unitCode == 9201 ? 2 : 1, 9102, 1, 1);
        Domain::EPSG::CoordOpParmVal value;
        value.parameter_code = c.parameterCode;
        value.parameter_value = c.stored;
        value.SetUOM(&unit);
        const Variant written = FileBuilder::MakeParameterValue(&value);
        EXPECT_EQ(written.GetText(), c.text) << c.stored;
        // Read back as the file's reader reads the field: the same stored number.
        EXPECT_EQ(Variant::FromText(written.GetText(), written.GetDataType()).GetValue(), c.stored) << c.text;
    }
}

// The three functions serve different record groups of the header. The bin grid one also takes a
// CRS number, placed between the attribute number and the value.
TEST_F(FileBuilderTest, AttributeTextValuesKeepTheirCommasOutOfTheField)
{
    builder.AddP1FileContentsAttribute("Receiver Groups per Shot", 1, Variant::FromValue(240, 1), 4, "unity");
    builder.AddP6FileContentsAttribute("Survey, phase", 2, Variant::FromText("North, phase 2\r\nHC", 4), 4, "");
    builder.AddBinGridAttribute("Bin width", 3, 4, Variant::FromValue(6.25, 2), 4, "");
    const auto& p1 = header.P1Records.P1_FileContentsAttribute.at(0);
    EXPECT_EQ(p1.AttributeName, "Receiver Groups per Shot");
    EXPECT_EQ(p1.AttributeValue.GetText(), "240");
    EXPECT_EQ(p1.AttributeUnits, 4);
    const auto& p6 = header.P6Records.P6_FileContentsAttribute.at(0);
    // A comma separates fields in a record line, so one inside a value is written as a backslash
    // followed by u002C; the doubled backslash is C++ spelling. The line break becomes two blanks,
    // and the value remains a text.
    EXPECT_EQ(p6.AttributeValue.GetText(), "North\\u002C phase 2  HC");
    EXPECT_EQ(p6.AttributeValue.GetDataType(), Domain::Px11::TextType);
    EXPECT_EQ(p6.UniqueAttributeNumber, 2);
    const auto& binGrid = header.P6Records.P6_BinGridAttributes.at(0);
    EXPECT_EQ(binGrid.CRSNumber, 4);
    EXPECT_EQ(binGrid.AttributeUnits, Null);
}

// The function works on the caller's record and touches no header, so one record can be filled,
// added and cleared again in a loop. What counts as empty depends on the field: empty text or
// list, 0 for counts and codes, the blank value for offsets.
TEST_F(FileBuilderTest, ResetObjectSummaryClearsEveryFieldForReuse)
{
    Domain::Px11::HC_ObjectSummaryInformation summary;
    summary.ObjectFullName = "Vessel";
    summary.ObjectReferenceNumber = 7;
    summary.SystemsOnThisObject = {1, 2};
    summary.AcrossOffset = 12.5;
    summary.NumberOfNodes = 3;
    FileBuilder::ResetObjectSummary(summary);
    EXPECT_EQ(summary.ObjectFullName, "");
    EXPECT_EQ(summary.ObjectReferenceNumber, 0);
    EXPECT_EQ(summary.ObjectTypeReferenceCode, 0);
    EXPECT_TRUE(summary.SystemsOnThisObject.empty());
    EXPECT_EQ(summary.AcrossOffset, Domain::Px11::BlankFloatValue);
    EXPECT_EQ(summary.NumberOfNodes, 0);
    EXPECT_TRUE(header.HCRecords.HC_ObjectSummaryInformation.empty());
}

// The code for the kind of CRS in an EPSG record and the type code in the header are different
// lists. Kind 1 is engineering and becomes type 6, while kind 6 is a projected CRS.
TEST_F(FileBuilderTest, EngineeringCRSWritesItsDatumOrABlankOne)
{
    Domain::EPSG::Datum datum;
    datum.datum_code = 9315;
    datum.datum_name = "Seismic bin grid datum";
    Domain::EPSG::CoordRefSys binGrid;
    binGrid.coord_ref_sys_code = 40100;
    binGrid.coord_ref_sys_name = "North bin grid";
    binGrid.coord_ref_sys_kind = 1;
    binGrid.SetDatum(&datum);
    builder.AddEngineeringCRS(3, &binGrid);
    // A CRS without a datum still gets a datum record with an unset code and a blank name, so both
    // engineering CRSs have one.
    binGrid.SetDatum(nullptr);
    builder.AddEngineeringCRS(4, &binGrid);
    // Only engineering CRSs: a projected one adds nothing here.
    Domain::EPSG::CoordRefSys projected;
    projected.coord_ref_sys_kind = 6;
    builder.AddEngineeringCRS(5, &projected);

    const auto& datums = header.HCRecords.HC_EngineeringDatumDetails;
    ASSERT_EQ(datums.size(), 2u);
    EXPECT_EQ(datums[0].CRSNumber, 3);
    EXPECT_EQ(datums[0].EPSGDatumCode, 9315);
    EXPECT_EQ(datums[0].DatumName, "Seismic bin grid datum");
    EXPECT_EQ(datums[1].EPSGDatumCode, Null);
    EXPECT_EQ(datums[1].DatumName, "");
    const auto& identifications = header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition;
    ASSERT_EQ(identifications.size(), 2u);
    EXPECT_EQ(identifications[0].CRSTypeCode, 6);
    EXPECT_EQ(identifications[0].CRSType, "Engineering");
    // 40100 is outside the range of EPSG codes and is left out of the record, while the datum's
    // 9315 is inside it and is written.
    EXPECT_EQ(identifications[0].EPSGCRSCode, Null);
    // The same CRS was added as 3 and then as 4, and the lookup by code gives the later number.
    EXPECT_EQ(builder.GetCRSNumber(40100), 4);
}

// The conditions are checked before the first record is written. A CRS given up halfway would
// leave an identification without projection details and use up a number.
TEST_F(FileBuilderTest, ProjectedCRSWithoutMethodAddsNoRecordAtAll)
{
    Domain::EPSG::CoordRefSys base;
    base.coord_ref_sys_code = 4326;
    base.coord_ref_sys_kind = 3;
    Domain::EPSG::CoordOp conversion;
    conversion.coord_op_code = 16031;
    Domain::EPSG::CoordRefSys projected;
    projected.coord_ref_sys_code = 32631;
    projected.coord_ref_sys_kind = 6;
    projected.SetBaseCRS(&base);
    // The conversion has a code but no method. Base CRS and conversion are both set, so the
    // missing method is what stops the definition.
    projected.SetProjection(&conversion);
    builder.AddProjectedCRSDefinition(1, 2, &projected);
    EXPECT_TRUE(header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.empty());
    EXPECT_TRUE(header.HCRecords.HC_MapProjectionDetails.empty());
    EXPECT_EQ(builder.NextCRSNumber(), 1);

    // A transformation between CRSs the header does not define adds nothing either.
    Domain::EPSG::CoordOp operation;
    operation.source_crs_code = 4230;
    operation.target_crs_code = 4326;
    // Both CRS pointers are set so that the operation is refused for its missing CRS numbers and
    // not for a null CRS: nothing has been defined in this header, so neither end can be found.
    operation.SetSourceCRS(&base);
    operation.SetTargetCRS(&base);
    builder.AddTransformation(&operation);
    EXPECT_TRUE(header.HCRecords.HC_CoordinateTransformationImplicitIdentification.empty());
}

}  // namespace
