// Field value checks, consistency with the defining records, record extension
// fields and CRS coordinates.

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/types/Px11CodeLists.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/Variant.h"

#include <algorithm>
#include <cmath>

namespace Domain {
namespace {

// A blank Float field reads as the integer null; an absent Variant as the double null.
constexpr double BlankFloat = static_cast<double>(App::UnsetIntegerValue);

// NaN equals neither null, so it counts as a given value here.
bool IsBlankNumber(double value)
{
    return value == BlankFloat || value == Px11::Variant::Null;
}

std::string CodeOrNone(std::int32_t code)
{
    return App::IsUnset(code) ? "<none>" : std::to_string(code);
}

// 1-based positions, as the time layouts are written.
bool ColonAt(const std::string& text, std::size_t position)
{
    // The bounds are tested before the index. Position 0 has to be refused first, because position
    // - 1 would wrap around for an unsigned type.
    return position >= 1 && position <= text.size() && text[position - 1] == ':';
}

// Tests the position of the colons and a minimum length, not whether the characters between them
// are digits. The text must not be empty, since the count below steps back from end();
// CheckTimeFormat returns early for empty text.
bool HasTimeLayout(const std::string& text, std::int32_t dataType)
{
    const std::size_t length = text.size();
    // The last character does not count: "10:23:34:" is not a relative time.
    const auto colons = static_cast<std::size_t>(std::count(text.begin(), text.end() - 1, ':'));
    switch (dataType) {
    case Px11::RelativeTimeType: {
        // The hour part may have any width, so the other colons are measured from the first one.
        // In "10:23:34:12.22" the first colon has index 2, p becomes its 1-based position 3, and
        // the next colons must stand at 6 and 9.
        const std::size_t first = text.find(':');
        if (colons != 3 || first == std::string::npos)
            return false;
        const std::size_t p = first + 1;
        return length >= p + 6 && ColonAt(text, p + 3) && ColonAt(text, p + 6);
    }
    case Px11::DateTimeType:
        // The year takes four characters and the next four parts two each, which fixes the colons
        // at 5, 8, 11, 14 and 17.
        return colons == 5 && length >= 17 && ColonAt(text, 5) && ColonAt(text, 8) && ColonAt(text, 11) &&
               ColonAt(text, 14) && ColonAt(text, 17);
    case Px11::JulianDateTimeType: {
        // The shortest text has a one-digit day, with its colons at 5, 7, 10 and 13 and two
        // characters for the seconds, which makes 15.
        if (colons != 4 || length < 15 || !ColonAt(text, 5))
            return false;
        // A day of the year written with one, two or three digits.
        for (std::size_t first = 7; first <= 9; ++first) {
            // The colon after the day sets the place of the two that follow. In
            // "2010:134:23:34:12.22" it stands at 9, so the others are expected at 12 and 15.
            if (ColonAt(text, first) && ColonAt(text, first + 3) && ColonAt(text, first + 6))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The default branch answers for the julian type, so a caller must first make sure that the type
// is one of the three time types, as CheckTimeFormat does.
const char* TimeLayoutText(std::int32_t dataType)
{
    switch (dataType) {
    case Px11::RelativeTimeType:
        return " badly formatted relative time, should be like \"10:23:34:12.22\"";
    case Px11::DateTimeType:
        return " badly formatted date and time, should be like \"2010:04:20:23:34:12.22\"";
    default:
        return " badly formatted julian day and time, should be like \"2010:134:23:34:12.22\"";
    }
}

}  // namespace

std::string PxRecordsRefData::FieldLabel(std::int32_t fieldNumber, std::string_view fieldName)
{
    // The trailing space belongs to the label: callers such as CheckNumberGiven append their
    // wording straight to it, giving Field 7 "Depth" holds "abc", not a number.
    return "Field " + std::to_string(fieldNumber) + " \"" + std::string(fieldName) + "\" ";
}

std::string PxRecordsRefData::CodeLabel(std::string_view kindText, std::string_view codeText)
{
    return std::string(kindText) + " " + std::string(codeText);
}

// Zero is a given value here; only the two nulls are blank. With report false the caller gets the
// answer without a message.
bool PxRecordsRefData::CheckMandatoryValue(double value, std::int32_t fieldNumber, std::string_view fieldName,
                                           bool report)
{
    if (!IsBlankNumber(value))
        return true;
    // The message is passed as a callable that captures by reference, so it may be used only while
    // this call is running. The same holds for the other reports in this class.
    if (report)
        Report([&] { return "Mandatory " + FieldLabel(fieldNumber, fieldName) + " is blank"; });
    return false;
}

// Only a text of length zero is blank; a text of spaces passes, as nothing is trimmed here.
bool PxRecordsRefData::CheckMandatoryText(const std::string& text, std::int32_t fieldNumber,
                                          std::string_view fieldName, bool report)
{
    if (!text.empty())
        return true;
    if (report)
        Report([&] { return "Mandatory " + FieldLabel(fieldNumber, fieldName) + " is blank"; });
    return false;
}

// A date is held as a number in which 0.0 means no date, so the numeric nulls are not tested here.
bool PxRecordsRefData::CheckMandatoryDate(double date, std::int32_t fieldNumber, std::string_view fieldName,
                                          bool report)
{
    if (date != 0.0)
        return true;
    if (report)
        Report([&] { return "Mandatory " + FieldLabel(fieldNumber, fieldName) + " is blank"; });
    return false;
}

bool PxRecordsRefData::CheckMustBeBlank(double value, std::int32_t fieldNumber, std::string_view fieldName,
                                        bool report, bool zeroIsBlank)
{
    // Zero counts as blank only if the caller asks for it: with zeroIsBlank false, a field holding
    // 0 is reported as not blank.
    if (IsBlankNumber(value) || (zeroIsBlank && value == 0.0))
        return true;
    if (report)
        Report([&] { return FieldLabel(fieldNumber, fieldName) + " should be blank but was not"; });
    return false;
}

// Makes the same 0.0 test as CheckMandatoryDate, but words the message for a date that could not
// be read and has no silent mode.
bool PxRecordsRefData::CheckValidDate(double date, std::string_view name)
{
    if (date != 0.0)
        return true;
    Report([&] { return std::string(name) + " does not contain a valid date"; });
    return false;
}

bool PxRecordsRefData::CheckRange(double value, double low, double high, std::string_view name)
{
    // Both limits are allowed values. The blank value is refused by name because a range wide
    // enough to contain that number would let it pass, and NaN fails the comparisons and is
    // reported too.
    if (value != BlankFloat && value >= low && value <= high)
        return true;
    Report([&] {
        return std::string(name) + " has value " + Utils::FormatGeneralNumber(value) + " but should be between " +
               Utils::FormatGeneralNumber(low) + " and " + Utils::FormatGeneralNumber(high) + " (inclusive)";
    });
    return false;
}

// Passes whatever is not expected to be a number: empty text, fields without a data type, text,
// booleans and times. Of the rest, a value fails unless it was read as a finite number.
bool PxRecordsRefData::CheckNumberGiven(const Px11::Variant& value, std::int32_t fieldNumber,
                                        std::string_view fieldName)
{
    const std::string& text = value.GetText();
    // Numbers, angles in their notations and sexagesimal values all read as a number.
    const std::int32_t dataType = value.GetDataType();
    if (text.empty() || dataType == Px11::NoDataType || dataType == Px11::TextType ||
        dataType == Px11::BooleanType || value.IsTimeType())
        return true;
    if (value.HasNumber() && std::isfinite(value.GetValue()))
        return true;
    // "1081.5" where the format wants a whole number is a number still, but no integer.
    double number = 0.0;
    // Only chooses the wording, as the check has already failed. For an integer field "1081.5"
    // parses as a finite number and gives "not an integer", while "abc" does not parse and gives
    // "not a number".
    const bool integer = dataType == Px11::IntegerType && Utils::TryStrToFloat(Utils::Trim(text), number) &&
                         std::isfinite(number);
    // Set on failure and not reset by this method, so one unreadable field leaves the mark
    // standing after later fields pass. CheckCRSCoordinates sets the same flag.
    unreadableField = true;
    Report([&] {
        return FieldLabel(fieldNumber, fieldName) + "holds \"" + Utils::Trim(text) + "\", not " +
               (integer ? "an integer" : "a number");
    });
    return false;
}

bool PxRecordsRefData::CheckLatitude(const Px11::Variant& value, std::int32_t fieldNumber, std::string_view fieldName)
{
    constexpr double MaxLatitude = 90.0;
    // Exactly 90 and -90 pass, 90.5 is reported. A value without a number passes, as does NaN,
    // because the comparison is written as "not greater than"; unreadable numbers are the business
    // of CheckNumberGiven.
    if (!value.HasNumber() || !(std::fabs(value.GetValue()) > MaxLatitude))
        return true;
    Report([&] {
        return FieldLabel(fieldNumber, fieldName) + "holds the latitude " + Utils::FormatGeneralNumber(value.GetValue()) +
               ", beyond 90 degrees north or south";
    });
    return false;
}

// Returns true only for a time that has the right layout. False does not always mean that a
// message was given: empty text and data types other than the three times return false silently.
bool PxRecordsRefData::CheckTimeFormat(const Px11::Variant& value, std::int32_t fieldNumber,
                                       std::string_view fieldName)
{
    const std::string& text = value.GetText();
    const std::int32_t dataType = value.GetDataType();
    if (text.empty())
        return false;
    if (dataType != Px11::RelativeTimeType && dataType != Px11::DateTimeType &&
        dataType != Px11::JulianDateTimeType)
        return false;
    if (HasTimeLayout(text, dataType))
        return true;
    Report([&] { return FieldLabel(fieldNumber, fieldName) + TimeLayoutText(dataType); });
    return false;
}

// Compares a name with the one recorded for the code, exactly and with case. The lookup itself
// adds an empty entry for an unknown code, so this check can change codeNames even when report is
// false.
bool PxRecordsRefData::CheckName(std::int32_t kind, std::int32_t code, const std::string& name,
                                 std::int32_t fieldNumber, std::string_view fieldName, bool report)
{
    // A name checked before its code is defined stays the empty name.
    const std::string& recorded = codeNames[kind].try_emplace(code).first->second;
    if (recorded == name)
        return true;
    if (report) {
        Report([&] {
            return FieldLabel(fieldNumber, fieldName) + ", name for " + CodeLabel(Keyword(kind), std::to_string(code)) +
                   " :\n    expected: \"" + recorded + "\"\n    found:    \"" + name + "\"";
        });
    }
    return false;
}

// The first EPSG code recorded for a code wins. Setting 4326 and then 4230 reports the conflict
// and leaves 4326 in place; setting 4326 again is silent.
void PxRecordsRefData::SetEPSGCode(std::int32_t kind, std::int32_t code, std::int32_t epsgCode)
{
    // An entry made by CheckEPSGCode counts as recorded too, so its 0 is what a later code is
    // compared with.
    const auto [entry, inserted] = epsgCodes[kind].try_emplace(code, epsgCode);
    if (inserted || entry->second == epsgCode)
        return;
    // The structured binding is copied into the capture by name, because before C++20 a lambda
    // cannot capture such a binding directly.
    Report([&, entry = entry] {
        return Keyword(kind) + " \"" + std::to_string(code) + "\" already has different EPSG code \"" +
               std::to_string(entry->second) + "\"";
    });
}

// Like CheckName, this inserts an entry when the code is unknown. An epsgCode of 0 then matches
// and passes, while an unset one is compared as a different value.
bool PxRecordsRefData::CheckEPSGCode(std::int32_t kind, std::int32_t code, std::int32_t epsgCode,
                                     std::int32_t fieldNumber, std::string_view fieldName, bool report)
{
    // A code checked before it is defined keeps EPSG code 0.
    const std::int32_t stored = epsgCodes[kind].try_emplace(code, 0).first->second;
    if (stored == epsgCode)
        return true;
    if (report) {
        Report([&] {
            return FieldLabel(fieldNumber, fieldName) + ", EPSG code for " +
                   CodeLabel(Keyword(kind), std::to_string(code)) + " :\n    expected: \"" + CodeOrNone(stored) +
                   "\"\n    found:    \"" + CodeOrNone(epsgCode) + "\"";
        });
    }
    return false;
}

// The last name set for a unit replaces an earlier one without a message, unlike SetEPSGCode.
void PxRecordsRefData::SetQuantityTypeName(std::int32_t unitCode, const std::string& name)
{
    quantityTypes.insert_or_assign(unitCode, name);
}

// An unknown unit gives the empty name, and being const the lookup adds no entry.
std::string PxRecordsRefData::GetQuantityTypeName(std::int32_t unitCode) const
{
    const auto found = quantityTypes.find(unitCode);
    return found != quantityTypes.end() ? found->second : std::string();
}

bool PxRecordsRefData::CheckQuantityTypeName(std::int32_t unitCode, const std::string& name)
{
    const std::string recorded = GetQuantityTypeName(unitCode);
    // A unit without a recorded name matches an empty name, so that pair passes in silence.
    if (recorded == name)
        return true;
    Report([&] {
        return "Quantity type name \"" + name + "\" does not match name \"" + recorded + "\" of UNITREF " +
               std::to_string(unitCode);
    });
    return false;
}

// An object number that was never recorded gets the same message as an object whose type is not a
// source type.
void PxRecordsRefData::CheckSourceObject(std::int32_t objectNumber)
{
    const auto found = objectTypes.find(objectNumber);
    if (found != objectTypes.end() && Px11::IsSourceObjectType(found->second))
        return;
    Report([&] { return "Source Ref. Number must refer to an object that has a source type (OBJTYPE 4,5,6,7,8)"; });
}

void PxRecordsRefData::SetCSType(std::int32_t crsCode, std::int32_t csTypeCode)
{
    csTypes.insert_or_assign(crsCode, csTypeCode);
}

// Returns 0 for a CRS without a recorded type, so a caller cannot tell that from a recorded 0.
std::int32_t PxRecordsRefData::GetCSType(std::int32_t crsCode) const
{
    const auto found = csTypes.find(crsCode);
    return found != csTypes.end() ? found->second : 0;
}

void PxRecordsRefData::SetMaxReceivers(std::int32_t receiverTypeCode, std::int32_t maximum)
{
    receiverMaxima.insert_or_assign(receiverTypeCode, maximum);
}

// Compares a record's receiver count with the maximum of its receiver type. With a maximum of 4, a
// count of 4 passes and 5 is reported.
bool PxRecordsRefData::CheckReceiverCount(std::int32_t receiverTypeCode, std::int32_t count)
{
    const auto found = receiverMaxima.find(receiverTypeCode);
    const std::int32_t maximum = found != receiverMaxima.end() ? found->second : 0;
    // A missing entry and a recorded maximum of 0 are treated alike, as not defined; the count is
    // then not compared at all.
    if (maximum == 0) {
        Report([&] {
            return "Max number of receivers per record not defined for P1RXTYPEREF " + std::to_string(receiverTypeCode);
        });
        return false;
    }
    if (maximum >= count)
        return true;
    Report([&] {
        return "Max number of receivers per record for P1RXTYPEREF " + std::to_string(receiverTypeCode) + " is " +
               std::to_string(maximum) + " but found " + std::to_string(count);
    });
    return false;
}

// Demands a propagation speed only for the two range observation types, and only when their unit
// measures time, since a travel time needs a speed to become a distance.
bool PxRecordsRefData::CheckPropagationSpeed(std::int32_t observationType, std::int32_t unitCode, double speed)
{
    constexpr std::int32_t Range3D = 1;
    constexpr std::int32_t HorizontalRange = 13;
    if (observationType != Range3D && observationType != HorizontalRange)
        return true;
    // A speed of 0 counts as given. The unit's quantity name is compared without regard to case,
    // and an unknown unit yields an empty name, which is not "time", so it passes here.
    if (speed != BlankFloat || Utils::LowerCaseUnicode(GetQuantityTypeName(unitCode)) != "time")
        return true;
    Report([&] { return FieldLabel(19, "Propagation Speed used") + " must be given for time based range obs"; });
    return false;
}

// Records the definitions of a code for GetExtensionDefinitions and checks their number against
// the declared count, then their validity. Only the first problem is reported.
bool PxRecordsRefData::CheckExtensionDefinitions(std::int32_t kind, std::int32_t code, std::int32_t declaredCount,
                                                 const std::vector<Px11::REFDefinition>& definitions)
{
    const std::size_t given = definitions.size();
    // A count of zero or a blank count means that no definitions are expected. This branch stores
    // nothing, so an earlier list for the same code stays as it was.
    if (declaredCount == 0 || App::IsUnset(declaredCount)) {
        // An empty definition field reads as one definition that is not defined.
        if (given == 0 || (given == 1 && !definitions.front().Defined))
            return true;
        Report([&] {
            return given == 1 ? std::string("No extension field definitions expected but one given")
                              : "No extension field definitions expected but " + std::to_string(given) + " given";
        });
        return false;
    }
    // Stored before the checks, so a list of the wrong length or with undefined entries is still
    // found later. CheckGivenAdditionalFields therefore tests Defined for each entry itself.
    extensionDefinitions[kind].insert_or_assign(code, definitions);
    // The size is brought to a signed 64-bit type so that a negative declared count compares as
    // negative and is reported as a mismatch, not turned into a huge unsigned number.
    if (static_cast<std::int64_t>(given) != declaredCount) {
        Report([&] {
            return std::to_string(declaredCount) + " extension field definitions expected but " +
                   std::to_string(given) + " given";
        });
        return false;
    }
    const auto invalid = std::count_if(definitions.begin(), definitions.end(),
                                       [](const Px11::REFDefinition& definition) { return !definition.Defined; });
    if (invalid == 0)
        return true;
    Report([&] {
        return std::to_string(declaredCount) + " extension field definitions given but " + std::to_string(invalid) +
               " are invalid";
    });
    return false;
}

// Checks the names against the standard ones for the extension kind; a wrong number of definitions
// is left to CheckExtensionDefinitions.
void PxRecordsRefData::CheckExtensionFieldNames(std::int32_t extensionKind, std::int32_t declaredCount,
                                                const std::vector<Px11::REFDefinition>& definitions)
{
    // Must come before the cast below, which would turn a negative count into a very large one.
    if (declaredCount <= 0)
        return;
    // The smaller number limits the loop: with 5 declared and 3 definitions, three names are
    // checked and nothing is read past the end.
    const std::size_t count = std::min(static_cast<std::size_t>(declaredCount), definitions.size());
    for (std::size_t i = 0; i < count; ++i)
        CheckStandardName(extensionKind, definitions[i].Number, definitions[i].Name);
}

const std::vector<Px11::REFDefinition>& PxRecordsRefData::GetExtensionDefinitions(std::int32_t kind,
                                                                                  std::int32_t code) const
{
    // A shared empty list lets the method return a reference for unknown codes as well. The two
    // find calls keep the lookup from adding entries.
    static const std::vector<Px11::REFDefinition> none;
    if (const auto byKind = extensionDefinitions.find(kind); byKind != extensionDefinitions.end()) {
        if (const auto byCode = byKind->second.find(code); byCode != byKind->second.end())
            return byCode->second;
    }
    return none;
}

// A code without recorded definitions is passed on with the empty list, so no message about it is
// made here.
bool PxRecordsRefData::CheckAdditionalFields(std::int32_t kind, std::int32_t code, PxRecordsVariantData& variantData,
                                             Px11::REF& values)
{
    return CheckAdditionalFields(GetExtensionDefinitions(kind, code), variantData, values);
}

// Gives the values their data types by position: value i takes the type from definition i. With a
// wrong number of values that pairing would be doubtful, so the method returns before any type is
// set.
bool PxRecordsRefData::CheckGivenAdditionalFields(const std::vector<Px11::REFDefinition>& definitions,
                                                  PxRecordsVariantData& variantData, Px11::REF& values)
{
    const std::size_t expected = definitions.size();
    const std::size_t given = values.Values.size();
    if (given == 0) {
        if (expected == 0)
            return true;
        Report([&] { return std::to_string(expected) + " additional fields expected but none given"; });
        return false;
    }
    if (given != expected) {
        Report([&] {
            return std::to_string(expected) + " additional fields expected but " + std::to_string(given) + " given";
        });
        return false;
    }
    std::size_t invalid = 0;
    for (std::size_t i = 0; i < given; ++i) {
        const Px11::REFDefinition& definition = definitions[i];
        // The loop goes on after a bad definition, so the remaining values still get their types
        // and one call can report several fields. The number in the message counts from 0.
        if (!definition.Defined) {
            ++invalid;
            Report(
                [&] { return "Could not decode additional field " + std::to_string(i) + ", definition is not valid"; });
        } else if (definition.UnitRef <= 0) {
            // A definition without a unit describes plain text, so no unit is looked up for it.
            values.Values[i].SetDataType(Px11::TextType, Px11::Variant::NoAxis);
        } else if (const std::int32_t dataType = variantData.GetUnitDataType(definition.UnitRef); dataType != 0) {
            // A data type of 0 from the registry means not found, so the value keeps the type it
            // had and is counted as invalid.
            values.Values[i].SetDataType(dataType, Px11::Variant::NoAxis);
        } else {
            // The variant-data registry holds the message of the unknown unit.
            ++invalid;
        }
    }
    return invalid == 0;
}

// Checks which of the three coordinates are given against the dimensions of the CRS: 0 allows
// none, 1 needs only the third, 2 needs the first two and no third, 3 needs all three.
bool PxRecordsRefData::CheckCRSCoordinates(std::int32_t dimensions, const Px11::Variant& coordinate1,
                                           std::int32_t fieldNumber1, std::string_view fieldName1,
                                           const Px11::Variant& coordinate2, std::int32_t fieldNumber2,
                                           std::string_view fieldName2, const Px11::Variant& coordinate3,
                                           std::int32_t fieldNumber3, std::string_view fieldName3)
{
    // A coordinate written but without a number counts as given where being given is
    // the fault, and as missing where being missing is.
    const auto given = [](const Px11::Variant& value) { return value.IsPresent(); };
    const auto missing = [](const Px11::Variant& value) {
        return !value.IsPresent() || value.GetValue() == Px11::Variant::Null;
    };
    constexpr const char* NotUsed = " is given but this CRS is not being used";
    constexpr const char* OnlyThird = " is given but the referenced CRS requires only Coordinate 3";
    constexpr const char* Required = " is not given but the referenced CRS requires it";
    constexpr const char* OnlyTwo = " is given but the referenced CRS only has 2 dimensions";

    // Holds the value by reference, which is good here because the coordinates outlive the array
    // built from them.
    struct Coordinate {
        const Px11::Variant& value;
        std::int32_t fieldNumber;
        std::string_view fieldName;
    };
    const Coordinate coordinates[] = {{coordinate1, fieldNumber1, fieldName1},
                                      {coordinate2, fieldNumber2, fieldName2},
                                      {coordinate3, fieldNumber3, fieldName3}};
    // A dimension count outside 0 to 3 fails without a message, so a caller must not rely on one
    // having been given.
    if (dimensions < 0 || dimensions > 3)
        return false;
    bool passed = true;
    // Runs through all three coordinates even after a failure, so one call can report up to three
    // messages.
    for (std::size_t i = 0; i < 3; ++i) {
        const Coordinate& coordinate = coordinates[i];
        const bool third = i == 2;
        const char* text = nullptr;
        switch (dimensions) {
        case 0:
            text = given(coordinate.value) ? NotUsed : nullptr;
            break;
        // For a height-only CRS the value belongs in Coordinate 3, not in Coordinate 1.
        case 1:
            text = third ? (missing(coordinate.value) ? Required : nullptr)
                         : (given(coordinate.value) ? OnlyThird : nullptr);
            break;
        case 2:
            text = third ? (given(coordinate.value) ? OnlyTwo : nullptr)
                         : (missing(coordinate.value) ? Required : nullptr);
            break;
        default:
            text = missing(coordinate.value) ? Required : nullptr;
            break;
        }
        // Compares pointers, not characters; this works because text is assigned from Required
        // itself. With 2 dimensions and "abc" as Coordinate 1, the field is written but has no
        // number, so the message quotes the text where "not given" would mislead.
        if (text == Required && coordinate.value.HoldsTextButNoNumber()) {
            unreadableField = true;
            Report([&] {
                return FieldLabel(coordinate.fieldNumber, coordinate.fieldName) + "holds \"" +
                       Utils::Trim(coordinate.value.GetText()) + "\", not a number";
            });
            passed = false;
        } else if (text != nullptr) {
            Report([&] { return FieldLabel(coordinate.fieldNumber, coordinate.fieldName) + text; });
            passed = false;
        }
    }
    return passed;
}

}  // namespace Domain
