/*
 * Turns text into numbers and back, and trims, compares, splits, pads and re-spells text held as
 * UTF-8 bytes. Float and integer readers try a plain-number shortcut first and fall back to a
 * stricter walk over the text, with wrappers that swap failure for a default. Fixed-point output
 * goes through ToCharsFixed, which tries fast integer arithmetic and leaves hard cases to
 * std::to_chars. What counts as one character is decided by SequenceLength, on which the length,
 * offset, cutting and padding functions rest. Nothing is remembered between calls; the shared data
 * are constants.
 */
#include "app/StringUtils.h"

#include "app/AppTypes.h"
#include "app/PlainNumbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace Utils {
namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
// blank, so trimming would eat the ends of UTF-8 letters.
bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Narrower than IsBlankByte: just the six characters that C's isspace accepts in the "C" locale,
// so other control bytes stay in the text.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leaves bytes outside a-z alone, whatever the locale, so the parts of a multi-byte character are
// never altered.
char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns a view into the caller's bytes without copying, so it lives no longer than they do. A
// text of blanks alone gives an empty view: the first loop stops at last, and the second then has
// nothing to do.
std::string_view TrimViewIf(std::string_view text, bool (*isBlank)(char))
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string_view TrimView(std::string_view text)
{
    return TrimViewIf(text, IsBlankByte);
}

