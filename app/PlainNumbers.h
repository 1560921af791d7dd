#pragma once
// The plain decimal numbers nearly every number field of a file holds, read without
// the general number readers: "-"? digits, with a decimal part for a floating-point
// value. Each gives exactly what Utils::StrToIntDef or Utils::StrToFloatDef gives for
// the same text, and refuses every other text, which the general readers then take.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Utils {

namespace PlainNumbers {

constexpr std::size_t IntegerDigits = 9;          // always within an int
constexpr std::size_t ExactMantissaDigits = 15;  // below 2^53: exact as a double
constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t WholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace PlainNumbers

// "-"? digit{1,9}
inline bool ReadPlainInteger(std::string_view text, int& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > PlainNumbers::IntegerDigits)
        return false;
    int read = 0;
    for (const char c : digits) {
        if (!PlainNumbers::IsDigit(c))
            return false;
        read = read * 10 + (c - '0');
    }
    value = negative ? -read : read;
    return true;
}

// "-"? digit+ ("." digit+)? with at most 15 digits: the mantissa and the power of ten
// are exact, so their quotient is the correctly rounded value, as std::from_chars gives.
inline bool ReadPlainDecimal(std::string_view text, double& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    // Digits beyond the fifteenth may wrap the mantissa; the text is refused then anyway.
    // Where eight bytes remain, the run of digits among them is found and taken in a
    // few multiplications of the eight at once; then two digits a step, which halves
    // the chain of multiplications of a digit at a time.
    const auto readDigits = [&] {
        const char* const start = p;
        if (end - p >= 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, p, sizeof bytes);
            // Digits become 0 to 9; the high bit marks the first byte that is none (a
            // carry from a marked byte can mark only bytes after it, which are not read).
            const std::uint64_t values = bytes ^ 0x3030303030303030u;
            const std::uint64_t marks = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
            const int run = marks == 0 ? 8 : std::countr_zero(marks) / 8;
            if (run > 0) {
                // The run's values moved to the high bytes, zeros before them: the first
                // digit the most significant, as in a number with leading zeros.
                std::uint64_t digits = run == 8 ? values : values << (8 * (8 - run));
                digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
                digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
                digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFu;
                mantissa = mantissa * PlainNumbers::WholePowersOfTen[run] + digits;
                p += run;
            }
            if (run < 8)
                return static_cast<std::size_t>(p - start);
        }
        for (; end - p >= 2 && PlainNumbers::IsDigit(p[0]) && PlainNumbers::IsDigit(p[1]); p += 2)
            mantissa = mantissa * 100 + static_cast<std::uint64_t>((p[0] - '0') * 10 + (p[1] - '0'));
        if (p != end && PlainNumbers::IsDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
        return static_cast<std::size_t>(p - start);
    };
    const std::size_t integerDigits = readDigits();
    std::size_t decimals = 0;
    if (integerDigits > 0 && p != end && *p == '.') {
        ++p;
        decimals = readDigits();
        if (decimals == 0)
            return false;
    }
    if (p != end || integerDigits == 0 || integerDigits + decimals > PlainNumbers::ExactMantissaDigits)
        return false;
    // A whole number needs no division: the conversion alone is exact.
    const double whole = static_cast<double>(mantissa);
    const double magnitude = decimals == 0 ? whole : whole / PlainNumbers::PowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace Utils
