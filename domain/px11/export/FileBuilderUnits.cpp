// Units of measure, example conversions and the attribute records of the builder.

#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/export/Px11Axes.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Domain {
namespace {

using Px11::Variant;

// Fills all four conversion factors of a unit that has no base, so that they do not read as real
// zeros.
constexpr double BlankFactor = Px11::BlankFloatValue;

// Selects the source description and version written for a table row; None gives "N/A" for both.
enum class UnitSource { EPSG, POSC, None };

// The base unit of a standard unit: none, one of the builder's fixed unit
// numbers, or another row of the table.
enum class BaseKind { None, RadianNumber, MetreNumber, Row };

// One row of the table of standard units. Its position in the table is its identity:
// AddStandardUnit is called with it and baseRow refers to it, so inserting a row in the middle
// shifts every later reference.
struct StandardUnit {
    const char* name;
    const char* quantityType;
    std::int32_t formatReference;
    BaseKind baseKind;
    // Read only when baseKind is Row. The 0 in other rows is a filler, although 0 is also a valid
    // row.
    int baseRow;
    // The value in the base unit is (A + B * x) / (C + D * x). For 32 degrees Fahrenheit that is
    // (2298.35 + 5 * 32) / 9 = 273.15 kelvin. C and D must not both be 0 in a row that has a base,
    // or the conversion divides by zero.
    double a, b, c, d;
    const char* description;
    std::int32_t epsgCode;
    UnitSource source;
    const char* sourceUnitCode;
};

// Marks table rows that have no EPSG code.
constexpr std::int32_t NoCode = App::UnsetIntegerValue;

// Format reference 2 Floating Point Number, 10 Relative Time, 12 Julian Day and Time.
// Degree's B is the decimal the files have always carried; arc-second's is π in full.
// Row 14's name has two blanks before "per".
constexpr StandardUnit StandardUnits[FileBuilder::StandardUnitCount] = {
    {"metre", "length", 2, BaseKind::None, 0, 0, 0, 0, 0, "metre", 9001, UnitSource::EPSG, "9001"},
    {"radian", "angle", 2, BaseKind::None, 0, 0, 0, 0, 0, "radian", 9101, UnitSource::EPSG, "9101"},
    {"degree", "angle", 2, BaseKind::RadianNumber, 0, 0, 3.14159265358979, 180, 0, "degree", 9102, UnitSource::EPSG,
     "9102"},
    {"unity", "scale", 2, BaseKind::None, 0, 0, 0, 0, 0, "unity", 9201, UnitSource::EPSG, "9201"},
    {"second", "time", 2, BaseKind::None, 0, 0, 0, 0, 0, "second", 1040, UnitSource::EPSG, "s"},
    {"second", "time", 10, BaseKind::None, 0, 0, 0, 0, 0, "second", 1040, UnitSource::EPSG, "s"},
    {"second", "time", 12, BaseKind::None, 0, 0, 0, 0, 0, "second", 1040, UnitSource::EPSG, "s"},
    {"millisecond", "time", 2, BaseKind::Row, 4, 0, 0.001, 1, 0, "millisecond", NoCode, UnitSource::POSC, "ms"},
    {"US survey foot", "length", 2, BaseKind::MetreNumber, 0, 0, 12, 39.37, 0, "US survey foot", 9003,
     UnitSource::EPSG, "9003"},
    {"arc-second", "angle", 2, BaseKind::RadianNumber, 0, 0, std::numbers::pi, 648000, 0, "arc-second", 9104,
     UnitSource::EPSG, "9104"},
    {"metre per second", "length", 2, BaseKind::None, 0, 0, 0, 0, 0, "metre per second", 1026, UnitSource::EPSG,
     "m/s"},
    {"feet per second", "length", 2, BaseKind::Row, 10, 0, 12, 39.37, 0, "feet per second", NoCode, UnitSource::None,
     "N/A"},
    {"pascal", "pressure", 2, BaseKind::None, 0, 0, 0, 0, 0, "pascal", NoCode, UnitSource::POSC, "Pa"},
    {"pound/square inch", "pressure", 2, BaseKind::Row, 12, 0, 6894.757, 1, 0, "pounds force/square inch", NoCode,
     UnitSource::POSC, "lbfPin2"},
    {"kilogram  per square centimetre", "pressure", 2, BaseKind::Row, 12, 0, 9.80665, 0.0001, 0, "kgf/cm2", NoCode,
     UnitSource::POSC, "kgf/cm2"},
    {"degrees Kelvin", "temperature", 2, BaseKind::None, 0, 0, 0, 0, 0, "degrees Kelvin", NoCode, UnitSource::POSC,
     "K"},
    {"degrees Celsius", "temperature", 2, BaseKind::Row, 15, 273.15, 1, 1, 0, "degrees Celsius", NoCode,
     UnitSource::POSC, "degC"},
    {"degrees Fahrenheit", "temperature", 2, BaseKind::Row, 15, 2298.35, 5, 9, 0, "degrees Fahrenheit", NoCode,
     UnitSource::POSC, "degF"},
    {"Promille", "thousandth", 2, BaseKind::None, 0, 0, 0, 0, 0, "Thousandth part", NoCode, UnitSource::None, "N/A"},
    {"Siemens/metre", "conductivity", 2, BaseKind::None, 0, 0, 0, 0, 0, "Siemens/metre", NoCode, UnitSource::POSC,
     "SPm"},
    {"millimhos/centimetre", "conductivity", 2, BaseKind::Row, 19, 0, 0.1, 1, 0, "mmho/cm", NoCode,
     UnitSource::None, "N/A"},
};

constexpr const char* POSCSourceDescription = "POSC UOM Dictionary";
constexpr const char* POSCVersion = "2.2";
constexpr const char* NotApplicable = "N/A";

// The notation of a parameter value by the EPSG code of its unit.
std::int32_t ParameterDataType(std::int32_t unitCode)
{
    // Lists just the units whose values have a notation of their own; metre, degree (9102) and the
    // rest fall to the plain floating point type.
    switch (unitCode) {
    case 9107: return Px11::DegreeMinuteSecondType;
    case 9108: return Px11::DegreeMinuteSecondHemisphereType;
    case 9110: return Px11::SexagesimalDMSType;
    case 9111: return Px11::SexagesimalDMType;
    case 9115: return Px11::DegreeMinuteType;
    case 9116: return Px11::DegreeHemisphereType;
    case 9117: return Px11::HemisphereDegreeType;
    case 9118: return Px11::DegreeMinuteHemisphereType;
    case 9119: return Px11::HemisphereDegreeMinuteType;
    case 9120: return Px11::HemisphereDegreeMinuteSecondType;
    case 9121: return Px11::SexagesimalDMSSType;
    // Stays a plain number for MakeParameterValue, which gives it the same treatment of extra
    // decimals as FloatType.
    case 9203: return Px11::EngineeringFloatType;
    default: return Px11::FloatType;
    }
}

// A Text (or untyped) value is written as its text alone, and the record writers
// copy that text unchanged: a comma would split the field and a line break the line.
Variant CleanAttributeValue(const Variant& value)
{
    const std::string& text = value.GetText();
    // Byte 0xC2 starts the UTF-8 form of U+0080 to U+00BF, which includes the control characters
    // U+0080 to U+009F. It also starts harmless ones such as the degree sign; these merely take
    // the longer path, where BlankControlCharacters looks at the text itself.
    const bool unsafe = std::any_of(text.begin(), text.end(), [](char c) {
        // Plain char may be signed; without the cast a byte such as 0xC2 would be negative and
        // count as less than 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return c == ',' || byte < 0x20 || byte == 0x7F || byte == 0xC2;
    });
    // The usual case: the value goes back with its type, axis, precision and text untouched.
    if (!unsafe)
        return value;
    std::string cleaned;
    for (const char c : FileBuilder::BlankControlCharacters(text)) {
        if (c == ',')
            cleaned += "\\u002C";
        else
            cleaned += c;
    }
    // Untyped values keep their missing type, so the cleaning does not turn them into Text.
    if (value.GetDataType() == Px11::TextType || value.GetDataType() == Px11::NoDataType)
        return Variant::FromText(std::move(cleaned), value.GetDataType());
    // A number's own text is written from the number and needs no cleaning.
    Variant rewritten = Variant::FromAngle(value.GetValue(), value.GetDataType(), value.GetAxis());
    // The rebuilt value starts with the default precision, so the original's has to be copied over
    // or decimals could be lost.
    rewritten.SetPrecision(value.GetPrecision());
    return rewritten;
}

}  // namespace

