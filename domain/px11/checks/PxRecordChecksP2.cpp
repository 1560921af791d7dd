// The reference registration of the P2 event and data records (E2,1,0,0, E2,1,0,1
// and T2,0,5,2 to T2,6,6,2). Each runs once, as its line is read, and types every
// variable-typed field from what the header bound: point numbers by the preplot
// point number type, times by the TRS of the vessel, observation, receiver, source or
// port, values by their unit, additional data fields by the extension definitions of
// the same code. None has a secondary check.

#include "domain/px11/checks/PxRecordChecksP2Steps.h"
#include "domain/px11/checks/PxRecordChecksPreplot.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/header/Px11EntitiesP2.h"

namespace Domain::PxRecordChecks {

namespace {

// The source, acquisition line and preplot line that a source fired event names.
template <typename Event>
void UseSourceEventReferences(PxRecordsRefData& references, const Event& event)
{
    // Both source event records, T2,3,3,0 and T2,3,3,1, pass through here. Their entity types
    // differ, so the event is a template parameter, and each type must offer these three reference
    // fields under the same names.
    references.UseCode(Px11::OBJREF, event.SourceRefNumber, true);
    // OBJREF also takes streamers and the objects of an observation (T2,1,1,2 and T2,5,4,2), so a
    // number that is a known object need not be a source. That is why the source number gets this
    // further check besides the plain use.
    references.CheckSourceObject(event.SourceRefNumber);
    references.UseCode(Px11::ACQREF, event.AcqLineReferenceNumber, true);
    references.UseCode(Px11::PREPLOTREF, event.PreplotLineReferenceNumber, true);
}

}  // namespace

// Both point numbers take the one preplot point number type. It is looked up now and there is no
// second pass for this record, so H2,0,1,0, which sets that type, has to be processed before the
// first event.
void RegisterReferences(PxRecord_E2100& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* event = FirstEntity(record);
    if (!event)
        return;
    references.UseCode(Px11::ACQREF, event->AcqLineReferenceNumber, true);
    references.UseCode(Px11::PREPLOTREF, event->PreplotLineReferenceNumber, true);
    const std::int32_t pointNumberType = dataTypes.GetPreplotPointNumberDataType();
    const std::int32_t timeType = dataTypes.GetGeneralEventTimeDataType();
    Bind(event->AcqPointNumber, pointNumberType);
    Bind(event->PreplotPointNumber, pointNumberType);
    // Bind has to run before this check, because the check is handed the field with the type it
    // has just been given. The number and the name say which field is meant and must follow this
    // record's layout.
    CheckMandatoryPointNumber(references, event->AcqPointNumber, 7, "Acquisition Point Number");
    CheckMandatoryPointNumber(references, event->PreplotPointNumber, 8, "Preplot Point Number");
    Bind(event->Time, timeType);
    references.CheckTimeFormat(event->Time, 9, "Time");
    // The definitions that H2,1,3,0 stored under code 1.
    references.CheckAdditionalFields(Px11::GENEVENTREF, 1, dataTypes, event->AdditionalDataFields);
}

void RegisterReferences(PxRecord_E2101& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* event = FirstEntity(record);
    if (!event)
        return;
    references.UseCode(Px11::ACQREF, event->AcquisitionLineReferenceNumber, true);
    references.UseCode(Px11::PREPLOTREF, event->PreplotLineReferenceNumber, true);
    references.UseCode(Px11::PRODSYSREF, event->SystemReferenceNumber, true);
    references.UseCode(Px11::PSATTTYPEREF, event->AttributeRecordTypeNumber, true);
    // Unlike in E2,1,0,0, the acquisition point number does not share the preplot type. Its type
    // comes from the attribute record type that the event names, so the two lookups must not be
    // merged or swapped: both are plain integers and the compiler would not notice.
    const std::int32_t attributeType = dataTypes.GetAttributeRecordPointNumberDataType(event->AttributeRecordTypeNumber);
    const std::int32_t pointNumberType = dataTypes.GetPreplotPointNumberDataType();
    const std::int32_t timeType = dataTypes.GetGeneralEventTimeDataType();
    Bind(event->AcquisitionPointNumber, attributeType);
    Bind(event->PreplotPointNumber, pointNumberType);
    CheckMandatoryPointNumber(references, event->AcquisitionPointNumber, 7, "Acquisition Point Number");
    CheckMandatoryPointNumber(references, event->PreplotPointNumber, 8, "Preplot Point Number");
    Bind(event->Time, timeType);
    references.CheckTimeFormat(event->Time, 10, "Time");
    // The additional fields hang on the same attribute record type as the acquisition point
    // number, not on the fixed code 1 of E2,1,0,0. An event of attribute record type 3, for
    // example, is checked against the definitions kept under PSATTTYPEREF 3.
    references.CheckAdditionalFields(Px11::PSATTTYPEREF, event->AttributeRecordTypeNumber, dataTypes,
                                     event->AdditionalDataFields);
}

// The port is registered once, from the first group, while the time and the additional fields are
// handled group by group. A record without a first entity returns before any lookup.
void RegisterReferences(PxRecord_T2052& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    references.UseCode(Px11::TIDALREF, first->PortNumber, true);
    // The lookup takes no port number: the time system is the one that H2,0,5,0 passed to
    // SetTidalDatumTRS. One type therefore serves all groups and can be fetched before the loop.
    const std::int32_t timeType = dataTypes.GetTRSDataType(dataTypes.GetTidalDatumTRS());
    for (auto& correction : record.Entities) {
        Bind(correction.Time, timeType);
        references.CheckTimeFormat(correction.Time, 6, "Time");
        references.CheckAdditionalFields(Px11::TIDALREF, correction.PortNumber, dataTypes,
                                         correction.AdditionalDataFields);
    }
}

void RegisterReferences(PxRecord_T2110& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    references.UseCode(Px11::PRODSYSREF, first->RecordingSystemRefNumber, true);
    references.UseCode(Px11::AUXGROUPREF, first->GroupNumber, true);
    references.UseCode(Px11::AUXREF, first->ChannelReferenceNumber, true);
    // Two steps lead to the type: the channel gives its time reference system, and that system
    // gives the data type. The first group's channel decides for the whole line, since the line
    // has a single observed time.
    const std::int32_t timeType = dataTypes.GetTRSDataType(dataTypes.GetAuxChannelTRS(first->ChannelReferenceNumber));
    // Every group's entity carries the line's Time observed; each copy gets the type.
    for (auto& data : record.Entities)
        Bind(data.TimeObserved, timeType);
    // One check is enough because the copies are equal. It has to follow the loop above, which
    // gives the first entity's time its type.
    references.CheckTimeFormat(first->TimeObserved, 8, "Time Observed");
    for (auto& data : record.Entities) {
        // The value type is looked up inside the loop because each group has its own channel
        // number, and channels may be recorded in different units. The single value and the group
        // value of one entity share that type.
        const std::int32_t valueType = dataTypes.GetAuxChannelDataType(data.ChannelReferenceNumber);
        Bind(data.DataValue, valueType);
        Bind(data.GroupDataValue, valueType);
    }
}

void RegisterReferences(PxRecord_T2112& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* update = FirstEntity(record);
    if (!update)
        return;
    references.UseCodes(Px11::OBJREF, update->StreamerReferenceNumber, true);
    // The time has no reference system of its own in this record, so it is found through the first
    // streamer's vessel. With streamers 3 and 4 listed, the vessel of streamer 3 decides. An empty
    // list falls back to the first vessel; the test must stay ahead of front(), which is undefined
    // on an empty list.
    const std::int32_t trs = update->StreamerReferenceNumber.empty()
                                 ? dataTypes.GetFirstVesselTRS()
                                 : dataTypes.GetVesselTRS(
                                       dataTypes.GetStreamerVessel(update->StreamerReferenceNumber.front()));
    Bind(update->TimeOfUpdate, dataTypes.GetTRSDataType(trs));
    references.CheckTimeFormat(update->TimeOfUpdate, 6, "Time of Updated");
    Bind(update->AngularOffset, dataTypes.GetStreamerSteeringAngularOffsetDataType());
}

// The source decides the type of the event time here, whereas the E2 records use the general event
// time type. The point numbers still take the common preplot type.
void RegisterReferences(PxRecord_T2330& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* event = FirstEntity(record);
    if (!event)
        return;
    UseSourceEventReferences(references, *event);
    Bind(event->AcqPointNumber, dataTypes.GetPreplotPointNumberDataType());
    Bind(event->PreplotPointNumber, dataTypes.GetPreplotPointNumberDataType());
    // The point numbers are fields 9 and 10 here but 8 and 9 in T2,3,3,1, so these checks stay
    // with each record and are not part of the shared source event helper.
    CheckMandatoryPointNumber(references, event->AcqPointNumber, 9, "Acquisition Point Number");
    CheckMandatoryPointNumber(references, event->PreplotPointNumber, 10, "Preplot Point Number");
    Bind(event->Time, SourceTimeDataType(references, dataTypes, event->SourceRefNumber));
    references.CheckTimeFormat(event->Time, 12, "Time");
}

void RegisterReferences(PxRecord_T2331& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* first = FirstEntity(record);
    if (!first)
        return;
    UseSourceEventReferences(references, *first);
    const std::int32_t pointNumberType = dataTypes.GetPreplotPointNumberDataType();
    // The type is looked up once, from the first group's source, and then bound to the time of
    // every gun. The references are passed along too, so this is not a lookup in the variant data
    // alone.
    const std::int32_t timeType = SourceTimeDataType(references, dataTypes, first->SourceRefNumber);
    for (auto& gun : record.Entities) {
        Bind(gun.AcqPointNumber, pointNumberType);
        Bind(gun.PreplotPointNumber, pointNumberType);
        CheckMandatoryPointNumber(references, gun.AcqPointNumber, 8, "Acquisition Point Number");
        CheckMandatoryPointNumber(references, gun.PreplotPointNumber, 9, "Preplot Point Number");
        Bind(gun.Time, timeType);
        // The gun number differs from group to group, so it is registered inside the loop, while
        // the source and the two lines were registered once from the first group.
        references.UseCode(Px11::GUNREF, gun.GunNumber, true);
        // The extension definitions of the gun array (H2,3,0,0) the source names.
        references.CheckAdditionalFields(Px11::OBJREF, gun.SourceRefNumber, dataTypes, gun.AdditionalDataFields);
    }
    // This stands after the loop because the Bind inside it is what gives the first group's time
    // its type. Moved above the loop, the check would see an untyped time.
    references.CheckTimeFormat(first->Time, 11, "Time");
}

void RegisterReferences(PxRecord_T2540& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The loop counts by index, not by reference, because EntityHasError asks for the group's
    // number and the blank time rule needs to know whether a group is the first.
    const auto groups = static_cast<std::int32_t>(record.Entities.size());
    for (std::int32_t index = 0; index < groups; ++index) {
        // A group whose fields failed to decode gives no reference message.
        if (record.EntityHasError(index))
            continue;
        auto& data = record.Entities[static_cast<std::size_t>(index)];
        const std::int32_t observation = data.ObservationIdentifier;
        // The observation is registered twice: as an observation of whatever kind, and as one that
        // is not a position. T2,5,5,0 does the opposite with POSITIONOBSID, so an identifier of
        // the wrong kind can be told from an unknown one.
        references.UseCode(Px11::OBSID, observation, true);
        references.UseCode(Px11::NONPOSITIONOBSID, observation, true);
        Bind(data.Observation, dataTypes.GetObservationDataType(observation));
        // Times such as 10:00, blank, blank end up as 10:00 in all three groups. A given time is
        // typed by its own observation's time system; a copied one is neither bound nor checked
        // again. A blank time in the first group stays blank, as there is nothing before it to
        // take.
        if (data.TimeOfObservation.IsPresent()) {
            Bind(data.TimeOfObservation, dataTypes.GetTRSDataType(dataTypes.GetObservationTRS(observation)));
            references.CheckTimeFormat(data.TimeOfObservation, 7, "Time of Observation");
        } else if (index > 0) {
            // A blank time is the first group's, as it stands now.
            data.TimeOfObservation = record.Entities.front().TimeOfObservation;
        }
        references.CheckAdditionalFields(Px11::OBSID, observation, dataTypes, data.AdditionalDataFields);
    }
}

// No first entity is needed: every update names its own observation, and the time type is found
// anew from that observation's time system. An empty record simply skips the loop.
void RegisterReferences(PxRecord_T2541& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    for (auto& update : record.Entities) {
        references.UseCode(Px11::OBSID, update.ObservationIdentifier, true);
        const std::int32_t trs = dataTypes.GetObservationTRS(update.ObservationIdentifier);
        Bind(update.TimeOfObservation, dataTypes.GetTRSDataType(trs));
        references.CheckTimeFormat(update.TimeOfObservation, 9, "Time of Observation");
    }
}

// This record defines an observation among the data rather than in the header. The data records
// that follow can then name its identifier, so the definition and the references it makes are both
// registered here, in one pass.
void RegisterReferences(PxRecord_T2542& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* observation = FirstEntity(record);
    if (!observation)
        return;
    for (const std::int32_t object : {observation->AtObjectRefNumber, observation->ToObject1RefNumber,
                                      observation->ToObject2RefNumber})
        references.UseCode(Px11::OBJREF, object, true);
    references.UseCode(Px11::OBSTYPEREF, observation->ObservationType, true);
    references.UseCode(Px11::OBSDATATYPE, observation->ObservationSourceTypeFlag, true);
    // The identifier is defined, not used: the other P2 data records here only refer to
    // observations. The related identifiers further down are uses again and go under the same
    // OBSID kind.
    references.DefineCode(Px11::OBSID, observation->ObservationIdentifier, true);
    UseSubItems(references, *observation);
    references.UseCode(Px11::UNITREF, observation->MeasurementUnitCode, true);
    references.UseCode(Px11::TRSREF, observation->TimeReferenceSystemCode, true);
    references.UseCode(Px11::SYSREF, observation->PositioningSystemIdentifier, true);
    references.UseCodes(Px11::OBSID, observation->RelatedObservationIds, true);
    // The time system is taken straight from this record's own field. There is no detour through
    // the observation, as in T2,5,4,0 and T2,5,4,1.
    Bind(observation->TimeOfDefinition, dataTypes.GetTRSDataType(observation->TimeReferenceSystemCode));
    references.CheckTimeFormat(observation->TimeOfDefinition, 26, "Time of Definition");
    // The definitions are filed under OBSID and this identifier, the same pair with which T2,5,4,0
    // and T2,5,5,0 later check their additional fields. Changing the key here would part the
    // definitions from the data they describe.
    CheckExtensionDefinitionsAndNames(references, Px11::OBSID, observation->ObservationIdentifier,
                                      observation->NumberOfRecordExtensionFieldsRecordedPerObservationRecord,
                                      observation->RecordExtensionFieldDefinition, Px11::OBSDATAEXTREF);
}

void RegisterReferences(PxRecord_T2550& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* position = FirstEntity(record);
    if (!position)
        return;
    const std::int32_t observation = position->ObservationIdentifier;
    references.UseCode(Px11::OBSID, observation, true);
    references.UseCode(Px11::POSITIONOBSID, observation, true);
    references.UseCodes(Px11::REFSTN, position->ReferenceStationsUsed, true);
    // The position's observation leads to both systems: the CRS gives the types of the three
    // coordinates, and the TRS the type of the time. These are the lookups for position
    // observations, not the ones T2,5,4,0 uses.
    const std::int32_t crs = dataTypes.GetPositionObservationCRS(observation);
    const std::int32_t trs = dataTypes.GetPositionObservationTRS(observation);
    const CRSAxisTypes axes = LookupCRS(dataTypes, crs);
    // The triple is built once and handed to both the typing and the checking step, so that they
    // work on the same three fields, numbered from field 6.
    const CoordinateTriple coordinates{position->Coordinate1, position->Coordinate2, position->Coordinate3, 6,
                                       PlainCoordinateNames};
    BindCoordinates(axes, coordinates);
    Bind(position->TimeOfObservation, dataTypes.GetTRSDataType(trs));
    references.CheckTimeFormat(position->TimeOfObservation, 15, "Time of Observation");
    // The coordinates are checked only after BindCoordinates has typed them. The check is given
    // the number of dimensions of the CRS, not the axis types.
    CheckCoordinates(references, axes.dimensions, coordinates);
    references.CheckAdditionalFields(Px11::OBSID, observation, dataTypes, position->AdditionalDataFields);
}

void RegisterReferences(PxRecord_T2651& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // Nothing happens for a record without an entity. The typing and checking are left to the
    // shared step for receiver raw data, so a change there reaches this record too.
    if (auto* rawData = FirstEntity(record))
        RegisterGNSSReceiverRawData(*rawData, references, dataTypes);
}

void RegisterReferences(PxRecord_T2662& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    if (auto* rawData = FirstEntity(record))
        RegisterCorrectionSourceRawData(*rawData, references, dataTypes);
}

}  // namespace Domain::PxRecordChecks
