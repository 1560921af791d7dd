/*
 * Lays out numbers, angles and text in fixed-width columns by appending them to a line the caller
 * owns. Integers and decimals become digits first and then share one padding routine; angles are
 * assembled from both. The layout functions pad but do not shorten, so a caller with a hard limit
 * tests the value or cuts the text beforehand. Fitting to the record width belongs last, once the
 * columns are in place.
 */
#include "domain/px11/header/ukooa/UkooaColumns.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/AngleUtils.h"
#include "app/StringUtils.h"

namespace Domain::UkooaColumns {

namespace {

// Digits that fill or exceed the width go in whole, so width 0 means no padding. Zeros go between
// sign and digits: "-5" in width 4 becomes "-005".
void AppendPadded(std::string& line, std::string_view digits, int width, bool zeroPad)
{
    const int length = static_cast<int>(digits.size());
    if (length >= width) {
        line.append(digits);
        return;
    }
    const auto fill = static_cast<std::size_t>(width - length);
    if (!zeroPad) {
        line.append(fill, ' ');
        line.append(digits);
        return;
    }
    std::size_t signLength = 0;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        signLength = 1;
    line.append(digits.substr(0, signLength));
    line.append(fill, '0');
    line.append(digits.substr(signLength));
}

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

void AppendInt(std::string& line, long long value, int width, bool zeroPad)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    AppendPadded(line, std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())), width,
                 zeroPad);
}

void AppendFixed(std::string& line, double value, int width, int decimals, bool zeroPad)
{
    if (!std::isfinite(value)) {
        const std::string_view text = std::isnan(value) ? "nan" : (value < 0.0 ? "-inf" : "inf");
        // Padded with blanks even when zeroPad is set, as zeros before "nan" or "inf" make no
        // number.
        AppendPadded(line, text, width, false);
        return;
    }
    // Wide enough for the largest double in fixed form with any decimals used here;
    // left uninitialised, as it is written per record.
    char buffer[400];
    const char* end = Utils::ToCharsFixed(buffer, buffer + sizeof buffer, value, decimals < 0 ? 0 : decimals);
    AppendPadded(line, std::string_view(buffer, static_cast<std::size_t>(end - buffer)), width, zeroPad);
}

bool FitsFixed(double value, int width, int decimals)
{
    // Width 0 gives the unpadded text, so the length is taken after rounding: 99.96 with one
    // decimal becomes "100.0" and does not fit 4 columns.
    std::string text;
    AppendFixed(text, value, 0, decimals);
    return static_cast<int>(text.size()) <= width;
}

void AppendText(std::string& line, std::string_view text, int width, bool leftAligned)
{
    // In pure ASCII text bytes equal characters, which spares the UTF-8 count.
    const std::size_t length = IsAscii(text) ? text.size() : Utils::Utf8Length(text);
    const std::size_t fill = width > 0 && length < static_cast<std::size_t>(width)
                                 ? static_cast<std::size_t>(width) - length
                                 : 0;
    if (!leftAligned)
        line.append(fill, ' ');
    line.append(text);
    if (leftAligned)
        line.append(fill, ' ');
}

std::string FormatScientific(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0.0 ? "-inf" : "+inf");
    std::array<char, 40> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 6);
    std::string text(buffer.data(), result.ptr);
    if (text.front() != '-')
        text.insert(text.begin(), '+');
    return text;
}

std::string_view Cut(std::string_view text, int maxLength)
{
    // A negative maximum counts as 0. The result is a view into the caller's text, which must
    // outlive it.
    const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    if (text.size() <= limit)
        return text;
    return text.substr(0, IsAscii(text) ? limit : Utils::Utf8Offset(text, limit));
}

void FitLine(std::string& line, int width)
{
    // Branch-free, so that the loop over every record line vectorises.
    unsigned char highBits = 0;
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        highBits |= byte;
        c = byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    const auto target = static_cast<std::size_t>(width > 0 ? width : 0);
    // No byte had its top bit set, so bytes and characters agree and one resize both cuts and
    // pads.
    if (highBits < 0x80) {
        line.resize(target, ' ');
        return;
    }
    const std::size_t length = Utils::Utf8Length(line);
    // Cutting at the byte offset of a character keeps a multi-byte character from being split.
    if (length >= target)
        line.resize(Utils::Utf8Offset(line, target));
    else
        line.append(target - length, ' ');
}

std::string FormatAngle(double radians, bool latitude, bool zeroPad)
{
    constexpr double DegreesPerRadian = 57.29577951308232;
    int degrees = 0, minutes = 0, sign = 1;
    double seconds = 0.0;
    Utils::DegreesToDMS(radians * DegreesPerRadian, degrees, minutes, seconds, &sign);
    // Normalised to the 3 decimals the seconds are printed with below; the two must change
    // together.
    Utils::NormalizeDMS(degrees, minutes, seconds, 3);
    std::string text;
    AppendInt(text, degrees, 3, zeroPad);
    AppendInt(text, minutes, 2, zeroPad);
    AppendFixed(text, seconds, 6, 3, zeroPad);
    // The sign shows only in the letter: 0.5 radians as a latitude gives " 283852.403N", and -0.5
    // the same digits with "S".
    text += sign > 0 ? (latitude ? 'N' : 'E') : (latitude ? 'S' : 'W');
    return text;
}

}  // namespace Domain::UkooaColumns
