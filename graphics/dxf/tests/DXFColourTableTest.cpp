/*
 * Checks the lookup that turns a screen colour into a DXF colour index, and the palette rows
 * behind it. Expected colours are written as RRGGBB and have red and blue swapped before they
 * reach the lookup. The cases pin the nearest match, ties, byte order and repeated lookups on one
 * table.
 */
#include "graphics/dxf/DXFColourTable.h"
#include "graphics/dxf/DXFPalette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Screen colours are 0x00BBGGRR; the cases below are written as RRGGBB.
std::uint32_t Screen(std::uint32_t rrggbb)
{
    // Red and blue change places and green stays: 0xFF8000 becomes 0x000080FF.
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

TEST(DXFColourTable, PaletteHoldsThePublishedRows)
{
    const struct {
        int index;
        std::uint32_t rrggbb;
    } rows[] = {{0, 0x000000},   {8, 0x414141},   {9, 0x808080},   {10, 0xFF0000},  {11, 0xFFAAAA},
                {19, 0x4F3535},  {21, 0xFFBFAA},  {28, 0x4F1300},  {31, 0xFFD4AA},  {53, 0xBDBD7E},
                {240, 0xFF003F}, {249, 0x4F353B}, {250, 0x333333}, {254, 0xBEBEBE}, {255, 0xFFFFFF}};
    for (const auto& row : rows) {
        const App::PaletteEntry& entry = App::DXFPalette[row.index];
        EXPECT_EQ((entry.red << 16) | (entry.green << 8) | entry.blue, static_cast<int>(row.rrggbb)) << row.index;
    }
}

TEST(DXFColourTable, ResolvesNearestIndexWithLowestIndexWinningTies)
{
    // Entry 10 is also pure red and entry 255 also white, yet 1 and 7 win as the lower indices.
    // 0x191919 lies 3 x 25² = 1875 from black and 3 x 26² = 2028 from entry 250 (0x333333); for
    // 0x1A1A1A the two distances change places.
    const struct {
        std::uint32_t rrggbb;
        int index;
    } cases[] = {
        {0xFF0000, 1}, {0xFFFF00, 2}, {0x00FF00, 3}, {0x00FFFF, 4}, {0x0000FF, 5}, {0xFF00FF, 6},
        {0xFFFFFF, 7}, {0x000000, 0}, {0x191919, 0}, {0x1A1A1A, 250}, {0x808080, 9}, {0xC0C0C0, 254},
        {0xC8C8C8, 254}, {0x646464, 252}, {0xFF8000, 30}, {0xBDBD00, 52},
    };
    App::DXFColourTable table;
    for (const auto& c : cases)
        EXPECT_EQ(table.GetColourIndex(Screen(c.rrggbb)), c.index) << std::hex << c.rrggbb;
}

TEST(DXFColourTable, ScreenColourIsBlueGreenRedWithTopByteIgnored)
{
    App::DXFColourTable table;
    EXPECT_EQ(table.GetColourIndex(0x000000FF), 1);  // red in the lowest byte
    EXPECT_EQ(table.GetColourIndex(0x00FF0000), 5);  // blue in the third byte
    EXPECT_EQ(table.GetColourIndex(0xFF0000FF), 1);
    EXPECT_EQ(table.GetColourIndex(0x7F00FF00), 3);
    EXPECT_EQ(App::RGBcol::FromScreenColour(0xAB123456), App::RGBcol(0x56, 0x34, 0x12));
}

TEST(DXFColourTable, RepeatedColourKeepsItsIndexAfterAnotherColourTookThatIndex)
{
    // Entry 9 equals a and lies 3 x 2² = 12 from b, so both share an index. Asking for a again
    // after b must still give it.
    App::DXFColourTable table;
    const std::uint32_t a = Screen(0x808080);
    const std::uint32_t b = Screen(0x7E7E7E);  // also nearest to index 9
    const int first = table.GetColourIndex(a);
    EXPECT_EQ(table.GetColourIndex(b), first);
    EXPECT_EQ(table.GetColourIndex(a), first);
    EXPECT_EQ(table.GetColourIndex(a), first);
}

TEST(DXFColourTable, DistanceIsSquaredEuclidean)
{
    EXPECT_EQ(App::RGBcol(0, 0, 0).Distance(App::RGBcol(255, 255, 255)), 195075);
    EXPECT_EQ(App::RGBcol(1, 2, 3).Distance(App::RGBcol(4, 6, 3)), 25);
}

}  // namespace
