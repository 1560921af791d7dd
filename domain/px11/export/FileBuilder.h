#pragma once
// Fills a P1/11 or P6/11 file header with the record entities of its common
// header and of the P1 or P6 header, from texts and numbers of its caller and
// from EPSG records, and owns the numbering that ties those records together:
// CRS numbers, transformation numbers and unit numbers.
//
// A builder lives for one header: make it on a new, empty header and keep the
// order of calls of the output writers (general records, AddStandardUnits and
// AddExampleUnitConversions, AddCRS, AddTransformation, example points, the
// writer's own records, UpdateSummaryRecords), since the numbers depend on it.
//
// Every text the builder stores has its control characters (carriage return and
// line feed among them) replaced by blanks, so no value can start a new record
// line; comments are split at their line breaks instead.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Domain {
class Px11Header;
}

namespace Domain::Px11 {
class Variant;
class HC_ObjectSummaryInformation;
}  // namespace Domain::Px11

namespace Domain::EPSG {
class CoordAxis;
class CoordOp;
class CoordOpParmVal;
class CoordRefSys;
class CoordSys;
class CustomConcatenatedOperation;
class Datum;
class UOM;
}  // namespace Domain::EPSG

namespace Domain {

class FileBuilder {
public:
    // Rows of the standard unit table (AddStandardUnit).
    static constexpr int StandardUnitCount = 21;
    static constexpr int MetreRow = 0;
    static constexpr int RadianRow = 1;
    static constexpr int DegreeRow = 2;
    static constexpr int UnityRow = 3;

    // The header is not owned and must outlive the builder.
    explicit FileBuilder(Px11Header* header);
    FileBuilder(const FileBuilder&) = delete;
    FileBuilder& operator=(const FileBuilder&) = delete;

    // --- General records -----------------------------------------------------

    // One CC,1,0,0 record per line of the text (split at CR LF, CR or LF), each
    // with other control characters blanked and trailing blanks removed.
    void AddComment(std::string_view text);
    void AddComments(const std::vector<std::string>& texts);
    void AddCommentIfNotBlank(std::string_view text);
    void AddProjectName(std::string_view projectIdentifier, std::string_view projectName, double startDate,
                        double endDate);
    void AddSurveyDescription(std::string_view surveyGeneralType, std::string_view surveyLayoutDescription,
                              std::string_view surveyLocation, const std::vector<std::int32_t>& numericCountryCodes,
                              const std::vector<std::string>& textCountryCodes);
    void AddClient(std::string_view companyName);
    void AddGeophysicalContractor(std::string_view companyName);
    void AddPositioningContractor(std::string_view companyName);
    void AddPositionProcessingContractor(std::string_view companyName);
    void AddReferenceSystemsSummary(std::int32_t unitCount, std::int32_t timeReferenceSystemCount,
                                    std::int32_t crsCount, std::int32_t transformationCount);
    // "Offset Mode Unit Name" is "metre" whatever the number.
    void AddSurveyConfiguration(std::int32_t productionSystemCount, std::int32_t receiverTypeCount,
                                std::int32_t positioningObjectCount, std::int32_t offsetUnitNumber);
    // Clears an object summary entity for reuse; appends nothing.
    static void ResetObjectSummary(Px11::HC_ObjectSummaryInformation& summary);
    // Replaces the HC,1,0,0 record (and the HC,2,0,0 record, which only
    // withSurveyConfiguration brings back) by one holding the current counts.
    void UpdateSummaryRecords(bool withSurveyConfiguration);

    // --- Numbering -------------------------------------------------------------

