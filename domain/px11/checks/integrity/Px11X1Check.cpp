/*
 * Files S1 and R1 positions by acquisition point number and checks the source and receiver ends of
 * relation records against them. Each position, whether a full record or a small copy, is cut down
 * to the same five fields, its names become numbers from one shared name table, and it is appended
 * to the source or the receiver list. The hash table over a list is brought up to date only when a
 * point is looked up, so a check sees the positions added before it. A check then follows the
 * chain of positions sharing the point number and appends a message for each disagreement.
 */
#include "domain/px11/checks/integrity/Px11X1Check.h"

#include "domain/px11/checks/integrity/Px11RelationPosition.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/px11/header/Px11EntitiesP1.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Domain {

namespace {

// Must be a power of two: SlotIndex masks with the size less one, and Grow only doubles it.
constexpr std::size_t InitialSlots = 1024;
constexpr int NeighbourBits = 6;
constexpr double WholePointLimit = 9.0e18;  // within a 64-bit integer

// 0 and -0 are one point number.
std::uint64_t PointKey(double pointNumber)
{
    // Comparing bits instead of values also lets a NaN find its own slot again, which == would
    // not.
    return std::bit_cast<std::uint64_t>(pointNumber == 0.0 ? 0.0 : pointNumber);
}

// The fields of a position that the relation check files.
struct PositionFields {
    // The name views borrow the text of the record or copy they came from, so the fields must not
    // outlive it.
    double pointNumber = 0.0;
    std::string_view lineName;
    std::int32_t indexNumber = 0;
    std::int32_t objectReference = 0;
    std::string_view objectName;
};

PositionFields FieldsOf(const Px11::P1_ReceiverPositionRecord& position)
{
    return {position.AcquisitionPointNumber.GetValue(), position.AcquisitionLineName, position.IndexNumber,
            position.ObjectReferenceNumber, position.ObjectShortName};
}

// An S1 without object numbers files the integer null as its OBJREF, one without
// object names the empty name.
PositionFields FieldsOf(const Px11::P1_FiredEnergySourcePositionRecord& position)
{
    // Of several objects only the first is filed: numbers 5 and 7 give OBJREF 5.
    return {position.AcquisitionPointNumber.GetValue(), position.AcquisitionLineName, position.IndexNumber,
            position.ObjectRefNumber.empty() ? App::UnsetIntegerValue : position.ObjectRefNumber.front(),
            position.ObjectShortName.empty() ? std::string_view() : std::string_view(position.ObjectShortName.front())};
}

PositionFields FieldsOf(const Px11RelationPosition& position)
{
    return {position.pointNumber, position.LineName(), position.indexNumber, position.objectReference,
            position.ObjectName()};
}

// Both lengths are tested before anything is written, so a refused copy is left as it was. A name
// of 30 characters fits, one of 31 does not.
bool TakeFields(const PositionFields& fields, Px11RelationPosition& position)
{
    if (fields.lineName.size() > Px11RelationPosition::NameSize ||
        fields.objectName.size() > Px11RelationPosition::NameSize)
        return false;
    position.pointNumber = fields.pointNumber;
    position.indexNumber = fields.indexNumber;
    position.objectReference = fields.objectReference;
    position.lineNameLength = static_cast<std::uint8_t>(fields.lineName.size());
    position.objectNameLength = static_cast<std::uint8_t>(fields.objectName.size());
    // No terminator is written; the stored lengths alone mark where the names end.
    std::copy(fields.lineName.begin(), fields.lineName.end(), position.lineName);
    std::copy(fields.objectName.begin(), fields.objectName.end(), position.objectName);
    return true;
}

}  // namespace

bool Px11RelationPosition::Take(const Px11::P1_ReceiverPositionRecord& position)
{
    return TakeFields(FieldsOf(position), *this);
}

bool Px11RelationPosition::Take(const Px11::P1_FiredEnergySourcePositionRecord& position)
{
    return TakeFields(FieldsOf(position), *this);
}

Px11X1Check::Px11X1Check() = default;

Px11X1Check::~Px11X1Check() = default;

Px11X1Check::PositionList::PositionList() : m_Slots(InitialSlots) {}

// Returns the slot that holds the point number or, if there is none, the empty slot where it
// belongs; the caller tells them apart by the sign of first. The probe ends because File keeps at
// least half of the slots empty.
std::size_t Px11X1Check::PositionList::SlotIndex(double pointNumber) const
{
    const auto mix = [](std::uint64_t value) {
        value ^= value >> 33;
        value *= 0xff51afd7ed558ccdULL;
        return value ^ (value >> 33);
    };
    const std::uint64_t key = PointKey(pointNumber);
    // A whole point number keeps its place in a run of 64 neighbours; the runs, and
    // every other number, are spread by mixing all their bits.
    std::uint64_t hash = 0;
    // NaN and the infinities fail the limit test, so the integer conversion below only gets values
    // it can hold.
    if (std::fabs(pointNumber) < WholePointLimit && pointNumber == std::trunc(pointNumber)) {
        // The signed step is needed because converting a negative double straight to an unsigned
        // type is undefined.
        const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(pointNumber));
        // Points 1000 and 1001 both belong to run 15 and take places 40 and 41 in it, so they
        // start probing in adjacent slots; 1024 opens run 16 at place 0.
        hash = (mix(whole >> NeighbourBits) << NeighbourBits) | (whole & ((1u << NeighbourBits) - 1));
    } else {
        hash = mix(key);
    }
    const std::size_t mask = m_Slots.size() - 1;
    std::size_t index = static_cast<std::size_t>(hash) & mask;
    while (m_Slots[index].first >= 0 && PointKey(m_Slots[index].pointNumber) != key)
        index = (index + 1) & mask;
    return index;
}

