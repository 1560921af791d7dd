#pragma once
// Screen colours (0x00BBGGRR) to DXF colour indexes (group 62, 0 to 255): the index
// whose palette colour is nearest. A table remembers the colour most recently resolved
// to each index, so repeated requests of one output skip the search.

#include <array>
#include <bitset>
#include <cstdint>

namespace App {

struct RGBcol {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;

    RGBcol() = default;
    RGBcol(std::int32_t r, std::int32_t g, std::int32_t b) : red(r), green(g), blue(b) {}
    // Red is the lowest byte, then green, then blue; the top byte is ignored.
    static RGBcol FromScreenColour(std::uint32_t colour);

    bool operator==(const RGBcol&) const = default;
    // Squared Euclidean distance, 0 to 195075.
    std::int32_t Distance(const RGBcol& other) const;
};

class DXFColourTable {
public:
    DXFColourTable();
    DXFColourTable(const DXFColourTable&) = delete;
    DXFColourTable& operator=(const DXFColourTable&) = delete;

    // Nearest palette index; ties go to the lowest index (so pure colours give 1 to 7,
    // never their duplicates 10, 50, 90, ...).
    int GetColourIndex(std::uint32_t screenColour);

private:
    std::array<RGBcol, 256> palette;
    std::array<RGBcol, 256> cache;
    std::bitset<256> cached;
};

}  // namespace App
