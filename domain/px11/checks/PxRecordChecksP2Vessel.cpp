// The reference registration and secondary checks of the P2 header records of
// vessels, streamers, sources, observations and GNSS (H2,1,0,0 to H2,6,6,2). Objects
// (vessels, streamers, gun arrays, nodes) may be defined anywhere in the header, so
// every use of one sits in the secondary check, except where a node definition asks
// whether its node exists yet.

#include "domain/px11/checks/PxRecordChecksP2Steps.h"
#include "domain/px11/generated/PxRecordChecks.h"
#include "domain/px11/generated/PxRecordsP2.h"
#include "domain/px11/header/Px11EntitiesP2.h"

namespace Domain::PxRecordChecks {

namespace {

// The vessel check for the header records whose secondary check needs nothing but the vessel
// number. It reads the record's first entity; when there is none, nothing is looked up.
template <typename Record>
void UseVessel(Record& record, PxRecordsRefData& references)
{
    if (auto* definition = FirstEntity(record))
        references.UseCode(Px11::OBJREF, definition->VesselNumber, true);
}

}  // namespace

// Empty because the vessel is the one reference checked for this record, and an object may be
// defined further down the header. A lookup during registration would miss such a later
// definition, so it waits for the secondary check.
void RegisterReferences(PxRecord_H2100&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2100& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseVessel(record, references);
}

void RegisterReferences(PxRecord_H2110&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2110& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseVessel(record, references);
}

void RegisterReferences(PxRecord_H2111&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2111& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseVessel(record, references);
}

// Both references, the vessel and the shot reference points, are objects, so neither is looked up
// until the header is registered.
void RegisterReferences(PxRecord_H2112&, PxRecordsRefData&, PxRecordsVariantData&)
{
}

void SecondaryCheck(PxRecord_H2112& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* definition = FirstEntity(record);
    if (!definition)
        return;
    references.UseCode(Px11::OBJREF, definition->VesselNumber, true);
    // The lookup goes by OBJREF alone, as for the vessel, so it does not ask which kind of object
    // a code names.
    references.UseCodes(Px11::OBJREF, definition->ShotReferencePointNumber, true);
}

// Stores what later steps need from the steering definition. The links from streamer to vessel are
// stored before the secondary check has looked up either end, so a stored link is no proof that
// its objects exist.
void RegisterReferences(PxRecord_H2113& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* steering = FirstEntity(record);
    if (!steering)
        return;
    // With no streamers listed the unit is not looked up and may stay blank; a blank code then
    // gives data type 0 below.
    if (!steering->StreamerReferenceNumber.empty())
        references.UseCode(Px11::UNITREF, steering->AngularOffsetUnits, true);
    for (const std::int32_t streamer : steering->StreamerReferenceNumber)
        dataTypes.SetStreamerVessel(streamer, steering->VesselNumber);
    // The setter takes no vessel or streamer number, so this type holds for steering angular
    // offsets as a whole. Unit 0 gives type 0, while unit 7 gives the data type of unit 7.
    dataTypes.SetStreamerSteeringAngularOffsetDataType(DataTypeOfUnit(dataTypes, steering->AngularOffsetUnits));
}

void SecondaryCheck(PxRecord_H2113& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* steering = FirstEntity(record);
    if (!steering)
        return;
    references.UseCode(Px11::OBJREF, steering->VesselNumber, true);
    if (!steering->StreamerReferenceNumber.empty())
        references.UseCodes(Px11::OBJREF, steering->StreamerReferenceNumber, true);
}

void RegisterReferences(PxRecord_H2120& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* timeSystem = FirstEntity(record);
    if (!timeSystem)
        return;
    references.UseCode(Px11::TRSREF, timeSystem->TRSNumber, true);
    // SourceTimeDataType follows this link from a vessel to its TRS to type event times, so this
    // record has to be registered before a record that asks for such a time.
    dataTypes.SetVesselTRS(timeSystem->VesselNumber, timeSystem->TRSNumber);
}

void SecondaryCheck(PxRecord_H2120& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    UseVessel(record, references);
}

void RegisterReferences(PxRecord_H2130& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* definition = FirstEntity(record);
    if (!definition)
        return;
    references.UseCode(Px11::TRSREF, definition->TRSNumber, true);
    // Stored without a key: the type applies to general event times as a whole, not to one vessel.
    dataTypes.SetGeneralEventTimeDataType(dataTypes.GetTRSDataType(definition->TRSNumber));
    // The E2,1,0,0 records find these definitions under code 1.
    CheckExtensionDefinitionsAndNames(references, Px11::GENEVENTREF, 1,
                                      definition->NumberOfRecordExtensionFieldsRecordedPerE2100Record,
                                      definition->RecordExtensionFieldDefinition, Px11::SHOTEVENTEXTREF);
}

void RegisterReferences(PxRecord_H2200& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* component = FirstEntity(record);
    if (!component)
        return;
    // The streamer layouts of H2,2,1,0 look components up during registration, so the components
    // they name have to be registered before them.
    references.DefineCode(Px11::STRMCOMPREF, component->ComponentIdentifier, true);
    // The load unit is optional: a blank or 0 code is skipped here, while the length unit below is
    // looked up whatever its value.
    if (component->LoadUnitCode > 0)
        references.UseCode(Px11::UNITREF, component->LoadUnitCode, true);
    references.UseCode(Px11::UNITREF, component->LengthUnitCode, true);
}

// The type stored here is read back by H2,2,2,0 to bind its group numbers, so the order of the two
// records matters.
void RegisterReferences(PxRecord_H2201& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* definition = FirstEntity(record);
    if (!definition)
        return;
    references.UseCode(Px11::DATATYPEREF, definition->ReceiverGroupNumberFormatCode, true);
    // The format code is itself the data type of the group numbers.
    dataTypes.SetReceiverGroupNumberDataType(definition->ReceiverGroupNumberFormatCode);
}

// Components are not objects and can be looked up now, given that their definitions come first.
// The streamer is an object and waits for the secondary check.
void RegisterReferences(PxRecord_H2210& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* layout = FirstEntity(record))
        references.UseCodes(Px11::STRMCOMPREF, layout->ComponentIdentifier, true);
}