void Px11X1Check::PositionList::Grow() const
{
    std::vector<Slot> old(m_Slots.size() * 2);
    // The larger empty table must be in place before refilling, as SlotIndex works on m_Slots and
    // its size. The chains live in the positions and need no change.
    old.swap(m_Slots);
    for (const Slot& slot : old)
        if (slot.first >= 0)
            m_Slots[SlotIndex(slot.pointNumber)] = slot;
}

void Px11X1Check::PositionList::Add(double pointNumber, const PosRecDetails& details)
{
    // Position numbers are 32-bit and a negative one means none, so the list takes no more at the
    // largest count.
    if (m_Count == std::numeric_limits<std::int32_t>::max())
        return;
    const std::int32_t number = m_Count;
    // True when the number opens a new block, which needs BlockSize to be a power of two. Full
    // blocks stay where they are as the list grows.
    if ((number & (BlockSize - 1)) == 0)
        m_Blocks.push_back(std::make_unique<Position[]>(BlockSize));
    ++m_Count;
    Position& added = At(number);
    added.pointNumber = pointNumber;
    added.details = details;
    added.details.next = -1;
}

// Appends to the tail of the chain, so positions with one point number stay in the order they were
// added. If numbers 4 and 9 share a point, the slot goes from first 4, last 4 to first 4, last 9,
// and position 4 links to 9.
void Px11X1Check::PositionList::File(std::int32_t number) const
{
    const double pointNumber = At(number).pointNumber;
    Slot* slot = &m_Slots[SlotIndex(pointNumber)];
    if (slot->first >= 0) {
        At(slot->last).details.next = number;
        slot->last = number;
        return;
    }
    // Counts distinct point numbers, not positions: with 1024 slots the 512th still fits and the
    // 513th doubles the table first.
    if (2 * (m_UsedSlots + 1) > m_Slots.size()) {
        Grow();
        // Grow has replaced the slots, so the earlier pointer is dead and the place must be found
        // again.
        slot = &m_Slots[SlotIndex(pointNumber)];
    }
    *slot = {pointNumber, number, number};
    ++m_UsedSlots;
}

void Px11X1Check::PositionList::FileNewPositions() const
{
    // m_Filed keeps its place between calls, so each position is filed once and adding may go on
    // after a lookup.
    for (; m_Filed < m_Count; ++m_Filed)
        File(m_Filed);
}

// Negative when no position has the point number. Although const, it writes to the table while
// positions wait to be filed, so such calls on one list must not overlap.
std::int32_t Px11X1Check::PositionList::First(double pointNumber) const
{
    FileNewPositions();
    return m_Slots[SlotIndex(pointNumber)].first;
}

std::int32_t Px11X1Check::Intern(std::string_view name, LastName& last)
{
    // Neighbouring positions often repeat a name, and this spares them the table lookup. The sign
    // test keeps a cache not yet filled from matching an empty name.
    if (last.number >= 0 && last.text == name)
        return last.number;
    std::int32_t number = 0;
    if (const auto found = m_Names.find(name); found != m_Names.end()) {
        number = found->second;
    } else {
        number = static_cast<std::int32_t>(m_NameTexts.size());
        // The number is the name's index in m_NameTexts, which points at the key inside m_Names;
        // that table must therefore keep its keys in place as it grows.
        m_NameTexts.push_back(&m_Names.emplace(std::string(name), number).first->first);
    }
    last.text.assign(name);
    last.number = number;
    return number;
}

std::int32_t Px11X1Check::FindName(const std::string& name) const
{
    const auto found = m_Names.find(name);
    return found == m_Names.end() ? -1 : found->second;
}

// Sources and receivers have separate last names, so mixing the two kinds does not spoil the
// shortcut in Intern.
template <typename Position>
void Px11X1Check::AddPosition(const Position& position, bool source)
{
    const PositionFields fields = FieldsOf(position);
    PosRecDetails details;
    details.lineName = Intern(fields.lineName, source ? m_SourceLineName : m_ReceiverLineName);
    details.indexNumber = fields.indexNumber;
    details.objectReference = fields.objectReference;
    details.objectName = Intern(fields.objectName, source ? m_SourceObjectName : m_ReceiverObjectName);
    (source ? m_SourceRecords : m_ReceiverRecords).Add(fields.pointNumber, details);
}

