/*
 * Pins down the text helpers of Utils: reading and formatting numbers, splitting, padding, UTF-8
 * handling, case, escapes and fixed-column fields. Most tests run a table of inputs and expected
 * results, or a row of single calls, and name the input when a check fails. Several readers look
 * alike but differ in what they do with blanks, hexadecimal, trailing text and failure, so their
 * tests are best read side by side. Number tests are repeated under a locale with a decimal comma,
 * since the results must not depend on it. The fast paths for plain numbers and fixed output are
 * compared with the standard library over seeded random values.
 */
#include "app/StringUtils.h"

#include "app/AppTypes.h"
#include "app/PlainNumbers.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <clocale>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using TestSupport::CommaLocale;

// `value` counts only where isNumber is true; the refused rows carry 0 as a filler.
struct FloatCase {
    const char* text;
    bool isNumber;
    double value;
};

// Shared by the tests with and without the comma locale. Underflow and overflow are treated
// differently: "1e-400" reads as 0, while "1e400" is refused. A comma is neither a decimal point
// nor a thousands separator, and the words "inf" and "nan" are not numbers here.
const std::vector<FloatCase> FloatCases{
    {"12.5", true, 12.5},
    {"-12.5", true, -12.5},
    {"+3", true, 3.0},
    {"  7.25  ", true, 7.25},
    {"1.", true, 1.0},
    {".5", true, 0.5},
    {"1e3", true, 1000.0},
    {"-2.5E-2", true, -0.025},
    {"1e-400", true, 0.0},
    {"0.000", true, 0.0},
    {"6378137.000", true, 6378137.0},
    {"12,5", false, 0},
    {"1,000.5", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {".", false, 0},
    {"-", false, 0},
    {"e5", false, 0},
    {"1e", false, 0},
    {"1.2.3", false, 0},
    {"abc", false, 0},
    {"12abc", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
    {"0x10", false, 0},
    {"1e400", false, 0},
    {"--1", false, 0},
};

// The fallback -42.0 appears nowhere in the table, so a refused text cannot be mistaken for one
// that was read as 0.
void CheckFloatCases()
{
    for (const auto& c : FloatCases) {
        SCOPED_TRACE(c.text);
        const double read = Utils::StrToFloatDef(c.text, -42.0);
        if (c.isNumber)
            EXPECT_DOUBLE_EQ(read, c.value);
        else
            EXPECT_EQ(read, -42.0);
    }
}

TEST(StringUtilsTest, ReadsNumbersWithPointOnly)
{
    CheckFloatCases();
}

TEST(StringUtilsTest, ReadsNumbersWithPointUnderCommaLocale)
{
    // The object has to live until the checks are done, as it stands for the locale being in
    // force. Without the Active check, a machine lacking the locale would pass the test without
    // trying a comma at all.
    CommaLocale locale;
    ASSERT_TRUE(locale.Active()) << "de_DE.UTF-8 is not installed";
    // Confirms that the C library itself now uses a comma, so functions that follow the locale
    // would really go wrong below.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    CheckFloatCases();
}

TEST(StringUtilsTest, FormatsNumbersWithPointUnderCommaLocale)
{
    CommaLocale locale;
    ASSERT_TRUE(locale.Active()) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(Utils::FormatFloat(12.5, 2), "12.50");
    EXPECT_EQ(Utils::FormatFloat(-0.125, 1), "-0.1");
    // The sum 0.1 + 0.2 is stored as 0.30000000000000004. FloatToStr drops that tail and gives
    // "0.3"; the round-trip form keeps all 17 significant digits.
    EXPECT_EQ(Utils::FloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(Utils::FloatToStr(1234567.125), "1234567.125");
    EXPECT_EQ(Utils::FloatToStrRoundTrip(0.1 + 0.2), "0.30000000000000004");
    double value = 0;
    EXPECT_TRUE(Utils::TryStrToFloat("6378137.5", value));
    EXPECT_EQ(value, 6378137.5);
    EXPECT_EQ(Utils::ParseDoubleList("1.5;2.25", ';'), (std::vector<double>{1.5, 2.25}));
}

// FormatFloat writes fixed notation even for 1e21 and treats a negative number of decimals as
// none. Rounding works on the stored binary value, not on the decimal text in the source.
TEST(StringUtilsTest, FormatsFloats)
{
    struct Case {
        double value;
        int decimals;
        const char* fixed;
    };
    for (const auto& c : std::vector<Case>{{3.0, 0, "3"},
                                           {2.5, 3, "2.500"},
                                           {-1.005, 2, "-1.00"},  // binary value lies below -1.005
                                           {123456789.123, 3, "123456789.123"},
                                           {1.0, -1, "1"},
                                           {1e21, 1, "1000000000000000000000.0"}}) {
        EXPECT_EQ(Utils::FormatFloat(c.value, c.decimals), c.fixed) << c.value;
    }
    // 0.125 and 0.375 are exact in binary, so both are true ties at two decimals. Ties go to the
    // even digit: 0.12 and 0.38. A negative value that rounds to zero keeps its sign.
    EXPECT_EQ(Utils::FormatFloat(0.125, 2), "0.12");
    EXPECT_EQ(Utils::FormatFloat(0.375, 2), "0.38");
    EXPECT_EQ(Utils::FormatFloat(-0.001, 2), "-0.00");
    EXPECT_EQ(Utils::FloatToStr(2.5), "2.5");
    EXPECT_EQ(Utils::FloatToStr(3.0), "3");
    EXPECT_EQ(Utils::FloatToStr(1e20), "1e+20");
    EXPECT_EQ(Utils::FloatToStr(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(Utils::FormatFloat(-std::numeric_limits<double>::infinity(), 2), "-inf");
    // 0.1 * 3.0 is not the double nearest to 0.3, so the comparison is exact on purpose: one lost
    // digit would read back as a neighbouring value.
    const double awkward = 0.1 * 3.0;
    EXPECT_EQ(Utils::StrToFloatDef(Utils::FloatToStrRoundTrip(awkward), 0.0), awkward);
    EXPECT_EQ(Utils::IntToStr(-2147483648LL), "-2147483648");
}

// The plain readers must give what std::from_chars gives, bit for bit, and refuse
// everything else: they stand in front of the general readers.
TEST(StringUtilsTest, PlainReadersGiveTheCorrectlyRoundedValueOrRefuse)
{
    // Takes the sign off first and negates afterwards, so that "-0" yields negative zero.
    const auto exact = [](std::string_view text) {
        double parsed = 0.0;
        const bool negative = !text.empty() && text.front() == '-';
        const std::string_view digits = negative ? text.substr(1) : text;
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        return negative ? -parsed : parsed;
    };
    std::vector<std::string> texts = {"0", "-0", "0.0", "-0.000", "431025.00", "6500000.00", "52.000008",
                                      "999999999999999", "0.00000000000001", "123456789.012345", "-3.000006",
                                      "0.1", "0.3", "2.675", "1.005", "9007199254740.99"};
    // A fixed seed keeps the texts the same from run to run, so a failure can be repeated.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        const int integerDigits = 1 + static_cast<int>(random() % 10);
        // Keeps the total at 15 digits or fewer: with 10 integer digits, random() % 6 allows 0 to
        // 5 decimals. Integers of 15 digits and powers of ten up to 10^22 are exact in a double,
        // so a single division of the two is correctly rounded.
        const int decimals = static_cast<int>(random() % (16 - integerDigits));
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < integerDigits; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (decimals > 0)
            text += '.';
        for (int d = 0; d < decimals; ++d)
            text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double value = 0.0;
        ASSERT_TRUE(Utils::ReadPlainDecimal(text, value)) << text;
        const double expected = exact(text);
        // Compares the bytes because 0.0 == -0.0 is true, and a lost minus sign would otherwise
        // pass.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
    // Leading zeros count towards the limit of 15 digits. "0.000000000000001" has 1 + 15 = 16 and
    // is refused, while "0.00000000000001" above has 15 and is read.
    for (const char* text : {"", "-", "+1", " 1", "1 ", "1.", ".5", "-.5", "1e5", "1.5-", "--1", "0x10", "inf", "nan",
                             "1,5", "1234567890123456", "12345678.12345678", "0.000000000000001"}) {
        // A refusal must leave the output alone, unlike TryStrToFloat, which overwrites it. The
        // 7.0 shows any stray write.
        double value = 7.0;
        EXPECT_FALSE(Utils::ReadPlainDecimal(text, value)) << text;
        EXPECT_EQ(value, 7.0) << text;
    }
    for (const char* text : {"0", "-0", "7", "-42", "999999999", "-999999999", "000000001"}) {
        int value = 0;
        ASSERT_TRUE(Utils::ReadPlainInteger(text, value)) << text;
        EXPECT_EQ(value, std::stoi(text)) << text;
    }
    // Nine digits are the limit, which no int can overflow. "1234567890" would fit an int but has
    // ten digits, so it is refused as well.
    for (const char* text : {"", "-", "+1", " 1", "1234567890", "1.0", "1e3", "$10", "0x1"}) {
        int value = 7;
        EXPECT_FALSE(Utils::ReadPlainInteger(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
}

// On failure the output becomes App::UnsetDouble, so the caller's earlier value is lost.
// "-999999999.9" is refused although it is well formed, while its neighbour "-999999999.8" is
// read.
TEST(StringUtilsTest, TryStrToFloatRejectsTextAndUnsetValue)
{
    double value = 1.0;
    EXPECT_FALSE(Utils::TryStrToFloat("abc", value));
    EXPECT_EQ(value, App::UnsetDouble);
    // Set again so that the next check cannot pass on the value left by the previous call.
    value = 1.0;
    EXPECT_FALSE(Utils::TryStrToFloat("-999999999.9", value));
    EXPECT_EQ(value, App::UnsetDouble);
    EXPECT_TRUE(Utils::TryStrToFloat("-999999999.8", value));
    EXPECT_DOUBLE_EQ(value, -999999999.8);
}

// "0x", "$" and "x" all introduce hexadecimal. Hexadecimal input may fill all 32 bits and is taken
// as a signed pattern, so 0xFFFFFFFF gives -1; the decimal 2147483648 does not fit and gives the
// fallback. Leading blanks are accepted, trailing ones are not.
TEST(StringUtilsTest, ReadsIntegersDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        int expected;
    };
    for (const auto& c : std::vector<Case>{{"0x1F", 31},
                                           {"$1f", 31},
                                           {"x10", 16},
                                           {"42", 42},
                                           {"-42", -42},
                                           {"+7", 7},
                                           {"  12", 12},
                                           {"2147483647", INT_MAX},
                                           {"-2147483648", INT_MIN},
                                           {"0xFFFFFFFF", -1},
                                           {"2147483648", -99},
                                           {"0x100000000", -99},
                                           {"12 ", -99},
                                           {"1.5", -99},
                                           {"", -99},
                                           {"0x", -99},
                                           {"-", -99},
                                           {"abc", -99}}) {
        EXPECT_EQ(Utils::StrToIntDef(c.text, -99), c.expected) << c.text;
    }
}

// Reading stops at the first character that is no digit, and values out of range stick at INT_MAX
// or INT_MIN. Text without a number gives 0, so the caller cannot tell it from a real zero.
TEST(StringUtilsTest, TextToIntSkipBlanksReadsLeadingDigits)
{
    EXPECT_EQ(Utils::TextToIntSkipBlanks("   123abc"), 123);
    EXPECT_EQ(Utils::TextToIntSkipBlanks("\t-45 6"), -45);
    EXPECT_EQ(Utils::TextToIntSkipBlanks("abc"), 0);
    EXPECT_EQ(Utils::TextToIntSkipBlanks(""), 0);
    EXPECT_EQ(Utils::TextToIntSkipBlanks("99999999999999999999"), INT_MAX);
    EXPECT_EQ(Utils::TextToIntSkipBlanks("-99999999999999999999"), INT_MIN);
    // Longer than the 256-byte buffer the field once went through.
    EXPECT_EQ(Utils::TextToIntSkipBlanks(std::string(300, ' ') + "17"), 17);
}

// These trim both ends before reading, so a carriage return left at the end of a line does no
// harm. Blanks inside the text still give the fallback.
TEST(StringUtilsTest, TextConversionsTrimFirst)
{
    EXPECT_EQ(Utils::TextToFloat(" 12.5 \r", 0.0), 12.5);
    EXPECT_EQ(Utils::TextToFloat("12,5", -1.0), -1.0);
    EXPECT_EQ(Utils::TextToFloat("", -1.0), -1.0);
    EXPECT_EQ(Utils::TextToInt(" 42 ", 0), 42);
    EXPECT_EQ(Utils::TextToInt("4 2", -1), -1);
}

// Empty text gives a blank, and a leading blank is returned as it is, not skipped. The answer is a
// single char, so a character of several UTF-8 bytes becomes one '?' instead of its first byte.
TEST(StringUtilsTest, FirstCharOfKeepsAsciiAndMarksEveryOtherCharacter)
{
    const std::pair<std::string, char> cases[] = {
        {"", ' '}, {"N", 'N'}, {"north", 'n'}, {" x", ' '},
        // U+0141 "Ł" once came out as "A" (the low 8 bits of its code).
        {"\xC5\x81", '?'}, {"\xC3\xA9t\xC3\xA9", '?'}, {"\xE2\x82\xAC", '?'}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Utils::FirstCharOf(text), expected) << text;
}

// Failure is std::nullopt, so no int value has to serve as a fallback. Blanks are accepted at both
// ends, but "$1F" is refused: there is no hexadecimal here, unlike in StrToIntDef.
TEST(StringUtilsTest, ParseIntegerReadsTheWholeTextOnly)
{
    EXPECT_EQ(Utils::ParseInteger("42"), 42);
    EXPECT_EQ(Utils::ParseInteger(" \t+7\r\n"), 7);
    EXPECT_EQ(Utils::ParseInteger("-2147483648"), INT_MIN);
    EXPECT_EQ(Utils::ParseInteger("2147483648"), std::nullopt);
    EXPECT_EQ(Utils::ParseInteger("12a"), std::nullopt);
    EXPECT_EQ(Utils::ParseInteger("1.5"), std::nullopt);
    EXPECT_EQ(Utils::ParseInteger("$1F"), std::nullopt);
    EXPECT_EQ(Utils::ParseInteger(""), std::nullopt);
    EXPECT_EQ(Utils::ParseInteger("+"), std::nullopt);
}

// The number ends where the text stops fitting, as at the inch mark in 24.480". One leading plus
// is allowed, but not "+-5". An exponent too large for a double refuses the whole number; it does
// not fall back to the 1 in front of it.
TEST(StringUtilsTest, ReadLeadingNumberReadsTheStartOnly)
{
    EXPECT_EQ(Utils::ReadLeadingNumber("24.480\""), 24.48);
    EXPECT_EQ(Utils::ReadLeadingNumber("-1.5e2 rest"), -150.0);
    EXPECT_EQ(Utils::ReadLeadingNumber("+.5"), 0.5);
    EXPECT_EQ(Utils::ReadLeadingNumber("+-5"), std::nullopt);
    EXPECT_EQ(Utils::ReadLeadingNumber(" 5"), std::nullopt) << "no blanks skipped";
    EXPECT_EQ(Utils::ReadLeadingNumber("inf"), std::nullopt);
    EXPECT_EQ(Utils::ReadLeadingNumber("1e999"), std::nullopt);
    EXPECT_EQ(Utils::ReadLeadingNumber("N"), std::nullopt);
    EXPECT_EQ(Utils::ReadLeadingNumber(""), std::nullopt);
}

// The width is a minimum for the whole text, including sign and point; longer numbers are not cut.
// -7.5 with five decimals is "-7.50000", 8 characters, so a width of 10 puts two zeros after the
// sign: "-007.50000". Negative zero keeps its sign.
TEST(StringUtilsTest, ZeroPaddedNumbersPadAfterTheSign)
{
    EXPECT_EQ(Utils::FormatIntZeroPadded(7, 3), "007");
    EXPECT_EQ(Utils::FormatIntZeroPadded(-7, 3), "-07");
    EXPECT_EQ(Utils::FormatIntZeroPadded(1234, 2), "1234");
    EXPECT_EQ(Utils::FormatFixedZeroPadded(7.123456789, 10, 5), "0007.12346");
    EXPECT_EQ(Utils::FormatFixedZeroPadded(-7.5, 10, 5), "-007.50000");
    EXPECT_EQ(Utils::FormatFixedZeroPadded(5.25, 7, 4), "05.2500");
    EXPECT_EQ(Utils::FormatFixedZeroPadded(-0.0, 3, 0), "-00");
    EXPECT_EQ(Utils::FormatFixedZeroPadded(123.5, 2, 1), "123.5");
}

TEST(StringUtilsTest, ZeroPaddedNumbersUseAPointUnderCommaLocale)
{
    CommaLocale locale;
    ASSERT_TRUE(locale.Active()) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(Utils::FormatFixedZeroPadded(2.5, 6, 2), "002.50");
    EXPECT_EQ(Utils::ReadLeadingNumber("2.5"), 2.5);
}

// Returns -1 both when there are no digits at the end and when they exceed an int. Leading zeros
// are decimal, so "v007" gives 7.
TEST(StringUtilsTest, GetTrailingNumber)
{
    EXPECT_EQ(Utils::GetTrailingNumber("line12"), 12);
    EXPECT_EQ(Utils::GetTrailingNumber("12"), 12);
    EXPECT_EQ(Utils::GetTrailingNumber("line"), -1);
    EXPECT_EQ(Utils::GetTrailingNumber(""), -1);
    EXPECT_EQ(Utils::GetTrailingNumber("x99999999999"), -1);
    EXPECT_EQ(Utils::GetTrailingNumber("v007"), 7);
    EXPECT_EQ(Utils::GetTrailingNumber("a2147483647"), INT_MAX);
}

TEST(StringUtilsTest, IntegerListsRoundTrip)
{
    EXPECT_EQ(Utils::JoinIntegers({4, 5, 6}), "4&5&6");
    EXPECT_EQ(Utils::JoinIntegers({}), "");
    // Starts with a 9 to show that parsing replaces the contents and does not append.
    std::vector<int> values{9};
    Utils::ParseIntegerList("4&5&6", values);
    EXPECT_EQ(values, (std::vector<int>{4, 5, 6}));
    // An empty field counts as 0 and so keeps the later values in place. Wholly empty text gives
    // an empty list instead of a single 0.
    Utils::ParseIntegerList("1&&3", values);
    EXPECT_EQ(values, (std::vector<int>{1, 0, 3}));
    Utils::ParseIntegerList("", values);
    EXPECT_TRUE(values.empty());
    // Fields that cannot be read become 0.0 as well, again so that positions are kept.
    EXPECT_EQ(Utils::ParseDoubleList("1,,x,3", ','), (std::vector<double>{1.0, 0.0, 3.0}));
}

// The number of parts is the number of delimiters plus one, so empty text gives one empty part.
// The last argument trims each part.
TEST(StringUtilsTest, SplitKeepsEmptyParts)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(Utils::Split("a,,b,", ',', false), (List{"a", "", "b", ""}));
    EXPECT_EQ(Utils::Split("", ',', false), (List{""}));
    EXPECT_EQ(Utils::Split(",", ',', false), (List{"", ""}));
    EXPECT_EQ(Utils::Split("abc", ',', false), (List{"abc"}));
    EXPECT_EQ(Utils::Split(" a ;\tb\r", ';', true), (List{"a", "b"}));
    EXPECT_EQ(Utils::Split(" a ;b", ';', false), (List{" a ", "b"}));
}

TEST(StringUtilsTest, SplitAtFirstDelimiter)
{
    // Both outputs hold old text, so the checks also show that a missing delimiter clears `after`.
    // Only the first '=' splits; later ones stay in the value.
    std::string before = "x";
    std::string after = "y";
    Utils::SplitAtFirst("key = a=b", before, after, '=', true);
    EXPECT_EQ(before, "key");
    EXPECT_EQ(after, "a=b");
    Utils::SplitAtFirst("novalue", before, after, '=', false);
    EXPECT_EQ(before, "novalue");
    EXPECT_EQ(after, "");
    Utils::SplitAtFirst("key=", before, after, '=', false);
    EXPECT_EQ(before, "key");
    EXPECT_EQ(after, "");
}

// Tabs separate words only when the text holds no blank: "1.5\t2.5" splits, but in "x\ty z" the
// tab stays inside the first word. Repeated or trailing blanks give empty words, so positions keep
// their meaning.
TEST(StringUtilsTest, SplitWordsPrefersBlanksOverTabs)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(Utils::SplitWords("a b"), (List{"a", "b"}));
    EXPECT_EQ(Utils::SplitWords("a  b"), (List{"a", "", "b"}));
    EXPECT_EQ(Utils::SplitWords("1.5\t2.5"), (List{"1.5", "2.5"}));
    EXPECT_EQ(Utils::SplitWords("x\ty z"), (List{"x\ty", "z"}));
    EXPECT_EQ(Utils::SplitWords("a "), (List{"a", ""}));
    EXPECT_EQ(Utils::SplitWords(""), (List{""}));
}

// Widths count characters, not bytes. The last argument of PadText puts the blanks in front, and
// text that is already too long comes back unshortened.
TEST(StringUtilsTest, PadAndTruncateCountCharacters)
{
    EXPECT_EQ(Utils::PadText("abc", 5, false), "abc  ");
    EXPECT_EQ(Utils::PadText("abc", 5, true), "  abc");
    EXPECT_EQ(Utils::PadText("abcdef", 5, false), "abcdef");
    EXPECT_EQ(Utils::PadText("abc", -3, false), "abc");
    EXPECT_EQ(Utils::PadText50("x", false).size(), 50U);
    // The degree sign is two bytes but one column.
    EXPECT_EQ(Utils::PadText("12\xC2\xB0", 5, true), "  12\xC2\xB0");
    // The dots count towards the width: 5 leaves two letters plus "...". At width 3 no letter
    // would remain, so the text is simply cut. A negative width gives empty text.
    EXPECT_EQ(Utils::TruncateText("abcdefgh", 5, true), "ab...");
    EXPECT_EQ(Utils::TruncateText("abcdefgh", 3, true), "abc");
    EXPECT_EQ(Utils::TruncateText("abcdefgh", 5, false), "abcde");
    EXPECT_EQ(Utils::TruncateText("abc", 5, true), "abc");
    EXPECT_EQ(Utils::TruncateText("abc", -1, false), "");
    EXPECT_EQ(Utils::TruncateText("\xC3\xA9t\xC3\xA9s", 2, false), "\xC3\xA9t");
    // FitText gives the exact width, padding short text and cutting long text.
    EXPECT_EQ(Utils::FitText("N\xC2\xB0", 4), "N\xC2\xB0  ");
    EXPECT_EQ(Utils::FitText("abcdef", 4, true), "abcd");
    EXPECT_EQ(Utils::FitText("7", 3, true, '0'), "007");
}

TEST(StringUtilsTest, Utf8CharacterHelpers)
{
    // The characters start at bytes 0, 1, 3, 6 and 10, which is where the offsets below come from:
    // character 2, the euro sign, begins at byte 3.
    const std::string text = "a\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ° € 😀 z
    EXPECT_EQ(Utils::Utf8Length(text), 5U);
    EXPECT_EQ(Utils::Utf8Offset(text, 2), 3U);
    EXPECT_EQ(Utils::Utf8Substr(text, 1, 2), "\xC2\xB0\xE2\x82\xAC");
    EXPECT_EQ(Utils::Utf8Substr(text, 4), "z");
    // Starting past the last character gives empty text, not an error.
    EXPECT_EQ(Utils::Utf8Substr(text, 9), "");
    // `pos` is a byte position and must stand at the start of a character. Utf8Next moves it past
    // the one it read, here from 1 to 3.
    std::size_t pos = 1;
    EXPECT_EQ(Utils::Utf8Next(text, pos), U'\u00B0');
    EXPECT_EQ(pos, 3U);
    // Invalid bytes (a lone continuation, a truncated sequence) count one each.
    EXPECT_EQ(Utils::Utf8Length("\x80" "a\xE2\x82"), 4U);
    std::string out;
    Utils::AppendUtf8(out, U'\u20AC');
    EXPECT_EQ(out, "\xE2\x82\xAC");
}

// One letter may become two, as with "ss" and "TH", so the result can have more characters than
// the input had.
TEST(StringUtilsTest, AsciiSpellingWritesEachLetterInItsLatinLetters)
{
    struct Case {
        std::string text;
        std::string spelt;
    };
    // A character with no spelling gives one underscore however many bytes it takes, as does a
    // stray byte. The multiplication sign is spelt "x", but the division sign is not spelt.
    const Case cases[] = {
        {"2001", "2001"},
        {"2001\u00E9", "2001e"},
        {"\u00C0\u00E6\u00C6\u00DF\u00DE\u00FF\u00D8", "AaeAEssTHyO"},
        {"\u0141\u00F3d\u017A", "Lodz"},
        {"\u0152uvre \u0160ibenik \u017D", "OEuvre Sibenik Z"},
        // No Latin letter, or no character at all.
        {"a\u00B0\u20AC\u03A9\u00D7\u00F7b", "a___x_b"},
        {"a\xE9" "b", "a_b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::AsciiSpelling(c.text), c.spelt) << c.text;
}

// The text is as short as it can be while still reading back as the same double.
// 360.00000000000006 is the next double above 360, so rounding it to "360" would hide the
// difference.
TEST(StringUtilsTest, FloatToStrExactTellsAValueAsItReads)
{
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {360.00000000000006, "360.00000000000006"},
        {360.0, "360"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e12, "1000000000000"},
        {1e17, "1e+17"},
        {-1e308, "-1e+308"},
        {5e-320, "5e-320"},
        {1.5707963267949, "1.5707963267949"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::FloatToStrExact(c.value), c.text) << c.text;
}

TEST(StringUtilsTest, TrimCaseAndComparisons)
{
    EXPECT_EQ(Utils::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Utils::TrimLeft("  a "), "a ");
    EXPECT_EQ(Utils::TrimRight("  a "), "  a");
    // Only ASCII letters change; the bytes of the accented letter pass through. LowerCaseUnicode
    // is the one that handles such letters.
    EXPECT_EQ(Utils::UpperCase("abc\xC3\xA9"), "ABC\xC3\xA9");
    EXPECT_TRUE(Utils::SameText("Hello", "hELLO"));
    EXPECT_FALSE(Utils::SameText("Hello", "Hell"));
    EXPECT_TRUE(Utils::EndsWith("file.zip", ".zip"));
    EXPECT_FALSE(Utils::EndsWith("zip", ".zip"));
    // An empty suffix never matches, not even empty text, unlike std::string's ends_with.
    EXPECT_FALSE(Utils::EndsWith("", ""));
    EXPECT_FALSE(Utils::EndsWith("a", ""));
    EXPECT_TRUE(Utils::StartsWith("H1", "H"));
}

TEST(StringUtilsTest, LowerCaseUnicodeLowersLatinGreekAndCyrillicLetters)
{
    const struct {
        const char* text;
        const char* lower;
    } cases[] = {
        {"HERO\xC3\x8DSMO", "hero\xC3\xADsmo"},                    // HEROÍSMO -> heroísmo
        {"\xC3\x80\xC3\x9E\xC3\x97", "\xC3\xA0\xC3\xBE\xC3\x97"},  // ÀÞ lowered, × kept
        {"\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x82\xC3\xB3" "d\xC5\xBA"},  // ŁÓDŹ -> łódź
        {"\xC4\xB0\xC5\xB8", "i\xC3\xBF"},                          // İŸ -> iÿ
        {"\xCE\x91\xCE\x98\xCE\x89\xCE\x9D\xCE\x91", "\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},  // ΑΘΉΝΑ
        {"\xD0\x9F\xD1\x83\xD0\x9B\xD0\x9A\xD0\x9E\xD0\x92\xD0\x9E \xD0\x81",
         "\xD0\xBF\xD1\x83\xD0\xBB\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xBE \xD1\x91"},  // ПуЛКОВО Ё
        {"\xC2\xB0 \xE2\x84\xA2 \xC2\xB6", "\xC2\xB0 \xE2\x84\xA2 \xC2\xB6"},  // °, ™, ¶ have no case
        {"A\xC9Z", "a\xC9z"},  // an invalid byte stays as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::LowerCaseUnicode(c.text), c.lower) << c.text;
    // Case is ignored but accents are not: the plain "i" in the second check makes it a different
    // name.
    EXPECT_TRUE(Utils::SameTextUnicode("Cais da Figueirinha - Angra do HERO\xC3\x8DSMO",
                                       "cais da figueirinha - angra do hero\xC3\xADsmo"));
    EXPECT_FALSE(Utils::SameTextUnicode("Heroismo", "Hero\xC3\xADsmo"));
}

TEST(StringUtilsTest, ReplaceAndRemove)
{
    EXPECT_EQ(Utils::ReplaceChars("a/b:c", "/:", "_"), "a_b_c");
    // A replacement may be touched by a later character of the set.
    EXPECT_EQ(Utils::ReplaceChars("ab", "ab", "b"), "bb");
    EXPECT_EQ(Utils::ReplaceChars("ab", "ba", "b"), "bb");
    // The set is read by characters: the two bytes of the degree sign are one entry, so one "d"
    // comes out, not two.
    EXPECT_EQ(Utils::ReplaceChars("a\xC2\xB0", "\xC2\xB0", "d"), "ad");
    // The flag chooses between removing all occurrences and only the first. An empty search text
    // leaves the input as it is.
    EXPECT_EQ(Utils::RemoveText("a-b-c", "-", true), "abc");
    EXPECT_EQ(Utils::RemoveText("a-b-c", "-", false), "ab-c");
    EXPECT_EQ(Utils::RemoveText("abc", "", true), "abc");
    // The search goes on behind the inserted text. Otherwise "aa" would keep supplying new matches
    // and the replacement would not end.
    EXPECT_EQ(Utils::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

// Only exactly 1 takes the singular; 0 and -1 take the plural. An explicit plural replaces the
// added "s", and an empty noun leaves the bare number without a trailing blank.
TEST(StringUtilsTest, SingularAndPlural)
{
    EXPECT_EQ(Utils::FormatCount(1, "line"), "1 line");
    EXPECT_EQ(Utils::FormatCount(2, "line"), "2 lines");
    EXPECT_EQ(Utils::FormatCount(0, "line"), "0 lines");
    EXPECT_EQ(Utils::FormatCount(-1, "line"), "-1 lines");
    EXPECT_EQ(Utils::FormatCount(3, "entity", "entities"), "3 entities");
    EXPECT_EQ(Utils::FormatCount(5, ""), "5");
    EXPECT_EQ(Utils::SelectSingularOrPlural(2, ""), "");
    EXPECT_EQ(Utils::SelectSingularOrPlural(1, "box", "boxes"), "box");
}

// Escaping keeps separators such as the comma, semicolon, colon and ampersand out of the stored
// field. The accented letter is neither kept nor escaped, so the round trip holds only for text
// without such letters.
TEST(StringUtilsTest, FieldEscapesRoundTrip)
{
    EXPECT_EQ(Utils::EncodeUnicodeEscapes("a,b;c"), "a\\u002Cb\\u003Bc");
    EXPECT_EQ(Utils::DecodeUnicodeEscapes("a\\u002Cb\\u003Bc"), "a,b;c");
    EXPECT_EQ(Utils::EncodeUnicodeEscapes("caf\xC3\xA9"), "caf");
    EXPECT_EQ(Utils::EncodeUnicodeEscapes("33\xC2\xB0 1&2:3"), "33\\u00B0 1\\u00262\\u003A3");
    // Decoding accepts hex digits in either case, although encoding writes capitals.
    EXPECT_EQ(Utils::DecodeUnicodeEscapes("33\\u00b0 1\\u00262\\u003a3\\u002c"), "33\xC2\xB0 1&2:3,");
    EXPECT_EQ(Utils::EncodeUnicodeEscapes("tab\there"), "tab\there");
    // Only a lower-case "\u" switches decoding on.
    EXPECT_EQ(Utils::DecodeUnicodeEscapes("a\\U002Cb"), "a\\U002Cb");
    // Decoding is limited to certain codes: the escape for the letter A stays as text.
    EXPECT_EQ(Utils::DecodeUnicodeEscapes("\\u0041"), "\\u0041");
    const std::string original = "Name, \"x\"; 10:20 & 5\xC2\xB0";
    EXPECT_EQ(Utils::DecodeUnicodeEscapes(Utils::EncodeUnicodeEscapes(original)), original);
}

// Fields count from 0, and start and length are in characters. Fields 0 to 2 of "10,20,30" give 0
// and 8, delimiters included. A request past the end falls back to the last field, and a negative
// first field gives 0 and 0. "^t" means a tab, and the colon flag makes ':' a separator too.
TEST(StringUtilsTest, LocatesDelimitedFields)
{
    struct Case {
        const char* line;
        const char* delimiter;
        bool colon;
        int first;
        int last;
        int start;
        int length;
    };
    for (const auto& c : std::vector<Case>{{"10,20,30", ",", false, 1, 1, 3, 2},
                                           {"10,20,30", ",", false, 0, 2, 0, 8},
                                           {"10,20,30", ",", false, 5, 7, 6, 2},
                                           {"10,20,30", ",", false, -1, 1, 0, 0},
                                           {"", ",", false, 0, 0, 0, 0},
                                           {"a\tbb\tc", "^t", false, 1, 1, 2, 2},
                                           {"12:30,5", ",", true, 1, 1, 3, 2},
                                           {"a, b, c", ", ", false, 2, 2, 6, 1},
                                           {"a,,c", ",", false, 1, 1, 2, 0},
                                           {"\xC2\xB0,xy", ",", false, 1, 1, 2, 2}}) {
        // -5 is no expected result, so an output that was never written shows up.
        int start = -5;
        int length = -5;
        Utils::LocateDelimitedFields(c.line, c.delimiter, c.colon, c.first, c.last, start, length);
        EXPECT_EQ(start, c.start) << c.line << " " << c.first;
        EXPECT_EQ(length, c.length) << c.line << " " << c.first;
    }
}

// A run is a stretch of equal letters, numbered from 0, and the result is the first and last run
// that the selection touches. In "EEEENNNNZZ" start 2 and length 5 reach from the E run into the N
// run, giving 0 and 1. A start past the end gives the last run. The length may be INT_MAX,
// although start plus length then exceeds an int.
TEST(StringUtilsTest, CountsFormatRuns)
{
    int first = -1;
    int last = -1;
    Utils::CountFormatRuns("EEEENNNN", 5, 1, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    Utils::CountFormatRuns("EEEENNNNZZ", 2, 5, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    Utils::CountFormatRuns("EEEENNNNZZ", 20, 5, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    Utils::CountFormatRuns("EENNZZ", 1, 100, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    // A selection "to the end" given as the largest length.
    Utils::CountFormatRuns("EENNZZ", 3, std::numeric_limits<int>::max(), first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    // Empty text has no runs, so the outputs keep what the caller put there.
    first = 7;
    last = 8;
    Utils::CountFormatRuns("", 0, 1, first, last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 8);
}

TEST(StringUtilsTest, NarrowRoutines)
{
    // Writable arrays, not literals, because these routines take a char pointer and may change the
    // text in place.
    char buffer[] = " \t abc \r\n";
    EXPECT_STREQ(Utils::TrimNarrow(buffer), "abc");
    char blank[] = "  \t";
    // Text of blanks alone gives a null pointer, not an empty string, so callers have to check
    // before using the result.
    EXPECT_EQ(Utils::TrimNarrow(blank), nullptr);
    EXPECT_EQ(Utils::TrimNarrow(static_cast<char*>(nullptr)), nullptr);
    std::string text = "  x y ";
    Utils::TrimNarrow(text);
    EXPECT_EQ(text, "x y");

    char upper[] = "ABC-Xyz";
    Utils::LowerCaseNarrow(upper);
    EXPECT_STREQ(upper, "abc-xyz");
    Utils::LowerCaseNarrow(static_cast<char*>(nullptr));

    std::string field = "old";
    // Positions count from 1, and the length is clipped at the end of the line: 5 characters from
    // position 5 of "ABCDEF" give "EF". Position 7, just behind the text, still succeeds with an
    // empty field; 8, 0 and a null line are refused.
    EXPECT_TRUE(Utils::CopyNarrowField("ABCDEF", 5, 5, field));
    EXPECT_EQ(field, "EF");
    EXPECT_TRUE(Utils::CopyNarrowField("ABCDEF", 7, 2, field));
    EXPECT_EQ(field, "");
    EXPECT_FALSE(Utils::CopyNarrowField("ABCDEF", 8, 1, field));
    EXPECT_EQ(field, "");
    EXPECT_FALSE(Utils::CopyNarrowField(nullptr, 1, 1, field));
    EXPECT_FALSE(Utils::CopyNarrowField("ABC", 0, 1, field));
    // A field wider than any fixed buffer the record reader once used.
    const std::string longLine(1000, 'Q');
    EXPECT_TRUE(Utils::CopyNarrowField(longLine.c_str(), 2, 600, field));
    EXPECT_EQ(field.size(), 600U);
}

// The plain form runs from 0.0001 up to 15 integer digits. 1e15 would need 16 and becomes "1E15",
// and 0.00001 becomes "1E-5". The exponent has a capital E, no plus sign and no padding zeros.
TEST(StringUtilsTest, WritesFifteenSignificantDigitsInTheGeneralForm)
{
    const std::pair<double, const char*> cases[] = {
        {6378137.0, "6378137"},
        {298.257223563, "298.257223563"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {3.1556925445e16, "3.1556925445E16"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.0, "0"},
        {-2147483648.0, "-2147483648"},
        {-999999999.9, "-999999999.9"},
        {0.1 + 0.2, "0.3"},
        {-1.5e-7, "-1.5E-7"},
        {0.9996, "0.9996"},
        {500000.0, "500000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Utils::FormatGeneralNumber(value), text) << value;
}

}  // namespace

// The fixed form is std::to_chars's, character for character: numbers of every size
// around the decimals written, halves and near-halves, signed zeros, non-finite values.
TEST(StringUtilsTest, ToCharsFixedWritesWhatToCharsWrites)
{
    // 400 characters hold the longest result: 309 integer digits for the largest double, plus
    // sign, point and 11 decimals.
    const auto expected = [](double value, int decimals) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        return std::string(buffer, result.ptr);
    };
    // The end pointer is the only sign of the length, as no terminator is relied on. A null result
    // becomes "(none)", which cannot equal any number text.
    const auto ours = [](double value, int decimals) {
        char buffer[400];
        const char* end = Utils::ToCharsFixed(buffer, buffer + sizeof buffer, value, decimals);
        return end ? std::string(buffer, static_cast<std::size_t>(end - buffer)) : std::string("(none)");
    };
    std::vector<double> values = {0.0,     -0.0,     0.5,     1.5,       2.5,          0.125,         -0.125,
                                  0.005,   1.005,    2.675,   -2.675,    1234.5675,    999.9995,      9.995,
                                  1e-300,  -1e-300,  0.0004,  -0.0004,   123456.785,   6000000.125,   5e14,
                                  9.99e14, 1e15,     1e16,    -1e22,     1.7976931348623157e308,     4.9e-324,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(75);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 20000; ++k) {
        // Spreads the exponent evenly from 10^-4 to 10^12, so small and large values are equally
        // well covered.
        const double magnitude = std::pow(10.0, unit(random) * 16.0 - 4.0);
        values.push_back((k % 2 ? -1.0 : 1.0) * magnitude * unit(random));
        // Decimal halves at the last places: the cases a product could round wrongly.
        const double cents = std::floor(unit(random) * 1e7);
        // With cents = 1234 this is 12.345, a decimal half at two places that is rarely exact in
        // binary. The line after takes the double just below 1.2345, where rounding up at three
        // places would be wrong.
        values.push_back((cents + 0.5) / 100.0);
        values.push_back(std::nextafter((cents + 0.5) / 1000.0, 0.0));
    }
    int checked = 0;
    for (const double value : values) {
        for (int decimals = 0; decimals <= 11; ++decimals) {
            ASSERT_EQ(ours(value, decimals), expected(value, decimals)) << value << " to " << decimals;
            ++checked;
        }
    }
    // 30 listed values plus 3 * 20000 generated ones, each at 12 settings, make 720360
    // comparisons; the bound catches loops that were cut short.
    EXPECT_GT(checked, 700000);
    // No room: nothing written.
    char small[4];
    // The result needs five characters and only four are there, so null is returned instead of a
    // shortened number.
    EXPECT_EQ(Utils::ToCharsFixed(small, small + sizeof small, 12.345, 2), nullptr);
    EXPECT_EQ(Utils::FormatFixedZeroPadded(-1.5, 6, 2), "-01.50");
    EXPECT_EQ(Utils::FormatFloat(-0.001, 2), "-0.00");
}