    // 1 on an empty CRS number map, else the largest CRS number in it plus 1.
    std::int32_t NextCRSNumber() const;
    // The first transformation number no HC,1,7,0 record of the header uses.
    std::int32_t NextTransformationNumber() const;
    // The CRS number of an EPSG (or user) CRS code in this header; 0 when it is not defined.
    std::int32_t GetCRSNumber(std::int32_t crsCode) const;
    std::int32_t GetProjectCRSNumber() const { return projectCRSNumber; }
    std::int32_t GetBaseGeographicCRSNumber() const { return baseGeographicCRSNumber; }
    std::int32_t GetFurtherGeographicCRSNumber() const { return furtherGeographicCRSNumber; }
    std::int32_t GetMetreUnitNumber() const { return metreUnitNumber; }
    std::int32_t GetRadianUnitNumber() const { return radianUnitNumber; }
    std::int32_t GetDegreeUnitNumber() const { return degreeUnitNumber; }
    std::int32_t GetUnityUnitNumber() const { return unityUnitNumber; }

    // How a header names the EPSG dataset as the source of a unit, CRS or transformation.
    static constexpr const char* EPSGSourceDescription = "EPSG";
    // "10.076", the EPSG dataset the reference store holds.
    static std::string GetEPSGVersion();
    // The date the reference store records for that dataset (2022-08-31).
    static double GetEPSGVersionDate();
    // The data-source text of an EPSG record without authority names:
    // "EPSG 10.076" gives "10.076", "IOGP (10.076)" gives "10.076".
    static std::string FormatSourceName(std::string_view source);
    // The code when an EPSG code a header may name (1 to 32999), else the integer null.
    static std::int32_t ValidEPSGCode(std::int32_t code);
    // The text with every control character (C0, DEL and C1) replaced by a blank.
    static std::string BlankControlCharacters(std::string_view text);

    // --- Units, examples and attributes ----------------------------------------

    // The new unit number; appends one HC,1,1,0 record.
    std::int32_t AddUnitDefinition(std::string_view unitName, std::string_view quantityTypeName,
                                   std::int32_t formatReference, std::int32_t baseUnitNumber, double a, double b,
                                   double c, double d, std::string_view description, std::int32_t epsgCode,
                                   std::string_view sourceDescription, std::string_view sourceVersionDetails,
                                   std::string_view sourceUnitCode);
    // A unit without base unit: base number null, factors blank.
    std::int32_t AddUnit(std::string_view unitName, std::string_view quantityTypeName, std::int32_t formatReference,
                         std::string_view description, std::int32_t epsgCode, std::string_view sourceDescription,
                         std::string_view sourceVersionDetails, std::string_view sourceUnitCode);
    // The new unit number; 0 without a unit.
    std::int32_t AddEPSGUnit(std::int32_t baseUnitNumber, const EPSG::UOM* unit);
    // Metre, radian, degree and unity: units 1 to 4 on a new header.
    void AddStandardUnits();
    // The unit number of a row of the standard unit table, defining it (and its
    // base row first) on first use; 0 for a row outside 0 to 20.
    std::int32_t AddStandardUnit(int row);
    // The unit number of an EPSG unit in this header, defining it when missing;
    // the integer null without a unit.
    std::int32_t GetUnitNumber(const EPSG::UOM* unit);
    // Position of the first HC,1,1,0 record with that unit number; -1 when none.
    int FindUnitIndex(std::int32_t unitNumber) const;
    // "Unit Name" of that record; blank when none.
    std::string GetUnitName(std::int32_t unitNumber) const;
    // The "Parameter Value" field of an EPSG parameter value: its notation by
    // the value's unit, on the latitude or longitude axis where it is one.
    static Px11::Variant MakeParameterValue(const EPSG::CoordOpParmVal* value);
    // One example (two HC,1,1,1 records) per unit defined so far that has a base unit.
    void AddExampleUnitConversions();
    void AddExamplePointConversion(std::int32_t pointNumber, std::string_view pointName, std::int32_t crsNumber,
                                   bool geographic, double coordinate1, double coordinate2, double coordinate3);
    void AddExamplePointConversion2D(std::int32_t pointNumber, std::string_view pointName, std::int32_t crsNumber,
                                     bool geographic, double coordinate1, double coordinate2);
    // The point in the projected CRS, in its base geographic CRS and, through the
    // chain when given, in the chain's target CRS. A conversion that fails or gives
    // a number that is not finite leaves out the records it would give.
    void AddExamplePointConversions(const EPSG::CoordRefSys* projectedCRS, EPSG::CustomConcatenatedOperation* chain,
                                    std::int32_t pointNumber, std::string_view pointName,
                                    std::int32_t projectedCRSNumber, std::int32_t geographicCRSNumber,
                                    std::int32_t thirdCRSNumber, double easting, double northing);
    // Text values have their commas written "\u002C" and control characters blanked.
    void AddP1FileContentsAttribute(std::string_view attributeName, std::int32_t attributeReferenceNumber,
                                    const Px11::Variant& value, std::int32_t unitNumber, std::string_view unitName);
    void AddP6FileContentsAttribute(std::string_view attributeName, std::int32_t uniqueAttributeNumber,
                                    const Px11::Variant& value, std::int32_t unitNumber, std::string_view unitName);
    // "Attribute Units" is the integer null when the unit name is empty.
    void AddBinGridAttribute(std::string_view attributeName, std::int32_t uniqueAttributeNumber,
                             std::int32_t crsNumber, const Px11::Variant& value, std::int32_t unitNumber,
                             std::string_view unitName);