void Px11X1Check::AddSourceRecord(const Px11::P1_FiredEnergySourcePositionRecord& position)
{
    AddPosition(position, true);
}

void Px11X1Check::AddReceiverRecord(const Px11::P1_ReceiverPositionRecord& position)
{
    AddPosition(position, false);
}

void Px11X1Check::AddSourcePosition(const Px11RelationPosition& position) { AddPosition(position, true); }

void Px11X1Check::AddReceiverPosition(const Px11RelationPosition& position) { AddPosition(position, false); }

// Messages are appended and not cleared, and the result is whether the list is empty, so the
// caller must pass an empty one. Only the two end points of the receiver range are looked up, not
// those between.
bool Px11X1Check::CheckReceiverRelation(const Px11::P1_ReceiverRelationRecord& relation,
                                        std::vector<std::string>& messages) const
{
    MatchPositionRecord(m_SourceRecords, relation.SourceAcqPointNumber.GetValue(), relation.SourceAcquisitionLineName,
                        relation.SourceIndexNumber, relation.SourceRefNumber, 11, "Source Ref Number",
                        relation.SourceShortName, 12, "Source Short Name", "S1", messages);
    for (const auto& [pointNumber, label] : {std::pair{relation.FromReceiverAcqPointNumber.GetValue(), "\"from\" R1"},
                                             std::pair{relation.ToReceiverAcqPointNumber.GetValue(), "\"to\" R1"}}) {
        MatchPositionRecord(m_ReceiverRecords, pointNumber, relation.ReceiverAcquisitionLineName,
                            relation.ReceiverIndexNumber, relation.ReceiverTypeReferenceNumber, 20,
                            "Receiver Type Reference Number", relation.ReceiverTypeShortName, 21,
                            "Receiver Type Short Name", label, messages);
    }
    return messages.empty();
}

bool Px11X1Check::CheckSourceRelation(const Px11::P1_SourceRelationRecord& relation,
                                      std::vector<std::string>& messages) const
{
    MatchPositionRecord(m_ReceiverRecords, relation.ReceiverAcqPointNumber.GetValue(),
                        relation.ReceiverAcquisitionLineName, relation.ReceiverIndexNumber,
                        relation.ReceiverTypeReferenceNumber, 11, "Receiver Type Reference Number",
                        relation.ReceiverTypeShortName, 12, "Receiver Type Short Name", "R1", messages);
    for (const auto& [pointNumber, label] : {std::pair{relation.FromSourceAcqPointNumber.GetValue(), "\"from\" S1"},
                                             std::pair{relation.ToSourceAcqPointNumber.GetValue(), "\"to\" S1"}}) {
        MatchPositionRecord(m_SourceRecords, pointNumber, relation.SourceAcquisitionLineName,
                            relation.SourceIndexNumber, relation.SourceRefNumber, 20, "Source Ref Number",
                            relation.SourceShortName, 21, "Source Short Name", label, messages);
    }
    return messages.empty();
}

// Point number, line name and index number select the position; the object number and name are
// then compared with it, and both may be reported. The field numbers and titles serve only the
// message text.
void Px11X1Check::MatchPositionRecord(const PositionList& candidates, double pointNumber,
                                      const std::string& lineName, std::int32_t indexNumber,
                                      std::int32_t objectReference, std::int32_t objectReferenceField,
                                      const char* objectReferenceTitle, const std::string& objectName,
                                      std::int32_t objectNameField, const char* objectNameTitle, const char* label,
                                      std::vector<std::string>& messages) const
{
    // A line name that no position has matches none.
    const std::int32_t line = FindName(lineName);
    // Interned names let the loop compare lines as integers, and an unknown line skips the lookup
    // altogether.
    for (std::int32_t index = line < 0 ? -1 : candidates.First(pointNumber); index >= 0;
         index = candidates[index].next) {
        const PosRecDetails& candidate = candidates[index];
        if (candidate.lineName != line || candidate.indexNumber != indexNumber)
            continue;
        if (candidate.objectReference != objectReference) {
            messages.push_back("OBJREF given in field " + std::to_string(objectReferenceField) + " " +
                               objectReferenceTitle + " is " + std::to_string(objectReference) +
                               " but OBJREF in matching " + label + " record is " +
                               std::to_string(candidate.objectReference));
        }
        const std::string& candidateName = Name(candidate.objectName);
        if (candidateName != objectName) {
            messages.push_back("OBJNAME given in field " + std::to_string(objectNameField) + " " + objectNameTitle +
                               " is " + objectName + " but OBJNAME in matching " + label + " record is " +
                               candidateName);
        }
        // The first match in order of adding decides; later positions with the same three keys are
        // not compared.
        return;
    }
    // Also reached when the point exists but only under another line name or index number.
    messages.push_back(std::string("unable to find ") + label + " record at acquisition point number " +
                       Utils::FloatToStr(pointNumber));
}

}  // namespace Domain
