// The whole-file writer: the identification line, the order of the sections and
// record types, the vectors never written, line ends and code page, comments that
// cannot inject records, failed writes reported, and a header built from the
// builder written and read back line by line.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DateTime.h"
#include "app/StreamWriter.h"
#include "app/tests/TestSupport.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11RecordTypes.h"
#include "domain/px11/types/Variant.h"

namespace {

using Domain::ExportPx11;
using Domain::Px11Header;
using TestSupport::TempFolder;

// The parts must form a real date and time, because the encoded result is dereferenced without a
// check.
App::TDateTime At(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return *App::TryEncodeDateTime({year, month, day}, {hour, minute, second, millisecond});
}

// The stamp is captured by value, so the clock outlives the caller's variable and gives the same
// moment at each reading. That lets the tests compare whole identification lines.
ExportPx11::Clock FixedClock(App::TDateTime stamp)
{
    return [stamp] { return stamp; };
}

// The file's lines without their CR LF ends; a line ending in LF alone, or a lone
// CR, fails the test.
std::vector<std::string> ReadLines(const std::string& path)
{
    const std::string bytes = TestSupport::ReadFile(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "last line without CR LF";
        // EXPECT_NE does not stop the function, so the loop has to end here. Going on with npos
        // would wrap start round to 1 and read the same bytes again without end.
        if (end == std::string::npos)
            break;
        const std::string line = bytes.substr(start, end - start);
        // The search stops at CR LF pairs only, so a CR or LF standing alone is still inside the
        // line and is caught here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        lines.push_back(line);
        // Steps over both end bytes. For "A\r\nB\r\n" the ends are found at 1 and 4, start goes 0,
        // 3, 6, and 6 is the size, so no empty last line is added.
        start = end + 2;
    }
    return lines;
}

// The record code a line starts with ("HC,1,3,0", "N1,1", "OGP"); empty when none fits.
std::string CodeOf(const std::string& line)
{
    std::string longest;
    for (int id = 1; id <= 138; ++id) {
        const std::string code = Domain::Px11::GetRecordCode(id);
        // The comma added to the code makes it match whole fields: "N1,1" does not fit a line
        // starting "N1,10,". Among the codes that fit, the longest wins, so a short code that
        // begins a longer one cannot hide it.
        if (!code.empty() && line.rfind(code + ",", 0) == 0 && code.size() > longest.size())
            longest = code;
    }
    return longest;
}

// The record codes of the lines, compared one by one so that a failure names the line.
void ExpectCodes(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // A wrong count is reported without stopping, so the loop below still compares the lines both
    // lists have and shows where they first part.
    EXPECT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size() && i < expected.size(); ++i)
        EXPECT_EQ(CodeOf(lines[i]), expected[i]) << "line " << i + 1 << ": " << lines[i];
}

