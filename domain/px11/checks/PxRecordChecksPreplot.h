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
// The checks tell a point number that its format (the record type's Point Number
// Format Code) does not read ("l001.0"), as a coordinate's.
// The CRS facts come from LookupCRSPair (dimensions of A and B, then the axis data
// types of A and of B, blank CRSs looked up too).

#include "domain/px11/checks/PxRecordChecksCommon.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Domain::PxRecordChecks {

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

// What the coordinates of a preplot line are typed and checked by: the facts of its
// CRS A (element 0) and CRS B (element 1), from LookupCRSPair.
using PreplotCRSPair = std::array<CRSAxisTypes, 2>;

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

// A blank point number (the integer or double null): the mandatory-field message, then
// the field becomes a present 0 without a data type, so later steps see a value. A
// point number with text but no data type (its type lookup failed) is left as it is.
void CheckMandatoryPointNumber(PxRecordsRefData& references, Px11::Variant& pointNumber, std::int32_t fieldNumber,
                               std::string_view fieldName);

// One position of a single position record (one repeat group). firstField: the
// field of Point Number.
template <typename Position>
void TypePreplotPosition(Position& position, std::int32_t pointNumberType, const PreplotCRSPair& crs,
                         std::int32_t firstField)
{
    Bind(position.PointNumber, pointNumberType);
    BindCoordinates(crs[0], {position.CRSACoordinate1, position.CRSACoordinate2, position.CRSACoordinate3,
                             firstField + 1, CRSACoordinateNames});
    BindCoordinates(crs[1], {position.CRSBCoordinate1, position.CRSBCoordinate2, position.CRSBCoordinate3,
                             firstField + 4, CRSBCoordinateNames});
}

template <typename Position>
void CheckPreplotPosition(PxRecordsRefData& references, Position& position, const PreplotCRSPair& crs,
                          std::int32_t firstField)
{
    references.CheckNumberGiven(position.PointNumber, firstField, "Point Number");
    const CoordinateTriple a{position.CRSACoordinate1, position.CRSACoordinate2, position.CRSACoordinate3,
                             firstField + 1, CRSACoordinateNames};
    const CoordinateTriple b{position.CRSBCoordinate1, position.CRSBCoordinate2, position.CRSBCoordinate3,
                             firstField + 4, CRSBCoordinateNames};
    CheckCoordinates(references, crs[0].dimensions, a);
    CheckCoordinates(references, crs[1].dimensions, b);
    CheckLatitudes(references, crs[0], a);
    CheckLatitudes(references, crs[1], b);
}

// The points of a line, arc or spiral segment. firstField: the field of Point Number
// Increment; the start point's CRS A coordinates stand 4 fields on, its CRS B ones 7,
// the end point's 11 and 14, an arc's centre point (CRS A only) 17.
template <typename Segment>
CoordinateTriple StartPointA(Segment& segment, std::int32_t firstField)
{
    return {segment.StartPointCRSACoordinate1, segment.StartPointCRSACoordinate2, segment.StartPointCRSACoordinate3,
            firstField + 4, StartPointCRSANames};
}
template <typename Segment>
CoordinateTriple StartPointB(Segment& segment, std::int32_t firstField)
{
    return {segment.StartPointCRSBCoordinate1, segment.StartPointCRSBCoordinate2, segment.StartPointCRSBCoordinate3,
            firstField + 7, StartPointCRSBNames};
}
template <typename Segment>
CoordinateTriple EndPointA(Segment& segment, std::int32_t firstField)
{
    return {segment.EndPointCRSACoordinate1, segment.EndPointCRSACoordinate2, segment.EndPointCRSACoordinate3,
            firstField + 11, EndPointCRSANames};
}
template <typename Segment>
CoordinateTriple EndPointB(Segment& segment, std::int32_t firstField)
{
    return {segment.EndPointCRSBCoordinate1, segment.EndPointCRSBCoordinate2, segment.EndPointCRSBCoordinate3,
            firstField + 14, EndPointCRSBNames};
}
template <typename Segment>
CoordinateTriple CentrePointA(Segment& segment, std::int32_t firstField)
{
    return {segment.CentrePointCRSACoordinate1, segment.CentrePointCRSACoordinate2,
            segment.CentrePointCRSACoordinate3, firstField + 17, CentrePointCRSANames};
}

// The line form types and checks the start and end points; the arc form (arc and
// spiral records) adds the centre point and the angular distance. A spiral's Radius
// Adjustment is typed by its caller, right after these.
template <typename Segment>
void TypePreplotLineSegment(Segment& segment, const PreplotSegmentTypes& types, const PreplotCRSPair& crs,
                            std::int32_t firstField)
{
    Bind(segment.PointNumberIncrement, types.pointNumberIncrement);
    Bind(segment.PointDistanceInterval, types.pointDistanceInterval);
    Bind(segment.StartPointNumber, types.startPointNumber);
    BindCoordinates(crs[0], StartPointA(segment, firstField));
    BindCoordinates(crs[1], StartPointB(segment, firstField));
    Bind(segment.EndPointNumber, types.endPointNumber);
    BindCoordinates(crs[0], EndPointA(segment, firstField));
    BindCoordinates(crs[1], EndPointB(segment, firstField));
}

template <typename Segment>
void TypePreplotArcSegment(Segment& segment, const PreplotSegmentTypes& types, const PreplotCRSPair& crs,
                           std::int32_t firstField)
{
    TypePreplotLineSegment(segment, types, crs, firstField);
    BindCoordinates(crs[0], CentrePointA(segment, firstField));
    Bind(segment.AngularDistance, types.angularDistance);
}

template <typename Segment>
void CheckPreplotLineSegment(PxRecordsRefData& references, Segment& segment, const PreplotCRSPair& crs,
                             std::int32_t firstField)
{
    references.CheckNumberGiven(segment.PointNumberIncrement, firstField, "Point Number Increment");
    references.CheckNumberGiven(segment.StartPointNumber, firstField + 3, "Start Point Number");
    references.CheckNumberGiven(segment.EndPointNumber, firstField + 10, "End Point Number");
    CheckCoordinates(references, crs[0].dimensions, StartPointA(segment, firstField));
    CheckCoordinates(references, crs[1].dimensions, StartPointB(segment, firstField));
    CheckCoordinates(references, crs[0].dimensions, EndPointA(segment, firstField));
    CheckCoordinates(references, crs[1].dimensions, EndPointB(segment, firstField));
}

template <typename Segment>
void CheckPreplotArcSegment(PxRecordsRefData& references, Segment& segment, const PreplotCRSPair& crs,
                            std::int32_t firstField)
{
    CheckPreplotLineSegment(references, segment, crs, firstField);
    CheckCoordinates(references, crs[0].dimensions, CentrePointA(segment, firstField));
}

}  // namespace Domain::PxRecordChecks