// Checks the number grammar before from_chars sees it: from_chars alone would
// accept "inf", "nan" and hexadecimal digits, and reject a leading "+".
bool ParseFloat(std::string_view text, double& value)
{
    // Shortcut for ordinary numbers; whatever it does not take goes through the full grammar
    // below.
    if (ReadPlainDecimal(text, value))
        return true;
    text = TrimViewIf(text, IsCSpace);
    if (text.empty())
        return false;

    bool negative = false;
    // The sign is taken off here and put back at the end, because from_chars refuses a leading
    // "+". A second sign, as in "+-5", then finds no digit and fails.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    // Decimal exponent of the first significant digit, to tell underflow from overflow.
    long long leadingExponent = 0;
    bool seenSignificant = false;
    long long integerDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Leading zeros carry no magnitude, so counting starts at the first non-zero digit: "0012"
        // has two integerDigits.
        if (text[i] != '0' && !seenSignificant) {
            seenSignificant = true;
            leadingExponent = 0;
        }
        if (seenSignificant)
            ++integerDigits;
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        long long fractionPosition = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++fractionPosition;
            if (text[i] != '0' && !seenSignificant) {
                seenSignificant = true;
                // The first non-zero decimal sets the exponent: in "0.0012" it is the third
                // decimal, so the number begins at 10^-3.
                leadingExponent = -fractionPosition;
            }
            ++i;
            ++digits;
        }
    }
    // At least one digit is needed on either side of the point, so "." and "e5" fail while "5."
    // and ".5" pass.
    if (digits == 0)
        return false;
    // With a whole part, the exponent follows from its length: "1234" has four digits and begins
    // at 10^3.
    if (seenSignificant && integerDigits > 0)
        leadingExponent = integerDigits - 1;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            // Stops growing at six digits, so an endless exponent cannot overflow, yet the value
            // stays far outside the range of a double. The remaining digits are still stepped over
            // and checked.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left after the number, as in "12abc", makes the whole text invalid.
    if (i != text.size())
        return false;

    // from_chars wants no sign and treats a trailing "." or leading "." fine.
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports too small and too large alike, so the decimal exponent decides.
        // "0.001e-400" gives -3 - 400, below zero, and becomes 0; "1e400" gives 400 and is
        // refused.
        if (!seenSignificant || leadingExponent + exponent < 0)
            parsed = 0.0;
        else
            return false;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    if (!std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// The index after the leading white space and an optional sign, as C's integer reading skips them.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Reads a whole text as decimal or as hexadecimal marked by "$", "x" or "0x". Its own scan skips
// blanks in front but not behind, so callers with padded text trim first, as TextToInt does.
bool ParseInt(std::string_view text, int& value)
{
    if (ReadPlainInteger(text, value))
        return true;
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    if (i >= text.size())
        return false;
    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const std::string_view digits = text.substr(i);
    if (digits.empty())
        return false;
    // Hexadecimal is a 32-bit pattern rather than a magnitude: "$FFFFFFFF" gives -1. Reading into
    // 64 bits lets the range check catch nine or more significant digits.
    if (hex) {
        std::uint64_t parsed = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 16);
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || parsed > 0xFFFFFFFFULL)
            return false;
        auto bits = static_cast<std::uint32_t>(parsed);
        // Negation in unsigned arithmetic wraps instead of overflowing: "-$1" becomes 0xFFFFFFFF,
        // which is -1 as an int.
        if (negative)
            bits = 0U - bits;
        value = static_cast<int>(bits);
        return true;
    }
    // from_chars would take a minus sign of its own, so without this check "+-5" would read as -5.
    if (!IsDigit(digits.front()))
        return false;
    long long parsed = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 10);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    // The sign is applied in 64 bits before the range check, so "-2147483648" is accepted although
    // its digits alone exceed INT_MAX.
    if (negative)
        parsed = -parsed;
    if (parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The zeros go between the sign and the digits, as printf's "0" flag puts them.
void AppendZeroPadded(std::string& out, std::string_view digits, int width)
{
    // The sign counts towards the width: "-5" at width 4 gives "-005". Digits already as long as
    // the width are appended whole, never cut.
    const std::size_t signLength = !digits.empty() && digits.front() == '-' ? 1 : 0;
    out.append(digits.substr(0, signLength));
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out.append(digits.substr(signLength));
}

// The fixed form of a finite value to 0..9 decimals from the integer nearest to
// value * 10^decimals. The product is rounded once, by at most half its last place
// (itself at most 2^-52 of the product); where it lies further than twice that
// from a half, the exact value rounds to the same integer. Null (nothing written)
// for what it does not decide: larger numbers, more decimals, a product near a
// half, no room.
char* FixedFromScaledInteger(char* first, char* last, double value, int decimals)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9)
        return nullptr;
    // For 3.14159 with 2 decimals this is about 314.159, which ends up as the integer 314 and is
    // split into 3 and 14.
    const double scaled = std::fabs(value) * PowersOfTen[decimals];
    // Written as a negated "less than" so that NaN, for which every comparison is false, is turned
    // away together with infinity and large numbers.
    if (!(scaled < 1e15))
        return nullptr;
    // Not negative and below 2^53: the conversion is the floor, without its general code.
    const auto truncated = static_cast<unsigned long long>(scaled);
    const double fraction = scaled - static_cast<double>(truncated);
    // The margin grows with the product: about 1.4e-13 at 314.159, but about 0.44 close to 1e15,
    // where little besides whole products passes. An exact tie such as 1.25 to one decimal (12.5)
    // also goes to the caller's slower path.
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-51)
        return nullptr;
    unsigned long long integer = truncated + (fraction > 0.5 ? 1u : 0u);
    // Sign, at most 15 digits before the point, the point and the decimals.
    if (last - first < 1 + 16 + 1 + decimals)
        return nullptr;
    // The digits go straight into place from the last, two at a time: the decimals
    // (zeros included), the point, then the whole part, whose length is counted first.
    // No copy loops: the compiler would make them memcpy calls.
    static constexpr double Limits[] = {1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    // Divided by a constant for each count of decimals: a multiplication, where a
    // division by a looked-up scale costs several times as much.
    unsigned long long wholePart = integer;
    unsigned long long decimalPart = 0;
    // Inlined with a literal at each case below, so each division has a constant divisor.
    const auto split = [&](unsigned long long scale) {
        wholePart = integer / scale;
        decimalPart = integer % scale;
    };
    switch (decimals) {
    case 1: split(10); break;
    case 2: split(100); break;
    case 3: split(1000); break;
    case 4: split(10000); break;
    case 5: split(100000); break;
    case 6: split(1000000); break;
    case 7: split(10000000); break;
    case 8: split(100000000); break;
    case 9: split(1000000000); break;
    default: break;
    }
    // Starts at 1 so that zero still gets a digit, as in "0.50". The bound of 16 keeps the index
    // inside the 15 entries of Limits.
    int wholeDigits = 1;
    while (wholeDigits < 16 && static_cast<double>(wholePart) >= Limits[wholeDigits - 1])
        ++wholeDigits;
    char* out = first;
    // signbit rather than "value < 0", so negative zero and small negatives that round to zero
    // keep their sign: -0.04 to one decimal is "-0.0".
    if (std::signbit(value))
        *out++ = '-';
    // With the length of the whole part known, the position of the point and the end of the text
    // are fixed before a digit is written, and both halves can be filled from the right.
    char* const point = out + wholeDigits;
    out = point + (decimals > 0 ? 1 + decimals : 0);
    char* at = out;
    int left = decimals;
    // Runs on the count of decimals, not on the remaining value, which keeps inner zeros: 1045
    // split by 1000 leaves 45, written as "45" and then "0", giving "1.045".
    for (; left >= 2; left -= 2) {
        at -= 2;
        std::memcpy(at, Pairs + 2 * (decimalPart % 100), 2);
        decimalPart /= 100;
    }
    if (left == 1)
        *--at = static_cast<char>('0' + decimalPart);
    if (decimals > 0)
        *point = '.';
    at = point;
    // Here the value does end the loop, since the whole part has no leading zeros. One or two
    // digits are left for the branch below.
    while (wholePart >= 100) {
        at -= 2;
        std::memcpy(at, Pairs + 2 * (wholePart % 100), 2);
        wholePart /= 100;
    }
    if (wholePart >= 10) {
        at -= 2;
        std::memcpy(at, Pairs + 2 * wholePart, 2);
    } else {
        *--at = static_cast<char>('0' + wholePart);
    }
    return out;
}

