#pragma once
// Writes a P1/11 or P6/11 file into a text stream its caller has opened: the
// identification line, the common header, the P1 or P6 header and the comments
// from a filled header, then the data records (M1, N1,0 and N1,1, or M6) from
// lists the caller keeps apart from the header. Each line is the text of the
// record writer of its record type; the stream gives it the Windows-1252
// bytes and the CR LF line end.
//
// The order of a file: WriteFileIdentification, WriteCommonHeader, WriteP1Header
// or WriteP6Header, WriteComments, the data-record lists, Close. The header's
// identification, "A1", data-record and P2 vectors are never written.
//
// A failed write is reported once ("Cannot write file: <path>") in the writer's
// error list; the lines after it are dropped. Close ends the stream, whose one
// flush happens there, and reports whether the whole file was written.

#include "app/DateTime.h"
#include "app/ModuleErrorHandler.h"

#include <functional>
#include <string>
#include <vector>

namespace App {
class StreamWriter;
}

namespace Domain {
class Px11HeaderRecordsHC;
class Px11HeaderRecordsP1;
class Px11HeaderRecordsP6;
}  // namespace Domain

namespace Domain::Px11 {
class HC_AdditionalInformation;
class HC_ProjectName;
class HC_SurveyDescription;
class HC_GeographicExtent;
class HC_Client;
class HC_GeophysicalContractor;
class HC_PositioningContractor;
class HC_PositionProcessingContractor;
class HC_ReferenceSystemsSummaryInformation;
class HC_UnitsofMeasureDefinition;
class HC_ExampleUnitConversion;
class HC_TimeReferenceSystem;
class HC_ExampleTimeConversions;
class HC_CoordinateReferenceSystemImplicitIdentification;
class HC_CoordinateReferenceSystemDetails_ExplicitDefinition;
class HC_CompoundCRSHorizontalCRSIdentification;
class HC_CompoundCRSVerticalCRSIdentification;
class HC_BaseGeographicCRSDetails;
class HC_GeodeticDatumDetails;
class HC_PrimeMeridianDetails;
class HC_EllipsoidDetails;
class HC_VerticalDatumDetails;
class HC_EngineeringDatumDetails;
class HC_MapProjectionDetails;
class HC_ProjectionMethodDetails;
class HC_ProjectionParameterDetails;
class HC_CoordinateSystemDetails;
class HC_CoordinateAxisDetails;
class HC_CoordinateTransformationImplicitIdentification;
class HC_CoordinateTransformationName;
class HC_CoordinateTransformationDetails;
class HC_CoordinateTransformationMethodDetails;
class HC_TransformationParameterFileDetails;
class HC_TransformationParameterDetails;
class HC_ExamplePointConversion;
class HC_GeneralSurveyConfigurationInformation;
class HC_ProductionSystemInformation;
class HC_ProductionSystemAttributes;
class HC_AuxiliaryChannelDefinition;
class HC_AttributeRecordTypeDefinition;
class HC_ReceiverTypeDefinition;
class HC_ReceiverAttributes_Landseismiconly;
class HC_ObjectSummaryInformation;
class HC_PositioningObjectAttributes;
class P1_FileContentsDescription;
class P1_FileProcessingDetails;
class P1_FileContentsAttribute;
class P1_P1S1PositionRecordTypeDefinitions;
class P1_P1S1PositionRecordQualityDefinition;
class P1_R1ReceiverRecordTypeDefinition;
class P1_R1ReceiverRecordQualityDefinition;
class P1_SeismicReceiverGroupDefinition;
class P1_X1RelationRecordDefinition;
class P1_N1PreplotRecordTypeDefinition;
class P1_N1PreplotRecordTypeAttributes;
class P1_M1SurveyPerimeterDefinition;
class P1_SurveyPerimeterPositions;
class P1_PreplotLineDetails;
class P1_PreplotLine_SinglePositionRecord;
class P6_FileContentsDescription;
class P6_FileProcessingDetails;
class P6_FileContentsAttribute;
class P6_BinNodePositionRecordTypeDefinitions;
class P6_M6SurveyPerimeterDefinition;
class P6_BinGridAttributes;
class P6_SurveyPerimeterPositions;
}  // namespace Domain::Px11

