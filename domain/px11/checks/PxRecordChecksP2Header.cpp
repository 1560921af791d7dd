// The reference registration and secondary checks of the P2 header records of
// acquisition and preplot definitions, preplot lines, magnetic variation, speed of
// sound and tidal correction (H2,0,0,0 to H2,0,5,2). The preplot facts that the
// preplot lines read (point number, distance and angle types, CRS A and B, the type
// of each line) are bound by H2,0,1,0 and H2,0,2,0 as they are read; the lines look
// them up in their secondary checks, once the whole header is known.

#include "domain/px11/checks/PxRecordChecksP2Steps.h"
#include "domain/px11/checks/PxRecordChecksPreplot.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/header/Px11EntitiesP2.h"

namespace Domain::PxRecordChecks {

namespace {

// The P2 preplot fields stand two places to the right of the P1 ones.
constexpr std::int32_t PositionPointNumberField = 7;
// The P1 segments start at field 5, so 5 + 2 = 7 here. The value equals that of the position
// constant but names another field, the first one of a segment, and the two may change apart.
constexpr std::int32_t SegmentFirstField = 7;

// The P1 lines look up their CRS by record type, but the P2 lookups take only the slot, so every
// P2 preplot line shares one pair.
PreplotCRSPair LookUpPreplotCRSPair(PxRecordsVariantData& dataTypes)
{
    // Slot 1 is CRS A and slot 2 is CRS B, as H2,0,1,0 stores them. Both are plain integers, so a
    // swap would compile and silently type the coordinates by the wrong system.
    const std::int32_t crsA = dataTypes.GetPreplotCRS(1);
    const std::int32_t crsB = dataTypes.GetPreplotCRS(2);
    return LookupCRSPair(dataTypes, crsA, crsB);
}

// Each point number type is a lookup of its own, in field order.
PreplotSegmentTypes LookUpSegmentTypes(PxRecordsVariantData& dataTypes, bool withAngle)
{
    PreplotSegmentTypes types;
    types.pointNumberIncrement = dataTypes.GetPreplotPointNumberDataType();
    types.pointDistanceInterval = dataTypes.GetPreplotDistanceIntervalDataType();
    types.startPointNumber = dataTypes.GetPreplotPointNumberDataType();
    types.endPointNumber = dataTypes.GetPreplotPointNumberDataType();
    // A straight line segment has no angular distance, so its type is left at the default that
    // PreplotSegmentTypes gives it. Arcs and spirals pass true.
    if (withAngle)
        types.angularDistance = dataTypes.GetPreplotAngleDataType();
    return types;
}

void CheckSegmentExtensionFields(PxRecordsRefData& references, PxRecordsVariantData& dataTypes,
                                 std::int32_t lineReference, Px11::REF& extensionFields)
{
    const std::int32_t lineType = dataTypes.GetPreplotLineType(lineReference);
    references.CheckAdditionalFields(Px11::PREPLOTTYPEREF, lineType, dataTypes, extensionFields);
}

// The secondary check of an arc or spiral segment; a spiral's Radius Adjustment is a
// Floating Point Number, typed right after the Angular Distance.
template <typename Record>
void CheckCurvedSegment(Record& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* segment = FirstEntity(record);
    if (!segment)
        return;
    // The order below matters: look up the types, bind them to the fields, then check. The
    // extension fields come last and need only the line number, not the CRS pair.
    const PreplotCRSPair crs = LookUpPreplotCRSPair(dataTypes);
    TypePreplotArcSegment(*segment, LookUpSegmentTypes(dataTypes, true), crs, SegmentFirstField);
    // The choice is made at compile time by whether the entity has such a field. For an arc the
    // Bind is not even compiled, so one template serves both records. P1 differs: it passes the
    // extra step as a lambda and binds the distance type instead.
    if constexpr (requires { segment->RadiusAdjustment; })
        Bind(segment->RadiusAdjustment, Px11::FloatType);
    CheckPreplotArcSegment(references, *segment, crs, SegmentFirstField);
    CheckSegmentExtensionFields(references, dataTypes, segment->PreplotLineReferenceNumber,
                                segment->RecordExtensionFields);
}

template <typename Record>
void RegisterSegment(Record& record, PxRecordsRefData& references)
{
    // Only the line and segment numbers are touched while the line is read. The fields of variable
    // type stay unbound until the secondary check. For a record of several groups, the first one
    // speaks for all of them.
    if (auto* segment = FirstEntity(record))
        RegisterPreplotSegment(references, segment->PreplotLineReferenceNumber, segment->SegmentNumber);
}

}  // namespace

// Nothing is registered, typed or checked for this record, which is why the parameters have no
// names.
void RegisterReferences(PxRecord_H2000&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

// This defines the acquisition line numbers that the P2 event records and the source event records
// use.
void RegisterReferences(PxRecord_H2001& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* details = FirstEntity(record))
        references.DefineCode(Px11::ACQREF, details->AcqLineReferenceNumber, true);
}

// Besides registering codes, this stores the facts that later records type their fields by.
// H2,0,2,0 and H2,0,1,1 both depend on it: the first reads the point number type, the second names
// the preplot type defined here.
void RegisterReferences(PxRecord_H2010& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* definition = FirstEntity(record);
    if (!definition)
        return;
    references.DefineCode(Px11::PREPLOTTYPEREF, definition->PreplotTypeReferenceNumber, true);
    references.UseCode(Px11::CRSREF, definition->CRSANumber, true);
    references.UseCode(Px11::CRSREF, definition->CRSBNumber, true);
    references.UseCode(Px11::DATATYPEREF, definition->PointNumberFormatCode, true);
    // The distance and angular units go through the optional form, unlike the CRS and format codes
    // above, because a preplot may do without them. Keep the two forms apart when adding a code.
    references.UseOptionalCode(Px11::UNITREF, definition->PointDistanceIntervalUnitCode, true);
    references.UseOptionalCode(Px11::UNITREF, definition->AngularUnitCode, true);
    // The format code is itself the data type of the point numbers.
    dataTypes.SetPreplotPointNumberDataType(definition->PointNumberFormatCode);
    // Here a unit has to be turned into a data type first, whereas the point number format above
    // is stored as it is. Passing the unit code directly would compile, since both are integers,
    // but would type the distances by a wrong number.
    dataTypes.SetPreplotDistanceIntervalDataType(
        DataTypeOfUnit(dataTypes, definition->PointDistanceIntervalUnitCode));
    dataTypes.SetPreplotAngleDataType(DataTypeOfUnit(dataTypes, definition->AngularUnitCode));
    dataTypes.SetPreplotCRS(1, definition->CRSANumber);
    dataTypes.SetPreplotCRS(2, definition->CRSBNumber);
    // The definitions are filed under the preplot type number. Positions and segments reach them
    // later through their line's type, so this key and the one in their additional field checks
    // must stay the same.
    CheckExtensionDefinitionsAndNames(references, Px11::PREPLOTTYPEREF, definition->PreplotTypeReferenceNumber,
                                      definition->NumberOfRecordExtensionFieldsRecordedPerPositionRecord,
                                      definition->RecordExtensionFieldDefinition, Px11::PPPOSEXTREF);
}

// Only the physical positions wait for this second pass; the other codes of the record were
// already registered when it was read.
void SecondaryCheck(PxRecord_H2010& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // Physical positions may be nodes that later header records define.
    if (auto* definition = FirstEntity(record))
        references.UseCodes(Px11::OBJREF, definition->PhysicalPositionReferenceNumber, true);
}

void RegisterReferences(PxRecord_H2011& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* attribute = FirstEntity(record);
    if (!attribute)
        return;
    references.UseCode(Px11::PREPLOTTYPEREF, attribute->PreplotTypeReferenceNumber, true);
    references.DefineCode(Px11::PPTYPEATTREF, attribute->AttributeReferenceNumber, true);
    references.UseCode(Px11::UNITREF, attribute->AttributeUnits, true);
    references.CheckName(Px11::UNITREF, attribute->AttributeUnits, attribute->AttributeUnitName, 10,
                         "Attribute Unit Name", true);
    // The value takes the data type of its unit, and the lookup is made as the line is read. The
    // unit therefore has to be known by then.
    Bind(attribute->AttributeValue, dataTypes.GetUnitDataType(attribute->AttributeUnits));
}

void RegisterReferences(PxRecord_H2020& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* line = FirstEntity(record);
    if (!line)
        return;
    references.UseCode(Px11::PREPLOTTYPEREF, line->PreplotTypeReferenceNumber, true);
    references.DefineCode(Px11::PREPLOTREF, line->PreplotLineReferenceNumber, true);
    // This link from line to type is what the position and segment records follow in their
    // secondary checks, since they carry only the line number.
    dataTypes.SetPreplotLineType(line->PreplotLineReferenceNumber, line->PreplotTypeReferenceNumber);
    // The two point numbers are typed at once, not in a secondary check, so H2,0,1,0 must come
    // earlier in the header. The checks below rely on these bindings.
    Bind(line->FirstPointNumber, dataTypes.GetPreplotPointNumberDataType());
    Bind(line->LastPointNumber, dataTypes.GetPreplotPointNumberDataType());
    references.CheckNumberGiven(line->FirstPointNumber, 9, "First Point Number");
    references.CheckNumberGiven(line->LastPointNumber, 10, "Last Point Number");
}

void RegisterReferences(PxRecord_H2021& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    RegisterSegment(record, references);
}

// The line type and the CRS pair are fetched once, as they hold for the whole record; typing and
// checking then run for every position. This differs from the registration, which takes only the
// first group.
void SecondaryCheck(PxRecord_H2021& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    const std::int32_t lineType = dataTypes.GetPreplotLineType(first->PreplotLineReferenceNumber);
    const PreplotCRSPair crs = LookUpPreplotCRSPair(dataTypes);
    for (auto& position : record.Entities) {
        // Each position is typed before it is checked, and its extension fields follow before the
        // next position starts, so messages come out group by group.
        TypePreplotPosition(position, dataTypes.GetPreplotPointNumberDataType(), crs, PositionPointNumberField);
        CheckPreplotPosition(references, position, crs, PositionPointNumberField);
        references.CheckAdditionalFields(Px11::PREPLOTTYPEREF, lineType, dataTypes, position.RecordExtensionFields);
    }
}

void RegisterReferences(PxRecord_H2022& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    RegisterSegment(record, references);
}

void SecondaryCheck(PxRecord_H2022& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* segment = FirstEntity(record);
    if (!segment)
        return;
    const PreplotCRSPair crs = LookUpPreplotCRSPair(dataTypes);
    // False leaves out the angular distance, which a straight line does not have. Otherwise the
    // steps are those of the curved segments: type, check, then extension fields.
    TypePreplotLineSegment(*segment, LookUpSegmentTypes(dataTypes, false), crs, SegmentFirstField);
    CheckPreplotLineSegment(references, *segment, crs, SegmentFirstField);
    CheckSegmentExtensionFields(references, dataTypes, segment->PreplotLineReferenceNumber,
                                segment->RecordExtensionFields);
}

void RegisterReferences(PxRecord_H2023& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    RegisterSegment(record, references);
}

void SecondaryCheck(PxRecord_H2023& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    CheckCurvedSegment(record, references, dataTypes);
}

void RegisterReferences(PxRecord_H2024& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    RegisterSegment(record, references);
}

// The spiral takes the same path as the arc in H2,0,2,3. The only difference lies inside the
// template, where the radius adjustment is typed if the entity has one.
void SecondaryCheck(PxRecord_H2024& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    CheckCurvedSegment(record, references, dataTypes);
}

void RegisterReferences(PxRecord_H2030&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void RegisterReferences(PxRecord_H2031& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* information = FirstEntity(record);
    if (!information)
        return;
    references.UseCode(Px11::CRSREF, information->CRSNumber, true);
    references.UseCode(Px11::UNITREF, information->MagneticVariationUnits, true);
    // The CRS and the data type are kept for the points of H2,0,3,2, which carry neither. The unit
    // is turned into its data type here, so the points need no unit code.
    dataTypes.SetMagneticVariationCRS(information->CRSNumber);
    dataTypes.SetMagneticVariationDataType(dataTypes.GetUnitDataType(information->MagneticVariationUnits));
}

// Left empty on purpose of order: the points can only be typed with the CRS and unit that H2,0,3,1
// stores, so their work is done in the secondary check below.
void RegisterReferences(PxRecord_H2032&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2032& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The return spares an empty record the CRS lookup; the loop alone would have done nothing.
    if (record.Entities.empty())
        return;
    const CRSAxisTypes crs = LookupCRS(dataTypes, dataTypes.GetMagneticVariationCRS());
    for (auto& point : record.Entities) {
        const CoordinateTriple coordinates{point.Coordinate1, point.Coordinate2, point.Coordinate3, 7,
                                           PlainCoordinateNames};
        BindCoordinates(crs, coordinates);
        // The variation and its yearly change share one type, because H2,0,3,1 gives a single unit
        // for both. The coordinates are bound first and checked last in each round.
        Bind(point.MagneticVariation, dataTypes.GetMagneticVariationDataType());
        Bind(point.YearlySecularChangeInMagneticVariationAtThisPoint, dataTypes.GetMagneticVariationDataType());
        CheckCoordinates(references, crs.dimensions, coordinates);
    }
}

void RegisterReferences(PxRecord_H2040& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* profile = FirstEntity(record);
    if (!profile)
        return;
    // The profile number defined here is what H2,0,4,1 uses, both for its reference and to find
    // the definitions of its additional fields.
    references.DefineCode(Px11::VELREF, profile->ProfileNumber, true);
    references.UseCode(Px11::TRSREF, profile->TRSNumber, true);
    references.UseCode(Px11::CRSREF, profile->CRSNumber, true);
    for (const std::int32_t unit : {profile->DepthUnitCode, profile->VelocityUnitCode, profile->TemperatureUnitCode})
        references.UseCode(Px11::UNITREF, unit, true);
    // Salinity and conductivity may be left out of a profile, so their units are optional, while
    // depth, velocity and temperature units go through the strict form above.
    for (const std::int32_t unit : {profile->SalinityUnitCode, profile->ConductivityUnitCode})
        references.UseOptionalCode(Px11::UNITREF, unit, true);
    references.CheckExtensionDefinitions(Px11::VELREF, profile->ProfileNumber,
                                         profile->NumberOfRecordExtensionFieldsRecordedForThisNode,
                                         profile->RecordExtensionFieldDefinition);
}

// The time and position wait until the whole header has been read, because their types depend on
// the TRS and CRS that the profile only names by number.
void SecondaryCheck(PxRecord_H2040& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* profile = FirstEntity(record);
    if (!profile)
        return;
    const CRSAxisTypes crs = LookupCRS(dataTypes, profile->CRSNumber);
    Bind(profile->TimeOfObservation, dataTypes.GetTRSDataType(profile->TRSNumber));
    references.CheckTimeFormat(profile->TimeOfObservation, 8, "Time of Observation");
    // This one call both types and checks the three coordinates, numbered from field 10. H2,0,3,2
    // makes the two calls itself because it binds further fields in between.
    TypeAndCheckCoordinates(references, crs,
                            {profile->Coordinate1, profile->Coordinate2, profile->Coordinate3, 10,
                             PlainCoordinateNames});
}

void RegisterReferences(PxRecord_H2041& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // Only the first depth group's additional fields are checked.
    auto* first = FirstEntity(record);
    if (!first)
        return;
    references.UseCode(Px11::VELREF, first->ProfileNumber, true);
    references.CheckAdditionalFields(Px11::VELREF, first->ProfileNumber, dataTypes, first->AdditionalDataFields);
}

void RegisterReferences(PxRecord_H2050& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* port = FirstEntity(record);
    if (!port)
        return;
    references.DefineCode(Px11::TIDALREF, port->PortNumber, true);
    references.UseCode(Px11::CRSREF, port->TidalDatumCRSNumber, true);
    references.UseCode(Px11::CRSREF, port->PortPositionCRSNumber, true);
    references.UseCode(Px11::TRSREF, port->TimeReference, true);
    for (const std::int32_t unit : {port->AmplitudeOrCorrectionUnitCode, port->PhaseAngleUnitCode,
                                    port->SpeedUnitCode})
        references.UseCode(Px11::UNITREF, unit, true);
    // The time system is stored without the port number. H2,0,5,2 and T2,0,5,2 read it back to
    // type their correction times, so this record has to come before them.
    dataTypes.SetTidalDatumTRS(port->TimeReference);
    references.CheckExtensionDefinitions(Px11::TIDALREF, port->PortNumber,
                                         port->NumberOfRecordExtensionFieldsRecordedForThisPort,
                                         port->RecordExtensionFieldDefinition);
}

// The port's position is typed only now, when its CRS is sure to have had its chance to be read.
// The helper takes the whole entity and finds the coordinates itself, from field 11 on.
void SecondaryCheck(PxRecord_H2050& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    if (auto* port = FirstEntity(record))
        TypeAndCheckPlainCoordinates(references, dataTypes, port->PortPositionCRSNumber, *port, 11);
}

void RegisterReferences(PxRecord_H2051& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    references.UseCode(Px11::TIDALREF, first->PortNumber, true);
    // The port is registered once, but every harmonic has its own additional fields, checked
    // against the definitions that H2,0,5,0 filed under its port number.
    for (auto& harmonic : record.Entities)
        references.CheckAdditionalFields(Px11::TIDALREF, harmonic.PortNumber, dataTypes,
                                         harmonic.AdditionalDataFields);
}

void RegisterReferences(PxRecord_H2052& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    // This lookup runs as the line is read, not in a secondary check, so it depends on H2,0,5,0
    // standing earlier in the header.
    const std::int32_t timeType = dataTypes.GetTRSDataType(dataTypes.GetTidalDatumTRS());
    // Every group's entity carries the line's Time; each copy gets the type.
    for (auto& correction : record.Entities)
        Bind(correction.Time, timeType);
    references.CheckTimeFormat(first->Time, 7, "Time");
    references.UseCode(Px11::TIDALREF, first->PortNumber, true);
    // A second loop keeps the order of the steps: all times are typed, the time is checked once,
    // the port is registered, and only then are the additional fields of each group checked.
    for (auto& correction : record.Entities)
        references.CheckAdditionalFields(Px11::TIDALREF, correction.PortNumber, dataTypes,
                                         correction.AdditionalDataFields);
}

}  // namespace Domain::PxRecordChecks
