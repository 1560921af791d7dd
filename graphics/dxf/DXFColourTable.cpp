/*
 * Finds the DXF palette index closest to a screen colour. The constructor copies the palette, and
 * GetColourIndex looks among the remembered colours before it measures distances to the palette
 * entries. A colour is remembered only under the index the search gave it, so a hit returns what
 * the search would.
 */
#include "graphics/dxf/DXFColourTable.h"

#include "graphics/dxf/DXFPalette.h"

namespace App {

RGBcol RGBcol::FromScreenColour(std::uint32_t colour)
{
    // 0x8CD5F7 gives red 247, green 213 and blue 140.
    return RGBcol(static_cast<std::int32_t>(colour & 0xFF), static_cast<std::int32_t>((colour >> 8) & 0xFF),
                  static_cast<std::int32_t>((colour >> 16) & 0xFF));
}

std::int32_t RGBcol::Distance(const RGBcol& other) const
{
    const std::int32_t dr = red - other.red;
    const std::int32_t dg = green - other.green;
    const std::int32_t db = blue - other.blue;
    return dr * dr + dg * dg + db * db;
}

DXFColourTable::DXFColourTable()
{
    for (int index = 0; index < DXFPaletteSize; ++index) {
        const PaletteEntry& entry = DXFPalette[index];
        palette[index] = RGBcol(entry.red, entry.green, entry.blue);
    }
}

int DXFColourTable::GetColourIndex(std::uint32_t screenColour)
{
    const RGBcol colour = RGBcol::FromScreenColour(screenColour);
    // The cached bit is needed because unused slots hold black and would match a black request.
    for (int index = 0; index < DXFPaletteSize; ++index)
        if (cached[index] && cache[index] == colour)
            return index;

    int best = 0;
    std::int32_t bestDistance = colour.Distance(palette[0]);
    for (int index = 0; index < DXFPaletteSize && bestDistance != 0; ++index) {
        const std::int32_t distance = colour.Distance(palette[index]);
        // Strictly less, so the lowest index is kept among equal distances.
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    cache[best] = colour;
    cached[best] = true;
    return best;
}

}  // namespace App
