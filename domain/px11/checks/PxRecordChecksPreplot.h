#pragma once
// The steps the preplot line records share: the P1/11 N1,1 to N1,4 records and the
// P2/11 H2,0,2,1 to H2,0,2,4 records describe a planned line in the same layout (the
// P2 fields stand two places further right), so both type and check their point
// numbers and CRS A and B coordinates through these. Also the blank point number of
// the P2 event and source records, which is reported and then made a present 0.
//
// The entity templates read the members the record layouts give both formats
// (PointNumber, CRSACoordinate1, StartPointNumber, ...); firstField is the field
// number of the first of them on the line, and every message names its field from it.

#include "domain/px11/types/Variant.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Domain {

class PxRecordsRefData;
class PxRecordsVariantData;

namespace PxRecordChecks {

using CoordinateNames = std::array<std::string_view, 3>;
using AxisDataTypes = std::array<std::int32_t, 3>;

inline constexpr CoordinateNames CRSACoordinateNames{"CRS A Coordinate 1", "CRS A Coordinate 2",
                                                     "CRS A Coordinate 3"};
inline constexpr CoordinateNames CRSBCoordinateNames{"CRS B Coordinate 1", "CRS B Coordinate 2",
                                                     "CRS B Coordinate 3"};
inline constexpr CoordinateNames StartPointCRSANames{
    "Start Point CRS A Coordinate 1", "Start Point CRS A Coordinate 2", "Start Point CRS A Coordinate 3"};
inline constexpr CoordinateNames StartPointCRSBNames{
    "Start Point CRS B Coordinate 1", "Start Point CRS B Coordinate 2", "Start Point CRS B Coordinate 3"};
inline constexpr CoordinateNames EndPointCRSANames{"End Point CRS A Coordinate 1", "End Point CRS A Coordinate 2",
                                                   "End Point CRS A Coordinate 3"};
inline constexpr CoordinateNames EndPointCRSBNames{"End Point CRS B Coordinate 1", "End Point CRS B Coordinate 2",
                                                   "End Point CRS B Coordinate 3"};
inline constexpr CoordinateNames CentrePointCRSANames{
    "Centre Point CRS A Coordinate 1", "Centre Point CRS A Coordinate 2", "Centre Point CRS A Coordinate 3"};

// What the coordinates of a preplot line are typed and checked by: the dimension kind
// and the three axis data types of its CRS A and of its CRS B.
struct PreplotCRSFacts {
    std::int32_t dimensionsA = 0;
    std::int32_t dimensionsB = 0;
    AxisDataTypes axisTypesA{};
    AxisDataTypes axisTypesB{};
};

// The data types of a segment's point numbers, distance and angle. The P1 records
// take one point number type for all three numbers; the P2 records look each up.
struct PreplotSegmentTypes {
    std::int32_t pointNumberIncrement = 0;
    std::int32_t pointDistanceInterval = 0;
    std::int32_t startPointNumber = 0;
    std::int32_t endPointNumber = 0;
    std::int32_t angularDistance = 0;  // arc and spiral segments only
};

// Uses the line (PREPLOTREF, reported when blank or undefined) and records the
// segment number as a PPSECREF code without a check.
void RegisterPreplotSegment(PxRecordsRefData& references, std::int32_t lineReference, std::int32_t segmentNumber);

// Looks up, in this order and also for a blank CRS: the dimensions of CRS A and of
// CRS B, the axis data types 1 to 3 of CRS A, then those of CRS B. Lookups that find
// nothing leave their messages and answer 0.
PreplotCRSFacts LookUpPreplotCRSFacts(PxRecordsVariantData& dataTypes, std::int32_t crsA, std::int32_t crsB);

// Gives three coordinates the axis data types of their CRS.
void TypeCoordinates(const AxisDataTypes& axisTypes, Px11::Variant& coordinate1, Px11::Variant& coordinate2,
                     Px11::Variant& coordinate3);
// Checks three coordinates in consecutive fields from firstField against the
// dimension kind of their CRS.
void CheckCoordinates(PxRecordsRefData& references, std::int32_t dimensions, const Px11::Variant& coordinate1,
                      const Px11::Variant& coordinate2, const Px11::Variant& coordinate3, std::int32_t firstField,
                      const CoordinateNames& names);

// A blank point number (no text; the integer or double null): the mandatory-field
// message, then the field becomes a present 0 without a data type, so later steps see
// a value. A point number with text is left as it is.
void CheckMandatoryPointNumber(PxRecordsRefData& references, Px11::Variant& pointNumber, std::int32_t fieldNumber,
                               std::string_view fieldName);

// One position of a single position record (one repeat group). firstField: the
// field of Point Number.
template <typename Position>
void TypePreplotPosition(Position& position, std::int32_t pointNumberType, const PreplotCRSFacts& facts)
{
    position.PointNumber.SetDataType(pointNumberType, 0);
    TypeCoordinates(facts.axisTypesA, position.CRSACoordinate1, position.CRSACoordinate2, position.CRSACoordinate3);
    TypeCoordinates(facts.axisTypesB, position.CRSBCoordinate1, position.CRSBCoordinate2, position.CRSBCoordinate3);
}

template <typename Position>
void CheckPreplotPosition(PxRecordsRefData& references, const Position& position, std::int32_t firstField,
                          const PreplotCRSFacts& facts)
{
    CheckCoordinates(references, facts.dimensionsA, position.CRSACoordinate1, position.CRSACoordinate2,
                     position.CRSACoordinate3, firstField + 1, CRSACoordinateNames);
    CheckCoordinates(references, facts.dimensionsB, position.CRSBCoordinate1, position.CRSBCoordinate2,
                     position.CRSBCoordinate3, firstField + 4, CRSBCoordinateNames);
}

// A line, arc or spiral segment. firstField: the field of Point Number Increment.
// The line form types and checks the start and end points; the arc form (arc and
// spiral records) adds the centre point, in CRS A only, and the angular distance.
// A spiral's Radius Adjustment is typed by its caller, right after these.
template <typename Segment>
void TypePreplotLineSegment(Segment& segment, const PreplotSegmentTypes& types, const PreplotCRSFacts& facts)
{
    segment.PointNumberIncrement.SetDataType(types.pointNumberIncrement, 0);
    segment.PointDistanceInterval.SetDataType(types.pointDistanceInterval, 0);
    segment.StartPointNumber.SetDataType(types.startPointNumber, 0);
    TypeCoordinates(facts.axisTypesA, segment.StartPointCRSACoordinate1, segment.StartPointCRSACoordinate2,
                    segment.StartPointCRSACoordinate3);
    TypeCoordinates(facts.axisTypesB, segment.StartPointCRSBCoordinate1, segment.StartPointCRSBCoordinate2,
                    segment.StartPointCRSBCoordinate3);
    segment.EndPointNumber.SetDataType(types.endPointNumber, 0);
    TypeCoordinates(facts.axisTypesA, segment.EndPointCRSACoordinate1, segment.EndPointCRSACoordinate2,
                    segment.EndPointCRSACoordinate3);
    TypeCoordinates(facts.axisTypesB, segment.EndPointCRSBCoordinate1, segment.EndPointCRSBCoordinate2,
                    segment.EndPointCRSBCoordinate3);
}

template <typename Segment>
void TypePreplotArcSegment(Segment& segment, const PreplotSegmentTypes& types, const PreplotCRSFacts& facts)
{
    TypePreplotLineSegment(segment, types, facts);
    TypeCoordinates(facts.axisTypesA, segment.CentrePointCRSACoordinate1, segment.CentrePointCRSACoordinate2,
                    segment.CentrePointCRSACoordinate3);
    segment.AngularDistance.SetDataType(types.angularDistance, 0);
}

template <typename Segment>
void CheckPreplotLineSegment(PxRecordsRefData& references, const Segment& segment, std::int32_t firstField,
                             const PreplotCRSFacts& facts)
{
    CheckCoordinates(references, facts.dimensionsA, segment.StartPointCRSACoordinate1,
                     segment.StartPointCRSACoordinate2, segment.StartPointCRSACoordinate3, firstField + 4,
                     StartPointCRSANames);
    CheckCoordinates(references, facts.dimensionsB, segment.StartPointCRSBCoordinate1,
                     segment.StartPointCRSBCoordinate2, segment.StartPointCRSBCoordinate3, firstField + 7,
                     StartPointCRSBNames);
    CheckCoordinates(references, facts.dimensionsA, segment.EndPointCRSACoordinate1, segment.EndPointCRSACoordinate2,
                     segment.EndPointCRSACoordinate3, firstField + 11, EndPointCRSANames);
    CheckCoordinates(references, facts.dimensionsB, segment.EndPointCRSBCoordinate1, segment.EndPointCRSBCoordinate2,
                     segment.EndPointCRSBCoordinate3, firstField + 14, EndPointCRSBNames);
}

template <typename Segment>
void CheckPreplotArcSegment(PxRecordsRefData& references, const Segment& segment, std::int32_t firstField,
                            const PreplotCRSFacts& facts)
{
    CheckPreplotLineSegment(references, segment, firstField, facts);
    CheckCoordinates(references, facts.dimensionsA, segment.CentrePointCRSACoordinate1,
                     segment.CentrePointCRSACoordinate2, segment.CentrePointCRSACoordinate3, firstField + 17,
                     CentrePointCRSANames);
}

}  // namespace PxRecordChecks
}  // namespace Domain
