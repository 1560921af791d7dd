// The reference registration and secondary checks of the P1/11 header, perimeter,
// position and relation records, one function per record type. The preplot line
// records N1 have theirs in PxRecordChecksP1Preplot.cpp.

#include "app/AppTypes.h"
#include "domain/px11/checks/PxRecordChecksCommon.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/header/Px11EntitiesP1.h"

#include <cmath>
#include <limits>

namespace Domain::PxRecordChecks {

namespace {

using namespace Px11;
using ReferenceTable = PxRecordsVariantData::ReferenceTable;
using SlotArray = PxRecordsVariantData::SlotArray;

// The X1 relation record types: a kind without a keyword of its own.
constexpr std::int32_t RelationRecordType = 31;

// The braces fill ErrorEllipse by position, so the order horizontal major axis, minor axis,
// azimuth, vertical axis must stay as it is. The parameter is deduced, which lets source positions
// and receiver groups share the function as long as both name these four fields alike.
ErrorEllipse EllipseOf(auto& position)
{
    return {position.ErrorEllipseHorizontalSemiMajorAxisOrRadialErrorEstimate,
            position.ErrorEllipseHorizontalSemiMinorAxis, position.ErrorEllipseHorizontalAzimuth,
            position.ErrorEllipseVerticalAxisOrHeightErrorEstimate};
}

using PositionLookups = PxRecordsVariantData::PositionLookups;

// CRS A, B and C of a position record type: each slot, then its CRS unless that is
// blank (dimensions, axis orders 1 to 3).
void LookUpCRSs(PxRecordsVariantData& dataTypes, SlotArray crsSlots, std::int32_t recordType,
                PositionLookups& lookups)
{
    // Slots count from 0 but CRS numbers count from 1: slot 0 is asked for as CRS 1, which is CRS
    // A, and slot 2 as CRS 3, which is CRS C. The header records store them under the same numbers
    // 1 to 3.
    for (std::size_t slot = 0; slot < lookups.crs.size(); ++slot) {
        const std::int32_t crs = dataTypes.GetSlotReference(crsSlots, recordType, static_cast<std::int32_t>(slot + 1));
        lookups.crs[slot] = crs;
        // A blank CRS is passed over and does not end the loop, so a blank CRS B would still let
        // CRS C be looked up. The blank slot keeps the dimensions and axis types a new
        // PositionLookups starts with.
        if (App::IsUnset(crs))
            continue;
        const CRSAxisTypes types = LookupCRS(dataTypes, crs);
        lookups.dimensions[slot] = types.dimensions;
        lookups.axisTypes[slot] = types.dataTypes;
    }
}

// The point number and time (through the TRS) types of a position record type, and
// the group number type of a receiver record type.
void LookUpFieldTypes(PxRecordsVariantData& dataTypes, bool receivers, std::int32_t recordType,
                      PositionLookups& lookups)
{
    // Both branches fill the same lookups from separate tables, so a position type and a receiver
    // type with the same number do not mix. The time type takes two steps: the record type gives
    // its TRS, and the TRS gives the data type. Without receivers, groupNumberType keeps its
    // initial value.
    if (receivers) {
        lookups.pointNumberType = dataTypes.GetReceiverRecordPointNumberDataType(recordType);
        lookups.timeType = dataTypes.GetTRSDataType(dataTypes.GetReceiverRecordTRS(recordType));
        lookups.groupNumberType = dataTypes.GetReceiverRecordGroupNumberDataType(recordType);
    } else {
        lookups.pointNumberType = dataTypes.GetPositionRecordPointNumberDataType(recordType);
        lookups.timeType = dataTypes.GetTRSDataType(dataTypes.GetPositionRecordTRS(recordType));
    }
}

// What the records of one position record type look up: the kept lookups, whose
// messages the record repeats, or the lookups made now in the order the record's
// registration reads them (a receiver record its CRSs first) and kept with their
// messages. The other checks of the record go to the reference registry, so the
// messages of both keep their order. The answer lasts while the registry is unchanged.
const PositionLookups& LookUpPositionType(PxRecordsVariantData& dataTypes, SlotArray crsSlots,
                                          std::int32_t recordType, bool receivers)
{
    // Repeating the kept messages makes a later record of the type report the same lookup problems
    // as the first one did, although nothing is looked up again.
    if (const PositionLookups* kept = dataTypes.FindPositionLookups(crsSlots, recordType)) {
        dataTypes.Repeat(kept->messages);
        return *kept;
    }
    // The count before the lookups marks where their messages begin. With 4 messages reported
    // before and 6 after, the last 2 belong to this record type and are kept with it.
    const std::size_t reported = dataTypes.ReportedCount();
    PositionLookups lookups;
    // The two branches differ only in order, which decides the order of the messages. Merging them
    // would change the order for one of the two kinds of record.
    if (receivers) {
        LookUpCRSs(dataTypes, crsSlots, recordType, lookups);
        LookUpFieldTypes(dataTypes, receivers, recordType, lookups);
    } else {
        LookUpFieldTypes(dataTypes, receivers, recordType, lookups);
        LookUpCRSs(dataTypes, crsSlots, recordType, lookups);
    }
    lookups.messages = dataTypes.LastMessages(dataTypes.ReportedCount() - reported);
    // The lookups are moved into the registry and the reference returned is to the kept entry, not
    // to the local variable, which must not be used after this.
    return dataTypes.KeepPositionLookups(crsSlots, recordType, std::move(lookups));
}

// The error ellipse units a record looked up join its type's kept lookups when no
// message came since `reported`.
void KeepEllipseUnits(PxRecordsVariantData& dataTypes, SlotArray crsSlots, std::int32_t recordType,
                      const ErrorEllipseUnits& units, std::size_t reported)
{
    // The messages of the kept lookups were gathered before the units were looked up. Units that
    // caused a message are therefore not kept: the next record looks them up again and reports it
    // itself, where a kept unit would silence it.
    if (dataTypes.ReportedCount() != reported)
        return;
    if (PositionLookups* kept = dataTypes.FindPositionLookups(crsSlots, recordType))
        units.KeepIn(*kept);
}

// CRS A, B and C of a position, each typed and checked before the next.
void TypeCRSTriples(PxRecordsRefData& references, const PositionLookups& lookups, auto& position)
{
    // Each row holds the three coordinates of one CRS, the number for its first coordinate and the
    // names used for it. The numbers step by three, one for each coordinate: 13 to 15 for CRS A,
    // 16 to 18 for B, 19 to 21 for C.
    const CoordinateTriple triples[] = {
        {position.CRSACoordinate1, position.CRSACoordinate2, position.CRSACoordinate3, 13, CRSACoordinateNames},
        {position.CRSBCoordinate1, position.CRSBCoordinate2, position.CRSBCoordinate3, 16, CRSBCoordinateNames},
        {position.CRSCCoordinate1, position.CRSCCoordinate2, position.CRSCCoordinate3, 19, CRSCCoordinateNames},
    };
    // The loop indexes the triples, the CRSs, the dimensions and the axis types with one slot
    // number, so the rows above must stay in the order A, B, C and match the number of slots in
    // the lookups.
    for (std::size_t slot = 0; slot < lookups.crs.size(); ++slot) {
        const CRSAxisTypes types{lookups.dimensions[slot], lookups.axisTypes[slot]};
        TypeCRSTriple(references, lookups.crs[slot], types, triples[slot]);
    }
}

// P1 and S1: one position with lists of objects. typeBlankPreplotPointNumber: whether a
// blank Preplot Point Number is typed too (S1), or only a given one (P1).
void RegisterSourcePosition(auto& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                            bool typeBlankPreplotPointNumber)
{
    // A record without an entity registers nothing and reports nothing here. The pointer is not
    // const because the Bind calls below type the fields of the record in place.
    auto* position = FirstEntity(record);
    if (position == nullptr)
        return;
    const std::int32_t recordType = position->RecordTypeNumber;
    const std::vector<std::int32_t>& objects = position->ObjectRefNumber;
    const std::vector<std::string>& names = position->ObjectShortName;
    references.UseCodes(OBJREF, objects, true);
    references.UseNames(OBJNAME, names, true);
    references.UseCode(P1TYPEREF, recordType, true);
    // A named constant rather than a literal lets the conditional below yield a reference to a
    // string in both cases, so no name is copied for each object.
    static const std::string noName;
    // The object list sets the number of checks. With three objects and two names, the third
    // object is checked against noName; with two objects and three names, the third name is seen
    // only by UseNames above.
    for (std::size_t i = 0; i < objects.size(); ++i)
        references.CheckObjectName(objects[i], i < names.size() ? names[i] : noName, true);

    const PositionLookups& lookups = LookUpPositionType(dataTypes, SlotArray::PositionRecordCRS, recordType, false);
    const std::int32_t pointNumberType = lookups.pointNumberType;
    const std::int32_t timeType = lookups.timeType;
    // This is read before any Bind touches the record, so it tells whether the field was given in
    // the input and not what typing made of it.
    const bool preplotPointGiven = IsGiven(position->PreplotPointNumber);
    Bind(position->AcquisitionPointNumber, pointNumberType);
    if (typeBlankPreplotPointNumber)
        Bind(position->PreplotPointNumber, pointNumberType);
    // Time is typed before its format is checked, as the check reads the field that Bind has just
    // set.
    Bind(position->Time, timeType);
    references.CheckTimeFormat(position->Time, 8, "Time");
    // P1 types the preplot point number only here, after the time, and leaves a blank one untyped.
    // S1 has already typed it above, blank or not, so the two conditions never both hold.
    if (!typeBlankPreplotPointNumber && preplotPointGiven)
        Bind(position->PreplotPointNumber, pointNumberType);
    // Both point numbers are checked after the typing steps, whichever of the two paths typed the
    // preplot point number.
    references.CheckNumberGiven(position->AcquisitionPointNumber, 5, "Acquisition Point Number");
    references.CheckNumberGiven(position->PreplotPointNumber, 6, "Preplot Point Number");

    TypeCRSTriples(references, lookups, *position);
    ErrorEllipseUnits units(dataTypes, ReferenceTable::PositionQualityLinearUnit,
                            ReferenceTable::PositionQualityAngleUnit, recordType);
    // Units kept from an earlier record of the type are put in before Bind needs them. The message
    // count is taken after this and before Bind, so that KeepEllipseUnits judges only the messages
    // that come while the units are bound.
    units.Preset(lookups);
    const std::size_t reported = dataTypes.ReportedCount();
    units.Bind(EllipseOf(*position));
    KeepEllipseUnits(dataTypes, SlotArray::PositionRecordCRS, recordType, units, reported);
    // One record type number has two sets of extension definitions. H11,0,1 puts the additional
    // quality measures under P1TYPEREF2 and H11,0,0 puts the record extension fields under
    // P1TYPEREF, so swapping the two constants would check each list against the other's
    // definitions.
    references.CheckAdditionalFields(P1TYPEREF2, recordType, dataTypes, position->AdditionalQualityMeasures);
    references.CheckAdditionalFields(P1TYPEREF, recordType, dataTypes, position->AdditionalDataFields);
}

// X1,0 and X1,1: the point number of field 9 and the From and To point numbers of
// fields 17 and 18. X1,0 relates one source point to a range of receiver points,
// X1,1 one receiver point to a range of source points.
void RegisterRelation(auto& relation, PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                      Variant& point, Variant& fromPoint, Variant& toPoint, bool sourceToReceivers)
{
    const std::int32_t recordType = relation.RecordTypeNumber;
    references.UseCode(RelationRecordType, recordType, true);
    references.UseCode(PRODSYSREF, relation.InstrumentCode, true);
    // The type of a point number is found in two steps. The relation type leads to a source and a
    // receiver record type, as the H1300 registration stored them, and each of these leads to the
    // point number type stored for it by the H1100 or H1200 registration. Those header records
    // must therefore be registered before the relation.
    const std::int32_t sourceType = dataTypes.GetRelationSourceRecordType(recordType);
    const std::int32_t receiverType = dataTypes.GetRelationReceiverRecordType(recordType);
    const std::int32_t sourcePointType = dataTypes.GetPositionRecordPointNumberDataType(sourceType);
    const std::int32_t receiverPointType = dataTypes.GetReceiverRecordPointNumberDataType(receiverType);
    // The single point and the range lie on opposite sides of the relation. When sourceToReceivers
    // is true, point gets the source type while fromPoint and toPoint get the receiver type; when
    // it is false, the two types change places.
    const std::int32_t rangeType = sourceToReceivers ? receiverPointType : sourcePointType;
    Bind(point, sourceToReceivers ? sourcePointType : receiverPointType);
    Bind(fromPoint, rangeType);
    Bind(toPoint, rangeType);
    references.CheckAdditionalFields(RelationRecordType, recordType, dataTypes, relation.RecordExtensionFields);
}

// Both objects of a relation record are defined objects under their own short names.
void CheckRelationObjects(PxRecordsRefData& references, std::int32_t firstObject, const std::string& firstName,
                          std::int32_t secondObject, const std::string& secondName)
{
    // The first object is checked completely before the second, so the caller's argument order is
    // also the order of the checks. For each object the code and the name are looked up singly,
    // then checked as a pair.
    references.UseCode(OBJREF, firstObject, true);
    references.UseName(OBJNAME, firstName, true);
    references.CheckObjectName(firstObject, firstName, true);
    references.UseCode(OBJREF, secondObject, true);
    references.UseName(OBJNAME, secondName, true);
    references.CheckObjectName(secondObject, secondName, true);
}

}  // namespace

// Types the point numbers and the time of an attribute record from its record type, then checks
// its extension fields against the definitions of that type. The time type is reached through the
// TRS of the record type, so that type's header record has to be registered first.
void RegisterReferences(PxRecord_A1& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    const std::int32_t recordType = attribute->RecordTypeNumber;
    references.UseCode(PRODSYSREF, attribute->SystemReferenceNumber, true);
    references.UseCode(PSATTTYPEREF, recordType, true);
    const std::int32_t trs = dataTypes.GetAttributeRecordTRS(recordType);
    const std::int32_t pointNumberType = dataTypes.GetAttributeRecordPointNumberDataType(recordType);
    const std::int32_t timeType = dataTypes.GetTRSDataType(trs);
    Bind(attribute->AcquisitionPointNumber, pointNumberType);
    // The attribute record type is the only record type the line names, so its point
    // number format serves the preplot point number as well.
    Bind(attribute->PreplotPointNumber, pointNumberType);
    Bind(attribute->Time, timeType);
    references.CheckTimeFormat(attribute->Time, 8, "Time");
    references.CheckAdditionalFields(PSATTTYPEREF, recordType, dataTypes, attribute->AdditionalDataFields);
}

// Neither this record type nor the next one defines or uses a reference code, so their
// registrations leave both registries untouched.
void RegisterReferences(PxRecord_H1000&, PxRecordsRefData&, PxRecordsVariantData&) {}
void RegisterReferences(PxRecord_H1010&, PxRecordsRefData&, PxRecordsVariantData&) {}

void RegisterReferences(PxRecord_H1020& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    references.UseCode(ATTREF, attribute->AttributeReferenceNumber, true);
    // The name is checked against the attribute's reference number, in addition to the check that
    // the number itself is a known code.
    references.CheckStandardName(ATTREF, attribute->AttributeReferenceNumber, attribute->AttributeName);
    // UnitBlock handles the unit code together with its name and returns the data type to which
    // the attribute value is then bound, so the unit has to be resolved before the value can be
    // typed.
    Bind(attribute->AttributeValue, UnitBlock(references, dataTypes, attribute->AttributeUnits,
                                              attribute->AttributeUnitName, 9, "Attribute Unit Name"));
}

// Defines a position record type and stores what the P1 and S1 records later need to type their
// fields: CRSs, TRS and point number format. The codes it refers to are looked up at once, so they
// have to be defined earlier.
void RegisterReferences(PxRecord_H1100& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    const std::int32_t number = type->RecordTypeNumber;
    references.DefineCode(P1TYPEREF, number, true);
    // The same number is defined a second time in a table of its own, which H1101 uses as the key
    // for the definitions of the additional quality measures.
    references.DefineCode(P1TYPEREF2, number, true);
    references.UseCode(CRSREF, type->CRSANumber, true);
    references.UseCode(CRSREF, type->CRSBNumber, true);
    // CRS A and B go through the ordinary check, CRS C through the optional one. Its number is
    // stored below even when blank, and LookUpCRSs passes over an unset CRS.
    references.UseOptionalCode(CRSREF, type->CRSCNumber, true);
    references.UseCode(TRSREF, type->TRSNumber, true);
    references.UseCode(DATATYPEREF, type->PointNumberFormatCode, true);
    dataTypes.SetPositionRecordCRS(number, 1, type->CRSANumber);
    dataTypes.SetPositionRecordCRS(number, 2, type->CRSBNumber);
    dataTypes.SetPositionRecordCRS(number, 3, type->CRSCNumber);
    dataTypes.SetPositionRecordTRS(number, type->TRSNumber);
    dataTypes.SetPositionRecordPointNumberDataType(number, type->PointNumberFormatCode);
    CheckExtensionDefinitionsAndNames(references, P1TYPEREF, number, type->NumberOfRecordExtensionFieldsRecordedPerRecord,
                                      type->RecordExtensionFieldDefinition, POSRECEXTREF);
}

// Adds the error ellipse units and the quality measures to a position record type. It uses the
// type number and does not define it, so the H1100 record of the type comes first.
void RegisterReferences(PxRecord_H1101& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* quality = FirstEntity(record);
    if (quality == nullptr)
        return;
    const std::int32_t number = quality->RecordTypeNumber;
    references.UseCode(P1TYPEREF, number, true);
    // Only a unit code above zero is looked up as a unit. The setters below store both codes
    // whatever their value, so code that reads them must allow for zero or less.
    if (quality->ErrorEllipseLinearUnitCode > 0)
        references.UseCode(UNITREF, quality->ErrorEllipseLinearUnitCode, true);
    if (quality->ErrorEllipseAngleUnitCode > 0)
        references.UseCode(UNITREF, quality->ErrorEllipseAngleUnitCode, true);
    references.CheckRange(quality->ConfidenceLevel, 0.0, 100.0, "Confidence Level");
    dataTypes.SetPositionQualityLinearUnit(number, quality->ErrorEllipseLinearUnitCode);
    dataTypes.SetPositionQualityAngleUnit(number, quality->ErrorEllipseAngleUnitCode);
    // These definitions go under P1TYPEREF2, apart from the record extension fields that H1100
    // stores under P1TYPEREF for the same type number.
    references.CheckExtensionDefinitions(P1TYPEREF2, number,
                                         quality->NumberOfAdditionalQualityMeasuresRecordedPerRecord,
                                         quality->AdditionalQualityMeasureDefinition);
}

// The receiver counterpart of H1100: it defines the type in two code tables and stores its data in
// the receiver tables. It adds a group number format, which types the group numbers of R1 and
// H1220, and a largest number of receivers in a line.
void RegisterReferences(PxRecord_H1200& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    const std::int32_t number = type->RecordTypeNumber;
    references.DefineCode(P1RXTYPEREF, number, true);
    references.DefineCode(P1RXTYPEREF2, number, true);
    references.UseCode(CRSREF, type->CRSANumber, true);
    references.UseCode(CRSREF, type->CRSBNumber, true);
    references.UseOptionalCode(CRSREF, type->CRSCNumber, true);
    references.UseCode(TRSREF, type->TRSNumber, true);
    references.UseCode(DATATYPEREF, type->PointNumberFormatCode, true);
    references.UseCode(DATATYPEREF, type->ReceiverGroupNumberFormatCode, true);
    // The limit is kept in the reference registry under the record type. R1 later passes the
    // number of its groups to CheckReceiverCount with the same type number.
    references.SetMaxReceivers(number, type->MaximumReceiversPerFileRecordLine);
    dataTypes.SetReceiverRecordCRS(number, 1, type->CRSANumber);
    dataTypes.SetReceiverRecordCRS(number, 2, type->CRSBNumber);
    dataTypes.SetReceiverRecordCRS(number, 3, type->CRSCNumber);
    dataTypes.SetReceiverRecordTRS(number, type->TRSNumber);
    dataTypes.SetReceiverRecordPointNumberDataType(number, type->PointNumberFormatCode);
    dataTypes.SetReceiverRecordGroupNumberDataType(number, type->ReceiverGroupNumberFormatCode);
    CheckExtensionDefinitionsAndNames(references, P1RXTYPEREF, number,
                                      type->NumberOfRecordExtensionFieldsRecordedPerRecord,
                                      type->RecordExtensionFieldDefinition, POSRECEXTREF);
}

// Stores the units and quality measures of a receiver record type that is already defined. Both
// unit codes are looked up whatever their value, while H1101 looks up only those above zero.
void RegisterReferences(PxRecord_H1201& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* quality = FirstEntity(record);
    if (quality == nullptr)
        return;
    const std::int32_t number = quality->RecordTypeNumber;
    references.UseCode(P1RXTYPEREF, number, true);
    references.UseCode(UNITREF, quality->ErrorEllipseLinearUnitCode, true);
    references.UseCode(UNITREF, quality->ErrorEllipseAngleUnitCode, true);
    dataTypes.SetReceiverQualityLinearUnit(number, quality->ErrorEllipseLinearUnitCode);
    dataTypes.SetReceiverQualityAngleUnit(number, quality->ErrorEllipseAngleUnitCode);
    references.CheckExtensionDefinitions(P1RXTYPEREF2, number,
                                         quality->NumberOfAdditionalQualityMeasuresRecordedPerRecord,
                                         quality->AdditionalQualityMeasureDefinition);
}

// Every section of the record is handled, not only the first, and each may name a different
// receiver record type. The group number format comes from that type, so its H1200 record must be
// registered before this one.
void RegisterReferences(PxRecord_H1220& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    for (auto& section : record.Entities) {
        references.UseCode(P1RXTYPEREF, section.RecordTypeNumber, true);
        const std::int32_t groupNumberType = dataTypes.GetReceiverRecordGroupNumberDataType(section.RecordTypeNumber);
        Bind(section.GroupNumberOfFirstSeismicReceiverGroupInRegularSection, groupNumberType);
        Bind(section.GroupNumberOfLastSeismicReceiverGroupInRegularSection, groupNumberType);
        // The group codes are added after Bind, so the registry receives the typed numbers. Only
        // the two ends of the section are added here: a section from 1 to 480 passes in 1 and 480.
        AddGroupCode(references, section.GroupNumberOfFirstSeismicReceiverGroupInRegularSection);
        AddGroupCode(references, section.GroupNumberOfLastSeismicReceiverGroupInRegularSection);
    }
}

// Streamers and receiver types may be defined further down the header.
void SecondaryCheck(PxRecord_H1220& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    for (const auto& section : record.Entities) {
        references.UseCode(OBJREF, section.StreamerReferenceNumber, true);
        references.UseCode(OBJREF, section.ReceiverTypeReferenceNumber, true);
    }
}

// Links a source record type to a receiver record type under the number of the relation. X1
// records carry only that number, and RegisterRelation follows the two links to find the types of
// their point numbers. Both record types are looked up here, so they must already be defined.
void RegisterReferences(PxRecord_H1300& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* relation = FirstEntity(record);
    if (relation == nullptr)
        return;
    const std::int32_t number = relation->RecordTypeNumber;
    references.DefineCode(RelationRecordType, number, true);
    references.UseCode(P1TYPEREF, relation->SourceRecordTypeNumber, true);
    references.UseCode(P1RXTYPEREF, relation->ReceiverRecordTypeNumber, true);
    dataTypes.SetRelationSourceRecordType(number, relation->SourceRecordTypeNumber);
    dataTypes.SetRelationReceiverRecordType(number, relation->ReceiverRecordTypeNumber);
    references.CheckExtensionDefinitions(RelationRecordType, number,
                                         relation->NumberOfRecordExtensionFieldsRecordedPerPositionRecord,
                                         relation->RecordExtensionFieldDefinition);
}

// Defines a preplot record type with two CRSs, a point number format and optional units for
// distances and angles. The object references of the record wait for the secondary check.
void RegisterReferences(PxRecord_H1400& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* type = FirstEntity(record);
    if (type == nullptr)
        return;
    const std::int32_t number = type->PreplotTypeReferenceNumber;
    const std::int32_t distanceUnit = type->PointDistanceIntervalUnitCode;
    const std::int32_t angularUnit = type->AngularUnitCode;
    references.DefineCode(PREPLOTTYPEREF, number, true);
    references.UseCode(CRSREF, type->CRSANumber, true);
    references.UseCode(CRSREF, type->CRSBNumber, true);
    references.UseCode(DATATYPEREF, type->PointNumberFormatCode, true);
    references.UseOptionalCode(UNITREF, distanceUnit, true);
    references.UseOptionalCode(UNITREF, angularUnit, true);
    dataTypes.SetPreplotRecordCRS(number, 1, type->CRSANumber);
    dataTypes.SetPreplotRecordCRS(number, 2, type->CRSBNumber);
    dataTypes.SetPreplotRecordPointNumberDataType(number, type->PointNumberFormatCode);
    // A unit code of zero or less means no unit was given, and data type 0 is stored without
    // asking for a unit. Code 3, for example, stores the data type of unit 3. The angular unit
    // below follows the same rule.
    dataTypes.SetPreplotRecordPointDistanceDataType(number,
                                                    distanceUnit > 0 ? dataTypes.GetUnitDataType(distanceUnit) : 0);
    dataTypes.SetPreplotRecordAngularDataType(number, angularUnit > 0 ? dataTypes.GetUnitDataType(angularUnit) : 0);
    CheckExtensionDefinitionsAndNames(references, PREPLOTTYPEREF, number,
                                      type->NumberOfRecordExtensionFieldsRecordedPerPositionRecord,
                                      type->RecordExtensionFieldDefinition, PPPOSEXTREF);
}

// The physical positions are objects, which may be defined further down the header.
void SecondaryCheck(PxRecord_H1400& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // An empty list is left out, so a record type without physical positions does not reach
    // UseCodes at all.
    const auto* type = FirstEntity(record);
    if (type != nullptr && !type->PhysicalPositionReferenceNumber.empty())
        references.UseCodes(OBJREF, type->PhysicalPositionReferenceNumber, true);
}

void RegisterReferences(PxRecord_H1401& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (attribute == nullptr)
        return;
    references.UseCode(PREPLOTTYPEREF, attribute->PreplotTypeReferenceNumber, true);
    // The attribute number is defined here, while the preplot type above is only used and has to
    // come from an earlier H1400 record.
    references.DefineCode(PPTYPEATTREF, attribute->AttributeReferenceNumber, true);
    references.UseCode(UNITREF, attribute->AttributeUnits, true);
    references.CheckName(UNITREF, attribute->AttributeUnits, attribute->AttributeUnitName, 10, "Attribute Unit Name",
                         true);
    // The data type of the value follows from its unit, not from the record, and Bind writes it
    // into the record itself.
    Bind(attribute->AttributeValue, dataTypes.GetUnitDataType(attribute->AttributeUnits));
}

void RegisterReferences(PxRecord_H1500& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    const auto* perimeter = FirstEntity(record);
    if (perimeter == nullptr)
        return;
    // The CRSs are stored in the SurveyPerimeterCRS slots under the perimeter number. The M1
    // registration names the same slots and the same code table, so a change to either constant
    // has to be made in both places.
    DefineWithTwoCRSs(references, dataTypes, PERIMREF, perimeter->PerimeterNumber, perimeter->CRSANumber,
                      perimeter->CRSBNumber, SlotArray::SurveyPerimeterCRS);
    CheckExtensionDefinitionsAndNames(references, PERIMREF, perimeter->PerimeterNumber,
                                      perimeter->NumberOfRecordExtensionFieldsRecordedPerPositionRecord,
                                      perimeter->RecordExtensionFieldDefinition, POSRECEXTREF);
}

void RegisterReferences(PxRecord_M1& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The lambda tells the shared function which field is the key of a position. It is applied to
    // the positions of the record, so the perimeter number is read from the position and not from
    // the line.
    RegisterTwoCRSPositions(references, dataTypes, record.Entities, PERIMREF,
                            [](const auto& position) { return position.PerimeterNumber; },
                            SlotArray::SurveyPerimeterCRS, 7);
}

void RegisterReferences(PxRecord_P1& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // With false, a blank preplot point number stays untyped and a given one is typed after the
    // time.
    RegisterSourcePosition(record, references, dataTypes, false);
}

void RegisterReferences(PxRecord_S1& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // With true, the preplot point number is typed even when blank, directly after the acquisition
    // point number.
    RegisterSourcePosition(record, references, dataTypes, true);
}

// Only the first receiver group carries CRS B and C coordinates, so only its
// coordinates are typed and checked; every group's point numbers, time, group number,
// error ellipse and extension fields are.
void RegisterReferences(PxRecord_R1& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (first == nullptr)
        return;
    // The record type of the first group stands for the whole line: it selects the lookups, the
    // ellipse units, the receiver limit and the types of the fields in every group.
    const std::int32_t recordType = first->RecordTypeNumber;
    references.UseCode(OBJREF, first->ObjectReferenceNumber, true);
    references.UseName(OBJNAME, first->ObjectShortName, true);
    references.UseCode(P1RXTYPEREF, recordType, true);
    references.CheckObjectName(first->ObjectReferenceNumber, first->ObjectShortName, true);
    const PositionLookups& lookups = LookUpPositionType(dataTypes, SlotArray::ReceiverRecordCRS, recordType, true);
    TypeCRSTriples(references, lookups, *first);

    ErrorEllipseUnits units(dataTypes, ReferenceTable::ReceiverQualityLinearUnit,
                            ReferenceTable::ReceiverQualityAngleUnit, recordType);
    units.Preset(lookups);
    // The count is taken before the first unit lookup and compared after the last group. Any
    // message the variant registry reports in between keeps the units from being stored, so the
    // next R1 record of the type looks them up again.
    const std::size_t reported = dataTypes.ReportedCount();
    // The units are looked up from the first group before the receiver count is checked and before
    // any group is bound. The loop then binds every ellipse, the first included, through the same
    // units object.
    units.LookUp(EllipseOf(*first));
    references.CheckReceiverCount(recordType, static_cast<std::int32_t>(record.Entities.size()));

    // The groups repeat the record type of the line: its definitions are found once.
    const auto& qualityMeasures = references.GetExtensionDefinitions(P1RXTYPEREF2, recordType);
    // Both results are held as references for the whole loop, so nothing inside the loop may
    // change the extension definitions.
    const auto& dataFields = references.GetExtensionDefinitions(P1RXTYPEREF, recordType);
    // Every group repeats the line's point numbers and time. Reading a blank preplot
    // point number or an untyped time costs less than taking the previous group's.
    // A time that passed its layout check passes it again.
    RepeatedFieldBinding pointNumbers;
    RepeatedFieldBinding times(Px11::Variant::IsTimeDataType(lookups.timeType));
    // Starting from false makes the first group check its time whatever Bind returns.
    bool timePassed = false;
    for (auto& group : record.Entities) {
        pointNumbers.Bind(group.AcquisitionPointNumber, lookups.pointNumberType);
        Bind(group.PreplotPointNumber, lookups.pointNumberType);
        // Bind stands first so that it runs for every group. The layout check is skipped only if
        // Bind returns true and the last check passed. With three groups of one time that passes,
        // the first is checked and the others can be skipped; if it fails, timePassed stays false
        // and each following group is checked and reported again.
        if (!times.Bind(group.Time, lookups.timeType) || !timePassed)
            timePassed = references.CheckTimeFormat(group.Time, 8, "Time");
        Bind(group.ReceiverGroupNumber, lookups.groupNumberType);
        units.Bind(EllipseOf(group));
        // The line's point numbers, which every group repeats, are checked once.
        if (&group == first) {
            references.CheckNumberGiven(group.AcquisitionPointNumber, 5, "Acquisition Point Number");
            references.CheckNumberGiven(group.PreplotPointNumber, 6, "Preplot Point Number");
        }
        // A group with the type of the line uses the definitions found before the loop. If the
        // line has type 1 and a group has type 2, the definitions of type 2 are fetched for that
        // group alone, though its point numbers and time are still typed by type 1.
        const bool sameType = group.RecordTypeNumber == recordType;
        references.CheckAdditionalFields(
            sameType ? qualityMeasures : references.GetExtensionDefinitions(P1RXTYPEREF2, group.RecordTypeNumber),
            dataTypes, group.AdditionalQualityMeasures);
        references.CheckAdditionalFields(
            sameType ? dataFields : references.GetExtensionDefinitions(P1RXTYPEREF, group.RecordTypeNumber),
            dataTypes, group.AdditionalDataFields);
    }
    KeepEllipseUnits(dataTypes, SlotArray::ReceiverRecordCRS, recordType, units, reported);
}

void RegisterReferences(PxRecord_X10& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The single point is the source and the range is the receivers, so true makes
    // RegisterRelation give the source type to the first variant and the receiver type to the
    // other two.
    if (auto* relation = FirstEntity(record))
        RegisterRelation(*relation, references, dataTypes, relation->SourceAcqPointNumber,
                         relation->FromReceiverAcqPointNumber, relation->ToReceiverAcqPointNumber, true);
}

void SecondaryCheck(PxRecord_X10& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // Source first, then receiver type, each with its own short name; a mismatched pair would
    // check one object against the other's name.
    if (const auto* relation = FirstEntity(record))
        CheckRelationObjects(references, relation->SourceRefNumber, relation->SourceShortName,
                             relation->ReceiverTypeReferenceNumber, relation->ReceiverTypeShortName);
}

void RegisterReferences(PxRecord_X11& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The roles are reversed from X10: the receiver is the single point, the sources form the
    // range, and false selects the types to match. The flag and the order of the three variants
    // have to change together.
    if (auto* relation = FirstEntity(record))
        RegisterRelation(*relation, references, dataTypes, relation->ReceiverAcqPointNumber,
                         relation->FromSourceAcqPointNumber, relation->ToSourceAcqPointNumber, false);
}

void SecondaryCheck(PxRecord_X11& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // The receiver type is checked before the source here, the reverse of X10, so messages about
    // the two objects come in that order.
    if (const auto* relation = FirstEntity(record))
        CheckRelationObjects(references, relation->ReceiverTypeReferenceNumber, relation->ReceiverTypeShortName,
                             relation->SourceRefNumber, relation->SourceShortName);
}

}  // namespace Domain::PxRecordChecks
