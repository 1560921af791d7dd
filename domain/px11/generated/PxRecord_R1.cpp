// The decoder of the receiver position record, the one record whose further repeat
// groups are shorter than its first: fields 12 to 27 are the first receiver group,
// every further group is ten fields from 28 + 10h and leaves out the CRS B and C
// coordinates of fields 16 to 21.

#include "domain/px11/generated/PxRecordsP1.h"

#include "domain/px11/generated/PxRecordDecoding.h"
#include "domain/px11/header/Px11EntitiesP1.h"

#include <algorithm>
#include <utility>

namespace Domain {
namespace {

constexpr std::int32_t FirstGroupEnd = 27;
constexpr std::int32_t FurtherGroupWidth = 10;

}  // namespace

void PxRecord_R1::Decode(bool decodeOption)
{
    Px11::P1_ReceiverPositionRecord entity(SharedLineText, LineNumber, 0, {});
    entity.RecordVersion = GetInteger(2, "Record Version", false);
    entity.AcquisitionLineName = GetText(3, "Acquisition Line Name", false);
    entity.PreplotLineName = GetText(4, "Preplot Line Name", true);
    entity.AcquisitionPointNumber = GetVariant(5, "Acquisition Point Number", false);
    entity.PreplotPointNumber = GetVariant(6, "Preplot Point Number", true);
    entity.IndexNumber = GetInteger(7, "Index Number", false);
    entity.Time = GetVariant(8, "Time", false);
    entity.ObjectReferenceNumber = GetInteger(9, "Object Reference Number", false);
    entity.ObjectShortName = GetText(10, "Object Short Name", false);
    entity.RecordTypeNumber = GetInteger(11, "Record Type Number", false);
    entity.ReceiverGroupNumber = GetVariant(12, "Receiver Group Number", false);
    entity.CRSACoordinate1 = GetVariant(13, "CRS A Coordinate 1", false);
    entity.CRSACoordinate2 = GetVariant(14, "CRS A Coordinate 2", false);
    entity.CRSACoordinate3 = GetVariant(15, "CRS A Coordinate 3", true);
    entity.CRSBCoordinate1 = GetVariant(16, "CRS B Coordinate 1", false);
    entity.CRSBCoordinate2 = GetVariant(17, "CRS B Coordinate 2", false);
    entity.CRSBCoordinate3 = GetVariant(18, "CRS B Coordinate 3", true);
    const auto variant = [&](std::int32_t number, std::string_view name) {
        return decodeOption ? GetVariant(number, name, true) : PxSkippedVariant(*this, number, name);
    };
    const auto ref = [&](std::int32_t number, std::string_view name) {
        return decodeOption ? GetREF(number, name, true) : PxSkippedREF(*this, number, name);
    };
    entity.CRSCCoordinate1 = variant(19, "CRS C Coordinate 1");
    entity.CRSCCoordinate2 = variant(20, "CRS C Coordinate 2");
    entity.CRSCCoordinate3 = variant(21, "CRS C Coordinate 3");
    // Reads the error ellipse and the two REFs, which close the first group at 22 and every
    // further group at b + 4.
    const auto readQuality = [&](Px11::P1_ReceiverPositionRecord& into, std::int32_t first) {
        into.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate =
            variant(first, "Error Ellipse Horizontal Semi Major Axis or Radial Error Estimate");
        into.ErrorEllipseHorizontalSemiMinorAxis = variant(first + 1, "Error Ellipse Horizontal Semi Minor Axis");
        into.ErrorEllipseHorizontalAzimuth = variant(first + 2, "Error Ellipse Horizontal Azimuth");
        into.ErrorEllipseVerticalAxisOrHeightErrorEstimate =
            variant(first + 3, "Error Ellipse Vertical Axis or Height Error Estimate");
        into.AdditionalQualityMeasures = ref(first + 4, "Additional Quality Measures");
        into.AdditionalDataFields = ref(first + 5, "Additional Data Fields");
    };
    readQuality(entity, 22);
    Entities.reserve(static_cast<std::size_t>(std::max(1, GetRepeatCount())));

    // Further receivers share fields 2 to 11 and carry empty CRS B and C coordinates; their
    // group members start blank, not as copies of the first receiver's.
    Px11::P1_ReceiverPositionRecord further(SharedLineText, LineNumber, 0, {});
    further.RecordVersion = entity.RecordVersion;
    further.AcquisitionLineName = entity.AcquisitionLineName;
    further.PreplotLineName = entity.PreplotLineName;
    further.AcquisitionPointNumber = entity.AcquisitionPointNumber;
    further.PreplotPointNumber = entity.PreplotPointNumber;
    further.IndexNumber = entity.IndexNumber;
    further.Time = entity.Time;
    further.ObjectReferenceNumber = entity.ObjectReferenceNumber;
    further.ObjectShortName = entity.ObjectShortName;
    further.RecordTypeNumber = entity.RecordTypeNumber;
    Entities.push_back(std::move(entity));
    Entities.resize(static_cast<std::size_t>(std::max(1, GetRepeatCount())), further);
    std::size_t i = 1;
    for (std::int32_t b = FirstGroupEnd + 1; b <= GetFieldTextCount() && i < Entities.size();
         b += FurtherGroupWidth, ++i) {
        Px11::P1_ReceiverPositionRecord& receiver = Entities[i];
        receiver.ReceiverGroupNumber = GetVariant(b, "Receiver Group Number", false);
        receiver.CRSACoordinate1 = GetVariant(b + 1, "CRS A Coordinate 1", false);
        receiver.CRSACoordinate2 = GetVariant(b + 2, "CRS A Coordinate 2", false);
        receiver.CRSACoordinate3 = GetVariant(b + 3, "CRS A Coordinate 3", true);
        readQuality(receiver, b + 4);
    }
}

}  // namespace Domain
