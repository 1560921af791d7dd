#pragma once
// The variant-data registry of one P1/11, P2/11 or P6/11 file: what the header
// declares about the data types of variable-typed fields (the unit of a CRS axis,
// the time reference system of a record type, the point number format of a record
// type, ...), looked up by later records to type their Variant fields.
//
// Four families of members, each written once:
//   - data-type tables: key -> data type;
//   - reference tables: key -> a reference number, count or type code;
//   - slot arrays: per CRS slot (A, B, C) a reference table of CRSREF codes;
//   - named slots (DataTypeSaver): one data type for the whole file.
// The lists below name every member with the texts its lookup messages show; the
// Set/Get operations of each member are made from them. Keys come from the file as
// they are: the integer null and negative numbers are ordinary keys. A lookup that
// finds nothing answers 0 and leaves a message; nothing throws.

#include "domain/px11/checks/PxRegistryMessages.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// X(Name, kind text): Set<Name>DataType (key, dataType) / Get<Name>DataType (key).
#define KORVATEL_PX_DATATYPE_TABLES(X)                                                  \
    X(Unit, "UNITREF")                                                                  \
    X(TRS, "TRSREF")                                                                    \
    X(AuxChannel, "auxiliary channel ref")                                              \
    X(GunVolume, "gun volume for gun location")                                         \
    X(Observation, "obsid")                                                             \
    X(PositionRecordPointNumber, "position record point number type")                  \
    X(ReceiverRecordPointNumber, "receiver record point number type")                  \
    X(ReceiverRecordGroupNumber, "receiver record group number type")                  \
    X(PreplotRecordPointNumber, "preplot record point number type")                    \
    X(PreplotRecordPointDistance, "preplot record point distance type")                \
    X(PreplotRecordAngular, "preplot record angular type")                             \
    X(AttributeRecordPointNumber, "attribute record type point number type")

// X(Name, first text, second text): Set<Name> (key, value) / Get<Name> (key).
#define KORVATEL_PX_REFERENCE_TABLES(X)                                                 \
    X(CRSDimensions, "dimensions", "CRSREF")                                            \
    X(CRSType, "types", "CRSREF")                                                       \
    X(AuxChannelTRS, "AUXREF", "auxiliary channel TRS")                                 \
    X(PreplotCRS, "preplot CRSREF", "CRS number")                                       \
    X(GunArray, "gun array or string ref", "gun location")                              \
    X(GNSSReceiverTRS, "TRSREF", "GNSSREF")                                             \
    X(CorrectionSourceTRS, "TRSREF", "correction source")                               \
    X(VesselTRS, "TRSREF", "vessel")                                                    \
    X(StreamerVessel, "vessel ref", "streamer")                                         \
    X(ObservationTRS, "TRSREF", "obsid")                                                \
    X(PositionObservationCRS, "CRSREF", "position obsid")                               \
    X(PositionObservationTRS, "TRSREF", "position obsid")                               \
    X(PositionRecordTRS, "TRSREF", "position record type")                              \
    X(PositionQualityLinearUnit, "linear unit ref", "position record quality")          \
    X(PositionQualityAngleUnit, "angle unit ref", "position record quality")            \
    X(ReceiverRecordTRS, "TRSREF", "receiver record type")                              \
    X(ReceiverQualityLinearUnit, "linear unit ref", "receiver record quality")          \
    X(ReceiverQualityAngleUnit, "angle unit ref", "receiver record quality")            \
    X(PreplotLineType, "line ref", "preplot line type")                                 \
    X(AttributeRecordTRS, "TRSREF", "attribute record type")                            \
    X(RelationSourceRecordType, "source record type", "relation record type")           \
    X(RelationReceiverRecordType, "receiver record type", "relation record type")

// X(Name, slots, first text, second text): Set<Name> (key, slot, crs) / Get<Name> (key, slot).
// Slots count from 1: CRS A, B and C.
#define KORVATEL_PX_SLOT_ARRAYS(X)                                                      \
    X(PositionRecordCRS, 3, "CRSREF", "position record type")                           \
    X(ReceiverRecordCRS, 3, "CRSREF", "receiver record type")                           \
    X(PreplotRecordCRS, 2, "CRSREF", "preplot record type")                             \
    X(SurveyPerimeterCRS, 2, "CRSREF", "survey perimeter")

// X(Name, slot name): Set<Name>DataType (dataType) / Get<Name>DataType ().
#define KORVATEL_PX_NAMED_SLOTS(X)                                                      \
    X(PreplotPointNumber, "preplot point number")                                       \
    X(PreplotDistanceInterval, "preplot distance interval")                             \
    X(PreplotAngle, "preplot angle")                                                    \
    X(MagneticVariation, "magnetic variation")                                          \
    X(GeneralEventTime, "general event data time")                                      \
    X(ReceiverGroupNumber, "receiver group number")                                     \
    X(StreamerSteeringAngularOffset, "streamer steering angular offset")

