#include "app/Cp1252.h"

#include "app/StringUtils.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Utils {
namespace {

// Code points of bytes 0x80..0x9F; the undefined bytes keep their C1 value.
constexpr std::array<char32_t, 32> HighControlBlock{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t ByteToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlBlock[byte - 0x80U];
    return byte;
}

// The byte of a code point, or -1 when Windows-1252 has none.
int CodePointToByte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (std::size_t i = 0; i < HighControlBlock.size(); ++i) {
        if (HighControlBlock[i] == code)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Decodes one character; false for an invalid byte (pos then moves past it).
bool NextCharacter(std::string_view text, std::size_t& pos, char32_t& code)
{
    const std::size_t before = pos;
    code = Utf8Next(text, pos);
    // Utf8Next passes an invalid byte on as its own value after moving one byte;
    // a valid character of 0x80..0xFF always takes two bytes.
    return !(pos - before == 1 && code >= 0x80);
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    AppendCp1252AsUtf8(text, bytes);
    return text;
}

namespace {

// Bytes below 0x80 from start on, eight at a time while no high bit is set.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t start)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    std::size_t end = start;
    for (std::uint64_t word = 0; end + sizeof word <= bytes.size(); end += sizeof word) {
        std::memcpy(&word, bytes.data() + end, sizeof word);
        if ((word & HighBits) != 0)
            break;
    }
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
        ++end;
    return end;
}

}  // namespace

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = AsciiRunEnd(bytes, start);
        out.append(bytes.data() + start, end - start);
        if (end == bytes.size())
            return;
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(bytes[end])));
        start = end + 1;
    }
}

std::string Utf8ToCp1252(std::string_view text, char replacement, std::size_t* unmappedCount)
{
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t unmapped = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs of ASCII, most of every exchange file, are copied whole.
        const std::size_t end = AsciiRunEnd(text, pos);
        bytes.append(text.data() + pos, end - pos);
        pos = end;
        if (pos == text.size())
            break;
        char32_t code = 0;
        const bool valid = NextCharacter(text, pos, code);
        const int byte = valid ? CodePointToByte(code) : -1;
        if (byte < 0) {
            bytes += replacement;
            ++unmapped;
        } else {
            bytes += static_cast<char>(byte);
        }
    }
    if (unmappedCount != nullptr)
        *unmappedCount = unmapped;
    return bytes;
}

bool IsAscii(std::string_view text) { return AsciiRunEnd(text, 0) == text.size(); }

bool IsCp1252Encodable(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = 0;
        if (!NextCharacter(text, pos, code) || CodePointToByte(code) < 0)
            return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = 0;
        if (!NextCharacter(text, pos, code))
            return false;
    }
    return true;
}

}  // namespace Utils