// Adds a unit with all its fields given and returns its number, which callers use as the base of
// other units. Numbers come from unitCounter, which AddEPSGUnit shares, so the two ways of adding
// units cannot give out the same number.
std::int32_t FileBuilder::AddUnitDefinition(std::string_view unitName, std::string_view quantityTypeName,
                                            std::int32_t formatReference, std::int32_t baseUnitNumber, double a,
                                            double b, double c, double d, std::string_view description,
                                            std::int32_t epsgCode, std::string_view sourceDescription,
                                            std::string_view sourceVersionDetails, std::string_view sourceUnitCode)
{
    const std::int32_t number = ++unitCounter;
    Px11::HC_UnitsofMeasureDefinition entity;
    entity.UnitNumber = number;
    entity.UnitName = BlankControlCharacters(unitName);
    entity.QuantityTypeName = BlankControlCharacters(quantityTypeName);
    entity.FormatReference = formatReference;
    entity.BaseUnitNumber = baseUnitNumber;
    entity.ConversionFactorA = a;
    entity.ConversionFactorB = b;
    entity.ConversionFactorC = c;
    entity.ConversionFactorD = d;
    entity.UnitDescription = BlankControlCharacters(description);
    entity.EPSGUnitCode = ValidEPSGCode(epsgCode);
    entity.SourceDescription = BlankControlCharacters(sourceDescription);
    entity.SourceVersionDetails = BlankControlCharacters(sourceVersionDetails);
    // This field is a Variant whose text is written as it stands, so it needs the comma handling
    // as well as the blanking that the plain strings get.
    entity.SourceUnitCode = CleanAttributeValue(Variant::FromText(std::string(sourceUnitCode), Px11::TextType));
    header->HCRecords.HC_UnitsofMeasureDefinition.push_back(entity);
    // Lets GetUnitNumber find the unit by code later. A code of 0 is not entered, and a later unit
    // with the same code takes over the entry: the three table rows for the second all have 1040.
    if (epsgCode != 0)
        epsgUnitNumbers[epsgCode] = number;
    return number;
}

