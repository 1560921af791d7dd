#pragma once
// NADCON grid files written by the tests, byte by byte in the file layout.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NadconTest {

struct GridSpec {
    int columns = 24;
    int rows = 4;
    float xmin = -100.0f;
    float dx = 0.25f;
    float ymin = 30.0f;
    float dy = 0.25f;
    // (row, column) -> arc-seconds.
    std::function<float(int, int)> value;
};

inline void PutWord(std::vector<char>& bytes, std::size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(word >> (8 * i));
}

// A NADCON grid file: records of (columns + 1) x 4 bytes, record 0 the header,
// record r + 1 grid row r after one word that readers skip; little-endian.
inline std::vector<char> GridBytes(const GridSpec& g)
{
    const std::size_t record = (static_cast<std::size_t>(g.columns) + 1) * 4;
    std::vector<char> bytes(record * (static_cast<std::size_t>(g.rows) + 1), 0);
    const std::string id = "NADCON TEST GRID";
    std::copy(id.begin(), id.end(), bytes.begin());
    const std::string program = "NADGRD  ";
    std::copy(program.begin(), program.end(), bytes.begin() + 56);
    PutWord(bytes, 64, static_cast<std::uint32_t>(g.columns));
    PutWord(bytes, 68, static_cast<std::uint32_t>(g.rows));
    PutWord(bytes, 72, 1);
    PutWord(bytes, 76, std::bit_cast<std::uint32_t>(g.xmin));
    PutWord(bytes, 80, std::bit_cast<std::uint32_t>(g.dx));
    PutWord(bytes, 84, std::bit_cast<std::uint32_t>(g.ymin));
    PutWord(bytes, 88, std::bit_cast<std::uint32_t>(g.dy));
    PutWord(bytes, 92, std::bit_cast<std::uint32_t>(0.0f));
    for (int r = 0; r < g.rows; ++r) {
        const std::size_t start = record * static_cast<std::size_t>(r + 1);
        PutWord(bytes, start, 0xDEADBEEF);
        for (int c = 0; c < g.columns; ++c)
            PutWord(bytes, start + 4 + 4 * static_cast<std::size_t>(c), std::bit_cast<std::uint32_t>(g.value(r, c)));
    }
    return bytes;
}

// Shifts linear in row and column, so bilinear interpolation is exact.
inline GridSpec LatitudeGrid()
{
    GridSpec g;
    g.value = [](int r, int c) { return 0.5f + 0.1f * r + 0.2f * c; };
    return g;
}

inline GridSpec LongitudeGrid()
{
    GridSpec g;
    g.value = [](int r, int c) { return 1.0f - 0.3f * r + 0.05f * c; };
    return g;
}

}  // namespace NadconTest