void SecondaryCheck(PxRecord_H2210& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* layout = FirstEntity(record))
        references.UseCode(Px11::OBJREF, layout->StreamerReferenceNumber, true);
}

// Types and registers the group numbers at both ends of each section. The type comes from
// H2,2,0,1, which therefore has to be registered first.
void RegisterReferences(PxRecord_H2220& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    for (auto& section : record.Entities) {
        const std::int32_t groupNumberType = dataTypes.GetReceiverGroupNumberDataType();
        Bind(section.GroupNumberOfFirstSeismicReceiverGroupInRegularSection, groupNumberType);
        Bind(section.GroupNumberOfLastSeismicReceiverGroupInRegularSection, groupNumberType);
        // Runs after both Bind calls, so that AddGroupCode gets numbers that already carry their
        // type. It is called for the two ends, not for the numbers between: a section from 1 to
        // 240 passes 1 and 240.
        AddGroupCode(references, section.GroupNumberOfFirstSeismicReceiverGroupInRegularSection);
        AddGroupCode(references, section.GroupNumberOfLastSeismicReceiverGroupInRegularSection);
    }
}

void SecondaryCheck(PxRecord_H2220& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    for (auto& section : record.Entities) {
        references.UseCode(Px11::OBJREF, section.StreamerReferenceNumber, true);
        // The receiver type is given by an object code as well, so it waits for this pass together
        // with the streamer.
        references.UseCode(Px11::OBJREF, section.ReceiverTypeReferenceNumber, true);
    }
}