// NaN and the infinities are spelt out first, so precision has no effect on them and NaN shows no
// sign. A number that does not fit the buffer gives an empty string.
std::string FormatWith(double value, std::chars_format format, int precision)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // 1e308 in fixed form with a few hundred decimals still fits. Left uninitialised:
    // only what to_chars writes is read, and clearing it would cost more than the
    // formatting of the per-record writers.
    std::array<char, 400> buffer;
    if (format == std::chars_format::fixed) {
        const char* end = ToCharsFixed(buffer.data(), buffer.data() + buffer.size(), value, precision);
        return end ? std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data())) : std::string();
    }
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer.data(), result.ptr);
}

// Byte length of the UTF-8 sequence at pos, 1 for an invalid byte.
std::size_t SequenceLength(std::string_view text, std::size_t pos)
{
    // Needs pos inside the text. The result is at least 1, which is what lets the loops built on
    // it always move on and end.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
        return 1;
    // The leads 0xC0 and 0xC1 could only start over-long spellings of ASCII, and those above 0xF4
    // only codes past U+10FFFF, so both count as invalid single bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text is taken byte by byte, so callers can read length
    // bytes without checking again.
    if (pos + length > text.size())
        return 1;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For C2
    // B0 that is 2, then (2 << 6) | 0x30 = 0xB0.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[pos + k]);
        if ((c & 0xC0) != 0x80)
            return 1;
        code = (code << 6) | (c & 0x3F);
    }
    // minimum refuses codes spelt with more bytes than they need, such as E0 80 80; surrogate
    // halves are no characters in UTF-8 either.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 1;
    return length;
}

// The pieces are views into text, so the text must outlive the result. An invalid byte becomes a
// piece of its own, and the pieces joined give back the same bytes.
std::vector<std::string_view> SplitCharacters(std::string_view text)
{
    std::vector<std::string_view> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceLength(text, pos);
        characters.push_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

// Case-insensitive (ASCII) search from pos.
std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t pos)
{
    // An empty pattern counts as not found; otherwise ReplaceAllNoCase would match at the same
    // place without end.
    if (pattern.empty() || pattern.size() > text.size())
        return std::string_view::npos;
    for (std::size_t i = pos; i + pattern.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < pattern.size() && ToUpperAscii(text[i + k]) == ToUpperAscii(pattern[k]))
            ++k;
        if (k == pattern.size())
            return i;
    }
    return std::string_view::npos;
}

// The search resumes behind each match in the original text, so a replacement that contains the
// pattern is not replaced again.
std::string ReplaceAllNoCase(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = FindNoCase(text, pattern, 0); at != std::string_view::npos;
         at = FindNoCase(text, pattern, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + pattern.size();
    }
    result.append(text.substr(from));
    return result;
}

constexpr const char* DegreeSign = "\xC2\xB0";

}  // namespace

// ---------------------------------------------------------------------------
// Number conversions

double StrToFloatDef(std::string_view text, double defaultValue)
{
    double value = 0.0;
    return ParseFloat(text, value) ? value : defaultValue;
}

// Success is judged by comparing with the marker value, so after a failure value holds
// App::UnsetDouble and not its former content.
bool TryStrToFloat(std::string_view text, double& value)
{
    value = StrToFloatDef(text, App::UnsetDouble);
    return value != App::UnsetDouble;
}

int StrToIntDef(std::string_view text, int defaultValue)
{
    int value = 0;
    return ParseInt(text, value) ? value : defaultValue;
}

// Reads as far as the digits go and never fails: "12abc" gives 12, "abc" gives 0, and numbers out
// of range stop at INT_MAX or INT_MIN.
int TextToIntSkipBlanks(std::string_view text)
{
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at INT_MAX + 1, not INT_MAX, so that "-2147483648" still comes out exactly. Holding
        // it inside the loop also keeps a long run of digits from overflowing 64 bits.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The strict decimal reader: blanks around the number are allowed, but "12a", "$1F" and values
// outside int give nullopt rather than a default.
std::optional<int> ParseInteger(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars knows "-" but not "+", so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Takes the number at the very start and ignores what follows: "12.5kg" gives 12.5. Blanks in
// front are not skipped, so " 5" gives nullopt.
std::optional<double> ReadLeadingNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars reads no sign of its own here, so "+-5" is refused as C's reading refuses it.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The general format also accepts "inf" and "nan"; the isfinite test turns these into nullopt.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// "Track012" gives 12. A text without digits at its end and a number above INT_MAX both give -1,
// which no real result can be, since a minus sign is not read as part of the number.
int GetTrailingNumber(std::string_view text)
{
    std::size_t first = text.size();
    while (first > 0 && IsDigit(text[first - 1]))
        --first;
    if (first == text.size())
        return -1;
    long long value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        value = value * 10 + (text[i] - '0');
        // Leaving as soon as the limit is passed keeps the next multiplication within 64 bits,
        // however many digits there are.
        if (value > INT_MAX)
            return -1;
    }
    return static_cast<int>(value);
}

std::string JoinIntegers(const std::vector<int>& values)
{
    std::string result;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            result += '&';
        result += std::to_string(values[i]);
    }
    return result;
}