// Puts one default record into each vector listed, so that a section written in the wrong place,
// or one that should stay out, shows up as a line. A vector left out of this list stays empty, and
// the order test then says nothing about it, so a new record type needs a line here and its code
// in the expected list.
void FillEveryVector(Px11Header& header)
{
    header.HCRecords.HC_AdditionalInformation.emplace_back();
    header.HCRecords.HC_ProjectName.emplace_back();
    header.HCRecords.HC_SurveyDescription.emplace_back();
    header.HCRecords.HC_GeographicExtent.emplace_back();
    header.HCRecords.HC_Client.emplace_back();
    header.HCRecords.HC_GeophysicalContractor.emplace_back();
    header.HCRecords.HC_PositioningContractor.emplace_back();
    header.HCRecords.HC_PositionProcessingContractor.emplace_back();
    header.HCRecords.HC_ReferenceSystemsSummaryInformation.emplace_back();
    header.HCRecords.HC_UnitsofMeasureDefinition.emplace_back();
    header.HCRecords.HC_ExampleUnitConversion.emplace_back();
    header.HCRecords.HC_TimeReferenceSystem.emplace_back();
    header.HCRecords.HC_ExampleTimeConversions.emplace_back();
    header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification.emplace_back();
    header.HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition.emplace_back();
    header.HCRecords.HC_CompoundCRSHorizontalCRSIdentification.emplace_back();
    header.HCRecords.HC_CompoundCRSVerticalCRSIdentification.emplace_back();
    header.HCRecords.HC_BaseGeographicCRSDetails.emplace_back();
    header.HCRecords.HC_GeodeticDatumDetails.emplace_back();
    header.HCRecords.HC_PrimeMeridianDetails.emplace_back();
    header.HCRecords.HC_EllipsoidDetails.emplace_back();
    header.HCRecords.HC_VerticalDatumDetails.emplace_back();
    header.HCRecords.HC_EngineeringDatumDetails.emplace_back();
    header.HCRecords.HC_MapProjectionDetails.emplace_back();
    header.HCRecords.HC_ProjectionMethodDetails.emplace_back();
    header.HCRecords.HC_ProjectionParameterDetails.emplace_back();
    header.HCRecords.HC_CoordinateSystemDetails.emplace_back();
    header.HCRecords.HC_CoordinateAxisDetails.emplace_back();
    header.HCRecords.HC_CoordinateTransformationImplicitIdentification.emplace_back();
    header.HCRecords.HC_CoordinateTransformationName.emplace_back();
    header.HCRecords.HC_CoordinateTransformationDetails.emplace_back();
    header.HCRecords.HC_CoordinateTransformationMethodDetails.emplace_back();
    header.HCRecords.HC_TransformationParameterFileDetails.emplace_back();
    header.HCRecords.HC_TransformationParameterDetails.emplace_back();
    header.HCRecords.HC_ExamplePointConversion.emplace_back();
    header.HCRecords.HC_GeneralSurveyConfigurationInformation.emplace_back();
    header.HCRecords.HC_ProductionSystemInformation.emplace_back();
    header.HCRecords.HC_ProductionSystemAttributes.emplace_back();
    header.HCRecords.HC_AuxiliaryChannelDefinition.emplace_back();
    header.HCRecords.HC_AttributeRecordTypeDefinition.emplace_back();
    header.HCRecords.HC_ReceiverTypeDefinition.emplace_back();
    header.HCRecords.HC_ReceiverAttributes_Landseismiconly.emplace_back();
    header.HCRecords.HC_ObjectSummaryInformation.emplace_back();
    header.HCRecords.HC_PositioningObjectAttributes.emplace_back();
    // This entry must not reach the file: the identification line comes from
    // WriteFileIdentification alone, and the order test expects a single OGP line.
    header.HCRecords.HC_FileIdentificationRecord.emplace_back();
    header.P1Records.P1_ProductionSystemAttributeRecord.emplace_back();
    header.P1Records.P1_FileContentsDescription.emplace_back();
    header.P1Records.P1_FileProcessingDetails.emplace_back();
    header.P1Records.P1_FileContentsAttribute.emplace_back();
    header.P1Records.P1_P1S1PositionRecordTypeDefinitions.emplace_back();
    header.P1Records.P1_P1S1PositionRecordQualityDefinition.emplace_back();
    header.P1Records.P1_R1ReceiverRecordTypeDefinition.emplace_back();
    header.P1Records.P1_R1ReceiverRecordQualityDefinition.emplace_back();
    header.P1Records.P1_SeismicReceiverGroupDefinition.emplace_back();
    header.P1Records.P1_X1RelationRecordDefinition.emplace_back();
    header.P1Records.P1_N1PreplotRecordTypeDefinition.emplace_back();
    header.P1Records.P1_N1PreplotRecordTypeAttributes.emplace_back();
    header.P1Records.P1_M1SurveyPerimeterDefinition.emplace_back();
    // From here to the end of the P1 block are position and line records. WriteP1Header must pass
    // over them, as the data records are written from vectors handed over separately.
    header.P1Records.P1_SurveyPerimeterPositions.emplace_back();
    header.P1Records.P1_PreplotLineDetails.emplace_back();
    header.P1Records.P1_PreplotLine_SinglePositionRecord.emplace_back();
    header.P1Records.P1_PreplotLine_StraightLineSegmentRecord.emplace_back();
    header.P1Records.P1_PreplotLine_ArcSegmentRecord.emplace_back();
    header.P1Records.P1_PreplotLine_SpiralSegmentRecord.emplace_back();
    header.P2Records.P2_AcquisitionLinePrefix.emplace_back();
    header.P2Records.P2_AcquisitionLineDetails.emplace_back();
    header.P2Records.P2_PreplotRecordTypeDefinition.emplace_back();
    header.P2Records.P2_PreplotRecordTypeAttributes.emplace_back();
    header.P2Records.P2_PreplotLineDetails.emplace_back();
    header.P2Records.P2_PreplotLine_SinglePositionRecord.emplace_back();
    header.P2Records.P2_PreplotLine_LineSegmentRecord.emplace_back();
    header.P2Records.P2_PreplotLine_ArcSegmentRecord.emplace_back();
    header.P2Records.P2_PreplotLine_SpiralSegmentRecord.emplace_back();
    header.P2Records.P2_MagneticVariationDescription.emplace_back();
    header.P2Records.P2_MagneticVariationGeneralInformation.emplace_back();
    header.P2Records.P2_MagneticVariationData.emplace_back();
    header.P2Records.P2_ObservedSpeedofSoundDefinitions.emplace_back();
    header.P2Records.P2_ObservedSpeedofSoundProfile.emplace_back();
    header.P2Records.P2_TidalCorrectionPortDefinition.emplace_back();
    header.P2Records.P2_TidalCorrectionHarmonicData.emplace_back();
    header.P2Records.P2_TidalCorrectionCorrectionData.emplace_back();
    header.P2Records.P2_VesselReferencePointDefinition.emplace_back();
    header.P2Records.P2_SteeredPointDefinition.emplace_back();
    header.P2Records.P2_PivotPointDefinition.emplace_back();
    header.P2Records.P2_ShotReferencePointDefinition.emplace_back();
    header.P2Records.P2_StreamerSteeringDefinition.emplace_back();
    header.P2Records.P2_VesselTimeSystemDefinition.emplace_back();
    header.P2Records.P2_DefinitionofGeneralEventData.emplace_back();
    header.P2Records.P2_StreamerComponentTypeDefinitions.emplace_back();
    header.P2Records.P2_ReceiverRecordTypeDefinition.emplace_back();
    header.P2Records.P2_StreamerLayoutDefinition.emplace_back();
    header.P2Records.P2_SeismicReceiverGroupDefinitions.emplace_back();
    header.P2Records.P2_GunArrayDefinition.emplace_back();
    header.P2Records.P2_IndividualGunDefinition.emplace_back();
    header.P2Records.P2_ObservationTypeDefinition.emplace_back();
    header.P2Records.P2_PositioningSystemDefinition.emplace_back();
    header.P2Records.P2_NodeDefinition_fixedlocations.emplace_back();
    header.P2Records.P2_NodeDefinition_nonfixedlocations.emplace_back();
    header.P2Records.P2_ObservationDefinition.emplace_back();
    header.P2Records.P2_ObservationDefinitionAdditionalDefinition.emplace_back();
    header.P2Records.P2_DifferentialObservationfollowuprecord.emplace_back();
    header.P2Records.P2_CompositeRangefollowuprecord.emplace_back();
    header.P2Records.P2_InstrumentCorrection.emplace_back();
    header.P2Records.P2_PositionObservationDefinition.emplace_back();
    header.P2Records.P2_GNSSSystemDescription.emplace_back();
    header.P2Records.P2_DefinitionofDifferentialReferenceStations.emplace_back();
    header.P2Records.P2_GNSSReceiverDefinition.emplace_back();
    header.P2Records.P2_GNSSReceiverRawDataRecordingDefinition.emplace_back();
    header.P2Records.P2_GNSSReceiverRawDataHeader.emplace_back();
    header.P2Records.P2_CorrectionSourceDefinition.emplace_back();
    header.P2Records.P2_CorrectionSourceRawDataRecordingDefinition.emplace_back();
    header.P2Records.P2_CorrectionSourceRawDataHeader.emplace_back();
    header.P6Records.P6_FileContentsDescription.emplace_back();
    header.P6Records.P6_FileProcessingDetails.emplace_back();
    header.P6Records.P6_FileContentsAttribute.emplace_back();
    header.P6Records.P6_BinNodePositionRecordTypeDefinitions.emplace_back();
    header.P6Records.P6_M6SurveyPerimeterDefinition.emplace_back();
    header.P6Records.P6_BinGridAttributes.emplace_back();
    // Filled to show that WriteP6Header leaves it out. The order test expects one M6 line, and
    // that one comes from a vector of its own.
    header.P6Records.P6_SurveyPerimeterPositions.emplace_back();
}

