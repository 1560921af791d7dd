// The decoder of the receiver position record, the one record whose further repeat
// groups are shorter than its first: fields 12 to 27 are the first receiver group,
// every further group is ten fields from 28 + 10h and leaves out the CRS B and C
// coordinates of fields 16 to 21.
//
// A line of receivers gives tens of entities of over a kilobyte each: they come from
// the entity list the thread kept of a receiver record it freed, made blank again
// (Px11KeptEntities).

#include "domain/px11/generated/PxRecordsP1.h"

#include "app/AppTypes.h"
#include "domain/px11/generated/PxRecordDecoding.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11KeptEntities.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Domain {
namespace {

constexpr std::int32_t FirstGroupEnd = 27;
constexpr std::int32_t FurtherGroupWidth = 10;

using Receiver = Px11::P1_ReceiverPositionRecord;

}  // namespace

void PxRecord_R1::Decode(bool decodeOption)
{
    const auto variant = [&](std::int32_t number, std::string_view name, Px11::Variant& into) {
        if (decodeOption)
            ReadVariant(number, name, true, into);
        else
            into = PxSkippedVariant(*this, number, name);
    };
    const auto ref = [&](std::int32_t number, std::string_view name, Px11::REF& into) {
        if (decodeOption)
            ReadREF(number, name, true, into);
        else
            into = PxSkippedREF(*this, number, name);
    };
    // Reads the error ellipse and the two REFs, which close the first group at 22 and every
    // further group at b + 4.
    const auto readQuality = [&](Px11::P1_ReceiverPositionRecord& into, std::int32_t first) {
        variant(first, "Error Ellipse Horizontal Semi Major Axis or Radial Error Estimate",
                into.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate);
        variant(first + 1, "Error Ellipse Horizontal Semi Minor Axis", into.ErrorEllipseHorizontalSemiMinorAxis);
        variant(first + 2, "Error Ellipse Horizontal Azimuth", into.ErrorEllipseHorizontalAzimuth);
        variant(first + 3, "Error Ellipse Vertical Axis or Height Error Estimate",
                into.ErrorEllipseVerticalAxisOrHeightErrorEstimate);
        ref(first + 4, "Additional Quality Measures", into.AdditionalQualityMeasures);
        ref(first + 5, "Additional Data Fields", into.AdditionalDataFields);
    };

    const auto count = static_cast<std::size_t>(std::max(1, GetRepeatCount()));
    Px11::Px11KeptEntities<Receiver>::MakeBlank(Entities, count, SharedLineText, LineNumber);
    Px11::P1_ReceiverPositionRecord& entity = Entities.front();
    entity.RecordVersion = GetInteger(2, "Record Version", false);
    ReadText(3, "Acquisition Line Name", false, entity.AcquisitionLineName);
    ReadText(4, "Preplot Line Name", true, entity.PreplotLineName);
    ReadVariant(5, "Acquisition Point Number", false, entity.AcquisitionPointNumber);
    ReadVariant(6, "Preplot Point Number", true, entity.PreplotPointNumber);
    entity.IndexNumber = GetInteger(7, "Index Number", false);
    ReadVariant(8, "Time", false, entity.Time);
    entity.ObjectReferenceNumber = GetInteger(9, "Object Reference Number", false);
    ReadText(10, "Object Short Name", false, entity.ObjectShortName);
    entity.RecordTypeNumber = GetInteger(11, "Record Type Number", false);
    ReadVariant(12, "Receiver Group Number", false, entity.ReceiverGroupNumber);
    ReadVariant(13, "CRS A Coordinate 1", false, entity.CRSACoordinate1);
    ReadVariant(14, "CRS A Coordinate 2", false, entity.CRSACoordinate2);
    ReadVariant(15, "CRS A Coordinate 3", true, entity.CRSACoordinate3);
    ReadVariant(16, "CRS B Coordinate 1", false, entity.CRSBCoordinate1);
    ReadVariant(17, "CRS B Coordinate 2", false, entity.CRSBCoordinate2);
    ReadVariant(18, "CRS B Coordinate 3", true, entity.CRSBCoordinate3);
    variant(19, "CRS C Coordinate 1", entity.CRSCCoordinate1);
    variant(20, "CRS C Coordinate 2", entity.CRSCCoordinate2);
    variant(21, "CRS C Coordinate 3", entity.CRSCCoordinate3);
    readQuality(entity, 22);

    // Further receivers share fields 2 to 11 and carry empty CRS B and C coordinates; their
    // group members start blank, not as copies of the first receiver's.
    for (std::size_t k = 1; k < count; ++k) {
        Px11::P1_ReceiverPositionRecord& further = Entities[k];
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
    }
    std::size_t i = 1;
    for (std::int32_t b = FirstGroupEnd + 1; b <= GetFieldTextCount() && i < Entities.size();
         b += FurtherGroupWidth, ++i) {
        Px11::P1_ReceiverPositionRecord& receiver = Entities[i];
        ReadVariant(b, "Receiver Group Number", false, receiver.ReceiverGroupNumber);
        ReadVariant(b + 1, "CRS A Coordinate 1", false, receiver.CRSACoordinate1);
        ReadVariant(b + 2, "CRS A Coordinate 2", false, receiver.CRSACoordinate2);
        ReadVariant(b + 3, "CRS A Coordinate 3", true, receiver.CRSACoordinate3);
        readQuality(receiver, b + 4);
    }
}

}  // namespace Domain
