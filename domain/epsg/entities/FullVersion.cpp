/*
 * Turns version text into three numbers once, in the constructor, so that comparisons work on
 * integers and not on characters.
 */
#include "domain/epsg/entities/FullVersion.h"

#include <tuple>
#include <vector>

#include "app/StringUtils.h"

namespace Domain::EPSG {

// Any non-digit separates runs: "10.076" gives 10, 76 and 0, so it equals "10.76".
FullVersion::FullVersion(const std::string& text) : text(text) {
    std::vector<std::int32_t> numbers;
    std::size_t pos = 0;
    while (pos < text.size() && numbers.size() < 3) {
        if (text[pos] < '0' || text[pos] > '9') {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        numbers.push_back(Utils::ParseInteger(text.substr(start, pos - start)).value_or(0));
    }
    // Parts not found keep their default 0, which makes "10" equal to "10.0.0".
    if (numbers.size() > 0) major = numbers[0];
    if (numbers.size() > 1) minor = numbers[1];
    if (numbers.size() > 2) patch = numbers[2];
}

bool FullVersion::operator==(const FullVersion& other) const {
    return std::tie(major, minor, patch) == std::tie(other.major, other.minor, other.patch);
}

// Compares major first, then minor, then patch: 9.8 comes before 10.076, although as text "9"
// sorts after "1".
bool FullVersion::operator<(const FullVersion& other) const {
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
}

// These three are derived from operator<, so a change of the ordering belongs there alone.
bool FullVersion::operator>(const FullVersion& other) const { return other < *this; }
bool FullVersion::operator>=(const FullVersion& other) const { return !(*this < other); }
bool FullVersion::operator<=(const FullVersion& other) const { return !(other < *this); }

}  // namespace Domain::EPSG