void RegisterReferences(PxRecord_H2300& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* gunArray = FirstEntity(record);
    if (!gunArray)
        return;
    references.UseCode(Px11::UNITREF, gunArray->GunVolumeUnits, true);
    // Kept under the array's number, where H2,3,1,0 finds it to type the gun volumes. If array 21
    // has unit 5, a gun that leads to array 21 gets the volume type that follows from unit 5.
    dataTypes.SetGunVolumeUnit(gunArray->GunArrayReferenceNumber, gunArray->GunVolumeUnits);
    // The T2,3,3,1 records of the array's sources find these definitions.
    references.CheckExtensionDefinitions(Px11::OBJREF, gunArray->GunArrayReferenceNumber,
                                         gunArray->NumberOfRecordExtensionFieldsRecorded,
                                         gunArray->RecordExtensionFieldDefinition);
}

// The array number is a use of an object code, not a definition: this record describes an array
// that another record has to define, before or after it.
void SecondaryCheck(PxRecord_H2300& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* gunArray = FirstEntity(record))
        references.UseCode(Px11::OBJREF, gunArray->GunArrayReferenceNumber, true);
}

void RegisterReferences(PxRecord_H2310& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    for (auto& gun : record.Entities) {
        // GUNREF is one of the two code sets that an observation's sub items may name. UseSubItems
        // looks them up during registration, so guns have to be registered before the observations
        // that name them.
        references.DefineCode(Px11::GUNREF, gun.GunReferenceNumber, true);
        // The volume's type is found in two steps: from the gun's location reference to its gun
        // array, then from the array to the type of its volumes. H2,3,0,0 stores the unit behind
        // the second step, so an array's record has to be registered before its guns.
        const std::int32_t gunArray = dataTypes.GetGunArray(gun.LocationReferenceNumber);
        Bind(gun.GunVolume, dataTypes.GetGunVolumeDataType(gunArray));
    }
}

void SecondaryCheck(PxRecord_H2310& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    for (auto& gun : record.Entities)
        references.UseCode(Px11::OBJREF, gun.LocationReferenceNumber, true);
}

void RegisterReferences(PxRecord_H2500& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* type = FirstEntity(record);
    if (!type)
        return;
    // The type is used, not defined, so its code has to be known already. The name given in the
    // record is then checked against the standard name for that code.
    references.UseCode(Px11::OBSTYPEREF, type->ObservationType, true);
    references.CheckStandardName(Px11::OBSTYPEREF, type->ObservationType, type->ObservationTypeName);
}

void RegisterReferences(PxRecord_H2510& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // Nodes of H2,5,3,0, observations and corrections look this system up during their own
    // registration, so its definition has to come ahead of them.
    if (auto* system = FirstEntity(record))
        references.DefineCode(Px11::SYSREF, system->PositioningSystemIdentifier, true);
}

void RegisterReferences(PxRecord_H2520& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* node = FirstEntity(record);
    if (!node)
        return;
    // Unlike H2,5,3,0, this record defines its node without asking whether it exists. The short
    // name is entered twice: in the OBJNAME set, and under the node number, where a later H2,5,3,0
    // record for the same node is compared with it.
    references.DefineCode(Px11::OBJREF, node->NodeNumber, true);
    references.AddName(Px11::OBJNAME, node->ShortName);
    references.SetObjectName(node->NodeNumber, node->ShortName);
    references.UseCode(Px11::CRSREF, node->CRSNumber, true);
}

void SecondaryCheck(PxRecord_H2520& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // The CRS code itself was looked up during registration; this pass uses it to type the
    // coordinates. The 9 is the field number of Coordinate 1.
    if (auto* node = FirstEntity(record))
        TypeAndCheckPlainCoordinates(references, dataTypes, node->CRSNumber, *node, 9);
}