namespace Domain {

class ExportPx11 : public App::ModuleErrorHandler {
public:
    // The file kinds the identification line names.
    static constexpr int P1FileKind = 4;
    static constexpr int P2FileKind = 5;
    static constexpr int P6FileKind = 6;

    // The local date and time stamped on the identification line.
    using Clock = std::function<App::TDateTime()>;

    // The output file's name (a folder in front is left out when it is written);
    // without a clock, the system's local time.
    explicit ExportPx11(std::string fileName, Clock clock = {});

    const std::string& GetFileName() const { return fileName; }

    // "OGP,OGP P1,1,1.1,1,2023:02:14,09:30:05,Survey_V3.P111,Vorn Limited" for kind 4
    // (kind 5 "OGP P2" and 2, kind 6 "OGP P6" and 6, any other kind empty fields 2
    // and 3). Date and time come from one reading of the clock.
    void WriteFileIdentification(App::StreamWriter& stream, int fileKind);
    // Record types "HC,0,1,0" to "HC,2,3,1" in that order.
    void WriteCommonHeader(const Px11HeaderRecordsHC& records, App::StreamWriter& stream);
    // Record types "H1,0,0,0" to "H1,5,0,0" in that order.
    void WriteP1Header(const Px11HeaderRecordsP1& records, App::StreamWriter& stream);
    // Record types "H6,0,0,0" to "H6,3,0,0" in that order.
    void WriteP6Header(const Px11HeaderRecordsP6& records, App::StreamWriter& stream);
    // The "CC,1,0,0" records.
    void WriteComments(const Px11HeaderRecordsHC& records, App::StreamWriter& stream);
    // Closes the stream; false (with the failure in the error list) when the file
    // could not be opened, written or closed whole.
    bool Close(App::StreamWriter& stream);