// Adds a unit without a base. The unset base number is what AddExampleUnitConversions tests to
// leave such units out, and the factors are written blank.
std::int32_t FileBuilder::AddUnit(std::string_view unitName, std::string_view quantityTypeName,
                                  std::int32_t formatReference, std::string_view description, std::int32_t epsgCode,
                                  std::string_view sourceDescription, std::string_view sourceVersionDetails,
                                  std::string_view sourceUnitCode)
{
    return AddUnitDefinition(unitName, quantityTypeName, formatReference, App::UnsetIntegerValue, BlankFactor,
                             BlankFactor, BlankFactor, BlankFactor, description, epsgCode, sourceDescription,
                             sourceVersionDetails, sourceUnitCode);
}

// Adds a unit from the EPSG data or a user's own, relative to a base that must already have its
// number. It does not look for an existing definition; GetUnitNumber does that first, and a direct
// call for a known unit would write it twice.
std::int32_t FileBuilder::AddEPSGUnit(std::int32_t baseUnitNumber, const EPSG::UOM* unit)
{
    if (unit == nullptr)
        return 0;
    const std::int32_t number = ++unitCounter;
    Px11::HC_UnitsofMeasureDefinition entity;
    entity.UnitNumber = number;
    entity.UnitName = BlankControlCharacters(unit->unit_of_meas_name);
    entity.UnitDescription = entity.UnitName;
    entity.QuantityTypeName = EPSG::GetUOMTypeName(unit->unit_of_meas_type);
    entity.FormatReference = Px11::FloatType;
    entity.BaseUnitNumber = baseUnitNumber;
    // With A and D at 0 the conversion is a plain ratio, B * x / C: for the US survey foot 12 /
    // 39.37, about 0.3048006 metre.
    entity.ConversionFactorA = 0.0;
    entity.ConversionFactorB = unit->factor_b;
    entity.ConversionFactorC = unit->factor_c;
    entity.ConversionFactorD = 0.0;
    // Splits EPSG units from user units: the first name the EPSG dataset as their source, the
    // second get an unset code and "N/A", since their code means nothing to a reader of the file.
    if (EPSG::IsEPSGCode(unit->uom_code)) {
        entity.EPSGUnitCode = ValidEPSGCode(unit->uom_code);
        entity.SourceDescription = EPSGSourceDescription;
        entity.SourceVersionDetails = BlankControlCharacters(FormatSourceName(unit->metadata.dataSource));
        // A data source without a version ("EPSG", as the reference store writes it)
        // is the dataset the store holds: the field is mandatory.
        if (entity.SourceVersionDetails.empty())
            entity.SourceVersionDetails = GetEPSGVersion();
        entity.SourceUnitCode = Variant::FromValue(entity.EPSGUnitCode, Px11::IntegerType);
    } else {
        entity.EPSGUnitCode = App::UnsetIntegerValue;
        entity.SourceDescription = NotApplicable;
        // A user unit's data source, if it has one, is kept as the version details; otherwise the
        // field still gets a text.
        entity.SourceVersionDetails =
            unit->metadata.dataSource.empty() ? NotApplicable : BlankControlCharacters(unit->metadata.dataSource);
        entity.SourceUnitCode = Variant::FromText(NotApplicable, Px11::TextType);
    }
    header->HCRecords.HC_UnitsofMeasureDefinition.push_back(entity);
    // Entered under the raw code, user units included. Their record holds an unset code, so this
    // map is the way GetUnitNumber finds them again instead of adding them a second time.
    epsgUnitNumbers[unit->uom_code] = number;
    return number;
}