void RegisterReferences(PxRecord_H2530& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* node = FirstEntity(record);
    if (!node)
        return;
    // A node the common header defined already keeps its definition; only its name is
    // compared.
    if (references.UseCode(Px11::OBJREF, node->NodeNumber, false)) {
        references.CheckObjectName(node->NodeNumber, node->ShortName, true);
    } else {
        // The node is not known yet, so this record becomes its definition and enters the name as
        // H2,5,2,0 does. The object the node is located on is looked up in this branch alone,
        // among the codes known at this point; for a node defined earlier the field is not
        // examined.
        references.DefineCode(Px11::OBJREF, node->NodeNumber, true);
        references.AddName(Px11::OBJNAME, node->ShortName);
        references.SetObjectName(node->NodeNumber, node->ShortName);
        references.UseCode(Px11::OBJREF, node->LocatedOnRefNumber, true);
    }
    // Runs for a known node and for a new one. Blank entries in the list are allowed.
    for (const std::int32_t system : node->PositioningSystemIdentifier)
        references.UseOptionalCode(Px11::SYSREF, system, true);
}

// Looks up codes, units, TRS and system at once, so their definitions have to come first. The
// objects and the related observations are left to the secondary check.
void RegisterReferences(PxRecord_H2540& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* observation = FirstEntity(record);
    if (!observation)
        return;
    references.UseCode(Px11::OBSTYPEREF, observation->ObservationType, true);
    references.UseCode(Px11::OBSDATATYPE, observation->ObservationSourceTypeFlag, true);
    // The identifier goes into two sets. OBSID is shared with the position observations of
    // H2,5,5,0, so a lookup there accepts either kind, as for related observations;
    // NONPOSITIONOBSID keeps the kinds apart.
    references.DefineCode(Px11::OBSID, observation->ObservationIdentifier, true);
    references.DefineCode(Px11::NONPOSITIONOBSID, observation->ObservationIdentifier, true);
    UseSubItems(references, *observation);
    references.UseCode(Px11::UNITREF, observation->MeasurementUnitCode, true);
    references.UseCode(Px11::TRSREF, observation->TimeReferenceSystemCode, true);
    references.UseCode(Px11::SYSREF, observation->PositioningSystemIdentifier, true);
    references.CheckPropagationSpeed(observation->ObservationType, observation->MeasurementUnitCode,
                                     observation->PropagationSpeedUsed);
    // The data type and the TRS are stored under the identifier, so that they can later be found
    // from the observation number alone.
    dataTypes.SetObservationDataType(observation->ObservationIdentifier,
                                     dataTypes.GetUnitDataType(observation->MeasurementUnitCode));
    dataTypes.SetObservationTRS(observation->ObservationIdentifier, observation->TimeReferenceSystemCode);
    CheckExtensionDefinitionsAndNames(references, Px11::OBSID, observation->ObservationIdentifier,
                                      observation->NumberOfRecordExtensionFieldsRecordedPerObservationRecord,
                                      observation->RecordExtensionFieldDefinition, Px11::OBSDATAEXTREF);
}

void SecondaryCheck(PxRecord_H2540& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* observation = FirstEntity(record);
    if (!observation)
        return;
    references.UseCode(Px11::OBJREF, observation->AtObjectRefNumber, true);
    // The At object is required, but an observation may leave either To object blank.
    references.UseOptionalCode(Px11::OBJREF, observation->ToObject1RefNumber, true);
    references.UseOptionalCode(Px11::OBJREF, observation->ToObject2RefNumber, true);
    // Related observations are not objects, yet they wait for this pass too: observation 3 may
    // name observation 8, defined further down, and 8 may name 3 in return.
    references.UseCodes(Px11::OBSID, observation->RelatedObservationIds, true);
}

void RegisterReferences(PxRecord_H2541& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* definition = FirstEntity(record);
    if (!definition)
        return;
    // Looked up during registration, so the observation's own definition, of either kind, has to
    // be registered before this record.
    references.UseCode(Px11::OBSID, definition->ObservationIdentifier, true);
    references.UseCode(Px11::UNITREF, definition->DefinedLengthUnit, true);
}

