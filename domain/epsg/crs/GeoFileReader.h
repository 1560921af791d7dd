#pragma once
// Reader of a geodetic parameter file (*.geo): one datum, its shift relative
// to WGS 84 and one map projection, one value per line at fixed line numbers
// (numbered from 0 here; messages count lines from 1, as editors show them).
//
// The file comes from outside and is treated as untrusted: its size and line
// lengths are bounded, and a line that holds text where a number or an angle
// belongs is reported instead of being read as 0. Empty and missing lines
// read as 0 or an empty text.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ModuleErrorHandler.h"

namespace Domain {

struct datum_struct;
struct projection_struct;

class GeoFileReader : public App::ModuleErrorHandler {
public:
    // A real file has about forty short lines.
    static constexpr std::int64_t MaxFileSize = 64 * 1024;
    static constexpr std::size_t MaxLineLength = 256;
    static constexpr int EllipsoidCount = 54;

    GeoFileReader() = default;

    // The caller clears both records beforehand; only the fields the file
    // defines are set. False when the file cannot be opened or is unusable
    // (records untouched) or holds a malformed line (records cleared); the
    // reason is in the error list.
    bool Read(const std::string& fileName, datum_struct& datum, projection_struct& projection);

    // The line's text; empty past the end of the file.
    std::string GetLine(int lineNumber) const;
    // These throw std::runtime_error, with the message the user sees, for a
    // line that is neither empty nor of their form; Read reports it.
    double GetNumber(int lineNumber) const;
    int GetInteger(int lineNumber) const;
    // Fixed columns from 1: degrees 1-3, minutes 6-7, seconds 10-16,
    // hemisphere letter 17 (S and W negative); radians.
    double GetAngle(int lineNumber) const;
    // The name of the ellipsoid table entry; empty outside 0 to 53.
    static std::string GetEllipsoidName(int index);
    // Lines 20 onward by the projection's type and variant.
    void ReadProjectionParameters(projection_struct& projection) const;

private:
    bool LoadLines(const std::string& fileName);

    std::vector<std::string> lines;
};

}  // namespace Domain