// GoogleTest builds a new fixture object for each test, so each test gets its own TempFolder
// object, and Path places the file names in it.
class ExportPx11Test : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder.File(name); }

    TempFolder folder{"korvatel-px11-export"};
};

// Covers the three known file kinds and one unknown, comparing the whole file and not just its
// fields. All rounds use the same path, so bytes kept from an earlier round would also fail the
// comparison.
TEST_F(ExportPx11Test, IdentificationLineNamesTheFormatDateTimeFileAndPreparer)
{
    const App::TDateTime written = At(2023, 2, 14, 9, 30, 5);
    struct Case {
        int kind;
        std::string expected;
    };
    // Kinds 4, 5 and 6 give the format numbers 1, 2 and 6, so the kind is not itself the number
    // written for P1 and P2. Kind 7 is unknown: its name and number stay empty but keep their
    // commas, and the version and the date remain in their usual fields.
    const std::vector<Case> cases = {
        {4, "OGP,OGP P1,1,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited"},
        {5, "OGP,OGP P2,2,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited"},
        {6, "OGP,OGP P6,6,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited"},
        {7, "OGP,,,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited"},
    };
    for (const Case& c : cases) {
        const std::string path = Path("Survey_V3.P111");
        App::TextStreamWriter stream(path);
        ExportPx11 writer("Survey_V3.P111", FixedClock(written));
        writer.WriteFileIdentification(stream, c.kind);
        // Close comes before the file is read, as a write may show its failure only when the text
        // is flushed. ASSERT stops the test there, so a broken file is not compared.
        ASSERT_TRUE(writer.Close(stream)) << writer.GetErrorText();
        EXPECT_EQ(TestSupport::ReadFile(path), c.expected + "\r\n") << c.kind;
    }
}

