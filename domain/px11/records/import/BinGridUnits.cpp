#include "domain/px11/records/import/BinGridUnits.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/static/BuiltinTables.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/UnitFactors.h"
#include "domain/px11/records/P698Records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
// A chain of derived units longer than this is taken as a loop.
constexpr int MaxUnitChain = 8;
constexpr int ConvertedDigits = 10;

using Quantity = FileUnits::Quantity;
using Unit = Px11::HC_UnitsofMeasureDefinition;

bool Named(const Unit& unit, std::int32_t code, const char* name)
{
    return unit.EPSGUnitCode == code || Utils::SameText(Utils::Trim(unit.UnitName), name);
}

bool HasBase(const Unit& unit)
{
    return !App::IsUnset(unit.BaseUnitNumber) && unit.BaseUnitNumber != unit.UnitNumber;
}

bool SameFactor(double factor, double other)
{
    return std::isfinite(factor) && std::fabs(factor - other) <= SameFactorTolerance * std::fabs(other);
}

// "US survey foot (UOM 6)", or "UOM 6" for a unit without a name.
std::string UnitLabel(std::int32_t number, const std::string& name)
{
    const std::string trimmed = Utils::Trim(name);
    return trimmed.empty() ? "UOM " + std::to_string(number) : trimmed + " (UOM " + std::to_string(number) + ")";
}

std::string LineList(const std::vector<std::int32_t>& lines)
{
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k)
        text += (k == 0 ? "" : k + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[k]);
    return text;
}

// The EPSG unit of that code as the built-in table of units holds it, when it is a
// unit of the quantity that converts to metres or radians.
std::optional<EPSG::UOM> EPSGUnit(std::int32_t code, Quantity quantity)
{
    for (const EPSG::Builtin::UOMRow& row : EPSG::Builtin::UnitsOfMeasure()) {
        if (row.uom_code != code)
            continue;
        EPSG::UOM unit;
        unit.uom_code = row.uom_code;
        unit.SetName(row.unit_of_meas_name);
        unit.target_uom_code = row.target_uom_code;
        unit.factor_b = Utils::StrToFloatDef(row.factor_b, 0.0);
        unit.factor_c = Utils::StrToFloatDef(row.factor_c, 0.0);
        const bool byFactors = unit.factor_b != 0.0 && unit.factor_c != 0.0;
        const bool length = Utils::SameText(row.unit_of_meas_type, "length") && row.target_uom_code == MetreCode;
        // The packed and text forms of degrees convert by rule, the others by factors to radians.
        const bool angle = Utils::SameText(row.unit_of_meas_type, "angle") &&
                           (byFactors ? row.target_uom_code == RadianCode : unit.CanConvert());
        if ((quantity == Quantity::Length ? length && byFactors : angle))
            return unit;
        return std::nullopt;
    }
    return std::nullopt;
}

// Metres or radians per unit by the EPSG unit's factors; 0 for a unit converted by rule.
double EPSGScale(const EPSG::UOM& unit)
{
    return unit.factor_b != 0.0 && unit.factor_c != 0.0 ? unit.factor_b / unit.factor_c : 0.0;
}