void FileBuilder::AddStandardUnits()
{
    // The order decides the numbers, as each row takes the next one. Rows based on the radian or
    // metre use radianUnitNumber and metreUnitNumber without a lookup, so the order here has to
    // agree with those two.
    for (const int row : {MetreRow, RadianRow, DegreeRow, UnityRow})
        AddStandardUnit(row);
}

// Adds a table row at most once and returns its number; later calls give the number remembered in
// standardUnitNumbers.
std::int32_t FileBuilder::AddStandardUnit(int row)
{
    const auto known = standardUnitNumbers.find(row);
    // An entry of 0 stands for a row that could not be added and does not count as known.
    if (known != standardUnitNumbers.end() && known->second >= 1)
        return known->second;
    // Must come before the table is indexed. An unknown row gives 0, which is no unit number.
    if (row < 0 || row >= StandardUnitCount) {
        standardUnitNumbers[row] = 0;
        return 0;
    }
    const StandardUnit& unit = StandardUnits[row];
    std::string sourceDescription = NotApplicable;
    std::string sourceVersion = NotApplicable;
    // An EPSG row carries the version of the dataset in use, while a POSC row carries the constant
    // version above.
    if (unit.source == UnitSource::EPSG) {
        sourceDescription = EPSGSourceDescription;
        sourceVersion = GetEPSGVersion();
    } else if (unit.source == UnitSource::POSC) {
        sourceDescription = POSCSourceDescription;
        sourceVersion = POSCVersion;
    }

    std::int32_t number = 0;
    if (unit.baseKind == BaseKind::None) {
        number = AddUnit(unit.name, unit.quantityType, unit.formatReference, unit.description, unit.epsgCode,
                         sourceDescription, sourceVersion, unit.sourceUnitCode);
    } else {
        std::int32_t base = 0;
        switch (unit.baseKind) {
        case BaseKind::RadianNumber: base = radianUnitNumber; break;
        case BaseKind::MetreNumber: base = metreUnitNumber; break;
        // Adds the base first, so its number exists when this unit refers to it: millisecond (row
        // 7) brings in second (row 4). The recursion ends after one level, because the rows used
        // as a base have none themselves; a row that led back to itself would never end.
        default: base = AddStandardUnit(unit.baseRow); break;
        }
        number = AddUnitDefinition(unit.name, unit.quantityType, unit.formatReference, base, unit.a, unit.b, unit.c,
                                   unit.d, unit.description, unit.epsgCode, sourceDescription, sourceVersion,
                                   unit.sourceUnitCode);
    }
    standardUnitNumbers[row] = number;
    return number;
}