void RegisterReferences(PxRecord_H2542& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* differential = FirstEntity(record);
    if (!differential)
        return;
    // The differential observation gets the same lookup as the two it refers to, so all three have
    // to be defined ahead of this record, in whatever order.
    for (const std::int32_t observation : {differential->DifferentialObservationIdentifier,
                                           differential->Observation1Identifier,
                                           differential->Observation2Identifier})
        references.UseCode(Px11::OBSID, observation, true);
}

void RegisterReferences(PxRecord_H2543& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* range = FirstEntity(record))
        references.UseCode(Px11::OBSID, range->ObservationIdentifier, true);
}

// The record is split over the two passes: its observation has to be defined earlier, but the node
// it points to may still follow in the header.
void SecondaryCheck(PxRecord_H2543& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* range = FirstEntity(record))
        references.UseCode(Px11::OBJREF, range->ToNodeIdentifier, true);
}

// Split in the same way: the positioning system has to be known now, the node by the end of the
// header.
void RegisterReferences(PxRecord_H2544& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* correction = FirstEntity(record))
        references.UseCode(Px11::SYSREF, correction->PositioningSystemIdentifier, true);
}

void SecondaryCheck(PxRecord_H2544& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* correction = FirstEntity(record))
        references.UseCode(Px11::OBJREF, correction->NodeIdentifier, true);
}

void RegisterReferences(PxRecord_H2550& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* observation = FirstEntity(record);
    if (!observation)
        return;
    // The same double entry as in H2,5,4,0, here with POSITIONOBSID as the set for the kind.
    references.DefineCode(Px11::OBSID, observation->ObservationIdentifier, true);
    references.DefineCode(Px11::POSITIONOBSID, observation->ObservationIdentifier, true);
    references.UseCode(Px11::SYSREF, observation->PositioningSystemIdentifier, true);
    references.UseCode(Px11::CRSREF, observation->CRSNumber, true);
    references.UseCode(Px11::TRSREF, observation->TRSNumber, true);
    // The two error ellipse units are looked up but not stored. What is kept for a position
    // observation is its CRS and TRS, in place of the unit's data type that H2,5,4,0 keeps.
    references.UseCode(Px11::UNITREF, observation->ErrorEllipseDistanceUnits, true);
    references.UseCode(Px11::UNITREF, observation->ErrorEllipseAngleUnits, true);
    dataTypes.SetPositionObservationCRS(observation->ObservationIdentifier, observation->CRSNumber);
    dataTypes.SetPositionObservationTRS(observation->ObservationIdentifier, observation->TRSNumber);
    CheckExtensionDefinitionsAndNames(references, Px11::OBSID, observation->ObservationIdentifier,
                                      observation->NumberOfRecordExtensionFieldsRecordedPerObservationRecord,
                                      observation->RecordExtensionFieldDefinition, Px11::POSDATAEXTREF);
}

void SecondaryCheck(PxRecord_H2550& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* observation = FirstEntity(record);
    if (!observation)
        return;
    references.UseCode(Px11::OBJREF, observation->AtObjectIdentifier, true);
    // The relative object matters when the flag is 1. Under another value the field is not looked
    // up, so whatever it holds draws no check here.
    if (observation->RelativeOrAbsolutePositionFlag == 1)
        references.UseCode(Px11::OBJREF, observation->RelativeObjectIdentifier, true);
}

void RegisterReferences(PxRecord_H2600& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    // The station, receiver and raw data records look this system up during registration, so its
    // definition has to precede them.
    if (auto* system = FirstEntity(record))
        references.DefineCode(Px11::SATSYSREF, system->SystemReferenceNumber, true);
}

