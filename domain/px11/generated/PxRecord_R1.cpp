// The decoder of the receiver position record, the one record whose further repeat
// groups are shorter than its first: fields 12 to 27 are the first receiver group,
// every further group is ten fields from 28 + 10h and leaves out the CRS B and C
// coordinates of fields 16 to 21.
//
// A line of receivers gives tens of entities of over a kilobyte each, most of their
// members texts, and a time text too long to be held within its string: making and
// freeing them cost more than reading the line. The entity list of a freed record is
// kept by the thread that freed it, its entities with their texts' buffers, and the
// next record decoded on that thread makes those entities blank again instead.

#include "domain/px11/generated/PxRecordsP1.h"

#include "app/AppTypes.h"
#include "domain/px11/generated/PxRecordDecoding.h"
#include "domain/px11/header/Px11EntitiesP1.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Domain {
namespace {

constexpr std::int32_t FirstGroupEnd = 27;
constexpr std::int32_t FurtherGroupWidth = 10;

using Receiver = Px11::P1_ReceiverPositionRecord;

// Lists kept per thread, and the most entities a kept list may hold: a worker frees
// a few records before each one it makes, and a line of thousands of receivers is
// not worth holding.
constexpr std::size_t MostKeptLists = 8;
constexpr std::size_t MostKeptEntities = 256;

// Set once the thread's kept lists are gone: a record freed later, as the thread
// ends, frees its list.
thread_local bool keptListsGone = false;

struct KeptEntityLists {
    std::vector<std::vector<Receiver>> lists;
    ~KeptEntityLists() { keptListsGone = true; }
};

thread_local KeptEntityLists keptLists;

void KeepList(std::vector<Receiver>& entities)
{
    if (entities.empty() || entities.capacity() > MostKeptEntities || keptListsGone ||
        keptLists.lists.size() >= MostKeptLists)
        return;
    keptLists.lists.push_back(std::move(entities));
    entities.clear();
}

// The entity as built for the line, its texts' buffers kept. Every member is named
// here: one added to the class must be added too (the size tells).
static_assert(sizeof(Receiver) == 1384, "a member of the receiver entity is not made blank by MakeBlank");
void MakeBlank(Receiver& entity, const Px11::SharedText& lineText, std::int32_t lineNumber)
{
    entity.RecordType = Px11::R1;
    entity.LineText = lineText;
    entity.LineNumber = lineNumber;
    entity.ReferenceNumber = 0;
    entity.ReferenceName.clear();
    entity.AuxText.clear();
    entity.RecordVersion = App::UnsetIntegerValue;
    entity.AcquisitionLineName.clear();
    entity.PreplotLineName.clear();
    entity.IndexNumber = App::UnsetIntegerValue;
    entity.ObjectReferenceNumber = App::UnsetIntegerValue;
    entity.ObjectShortName.clear();
    entity.RecordTypeNumber = App::UnsetIntegerValue;
    for (Px11::Variant* value :
         {&entity.AcquisitionPointNumber, &entity.PreplotPointNumber, &entity.Time, &entity.ReceiverGroupNumber,
          &entity.CRSACoordinate1, &entity.CRSACoordinate2, &entity.CRSACoordinate3, &entity.CRSBCoordinate1,
          &entity.CRSBCoordinate2, &entity.CRSBCoordinate3, &entity.CRSCCoordinate1, &entity.CRSCCoordinate2,
          &entity.CRSCCoordinate3, &entity.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate,
          &entity.ErrorEllipseHorizontalSemiMinorAxis, &entity.ErrorEllipseHorizontalAzimuth,
          &entity.ErrorEllipseVerticalAxisOrHeightErrorEstimate})
        value->Clear();
    for (Px11::REF* ref : {&entity.AdditionalQualityMeasures, &entity.AdditionalDataFields}) {
        ref->Values.clear();
        ref->Present = false;
    }
}

// Count entities as built blank for the line: a kept list's entities are made blank
// again, keeping their texts' buffers, and as many more built as the line needs.
void MakeBlankEntities(std::vector<Receiver>& entities, std::size_t count, const Px11::SharedText& lineText,
                       std::int32_t lineNumber)
{
    if (entities.empty() && !keptListsGone && !keptLists.lists.empty()) {
        entities.swap(keptLists.lists.back());
        keptLists.lists.pop_back();
    }
    if (entities.size() > count)
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(count), entities.end());
    for (Receiver& entity : entities)
        MakeBlank(entity, lineText, lineNumber);
    entities.reserve(count);
    while (entities.size() < count)
        entities.emplace_back(lineText, lineNumber);
}

}  // namespace

PxRecord_R1::~PxRecord_R1()
{
    KeepList(Entities);
}

void PxRecord_R1::ReleaseEntities()
{
    KeepList(Entities);
    std::vector<Receiver>().swap(Entities);
}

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
    MakeBlankEntities(Entities, count, SharedLineText, LineNumber);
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