// Returns the header's number for a unit and adds the unit if it has none. Because it may append
// to the unit list, a caller must not hold references or iterators into that list across the call.
std::int32_t FileBuilder::GetUnitNumber(const EPSG::UOM* unit)
{
    if (unit == nullptr)
        return App::UnsetIntegerValue;
    std::int32_t baseUnitNumber = 0;
    std::int32_t foundNumber = 0;
    bool found = false;
    // One pass looks for both the unit and its base, as the base number is needed if the unit has
    // to be added. The loop does not stop at a match, so with several definitions of one code the
    // last one counts.
    for (const Px11::HC_UnitsofMeasureDefinition& definition : header->HCRecords.HC_UnitsofMeasureDefinition) {
        if (definition.EPSGUnitCode == unit->target_uom_code)
            baseUnitNumber = definition.UnitNumber;
        if (definition.EPSGUnitCode == unit->uom_code) {
            found = true;
            foundNumber = definition.UnitNumber;
        }
    }
    if (found)
        return foundNumber;
    // Second chance for units whose record does not show their code, as with user units: the
    // record has an unset code but the map has the real one.
    const auto known = epsgUnitNumbers.find(unit->uom_code);
    if (known != epsgUnitNumbers.end() && known->second != 0)
        return known->second;
    return AddEPSGUnit(baseUnitNumber, unit);
}

// Gives the position in the unit list, not the unit number, or -1 if the number is not defined.
// Callers must test for -1 before they index the list.
int FileBuilder::FindUnitIndex(std::int32_t unitNumber) const
{
    const auto& units = header->HCRecords.HC_UnitsofMeasureDefinition;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].UnitNumber == unitNumber)
            return static_cast<int>(i);
    }
    return -1;
}

std::string FileBuilder::GetUnitName(std::int32_t unitNumber) const
{
    const int index = FindUnitIndex(unitNumber);
    return index < 0 ? std::string() : header->HCRecords.HC_UnitsofMeasureDefinition[index].UnitName;
}

// Builds the field for a projection or transformation parameter in the notation its unit calls
// for. A missing value or unit gives an untyped 0.0.
Px11::Variant FileBuilder::MakeParameterValue(const EPSG::CoordOpParmVal* value)
{
    if (value == nullptr || value->GetUOM() == nullptr)
        return Variant::FromValue(0.0, Px11::NoDataType);
    // The axis comes from the parameter's code, because the unit tells the notation but not
    // whether the angle is a latitude or a longitude.
    std::int32_t axis = Variant::NoAxis;
    if (EPSG::IsLatitudeParameter(value->parameter_code))
        axis = Variant::LatitudeAxis;
    else if (EPSG::IsLongitudeParameter(value->parameter_code))
        axis = Variant::LongitudeAxis;
    const EPSG::UOM& unit = *value->GetUOM();
    const std::int32_t dataType = ParameterDataType(unit.uom_code);
    // ToBase gives radians here, which the factor 180 / pi turns into decimal degrees: a stored
    // 46.3 stands for 46 degrees 30 minutes and becomes 46.5 as the value, while the text set
    // afterwards remains 46.3.
    if (unit.IsSexagesimal()) {
        // The stored number is already sexagesimal: a value made from a number
        // takes decimal degrees, so it was once converted a second time (46.3,
        // that is 46 deg 30', written as 046.180000). The field gets the stored
        // number as its text, which the reader takes as written.
        Variant packed = Variant::FromAngle(unit.ToBase(value->parameter_value) * 180.0 / std::numbers::pi,
                                            dataType, axis);
        packed.SetText(Utils::FormatGeneralNumber(value->parameter_value));
        return packed;
    }
    // The text made here is read back and compared with the original. A scale factor of
    // 0.9996012717 comes back as 0.999601, so its text is replaced by the full number; 500000
    // comes back equal and keeps its text.
    Variant number = Variant::FromAngle(value->parameter_value, dataType, axis);
    // A value with more decimals than the default six (a scale factor of
    // 0.9996012717) keeps them all.
    if ((dataType == Px11::FloatType || dataType == Px11::EngineeringFloatType) &&
        Variant::FromText(number.GetText(), dataType).GetValue() != value->parameter_value)
        number.SetText(Utils::FormatGeneralNumber(value->parameter_value));
    return number;
}