void RegisterReferences(PxRecord_H2610& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* station = FirstEntity(record);
    if (!station)
        return;
    references.UseCode(Px11::SATSYSREF, station->SystemReferenceNumber, true);
    references.AddCode(Px11::REFSTN, station->ReferenceStationNumber);
    references.UseCode(Px11::CRSREF, station->CRSNumber, true);
}

void SecondaryCheck(PxRecord_H2610& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    // Handled like a node: the CRS code is looked up during registration and types the station's
    // coordinates here, with Coordinate 1 in field 9.
    if (auto* station = FirstEntity(record))
        TypeAndCheckPlainCoordinates(references, dataTypes, station->CRSNumber, *station, 9);
}

void RegisterReferences(PxRecord_H2620& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    auto* receiver = FirstEntity(record);
    if (!receiver)
        return;
    references.UseCode(Px11::SATSYSREF, receiver->SystemReferenceNumber, true);
    // A receiver is known by its number alone; the system number is looked up beside it but is not
    // part of the code.
    references.DefineCode(Px11::RXREF, receiver->ReceiverNumber, true);
}

void SecondaryCheck(PxRecord_H2620& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* receiver = FirstEntity(record))
        references.UseCode(Px11::OBJREF, receiver->AtNodeIdentifier, true);
}

void RegisterReferences(PxRecord_H2650& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* recording = FirstEntity(record);
    if (!recording)
        return;
    references.UseCode(Px11::SATSYSREF, recording->SystemReferenceNumber, true);
    references.UseCode(Px11::RXREF, recording->ReceiverNumber, true);
    references.UseCode(Px11::TRSREF, recording->TimeReferenceSystemCode, true);
    // Keyed by the system number, not the receiver number, and RegisterGNSSReceiverRawData reads
    // it by the same key. With TRS 2 stored for system 1, raw data of system 1 have their Time of
    // Receipt typed by TRS 2. A key changed on one side alone would break the link.
    dataTypes.SetGNSSReceiverTRS(recording->SystemReferenceNumber, recording->TimeReferenceSystemCode);
}

// Relies on the system, the receiver and the TRS link left by the earlier records; without
// H2,6,5,0 ahead of it there is no stored TRS to type the time by.
void RegisterReferences(PxRecord_H2651& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    if (auto* rawData = FirstEntity(record))
        RegisterGNSSReceiverRawData(*rawData, references, dataTypes);
}

void RegisterReferences(PxRecord_H2660& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    auto* source = FirstEntity(record);
    if (!source)
        return;
    references.DefineCode(Px11::CSREF, source->CorrectionSourceIdentifier, true);
    references.UseCode(Px11::CRSREF, source->CRSNumber, true);
    references.UseCode(Px11::TRSREF, source->TimeReferenceSystemNumber, true);
    // RegisterCorrectionSourceRawData finds the TRS here by the source's identifier to type the
    // Time of Receipt, so this record has to be registered before H2,6,6,2.
    dataTypes.SetCorrectionSourceTRS(source->CorrectionSourceIdentifier, source->TimeReferenceSystemNumber);
}

void SecondaryCheck(PxRecord_H2660& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    if (auto* source = FirstEntity(record))
        TypeAndCheckPlainCoordinates(references, dataTypes, source->CRSNumber, *source, 9);
}

// Looks up the source and stores nothing: the TRS that types the raw data's time comes from the
// source's definition, not from this record.
void RegisterReferences(PxRecord_H2661& record, PxRecordsRefData& references, PxRecordsVariantData&)
{
    if (auto* recording = FirstEntity(record))
        references.UseCode(Px11::CSREF, recording->CorrectionSourceIdentifier, true);
}

void RegisterReferences(PxRecord_H2662& record, PxRecordsRefData& references, PxRecordsVariantData& dataTypes)
{
    if (auto* rawData = FirstEntity(record))
        RegisterCorrectionSourceRawData(*rawData, references, dataTypes);
}

}  // namespace Domain::PxRecordChecks