// The reverse of JoinIntegers. Parts that cannot be read become 0 instead of being dropped, so the
// others keep their places: "1&&3" gives 1, 0, 3.
void ParseIntegerList(std::string_view text, std::vector<int>& values)
{
    values.clear();
    // Split returns one empty part for an empty text, which would turn an empty list into a single
    // 0.
    if (text.empty())
        return;
    for (const auto& part : Split(text, '&', true))
        values.push_back(StrToIntDef(part, 0));
}

// Blank parts are left out, unlike in ParseIntegerList, so positions can shift: "1,,3" gives two
// values. A part with unreadable text still counts, as 0.0.
std::vector<double> ParseDoubleList(std::string_view text, char delimiter)
{
    std::vector<double> values;
    for (const auto& part : Split(text, delimiter, true)) {
        if (!part.empty())
            values.push_back(StrToFloatDef(part, 0.0));
    }
    return values;
}

// TrimView also takes off control bytes that the C blanks inside ParseFloat do not cover.
double TextToFloat(std::string_view text, double defaultValue)
{
    return StrToFloatDef(TrimView(text), defaultValue);
}

int TextToInt(std::string_view text, int defaultValue)
{
    return StrToIntDef(TrimView(text), defaultValue);
}

// A space stands for an empty text and "?" for a non-ASCII first byte, so half of a multi-byte
// character is never handed out.
char FirstCharOf(std::string_view text)
{
    if (text.empty())
        return ' ';
    const auto first = static_cast<unsigned char>(text.front());
    return first < 0x80 ? static_cast<char>(first) : '?';
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0.3". That text may read back
// as a different double; FloatToStrExact is for callers who need the same one.
std::string FloatToStr(double value)
{
    return FormatWith(value, std::chars_format::general, 15);
}

// Builds the text by hand from the scientific form: plain notation for exponents from -4 to 14,
// otherwise an upper-case "E" without plus sign or padding zeros, such as "1E20" or "1.5E-7".
std::string FormatGeneralNumber(double value)
{
    constexpr int GeneralSignificantDigits = 15;
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    // Catches negative zero too, which would otherwise come out as "-0".
    if (value == 0.0)
        return "0";
    // d.dddddddddddddde[+-]x: the value taken to 15 significant digits.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, GeneralSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // Taken from the rounded text rather than from the value, so a carry is included:
    // 999999999999999.9 rounds to 1.00000000000000e+15 and is written "1E15".
    const int exponent = std::stoi(text.substr(e + 1));

    std::string out = negative ? "-" : "";
    const bool fixed = exponent >= -4 && exponent < GeneralSignificantDigits;
    if (fixed) {
        if (exponent < 0) {
            // For 0.00012 the exponent is -4 and the digits are "12": three zeros go after the
            // point.
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            // The stripped zeros are put back where they hold a place: 1500000 has the digits "15"
            // and exponent 6, so five zeros follow. For 1234.5, "12345" is cut after four digits
            // instead.
            if (digits.size() <= integerDigits) {
                out += digits + std::string(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    }
    return out;
}

std::string FormatFloat(double value, int decimals)
{
    return FormatWith(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double.
std::string FloatToStrRoundTrip(double value)
{
    // The precision of 0 is a filler: FormatWith returns the names of non-finite values before
    // looking at it.
    if (!std::isfinite(value))
        return FormatWith(value, std::chars_format::general, 0);
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Prefers the 15-digit text and checks it by reading it back. 0.1 passes as "0.1"; 0.1 + 0.2 would
// read back as 0.3, a different double, so it becomes "0.30000000000000004".
std::string FloatToStrExact(double value)
{
    std::string text = FloatToStr(value);
    double read = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // A number below the normal range has fewer digits than 15: 5e-320, not 4.99994433591342e-320.
    const bool subnormal = value != 0.0 && std::fpclassify(value) == FP_SUBNORMAL;
    if (!std::isfinite(value) ||
        (!subnormal && error == std::errc() && end == text.data() + text.size() && read == value))
        return text;
    return FloatToStrRoundTrip(value);
}

std::string IntToStr(long long value)
{
    return std::to_string(value);
}

// Minus sign included in the width: -42 at width 5 gives "-0042".
std::string FormatIntZeroPadded(long long value, int width)
{
    std::string text;
    AppendIntZeroPadded(text, value, width);
    return text;
}

std::string FormatFixedZeroPadded(double value, int width, int decimals)
{
    std::string text;
    AppendFixedZeroPadded(text, value, width, decimals);
    return text;
}

// Returns the end of the text, or null when it does not fit; no terminating zero is written. Both
// paths round the exact value, so which one ran cannot be seen in the digits. Callers here raise
// negative decimals to 0 beforehand.
char* ToCharsFixed(char* first, char* last, double value, int decimals)
{
    if (char* end = FixedFromScaledInteger(first, last, value, decimals))
        return end;
    const auto result = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

void AppendIntZeroPadded(std::string& out, long long value, int width)
{
    // The longest long long, -9223372036854775808, takes 20 characters, so the conversion cannot
    // run out of room and its error code is not looked at.
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    AppendZeroPadded(out, std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())), width);
}

void AppendFixedZeroPadded(std::string& out, double value, int width, int decimals)
{
    // Straight to_chars rather than FormatFloat: a negative NaN keeps its sign here.
    std::array<char, 400> buffer;
    const char* end = ToCharsFixed(buffer.data(), buffer.data() + buffer.size(), value, decimals < 0 ? 0 : decimals);
    AppendZeroPadded(out, std::string_view(buffer.data(), end ? static_cast<std::size_t>(end - buffer.data()) : 0),
                     width);
}

// ---------------------------------------------------------------------------
// Trimming, case and comparison

std::string Trim(std::string_view text)
{
    return std::string(TrimView(text));
}

std::string TrimLeft(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsBlankByte(text[first]))
        ++first;
    return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text)
{
    std::size_t last = text.size();
    while (last > 0 && IsBlankByte(text[last - 1]))
        --last;
    return std::string(text.substr(0, last));
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToUpperAscii(c);
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLowerAscii(c);
    return result;
}

namespace {

// Unicode simple lower-case mapping of the blocks LowerCaseUnicode covers.
char32_t ToLowerUnicode(char32_t c)
{
    // For blocks where capital and small letters alternate with the capital first: 0x100 is a
    // capital and 0x101 its small letter. Blocks whose capitals sit on odd codes are tested
    // separately with c % 2.
    const auto evenUpper = [c](char32_t first, char32_t last) {
        return c >= first && c <= last && (c - first) % 2 == 0;
    };
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // Latin-1 letters; 0xD7 is the multiplication sign
        return c + 32;
    if (c == 0x130)  // capital I with dot above
        return 'i';
    if (c == 0x178)  // capital Y with diaeresis; its small letter is in Latin-1
        return 0xFF;
    // The ranges stop short of 0x130, 0x138 and 0x149, which do not follow the alternation;
    // running over them would change unrelated letters.
    if (evenUpper(0x100, 0x12E) || evenUpper(0x132, 0x136) || evenUpper(0x14A, 0x176))
        return c + 1;
    if ((c >= 0x139 && c <= 0x147 && c % 2 == 1) || (c >= 0x179 && c <= 0x17D && c % 2 == 1))
        return c + 1;
    // Greek
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    // The gap at 0x3A2 is an unassigned code, and adding 32 to it would give the final sigma.
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB))
        return c + 32;
    // Cyrillic
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (evenUpper(0x460, 0x480) || evenUpper(0x48A, 0x4BE) || evenUpper(0x4D0, 0x52E))
        return c + 1;
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CD && c % 2 == 1)
        return c + 1;
    return c;
}

}  // namespace

std::string LowerCaseUnicode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = Utf8Next(text, pos);
        const char32_t lower = ToLowerUnicode(c);
        // An invalid byte comes back as its own value: keep the byte, never re-encode it.
        const bool invalidByte = pos - start == 1 && c >= 0x80;
        if (lower == c || invalidByte)
            result.append(text.substr(start, pos - start));
        else
            AppendUtf8(result, lower);
    }
    return result;
}