// Writes two rows for each unit that has a base: the value 1 in the unit and the same quantity in
// the base. It runs over the units present at the time of the call, so units added later get no
// example.
void FileBuilder::AddExampleUnitConversions()
{
    const std::vector<Px11::HC_UnitsofMeasureDefinition>& units = header->HCRecords.HC_UnitsofMeasureDefinition;
    std::int32_t exampleNumber = 0;
    for (const Px11::HC_UnitsofMeasureDefinition& unit : units) {
        if (App::IsUnset(unit.BaseUnitNumber))
            continue;
        // Counts the pairs, not the units: it is raised after the test for a base, and both rows
        // of a pair share the number that links them.
        ++exampleNumber;
        Px11::HC_ExampleUnitConversion example;
        example.ExampleNumber = exampleNumber;
        example.UnitNumber = unit.UnitNumber;
        example.Value = Variant::FromValue(1.0, unit.FormatReference);
        header->HCRecords.HC_ExampleUnitConversion.push_back(example);

        const int baseIndex = FindUnitIndex(unit.BaseUnitNumber);
        const std::int32_t baseFormat = baseIndex < 0 ? static_cast<std::int32_t>(Px11::IntegerType)
                                                      : units[baseIndex].FormatReference;
        // The same record is reused for the second row, since push_back has stored a copy of the
        // first; the example number carries over and only unit and value change.
        example.UnitNumber = unit.BaseUnitNumber;
        // The conversion formula with x = 1. Degree gives 3.14159265358979 / 180, about 0.0174533
        // radian, and Celsius gives (273.15 + 1) / 1 = 274.15 kelvin.
        example.Value = Variant::FromValue((unit.ConversionFactorA + unit.ConversionFactorB) /
                                               (unit.ConversionFactorC + unit.ConversionFactorD),
                                           baseFormat);
        header->HCRecords.HC_ExampleUnitConversion.push_back(example);
    }
}

// Adds one row of an example point. Rows with the same point number in different CRSs show the
// same point, so callers must keep the number equal across them.
void FileBuilder::AddExamplePointConversion(std::int32_t pointNumber, std::string_view pointName,
                                            std::int32_t crsNumber, bool geographic, double coordinate1,
                                            double coordinate2, double coordinate3)
{
    Px11::HC_ExamplePointConversion entity;
    entity.PointNumber = pointNumber;
    entity.PointName = BlankControlCharacters(pointName);
    entity.CRSNumber = crsNumber;
    if (geographic) {
        entity.Coordinate1 = Variant::FromAngle(coordinate1, Px11::FloatType, Variant::LatitudeAxis);
        entity.Coordinate2 = Variant::FromAngle(coordinate2, Px11::FloatType, Variant::LongitudeAxis);
    } else {
        entity.Coordinate1 = Variant::FromValue(coordinate1, Px11::FloatType);
        entity.Coordinate2 = Variant::FromValue(coordinate2, Px11::FloatType);
    }
    entity.Coordinate3 = Variant::FromValue(coordinate3, Px11::FloatType);
    header->HCRecords.HC_ExamplePointConversion.push_back(entity);
}

// Passes the null value as third coordinate, so that a two-dimensional point does not seem to have
// a height of 0.
void FileBuilder::AddExamplePointConversion2D(std::int32_t pointNumber, std::string_view pointName,
                                              std::int32_t crsNumber, bool geographic, double coordinate1,
                                              double coordinate2)
{
    AddExamplePointConversion(pointNumber, pointName, crsNumber, geographic, coordinate1, coordinate2,
                              Variant::Null);
}

