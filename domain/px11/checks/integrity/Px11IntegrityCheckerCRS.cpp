// Completeness of the CRS and transformation definitions of a header.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "domain/px11/checks/integrity/Px11HeaderEntityAccess.h"
#include "domain/px11/header/Px11Header.h"

#include <algorithm>
#include <array>
#include <map>

namespace Domain {

namespace {

using Px11Access::CountOwned;

constexpr int CRSDetailsType = 15;
// The four row constants are zero-based positions shared by CRSDetailTypes and each line of
// ExpectedCRSRecords: row 3 is record type 19 and row 12 is type 28. Moving a kind in those arrays
// means moving these too.
constexpr int GeodeticDatumRow = 3;
constexpr int PrimeMeridianRow = 4;
constexpr int ProjectionParameterRow = 10;
constexpr int AxisRow = 12;

// The detail record kinds of a CRS, HC,1,4,1 to HC,1,6,1, in checking order.
constexpr std::array<int, 13> CRSDetailTypes = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

// Expected counts by CRS type code 1 to 7 (projected, geographic 2D, geographic 3D,
// geocentric, vertical, engineering, compound); -1 marks the counts given by the
// projection method and the coordinate system dimension.
constexpr std::array<std::array<std::int32_t, 13>, 7> ExpectedCRSRecords = {{
    {0, 0, 1, 1, 1, 1, 0, 0, 1, 1, -1, 1, 2},
    {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 2},
    {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 3},
    {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 3},
    {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, -1},
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// These are the two type codes whose table line holds a -1. CheckCRSDefinitions must replace it
// before the comparison, as RecordSetMessage would take -1 as a literal expected count.
constexpr std::int32_t ProjectedCRSType = 1;
constexpr std::int32_t EngineeringCRSType = 6;

// The message when the records of the kind that belong to number, in both headers,
// are not the expected count (or, bound, exceed it); empty when they are.
std::string RecordSetMessage(const Px11Header& header, const Px11Header& rejected, std::int32_t recordType,
                             std::int32_t number, std::int32_t expected, bool bound)
{
    // Records in the rejected header count as found, so a record that is present but was rejected
    // does not also raise a count message.
    const std::int32_t found = CountOwned(header, rejected, recordType, number);
    if (bound ? found <= expected : found == expected)
        return {};
    return "Record set incorrect: expected " + std::to_string(expected) + (bound ? " or fewer  " : " ") +
           Px11IntegrityChecker::RecordLabel(recordType) + " records but found " + std::to_string(found);
}

// A method the table does not know takes no parameters.
std::int32_t ParameterCount(const std::map<std::int32_t, std::int32_t>& counts, std::int32_t methodCode)
{
    // With an unknown code and 3 declared parameters, the callers report "3 parameters declared
    // but method requires 0" and then expect no parameter records.
    const auto known = counts.find(methodCode);
    return known == counts.end() ? 0 : known->second;
}

std::string ParameterCountText(std::int32_t declared, std::int32_t count)
{
    return std::to_string(declared) + " parameters declared but method requires " + std::to_string(count);
}

}  // namespace

// Works in two passes: identifications are indexed by number and checked for their details record,
// then each details record picks the expected counts by type code. The index must be complete
// before the second pass uses it.
void Px11IntegrityChecker::CheckCRSDefinitions()
{
    const auto& identifications = m_Header->HCRecords.HC_CoordinateReferenceSystemImplicitIdentification;
    std::map<std::int32_t, std::size_t> crsIndexes;
    for (std::size_t i = 0; i < identifications.size(); ++i) {
        // When a CRS number occurs twice the later index wins, so the second pass reports against
        // the last identification with that number.
        crsIndexes[identifications[i].CRSNumber] = i;
        CheckRecordSet(CRSDetailsType, i, 1, false);
    }
    for (const auto& details : m_Header->HCRecords.HC_CoordinateReferenceSystemDetails_ExplicitDefinition) {
        // Details whose number matches no identification have no record to report against here and
        // are passed over.
        const auto found = crsIndexes.find(details.CRSNumber);
        if (found == crsIndexes.end())
            continue;
        if (details.CRSTypeCode < 1 || details.CRSTypeCode > 7)
            continue;
        const auto& row = ExpectedCRSRecords[static_cast<std::size_t>(details.CRSTypeCode - 1)];
        std::vector<std::int32_t> expected(row.begin(), row.end());
        if (details.CRSTypeCode == ProjectedCRSType)
            expected[ProjectionParameterRow] = CheckProjectionParameterCount(found->second);
        // An engineering CRS with a coordinate system of dimension 2 must have 2 axis records; the
        // other types keep the fixed figure in the table, such as 3 for geocentric.
        if (details.CRSTypeCode == EngineeringCRSType)
            expected[AxisRow] = GetCSDimension(details.CRSNumber);
        CheckCRSRecordSets(found->second, expected);
    }
    CheckCompoundCRSNumbers();
    CheckTransformationDefinitions();
}

// For prime meridians the limit is the expected datum count, not the entry of their own row: with
// one datum expected, 0 or 1 prime meridians pass and 2 are reported; with none expected, 1 is
// already too many.
void Px11IntegrityChecker::CheckCRSRecordSets(std::size_t crsIndex, const std::vector<std::int32_t>& expectedCounts)
{
    for (std::size_t row = 0; row < CRSDetailTypes.size() && row < expectedCounts.size(); ++row) {
        // At most one prime meridian for each geodetic datum.
        if (static_cast<int>(row) == PrimeMeridianRow)
            CheckRecordSet(CRSDetailTypes[row], crsIndex, expectedCounts[GeodeticDatumRow], true);
        else
            CheckRecordSet(CRSDetailTypes[row], crsIndex, expectedCounts[row], false);
    }
}

void Px11IntegrityChecker::CheckRecordSet(std::int32_t recordType, std::size_t crsIndex, std::int32_t expected,
                                          bool bound)
{
    const auto& identifications = m_Header->HCRecords.HC_CoordinateReferenceSystemImplicitIdentification;
    if (crsIndex >= identifications.size())
        return;
    // The message is attached to the identification record, as a count that is too low may leave
    // no record of the counted kind to point at.
    const auto& crs = identifications[crsIndex];
    const std::string text = RecordSetMessage(*m_Header, *m_RejectedHeader, recordType, crs.CRSNumber, expected, bound);
    if (!text.empty())
        AddRecordMessage(text, crs);
}

// Returns the count the method table requires, not the declared one, so declaration and records
// are tested separately. If 7 are declared and the table says 5, the mismatch is reported and 5
// records are then expected.
std::int32_t Px11IntegrityChecker::CheckProjectionParameterCount(std::size_t crsIndex)
{
    const auto& identifications = m_Header->HCRecords.HC_CoordinateReferenceSystemImplicitIdentification;
    if (crsIndex >= identifications.size())
        return 0;
    const std::int32_t crsNumber = identifications[crsIndex].CRSNumber;
    const auto& methods = m_Header->HCRecords.HC_ProjectionMethodDetails;
    const auto method = std::find_if(methods.begin(), methods.end(),
                                     [&](const auto& record) { return record.CRSNumber == crsNumber; });
    // Without a method record, or with code 0, the requirement is 0 and projection parameter
    // records of that CRS are reported as surplus.
    if (method == methods.end() || method->EPSGCoordinateOperationMethodCode == 0)
        return 0;
    const std::int32_t count = ParameterCount(m_MethodParameterCounts, method->EPSGCoordinateOperationMethodCode);
    if (method->NumberOfProjectionParameters != count)
        AddRecordMessage(ParameterCountText(method->NumberOfProjectionParameters, count), *method);
    return count;
}

std::int32_t Px11IntegrityChecker::GetCSDimension(std::int32_t crsNumber) const
{
    // The first coordinate system of the CRS decides. An unset dimension becomes 0, so the unset
    // marker does not end up as an expected count; a CRS without a coordinate system also gives 0.
    for (const auto& coordSys : m_Header->HCRecords.HC_CoordinateSystemDetails)
        if (coordSys.CRSNumber == crsNumber)
            return coordSys.Dimension == App::UnsetIntegerValue ? 0 : coordSys.Dimension;
    return 0;
}

void Px11IntegrityChecker::CheckCompoundCRSNumbers()
{
    for (const auto& horizontal : m_Header->HCRecords.HC_CompoundCRSHorizontalCRSIdentification)
        if (horizontal.CompoundCRSNumber == horizontal.HorizontalCRSNumber)
            AddRecordMessage("Horizontal CRS Number should not be the same as the Compound CRS Number", horizontal);
    for (const auto& vertical : m_Header->HCRecords.HC_CompoundCRSVerticalCRSIdentification)
        if (vertical.CompoundCRSNumber == vertical.VerticalCRSNumber)
            AddRecordMessage("Vertical CRS Number should not be the same as the Compound CRS Number", vertical);
}

void Px11IntegrityChecker::CheckTransformationDefinitions()
{
    constexpr int NameType = 30;
    constexpr int DetailsType = 31;
    constexpr int MethodType = 32;
    constexpr int FileParameterType = 33;
    constexpr int ValueParameterType = 34;
    const std::size_t count = m_Header->HCRecords.HC_CoordinateTransformationImplicitIdentification.size();
    for (std::size_t i = 0; i < count; ++i) {
        CheckTransformationRecordSet(NameType, i, 1);
        CheckTransformationRecordSet(DetailsType, i, 1);
        CheckTransformationRecordSet(MethodType, i, 1);
        // The requirement is fetched before the parameter records are counted, since it decides
        // both which kind is expected and how many.
        const std::int32_t parameters = CheckTransformationParameterCount(i);
        // No required parameters means neither kind may be present, so both are checked against 0.
        if (parameters <= 0) {
            CheckTransformationRecordSet(FileParameterType, i, 0);
            CheckTransformationRecordSet(ValueParameterType, i, 0);
        } else if (UsesParameterFiles(i)) {
            // A method listed in m_GridFileMethods needs its parameters as file records: 2
            // required means 2 records of type 33.
            CheckTransformationRecordSet(FileParameterType, i, parameters);
        } else {
            CheckTransformationRecordSet(ValueParameterType, i, parameters);
        }
    }
    // This pass runs over the details records directly, so it also covers those whose
    // transformation has no identification.
    for (const auto& details : m_Header->HCRecords.HC_CoordinateTransformationDetails)
        if (details.SourceCRSNumber == details.TargetCRSNumber)
            AddRecordMessage("Source CRS Number should not be the same as the Target CRS Number", details);
}

void Px11IntegrityChecker::CheckTransformationRecordSet(std::int32_t recordType, std::size_t transformationIndex,
                                                        std::int32_t expected)
{
    const auto& transformations = m_Header->HCRecords.HC_CoordinateTransformationImplicitIdentification;
    if (transformationIndex >= transformations.size())
        return;
    const auto& transformation = transformations[transformationIndex];
    const std::string text = RecordSetMessage(*m_Header, *m_RejectedHeader, recordType,
                                              transformation.CoordinateTransformationNumber, expected, false);
    if (!text.empty())
        AddRecordMessage(text, transformation);
}

std::int32_t Px11IntegrityChecker::CheckTransformationParameterCount(std::size_t transformationIndex)
{
    const auto& transformations = m_Header->HCRecords.HC_CoordinateTransformationImplicitIdentification;
    if (transformationIndex >= transformations.size())
        return 0;
    const std::int32_t number = transformations[transformationIndex].CoordinateTransformationNumber;
    const auto& methods = m_Header->HCRecords.HC_CoordinateTransformationMethodDetails;
    // Code 0 is part of the search condition, so such a record is passed over and a later one for
    // the same transformation can still be used. CheckProjectionParameterCount instead stops at
    // its first record.
    const auto method = std::find_if(methods.begin(), methods.end(), [&](const auto& record) {
        return record.CoordinateTransformationNumber == number && record.CoordinateOperationMethodCode != 0;
    });
    if (method == methods.end())
        return 0;
    const std::int32_t count = ParameterCount(m_MethodParameterCounts, method->CoordinateOperationMethodCode);
    if (method->NumberOfParameters != count)
        AddRecordMessage(ParameterCountText(method->NumberOfParameters, count), *method);
    return count;
}

bool Px11IntegrityChecker::UsesParameterFiles(std::size_t transformationIndex) const
{
    const auto& transformations = m_Header->HCRecords.HC_CoordinateTransformationImplicitIdentification;
    if (transformationIndex >= transformations.size())
        return false;
    const std::int32_t number = transformations[transformationIndex].CoordinateTransformationNumber;
    // The first method record of the transformation gives the answer; without one the result is
    // false, which CheckTransformationDefinitions treats as value parameters.
    for (const auto& method : m_Header->HCRecords.HC_CoordinateTransformationMethodDetails)
        if (method.CoordinateTransformationNumber == number)
            return std::find(m_GridFileMethods.begin(), m_GridFileMethods.end(),
                             method.CoordinateOperationMethodCode) != m_GridFileMethods.end();
    return false;
}

}  // namespace Domain
