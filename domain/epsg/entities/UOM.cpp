/*
 * Converts values between units of measure and reads and writes them as text. ToBase takes a value
 * to the base unit and FromBase brings it back, so Convert is one call after the other, and
 * ConvertText puts ParseValue before and FormatValue after it. The unit code picks the path:
 * degree texts, packed sexagesimal numbers and 9203 have their own branches, and the remaining
 * units use factor_b over factor_c. A code added to one of these switches usually needs its
 * counterpart in the reverse direction.
 */
#include "domain/epsg/entities/UOM.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/entities/AngleTexts.h"

namespace Domain::EPSG {

namespace {

// Units whose values are decimal degrees written as degree, minute, second
// and hemisphere texts; the dataset gives them factors 0 and 0.
bool IsDegreeTextUnit(std::int32_t code) {
    return code == 9107 || code == 9108 || (code >= 9115 && code <= 9120);
}

constexpr double DegreesToRadians = App::DegToRad;
constexpr double RadiansToDegrees = App::RadToDeg;

// Whole and fractional parts toward zero; both keep the value's sign.
double Whole(double value) { return std::trunc(value); }
double Fraction(double value) { return value - std::trunc(value); }

// Splits D.MMSSsss: 52.3015 gives 52 degrees, then 30.15, so 30 minutes and 15 seconds. The
// rounding must come before Whole, because 52.3 minus 52 is 0.29999999999999716 in binary, which
// would be cut to 29 minutes.
double PackedDMSToRadians(double value) {
    const double degrees = Whole(value);
    const double t = Utils::RoundTo(Fraction(value) * 100.0, 9);
    const double minutes = Whole(t);
    const double seconds = Utils::RoundTo(Fraction(t), 7) * 100.0;
    return (degrees + minutes / 60.0 + seconds / 3600.0) * DegreesToRadians;
}

// Splits D.MMmmm: 52.305 gives 52 degrees and 30.5 minutes, about 52.508333 degrees before the
// change to radians.
double PackedDMToRadians(double value) {
    const double degrees = Whole(value);
    const double minutes = Utils::RoundTo(Fraction(value), 9) * 100.0;
    return (degrees + minutes / 60.0) * DegreesToRadians;
}

// Peels DDDMMSS.sss from the right: 523015.5 sets aside 0.5 second, 5230.15 yields 15 seconds, and
// 52.30 yields 52 degrees and 30 minutes. The parts of a negative value are all negative, so the
// plain sum keeps the sign.
double PackedDDDMMSSToRadians(double value) {
    const double whole = Whole(value);
    const double secondFraction = Utils::RoundTo(Fraction(value), 9);
    const double t = Utils::RoundTo(whole / 100.0, 9);
    const double degreesMinutes = Whole(t);
    const double seconds = Utils::RoundTo(Fraction(t), 9) * 100.0;
    const double u = Utils::RoundTo(degreesMinutes / 100.0, 9);
    const double degrees = Whole(u);
    const double minutes = Utils::RoundTo(Fraction(u), 9) * 100.0;
    return (degrees + minutes / 60.0 + (seconds + secondFraction) / 3600.0) * DegreesToRadians;
}

struct DMS {
    double degrees;
    double minutes;
    double seconds;
};

// Degrees, minutes and seconds of an angle in radians, all carrying the
// angle's sign. Seconds or minutes that round to 60 carry into the next part
// for negative angles too: without that, -179 02 00 would be packed as
// -179.0160 (01 minute 60 seconds), a value no sexagesimal reader expects.
DMS RadiansToDMS(double value) {
    const double g = Utils::RoundTo(value * RadiansToDegrees, 9);
    DMS parts{Whole(g), 0.0, 0.0};
    const double m = Utils::RoundTo(Fraction(g), 9) * 60.0;
    parts.minutes = Whole(m);
    parts.seconds = Utils::RoundTo(Fraction(m), 7) * 60.0;
    // Taken from g, not from the degrees, which compare equal to zero for an angle between -1 and
    // 0.
    const double sign = g < 0.0 ? -1.0 : 1.0;
    // An angle of -179 02 00 arrives as -179.033333333, which makes -1.99999998 minutes: -1 minute
    // and, after rounding, -60 seconds. The carry turns that into -2 minutes and 0 seconds.
    // Seconds go first because their carry can itself bring the minutes to 60.
    if (std::fabs(parts.seconds) >= 60.0) {
        parts.seconds = 0.0;
        parts.minutes += sign;
    }
    if (std::fabs(parts.minutes) >= 60.0) {
        parts.minutes = 0.0;
        parts.degrees += sign;
    }
    return parts;
}

}  // namespace

UOM::UOM() : Entity(EntityType::UOM) {}

bool UOM::IsDegreeText() const { return IsDegreeTextUnit(uom_code); }

bool UOM::CanConvert() const {
    // These units are converted by code, so they pass whatever their factors are.
    if (IsDegreeTextUnit(uom_code) || IsSexagesimal() || uom_code == 9203) return true;
    // NaN compares unequal to 0, so the finite tests are needed beside the zero tests.
    return factor_b != 0.0 && factor_c != 0.0 && std::isfinite(factor_b) &&
           std::isfinite(factor_c);
}

double UOM::ToBase(double value) const {
    if (IsDegreeTextUnit(uom_code)) return value * DegreesToRadians;
    switch (uom_code) {
        case 9110: return PackedDMSToRadians(value);
        case 9111: return PackedDMToRadians(value);
        case 9121: return PackedDDDMMSSToRadians(value);
        case 9203: return value;
        default: break;
    }
    // A zero divisor gives 0 instead of infinity or NaN; CanConvert tells this case from a genuine
    // zero.
    if (factor_c == 0.0) return 0.0;
    // With factor_b 0.3048 and factor_c 1, a value of 100 becomes 30.48.
    return value * factor_b / factor_c;
}

double UOM::FromBase(double value) const {
    if (IsDegreeTextUnit(uom_code)) return value * RadiansToDegrees;
    switch (uom_code) {
        case 9110: {
            const DMS parts = RadiansToDMS(value);
            // The parts share one sign, so adding them packs negative angles too: -52, -30 and -15
            // become -52.3015.
            return Utils::RoundTo(parts.degrees + parts.minutes / 100.0 + parts.seconds / 10000.0, 9);
        }
        case 9111: {
            // Minutes keep their decimals here: 52.508333333 degrees gives 30.49999998 minutes,
            // and the final rounding to 9 places packs it as 52.305.
            const double g = Utils::RoundTo(value * RadiansToDegrees, 9);
            double degrees = Whole(g);
            double minutes = Utils::RoundTo(Fraction(g), 9) * 60.0;
            if (std::fabs(minutes) >= 60.0) {
                minutes = 0.0;
                degrees += g < 0.0 ? -1.0 : 1.0;
            }
            return Utils::RoundTo(degrees + minutes / 100.0, 9);
        }
        case 9121: {
            const DMS parts = RadiansToDMS(value);
            // 52 degrees 30 minutes 15 seconds become 520000 + 3000 + 15 = 523015.
            return Utils::RoundTo(parts.degrees * 10000.0 + parts.minutes * 100.0 + parts.seconds, 9);
        }
        case 9203: return value;
        default: break;
    }
    if (factor_b == 0.0) return 0.0;
    return value * factor_c / factor_b;
}

// The message in error is written on failure and left alone on success, so a caller that reuses
// the string must clear it beforehand.
double UOM::ParseValue(const std::string& text, std::string* error) const {
    const auto notANumber = [&]() {
        if (error) *error = "\"" + text + "\" is not a value in " + unit_of_meas_name;
        return 0.0;
    };
    // An angle text unit reads only a whole text of its own form.
    const std::pair<int, HemisphereAt> form = [this]() -> std::pair<int, HemisphereAt> {
        switch (uom_code) {
            case 9107:
            case 9115: return {3, HemisphereAt::None};
            case 9108: return {3, HemisphereAt::Last};
            case 9116: return {1, HemisphereAt::Last};
            case 9118: return {2, HemisphereAt::Last};
            case 9117: return {1, HemisphereAt::First};
            case 9119: return {2, HemisphereAt::First};
            case 9120: return {3, HemisphereAt::First};
            default: return {0, HemisphereAt::None};
        }
    }();
    // The check has to precede the parsers, since they may answer 0 for a text such as "abc",
    // which looks like a real zero.
    if (form.first > 0 && !IsAngleText(text, form.first, form.second)) return notANumber();
    switch (uom_code) {
        case 9107: return ParseSignedDMS(text);
        case 9108: return ParseDMSHemisphere(text);
        case 9115: return ParseSignedDMSText(text);
        case 9116: return ParseDegreesHemisphere(text);
        case 9117: return ParseHemisphereDegrees(text);
        case 9118: return ParseDMHemisphere(text);
        case 9119: return ParseHemisphereDM(text);
        case 9120: return ParseHemisphereDMS(text);
        default: break;
    }
    // NaN as the default marks a failed reading, because any ordinary number could also be a valid
    // value.
    const double value = Utils::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    return std::isnan(value) ? notANumber() : value;
}

std::string UOM::FormatValue(double value, int hemisphereKind) const {
    switch (uom_code) {
        case 1024: return Utils::FormatFloat(value, 3);
        case 9102:
        case 9122: return Utils::FormatFloat(value, 8);
        case 9107: return FormatSignedDMS(value);
        case 9108: return FormatDMSHemisphere(value, hemisphereKind);
        case 9115: return FormatSignedDM(value);
        case 9116: return FormatDegreesHemisphere(value, hemisphereKind);
        case 9117: return FormatHemisphereDegrees(value, hemisphereKind);
        case 9118: return FormatDMHemisphere(value, hemisphereKind);
        case 9119: return FormatHemisphereDM(value, hemisphereKind);
        case 9120: return FormatHemisphereDMS(value, hemisphereKind);
        case 9201: return Utils::FormatFloat(value, 6);
        default: break;
    }
    // Lengths take their decimals from the mask: "0.000000" has 8 characters with the point at
    // index 1, so 8 - 1 - 1 = 6 decimals.
    if (IsLength()) {
        const std::string mask = GetFormatMask();
        const std::size_t point = mask.find('.');
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(mask.size() - point - 1);
        return Utils::FormatFloat(value, decimals);
    }
    return Utils::FloatToStr(Utils::RoundTo(value, 9));
}

// Larger units get more decimals, so that small distances stay visible: a ratio of 1852 has a
// logarithm of about 3.27, rounded up to 4 extra zeros and 7 decimals in all. A ratio of 1 or less
// adds none, the cap of 6 allows at most 9 decimals, and a zero factor_c keeps the starting 3
// extra.
std::string UOM::GetFormatMask() const {
    int extra = 3;
    if (factor_c != 0.0) {
        const double ratio = factor_b / factor_c;
        // A ratio of zero or less has no logarithm; such a unit keeps the plain mask
        // rather than failing the display.
        extra = ratio > 0.0 ? std::min(6, static_cast<int>(std::ceil(std::log10(ratio)))) : 0;
    }
    std::string mask = "0.000";
    if (extra > 0) mask.append(static_cast<std::size_t>(extra), '0');
    return mask;
}

// Both units must be of the same kind, because the base value in between is a bare number that
// does not say whether it is metres or radians.
double UOM::Convert(const UOM& from, const UOM& to, double value) {
    return to.FromBase(from.ToBase(value));
}

// A text that cannot be read goes on as 0 and still yields a formatted result, so only the message
// in error shows the failure.
std::string UOM::ConvertText(const UOM& from, const UOM& to, const std::string& text,
                             int hemisphereKind, std::string* error) {
    return to.FormatValue(Convert(from, to, from.ParseValue(text, error)), hemisphereKind);
}

void UOM::SetTypeText(const std::string& text) {
    unit_of_meas_type = ClassificationFromText(text, &GetUOMTypeIndex, unknownTypeText);
}

std::string UOM::GetTypeText() const {
    return ClassificationToText(unit_of_meas_type, unknownTypeText, &GetUOMTypeName);
}

void UOM::DoDescribe(DescriptionLines& lines, int level) const {
    DescribeCodeAndName(lines, level, "UOM");
}

void UOM::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    // A base unit names itself as its target, so following that link would lead back to the same
    // record.
    if (!IsBaseUnit()) CollectChildIntegrityErrors(targetUOM, errors, depth);
}

void UOM::DoCheckIntegrity() {
    if (!IsBaseUnit() && !targetUOM) AddIntegrityMessage("target UOM is missing");
    if (!CanConvert()) AddIntegrityMessage("unit factor is zero");
}

}  // namespace Domain::EPSG
