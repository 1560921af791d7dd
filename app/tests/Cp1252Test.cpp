/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, together with the
 * helpers that validate, count, trim and fit UTF-8 text. Decoding keeps every byte value distinct,
 * so encoding the result must restore the original. Encoding can meet characters or broken
 * sequences that have no byte; these become a replacement character and are counted.
 */
#include "app/Cp1252.h"

#include "app/StringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Cp1252Test, DecodesTheHighBytes)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // Bytes 0x80 to 0x9F need a table, as 0x80 is U+20AC with three UTF-8 bytes. From 0xA0 up the
    // byte equals the code point, so 0xB0 is U+00B0.
    for (const auto& c : std::vector<Case>{{"\xB0", "\xC2\xB0"},            // degree sign
                                           {"\x80", "\xE2\x82\xAC"},        // euro sign
                                           {"\x92", "\xE2\x80\x99"},        // right single quote
                                           {"\x9F", "\xC5\xB8"},            // Y with diaeresis
                                           {"\xE9", "\xC3\xA9"},            // e acute
                                           {"\xFF", "\xC3\xBF"},
                                           {"\xA0", "\xC2\xA0"},
                                           {"plain ASCII", "plain ASCII"}}) {
        EXPECT_EQ(Utils::Cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utils::Utf8ToCp1252(c.utf8), c.bytes);
    }
}

TEST(Cp1252Test, UndefinedBytesDecodeWithoutLoss)
{
    // The code page assigns these five bytes no character, yet each must become one valid
    // character that encodes back to the same byte.
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        const std::string original(1, byte);
        const std::string text = Utils::Cp1252ToUtf8(original);
        EXPECT_TRUE(Utils::IsValidUtf8(text));
        EXPECT_EQ(Utils::Utf8Length(text), 1U);
        EXPECT_EQ(Utils::Utf8ToCp1252(text), original);
    }
}

TEST(Cp1252Test, EveryByteRoundTrips)
{
    std::string all;
    // The counter is an int because a char could not reach 256. The text starts with a zero byte,
    // so the functions must go by length, not by a terminator.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string text = Utils::Cp1252ToUtf8(all);
    EXPECT_TRUE(Utils::IsValidUtf8(text));
    EXPECT_EQ(Utils::Utf8Length(text), 256U);
    EXPECT_TRUE(Utils::IsCp1252Encodable(text));
    // Starts at a wrong value to show that the count is written even when it is zero.
    std::size_t unmapped = 99;
    EXPECT_EQ(Utils::Utf8ToCp1252(text, '?', &unmapped), all);
    EXPECT_EQ(unmapped, 0U);
}

TEST(Cp1252Test, ReplacesUnencodableAndInvalidInput)
{
    std::size_t unmapped = 0;
    // Greek alpha, an emoji, a lone continuation byte and a truncated sequence,
    // whose two bytes are two characters as Utf8Length counts them.
    const std::string text = "a\xCE\xB1" "b\xF0\x9F\x98\x80" "c\x80" "d\xE2\x82";
    // The five replacements stand for the alpha, the emoji as a whole, the lone 0x80, and 0xE2 and
    // 0x82 separately.
    EXPECT_EQ(Utils::Utf8ToCp1252(text, '?', &unmapped), "a?b?c?d??");
    EXPECT_EQ(unmapped, 5U);
    EXPECT_EQ(Utils::Utf8ToCp1252("\xCE\xB1", '_'), "_");
    EXPECT_FALSE(Utils::IsCp1252Encodable("\xCE\xB1"));
    EXPECT_FALSE(Utils::IsValidUtf8("\xC0\xAF"));  // overlong "/"
    EXPECT_FALSE(Utils::IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(Utils::IsValidUtf8("33\xC2\xB0 51' 24.480\" S"));
}

TEST(Cp1252Test, FixedColumnsCountCharactersAfterDecoding)
{
    // A P1/11 style field of 10 columns holding a degree sign, read and written back.
    const std::string onDisk = "52\xB0 10'   ";
    const std::string text = Utils::Cp1252ToUtf8(onDisk);
    // In UTF-8 the degree sign takes two bytes, so counting bytes would give 11 and shift the
    // columns after it.
    EXPECT_EQ(Utils::Utf8Length(text), onDisk.size());
    // Trimming leaves seven characters and fitting pads them back to ten, counted in characters.
    const std::string field = Utils::FitText(Utils::Trim(text), 10);
    EXPECT_EQ(Utils::Utf8ToCp1252(field), onDisk);
}

TEST(Cp1252Test, AsciiTextIsItsOwnEncodingAndLongRunsEncodeAlike)
{
    EXPECT_TRUE(Utils::IsAscii(""));
    EXPECT_TRUE(Utils::IsAscii("N1,1,1000,1,1001,500000.0,6000000.0"));
    // A high byte anywhere, also past the first eight, is found.
    EXPECT_FALSE(Utils::IsAscii("0123456789abcdef\xC2\xB0"));
    EXPECT_FALSE(Utils::IsAscii("\xC3\xB8"));
    const std::string text = "Bj\xC3\xB8rnafjorden 60\xC2\xB0N, block 7 of the North Sea survey";
    // Long ASCII runs follow both two-byte characters, so the copy must stay aligned after each
    // shrinks to one byte.
    EXPECT_EQ(Utils::Utf8ToCp1252(text), "Bj\xF8rnafjorden 60\xB0N, block 7 of the North Sea survey");
}

}  // namespace
