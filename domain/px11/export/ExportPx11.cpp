/*
 * Turns filled header records and data-record lists into lines of P1/11 or P6/11 text, in a fixed
 * order of record types. The section methods take a record set and hand its lists, one by one, to
 * small per-type methods; those name the matching record writer and pass the list to WriteAll,
 * which makes one line per entity. Every line goes through WriteLine, which asks StreamIsSound
 * before it touches the stream. The identification line is built here from the file name, the
 * clock and the file kind instead of from a list. The state that changes while writing is the
 * inherited error list and the failureReported flag, neither of which is reset here, so one
 * exporter serves one file.
 */
#include "domain/px11/export/ExportPx11.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/StreamWriter.h"
#include "domain/px11/generated/PxRecordWritersHC.h"
#include "domain/px11/generated/PxRecordWritersP1.h"
#include "domain/px11/generated/PxRecordWritersP6.h"
#include "domain/px11/header/Px11HeaderRecords.h"

#include <cmath>
#include <utility>

namespace Domain {
namespace {

// Stamped on the identification line whatever the file kind, so P1, P2 and P6 files share it. It
// is a double and reaches the line as "1.1".
constexpr double FormatVersion = 1.1;
// A fixed number, not a counter: writing the same file name again still gives issue 1.
constexpr std::int32_t FileIssueNumber = 1;

// The name after the last folder separator of either kind.
std::string LastPathComponent(const std::string& name)
{
    // find_last_of looks for either character of the set, not for the two-character string, so
    // mixed paths work: "jobs/a\Survey.P111" finds the backslash at index 6 and gives
    // "Survey.P111".
    const std::size_t separator = name.find_last_of("/\\");
    // Without a separator the name is returned whole. With the separator as last character, as in
    // "out/", separator is 3 and substr(4) starts exactly at the end, which is allowed and gives
    // an empty name.
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

}  // namespace

// Inside the initializers, clock in the parentheses means the parameter, not the member of the
// same name. An empty std::function tests false and is replaced by App::Now; if it were stored as
// it came, the call in WriteFileIdentification would throw std::bad_function_call. A caller's own
// clock gives a repeatable date and time, for example to compare whole files.
ExportPx11::ExportPx11(std::string fileName, Clock clock)
    : fileName(std::move(fileName)), clock(clock ? std::move(clock) : Clock(App::Now))
{
}

// Must be the first call on a fresh stream, since the line lands wherever the stream stands;
// nothing here checks the position or stops a second call from adding a second line. No result is
// returned: a failure shows in the error list and in what Close returns.
void ExportPx11::WriteFileIdentification(App::StreamWriter& stream, int fileKind)
{
    // Built afresh on each call. An identification record that came with a header that was read in
    // plays no part.
    Px11::HC_FileIdentificationRecord identification;
    // The file kind is the program's own number and differs from the format code in the file: kind
    // 4 gives code 1, kind 5 gives code 2, and just kind 6 happens to match its code 6. Passing
    // the kind straight through would therefore mislabel P1 and P2 files.
    switch (fileKind) {
    case P1FileKind:
        identification.ContentsDescription = "OGP P1";
        identification.FormatCode = {1};
        break;
    case P2FileKind:
        identification.ContentsDescription = "OGP P2";
        identification.FormatCode = {2};
        break;
    case P6FileKind:
        identification.ContentsDescription = "OGP P6";
        identification.FormatCode = {6};
        break;
    // An unknown kind is not an error: description and code keep the values of a new record, and
    // the line is written with the remaining fields filled.
    default:
        break;
    }
    identification.FormatVersionNumber = FormatVersion;
    identification.FileIssueNumber = FileIssueNumber;
    // Date and time from one reading: read apart, a line written at midnight paired
    // the old day's date with the new day's time.
    const App::TDateTime now = clock();
    // The whole part of the reading is the date and the rest is the time of day: a reading of
    // 44971.25 gives date 44971 and time 0.25, a quarter of a day, which is 06:00.
    identification.DateFileWritten = std::floor(now);
    identification.TimeFileWritten = now - std::floor(now);
    // Shortened for the line alone; the member keeps its folder, so GetFileName still returns the
    // name as it was given.
    identification.NameOfFile = LastPathComponent(fileName);
    // Comes from the program's publisher constant, so the client and contractor records of the
    // survey have no influence on this field.
    identification.PreparedBy = App::Publisher::CompanyName;
    // The record writer is a temporary holding the address of the local record; both live until
    // the statement ends, by which time the text has been made and handed to WriteLine.
    WriteLine(PxRecord_out_HC_FileIdentificationRecord(&identification).GetRecordText(), stream);
}

// The order of the calls is the order of the lines in the file, so moving a call changes the
// format. An empty list adds no line and raises no error; whether a required record is present is
// for the caller to check. HC_AdditionalInformation is left out here because WriteComments puts it
// after the P1 or P6 header.
void ExportPx11::WriteCommonHeader(const Px11HeaderRecordsHC& records, App::StreamWriter& stream)
{
    WriteProjectName(records.HC_ProjectName, stream);
    WriteSurveyDescription(records.HC_SurveyDescription, stream);
    WriteGeographicExtent(records.HC_GeographicExtent, stream);
    WriteClient(records.HC_Client, stream);
    WriteGeophysicalContractor(records.HC_GeophysicalContractor, stream);
    WritePositioningContractor(records.HC_PositioningContractor, stream);
    WritePositionProcessingContractor(records.HC_PositionProcessingContractor, stream);
    WriteReferenceSystemsSummaryInformation(records.HC_ReferenceSystemsSummaryInformation, stream);
    WriteUnitsofMeasureDefinition(records.HC_UnitsofMeasureDefinition, stream);
    WriteExampleUnitConversion(records.HC_ExampleUnitConversion, stream);
    WriteTimeReferenceSystem(records.HC_TimeReferenceSystem, stream);
    WriteExampleTimeConversions(records.HC_ExampleTimeConversions, stream);
    // Implicit identification and explicit definition are separate lists and no choice is made
    // between them: whatever the caller filled is written, implicit first.
    WriteCoordinateReferenceSystemImplicitIdentification(records.HC_CoordinateReferenceSystemImplicitIdentification, stream);
    WriteCoordinateReferenceSystemDetails_ExplicitDefinition(records.HC_CoordinateReferenceSystemDetails_ExplicitDefinition, stream);
    WriteCompoundCRSHorizontalCRSIdentification(records.HC_CompoundCRSHorizontalCRSIdentification, stream);
    WriteCompoundCRSVerticalCRSIdentification(records.HC_CompoundCRSVerticalCRSIdentification, stream);
    WriteBaseGeographicCRSDetails(records.HC_BaseGeographicCRSDetails, stream);
    WriteGeodeticDatumDetails(records.HC_GeodeticDatumDetails, stream);
    WritePrimeMeridianDetails(records.HC_PrimeMeridianDetails, stream);
    WriteEllipsoidDetails(records.HC_EllipsoidDetails, stream);
    WriteVerticalDatumDetails(records.HC_VerticalDatumDetails, stream);
    WriteEngineeringDatumDetails(records.HC_EngineeringDatumDetails, stream);
    // Lines are grouped by record type, not by the reference system they belong to. Lists with two
    // projections, two methods and six parameters give the two projection lines, then the two
    // method lines, then all six parameter lines, so a record must itself carry what ties it to
    // its system.
    WriteMapProjectionDetails(records.HC_MapProjectionDetails, stream);
    WriteProjectionMethodDetails(records.HC_ProjectionMethodDetails, stream);
    WriteProjectionParameterDetails(records.HC_ProjectionParameterDetails, stream);
    WriteCoordinateSystemDetails(records.HC_CoordinateSystemDetails, stream);
    WriteCoordinateAxisDetails(records.HC_CoordinateAxisDetails, stream);
    // As with the reference systems, the implicit records precede the named and detailed ones, and
    // both sets are written when both are filled.
    WriteCoordinateTransformationImplicitIdentification(records.HC_CoordinateTransformationImplicitIdentification, stream);
    WriteCoordinateTransformationName(records.HC_CoordinateTransformationName, stream);
    WriteCoordinateTransformationDetails(records.HC_CoordinateTransformationDetails, stream);
    WriteCoordinateTransformationMethodDetails(records.HC_CoordinateTransformationMethodDetails, stream);
    WriteTransformationParameterFileDetails(records.HC_TransformationParameterFileDetails, stream);
    WriteTransformationParameterDetails(records.HC_TransformationParameterDetails, stream);
    WriteExamplePointConversion(records.HC_ExamplePointConversion, stream);
    WriteGeneralSurveyConfigurationInformation(records.HC_GeneralSurveyConfigurationInformation, stream);
    WriteProductionSystemInformation(records.HC_ProductionSystemInformation, stream);
    WriteProductionSystemAttributes(records.HC_ProductionSystemAttributes, stream);
    WriteAuxiliaryChannelDefinition(records.HC_AuxiliaryChannelDefinition, stream);
    WriteAttributeRecordTypeDefinition(records.HC_AttributeRecordTypeDefinition, stream);
    WriteReceiverTypeDefinition(records.HC_ReceiverTypeDefinition, stream);
    WriteReceiverAttributes_Landseismiconly(records.HC_ReceiverAttributes_Landseismiconly, stream);
    // The summary of the objects goes before their attributes, and these two lists end the common
    // header; the P1 or P6 header is expected next.
    WriteObjectSummaryInformation(records.HC_ObjectSummaryInformation, stream);
    WritePositioningObjectAttributes(records.HC_PositioningObjectAttributes, stream);
}

// Writes definitions, not positions: the perimeter and preplot data records have methods of their
// own that the caller runs after WriteComments. Nothing compares this call with the file kind
// already written, so the caller must pair it with P1FileKind.
void ExportPx11::WriteP1Header(const Px11HeaderRecordsP1& records, App::StreamWriter& stream)
{
    WriteP1FileContentsDescription(records.P1_FileContentsDescription, stream);
    WriteP1FileProcessingDetails(records.P1_FileProcessingDetails, stream);
    WriteP1FileContentsAttribute(records.P1_FileContentsAttribute, stream);
    WriteP1P1S1PositionRecordTypeDefinitions(records.P1_P1S1PositionRecordTypeDefinitions, stream);
    WriteP1P1S1PositionRecordQualityDefinition(records.P1_P1S1PositionRecordQualityDefinition, stream);
    WriteP1R1ReceiverRecordTypeDefinition(records.P1_R1ReceiverRecordTypeDefinition, stream);
    WriteP1R1ReceiverRecordQualityDefinition(records.P1_R1ReceiverRecordQualityDefinition, stream);
    WriteP1SeismicReceiverGroupDefinition(records.P1_SeismicReceiverGroupDefinition, stream);
    WriteP1X1RelationRecordDefinition(records.P1_X1RelationRecordDefinition, stream);
    // The N1 definitions and attributes are written from their lists alone. They are not checked
    // against the preplot records that follow later, so a definition without data, or data without
    // a definition, passes without an error.
    WriteP1N1PreplotRecordTypeDefinition(records.P1_N1PreplotRecordTypeDefinition, stream);
    WriteP1N1PreplotRecordTypeAttributes(records.P1_N1PreplotRecordTypeAttributes, stream);
    WriteP1M1SurveyPerimeterDefinition(records.P1_M1SurveyPerimeterDefinition, stream);
}

// The counterpart of WriteP1Header for P6FileKind; a file takes one or the other. The M6 positions
// are not written here but by WriteP6SurveyPerimeterPositions, from a list the caller passes.
void ExportPx11::WriteP6Header(const Px11HeaderRecordsP6& records, App::StreamWriter& stream)
{
    WriteP6FileContentsDescription(records.P6_FileContentsDescription, stream);
    WriteP6FileProcessingDetails(records.P6_FileProcessingDetails, stream);
    WriteP6FileContentsAttribute(records.P6_FileContentsAttribute, stream);
    WriteP6BinNodePositionRecordTypeDefinitions(records.P6_BinNodePositionRecordTypeDefinitions, stream);
    WriteP6M6SurveyPerimeterDefinition(records.P6_M6SurveyPerimeterDefinition, stream);
    // The bin grid attributes close the P6 header, behind the perimeter definition; grouping them
    // with the bin node definitions above would change the order of the record types.
    WriteP6BinGridAttributes(records.P6_BinGridAttributes, stream);
}

// Takes the same record set as WriteCommonHeader but is a separate call, so that the P1 or P6
// header can come between the two. If the call is forgotten, the comments are missing from the
// file and no error tells of it.
void ExportPx11::WriteComments(const Px11HeaderRecordsHC& records, App::StreamWriter& stream)
{
    WriteAdditionalInformation(records.HC_AdditionalInformation, stream);
}

// Has to be the last call, and its result is the one to trust: the writing methods return nothing,
// and a failure in the final flush can show no earlier than here.
bool ExportPx11::Close(App::StreamWriter& stream)
{
    // Closed before the check below, because the flush may fail inside this call. Checked the
    // other way round, a disk that fills up during the flush would leave no message in the error
    // list.
    const bool closed = stream.Close();
    // Called for its side effect, the report; its answer is not needed because the error list is
    // consulted next.
    StreamIsSound(stream);
    // HasErrors here is the exporter's own list, not the stream's. It keeps the result false when
    // a line failed earlier even if the close itself succeeds, and any other error added to this
    // exporter has the same effect.
    return closed && !HasErrors();
}

// Despite its question-like name it can change state: the first time it sees a failed stream it
// adds an error and sets failureReported. WriteLine calls it before each line and Close calls it
// once more at the end.
bool ExportPx11::StreamIsSound(const App::StreamWriter& stream)
{
    if (!stream.HasErrors())
        return true;
    // Without the flag each dropped line would add its own message: a failure with 1000 lines
    // still to come would fill the list with copies of the same error. The flag is never cleared,
    // so a second stream given to the same exporter would fail without a message.
    if (!failureReported) {
        failureReported = true;
        // The path and error number are taken from the stream when the failure is first seen, so
        // the message speaks of the output file itself and not of the name on the identification
        // line.
        AddError(Utils::FileFailureText("Cannot write file", stream.GetPath(), stream.GetErrorNumber()));
    }
    return false;
}

// The one way from this class to the stream's text. The check comes before the write, so a line
// that fails is noticed at the next line or, for the last one, in Close. A stream that already
// failed to open is reported at the first line and receives nothing.
void ExportPx11::WriteLine(const std::string& text, App::StreamWriter& stream)
{
    // The record writers blank carriage returns and line feeds, so every text is one line.
    if (StreamIsSound(stream))
        stream.WriteLine(text);
}

// The caller names Writer and the compiler deduces Entity from the list. A Writer must be
// constructible from a pointer to a const entity and offer WriteRecordText with a string to fill.
// An empty list leaves the file untouched.
template <typename Writer, typename Entity>
void ExportPx11::WriteAll(const std::vector<Entity>& entities, App::StreamWriter& stream)
{
    // One line's memory for every record.
    std::string line;
    // A failed stream does not end the loop: the remaining records are still formatted, and
    // WriteLine drops them.
    for (const Entity& entity : entities) {
        // The writer lives for this statement and points at the element in the caller's list.
        // WriteRecordText has to replace the content of line rather than append to it, or each
        // record would repeat the ones before it.
        Writer(&entity).WriteRecordText(line);
        WriteLine(line, stream);
    }
}

// This and the methods below differ just in the record type they tie to its writer. When adding a
// type, name its writer here and also place a call in the right section method, otherwise its
// records reach the file only if a caller asks for them directly. This one is called from
// WriteComments, not from WriteCommonHeader.
void ExportPx11::WriteAdditionalInformation(const std::vector<Px11::HC_AdditionalInformation>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_AdditionalInformation>(entities, stream);
}

// Like the other list methods it is public and writes at the stream's current place. Calling it as
// well as WriteCommonHeader would put the same records in the file twice.
void ExportPx11::WriteProjectName(const std::vector<Px11::HC_ProjectName>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ProjectName>(entities, stream);
}

void ExportPx11::WriteSurveyDescription(const std::vector<Px11::HC_SurveyDescription>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_SurveyDescription>(entities, stream);
}

void ExportPx11::WriteGeographicExtent(const std::vector<Px11::HC_GeographicExtent>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_GeographicExtent>(entities, stream);
}

void ExportPx11::WriteClient(const std::vector<Px11::HC_Client>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_Client>(entities, stream);
}

void ExportPx11::WriteGeophysicalContractor(const std::vector<Px11::HC_GeophysicalContractor>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_GeophysicalContractor>(entities, stream);
}

void ExportPx11::WritePositioningContractor(const std::vector<Px11::HC_PositioningContractor>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_PositioningContractor>(entities, stream);
}

void ExportPx11::WritePositionProcessingContractor(const std::vector<Px11::HC_PositionProcessingContractor>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_PositionProcessingContractor>(entities, stream);
}

void ExportPx11::WriteReferenceSystemsSummaryInformation(const std::vector<Px11::HC_ReferenceSystemsSummaryInformation>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ReferenceSystemsSummaryInformation>(entities, stream);
}

void ExportPx11::WriteUnitsofMeasureDefinition(const std::vector<Px11::HC_UnitsofMeasureDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_UnitsofMeasureDefinition>(entities, stream);
}

void ExportPx11::WriteExampleUnitConversion(const std::vector<Px11::HC_ExampleUnitConversion>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ExampleUnitConversion>(entities, stream);
}

void ExportPx11::WriteTimeReferenceSystem(const std::vector<Px11::HC_TimeReferenceSystem>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_TimeReferenceSystem>(entities, stream);
}

void ExportPx11::WriteExampleTimeConversions(const std::vector<Px11::HC_ExampleTimeConversions>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ExampleTimeConversions>(entities, stream);
}

void ExportPx11::WriteCoordinateReferenceSystemImplicitIdentification(const std::vector<Px11::HC_CoordinateReferenceSystemImplicitIdentification>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateReferenceSystemImplicitIdentification>(entities, stream);
}

void ExportPx11::WriteCoordinateReferenceSystemDetails_ExplicitDefinition(const std::vector<Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateReferenceSystemDetails_ExplicitDefinition>(entities, stream);
}

void ExportPx11::WriteCompoundCRSHorizontalCRSIdentification(const std::vector<Px11::HC_CompoundCRSHorizontalCRSIdentification>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CompoundCRSHorizontalCRSIdentification>(entities, stream);
}

void ExportPx11::WriteCompoundCRSVerticalCRSIdentification(const std::vector<Px11::HC_CompoundCRSVerticalCRSIdentification>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CompoundCRSVerticalCRSIdentification>(entities, stream);
}

void ExportPx11::WriteBaseGeographicCRSDetails(const std::vector<Px11::HC_BaseGeographicCRSDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_BaseGeographicCRSDetails>(entities, stream);
}

void ExportPx11::WriteGeodeticDatumDetails(const std::vector<Px11::HC_GeodeticDatumDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_GeodeticDatumDetails>(entities, stream);
}

void ExportPx11::WritePrimeMeridianDetails(const std::vector<Px11::HC_PrimeMeridianDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_PrimeMeridianDetails>(entities, stream);
}

void ExportPx11::WriteEllipsoidDetails(const std::vector<Px11::HC_EllipsoidDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_EllipsoidDetails>(entities, stream);
}

void ExportPx11::WriteVerticalDatumDetails(const std::vector<Px11::HC_VerticalDatumDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_VerticalDatumDetails>(entities, stream);
}

void ExportPx11::WriteEngineeringDatumDetails(const std::vector<Px11::HC_EngineeringDatumDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_EngineeringDatumDetails>(entities, stream);
}

void ExportPx11::WriteMapProjectionDetails(const std::vector<Px11::HC_MapProjectionDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_MapProjectionDetails>(entities, stream);
}

void ExportPx11::WriteProjectionMethodDetails(const std::vector<Px11::HC_ProjectionMethodDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ProjectionMethodDetails>(entities, stream);
}

// The list is flat, holding the parameters of all projections together, and its order is kept:
// nothing is sorted or grouped here.
void ExportPx11::WriteProjectionParameterDetails(const std::vector<Px11::HC_ProjectionParameterDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ProjectionParameterDetails>(entities, stream);
}

void ExportPx11::WriteCoordinateSystemDetails(const std::vector<Px11::HC_CoordinateSystemDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateSystemDetails>(entities, stream);
}

void ExportPx11::WriteCoordinateAxisDetails(const std::vector<Px11::HC_CoordinateAxisDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateAxisDetails>(entities, stream);
}

void ExportPx11::WriteCoordinateTransformationImplicitIdentification(const std::vector<Px11::HC_CoordinateTransformationImplicitIdentification>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateTransformationImplicitIdentification>(entities, stream);
}

void ExportPx11::WriteCoordinateTransformationName(const std::vector<Px11::HC_CoordinateTransformationName>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateTransformationName>(entities, stream);
}

void ExportPx11::WriteCoordinateTransformationDetails(const std::vector<Px11::HC_CoordinateTransformationDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateTransformationDetails>(entities, stream);
}

void ExportPx11::WriteCoordinateTransformationMethodDetails(const std::vector<Px11::HC_CoordinateTransformationMethodDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_CoordinateTransformationMethodDetails>(entities, stream);
}

void ExportPx11::WriteTransformationParameterFileDetails(const std::vector<Px11::HC_TransformationParameterFileDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_TransformationParameterFileDetails>(entities, stream);
}

void ExportPx11::WriteTransformationParameterDetails(const std::vector<Px11::HC_TransformationParameterDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_TransformationParameterDetails>(entities, stream);
}

void ExportPx11::WriteExamplePointConversion(const std::vector<Px11::HC_ExamplePointConversion>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ExamplePointConversion>(entities, stream);
}

void ExportPx11::WriteGeneralSurveyConfigurationInformation(const std::vector<Px11::HC_GeneralSurveyConfigurationInformation>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_GeneralSurveyConfigurationInformation>(entities, stream);
}

void ExportPx11::WriteProductionSystemInformation(const std::vector<Px11::HC_ProductionSystemInformation>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ProductionSystemInformation>(entities, stream);
}

void ExportPx11::WriteProductionSystemAttributes(const std::vector<Px11::HC_ProductionSystemAttributes>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ProductionSystemAttributes>(entities, stream);
}

void ExportPx11::WriteAuxiliaryChannelDefinition(const std::vector<Px11::HC_AuxiliaryChannelDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_AuxiliaryChannelDefinition>(entities, stream);
}

void ExportPx11::WriteAttributeRecordTypeDefinition(const std::vector<Px11::HC_AttributeRecordTypeDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_AttributeRecordTypeDefinition>(entities, stream);
}

void ExportPx11::WriteReceiverTypeDefinition(const std::vector<Px11::HC_ReceiverTypeDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ReceiverTypeDefinition>(entities, stream);
}

void ExportPx11::WriteReceiverAttributes_Landseismiconly(const std::vector<Px11::HC_ReceiverAttributes_Landseismiconly>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ReceiverAttributes_Landseismiconly>(entities, stream);
}

void ExportPx11::WriteObjectSummaryInformation(const std::vector<Px11::HC_ObjectSummaryInformation>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_ObjectSummaryInformation>(entities, stream);
}

void ExportPx11::WritePositioningObjectAttributes(const std::vector<Px11::HC_PositioningObjectAttributes>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_HC_PositioningObjectAttributes>(entities, stream);
}

// Opens the P1 section, so its first record follows directly on the last common header line when
// the list is not empty.
void ExportPx11::WriteP1FileContentsDescription(const std::vector<Px11::P1_FileContentsDescription>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_FileContentsDescription>(entities, stream);
}

void ExportPx11::WriteP1FileProcessingDetails(const std::vector<Px11::P1_FileProcessingDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_FileProcessingDetails>(entities, stream);
}

void ExportPx11::WriteP1FileContentsAttribute(const std::vector<Px11::P1_FileContentsAttribute>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_FileContentsAttribute>(entities, stream);
}

void ExportPx11::WriteP1P1S1PositionRecordTypeDefinitions(const std::vector<Px11::P1_P1S1PositionRecordTypeDefinitions>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_P1S1PositionRecordTypeDefinitions>(entities, stream);
}

void ExportPx11::WriteP1P1S1PositionRecordQualityDefinition(const std::vector<Px11::P1_P1S1PositionRecordQualityDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_P1S1PositionRecordQualityDefinition>(entities, stream);
}

void ExportPx11::WriteP1R1ReceiverRecordTypeDefinition(const std::vector<Px11::P1_R1ReceiverRecordTypeDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_R1ReceiverRecordTypeDefinition>(entities, stream);
}

void ExportPx11::WriteP1R1ReceiverRecordQualityDefinition(const std::vector<Px11::P1_R1ReceiverRecordQualityDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_R1ReceiverRecordQualityDefinition>(entities, stream);
}

void ExportPx11::WriteP1SeismicReceiverGroupDefinition(const std::vector<Px11::P1_SeismicReceiverGroupDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_SeismicReceiverGroupDefinition>(entities, stream);
}

void ExportPx11::WriteP1X1RelationRecordDefinition(const std::vector<Px11::P1_X1RelationRecordDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_X1RelationRecordDefinition>(entities, stream);
}

void ExportPx11::WriteP1N1PreplotRecordTypeDefinition(const std::vector<Px11::P1_N1PreplotRecordTypeDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_N1PreplotRecordTypeDefinition>(entities, stream);
}

void ExportPx11::WriteP1N1PreplotRecordTypeAttributes(const std::vector<Px11::P1_N1PreplotRecordTypeAttributes>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_N1PreplotRecordTypeAttributes>(entities, stream);
}

// Writes the definition of a perimeter; the positions along it are a different record type with
// the similarly named method below.
void ExportPx11::WriteP1M1SurveyPerimeterDefinition(const std::vector<Px11::P1_M1SurveyPerimeterDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_M1SurveyPerimeterDefinition>(entities, stream);
}

// A data-record method: no section method calls it, so the caller must do so, after the headers
// and comments and before Close.
void ExportPx11::WriteP1SurveyPerimeterPositions(const std::vector<Px11::P1_SurveyPerimeterPositions>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_SurveyPerimeterPositions>(entities, stream);
}

// Writes all the given lines in one run. Called once with two lines, and
// WriteP1PreplotSinglePositions once with their 100 points, the file holds 2 line records and then
// 100 positions. To have each line followed by its own points, the caller alternates the two
// methods with a list per line.
void ExportPx11::WriteP1PreplotLineDetails(const std::vector<Px11::P1_PreplotLineDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_PreplotLineDetails>(entities, stream);
}

// The method name is shorter than its record type, P1_PreplotLine_SinglePositionRecord, which
// matters when searching for where that type is written.
void ExportPx11::WriteP1PreplotSinglePositions(const std::vector<Px11::P1_PreplotLine_SinglePositionRecord>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P1_PreplotLine_SinglePositionRecord>(entities, stream);
}

void ExportPx11::WriteP6FileContentsDescription(const std::vector<Px11::P6_FileContentsDescription>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_FileContentsDescription>(entities, stream);
}

void ExportPx11::WriteP6FileProcessingDetails(const std::vector<Px11::P6_FileProcessingDetails>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_FileProcessingDetails>(entities, stream);
}

void ExportPx11::WriteP6FileContentsAttribute(const std::vector<Px11::P6_FileContentsAttribute>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_FileContentsAttribute>(entities, stream);
}

void ExportPx11::WriteP6BinNodePositionRecordTypeDefinitions(const std::vector<Px11::P6_BinNodePositionRecordTypeDefinitions>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_BinNodePositionRecordTypeDefinitions>(entities, stream);
}

void ExportPx11::WriteP6M6SurveyPerimeterDefinition(const std::vector<Px11::P6_M6SurveyPerimeterDefinition>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_M6SurveyPerimeterDefinition>(entities, stream);
}

void ExportPx11::WriteP6BinGridAttributes(const std::vector<Px11::P6_BinGridAttributes>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_BinGridAttributes>(entities, stream);
}

// The P6 data-record method, left to the caller like its P1 counterpart. The P1 and P6 perimeter
// positions are distinct types with distinct writers, so a list of one cannot be passed to the
// method of the other.
void ExportPx11::WriteP6SurveyPerimeterPositions(const std::vector<Px11::P6_SurveyPerimeterPositions>& entities, App::StreamWriter& stream)
{
    WriteAll<PxRecord_out_P6_SurveyPerimeterPositions>(entities, stream);
}

}  // namespace Domain