// The lengths a unit name stands for, in metres per unit, each with its EPSG name:
// plurals, "meter" and the usual abbreviations read as the EPSG name; "foot" and
// "feet" alone are the international or the US survey foot. None for a name the
// system does not know ("Non-Metric").
std::vector<std::pair<double, std::string>> LengthsNamed(const std::string& written)
{
    std::string name;
    for (const char c : Utils::LowerCase(Utils::Trim(written))) {
        const bool blank = c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.';
        if (blank && (name.empty() || name.back() == ' '))
            continue;
        name += blank ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (std::size_t at = name.find("meter"); at != std::string::npos; at = name.find("meter", at))
        name.replace(at, 5, "metre");
    for (std::size_t at = name.find("feet"); at != std::string::npos; at = name.find("feet", at))
        name.replace(at, 4, "foot");
    if (name.size() > 2 && name.back() == 's')
        name.pop_back();
    if (name == "m")
        name = "metre";
    if (name == "ft")
        name = "foot";
    const bool international = name == "international foot" || name == "intl foot";
    if (name == "us ft" || name == "ftu" || name == "us foot" || name == "us survey ft")
        name = "us survey foot";
    std::vector<std::pair<double, std::string>> lengths;
    for (const EPSG::Builtin::UOMRow& row : EPSG::Builtin::UnitsOfMeasure()) {
        const bool foot = (name == "foot" && (row.uom_code == 9002 || row.uom_code == 9003)) ||
                          (international && row.uom_code == 9002);
        if (!foot && !Utils::SameText(name, row.unit_of_meas_name))
            continue;
        const std::optional<EPSG::UOM> unit = EPSGUnit(row.uom_code, Quantity::Length);
        if (unit && EPSGScale(*unit) != 0.0)
            lengths.emplace_back(EPSGScale(*unit), unit->GetName());
    }
    return lengths;
}

// The factor as written agrees with the unit's to the decimals it is written with
// ("0.3048006" is the US survey foot's 0.30480060960...).
bool FactorAgrees(const std::string& written, double factor, double unit)
{
    const std::string text = Utils::Trim(written);
    const std::size_t point = text.find('.');
    double tolerance = SameFactorTolerance * std::fabs(unit);
    if (text.find_first_of("eE") == std::string::npos) {
        const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
        tolerance = std::max(tolerance, 0.5 * std::pow(10.0, -static_cast<double>(decimals)) * (1.0 + 1e-9));
    }
    return std::fabs(factor - unit) <= tolerance;
}

// "0.3048 metre (foot) or 0.3048006096 metre (US survey foot)".
std::string LengthsText(const std::vector<std::pair<double, std::string>>& lengths)
{
    std::string text;
    for (std::size_t k = 0; k < lengths.size(); ++k)
        text += (k == 0 ? "" : " or ") + Utils::FormatGeneralNumber(RoundToConvertedDigits(lengths[k].first)) +
                " metre (" + lengths[k].second + ")";
    return text;
}

}  // namespace

FileUnits::FileUnits(const Px11Header& header, std::map<std::int32_t, std::vector<std::int32_t>> unreadable)
    : header(header), unreadable(std::move(unreadable))
{
}

