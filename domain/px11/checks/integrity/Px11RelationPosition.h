#pragma once
// What the relation check keeps of an S1 or R1 position record, in a small plain copy:
// the reader's workers make it while the record is fresh in their cache, and the
// reader files it in line order without touching the record again.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Domain::Px11 {
class P1_FiredEnergySourcePositionRecord;
class P1_ReceiverPositionRecord;
}  // namespace Domain::Px11

namespace Domain {

struct Px11RelationPosition {
    // Longer names are not copied: such a record is filed from itself.
    static constexpr std::size_t NameSize = 30;

    double pointNumber = 0.0;
    std::int32_t indexNumber = 0;
    // An S1 without object numbers has the integer null.
    std::int32_t objectReference = 0;
    std::uint8_t lineNameLength = 0;
    std::uint8_t objectNameLength = 0;
    char lineName[NameSize] = {};
    char objectName[NameSize] = {};

    std::string_view LineName() const { return {lineName, lineNameLength}; }
    std::string_view ObjectName() const { return {objectName, objectNameLength}; }

    // False when a name does not fit.
    bool Take(const Px11::P1_ReceiverPositionRecord& position);
    bool Take(const Px11::P1_FiredEnergySourcePositionRecord& position);
};

}  // namespace Domain