TEST_F(ExportPx11Test, IdentificationEscapesACommaAndLeavesTheFolderOut)
{
    App::TextStreamWriter stream(Path("out.p611"));
    ExportPx11 writer("/data/Survey,North.P611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    writer.WriteFileIdentification(stream, ExportPx11::P6FileKind);
    ASSERT_TRUE(writer.Close(stream));
    EXPECT_EQ(ReadLines(Path("out.p611")).at(0),
              "OGP,OGP P6,6,1.1,1,2023:02:14,09:30:05,Survey\\u002CNorth.P611,Vorn Limited");
}

TEST_F(ExportPx11Test, DateAndTimeComeFromOneReadingOfTheClock)
{
    // A clock that has passed midnight by its second reading: date and time read
    // apart gave the old day with the new day's time.
    int readings = 0;
    const App::TDateTime beforeMidnight = At(2023, 2, 14, 23, 59, 59, 900);
    // The lambda counts its calls through a reference, so readings must live as long as the writer
    // uses the clock. The first call gives the old day and any further call the new one.
    ExportPx11 writer("a.p111", [&] { return readings++ == 0 ? beforeMidnight : beforeMidnight + 0.001; });
    App::TextStreamWriter stream(Path("a.p111"));
    writer.WriteFileIdentification(stream, ExportPx11::P1FileKind);
    ASSERT_TRUE(writer.Close(stream));
    EXPECT_EQ(readings, 1);
    // The 900 milliseconds are dropped and not rounded. Rounding up would give 00:00:00 and bring
    // back a time that does not belong to the date.
    EXPECT_EQ(ReadLines(Path("a.p111")).at(0), "OGP,OGP P1,1,1.1,1,2023:02:14,23:59:59,a.p111,Vorn Limited");
}

// The expected list is built from record ids, so the test checks that sections follow one another
// and that types inside a section rise by id. The calls below set the order of the sections; the
// order of types within a header is the writer's own.
TEST_F(ExportPx11Test, SectionsAndRecordTypesStandInTheirOrderAndNeverWrittenVectorsStayOut)
{
    Px11Header header;
    FillEveryVector(header);
    // The text marks the comment line, so that its place can be checked by content as well as by
    // code.
    header.HCRecords.HC_AdditionalInformation[0].Comment = "last of the header";
    // The lengths 2, 2 and 3 differ from the single records in the header, so lines taken from the
    // header's own vectors would change the count.
    std::vector<Domain::Px11::P1_SurveyPerimeterPositions> perimeter(2);
    std::vector<Domain::Px11::P1_PreplotLineDetails> lines(2);
    std::vector<Domain::Px11::P1_PreplotLine_SinglePositionRecord> positions(3);

    const std::string path = Path("order.p111");
    App::TextStreamWriter stream(path);
    ExportPx11 writer("order.p111", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    writer.WriteFileIdentification(stream, ExportPx11::P1FileKind);
    writer.WriteCommonHeader(header.HCRecords, stream);
    writer.WriteP1Header(header.P1Records, stream);
    // Comments are stored with the common header but written by a call of their own, after the P1
    // header, so that they close the whole header and not just its common part.
    writer.WriteComments(header.HCRecords, stream);
    writer.WriteP1SurveyPerimeterPositions(perimeter, stream);
    writer.WriteP1PreplotLineDetails(lines, stream);
    writer.WriteP1PreplotSinglePositions(positions, stream);
    ASSERT_TRUE(writer.Close(stream)) << writer.GetErrorText();

    std::vector<std::string> expected = {"OGP"};
    // Ids 2 to 44 are the 43 lines of the common header. Id 1 is not in the range because the
    // identification line already stands at the front of the list.
    for (int id = 2; id <= 44; ++id)
        expected.push_back(Domain::Px11::GetRecordCode(id));
    // Twelve lines are expected from the nineteen P1 vectors filled above. The other seven must
    // give nothing, and a line from one of them would shift all that follow.
    for (int id = 47; id <= 58; ++id)
        expected.push_back(Domain::Px11::GetRecordCode(id));
    expected.push_back("CC,1,0,0");
    expected.insert(expected.end(), {"M1", "M1", "N1,0", "N1,0", "N1,1", "N1,1", "N1,1"});

    const std::vector<std::string> written = ReadLines(path);
    ExpectCodes(written, expected);
    // Seven data lines follow the comment, two M1, two N1,0 and three N1,1, so it is the eighth
    // from the end. In a file of 64 lines that is index 56. With a file shorter than eight lines
    // the subtraction wraps round and at() throws instead of reading outside the vector.
    EXPECT_EQ(written.at(written.size() - 8), "CC,1,0,0,last of the header");

    // The P6 file: its header, its comments, and nothing of the P1 or P2 containers.
    const std::string p6Path = Path("order.p611");
    App::TextStreamWriter p6Stream(p6Path);
    ExportPx11 p6Writer("order.p611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    p6Writer.WriteFileIdentification(p6Stream, ExportPx11::P6FileKind);
    p6Writer.WriteCommonHeader(header.HCRecords, p6Stream);
    p6Writer.WriteP6Header(header.P6Records, p6Stream);
    p6Writer.WriteComments(header.HCRecords, p6Stream);
    p6Writer.WriteP6SurveyPerimeterPositions(std::vector<Domain::Px11::P6_SurveyPerimeterPositions>(1), p6Stream);
    ASSERT_TRUE(p6Writer.Close(p6Stream));
    std::vector<std::string> p6Expected = {"OGP"};
    for (int id = 2; id <= 44; ++id)
        p6Expected.push_back(Domain::Px11::GetRecordCode(id));
    // Six of the seven filled P6 vectors belong to the header. The seventh holds perimeter
    // positions, which come after the comments as data.
    for (int id = 132; id <= 137; ++id)
        p6Expected.push_back(Domain::Px11::GetRecordCode(id));
    p6Expected.insert(p6Expected.end(), {"CC,1,0,0", "M6"});
    ExpectCodes(ReadLines(p6Path), p6Expected);
}

TEST_F(ExportPx11Test, EmptyHeaderGivesTheIdentificationLineAndTheDataRecordsOnly)
{
    Px11Header header;
    const std::string path = Path("empty.p611");
    App::TextStreamWriter stream(path);
    ExportPx11 writer("empty.p611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    writer.WriteFileIdentification(stream, ExportPx11::P6FileKind);
    writer.WriteCommonHeader(header.HCRecords, stream);
    writer.WriteP6Header(header.P6Records, stream);
    writer.WriteComments(header.HCRecords, stream);
    // An empty list of positions is valid and adds no line, not even a bare record code, so
    // nothing but the identification line is left to count.
    writer.WriteP6SurveyPerimeterPositions({}, stream);
    ASSERT_TRUE(writer.Close(stream));
    EXPECT_EQ(ReadLines(path).size(), 1u);
}

// Line breaks are tried both through the builder and in records filled by hand. The two ways
// differ: the builder splits a comment at its break into two records, while the writer keeps a
// record on one line and puts spaces in place of the break.
TEST_F(ExportPx11Test, NoTextCanStartARecordLineOfItsOwn)
{
    Px11Header header;
    Domain::FileBuilder builder(&header);
    builder.AddComment("Shot by night\r\nHC,1,3,0,CRS Number/EPSG Code/Name/Source,9,4326,Injected");
    // A client name is a single field and is not split: it still gives one line, or the total of
    // six below would not hold.
    builder.AddClient("Client\nHC,1,3,0,Injected");
    // Entities filled directly, past the builder, are still written one line each.
    header.HCRecords.HC_AdditionalInformation.emplace_back().Comment = "direct\r\nHC,1,3,0,x";
    // A CR without LF counts too. Were it written as it is, ReadLines would fail on a CR inside a
    // line.
    header.HCRecords.HC_GeophysicalContractor.emplace_back().GeophysicalContractorCompanyName = "A\rB";

    const std::string path = Path("inject.p611");
    App::TextStreamWriter stream(path);
    ExportPx11 writer("inject.p611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    writer.WriteFileIdentification(stream, ExportPx11::P6FileKind);
    writer.WriteCommonHeader(header.HCRecords, stream);
    writer.WriteComments(header.HCRecords, stream);
    ASSERT_TRUE(writer.Close(stream));
    const std::vector<std::string> lines = ReadLines(path);
    // The six are the identification line, the client, the contractor and three comments. ASSERT
    // is needed because the lines are then read by index without a bounds check.
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines)
        EXPECT_NE(CodeOf(line), "HC,1,3,0") << line;
    EXPECT_EQ(lines[3], "CC,1,0,0,Shot by night");
    // The record text survives as the body of a comment, harmless to a reader because the line
    // starts with CC. Its commas are not escaped, unlike those in other fields, since a comment
    // runs to the end of its line.
    EXPECT_EQ(lines[4], "CC,1,0,0,HC,1,3,0,CRS Number/EPSG Code/Name/Source,9,4326,Injected");
    // CR and LF each become one space, which is why two spaces stand between the words.
    EXPECT_EQ(lines[5], "CC,1,0,0,direct  HC,1,3,0,x");
}

TEST_F(ExportPx11Test, FailedWriteIsReportedAndNeverTakenForAWholeFile)
{
    // /dev/full takes the open and refuses every byte: the failure shows at the one flush.
    if (std::filesystem::exists("/dev/full")) {
        App::TextStreamWriter full("/dev/full");
        ExportPx11 writer("full.p111");
        writer.WriteFileIdentification(full, ExportPx11::P1FileKind);
        // The write call itself reports nothing here. Callers have to look at the result of Close,
        // as it is the step that tells a whole file from a failed one.
        EXPECT_FALSE(writer.Close(full));
        EXPECT_TRUE(writer.HasErrors());
        EXPECT_EQ(writer.GetErrors().front(), "Cannot write file: /dev/full: No space left on device");
    }

    const std::string missing = Path("no-such-folder/out.p111");
    // The constructor does not throw when the file cannot be opened. The stream keeps the failure,
    // and the writer brings it out later.
    App::TextStreamWriter stream(missing);
    ExportPx11 writer("out.p111");
    writer.WriteFileIdentification(stream, ExportPx11::P1FileKind);
    // The second write to the failed stream is on purpose: two writes and a Close must still leave
    // one error, so the user sees the cause once and not a message for each record.
    writer.WriteFileIdentification(stream, ExportPx11::P1FileKind);
    EXPECT_FALSE(writer.Close(stream));
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_EQ(writer.GetErrors().front(), "Cannot write file: " + missing + ": No such file or directory");
}

// Text is held as UTF-8 in memory and converted on its way out. The two bytes C3 B8 become the
// single byte F8, and C2 B0 becomes B0.
TEST_F(ExportPx11Test, TextLeavesInWindows1252)
{
    Px11Header header;
    Domain::FileBuilder builder(&header);
    builder.AddComment("Bj\xC3\xB8rnafjorden 60\xC2\xB0N");
    const std::string path = Path("cp.p611");
    App::TextStreamWriter stream(path);
    ExportPx11 writer("cp.p611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    // No identification line is written first, so the file holds this one comment and can be
    // compared whole. The section calls do not depend on one another.
    writer.WriteComments(header.HCRecords, stream);
    ASSERT_TRUE(writer.Close(stream));
    // Compares raw bytes, because a check on decoded text could hide which code page was used.
    EXPECT_EQ(TestSupport::ReadFile(path), "CC,1,0,0,Bj\xF8rnafjorden 60\xB0N\r\n");
}

// Follows one header from the builder's calls to the finished file. The lines come out by record
// type and not in the order of the calls.
TEST_F(ExportPx11Test, BuiltHeaderIsWrittenWithItsUnitsAndSummaries)
{
    Px11Header header;
    Domain::FileBuilder builder(&header);
    builder.AddProjectName("KV-1", "North, phase 2", 0.0, 0.0);
    builder.AddClient("Client");
    builder.AddStandardUnits();
    builder.AddExampleUnitConversions();
    builder.AddP6FileContentsAttribute("Receiver Groups per Shot", 1, Domain::Px11::Variant::FromValue(240, 1),
                                       builder.GetUnityUnitNumber(), "unity");
    builder.AddP6FileContentsAttribute("Area", 2, Domain::Px11::Variant::FromText("Block 7, North", 4),
                                       builder.GetUnityUnitNumber(), "");
    // Called after the units have been added, since the summary line has to count them. In the
    // file the summary nevertheless stands before the unit lines.
    builder.UpdateSummaryRecords(false);
    builder.AddComments({"Generated", "by Korvatel"});

    const std::string path = Path("built.p611");
    App::TextStreamWriter stream(path);
    ExportPx11 writer("built.p611", FixedClock(At(2023, 2, 14, 9, 30, 5)));
    writer.WriteFileIdentification(stream, ExportPx11::P6FileKind);
    writer.WriteCommonHeader(header.HCRecords, stream);
    writer.WriteP6Header(header.P6Records, stream);
    writer.WriteComments(header.HCRecords, stream);
    ASSERT_TRUE(writer.Close(stream));

    const std::vector<std::string> lines = ReadLines(path);
    const std::vector<std::string> expected = {"OGP",      "HC,0,1,0", "HC,0,4,0", "HC,1,0,0", "HC,1,1,0",
                                               "HC,1,1,0", "HC,1,1,0", "HC,1,1,0", "HC,1,1,1", "HC,1,1,1",
                                               "H6,0,2,0", "H6,0,2,0", "CC,1,0,0", "CC,1,0,0"};
    // Checking the codes first gives the indexes below their meaning: 1 is the project name, 3 the
    // units summary, and 10 and 11 the two P6 attributes in the order they were added.
    ExpectCodes(lines, expected);
    // Every comma of a value is escaped: a line has exactly the fields of its record.
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    // The model line has eight commas and so nine fields. A comma left as it is in "North, phase
    // 2" would make it ten.
    EXPECT_EQ(fields(lines[1]), fields(std::string("HC,0,1,0,Project Name,KV-1,x,,")));
    EXPECT_NE(lines[1].find("North\\u002C phase 2"), std::string::npos) << lines[1];
    // One attribute holds a number and the other a text with a comma. Equal field counts show that
    // the kind of value does not change the shape of the record.
    EXPECT_EQ(fields(lines[11]), fields(lines[10]));
    EXPECT_NE(lines[11].find("Block 7\\u002C North"), std::string::npos) << lines[11];
    // The 4 matches the four HC,1,1,0 lines expected above, so the summary agrees with the units
    // in the file.
    EXPECT_NE(lines[3].find(",4,0,0,0"), std::string::npos) << lines[3];
}

}  // namespace
