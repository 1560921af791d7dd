#pragma once
// The bin grid parameters and perimeter coordinates of a P6/11 file in the project's
// units: bearings in degrees, lengths in the project grid's unit, converted through
// the file's own unit definitions (HC,1,1,0) from the unit each record names. A unit
// the file leaves in doubt (defined by no record, or by a record the reader could not
// read, defined twice, or with factors other than those of the EPSG unit it names) is
// refused with the reason, never taken as a number of the project's unit.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// How values in one unit of the file become values of the project's.
struct UnitConversion {
    // Not empty when the unit cannot be related to the project's: the reason.
    std::string refusal;
    // The unit as the file names it ("US survey foot"), and the target ("metre", "degree").
    std::string unitName;
    std::string target;
    // The file's unit is the target itself: values are taken as written.
    bool same = true;
    std::function<double(double)> convert;

    double Convert(double value) const { return same || !convert ? value : convert(value); }
};

// The file's units of measure as the import relates them.
class FileUnits {
public:
    enum class Quantity { Length, Angle };

    // unreadable: the unit numbers of unit records (HC,1,1,0) the reader could not
    // read, each with the lines that gave it.
    FileUnits(const Px11Header& header, std::map<std::int32_t, std::vector<std::int32_t>> unreadable);

    // A length in the file's unit `number` into the project grid's unit, or an angle
    // into degrees. `name` is the unit's name where the number is used. A number no
    // unit record defines is taken as the EPSG code of a unit when it is one of the
    // quantity, of that name (a file that writes "9001,metre" without defining unit
    // 9001); any other is refused.
    UnitConversion Resolve(std::int32_t number, const std::string& name, Quantity quantity,
                           const ProjectGridUnit& gridUnit) const;

private:
    const Px11Header& header;
    std::map<std::int32_t, std::vector<std::int32_t>> unreadable;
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

// The value of a bin grid parameter (codes 8733 to 8742) in the project's units: the
// origin and bin widths in the project grid's unit, the bearing in degrees, the
// others as written.
BinGridParameterValue BinGridParameterInProjectUnits(const FileUnits& units,
                                                     const Px11::HC_TransformationParameterDetails& parameter,
                                                     double value, const ProjectGridUnit& gridUnit);

struct P698UnitRecord;

// The linear unit of a UKOOA P6/98 file's lengths as its H0600 record gives it: unit
// code 1 is metres; any other code takes the factor of columns 59 to 73, metres per
// unit, which must be a number above 0. A unit name the system knows ("Feet",
// "US survey feet", "Metres", "Centimetres") must agree with the code and the factor
// to the decimals the factor is written with; where it does not, or the factor cannot
// be read, the file's lengths have no unit and are refused with the reason.
struct P698LinearUnit {
    // False for a file without H0600.
    bool given = false;
    double metresPerUnit = 1.0;
    // "the unit "Feet" (code 2) has no factor: columns 59 to 73 are blank"; empty when
    // the unit is sound.
    std::string refusal;
};
P698LinearUnit ResolveP698LinearUnit(const P698UnitRecord& record);

// Two unit factors that agree to this are one unit: finer than the ten significant
// digits a converted value keeps (a US survey foot written 0.3048006096 is 1200/3937).
inline constexpr double SameFactorTolerance = 1e-9;

// A converted value keeps ten significant digits: 82.02083333 US survey foot (given
// to eight decimals) is 25 metre, not 24.999999999.
double RoundToConvertedDigits(double value);

}  // namespace Domain