namespace Domain {

// One data type held for the whole file under a name that lookup messages show.
class DataTypeSaver {
public:
    explicit DataTypeSaver(std::string name) : name(std::move(name)) {}

    void SetDataType(std::int32_t value)
    {
        dataType = value;
        set = true;
    }
    // 0 while unset.
    std::int32_t GetDataType() const { return set ? dataType : 0; }
    bool IsSet() const { return set; }
    const std::string& GetName() const { return name; }

private:
    std::string name;
    bool set = false;
    std::int32_t dataType = 0;
};

class PxRecordsVariantData : public PxRegistryMessages {
public:
#define KORVATEL_PX_ENUM_ENTRY(Name, ...) Name,
    enum class DataTypeTable { KORVATEL_PX_DATATYPE_TABLES(KORVATEL_PX_ENUM_ENTRY) Count };
    enum class ReferenceTable { KORVATEL_PX_REFERENCE_TABLES(KORVATEL_PX_ENUM_ENTRY) Count };
    enum class SlotArray { KORVATEL_PX_SLOT_ARRAYS(KORVATEL_PX_ENUM_ENTRY) Count };
    enum class NamedSlot { KORVATEL_PX_NAMED_SLOTS(KORVATEL_PX_ENUM_ENTRY) Count };
#undef KORVATEL_PX_ENUM_ENTRY

    PxRecordsVariantData();
    PxRecordsVariantData& operator=(const PxRecordsVariantData&) = delete;
    // A registry of the same definitions, settings and kept lookups without the
    // collected messages: one for another thread to type records with on its own.
    std::unique_ptr<PxRecordsVariantData> CopyDefinitions() const;

    // The four families. A key registered again keeps the later value.
    void SetDataType(DataTypeTable table, std::int32_t key, std::int32_t dataType);
    // 0 and "<kind> is blank" for the integer null (never looked up); 0 and
    // "Cannot find data type for <kind> <key>" for a key not registered.
    std::int32_t GetDataType(DataTypeTable table, std::int32_t key);
    // Also keeps the first vessel's TRS for the vessel TRSs.
    void SetReference(ReferenceTable table, std::int32_t key, std::int32_t value);
    // 0 and "Cannot find <first> for <second> <key or <blank>>" for a key not registered.
    std::int32_t GetReference(ReferenceTable table, std::int32_t key);
    // A slot outside the array's slots is ignored.
    void SetSlotReference(SlotArray array, std::int32_t key, std::int32_t slot, std::int32_t value);
    // A slot outside the array's slots answers 0 with the lookup message.
    std::int32_t GetSlotReference(SlotArray array, std::int32_t key, std::int32_t slot);
    // The preplot point number turns Text into Floating Point Number; it and the
    // preplot distance interval report a data type that is not numeric (and keep it).
    void SetSavedDataType(NamedSlot slot, std::int32_t dataType);
    // 0 and "Cannot find data type for <slot name>" while unset or 0; the streamer
    // steering angular offset answers 0 without a message.
    std::int32_t GetSavedDataType(NamedSlot slot);

#define KORVATEL_PX_DATATYPE_ACCESS(Name, ...)                                                         \
    void Set##Name##DataType(std::int32_t key, std::int32_t dataType)                                  \
    {                                                                                                  \
        SetDataType(DataTypeTable::Name, key, dataType);                                               \
    }                                                                                                  \
    std::int32_t Get##Name##DataType(std::int32_t key) { return GetDataType(DataTypeTable::Name, key); }
    KORVATEL_PX_DATATYPE_TABLES(KORVATEL_PX_DATATYPE_ACCESS)
#undef KORVATEL_PX_DATATYPE_ACCESS

#define KORVATEL_PX_REFERENCE_ACCESS(Name, ...)                                                       \
    void Set##Name(std::int32_t key, std::int32_t value) { SetReference(ReferenceTable::Name, key, value); } \
    std::int32_t Get##Name(std::int32_t key) { return GetReference(ReferenceTable::Name, key); }
    KORVATEL_PX_REFERENCE_TABLES(KORVATEL_PX_REFERENCE_ACCESS)
#undef KORVATEL_PX_REFERENCE_ACCESS

#define KORVATEL_PX_SLOT_ACCESS(Name, ...)                                                            \
    void Set##Name(std::int32_t key, std::int32_t slot, std::int32_t crs)                             \
    {                                                                                                 \
        SetSlotReference(SlotArray::Name, key, slot, crs);                                            \
    }                                                                                                 \
    std::int32_t Get##Name(std::int32_t key, std::int32_t slot) { return GetSlotReference(SlotArray::Name, key, slot); }
    KORVATEL_PX_SLOT_ARRAYS(KORVATEL_PX_SLOT_ACCESS)
#undef KORVATEL_PX_SLOT_ACCESS

#define KORVATEL_PX_NAMED_ACCESS(Name, ...)                                                           \
    void Set##Name##DataType(std::int32_t dataType) { SetSavedDataType(NamedSlot::Name, dataType); } \
    std::int32_t Get##Name##DataType() { return GetSavedDataType(NamedSlot::Name); }
    KORVATEL_PX_NAMED_SLOTS(KORVATEL_PX_NAMED_ACCESS)
#undef KORVATEL_PX_NAMED_ACCESS

