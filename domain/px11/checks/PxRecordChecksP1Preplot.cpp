// The reference registration of the P1/11 preplot line records N1: the line details
// and the single position, straight line, arc and spiral segment records, which find
// their preplot record type through the line they belong to.

#include "domain/px11/checks/PxRecordChecksPreplot.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/header/Px11EntitiesP1.h"

namespace Domain::PxRecordChecks {

namespace {

using namespace Px11;

// Field of Point Number (N1,1) and of Point Number Increment (N1,2 to N1,4).
constexpr std::int32_t FirstPreplotField = 5;

// What the segment records of a line are typed by, looked up once per record: the
// line's preplot record type, its point number, point distance and angular data types
// (the last two only for the records that carry such values) and its CRS A and B.
struct PreplotHead {
    std::int32_t recordType = 0;
    std::int32_t pointNumberType = 0;
    std::int32_t distanceType = 0;
    std::int32_t angularType = 0;
    PreplotCRSPair crs{};
};

enum class SegmentValues { None, Distance, DistanceAndAngle };

template <typename Entity>
PreplotHead LookUpPreplotHead(PxRecordsRefData& references, PxRecordsVariantData& dataTypes, const Entity& first,
                              SegmentValues values)
{
    PreplotHead head;
    RegisterPreplotSegment(references, first.PreplotLineReferenceNumber, first.SegmentNumber);
    head.recordType = dataTypes.GetPreplotLineType(first.PreplotLineReferenceNumber);
    head.pointNumberType = dataTypes.GetPreplotRecordPointNumberDataType(head.recordType);
    if (values != SegmentValues::None)
        head.distanceType = dataTypes.GetPreplotRecordPointDistanceDataType(head.recordType);
    if (values == SegmentValues::DistanceAndAngle)
        head.angularType = dataTypes.GetPreplotRecordAngularDataType(head.recordType);
    head.crs = LookupCRSPair(dataTypes, dataTypes.GetPreplotRecordCRS(head.recordType, 1),
                             dataTypes.GetPreplotRecordCRS(head.recordType, 2));
    return head;
}

PreplotSegmentTypes SegmentTypes(const PreplotHead& head)
{
    PreplotSegmentTypes types;
    types.pointNumberIncrement = head.pointNumberType;
    types.pointDistanceInterval = head.distanceType;
    types.startPointNumber = head.pointNumberType;
    types.endPointNumber = head.pointNumberType;
    types.angularDistance = head.angularType;
    return types;
}

// Arc and spiral segments: typeMore(segment, head) types what a spiral adds, after the
// arc's own values and before the checks.
template <typename Record, typename TypeMore>
void RegisterArcSegment(Record& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                        TypeMore typeMore)
{
    auto* segment = FirstEntity(record);
    if (segment == nullptr)
        return;
    const PreplotHead head = LookUpPreplotHead(references, dataTypes, *segment, SegmentValues::DistanceAndAngle);
    TypePreplotArcSegment(*segment, SegmentTypes(head), head.crs, FirstPreplotField);
    typeMore(*segment, head);
    CheckPreplotArcSegment(references, *segment, head.crs, FirstPreplotField);
    references.CheckAdditionalFields(PREPLOTTYPEREF, head.recordType, dataTypes, segment->RecordExtensionFields);
}

}  // namespace

void RegisterReferences(PxRecord_N10& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* line = FirstEntity(record);
    if (line == nullptr)
        return;
    const std::int32_t recordType = line->PreplotTypeReferenceNumber;
    references.UseCode(PREPLOTTYPEREF, recordType, true);
    references.DefineCode(PREPLOTREF, line->PreplotLineReferenceNumber, true);
    dataTypes.SetPreplotLineType(line->PreplotLineReferenceNumber, recordType);
    const std::int32_t pointNumberType = dataTypes.GetPreplotRecordPointNumberDataType(recordType);
    Bind(line->FirstPointNumber, pointNumberType);
    Bind(line->LastPointNumber, pointNumberType);
    references.CheckNumberGiven(line->FirstPointNumber, 6, "First Point Number");
    references.CheckNumberGiven(line->LastPointNumber, 7, "Last Point Number");
}

// Every group is typed and checked; messages name the fields of the first group.
void RegisterReferences(PxRecord_N11& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* first = FirstEntity(record);
    if (first == nullptr)
        return;
    const PreplotHead head = LookUpPreplotHead(references, dataTypes, *first, SegmentValues::None);
    for (auto& position : record.Entities) {
        TypePreplotPosition(position, head.pointNumberType, head.crs, FirstPreplotField);
        CheckPreplotPosition(references, position, head.crs, FirstPreplotField);
        references.CheckAdditionalFields(PREPLOTTYPEREF, head.recordType, dataTypes, position.RecordExtensionFields);
    }
}

void RegisterReferences(PxRecord_N12& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* segment = FirstEntity(record);
    if (segment == nullptr)
        return;
    const PreplotHead head = LookUpPreplotHead(references, dataTypes, *segment, SegmentValues::Distance);
    TypePreplotLineSegment(*segment, SegmentTypes(head), head.crs, FirstPreplotField);
    CheckPreplotLineSegment(references, *segment, head.crs, FirstPreplotField);
    references.CheckAdditionalFields(PREPLOTTYPEREF, head.recordType, dataTypes, segment->RecordExtensionFields);
}

void RegisterReferences(PxRecord_N13& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterArcSegment(record, references, dataTypes, [](auto&, const PreplotHead&) {});
}

// A spiral is an arc whose radius adjustment is a distance.
void RegisterReferences(PxRecord_N14& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    RegisterArcSegment(record, references, dataTypes, [](auto& spiral, const PreplotHead& head) {
        Bind(spiral.RadiusAdjustment, head.distanceType);
    });
}

}  // namespace Domain::PxRecordChecks
