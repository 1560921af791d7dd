#include "domain/px11/records/import/BinGridUnits.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/UnitFactors.h"

#include <cmath>
#include <numbers>

namespace Domain {

namespace {

constexpr std::int32_t OriginEastingCode = 8735;
constexpr std::int32_t OriginNorthingCode = 8736;
constexpr std::int32_t BinWidthICode = 8738;
constexpr std::int32_t BinWidthJCode = 8739;
constexpr std::int32_t BearingCode = 8740;
constexpr std::int32_t MetreCode = 9001;
constexpr std::int32_t RadianCode = 9101;
constexpr std::int32_t DegreeCode = 9102;
constexpr std::int32_t GradCode = 9105;
// A chain of derived units longer than this is taken as a loop.
constexpr int MaxUnitChain = 8;
// A converted value keeps ten significant digits: 82.02083333 US survey foot
// (given to eight decimals) is 25 metre, not 24.999999999.
constexpr int ConvertedDigits = 10;

enum class Quantity { None, Length, Angle };

Quantity QuantityOf(std::int32_t code)
{
    if (code == OriginEastingCode || code == OriginNorthingCode || code == BinWidthICode || code == BinWidthJCode)
        return Quantity::Length;
    return code == BearingCode ? Quantity::Angle : Quantity::None;
}

const Px11::HC_UnitsofMeasureDefinition* FindUnit(const Px11Header& header, std::int32_t number)
{
    const Px11::HC_UnitsofMeasureDefinition* found = nullptr;
    for (const auto& unit : header.HCRecords.HC_UnitsofMeasureDefinition)
        if (unit.UnitNumber == number)
            found = &unit;
    return found;
}

bool Named(const Px11::HC_UnitsofMeasureDefinition& unit, std::int32_t code, const char* name)
{
    return unit.EPSGUnitCode == code || Utils::SameText(Utils::Trim(unit.UnitName), name);
}

bool HasBase(const Px11::HC_UnitsofMeasureDefinition& unit)
{
    return !App::IsUnset(unit.BaseUnitNumber) && unit.BaseUnitNumber != unit.UnitNumber;
}

double RoundToDigits(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const double scale = std::pow(10.0, ConvertedDigits - magnitude);
    return std::round(value * scale) / scale;
}

// A bearing in a unit named by its EPSG code (files that give the code in place of
// a unit number): grad, radian and the sexagesimal units convert, any other is degrees.
double BearingOfEPSGUnit(double value, std::int32_t unitCode)
{
    EPSG::UOM unit;
    unit.uom_code = unitCode;
    unit.target_uom_code = RadianCode;
    if (unitCode == GradCode) {
        unit.factor_b = std::numbers::pi;
        unit.factor_c = 200.0;
    } else if (unitCode == RadianCode) {
        unit.factor_b = 1.0;
        unit.factor_c = 1.0;
    } else if (!unit.IsSexagesimal()) {
        return value;
    }
    return unit.ToBase(value) * 180.0 / std::numbers::pi;
}

}  // namespace

BinGridParameterValue BinGridParameterInProjectUnits(const Px11Header& header,
                                                     const Px11::HC_TransformationParameterDetails& parameter,
                                                     double value, const ProjectGridUnit& gridUnit)
{
    BinGridParameterValue result;
    result.value = value;
    const Quantity quantity = QuantityOf(parameter.CoordinateOperationParameterCode);
    if (quantity == Quantity::None)
        return result;
    const Px11::HC_UnitsofMeasureDefinition* unit = FindUnit(header, parameter.UnitCode);
    if (unit == nullptr) {
        if (quantity == Quantity::Angle && BearingOfEPSGUnit(value, parameter.UnitCode) != value) {
            result.value = RoundToDigits(BearingOfEPSGUnit(value, parameter.UnitCode));
            result.converted = true;
            result.conversion = Utils::FormatGeneralNumber(value) + " " + parameter.UnitsOfMeasureName + " (EPSG " +
                                std::to_string(parameter.UnitCode) + ") is " + Utils::FormatGeneralNumber(result.value) +
                                " degree";
        }
        return result;
    }
    const std::string unitName = unit->UnitName.empty() ? "unit " + std::to_string(unit->UnitNumber) : unit->UnitName;
    const std::string target = quantity == Quantity::Angle ? "degree" : gridUnit.name;
    // Down the chain of base units to metres, radians or degrees.
    double number = value;
    for (int step = 0;; ++step) {
        if (quantity == Quantity::Length && Named(*unit, MetreCode, "metre")) {
            number /= gridUnit.metresPerUnit;
            break;
        }
        if (quantity == Quantity::Angle && Named(*unit, DegreeCode, "degree"))
            break;
        if (quantity == Quantity::Angle && Named(*unit, RadianCode, "radian")) {
            number *= 180.0 / std::numbers::pi;
            break;
        }
        const Px11::HC_UnitsofMeasureDefinition* base = HasBase(*unit) ? FindUnit(header, unit->BaseUnitNumber) : nullptr;
        if (base == nullptr || step == MaxUnitChain) {
            result.refusal = "its unit " + unitName + " (UOM " + std::to_string(parameter.UnitCode) +
                             ") is not related to " + (quantity == Quantity::Angle ? "degrees" : "metres") +
                             " by the file's units of measure";
            return result;
        }
        number = Px11::FactorsOf(*unit).ToBase(number);
        unit = base;
    }
    if (!std::isfinite(number)) {
        result.refusal = "it does not convert from " + unitName + " to " + target;
        return result;
    }
    if (number == value)
        return result;
    result.value = RoundToDigits(number);
    result.converted = true;
    result.conversion = Utils::FormatGeneralNumber(value) + " " + unitName + " is " +
                        Utils::FormatGeneralNumber(result.value) + " " + target;
    return result;
}

}  // namespace Domain