UnitConversion FileUnits::Resolve(std::int32_t number, const std::string& name, Quantity quantity,
                                  const ProjectGridUnit& gridUnit) const
{
    UnitConversion result;
    result.unitName = Utils::Trim(name).empty() ? "UOM " + std::to_string(number) : Utils::Trim(name);
    result.target = quantity == Quantity::Angle ? "degree" : gridUnit.name;
    // From metres into the project grid's unit; angles come from radians or degrees.
    const double metresToTarget = 1.0 / gridUnit.metresPerUnit;

    // The one readable definition of a unit number; no unit when the file defines it
    // otherwise than once and readably, with why ("is defined twice, by records 11
    // and 12 (HC,1,1,0)") and the unit's label.
    struct Lookup {
        const Unit* unit = nullptr;
        std::string why;
        std::string label;
        bool undefined = false;  // no record of the number at all
    };
    const auto definition = [&](std::int32_t unitNumber, const std::string& unitName) {
        Lookup lookup;
        std::vector<std::int32_t> lines;
        const Unit* found = nullptr;
        for (const Unit& unit : header.HCRecords.HC_UnitsofMeasureDefinition)
            if (unit.UnitNumber == unitNumber) {
                found = &unit;
                lines.push_back(unit.LineNumber);
            }
        const auto unread = unreadable.find(unitNumber);
        const std::size_t unreadCount = unread == unreadable.end() ? 0 : unread->second.size();
        if (unreadCount > 0)
            lines.insert(lines.end(), unread->second.begin(), unread->second.end());
        std::ranges::sort(lines);
        // A unit in doubt is named as the record that uses it names it; a defined one
        // as its definition does.
        const bool inDoubt = lines.size() > 1 || unreadCount > 0;
        lookup.label =
            UnitLabel(unitNumber, found && !(inDoubt && !Utils::Trim(unitName).empty()) ? found->UnitName : unitName);
        if (lines.size() > 1)
            lookup.why = std::string("is defined ") +
                         (lines.size() == 2 ? "twice" : std::to_string(lines.size()) + " times") + ", by records " +
                         LineList(lines) + " (HC,1,1,0)";
        else if (unreadCount == 1)
            lookup.why = "is defined by record " + std::to_string(lines.front()) + " (HC,1,1,0), which could not be read";
        else if (found == nullptr)
            lookup.why = "is defined by no unit record (HC,1,1,0) of the file";
        lookup.undefined = lines.empty();
        lookup.unit = lookup.why.empty() ? found : nullptr;
        return lookup;
    };

    const Lookup first = definition(number, name);
    const std::string& label = first.label;
    if (first.unit == nullptr) {
        // A unit column that holds the EPSG code of a unit of the quantity, named so,
        // where the file defines no unit of that number.
        const std::optional<EPSG::UOM> epsg = first.undefined ? EPSGUnit(number, quantity) : std::nullopt;
        if (!epsg || (!Utils::Trim(name).empty() && !Utils::SameText(Utils::Trim(name), epsg->GetName()))) {
            result.refusal = "its unit " + label + " " + first.why;
            // An EPSG code of another quantity, or of a unit of another name.
            const std::optional<EPSG::UOM> other =
                first.undefined ? EPSGUnit(number, quantity == Quantity::Angle ? Quantity::Length : Quantity::Angle)
                                : std::nullopt;
            if (other)
                result.refusal += ", and EPSG unit " + std::to_string(number) + " (" + other->GetName() + ") is " +
                                  (quantity == Quantity::Angle ? "a length, not an angle" : "an angle, not a length");
            else if (epsg)
                result.refusal += ", and EPSG unit " + std::to_string(number) + " is " + epsg->GetName() + ", not " +
                                  Utils::Trim(name);
            return result;
        }
        result.unitName = epsg->GetName() + " (EPSG " + std::to_string(number) + ")";
        const double toTarget = quantity == Quantity::Angle ? 180.0 / std::numbers::pi : metresToTarget;
        const double scale = EPSGScale(*epsg);
        result.same = scale != 0.0 && SameFactor(scale * toTarget, 1.0);
        result.convert = [epsgUnit = *epsg, toTarget](double value) { return epsgUnit.ToBase(value) * toTarget; };
        return result;
    }

    // Down the chain of base units to metres, radians or degrees.
    const Unit* unit = first.unit;
    std::vector<const Unit*> chain{unit};
    const std::string notRelated = "its unit " + label + " is not related to " +
                                   (quantity == Quantity::Angle ? "degrees" : "metres") +
                                   " by the file's units of measure";
    double toTarget = 1.0;
    for (;;) {
        if (quantity == Quantity::Length && Named(*unit, MetreCode, "metre")) {
            toTarget = metresToTarget;
            break;
        }
        if (quantity == Quantity::Angle && Named(*unit, DegreeCode, "degree"))
            break;
        if (quantity == Quantity::Angle && Named(*unit, RadianCode, "radian")) {
            toTarget = 180.0 / std::numbers::pi;
            break;
        }
        if (!HasBase(*unit) || chain.size() > MaxUnitChain) {
            result.refusal = notRelated;
            return result;
        }
        const Lookup base = definition(unit->BaseUnitNumber, {});
        if (base.unit == nullptr) {
            result.refusal = base.undefined ? notRelated
                                            : "its unit " + label + " has the base unit " + base.label + ", which " +
                                                  base.why;
            return result;
        }
        unit = base.unit;
        chain.push_back(unit);
    }
    result.unitName = Utils::Trim(chain.front()->UnitName).empty() ? "unit " + std::to_string(number)
                                                                  : chain.front()->UnitName;

    // Each unit of the chain in metres or radians as the file's factors give it, held
    // to the EPSG unit its code names.
    const bool degreeBase = quantity == Quantity::Angle && !Named(*chain.back(), RadianCode, "radian");
    const double basePerUnit = degreeBase ? std::numbers::pi / 180.0 : 1.0;
    double perUnit = basePerUnit;
    bool linear = true;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        if (link != chain.rbegin()) {
            const Px11::UnitFactors factors = Px11::FactorsOf(**link);
            linear = linear && factors.a == 0.0 && factors.d == 0.0;
            perUnit = factors.ToBase(1.0) * perUnit;
        }
        if (App::IsUnset((*link)->EPSGUnitCode))
            continue;
        const std::optional<EPSG::UOM> epsg = EPSGUnit((*link)->EPSGUnitCode, quantity);
        const double scale = epsg ? EPSGScale(*epsg) : 0.0;
        if (scale == 0.0 || !linear || SameFactor(perUnit, scale))
            continue;
        const char* const measure = quantity == Quantity::Angle ? " radian" : " metre";
        result.refusal = "its unit " + UnitLabel((*link)->UnitNumber, (*link)->UnitName) + " is " +
                         Utils::FormatGeneralNumber(RoundToConvertedDigits(perUnit)) + measure +
                         " by the file's factors, where its EPSG code " + std::to_string((*link)->EPSGUnitCode) +
                         " (" + epsg->GetName() + ") is " +
                         Utils::FormatGeneralNumber(RoundToConvertedDigits(scale)) + measure;
        return result;
    }
    if (!std::isfinite(perUnit) || perUnit == 0.0) {
        result.refusal = "it does not convert from " + result.unitName + " to " + result.target;
        return result;
    }
    result.same = linear && SameFactor(perUnit / basePerUnit * toTarget, 1.0);
    std::vector<Px11::UnitFactors> steps;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        steps.push_back(Px11::FactorsOf(*chain[k]));
    result.convert = [steps, toTarget](double value) {
        for (const Px11::UnitFactors& factors : steps)
            value = factors.ToBase(value);
        return value * toTarget;
    };
    return result;
}

