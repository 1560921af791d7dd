// The header checks of reference versions, mandatory records, summary counts,
// geographic extent, unit definitions and codes, time and transformation
// requirements and towed objects.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/StringUtils.h"
#include "domain/px11/checks/integrity/Px11HeaderEntityAccess.h"
#include "domain/px11/header/Px11EntityVisit.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11RecordTypes.h"
#include "domain/px11/types/UnitDictionaries.h"

#include <map>
#include <set>

namespace Domain {

namespace {

using Px11Access::CountOwned;
using Px11Access::EntityCount;
using Px11Access::OwnerNumber;

// Record type ids of the records the checks name.
constexpr int ExampleTimeConversionsType = 13;
// Compared with the accepted and the rejected header in CheckTransformationRecords.
// CheckSummaryCounts writes the same id as a plain 29, so the two places must change together.
constexpr int TransformationIdentificationType = 29;
// Serves only the label of the message: the bin grid entries themselves are read straight from
// P6_BinGridAttributes.
constexpr int BinGridAttributesType = 137;

// Mandatory records in checking order, with the formats that need them.
struct MandatoryRecord {
    // Passed to EntityCount for the search, to RecordLabel for the message and to VisitNewEntity
    // for the entity that carries it.
    int recordType;
    // The three flags match file formats 1, 2 and 6, the values m_FileFormat is tested for in
    // CheckMandatoryRecords.
    bool p1;
    bool p2;
    bool p6;
};

// The messages follow the row order, so moving a row changes the order of the findings. For
// example, {47, true, false, false} is asked for in format 1 alone, and {132, false, false, true}
// in format 6 alone.
constexpr MandatoryRecord MandatoryRecords[] = {
    {45, true, true, true},   {2, true, true, true},    {3, true, true, false},   {4, true, true, true},
    {5, true, true, true},    {6, true, true, false},   {7, true, true, false},   {8, true, true, false},
    {9, true, true, true},    {10, true, true, true},   {11, true, true, true},   {14, true, true, true},
    {15, true, true, true},   {27, true, true, true},   {28, true, true, true},   {35, true, true, true},
    {36, true, true, false},  {47, true, false, false}, {48, true, false, false}, {132, false, false, true},
    {133, false, false, true},
};

// Compared with CRSTypeCode, a field of the CRS record, and not with a record type id as the
// constants above are.
constexpr std::int32_t EngineeringCRSType = 6;

// A blank count field holds the integer null: it declares nothing.
std::int32_t CountValue(std::int32_t declared) { return declared == App::UnsetIntegerValue ? 0 : declared; }

// Sets the aux text of every entity from the versions of its owner number; an
// owner without an entry gets one with an empty text.
template <typename Entities>
void ApplyVersions(Entities& entities, std::map<std::int32_t, std::string>& versions)
{
    // operator[] inserts the empty text for an unknown owner, which is why the map is taken by
    // non-const reference.
    for (auto& entity : entities)
        entity.SetAuxText(versions[OwnerNumber(entity)]);
}

}  // namespace

// Works in two passes: the versions are first gathered by number, then written as aux text to the
// records that belong to these numbers. Detail records such as datums or ellipsoids thereby get
// the version that was stated once, in the identification record of their CRS.
void Px11IntegrityChecker::CollectReferenceMaps()
{
    // Not const, because SetAuxText below changes the entities of the header itself.
    auto& hc = m_Header->HCRecords;
    // Three separate maps, since units, CRSs and transformations are numbered on their own: CRS 1
    // and transformation 1 would overwrite each other's version in a shared map.
    std::map<std::int32_t, std::string> unitVersions;
    std::map<std::int32_t, std::string> crsVersions;
    std::map<std::int32_t, std::string> transformationVersions;
    // When a number is defined twice, the later record overwrites the version of the earlier one.
    for (const auto& unit : hc.HC_UnitsofMeasureDefinition)
        unitVersions[unit.UnitNumber] = unit.SourceVersionDetails;
    // Only the implicit identification records supply CRS versions. A CRS number that has none of
    // them leaves its detail records with an empty text.
    for (const auto& crs : hc.HC_CoordinateReferenceSystemImplicitIdentification)
        crsVersions[crs.CRSNumber] = crs.VersionOfEPSGCompliantDatabaseReferenced;
    for (const auto& transformation : hc.HC_CoordinateTransformationImplicitIdentification)
        transformationVersions[transformation.CoordinateTransformationNumber] =
            transformation.VersionOfEPSGCompliantDatabaseReferenced;

    // Runs after the map is complete, so two definitions of one unit number both get the version
    // of the last one. The units are looked up by their own UnitNumber and need no OwnerNumber.
    for (auto& unit : hc.HC_UnitsofMeasureDefinition)
        unit.SetAuxText(unitVersions[unit.UnitNumber]);

    // The identification records go through the map as well, so duplicates of one CRS number end
    // with the same text as their details.
    ApplyVersions(hc.HC_CoordinateReferenceSystemImplicitIdentification, crsVersions);
    ApplyVersions(hc.HC_CoordinateReferenceSystemDetails_ExplicitDefinition, crsVersions);
    ApplyVersions(hc.HC_CompoundCRSHorizontalCRSIdentification, crsVersions);
    ApplyVersions(hc.HC_CompoundCRSVerticalCRSIdentification, crsVersions);
    ApplyVersions(hc.HC_BaseGeographicCRSDetails, crsVersions);
    ApplyVersions(hc.HC_GeodeticDatumDetails, crsVersions);
    ApplyVersions(hc.HC_PrimeMeridianDetails, crsVersions);
    ApplyVersions(hc.HC_EllipsoidDetails, crsVersions);
    ApplyVersions(hc.HC_VerticalDatumDetails, crsVersions);
    ApplyVersions(hc.HC_EngineeringDatumDetails, crsVersions);
    ApplyVersions(hc.HC_MapProjectionDetails, crsVersions);
    ApplyVersions(hc.HC_ProjectionMethodDetails, crsVersions);
    ApplyVersions(hc.HC_ProjectionParameterDetails, crsVersions);
    ApplyVersions(hc.HC_CoordinateSystemDetails, crsVersions);
    ApplyVersions(hc.HC_CoordinateAxisDetails, crsVersions);

    // From here on the owner number is a transformation number, so the transformation map must be
    // used.
    ApplyVersions(hc.HC_CoordinateTransformationImplicitIdentification, transformationVersions);
    ApplyVersions(hc.HC_CoordinateTransformationName, transformationVersions);
    ApplyVersions(hc.HC_CoordinateTransformationDetails, transformationVersions);
    ApplyVersions(hc.HC_CoordinateTransformationMethodDetails, transformationVersions);
    ApplyVersions(hc.HC_TransformationParameterFileDetails, transformationVersions);
    ApplyVersions(hc.HC_TransformationParameterDetails, transformationVersions);
}

// The tests are independent of each other, so one extent can get several messages. A longitude
// that is out of range still takes part in the east and west comparison.
void Px11IntegrityChecker::CheckGeographicExtent()
{
    for (const auto& extent : m_Header->HCRecords.HC_GeographicExtent) {
        const double west = extent.BoundingBoxWesternmostLongitude;
        const double east = extent.BoundingBoxEasternmostLongitude;
        const double south = extent.BoundingBoxSouthernmostLatitude;
        const double north = extent.BoundingBoxNorthernmostLatitude;
        // The limits themselves are allowed: 180 passes and 180.5 is reported.
        if (east < -180.0 || east > 180.0)
            AddRecordMessage("Easternmost Longitude should be within +/- 180", extent);
        if (west < -180.0 || west > 180.0)
            AddRecordMessage("Westernmost Longitude should be within +/- 180", extent);
        // A box across the 180 degree meridian has its east below its west.
        const bool crossesAntimeridian = east < -160.0 && west > 160.0;
        // West 170 and east -170 count as a crossing and pass, while west 10 and east 5 are
        // reported. Equal longitudes pass too, although the message says "greater".
        if (!crossesAntimeridian && east < west)
            AddRecordMessage("Easternmost Longitude should be greater than Westernmost Longitude", extent);
        if (south < -90.0 || south > 90.0)
            AddRecordMessage("Southernmost Latitude should be within +/- 90", extent);
        if (north < -90.0 || north > 90.0)
            AddRecordMessage("Northernmost Latitude should be within +/- 90", extent);
        // Latitudes have no wrap-around, so a north below the south is reported without exception.
        // Equal values pass.
        if (north < south)
            AddRecordMessage("Northernmost Latitude should be greater than Southernmost Latitude", extent);
    }
}

void Px11IntegrityChecker::CheckUnitDefinitions()
{
    // Each later definition of an EPSG unit in the same format is reported once for
    // every definition before it.
    const auto& units = m_Header->HCRecords.HC_UnitsofMeasureDefinition;
    // Counts the definitions seen so far by EPSG code and format reference, so the same code under
    // two formats is no duplicate.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> earlier;
    for (const auto& unit : units) {
        // Units without a positive EPSG code are left out. Otherwise all units with code 0 and the
        // same format would be reported as duplicates of each other.
        if (unit.EPSGUnitCode <= 0)
            continue;
        // A new key starts at 0. The reference stays bound to the map entry, so the increment
        // below is what the next definition of the pair reads.
        std::int32_t& count = earlier[{unit.EPSGUnitCode, unit.FormatReference}];
        // Three definitions of one code and format give 0, 1 and 2 messages, three in all.
        for (std::int32_t i = 0; i < count; ++i)
            AddRecordMessage("UOM with EPSG code " + std::to_string(unit.EPSGUnitCode) + " already defined", unit);
        ++count;
    }
}

// Goes through the table for the file's format first. Format 6 then gets a further test that the
// table can't express, because it depends on the CRSs defined in the header.
void Px11IntegrityChecker::CheckMandatoryRecords()
{
    // The mandatory records are known for these three formats alone. The guard also lets the
    // choice of flag below take p6 as the remaining case.
    if (m_FileFormat != 1 && m_FileFormat != 2 && m_FileFormat != 6)
        return;
    for (const MandatoryRecord& mandatory : MandatoryRecords) {
        const bool needed = m_FileFormat == 1 ? mandatory.p1 : m_FileFormat == 2 ? mandatory.p2 : mandatory.p6;
        if (!needed)
            continue;
        // A rejected record counts as present: it stands in the file and only failed its own
        // checks, so it must not be called missing as well.
        if (EntityCount(*m_Header, mandatory.recordType) + EntityCount(*m_RejectedHeader, mandatory.recordType) > 0)
            continue;
        const std::string text = "Mandatory record missing: " + RecordLabel(mandatory.recordType);
        // A missing record has no entity to attach the message to, so a new one of that type is
        // made for the call.
        Px11::VisitNewEntity(mandatory.recordType, [&](const Px11::Px11Entity& entity) { AddRecordMessage(text, entity); });
    }
    if (m_FileFormat != 6)
        return;
    const auto& attributes = m_Header->P6Records.P6_BinGridAttributes;
    // Each engineering CRS is tested by itself, so attributes given for one don't count for
    // another.
    for (const auto& crs : m_Header->HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition) {
        if (crs.CRSTypeCode != EngineeringCRSType)
            continue;
        // A set, because the attributes must differ: the numbers 1, 2, 3, 3, 4, 5 leave five
        // entries and give "expected 6, found 5".
        std::set<std::int32_t> numbers;
        for (const auto& attribute : attributes)
            if (attribute.CRSNumber == crs.CRSNumber)
                numbers.insert(attribute.UniqueAttributeNumber);
        // Only too few attributes are reported; more than six different numbers pass.
        if (numbers.size() < 6)
            AddRecordMessage("Mandatory record missing: " + RecordLabel(BinGridAttributesType) + " (expected 6, found " +
                                 std::to_string(numbers.size()) + ")",
                             crs);
    }
}

void Px11IntegrityChecker::CheckSummaryCounts()
{
    // Adds accepted and rejected records, so a record that failed its own checks doesn't also make
    // the declared count look wrong. The sum is cast to the signed type in which the counts are
    // declared.
    const auto found = [&](int recordType) {
        return static_cast<std::int32_t>(EntityCount(*m_Header, recordType) + EntityCount(*m_RejectedHeader, recordType));
    };
    const auto& summaries = m_Header->HCRecords.HC_ReferenceSystemsSummaryInformation;
    // Without a summary record nothing has been declared, so there is nothing to compare. If there
    // are several, the first one is used.
    if (!summaries.empty()) {
        const auto& summary = summaries.front();
        // The 6 is the number of the field that declares the count, while both 10s are the type of
        // the counted records: one to count them, one to label them in the message.
        CheckSummaryCount(6, "Number of Units of Measure defined", summary.NumberOfUnitsOfMeasureDefined, found(10),
                          summary, 10);
        CheckSummaryCount(7, "Number of Time Reference Systems defined", summary.NumberOfTimeReferenceSystemsDefined,
                          found(12), summary, 12);
        CheckSummaryCount(8, "Number of Coordinate Reference Systems defined",
                          summary.NumberOfCoordinateReferenceSystemsDefined, found(14), summary, 14);
        CheckSummaryCount(9, "Number of Coordinate Transformations defined",
                          summary.NumberOfCoordinateTransformationsDefined, found(29), summary, 29);
    }
    // Follows the same pattern for the survey configuration, whose three counts also start at
    // field 6.
    const auto& configurations = m_Header->HCRecords.HC_GeneralSurveyConfigurationInformation;
    if (!configurations.empty()) {
        const auto& configuration = configurations.front();
        CheckSummaryCount(6, "Number of Production Systems Defined", configuration.NumberOfProductionSystemsDefined,
                          found(37), configuration, 37);
        CheckSummaryCount(7, "Number of Receiver Types Defined", configuration.NumberOfReceiverTypesDefined, found(41),
                          configuration, 41);
        CheckSummaryCount(8, "Number of Positioning Objects Defined", configuration.NumberOfPositioningObjectsDefined,
                          found(43), configuration, 43);
    }
}

void Px11IntegrityChecker::CheckSummaryCount(std::int32_t fieldNumber, const std::string& fieldName,
                                             std::int32_t declared, std::int32_t found,
                                             const Px11::Px11Entity& declaring, std::int32_t countedType)
{
    // A blank field is compared as 0. It passes if no such record exists, and with two records the
    // message says that it specifies 0 but found 2.
    const std::int32_t count = CountValue(declared);
    if (count == found)
        return;
    // The message goes to the record that declares the count, not to the counted records, of which
    // there may be none.
    AddRecordMessage(FieldLabel(fieldNumber, fieldName, true) + " specifies " + std::to_string(count) + " " +
                         RecordLabel(countedType) + " records but found " + std::to_string(found),
                     declaring);
}

void Px11IntegrityChecker::CheckTimeReferenceRecords()
{
    // One accepted and one rejected time reference system already make two, and therefore ask for
    // the example conversions.
    const std::size_t systems = EntityCount(*m_Header, 12) + EntityCount(*m_RejectedHeader, 12);
    const std::size_t examples =
        EntityCount(*m_Header, ExampleTimeConversionsType) + EntityCount(*m_RejectedHeader, ExampleTimeConversionsType);
    // A single system needs no conversion between systems, and one example record, even a rejected
    // one, meets the requirement.
    if (systems < 2 || examples > 0)
        return;
    const std::string text = "Mandatory record missing: " + RecordLabel(ExampleTimeConversionsType) +
                             " (required if more than one TRS defined in \"HC,1,2,0: Time Reference System\")";
    const auto& accepted = m_Header->HCRecords.HC_TimeReferenceSystem;
    // Every time reference record may have failed its own checks: the finding then
    // concerns the file.
    if (accepted.empty())
        AddGeneralMessage(text);
    else
        AddRecordMessage(text, accepted.front());
}

void Px11IntegrityChecker::CheckTransformationRecords()
{
    // Remembers the first geographic CRS as the record to carry the message. The pointer stays
    // valid because the loop doesn't change the list.
    const Px11::HC_CoordinateReferenceSystemDetails_ExplicitDefinition* first = nullptr;
    int geographic = 0;
    for (const auto& crs : m_Header->HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition) {
        // Type codes 2 and 3 are the ones counted as geographic here.
        if (crs.CRSTypeCode != 2 && crs.CRSTypeCode != 3)
            continue;
        if (!first)
            first = &crs;
        ++geographic;
    }
    // Two geographic CRSs call for a transformation record, accepted or rejected. Past this return
    // the count is at least 2, so first can't be null below.
    if (geographic < 2 ||
        EntityCount(*m_Header, TransformationIdentificationType) +
                EntityCount(*m_RejectedHeader, TransformationIdentificationType) > 0)
        return;
    AddRecordMessage("Mandatory record missing: " + RecordLabel(TransformationIdentificationType) +
                         " (required if more than one geographic CRS defined in \"HC,1,3,0: Coordinate Reference "
                         "System Implicit Identification\")",
                     *first);
}

// Objects name the ones that tow them, while the count is stated by the towing object. The method
// turns the relation round before comparing: if objects 2 and 3 both name object 1, then object 1
// must state 2.
void Px11IntegrityChecker::CheckObjectsTowed()
{
    const auto& objects = m_Header->HCRecords.HC_ObjectSummaryInformation;
    std::map<std::int32_t, std::int32_t> towed;
    // Starts every listed object at 0, so one that tows nothing is compared with 0.
    for (const auto& object : objects)
        towed[object.ObjectReferenceNumber] = 0;
    // A tower number that no object has only adds an entry to the map. It is not reported, since
    // the loop below looks up listed objects alone.
    for (const auto& object : objects)
        for (std::int32_t tower : object.TowedByObjectRefNumbers)
            ++towed[tower];
    for (const auto& object : objects) {
        // A blank count is taken as 0 and therefore fits an object that nobody names as its tower.
        const std::int32_t stated = CountValue(object.NumberOfObjectsTowedByThisObject);
        const std::int32_t found = towed[object.ObjectReferenceNumber];
        if (stated != found)
            AddRecordMessage(FieldLabel(17, "Number of Objects Towed by", true) + " specified as " +
                                 std::to_string(stated) + " but found " + std::to_string(found),
                             object);
    }
}

// Each unit goes through both checks, and each check decides from the source description whether
// it applies. A description that names both sources is tested against both.
void Px11IntegrityChecker::CheckUnitCodes()
{
    for (const auto& unit : m_Header->HCRecords.HC_UnitsofMeasureDefinition) {
        CheckPOSCUnitCode(unit);
        CheckEnergisticsUnitCode(unit);
    }
}

void Px11IntegrityChecker::CheckPOSCUnitCode(const Px11::HC_UnitsofMeasureDefinition& unit)
{
    // The word may stand anywhere in the description and in upper or lower case. Units from other
    // sources are not judged here.
    if (Utils::LowerCase(unit.SourceDescription).find("posc") == std::string::npos)
        return;
    const std::string prefix = "Source Description is POSC but ";
    const std::string& code = unit.SourceUnitCode.GetText();
    // The blank test comes first, so an empty code is told as blank and not also as unknown.
    if (code.empty())
        AddRecordMessage(prefix + FieldLabel(19, "Source Unit Code", false) + " is blank", unit);
    else if (!IsPOSCUnitId(code))
        AddRecordMessage(prefix + FieldLabel(19, "Source Unit Code", false) + " value \"" + code +
                             "\" does not match any POSC id",
                         unit);
    // Tested independently of the code, so a unit can get a message about its code and another
    // about its version.
    if (unit.SourceVersionDetails.empty())
        AddRecordMessage(prefix + FieldLabel(18, "Source Version Details", false) + " is blank", unit);
}

// Built like the POSC check, but looks the code up among the Energistics symbols and asks for no
// source version.
void Px11IntegrityChecker::CheckEnergisticsUnitCode(const Px11::HC_UnitsofMeasureDefinition& unit)
{
    if (Utils::LowerCase(unit.SourceDescription).find("energistics") == std::string::npos)
        return;
    const std::string prefix = "Source Description is Energistics UOM but ";
    const std::string& code = unit.SourceUnitCode.GetText();
    if (code.empty())
        AddRecordMessage(prefix + FieldLabel(19, "Source Unit Code", false) + " is blank", unit);
    else if (!IsEnergisticsUnitSymbol(code))
        AddRecordMessage(prefix + FieldLabel(19, "Source Unit Code", false) + " value \"" + code +
                             "\" does not match any Energistics symbol",
                         unit);
}

}  // namespace Domain
