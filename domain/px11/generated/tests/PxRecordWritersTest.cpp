// The record line writers: whole lines of the common header, P1 and P6 records as
// a file carries them, read back through the record-line splitter; and, from the
// record table itself, one writer per written record type with the table's fields.
#include "domain/px11/generated/PxRecordWriterVisit.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/tests/CommaLocaleTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Domain;
using namespace Domain::Px11;

namespace {

// The table lies outside the test data directory: three levels up, then down into types/data.
// Normalising removes the ".." parts from the text of the path, without looking at the disk.
const std::filesystem::path RecordTypesTable =
    (std::filesystem::path(KORVATEL_TEST_DATA_DIR) / ".." / ".." / ".." / "types" / "data" / "record_types.tsv")
        .lexically_normal();

// Spells out the padding of a header title, so the count is 50 minus the title's length: "Client"
// has 6 characters and needs 44. A changed title needs a changed count.
std::string Blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// Builds a value from its text, so that a test can expect the same characters back: "0101" typed
// as integer is written as 0101, not 101. Without a type argument the value carries NoDataType.
Variant Text(const char* text, std::int32_t dataType = NoDataType)
{
    return Variant::FromText(text, dataType);
}

// Expected lines for the three entities built below. A field changed in a builder must be changed
// here too, since the locale test compares the whole line. This one has no padded title.
const std::string IdentificationLine = "OGP,OGP P1,1,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited";
// Factors A and D unset.
const std::string FootLine =
    "HC,1,1,0,Unit of Measure" + Blanks(35) + ",3,foot,length,2,1,,0.3048,1.0,,International foot,9002,,,";
// The axis is set as the whole number 6378137 but expected as 6378137.0, because a float keeps at
// least one decimal. The flattening keeps its 9 decimals.
const std::string EllipsoidLine = "HC,1,4,6,Ellipsoid" + Blanks(41) + ",1,7030,WGS 84,6378137.0,1,metre,298.257223563";

// Entity behind IdentificationLine.
HC_FileIdentificationRecord Identification()
{
    HC_FileIdentificationRecord entity;
    entity.ContentsDescription = "OGP P1";
    entity.FormatCode = {1};
    entity.FormatVersionNumber = 1.1;
    entity.FileIssueNumber = 1;
    // One encoded moment serves both fields: the writer takes 2023:02:14 from the first and
    // 09:30:05 from the second. The result is dereferenced unchecked, which holds because the date
    // and time given here are valid constants.
    const double written = *App::TryEncodeDateTime({2023, 2, 14}, {9, 30, 5, 0});
    entity.DateFileWritten = written;
    entity.TimeFileWritten = written;
    entity.NameOfFile = "Survey_V3.P111";
    // Taken from the application's constant while the expected line spells the name out, so a
    // change of the constant fails the locale test until the line follows.
    entity.PreparedBy = App::Publisher::CompanyName;
    return entity;
}

HC_EllipsoidDetails Ellipsoid()
{
    HC_EllipsoidDetails entity;
    entity.CRSNumber = 1;
    entity.EPSGEllipsoidCode = 7030;
    entity.EllipsoidName = "WGS 84";
    entity.SemiMajorAxisA = 6378137;
    entity.UnitCode = 1;
    entity.UnitsOfMeasureName = "metre";
    entity.InverseFlattening1F = 298.257223563;
    return entity;
}

// Entity behind FootLine. The members left alone here are the blank fields of that line, among
// them the three at its end.
HC_UnitsofMeasureDefinition Foot()
{
    HC_UnitsofMeasureDefinition entity;
    entity.UnitNumber = 3;
    entity.UnitName = "foot";
    entity.QuantityTypeName = "length";
    entity.FormatReference = 2;
    entity.BaseUnitNumber = 1;
    entity.ConversionFactorB = 0.3048;
    entity.ConversionFactorC = 1;
    entity.UnitDescription = "International foot";
    entity.EPSGUnitCode = 9002;
    return entity;
}

// Table columns by header name.
std::vector<std::map<std::string, std::string>> ReadTable(const std::filesystem::path& path)
{
    // The first line names the columns, and each later line becomes a map from column name to
    // cell, so the tests don't depend on column order. A missing header makes at(0) throw instead
    // of reading past the end.
    std::vector<std::string> lines = Utils::Split(TestSupport::ReadFile(path), '\n', false);
    std::vector<std::map<std::string, std::string>> rows;
    const std::vector<std::string> names = Utils::Split(lines.at(0), '\t', false);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A final newline leaves an empty last piece, which would otherwise count as a row and
        // upset the row total checked later.
        if (lines[i].empty())
            continue;
        const std::vector<std::string> cells = Utils::Split(lines[i], '\t', false);
        std::map<std::string, std::string> row;
        // Stops at the shorter of header and row. A row with too few cells simply lacks those
        // keys, and a later at() on one of them throws.
        for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
            row[names[c]] = cells[c];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Padding sets a minimum width and never cuts: "Client" is filled up to 50 characters, while a
// title of 60 stays whole.
TEST(PxRecordWriters, PadsTheTitleOfAHeaderRecordTo50Characters)
{
    HC_Client client;
    client.ClientCompanyName = "Acme";
    EXPECT_EQ(PxRecord_out_HC_Client(&client).GetRecordText(), "HC,0,4,0,Client" + Blanks(44) + ",Acme");

    HC_ObjectSummaryInformation object;
    object.ObjectFullName = std::string(60, 'V');
    const std::string line = PxRecord_out_HC_ObjectSummaryInformation(&object).GetRecordText();
    // 70 characters are the 9 of "HC,2,3,0,", the 60 of the name and the comma after it, which
    // proves that no blank follows the long name.
    EXPECT_EQ(line.substr(0, 70), "HC,2,3,0," + std::string(60, 'V') + ",");
}

// An empty list still takes its field, otherwise the later fields would move to the left. Three
// blank fields follow "Vessel": one unset member, then the two lists.
TEST(PxRecordWriters, ObjectWithoutSystemsOrTowingObjectWritesTwoEmptyLists)
{
    HC_ObjectSummaryInformation object;
    object.ObjectFullName = "Vessel Alpha";
    object.ObjectReferenceNumber = 1;
    object.ObjectShortName = "ALPHA";
    object.ObjectTypeReferenceCode = 1;
    object.ObjectType = "Vessel";
    // Zero is a value and not the same as unset: it is written as 0.0 here, and as 0 for the node
    // count, while the member left unset after -12.5 gives a blank field.
    object.AcrossOffset = 0;
    object.AlongOffset = -12.5;
    object.DescriptionOfLocalReferencePoint = "CRP";
    object.NumberOfObjectsTowedByThisObject = 2;
    object.NumberOfExternalPositionSensors = 1;
    object.NumberOfNodes = 0;
    EXPECT_EQ(PxRecord_out_HC_ObjectSummaryInformation(&object).GetRecordText(),
        "HC,2,3,0,Vessel Alpha" + Blanks(38) + ",1,ALPHA,1,Vessel,,,,0.0,-12.5,,CRP,2,1,0");

    // An unset entry inside a list is dropped together with its separator, so three entries become
    // "1&2" and not "1&&2".
    object.SystemsOnThisObject = {1, App::UnsetIntegerValue, 2};
    object.TowedByObjectRefNumbers = {4};
    EXPECT_NE(PxRecord_out_HC_ObjectSummaryInformation(&object).GetRecordText().find(",Vessel,,1&2,4,0.0,"),
        std::string::npos);
}

// Here the title position holds the record's own definition text, "Gravity", written at its
// natural length. With no extension definitions the line still ends in a comma after the count 0,
// leaving one blank last field.
TEST(PxRecordWriters, AttributeRecordTypeDefinitionIsNotPaddedAndEndsWithItsDefinitions)
{
    HC_AttributeRecordTypeDefinition entity;
    entity.AttributeRecordTypeDefinition = "Gravity";
    entity.SystemReferenceNumber = 1;
    entity.AttributeRecordTypeNumber = 2;
    entity.TRSNumber = 3;
    entity.PointNumberFormatCode = 4;
    entity.NumberOfRecordExtensionFieldsRecordedPerRecord = 0;
    EXPECT_EQ(PxRecord_out_HC_AttributeRecordTypeDefinition(&entity).GetRecordText(), "HC,2,1,3,Gravity,1,2,3,4,0,");

    entity.NumberOfRecordExtensionFieldsRecordedPerRecord = 2;
    // Each definition becomes a comma field of its own, with semicolons between its parts and &
    // inside a part, so two definitions replace the single blank field by two.
    entity.RecordExtensionFieldDefinition = {REFDefinition::FromText("1;1&2;Water depth;3"),
                                             REFDefinition::FromText("2;;Heading;4")};
    EXPECT_EQ(PxRecord_out_HC_AttributeRecordTypeDefinition(&entity).GetRecordText(),
        "HC,2,1,3,Gravity,1,2,3,4,2,1;1&2;Water depth;3,2;;Heading;4");
}

TEST(PxRecordWriters, FloatsTakeTheDecimalsOfTheirField)
{
    HC_GeographicExtent extent;
    extent.BoundingBoxWesternmostLongitude = 1.23456;
    extent.BoundingBoxEasternmostLongitude = 2;
    extent.BoundingBoxSouthernmostLatitude = -60.004;
    extent.BoundingBoxNorthernmostLatitude = 61.999;
    EXPECT_EQ(PxRecord_out_HC_GeographicExtent(&extent).GetRecordText(),
        "HC,0,3,0,Geographic Extent" + Blanks(33) + ",1.23,2.0,-60.0,62.0");

    // The ellipsoid (codes 6 and 9) and unit factors (code 14): in every locale, below.
    HC_ExampleUnitConversion example;
    example.ExampleNumber = 1;
    example.UnitNumber = 3;
    example.Value = Variant::FromValue(0.3048, FloatType);
    // The precision set on the value must not shorten the written text: all four decimals of
    // 0.3048 are expected.
    example.Value.SetPrecision(2);
    EXPECT_EQ(PxRecord_out_HC_ExampleUnitConversion(&example).GetRecordText(),
        "HC,1,1,1,Example Unit Conversion" + Blanks(27) + ",1,3,0.3048");
}

TEST(PxRecordWriters, TextsAreEscapedAndCommentsWrittenAsTheyAre)
{
    const std::string text = ", ; : & \xC2\xB0 caf\xC3\xA9 it\xE2\x80\x99s";
    HC_ProjectName project;
    project.ProjectIdentifier = "P-1";
    project.ProjectName = text;
    EXPECT_EQ(PxRecord_out_HC_ProjectName(&project).GetRecordText(),
        "HC,0,1,0,Project Name" + Blanks(38) + ",P-1,\\u002C \\u003B \\u003A \\u0026 \\u00B0 caf its,,");

    HC_AdditionalInformation comment;
    comment.Comment = text;
    EXPECT_EQ(PxRecord_out_HC_AdditionalInformation(&comment).GetRecordText(), "CC,1,0,0," + text);
}

// A line break inside a text would split one record into two. Carriage return and line feed each
// become a blank, hence the two blanks after "3D", and the commas are escaped, so the whole forged
// header stays inside one field. List entries get the same treatment: "G\nB" becomes "G B".
TEST(PxRecordWriters, NoTextStartsANewLine)
{
    HC_SurveyDescription survey;
    survey.SurveyGeneralType = "3D\r\nHC,0,4,0,forged";
    survey.TextCountryCodes = {"G\nB", "NO"};
    survey.NumericCountryCodes = {826};
    const std::string line = PxRecord_out_HC_SurveyDescription(&survey).GetRecordText();
    EXPECT_EQ(line, "HC,0,2,0,Survey Description" + Blanks(32) + ",3D  HC\\u002C0\\u002C4\\u002C0\\u002Cforged,,,826,G B&NO");

    // With nothing set, the title is followed by five blank fields, the same number as in the
    // filled line above.
    HC_SurveyDescription none;
    EXPECT_EQ(PxRecord_out_HC_SurveyDescription(&none).GetRecordText(),
        "HC,0,2,0,Survey Description" + Blanks(32) + ",,,,,");
}

TEST(PxRecordWriters, PreplotLinesWriteVariantTextsAndTheirLiteralIdentifier)
{
    P1_PreplotLineDetails details;
    // The 7 must not show up: the writers put their own literal after N1, 0 for line details and 1
    // for positions.
    details.RecordIdentifier = 7;
    details.PreplotTypeReferenceNumber = 1;
    details.PreplotLineReferenceNumber = 12;
    details.Name = "Line 1001";
    details.FirstPointNumber = Text("0101", IntegerType);
    details.LastPointNumber = Text("1200", IntegerType);
    EXPECT_EQ(PxRecord_out_P1_PreplotLineDetails(&details).GetRecordText(), "N1,0,1,12,Line 1001,0101,1200");

    P1_PreplotLine_SinglePositionRecord position;
    position.RecordIdentifier = 7;
    position.PreplotLineReferenceNumber = 12;
    position.SegmentNumber = 1;
    position.PointNumber = Text("1001", IntegerType);
    // Coordinates are given as text so that both decimals survive; a float written from a number
    // would lose its trailing zeros.
    position.CRSACoordinate1 = Text("500000.00", FloatType);
    position.CRSACoordinate2 = Text("6000000.00", FloatType);
    position.CRSBCoordinate1 = Text("3.5");
    position.CRSBCoordinate2 = Text("59.25");
    EXPECT_EQ(PxRecord_out_P1_PreplotLine_SinglePositionRecord(&position).GetRecordText(),
        "N1,1,12,1,1001,500000.00,6000000.00,,3.5,59.25,,");

    // The extension values fill the last field, which was blank before, so the field count stays
    // the same and the blank field in front of them remains.
    position.RecordExtensionFields = REF::FromText("12.5;W");
    EXPECT_EQ(PxRecord_out_P1_PreplotLine_SinglePositionRecord(&position).GetRecordText(),
        "N1,1,12,1,1001,500000.00,6000000.00,,3.5,59.25,,12.5;W");
}

// Both classes get identical values in one go, so the two expected lines may differ in nothing but
// M1 and M6. Five blank fields follow the second coordinate, and the last of them is the place of
// the extension values.
TEST(PxRecordWriters, PerimeterPositionsWithoutExtensionValuesEndWithAComma)
{
    P1_SurveyPerimeterPositions m1;
    P6_SurveyPerimeterPositions m6;
    m1.RecordVersion = m6.RecordVersion = 1;
    m1.PerimeterNumber = m6.PerimeterNumber = 2;
    m1.PointGroupNumber = m6.PointGroupNumber = 1;
    m1.PointNumber = m6.PointNumber = 3;
    m1.SegmentComputationMethodToNextPoint = m6.SegmentComputationMethodToNextPoint = 1;
    m1.CRSACoordinate1 = m6.CRSACoordinate1 = Text("500000.0");
    m1.CRSACoordinate2 = m6.CRSACoordinate2 = Text("6000000.0");
    EXPECT_EQ(PxRecord_out_P1_SurveyPerimeterPositions(&m1).GetRecordText(), "M1,1,2,1,3,1,500000.0,6000000.0,,,,,");
    EXPECT_EQ(PxRecord_out_P6_SurveyPerimeterPositions(&m6).GetRecordText(), "M6,1,2,1,3,1,500000.0,6000000.0,,,,,");
}

TEST(PxRecordWriters, P1AndP6HeaderRecords)
{
    P1_SeismicReceiverGroupDefinition group;
    group.RecordTypeNumber = 1;
    group.StreamerReferenceNumber = 3;
    group.GroupNumberOfFirstSeismicReceiverGroupInRegularSection = Text("1", IntegerType);
    group.GroupNumberOfLastSeismicReceiverGroupInRegularSection = Text("480", IntegerType);
    group.NumberOfSeismicReceiverGroupsInSection = 480;
    // Float lists follow the rule for single floats, entry by entry: 25 is written as 25.0 and
    // joined to 12.5 by &.
    group.DistanceBetweenCentresOfReceiverGroups = {12.5, 25};
    group.ReceiverTypeReferenceNumber = 1;
    EXPECT_EQ(PxRecord_out_P1_SeismicReceiverGroupDefinition(&group).GetRecordText(),
        "H1,2,2,0,Receiver Group Definition" + Blanks(25) + ",1,3,1,,,,480,,,,480,12.5&25.0,1");

    P1_N1PreplotRecordTypeDefinition preplot;
    preplot.PreplotTypeReferenceNumber = 1;
    preplot.PhysicalPositionReferenceNumber = {1, 2};
    preplot.RecordExtensionFieldDefinition = {REFDefinition::FromText("1;;A;0"), REFDefinition::FromText("2;;B;0"),
                                              REFDefinition::FromText("3;;C;0")};
    // Read back through the splitter, because the positions matter here: 17 fields come first, at
    // indexes 0 to 16, and the three definitions take 17 to 19, which makes 20. ASSERT ends the
    // test on another count, before the indexes below could run past the end.
    const std::vector<std::string> fields =
        SplitRecordLine(PxRecord_out_P1_N1PreplotRecordTypeDefinition(&preplot).GetRecordText());
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields[6], "1&2");
    EXPECT_EQ(fields[7], "");
    EXPECT_EQ(fields[17], "1;;A;0");
    EXPECT_EQ(fields[19], "3;;C;0");

    P6_BinGridAttributes attribute;
    attribute.AttributeName = "Bin Width";
    attribute.UniqueAttributeNumber = 4;
    attribute.CRSNumber = 2;
    // The attribute value is a variant holding text, while the unit beside it is a plain number
    // with its name in a separate field.
    attribute.AttributeValue = Text("12.5", FloatType);
    attribute.AttributeUnits = 1;
    attribute.AttributeUnitName = "metre";
    EXPECT_EQ(PxRecord_out_P6_BinGridAttributes(&attribute).GetRecordText(),
        "H6,3,0,0,Bin Width" + Blanks(41) + ",4,2,12.5,1,metre");

    P6_BinNodePositionRecordTypeDefinitions definition;
    definition.RecordTypeNumber = 1;
    definition.CRSANumber = 2;
    // As with the attribute definition above, a count of 0 still leaves a blank field at the end
    // of the line.
    definition.NumberOfRecordExtensionFieldsRecordedPerRecord = 0;
    EXPECT_EQ(PxRecord_out_P6_BinNodePositionRecordTypeDefinitions(&definition).GetRecordText(),
        "H6,1,0,0,Bin Node Position Record Definition" + Blanks(15) + ",1,2,,0,");
}

// Every record the table marks as written has its writer, whose line holds the
// table's number of fields when read back; the others have none.
TEST(PxRecordWriters, EveryWrittenRecordHasTheTablesFields)
{
    const auto rows = ReadTable(RecordTypesTable);
    // A fixed row count catches a table that was cut short or misread, which would otherwise pass
    // with fewer checks. Adding a record type means updating this number.
    ASSERT_EQ(rows.size(), 139u);
    int written = 0;
    for (const auto& row : rows) {
        const int id = std::stoi(row.at("id"));
        const std::string& identifier = row.at("identifier");
        // The callback is generic because every record type has its own entity and writer class.
        // The return value tells whether the id has a writer. No member is set here, so the field
        // count must hold for a record with nothing filled in.
        const bool hasWriter = VisitNewWriter(id, [&](auto& entity, PxRecord_out& writer) {
            EXPECT_EQ(writer.GetRecordType(), id);
            EXPECT_EQ(entity.RecordType, id);
            const std::string line = writer.GetRecordText();
            const std::vector<std::string> fields = SplitRecordLine(line);
            EXPECT_EQ(static_cast<int>(fields.size()), std::stoi(row.at("field_count"))) << line;
            // rfind with start position 0 can match at the very beginning only, so this is a
            // prefix test. The added comma stops an identifier from matching a longer one that
            // starts with the same characters.
            EXPECT_EQ(line.rfind(identifier + ",", 0), 0u) << line;
        });
        EXPECT_EQ(hasWriter, row.at("written") == "yes") << identifier;
        written += hasWriter;
    }
    // The comparison per row would still pass if a type lost both its writer and its "yes" in the
    // table; the total of 67 notices that.
    EXPECT_EQ(written, 67);
}

// An empty subclass gives these tests a suite name of their own, to which the list of locales at
// the end is bound.
class PxRecordWritersLocale : public CommaLocaleTest {
};

// Runs once per locale name. The three lines between them hold decimals, a date and a time, the
// parts a locale could change: 0.3048 must not become 0,3048, nor 09:30:05 become 09.30.05.
TEST_P(PxRecordWritersLocale, IdentificationEllipsoidAndUnitLinesAreTheSameInEveryLocale)
{
    const HC_FileIdentificationRecord identification = Identification();
    EXPECT_EQ(PxRecord_out_HC_FileIdentificationRecord(&identification).GetRecordText(),
        IdentificationLine);
    const HC_EllipsoidDetails ellipsoid = Ellipsoid();
    EXPECT_EQ(PxRecord_out_HC_EllipsoidDetails(&ellipsoid).GetRecordText(),
        EllipsoidLine);
    const HC_UnitsofMeasureDefinition foot = Foot();
    EXPECT_EQ(PxRecord_out_HC_UnitsofMeasureDefinition(&foot).GetRecordText(),
        FootLine);
}

// fi_FI writes decimal commas and separates times with ".".
INSTANTIATE_TEST_SUITE_P(Locales, PxRecordWritersLocale, ::testing::Values("C", "de_DE.UTF-8", "fi_FI.UTF-8"));