// Writes one point in up to three CRSs: the grid, its base geographic CRS and the target of the
// chain. Each row is added before the next conversion is tried, so a failure ends the series but
// keeps the rows already made.
void FileBuilder::AddExamplePointConversions(const EPSG::CoordRefSys* projectedCRS,
                                             EPSG::CustomConcatenatedOperation* chain, std::int32_t pointNumber,
                                             std::string_view pointName, std::int32_t projectedCRSNumber,
                                             std::int32_t geographicCRSNumber, std::int32_t thirdCRSNumber,
                                             double easting, double northing)
{
    if (projectedCRS == nullptr)
        return;
    std::string error;
    // Without a projection not even the grid row is written, since it would have no counterpart.
    // The error text is not passed on.
    const std::unique_ptr<EPSG::Projection> projection = EPSG::Projection::Create(projectedCRS, error);
    if (!projection)
        return;
    // In the order of the projected CRS's axes, as the header declares them.
    const auto [gridCoordinate1, gridCoordinate2] = Px11Axes(projectedCRS).Grid(easting, northing);
    AddExamplePointConversion2D(pointNumber, pointName, projectedCRSNumber, false, gridCoordinate1, gridCoordinate2);

    // A point the projection cannot take back, or one that comes out as no number,
    // gives no geographic example rather than a wrong one.
    double latitude = 0.0;
    double longitude = 0.0;
    // Takes the easting and northing as given, not the pair put into axis order above, which may
    // be swapped. The call comes first in the condition, because the finiteness tests look at what
    // it has filled in.
    if (!projection->GridToGeog(easting, northing, latitude, longitude) || !std::isfinite(latitude) ||
        !std::isfinite(longitude))
        return;
    const auto [baseCoordinate1, baseCoordinate2] =
        Px11Axes(projectedCRS->GetBaseGeographicCRS()).Geographic(latitude, longitude);
    // Tested again, because these are the numbers that Geographic returned and not the ones
    // checked before.
    if (!std::isfinite(baseCoordinate1) || !std::isfinite(baseCoordinate2))
        return;
    AddExamplePointConversion2D(pointNumber, pointName, geographicCRSNumber, true, baseCoordinate1, baseCoordinate2);

    if (chain == nullptr)
        return;
    // Converts latitude and longitude in place, so it must stay below the row for the base CRS;
    // from here on the two variables belong to the chain's target.
    if (!chain->ConvertGeographic(latitude, longitude) || !std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    const EPSG::CoordRefSys* target = chain->GetTargetCRS();
    const EPSG::CoordSys* targetSystem = target ? target->GetCoordSys() : nullptr;
    const auto [targetCoordinate1, targetCoordinate2] = Px11Axes(target).Geographic(latitude, longitude);
    if (!std::isfinite(targetCoordinate1) || !std::isfinite(targetCoordinate2))
        return;
    // A target with three dimensions needs a third coordinate and gets height 0.0; with two
    // dimensions, or no coordinate system, it is null as in the 2D rows.
    const double height = targetSystem && targetSystem->dimension > 2 ? 0.0 : Variant::Null;
    AddExamplePointConversion(pointNumber, pointName, thirdCRSNumber, true, targetCoordinate1, targetCoordinate2,
                              height);
}

// Adds an attribute to the P1 records. The value goes through CleanAttributeValue because its text
// is written unchanged; a number without unusual characters passes through as it is.
void FileBuilder::AddP1FileContentsAttribute(std::string_view attributeName, std::int32_t attributeReferenceNumber,
                                             const Px11::Variant& value, std::int32_t unitNumber,
                                             std::string_view unitName)
{
    Px11::P1_FileContentsAttribute entity;
    entity.AttributeName = BlankControlCharacters(attributeName);
    entity.AttributeReferenceNumber = attributeReferenceNumber;
    entity.AttributeValue = CleanAttributeValue(value);
    entity.AttributeUnits = unitNumber;
    entity.AttributeUnitName = BlankControlCharacters(unitName);
    header->P1Records.P1_FileContentsAttribute.push_back(entity);
}

// The P6 counterpart: it fills a different record list, and the attribute is identified by its
// unique number there. A change to the cleaning of one belongs in the other as well.
void FileBuilder::AddP6FileContentsAttribute(std::string_view attributeName, std::int32_t uniqueAttributeNumber,
                                             const Px11::Variant& value, std::int32_t unitNumber,
                                             std::string_view unitName)
{
    Px11::P6_FileContentsAttribute entity;
    entity.AttributeName = BlankControlCharacters(attributeName);
    entity.UniqueAttributeNumber = uniqueAttributeNumber;
    entity.AttributeValue = CleanAttributeValue(value);
    entity.AttributeUnits = unitNumber;
    entity.AttributeUnitName = BlankControlCharacters(unitName);
    header->P6Records.P6_FileContentsAttribute.push_back(entity);
}

// Adds an attribute that belongs to the bin grid of one CRS, so the CRS number must be one the
// header defines.
void FileBuilder::AddBinGridAttribute(std::string_view attributeName, std::int32_t uniqueAttributeNumber,
                                      std::int32_t crsNumber, const Px11::Variant& value, std::int32_t unitNumber,
                                      std::string_view unitName)
{
    Px11::P6_BinGridAttributes entity;
    entity.AttributeName = BlankControlCharacters(attributeName);
    entity.UniqueAttributeNumber = uniqueAttributeNumber;
    entity.CRSNumber = crsNumber;
    entity.AttributeValue = CleanAttributeValue(value);
    // Here an empty unit name means no unit, and the number passed in is dropped. The two methods
    // above write the number they are given whatever the name is.
    entity.AttributeUnits = unitName.empty() ? App::UnsetIntegerValue : unitNumber;
    entity.AttributeUnitName = BlankControlCharacters(unitName);
    header->P6Records.P6_BinGridAttributes.push_back(entity);
}

}  // namespace Domain
