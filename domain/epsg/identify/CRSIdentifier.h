#pragma once
// Finds the geographic CRS of the EPSG dataset that a name and the two numbers
// of an ellipsoid stand for, in the fixed summary and alias tables; opens no
// store. Names compare case-sensitively once blanks, "/", "\", "-", "_" and "'"
// are removed.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "domain/epsg/identify/CRSTables.h"

namespace Domain::EPSG {

class CRSIdentifier {
public:
    static constexpr double AxisTolerance = 0.01;              // in the unit of the semi-major axis
    static constexpr double StrictFlatteningTolerance = 1e-6;
    // Wide enough for WGS 84 and GRS 1980 flattenings (1.46e-6 apart) to pass for each other.
    static constexpr double LenientFlatteningTolerance = 1e-5;

    CRSIdentifier();

    // The first summary whose name (after one step of aliasing) and ellipsoid
    // numbers match, or the empty summary. The semi-major axis is in the
    // ellipsoid's own unit; "NZMG" and "New Zealand" also match NZGD2000 and
    // NZGD49, the numbers deciding between them.
    CRS_Summary Identify(std::string name, double semiMajorAxis, double inverseFlattening,
                         bool lenientFlattening) const;

private:
    void BuildAliasMap();
    static std::string NormaliseName(std::string_view name);

    // Normalised alias name to normalised canonical name.
    std::map<std::string, std::string> aliasMap;
    // The summary rows' names normalised once, in table order.
    std::vector<std::string> rowNames;
};

}  // namespace Domain::EPSG