    // One line per entity, in list order.
    void WriteAdditionalInformation(const std::vector<Px11::HC_AdditionalInformation>& entities, App::StreamWriter& stream);
    void WriteProjectName(const std::vector<Px11::HC_ProjectName>& entities, App::StreamWriter& stream);
    void WriteSurveyDescription(const std::vector<Px11::HC_SurveyDescription>& entities, App::StreamWriter& stream);
    void WriteGeographicExtent(const std::vector<Px11::HC_GeographicExtent>& entities, App::StreamWriter& stream);
    void WriteClient(const std::vector<Px11::HC_Client>& entities, App::StreamWriter& stream);
    void WriteGeophysicalContractor(const std::vector<Px11::HC_GeophysicalContractor>& entities, App::StreamWriter& stream);
    void WritePositioningContractor(const std::vector<Px11::HC_PositioningContractor>& entities, App::StreamWriter& stream);
    void WritePositionProcessingContractor(const std::vector<Px11::HC_PositionProcessingContractor>& entities, App::StreamWriter& stream);
    void WriteReferenceSystemsSummaryInformation(const std::vector<Px11::HC_ReferenceSystemsSummaryInformation>& entities, App::StreamWriter& stream);
    void WriteUnitsofMeasureDefinition(const std::vector<Px11::HC_UnitsofMeasureDefinition>& entities, App::StreamWriter& stream);
    void WriteExampleUnitConversion(const std::vector<Px11::HC_ExampleUnitConversion>& entities, App::StreamWriter& stream);
    void WriteTimeReferenceSystem(const std::vector<Px11::HC_TimeReferenceSystem>& entities, App::StreamWriter& stream);
    void WriteExampleTimeConversions(const std::vector<Px11::HC_ExampleTimeConversions>& entities, App::StreamWriter& stream);
    void WriteCoordinateReferenceSystemImplicitIdentification(const std::vector<Px11::HC_CoordinateReferenceSystemImplicitIdentification>& entities, App::StreamWriter& stream);
    void WriteCoordinateReferenceSystemDetails_ExplicitDefinition(const std::vector<Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition>& entities, App::StreamWriter& stream);
    void WriteCompoundCRSHorizontalCRSIdentification(const std::vector<Px11::HC_CompoundCRSHorizontalCRSIdentification>& entities, App::StreamWriter& stream);
    void WriteCompoundCRSVerticalCRSIdentification(const std::vector<Px11::HC_CompoundCRSVerticalCRSIdentification>& entities, App::StreamWriter& stream);
    void WriteBaseGeographicCRSDetails(const std::vector<Px11::HC_BaseGeographicCRSDetails>& entities, App::StreamWriter& stream);
    void WriteGeodeticDatumDetails(const std::vector<Px11::HC_GeodeticDatumDetails>& entities, App::StreamWriter& stream);
    void WritePrimeMeridianDetails(const std::vector<Px11::HC_PrimeMeridianDetails>& entities, App::StreamWriter& stream);
    void WriteEllipsoidDetails(const std::vector<Px11::HC_EllipsoidDetails>& entities, App::StreamWriter& stream);
    void WriteVerticalDatumDetails(const std::vector<Px11::HC_VerticalDatumDetails>& entities, App::StreamWriter& stream);
    void WriteEngineeringDatumDetails(const std::vector<Px11::HC_EngineeringDatumDetails>& entities, App::StreamWriter& stream);
    void WriteMapProjectionDetails(const std::vector<Px11::HC_MapProjectionDetails>& entities, App::StreamWriter& stream);
    void WriteProjectionMethodDetails(const std::vector<Px11::HC_ProjectionMethodDetails>& entities, App::StreamWriter& stream);
    void WriteProjectionParameterDetails(const std::vector<Px11::HC_ProjectionParameterDetails>& entities, App::StreamWriter& stream);
    void WriteCoordinateSystemDetails(const std::vector<Px11::HC_CoordinateSystemDetails>& entities, App::StreamWriter& stream);
    void WriteCoordinateAxisDetails(const std::vector<Px11::HC_CoordinateAxisDetails>& entities, App::StreamWriter& stream);
    void WriteCoordinateTransformationImplicitIdentification(const std::vector<Px11::HC_CoordinateTransformationImplicitIdentification>& entities, App::StreamWriter& stream);
    void WriteCoordinateTransformationName(const std::vector<Px11::HC_CoordinateTransformationName>& entities, App::StreamWriter& stream);
    void WriteCoordinateTransformationDetails(const std::vector<Px11::HC_CoordinateTransformationDetails>& entities, App::StreamWriter& stream);
    void WriteCoordinateTransformationMethodDetails(const std::vector<Px11::HC_CoordinateTransformationMethodDetails>& entities, App::StreamWriter& stream);
    void WriteTransformationParameterFileDetails(const std::vector<Px11::HC_TransformationParameterFileDetails>& entities, App::StreamWriter& stream);
    void WriteTransformationParameterDetails(const std::vector<Px11::HC_TransformationParameterDetails>& entities, App::StreamWriter& stream);
    void WriteExamplePointConversion(const std::vector<Px11::HC_ExamplePointConversion>& entities, App::StreamWriter& stream);
    void WriteGeneralSurveyConfigurationInformation(const std::vector<Px11::HC_GeneralSurveyConfigurationInformation>& entities, App::StreamWriter& stream);
    void WriteProductionSystemInformation(const std::vector<Px11::HC_ProductionSystemInformation>& entities, App::StreamWriter& stream);
    void WriteProductionSystemAttributes(const std::vector<Px11::HC_ProductionSystemAttributes>& entities, App::StreamWriter& stream);
    void WriteAuxiliaryChannelDefinition(const std::vector<Px11::HC_AuxiliaryChannelDefinition>& entities, App::StreamWriter& stream);
    void WriteAttributeRecordTypeDefinition(const std::vector<Px11::HC_AttributeRecordTypeDefinition>& entities, App::StreamWriter& stream);
    void WriteReceiverTypeDefinition(const std::vector<Px11::HC_ReceiverTypeDefinition>& entities, App::StreamWriter& stream);
    void WriteReceiverAttributes_Landseismiconly(const std::vector<Px11::HC_ReceiverAttributes_Landseismiconly>& entities, App::StreamWriter& stream);
    void WriteObjectSummaryInformation(const std::vector<Px11::HC_ObjectSummaryInformation>& entities, App::StreamWriter& stream);
    void WritePositioningObjectAttributes(const std::vector<Px11::HC_PositioningObjectAttributes>& entities, App::StreamWriter& stream);

