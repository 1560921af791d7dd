#pragma once
// The bin grid parameters of a P6/11 file in the project's units: the bearing in
// degrees, the origin and the bin widths in the project grid's unit, converted
// through the file's own unit definitions (HC,1,1,0) from the unit each HC,1,8,4
// record names.

#include <cstdint>
#include <string>

namespace Domain {

class Px11Header;

namespace Px11 {
class HC_TransformationParameterDetails;
}

// The unit of the project grid's coordinates.
struct ProjectGridUnit {
    std::string name = "metre";
    double metresPerUnit = 1.0;
};

struct BinGridParameterValue {
    double value = 0.0;
    // The value was changed from the file's unit into the project's.
    bool converted = false;
    // "82.02083333 US survey foot is 25 metre" when converted.
    std::string conversion;
    // Not empty when the unit cannot be related to the project's: the reason.
    std::string refusal;
};

// The value of a bin grid parameter (codes 8733 to 8742) in the project's units.
// A parameter whose unit number no HC,1,1,0 record defines is taken as read, but
// for a bearing whose unit number is itself the EPSG code of a grad, radian or
// sexagesimal unit.
BinGridParameterValue BinGridParameterInProjectUnits(const Px11Header& header,
                                                     const Px11::HC_TransformationParameterDetails& parameter,
                                                     double value, const ProjectGridUnit& gridUnit);

}  // namespace Domain