bool SameTextUnicode(std::string_view a, std::string_view b)
{
    return LowerCaseUnicode(a) == LowerCaseUnicode(b);
}

// Ignores case for ASCII letters only, which keeps byte lengths equal and makes the size test a
// valid early exit. SameTextUnicode compares lengths only after lowering, because there they can
// change.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i]))
            return false;
    }
    return true;
}

// substr stops at the end of the text, so a prefix longer than the text simply compares unequal.
// An empty prefix matches everything, whereas EndsWith refuses an empty suffix.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    if (text.empty() || suffix.empty() || suffix.size() > text.size())
        return false;
    return text.substr(text.size() - suffix.size()) == suffix;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    // find would report an empty pattern at from each time, and from would never advance.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + pattern.size();
    }
    result.append(text.substr(from));
    return result;
}

// ---------------------------------------------------------------------------
// Splitting and shaping

std::vector<std::string> Split(std::string_view text, char delimiter, bool trim)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(delimiter, from);
        const std::string_view part = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        parts.emplace_back(trim ? TrimView(part) : part);
        if (at == std::string_view::npos)
            break;
        from = at + 1;
    }
    return parts;
}

// Only the first delimiter counts: "a=b=c" gives "a" and "b=c". Without one, the whole text goes
// to before. Both outputs are cleared at the start, so text must not point into either of them.
void SplitAtFirst(std::string_view text, std::string& before, std::string& after, char delimiter, bool trim)
{
    before.clear();
    after.clear();
    const std::size_t at = text.find(delimiter);
    std::string_view first = text;
    std::string_view second;
    if (at != std::string_view::npos) {
        first = text.substr(0, at);
        second = text.substr(at + 1);
    }
    before = trim ? TrimView(first) : first;
    after = trim ? TrimView(second) : second;
}