    // --- CRS definitions ---------------------------------------------------------

    // The project CRS under the project CRS number, its base geographic CRS under
    // the base geographic CRS number and the further CRS (WGS 84 for the output
    // writers) under the further geographic CRS number, unless it is the base CRS.
    void AddCRS(const EPSG::CoordRefSys* projectCRS, const EPSG::CoordRefSys* furtherCRS);
    void AddProjectedCRSDefinition(std::int32_t crsNumber, std::int32_t baseGeographicCRSNumber,
                                   const EPSG::CoordRefSys* crs);
    // Geographic 2D and 3D CRSs only.
    void AddCRSDefinition(std::int32_t crsNumber, const EPSG::CoordRefSys* crs);
    // Engineering (bin grid) CRSs only.
    void AddEngineeringCRS(std::int32_t crsNumber, const EPSG::CoordRefSys* crs);
    void AddGeodeticDatum(std::int32_t crsNumber, EPSG::Datum* datum);
    void AddCRSIdentification(std::int32_t crsNumber, std::int32_t epsgCode, std::string_view crsName,
                              std::int32_t crsTypeCode);
    void AddCoordinateSystem(std::int32_t crsNumber, const EPSG::CoordSys* coordinateSystem);
    void AddCoordinateAxis(std::int32_t crsNumber, std::int32_t coordinateOrder, const EPSG::CoordAxis* axis);
    // The CS type reference (1 to 5) of an EPSG coordinate system type index; 0 for the others.
    static std::int32_t GetCSTypeRef(std::int32_t coordSysTypeIndex);

    // --- Transformations -----------------------------------------------------------

    // The operation (each step of a concatenated one) between two CRSs of the
    // header under the next free transformation number; nothing when either CRS
    // is not in the header or the operation has no method.
    void AddTransformation(const EPSG::CoordOp* operation);

private:
    Px11Header* header;  // not owned
    std::int32_t metreUnitNumber = 1;
    std::int32_t radianUnitNumber = 2;
    std::int32_t degreeUnitNumber = 3;
    std::int32_t unityUnitNumber = 4;
    std::int32_t projectCRSNumber = 1;
    std::int32_t baseGeographicCRSNumber = 2;
    std::int32_t furtherGeographicCRSNumber = 3;
    std::map<std::int32_t, std::int32_t> crsNumbers;          // CRS code to CRS number
    std::map<std::int32_t, std::int32_t> standardUnitNumbers;  // table row to unit number
    std::map<std::int32_t, std::int32_t> epsgUnitNumbers;      // EPSG unit code to unit number
    std::int32_t unitCounter = 0;
};

}  // namespace Domain