    // Coordinate orders 1 to 3; another order is ignored.
    void SetCRSAxisDataType(std::int32_t crs, std::int32_t order, std::int32_t dataType);
    // The axis of the order is a latitude in degrees (its name says latitude, its
    // unit is a degree); only such an axis is held to 90 degrees north or south.
    void SetCRSLatitudeAxis(std::int32_t crs, std::int32_t order, bool latitude);
    bool IsCRSLatitudeAxis(std::int32_t crs, std::int32_t order) const
    {
        return latitudeAxes.contains({crs, order});
    }
    // A CRS without that order: 0, with "Cannot find data type for CRSREF <crs> coord
    // order <order>" only when the CRS has at least that many dimensions (its own
    // dimension lookup reports a CRS without dimensions). An order outside 1 to 3 is
    // looked up like a missing one.
    std::int32_t GetCRSAxisDataType(std::int32_t crs, std::int32_t order);

    // The data type of the unit, through the unit data types (0 and their message
    // when the unit is blank or not registered).
    void SetGunVolumeUnit(std::int32_t gunArray, std::int32_t unitRef);

    // Optional references of the whole file; a later call replaces.
    void SetMagneticVariationCRS(std::int32_t crs);
    std::int32_t GetMagneticVariationCRS();
    void SetTidalDatumTRS(std::int32_t trs);
    std::int32_t GetTidalDatumTRS();
    // The TRS of the first vessel given to SetVesselTRS; 0 before. Never reports.
    std::int32_t GetFirstVesselTRS() const { return firstVesselTRS; }

    // What the data records of one position record type look up for their fields:
    // P1 and S1 through the position record tables, R1 through the receiver record
    // tables, with the messages the lookups left, which a record answered from them
    // repeats. Kept until the registry changes.
    struct PositionLookups {
        std::int32_t pointNumberType = 0;
        std::int32_t timeType = 0;
        // R1 only.
        std::int32_t groupNumberType = 0;
        // CRS A, B and C; a blank CRS is not looked up further.
        std::array<std::int32_t, 3> crs{};
        std::array<std::int32_t, 3> dimensions{};
        std::array<std::array<std::int32_t, 3>, 3> axisTypes{};
        // The error ellipse units, once a record needed them.
        bool linearUnitFound = false;
        bool angleUnitFound = false;
        std::int32_t linearUnitType = 0;
        std::int32_t angleUnitType = 0;
        std::vector<std::string> messages;
    };
    // Null when nothing is kept for the record type (or was kept with the other
    // setting of message texts).
    PositionLookups* FindPositionLookups(SlotArray crsSlots, std::int32_t recordType);
    PositionLookups& KeepPositionLookups(SlotArray crsSlots, std::int32_t recordType, PositionLookups lookups);

    // Appends the collected messages to target, in their order, and empties the
    // registry. Appending keeps what the record holds from its registration when its
    // secondary check follows at once.
    void TakeErrors(std::vector<std::string>& target) { MoveErrorsTo(target); }

private:
    PxRecordsVariantData(const PxRecordsVariantData&) = default;
    struct OptionalReference {
        bool set = false;
        std::int32_t value = 0;
    };
    static constexpr std::size_t MaxSlots = 3;
    static constexpr std::int32_t AxisOrders = 3;
    using Table = std::map<std::int32_t, std::int32_t>;

    std::int32_t LookupDataType(const Table& table, const char* kindText, std::int32_t key);
    std::int32_t LookupReference(const Table& table, const char* firstText, const char* secondText,
                                 std::int32_t key);
    std::int32_t GetOptional(const OptionalReference& reference, const char* message);
    // Every Set forgets the kept lookups.
    void Changed() { positionLookups.clear(); }

    struct KeptPositionLookups {
        SlotArray crsSlots;
        std::int32_t recordType;
        bool withTexts;
        PositionLookups lookups;
    };

    std::array<Table, static_cast<std::size_t>(DataTypeTable::Count)> dataTypeTables;
    std::array<Table, static_cast<std::size_t>(ReferenceTable::Count)> referenceTables;
    // Element 0 of each array is slot 1.
    std::array<std::array<Table, MaxSlots>, static_cast<std::size_t>(SlotArray::Count)> slotArrays;
    std::array<Table, AxisOrders> crsAxisDataTypes;
    std::set<std::pair<std::int32_t, std::int32_t>> latitudeAxes;
    std::vector<DataTypeSaver> namedSlots;
    OptionalReference magneticVariationCRS;
    OptionalReference tidalDatumTRS;
    bool vesselRegistered = false;
    std::int32_t firstVesselTRS = 0;
    // A file has one or two position record types of each kind.
    std::vector<KeptPositionLookups> positionLookups;
};

}  // namespace Domain