// Separators are not merged: "a  b" gives an empty word in the middle, and a separator at the end
// leaves an empty last word.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string_view rest = text;
    while (true) {
        std::size_t separator = rest.find(' ');
        if (separator == std::string_view::npos)
            separator = rest.find('\t');
        if (separator == std::string_view::npos) {
            words.emplace_back(rest);
            return words;
        }
        words.emplace_back(rest.substr(0, separator));
        rest.remove_prefix(separator + 1);
    }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.append(parts[i]);
    }
    return result;
}

// The width counts characters, not bytes, so a degree sign takes one place. A text that is already
// wide enough is returned uncut; front puts the spaces before it, which aligns it to the right.
std::string PadText(std::string_view text, int width, bool front)
{
    const std::size_t length = Utf8Length(text);
    if (width <= 0 || length >= static_cast<std::size_t>(width))
        return std::string(text);
    const std::string fill(static_cast<std::size_t>(width) - length, ' ');
    return front ? fill + std::string(text) : std::string(text) + fill;
}

std::string PadText50(std::string_view text, bool front)
{
    return PadText(text, 50, front);
}

// The dots count towards the limit: "abcdefgh" at 6 gives "abc...". With a limit of 3 or less
// there is no room for text beside them, so the text is just cut.
std::string TruncateText(std::string_view text, int maxLength, bool ellipsis)
{
    const std::size_t maximum = maxLength < 0 ? 0 : static_cast<std::size_t>(maxLength);
    if (Utf8Length(text) <= maximum)
        return std::string(text);
    if (ellipsis && maximum > 3)
        return Utf8Substr(text, 0, maximum - 3) + "...";
    return Utf8Substr(text, 0, maximum);
}

// The characters are handled one after another over the whole result, so a replacement holding a
// later character is itself changed: with "ab" and "xb", the text "a" becomes "xb" and then "xxb".
std::string ReplaceChars(std::string_view text, std::string_view characters, std::string_view replacement)
{
    std::string result(text);
    for (const auto character : SplitCharacters(characters))
        result = ReplaceAll(result, character, replacement);
    return result;
}

// With all unset, only the first occurrence goes.
std::string RemoveText(std::string_view text, std::string_view pattern, bool all)
{
    if (pattern.empty())
        return std::string(text);
    if (all)
        return ReplaceAll(text, pattern, {});
    std::string result(text);
    const std::size_t at = result.find(pattern);
    if (at != std::string::npos)
        result.erase(at, pattern.size());
    return result;
}

// An empty singular means no word at all, even if a plural is given. Zero and negative counts take
// the plural, which defaults to the singular plus "s": "file" becomes "files".
std::string SelectSingularOrPlural(int count, const std::string& singular, const std::string& plural)
{
    if (singular.empty())
        return {};
    if (count == 1)
        return singular;
    return plural.empty() ? singular + "s" : plural;
}

std::string FormatCount(int count, const std::string& singular, const std::string& plural)
{
    std::string result = std::to_string(count);
    if (!singular.empty())
        result += ' ' + SelectSingularOrPlural(count, singular, plural);
    return result;
}

std::string DecodeUnicodeEscapes(std::string_view text)
{
    if (text.find("\\u") == std::string_view::npos)
        return std::string(text);
    static constexpr std::array<std::pair<const char*, const char*>, 5> escapes{{
        {"\\u0026", "&"},
        {"\\u002C", ","},
        {"\\u003A", ":"},
        {"\\u003B", ";"},
        {"\\u00B0", DegreeSign},
    }};
    std::string result(text);
    for (const auto& [escape, character] : escapes)
        result = ReplaceAllNoCase(result, escape, character);
    return result;
}

std::string EncodeUnicodeEscapes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    AppendUnicodeEscapes(result, text);
    return result;
}

