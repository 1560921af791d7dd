/*
 * Writes numbers as zero-padded text with to_chars and reads them back with from_chars. The
 * functions share no state, and text they cannot read comes back as an empty optional. ReadLeading
 * takes a number from the very start and leaves the rest unread, while ReadInteger trims blanks
 * and must use up the whole text.
 */
#include "domain/epsg/entities/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Domain::EPSG::NumberText {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string FixedPadded(double value, int width, int decimals) {
    // The largest double has 309 digits before the point, so 400 characters also hold a sign, the
    // point and 89 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    const std::size_t signLength = (!text.empty() && text.front() == '-') ? 1 : 0;
    if (static_cast<int>(text.size()) < width) {
        // With width 10 and 5 decimals, -7.5 is first "-7.50000"; two zeros go in behind the sign,
        // giving "-007.50000".
        text.insert(signLength, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

std::optional<double> ReadLeading(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars reads no sign of its own here, so "+-5" is refused as C's reading refuses it.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::general);
    // from_chars also reads "inf" and "nan" as numbers, so the finite test is what refuses them.
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> ReadInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Domain::EPSG::NumberText
