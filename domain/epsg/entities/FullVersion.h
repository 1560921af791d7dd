#pragma once
// An EPSG dataset version such as "10.076", ordered number by number.

#include <cstdint>
#include <string>

namespace Domain::EPSG {

class FullVersion {
public:
    // The first three runs of decimal digits become major, minor and patch; a
    // run too long for a 32-bit integer gives 0. Never fails.
    explicit FullVersion(const std::string& text);

    bool operator==(const FullVersion& other) const;  // the texts are not compared
    bool operator<(const FullVersion& other) const;
    bool operator>(const FullVersion& other) const;
    bool operator>=(const FullVersion& other) const;
    bool operator<=(const FullVersion& other) const;

    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
    std::string text;
};

}  // namespace Domain::EPSG