void AppendUnicodeEscapes(std::string& out, std::string_view text)
{
    const std::string_view degreeSign = DegreeSign;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case ',': out += "\\u002C"; break;
        case ';': out += "\\u003B"; break;
        case ':': out += "\\u003A"; break;
        case '&': out += "\\u0026"; break;
        default:
            if (text.substr(i, degreeSign.size()) == degreeSign) {
                out += "\\u00B0";
                // Skips the rest of the degree sign; the loop's own ++i accounts for its first
                // byte.
                i += degreeSign.size() - 1;
            } else if (static_cast<unsigned char>(c) <= 126) {
                out += c;
            }
        }
    }
}

// Fields count from 0, and the result is in characters, not bytes. In "a;b;c" the delimiters lie
// at 1 and 3 and the end at 5, so field 1 starts at 1 + 1 = 2 and ends at 3: start 2, length 1. An
// empty line or a field of -1 gives 0 and 0.
void LocateDelimitedFields(std::string_view line, std::string_view delimiter, bool colonIsDelimiter,
                           int firstField, int lastField, int& start, int& length)
{
    start = 0;
    length = 0;
    if (line.empty() || firstField == -1 || lastField == -1)
        return;
    const std::string separator = ReplaceAll(delimiter, "^t", "\t");

    // Byte positions of every delimiter, then the end of the line.
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool atDelimiter = !separator.empty() && line.substr(i, separator.size()) == separator;
        if (atDelimiter || (colonIsDelimiter && line[i] == ':'))
            positions.push_back(i);
    }
    // The end of the line acts as a closing delimiter for the last field, and it keeps the list
    // from being empty, so the clamps below have a valid range.
    positions.push_back(line.size());
    const int last = static_cast<int>(positions.size()) - 1;
    firstField = std::clamp(firstField, 0, last);
    lastField = std::clamp(lastField, 0, last);

    const std::size_t startByte =
        firstField == 0 ? 0 : std::min(line.size(), positions[static_cast<std::size_t>(firstField - 1)] + separator.size());
    const std::size_t endByte = positions[static_cast<std::size_t>(lastField)];
    start = static_cast<int>(Utf8Length(line.substr(0, startByte)));
    // A last field before the first one puts the end before the start; the length is then 0 rather
    // than a wrapped unsigned number.
    length = endByte > startByte ? static_cast<int>(Utf8Length(line.substr(startByte, endByte - startByte))) : 0;
}

// A field is a run of equal characters, numbered from 0. For "aabbc" with position 1 and length 3
// the selection covers indexes 1 to 3, "abb", so firstField is 0 and lastField is 1. An empty
// format leaves both outputs as they were, and a length of 0 counts as 1.
void CountFormatRuns(std::string_view format, int position, int length, int& firstField, int& lastField)
{
    const auto characters = SplitCharacters(format);
    if (characters.empty())
        return;
    const int count = static_cast<int>(characters.size());
    position = std::clamp(position, 0, count - 1);
    length = std::max(length, 0);
    // In 64 bits: a selection length up to INT_MAX must not overflow the sum.
    const int end = static_cast<int>(
        std::min<long long>(count - 1, static_cast<long long>(position) + std::max(length - 1, 0)));
    int field = 0;
    for (int i = 1; i <= position; ++i) {
        if (characters[static_cast<std::size_t>(i)] != characters[static_cast<std::size_t>(i - 1)])
            ++field;
    }
    firstField = field;
    for (int i = position + 1; i <= end; ++i) {
        if (characters[static_cast<std::size_t>(i)] != characters[static_cast<std::size_t>(i - 1)])
            ++field;
    }
    lastField = field;
}

// ---------------------------------------------------------------------------
// Narrow routines

char* TrimNarrow(char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string_view trimmed = TrimViewIf(text, IsCSpace);
    // Source and target overlap when leading blanks are dropped, which memmove allows and memcpy
    // does not. The terminator is written afterwards, at the new end.
    std::memmove(text, trimmed.data(), trimmed.size());
    text[trimmed.size()] = '\0';
    return trimmed.empty() ? nullptr : text;
}

void TrimNarrow(std::string& text)
{
    // The view points into text, so a separate string is built before the assignment replaces the
    // bytes it reads from.
    text = std::string(TrimViewIf(text, IsCSpace));
}

void LowerCaseNarrow(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
        *text = ToLowerAscii(*text);
}

void LowerCaseNarrow(std::string& text)
{
    for (char& c : text)
        c = ToLowerAscii(c);
}

// Columns count from 1 and in bytes: "abcdef" with column 3 and count 2 gives "cd". A count past
// the end is cut short, and the column just behind the last byte is still valid and gives an empty
// field with true.
bool CopyNarrowField(const char* text, int startColumn, int count, std::string& field)
{
    field.clear();
    if (text == nullptr || startColumn < 1)
        return false;
    const std::string_view view(text);
    const auto start = static_cast<std::size_t>(startColumn - 1);
    if (start > view.size())
        return false;
    if (count > 0)
        field = view.substr(start, static_cast<std::size_t>(count));
    return true;
}

