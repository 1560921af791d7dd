// The example unit conversions and example time conversions of a header,
// recomputed from their base value or reference instant.

#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/px11/checks/PxFilesDefinitions.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/header/UnitFactors.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <cmath>
#include <map>

namespace Domain {

namespace {

// The unit number by which a header record is recognised as the degree when a sexagesimal example
// lacks a base value.
constexpr std::int32_t DegreeUnitNumber = 3;
constexpr std::int32_t DegreeEPSGCode = 9102;
// Offsets are stated in seconds while time values count days.
constexpr double SecondsPerDay = 86400.0;

// The EPSG unit a sexagesimal format is read in, and the tolerance in degrees.
struct SexagesimalFormat {
    // Compared with the FormatReference of a header unit.
    std::int32_t format;
    std::int32_t epsgCode;
    double tolerance;
};

constexpr SexagesimalFormat SexagesimalFormats[] = {
    {Px11::SexagesimalDMType, 9111, 1e-8},
    {Px11::SexagesimalDMSType, 9110, 1e-8},
    {Px11::SexagesimalDMSSType, 9121, 0.0001},
};

// Returns a pointer into the constant table, or null for another format, so it also serves as the
// test for a sexagesimal unit.
const SexagesimalFormat* FindSexagesimalFormat(std::int32_t format)
{
    for (const SexagesimalFormat& sexagesimal : SexagesimalFormats)
        if (sexagesimal.format == format)
            return &sexagesimal;
    return nullptr;
}

// By the larger count of decimals of the two values compared.
double FactorTolerance(int decimals)
{
    // Between the limits the tolerance is one unit of the last decimal: 7 decimals give 1e-7.
    // Values with few decimals are still held to 1e-5, and more than 9 do not tighten it further.
    if (decimals >= 9)
        return 1e-9;
    if (decimals <= 5)
        return 1e-5;
    return std::pow(10.0, -decimals);
}

std::string Number(double value) { return Utils::FormatGeneralNumber(value); }

std::string UnitText(const Px11::HC_UnitsofMeasureDefinition& unit)
{
    return unit.UnitName + " (UOM " + std::to_string(unit.UnitNumber) + ")";
}

// Serves both directions. The last two values are in the unit converted to, the first is in the
// unit converted from.
std::string ConversionText(double from, const Px11::HC_UnitsofMeasureDefinition& fromUnit,
                           const Px11::HC_UnitsofMeasureDefinition& toUnit, double inFile, double calculated)
{
    return "Conversion from " + Number(from) + " " + UnitText(fromUnit) + " to " + UnitText(toUnit) +
           ", value in file was " + Number(inFile) + " but calculated value was " + Number(calculated);
}

// The "0.0#####" mask: one to six decimals, no thousands separator.
std::string FormatSeconds(double seconds)
{
    std::string text = Utils::FormatFloat(Utils::RoundTo(seconds, 6), 6);
    // Drops trailing zeros but keeps the one right after the point: "12.500000" becomes "12.5" and
    // "3.000000" becomes "3.0".
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

// A blank time factor scales by 1.
double TimeFactor(double factor) { return factor == Px11::BlankFloatValue ? 1.0 : factor; }

// A blank offset from UTC is no offset.
double OffsetSeconds(const Px11::HC_TimeReferenceSystem& trs)
{
    const double offset = trs.TimeReferenceOffsetFromUTC;
    return offset == Px11::BlankFloatValue || !std::isfinite(offset) ? 0.0 : offset;
}

// Stands in a message where a time value has no text.
constexpr const char* UndecodableTime = "<unable to decode date/time>";

// Header position of each number's record; a later record with the same number wins.
template <class Entity>
std::map<std::int32_t, std::int32_t> IndexByNumber(const std::vector<Entity>& records, std::int32_t Entity::*number)
{
    std::map<std::int32_t, std::int32_t> indexes;
    for (std::size_t i = 0; i < records.size(); ++i)
        indexes[records[i].*number] = static_cast<std::int32_t>(i);
    return indexes;
}

}  // namespace

// Works in three passes: group the records by example number, find a base value for sexagesimal
// examples that lack one, then recompute the base value from each given conversion and compare.
// The second pass needs complete groups, since the degree value may come after the sexagesimal
// ones.
void Px11IntegrityChecker::CheckUnitConversionExamples()
{
    const auto& units = m_Header->HCRecords.HC_UnitsofMeasureDefinition;
    const auto& records = m_Header->HCRecords.HC_ExampleUnitConversion;
    const auto unitIndexes = IndexByNumber(units, &Px11::HC_UnitsofMeasureDefinition::UnitNumber);

    std::map<std::int32_t, UOMExample> examples;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto& record = records[k];
        UOMExample& example = examples[record.ExampleNumber];
        example.exampleNumber = record.ExampleNumber;
        // Overwritten with each record of the example, so messages about the example as a whole
        // appear at its last record.
        example.recordIndex = static_cast<std::int32_t>(k);
        const auto unit = unitIndexes.find(record.UnitNumber);
        // A record with an unknown unit adds no value, but its example exists and is reported
        // later if no base value turns up.
        if (unit == unitIndexes.end())
            continue;
        // Infinities and NaN become Null here, so the later passes need only one test for an
        // unusable value.
        const double value = std::isfinite(record.Value.GetValue()) ? record.Value.GetValue() : Px11::Variant::Null;
        // A unit that names no base unit is a base unit itself, and its value is what the others
        // convert to. Of several such records the last one counts.
        if (units[static_cast<std::size_t>(unit->second)].BaseUnitNumber == App::UnsetIntegerValue) {
            example.baseUnitIndex = unit->second;
            example.baseValue = value;
            example.baseValueGiven = true;
        } else {
            example.conversions.push_back({unit->second, value, true});
        }
        // Reported at the record itself. The value is stored as Null all the same, so the last
        // pass knows that the conversion was meant to be there.
        if (value == Px11::Variant::Null)
            AddRecordMessage("Unable to decode value " + record.Value.GetText() + " (expected format is " +
                                 Px11::GetDataTypeName(record.Value.GetDataType()) + ")",
                             record);
    }

