#pragma once
// The DXF colour index (ACI) palette in its published RGB form, generated from
// data/aci_palette.tsv by gen/generate_palette.py.

#include <array>
#include <cstdint>

namespace App {

struct PaletteEntry {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr int DXFPaletteSize = 256;

extern const std::array<PaletteEntry, DXFPaletteSize> DXFPalette;

}  // namespace App