P698LinearUnit ResolveP698LinearUnit(const P698UnitRecord& record)
{
    P698LinearUnit unit;
    if (record.lineNumber == 0)
        return unit;
    unit.given = true;
    const std::string columns = "columns 59 to 73";
    const std::string factorText = Utils::Trim(record.factor);
    const double factor = Utils::StrToFloatDef(factorText, std::numeric_limits<double>::quiet_NaN());
    const std::vector<std::pair<double, std::string>> named = LengthsNamed(record.name);
    const std::string code = record.code.empty() ? std::string("no code") : "code " + record.code;
    const std::string label =
        record.name.empty() ? "the unit of " + code : "the unit \"" + record.name + "\" (" + code + ")";
    const bool metres = record.code == "1";
    if (!metres) {
        if (record.factor.empty())
            unit.refusal = label + " has no factor: " + columns + " are missing: the line ends at column " +
                           std::to_string(record.lineLength);
        else if (factorText.empty())
            unit.refusal = label + " has no factor: " + columns + " are blank";
        else if (!std::isfinite(factor))
            unit.refusal = label + " has no factor: " + columns + " hold \"" + factorText + "\", not a number";
        else if (!(factor > 0.0))
            unit.refusal = label + ": its factor " + factorText + " in " + columns + " is not above 0";
        if (!unit.refusal.empty())
            return unit;
        unit.metresPerUnit = factor;
    }
    // The code and the factor the name is held to.
    const std::string against = metres ? "the unit code 1 (metres)" : "the factor " + factorText + " of " + columns;
    if (!named.empty() && std::ranges::none_of(named, [&](const auto& length) {
            return metres ? SameFactor(length.first, 1.0) : FactorAgrees(factorText, factor, length.first);
        }))
        unit.refusal = "the unit \"" + record.name + "\" is " + LengthsText(named) + ", where the record gives " + against;
    else if (metres && std::isfinite(factor) && !FactorAgrees(factorText, factor, 1.0))
        unit.refusal = "the unit code 1 is metres, where " + columns + " give the factor " + factorText;
    return unit;
}

double RoundToConvertedDigits(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const double scale = std::pow(10.0, ConvertedDigits - magnitude);
    return std::round(value * scale) / scale;
}

BinGridParameterValue BinGridParameterInProjectUnits(const FileUnits& units,
                                                     const Px11::HC_TransformationParameterDetails& parameter,
                                                     double value, const ProjectGridUnit& gridUnit)
{
    BinGridParameterValue result;
    result.value = value;
    const std::int32_t code = parameter.CoordinateOperationParameterCode;
    const bool length =
        code == OriginEastingCode || code == OriginNorthingCode || code == BinWidthICode || code == BinWidthJCode;
    if (!length && code != BearingCode)
        return result;
    const UnitConversion unit = units.Resolve(parameter.UnitCode, parameter.UnitsOfMeasureName,
                                              length ? Quantity::Length : Quantity::Angle, gridUnit);
    if (!unit.refusal.empty()) {
        result.refusal = unit.refusal;
        return result;
    }
    if (unit.same)
        return result;
    const double number = unit.Convert(value);
    if (!std::isfinite(number)) {
        result.refusal = "it does not convert from " + unit.unitName + " to " + unit.target;
        return result;
    }
    result.value = RoundToConvertedDigits(number);
    result.converted = true;
    result.conversion = Utils::FormatGeneralNumber(value) + " " + unit.unitName + " is " +
                        Utils::FormatGeneralNumber(result.value) + " " + unit.target;
    return result;
}

}  // namespace Domain