    // An example of sexagesimal values without a base-unit value takes its value in
    // the unit numbered 3, the degree, as base.
    const auto unitOf = [&](std::int32_t index) -> const Px11::HC_UnitsofMeasureDefinition& {
        return units[static_cast<std::size_t>(index)];
    };
    for (auto& [number, example] : examples) {
        if (example.baseValueGiven)
            continue;
        bool sexagesimal = false;
        // One sexagesimal unit among the conversions is enough for the example to take the degree
        // as base.
        for (const auto& conversion : example.conversions)
            sexagesimal = sexagesimal || FindSexagesimalFormat(unitOf(conversion.unitIndex).FormatReference);
        if (!sexagesimal)
            continue;
        for (auto& conversion : example.conversions) {
            if (unitOf(conversion.unitIndex).UnitNumber != DegreeUnitNumber)
                continue;
            example.baseUnitIndex = conversion.unitIndex;
            example.baseValue = conversion.value;
            example.baseValueGiven = true;
            // The degree value is now the base: it is not tested against itself.
            conversion.given = false;
            // Only the first degree value becomes the base; a further one is still tested against
            // it.
            break;
        }
    }

    // Turns on the additional check from the base value back to the unit.
    const bool reverse = m_Options.Switches[5];
    for (const auto& [number, example] : examples) {
        const auto& record = records[static_cast<std::size_t>(example.recordIndex)];
        // Without a usable base value nothing can be compared, so the example gets one message and
        // its conversions are skipped.
        if (!example.baseValueGiven || example.baseValue == Px11::Variant::Null) {
            AddRecordMessage("Unable to determine base value for conversion", record);
            continue;
        }
        const auto& base = unitOf(example.baseUnitIndex);
        for (const auto& conversion : example.conversions) {
            if (!conversion.given)
                continue;
            if (conversion.value == Px11::Variant::Null) {
                AddRecordMessage("Unable to determine source value for conversion", record);
                continue;
            }
            const auto& unit = unitOf(conversion.unitIndex);
            // Packed values such as degrees, minutes and seconds in one number cannot be converted
            // by factors, so EPSG::UOM unpacks them by unit code. The result is in degrees and is
            // compared with the base value directly.
            if (const SexagesimalFormat* sexagesimal = FindSexagesimalFormat(unit.FormatReference)) {
                EPSG::UOM from;
                from.uom_code = sexagesimal->epsgCode;
                EPSG::UOM degree;
                degree.uom_code = DegreeEPSGCode;
                // The degree as a ratio to the radian, pi over 180.
                degree.factor_b = 3.14159265358979;
                degree.factor_c = 180.0;
                const double calculated = EPSG::UOM::Convert(from, degree, conversion.value);
                // NaN would make the tolerance comparison false and pass unnoticed, so it is
                // tested on its own.
                if (!std::isfinite(calculated))
                    AddRecordMessage("Conversion from " + Number(conversion.value) + " " + UnitText(unit) + " to " +
                                         UnitText(base) + " gives no finite value",
                                     record);
                else if (std::fabs(calculated - example.baseValue) > sexagesimal->tolerance)
                    AddRecordMessage(ConversionText(conversion.value, unit, base, example.baseValue, calculated), record);
                // The factor formula and the reverse check below do not apply to sexagesimal
                // units.
                continue;
            }
            // A value of 0.3048 against a base value of 1 has 4 decimals, which gives a tolerance
            // of 1e-5.
            const int decimals = std::max(Utils::CountDecimals(conversion.value), Utils::CountDecimals(example.baseValue));
            const double tolerance = FactorTolerance(decimals);
            const Px11::UnitFactors factors = Px11::FactorsOf(unit);
            // The base value is (A + B x) / (C + D x). For a foot with A 0, B 0.3048, C 1 and D 0,
            // a value of 100 gives 30.48.
            const double denominator = factors.c + factors.d * conversion.value;
            if (denominator == 0.0) {
                AddRecordMessage("Division by zero during conversion", record);
            } else {
                // The comparison uses the unrounded result; only the message rounds it to the
                // decimals of the values in the file.
                const double calculated = (factors.a + factors.b * conversion.value) / denominator;
                if (!std::isfinite(calculated))
                    AddRecordMessage("Conversion from " + Number(conversion.value) + " " + UnitText(unit) + " to " +
                                         UnitText(base) + " gives no finite value",
                                     record);
                else if (std::fabs(calculated - example.baseValue) > tolerance)
                    AddRecordMessage(ConversionText(conversion.value, unit, base, example.baseValue,
                                                    Utils::RoundTo(calculated, decimals)),
                                     record);
            }
            // The formula is solved for x only where D is 0, and B must not be 0 because it
            // becomes the divisor.
            if (!reverse || factors.d != 0.0 || factors.b == 0.0)
                continue;
            // With the foot from above, 30.48 gives (30.48 * 1 - 0) / 0.3048 = 100.
            const double back = (example.baseValue * factors.c - factors.a) / factors.b;
            if (!std::isfinite(back))
                AddRecordMessage("Conversion from " + Number(example.baseValue) + " " + UnitText(base) + " to " +
                                     UnitText(unit) + " gives no finite value",
                                 record);
            else if (std::fabs(back - conversion.value) > tolerance)
                AddRecordMessage(ConversionText(example.baseValue, base, unit, conversion.value,
                                                Utils::RoundTo(back, decimals)),
                                 record);
        }
    }
}

// The first value of an example is the reference; the others are recomputed from it and compared
// as text. The reference becomes an instant in days, is brought to UTC by its offset, and is then
// expressed in the time system of each further value.
void Px11IntegrityChecker::CheckTimeConversionExamples()
{
    const auto& units = m_Header->HCRecords.HC_UnitsofMeasureDefinition;
    const auto& systems = m_Header->HCRecords.HC_TimeReferenceSystem;
    const auto& records = m_Header->HCRecords.HC_ExampleTimeConversions;
    const auto unitIndexes = IndexByNumber(units, &Px11::HC_UnitsofMeasureDefinition::UnitNumber);
    const auto trsIndexes = IndexByNumber(systems, &Px11::HC_TimeReferenceSystem::TRSNumber);

    std::map<std::int32_t, TRSExample> examples;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto& record = records[k];
        TRSExample& example = examples[record.ExampleNumber];
        example.exampleNumber = record.ExampleNumber;
        example.recordIndex = static_cast<std::int32_t>(k);
        const auto trs = trsIndexes.find(record.TRSNumber);
        // A record with an unknown time system is dropped, so the next known one may become the
        // reference.
        if (trs != trsIndexes.end())
            example.conversions.push_back({trs->second, record.TimeValue});
    }

