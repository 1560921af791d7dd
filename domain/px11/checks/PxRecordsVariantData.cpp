/*
 * Keeps the data types and references that definition records set up, so that later values can be
 * read with the right type. Methods that store a definition directly call Changed() before
 * writing, and the getters look the key up again. A lookup that finds nothing returns 0 and in
 * most cases reports a message. The message texts are expanded from macro lists and indexed by
 * enum value, so lists and enums have to keep the same order.
 */
#include "domain/px11/checks/PxRecordsVariantData.h"

#include "app/AppTypes.h"
#include "domain/px11/types/Px11DataTypes.h"


namespace Domain {
namespace {

struct DataTypeTableTexts {
    const char* kind;
};
struct ReferenceTableTexts {
    const char* first;
    const char* second;
};
// The slot count is kept beside the texts because it is also the upper bound that SetSlotReference
// and GetSlotReference test.
struct SlotArrayTexts {
    std::int32_t slots;
    const char* first;
    const char* second;
};

// The macro drops the Name column; an entry is tied to its table by position alone.
#define KORVATEL_PX_DATATYPE_TEXTS(Name, kind) {kind},
constexpr DataTypeTableTexts DataTypeTexts[] = {KORVATEL_PX_DATATYPE_TABLES(KORVATEL_PX_DATATYPE_TEXTS)};
#undef KORVATEL_PX_DATATYPE_TEXTS

#define KORVATEL_PX_REFERENCE_TEXTS(Name, first, second) {first, second},
constexpr ReferenceTableTexts ReferenceTexts[] = {KORVATEL_PX_REFERENCE_TABLES(KORVATEL_PX_REFERENCE_TEXTS)};
#undef KORVATEL_PX_REFERENCE_TEXTS

#define KORVATEL_PX_SLOT_TEXTS(Name, slots, first, second) {slots, first, second},
constexpr SlotArrayTexts SlotTexts[] = {KORVATEL_PX_SLOT_ARRAYS(KORVATEL_PX_SLOT_TEXTS)};
#undef KORVATEL_PX_SLOT_TEXTS

#define KORVATEL_PX_SLOT_NAME(Name, name) name,
constexpr const char* NamedSlotNames[] = {KORVATEL_PX_NAMED_SLOTS(KORVATEL_PX_SLOT_NAME)};
#undef KORVATEL_PX_SLOT_NAME

// Turns an enum value into an array position, which needs values that start at 0 and have no gaps.
template <typename Enum>
constexpr std::size_t Index(Enum value)
{
    return static_cast<std::size_t>(value);
}

std::string KeyText(std::int32_t key)
{
    return App::IsUnset(key) ? "<blank>" : std::to_string(key);
}

}  // namespace

// Creates one saver per name in list order, so namedSlots[Index(slot)] exists before any type is
// set.
PxRecordsVariantData::PxRecordsVariantData()
{
    namedSlots.reserve(Index(NamedSlot::Count));
    for (const char* name : NamedSlotNames)
        namedSlots.emplace_back(name);
}

// Copies the whole object and then calls Clear() on the copy alone, so this object is left as it
// was. The caller owns the result.
std::unique_ptr<PxRecordsVariantData> PxRecordsVariantData::CopyDefinitions() const
{
    std::unique_ptr<PxRecordsVariantData> copy(new PxRecordsVariantData(*this));
    copy->Clear();
    return copy;
}

void PxRecordsVariantData::SetDataType(DataTypeTable table, std::int32_t key, std::int32_t dataType)
{
    Changed();
    dataTypeTables[Index(table)].insert_or_assign(key, dataType);
}

std::int32_t PxRecordsVariantData::GetDataType(DataTypeTable table, std::int32_t key)
{
    return LookupDataType(dataTypeTables[Index(table)], DataTypeTexts[Index(table)].kind, key);
}

void PxRecordsVariantData::SetReference(ReferenceTable table, std::int32_t key, std::int32_t value)
{
    Changed();
    // Remembers the reference of the first vessel registered. A flag marks it, not a special
    // value, so any reference can be first, and later calls change the table but not
    // firstVesselTRS.
    if (table == ReferenceTable::VesselTRS && !vesselRegistered) {
        vesselRegistered = true;
        firstVesselTRS = value;
    }
    referenceTables[Index(table)].insert_or_assign(key, value);
}

std::int32_t PxRecordsVariantData::GetReference(ReferenceTable table, std::int32_t key)
{
    const ReferenceTableTexts& texts = ReferenceTexts[Index(table)];
    return LookupReference(referenceTables[Index(table)], texts.first, texts.second, key);
}

// Slots count from 1 and are stored from 0, so slot 1 goes to the first table. A slot out of range
// is dropped without a message, though Changed() has run by then.
void PxRecordsVariantData::SetSlotReference(SlotArray array, std::int32_t key, std::int32_t slot, std::int32_t value)
{
    Changed();
    if (slot < 1 || slot > SlotTexts[Index(array)].slots)
        return;
    slotArrays[Index(array)][static_cast<std::size_t>(slot - 1)].insert_or_assign(key, value);
}

std::int32_t PxRecordsVariantData::GetSlotReference(SlotArray array, std::int32_t key, std::int32_t slot)
{
    const SlotArrayTexts& texts = SlotTexts[Index(array)];
    // An out-of-range slot is looked up in this empty table, so it takes the usual path for a
    // missing key: a message and 0.
    static const Table none;
    const Table& table =
        slot >= 1 && slot <= texts.slots ? slotArrays[Index(array)][static_cast<std::size_t>(slot - 1)] : none;
    return LookupReference(table, texts.first, texts.second, key);
}

// Stores the type of a named slot and, for the two preplot slots, also expects it to be numeric.
void PxRecordsVariantData::SetSavedDataType(NamedSlot slot, std::int32_t dataType)
{
    Changed();
    const char* numericName = nullptr;
    if (slot == NamedSlot::PreplotPointNumber) {
        // Point numbers declared as Text are read as numbers all the same.
        if (dataType == Px11::TextType)
            dataType = Px11::FloatType;
        numericName = "preplot number";
    } else if (slot == NamedSlot::PreplotDistanceInterval) {
        numericName = "preplot distance interval";
    }
    // Stored before the test, so a type that is not numeric remains in the slot after the message.
    namedSlots[Index(slot)].SetDataType(dataType);
    if (numericName != nullptr && !Px11::IsNumericDataType(dataType))
        Report([&] {
            return std::string("Expected numeric data type for ") + numericName + ", but was " +
                   Px11::GetDataTypeName(dataType);
        });
}

std::int32_t PxRecordsVariantData::GetSavedDataType(NamedSlot slot)
{
    const DataTypeSaver& saver = namedSlots[Index(slot)];
    const std::int32_t dataType = saver.GetDataType();
    // The streamer steering angular offset may be missing, so its 0 is returned without a message.
    if (dataType == 0 && slot != NamedSlot::StreamerSteeringAngularOffset)
        Report([&] { return "Cannot find data type for " + saver.GetName(); });
    return dataType;
}

// The axis order counts from 1 to AxisOrders; any other order is ignored without a message.
void PxRecordsVariantData::SetCRSAxisDataType(std::int32_t crs, std::int32_t order, std::int32_t dataType)
{
    Changed();
    if (order < 1 || order > AxisOrders)
        return;
    crsAxisDataTypes[static_cast<std::size_t>(order - 1)].insert_or_assign(crs, dataType);
}

void PxRecordsVariantData::SetCRSLatitudeAxis(std::int32_t crs, std::int32_t order, bool latitude)
{
    Changed();
    // Setting false removes the pair, so a CRS defined again does not keep a latitude axis from
    // its earlier definition.
    if (latitude)
        latitudeAxes.insert({crs, order});
    else
        latitudeAxes.erase({crs, order});
}

// Tells an axis that the CRS does not have from one whose type is missing. With 2 dimensions,
// order 3 returns 0 silently, while order 2 without an entry is reported.
std::int32_t PxRecordsVariantData::GetCRSAxisDataType(std::int32_t crs, std::int32_t order)
{
    if (order >= 1 && order <= AxisOrders) {
        const Table& table = crsAxisDataTypes[static_cast<std::size_t>(order - 1)];
        if (const auto found = table.find(crs); found != table.end())
            return found->second;
    }
    const std::int32_t dimensions = GetCRSDimensions(crs);
    if (dimensions < order)
        return 0;
    Report([&] {
        return "Cannot find data type for CRSREF " + std::to_string(crs) + " coord order " + std::to_string(order);
    });
    return 0;
}

// Stores the data type of the unit, not the unit itself. The result of the unit lookup is passed
// on unchecked, 0 included.
void PxRecordsVariantData::SetGunVolumeUnit(std::int32_t gunArray, std::int32_t unitRef)
{
    SetGunVolumeDataType(gunArray, GetUnitDataType(unitRef));
}

void PxRecordsVariantData::SetMagneticVariationCRS(std::int32_t crs)
{
    // The flag beside the value lets GetOptional tell a reference of 0 from one that was not set.
    Changed();
    magneticVariationCRS = {true, crs};
}

std::int32_t PxRecordsVariantData::GetMagneticVariationCRS()
{
    return GetOptional(magneticVariationCRS, "Cannot find CRSREF for magnetic variation");
}

void PxRecordsVariantData::SetTidalDatumTRS(std::int32_t trs)
{
    Changed();
    tidalDatumTRS = {true, trs};
}

std::int32_t PxRecordsVariantData::GetTidalDatumTRS()
{
    return GetOptional(tidalDatumTRS, "Cannot find TRSREF for tidal datum");
}

// Returns the kept entry itself or null. The pointer leads into positionLookups, so it should not
// be held across a later KeepPositionLookups call.
PxRecordsVariantData::PositionLookups* PxRecordsVariantData::FindPositionLookups(SlotArray crsSlots,
                                                                                 std::int32_t recordType)
{
    for (KeptPositionLookups& kept : positionLookups) {
        // The message-text mode is part of the key: lookups kept in one mode are not found in the
        // other and get an entry of their own.
        if (kept.crsSlots == crsSlots && kept.recordType == recordType && kept.withTexts == KeepsMessageTexts())
            return &kept.lookups;
    }
    return nullptr;
}

PxRecordsVariantData::PositionLookups& PxRecordsVariantData::KeepPositionLookups(SlotArray crsSlots,
                                                                                 std::int32_t recordType,
                                                                                 PositionLookups lookups)
{
    // Replacing an existing entry keeps one entry per key; otherwise the search above would go on
    // returning the older one.
    if (PositionLookups* kept = FindPositionLookups(crsSlots, recordType)) {
        *kept = std::move(lookups);
        return *kept;
    }
    positionLookups.push_back({crsSlots, recordType, KeepsMessageTexts(), std::move(lookups)});
    return positionLookups.back().lookups;
}

// A blank key gets its own message, so it is not searched for as if it were a number. A stored
// type of 0 is returned without a message.
std::int32_t PxRecordsVariantData::LookupDataType(const Table& table, const char* kindText, std::int32_t key)
{
    if (App::IsUnset(key)) {
        Report([&] { return std::string(kindText) + " is blank"; });
        return 0;
    }
    if (const auto found = table.find(key); found != table.end())
        return found->second;
    Report([&] { return std::string("Cannot find data type for ") + kindText + " " + std::to_string(key); });
    return 0;
}

// Unlike LookupDataType, a blank key is searched for like any other; if it is not found, KeyText
// shows it as <blank>.
std::int32_t PxRecordsVariantData::LookupReference(const Table& table, const char* firstText, const char* secondText,
                                                   std::int32_t key)
{
    if (const auto found = table.find(key); found != table.end())
        return found->second;
    Report([&] { return std::string("Cannot find ") + firstText + " for " + secondText + " " + KeyText(key); });
    return 0;
}

std::int32_t PxRecordsVariantData::GetOptional(const OptionalReference& reference, const char* message)
{
    if (reference.set)
        return reference.value;
    Report([&] { return message; });
    return 0;
}

}  // namespace Domain