// ---------------------------------------------------------------------------
// UTF-8 characters

std::size_t Utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += SequenceLength(text, pos))
        ++count;
    return count;
}

// An index past the last character gives the size of the text, so the result can be passed to
// substr without throwing.
std::size_t Utf8Offset(std::string_view text, std::size_t characterIndex)
{
    std::size_t pos = 0;
    for (std::size_t index = 0; index < characterIndex && pos < text.size(); ++index)
        pos += SequenceLength(text, pos);
    return pos;
}

std::string Utf8Substr(std::string_view text, std::size_t start, std::size_t count)
{
    const std::size_t from = Utf8Offset(text, start);
    if (count == std::string_view::npos)
        return std::string(text.substr(from));
    // The second walk starts at from, so the count is taken from there and the beginning of the
    // text is not scanned again.
    const std::size_t to = from + Utf8Offset(text.substr(from), count);
    return std::string(text.substr(from, to - from));
}

// Moves pos past one character. At the end it returns 0 and leaves pos alone, but a zero byte also
// gives 0, so loops must test pos. An invalid byte returns its own value; callers recognise it by
// a step of one byte with a value of 0x80 or more.
char32_t Utf8Next(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size())
        return 0;
    const std::size_t length = SequenceLength(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) {
        ++pos;
        return lead;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    pos += length;
    return code;
}

// Respells Latin letters in plain ASCII: "Łódź" becomes "Lodz", and some letters grow, such as "ß"
// to "ss". Other characters become one "_" each, as does each invalid byte.
std::string AsciiSpelling(std::string_view text)
{
    // U+00C0 to U+017F: Latin-1's letters, then Latin Extended-A.
    static constexpr std::array<const char*, 192> Letters{
        "A",  "A",  "A", "A",  "A",  "A",  "AE", "C",  "E", "E", "E", "E", "I", "I", "I", "I",  // C0
        "D",  "N",  "O", "O",  "O",  "O",  "O",  "x",  "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0
        "a",  "a",  "a", "a",  "a",  "a",  "ae", "c",  "e", "e", "e", "e", "i", "i", "i", "i",  // E0
        "d",  "n",  "o", "o",  "o",  "o",  "o",  "_",  "o", "u", "u", "u", "u", "y", "th", "y",  // F0
        "A",  "a",  "A", "a",  "A",  "a",  "C",  "c",  "C", "c", "C", "c", "C", "c", "D", "d",  // 100
        "D",  "d",  "E", "e",  "E",  "e",  "E",  "e",  "E", "e", "E", "e", "G", "g", "G", "g",  // 110
        "G",  "g",  "G", "g",  "H",  "h",  "H",  "h",  "I", "i", "I", "i", "I", "i", "I", "i",  // 120
        "I",  "i",  "IJ", "ij", "J", "j",  "K",  "k",  "k", "L", "l", "L", "l", "L", "l", "L",  // 130
        "l",  "L",  "l", "N",  "n",  "N",  "n",  "N",  "n", "n", "N", "n", "O", "o", "O", "o",  // 140
        "O",  "o",  "OE", "oe", "R", "r",  "R",  "r",  "R", "r", "S", "s", "S", "s", "S", "s",  // 150
        "S",  "s",  "T", "t",  "T",  "t",  "T",  "t",  "U", "u", "U", "u", "U", "u", "U", "u",  // 160
        "U",  "u",  "U", "u",  "W",  "w",  "Y",  "y",  "Y", "Z", "z", "Z", "z", "Z", "z", "s",  // 170
    };
    std::string spelt;
    spelt.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            spelt += text[pos++];
            continue;
        }
        const std::size_t start = pos;
        const char32_t code = Utf8Next(text, pos);
        // An invalid byte is no character of the text.
        const bool invalid = pos == start + 1;
        if (!invalid && code >= 0xC0 && code < 0xC0 + Letters.size())
            spelt += Letters[code - 0xC0];
        else if (!invalid && code == 0x192)
            spelt += 'f';
        else
            spelt += '_';
    }
    return spelt;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Surrogate halves and codes past the Unicode range have no UTF-8 form and are written as the
    // replacement character, so the output stays valid.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00B0 takes this branch: 0xC0 | 2 gives C2 and 0x80 | 0x30 gives B0, the bytes that
        // Utf8Next reads back.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Always yields exactly width characters, where PadText lets longer text through. front only moves
// the fill; a text that is too long loses its end either way.
std::string FitText(std::string_view text, int width, bool front, char fill)
{
    if (width <= 0)
        return {};
    const auto target = static_cast<std::size_t>(width);
    const std::size_t length = Utf8Length(text);
    if (length >= target)
        return Utf8Substr(text, 0, target);
    const std::string padding(target - length, fill);
    return front ? padding + std::string(text) : std::string(text) + padding;
}

}  // namespace Utils