    for (const auto& [number, example] : examples) {
        // A reference alone has nothing to be compared with.
        if (example.conversions.size() < 2)
            continue;
        const auto& record = records[static_cast<std::size_t>(example.recordIndex)];
        const auto& reference = example.conversions.front();
        const auto& referenceTRS = systems[static_cast<std::size_t>(reference.trsIndex)];
        // Factors of 1 remain in force when the reference system's unit is not defined in the
        // header.
        double b = 1.0;
        double c = 1.0;
        if (const auto unit = unitIndexes.find(referenceTRS.UnitCode); unit != unitIndexes.end()) {
            b = TimeFactor(units[static_cast<std::size_t>(unit->second)].ConversionFactorB);
            c = TimeFactor(units[static_cast<std::size_t>(unit->second)].ConversionFactorC);
        }

        // Every value of the example is brought through UTC: the reference instant
        // less its own offset, plus the offset of each further system.
        double t0 = Px11::Variant::Null;
        if (reference.timeValue.IsTimeType()) {
            t0 = reference.timeValue.GetValue();
            // A relative value counts from the system's reference date, which makes it absolute
            // when added. Null must be tested before, because after the addition it could no
            // longer be recognised.
            if (t0 != Px11::Variant::Null && referenceTRS.RelativeFlag == 1)
                t0 += referenceTRS.ReferenceDate;
        } else if (c == 0.0) {
            AddRecordMessage("Division by zero during conversion", record);
            continue;
        } else {
            // A value that is not a time type is a plain count in the system's unit, starting at
            // its reference date.
            t0 = reference.timeValue.AddScaledSeconds(referenceTRS.ReferenceDate, c, b);
        }
        if (t0 == Px11::Variant::Null || !std::isfinite(t0)) {
            const std::string& text = reference.timeValue.GetText();
            AddRecordMessage("Unable to decode reference time value " + (text.empty() ? UndecodableTime : text),
                             record);
            // Without a reference instant no other value of the example can be recomputed.
            continue;
        }
        // Handed on unchanged beside the day value when the calculated time is built, as the
        // offsets are applied to the days only.
        const std::int32_t m0 = reference.timeValue.GetMicroseconds();
        // A reference at 12:00 with an offset of 3600 seconds is 11:00 UTC; a system with an
        // offset of 7200 then expects 13:00.
        const double utc = t0 - OffsetSeconds(referenceTRS) / SecondsPerDay;

        for (std::size_t i = 1; i < example.conversions.size(); ++i) {
            const auto& conversion = example.conversions[i];
            const auto& trs = systems[static_cast<std::size_t>(conversion.trsIndex)];
            const std::int32_t dataType = conversion.timeValue.GetDataType();
            double expected = utc + OffsetSeconds(trs) / SecondsPerDay;
            // Mirrors the addition made for the reference: a relative system states its time
            // without the reference date.
            if (conversion.timeValue.IsTimeType() && trs.RelativeFlag == 1)
                expected -= trs.ReferenceDate;
            const Px11::Variant calculated = Px11::Variant::FromTimeValue(expected, m0, dataType);
            // The file's value goes through the same construction and data type as the calculated
            // one, so a difference in notation alone does not count as a mismatch.
            const Px11::Variant inFile = Px11::Variant::FromTimeValue(
                conversion.timeValue.GetValue(), conversion.timeValue.GetMicroseconds(), dataType);
            std::string calculatedText;
            if (calculated.IsTimeType()) {
                calculatedText = calculated.GetText();
            } else if (b == 0.0) {
                // The guard comes before the instant is turned back into a count, which needs B as
                // a divisor where the way in needed C.
                AddRecordMessage("Division by zero during conversion", record);
                continue;
            } else {
                const double seconds = calculated.ScaledSecondsSince(trs.ReferenceDate, c, b);
                // Tested before formatting, so that an unusable number is reported as such and not
                // printed as a calculated value.
                if (seconds == Px11::Variant::Null || !std::isfinite(seconds)) {
                    AddRecordMessage("Time conversion gives no finite value", record);
                    continue;
                }
                calculatedText = FormatSeconds(seconds);
            }
            const std::string fileText = inFile.GetText();
            // There is no numeric tolerance here: the precision of the two texts decides what
            // counts as equal.
            if (fileText != calculatedText)
                AddRecordMessage("Value in file was " + (fileText.empty() ? UndecodableTime : fileText) +
                                     " but calculated value was " + calculatedText,
                                 record);
        }
    }
}

}  // namespace Domain