    void WriteP1FileContentsDescription(const std::vector<Px11::P1_FileContentsDescription>& entities, App::StreamWriter& stream);
    void WriteP1FileProcessingDetails(const std::vector<Px11::P1_FileProcessingDetails>& entities, App::StreamWriter& stream);
    void WriteP1FileContentsAttribute(const std::vector<Px11::P1_FileContentsAttribute>& entities, App::StreamWriter& stream);
    void WriteP1P1S1PositionRecordTypeDefinitions(const std::vector<Px11::P1_P1S1PositionRecordTypeDefinitions>& entities, App::StreamWriter& stream);
    void WriteP1P1S1PositionRecordQualityDefinition(const std::vector<Px11::P1_P1S1PositionRecordQualityDefinition>& entities, App::StreamWriter& stream);
    void WriteP1R1ReceiverRecordTypeDefinition(const std::vector<Px11::P1_R1ReceiverRecordTypeDefinition>& entities, App::StreamWriter& stream);
    void WriteP1R1ReceiverRecordQualityDefinition(const std::vector<Px11::P1_R1ReceiverRecordQualityDefinition>& entities, App::StreamWriter& stream);
    void WriteP1SeismicReceiverGroupDefinition(const std::vector<Px11::P1_SeismicReceiverGroupDefinition>& entities, App::StreamWriter& stream);
    void WriteP1X1RelationRecordDefinition(const std::vector<Px11::P1_X1RelationRecordDefinition>& entities, App::StreamWriter& stream);
    void WriteP1N1PreplotRecordTypeDefinition(const std::vector<Px11::P1_N1PreplotRecordTypeDefinition>& entities, App::StreamWriter& stream);
    void WriteP1N1PreplotRecordTypeAttributes(const std::vector<Px11::P1_N1PreplotRecordTypeAttributes>& entities, App::StreamWriter& stream);
    void WriteP1M1SurveyPerimeterDefinition(const std::vector<Px11::P1_M1SurveyPerimeterDefinition>& entities, App::StreamWriter& stream);
    void WriteP1SurveyPerimeterPositions(const std::vector<Px11::P1_SurveyPerimeterPositions>& entities, App::StreamWriter& stream);
    void WriteP1PreplotLineDetails(const std::vector<Px11::P1_PreplotLineDetails>& entities, App::StreamWriter& stream);
    void WriteP1PreplotSinglePositions(const std::vector<Px11::P1_PreplotLine_SinglePositionRecord>& entities, App::StreamWriter& stream);

    void WriteP6FileContentsDescription(const std::vector<Px11::P6_FileContentsDescription>& entities, App::StreamWriter& stream);
    void WriteP6FileProcessingDetails(const std::vector<Px11::P6_FileProcessingDetails>& entities, App::StreamWriter& stream);
    void WriteP6FileContentsAttribute(const std::vector<Px11::P6_FileContentsAttribute>& entities, App::StreamWriter& stream);
    void WriteP6BinNodePositionRecordTypeDefinitions(const std::vector<Px11::P6_BinNodePositionRecordTypeDefinitions>& entities, App::StreamWriter& stream);
    void WriteP6M6SurveyPerimeterDefinition(const std::vector<Px11::P6_M6SurveyPerimeterDefinition>& entities, App::StreamWriter& stream);
    void WriteP6BinGridAttributes(const std::vector<Px11::P6_BinGridAttributes>& entities, App::StreamWriter& stream);
    void WriteP6SurveyPerimeterPositions(const std::vector<Px11::P6_SurveyPerimeterPositions>& entities, App::StreamWriter& stream);

private:
    template <typename Writer, typename Entity>
    void WriteAll(const std::vector<Entity>& entities, App::StreamWriter& stream);
    void WriteLine(const std::string& text, App::StreamWriter& stream);
    // False, after reporting it once, when the stream has failed.
    bool StreamIsSound(const App::StreamWriter& stream);

    std::string fileName;
    Clock clock;
    bool failureReported = false;
};

}  // namespace Domain
