/*
 * Turns the text of one record field into a typed value and back again. The PxFieldParse functions
 * do the conversions, each writing its result through a reference and returning a status, and the
 * field classes wrap them around a stored Value. SetText drives a field: it keeps the raw text,
 * refuses reserved characters the kind does not allow, and hands a text that is not blank to the
 * class's Parse, while Format goes the other way. A failed conversion shows up in one of two ways:
 * most kinds return a status other than Ok, but dates and fixed descriptions stay Ok and report
 * through a message.
 */
#include "domain/px11/records/PxRecordField.h"

#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/DateTime.h"
#include "app/PlainNumbers.h"
#include "app/StringUtils.h"
#include "domain/px11/records/PxRecord_out.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Domain {
namespace {

// The blank of a float field is the integer null widened to double, not App::UnsetDouble, so
// integer and float fields share one number for "nothing read".
constexpr double BlankFloat = App::UnsetIntegerValue;

// The integer syntax of the record fields; the integer null stands for "no integer".
// Plain decimal numbers, as nearly every field holds them, are read inline first; any
// other text goes to the general readers, which give the same value for these.
bool ReadInteger(std::string_view text, int& value)
{
    if (Utils::ReadPlainInteger(text, value))
        return true;
    // The null doubles as the failure signal, so a text that spells the null number itself also
    // counts as no integer here. After a failure the value holds the null, which Integer relies on
    // for its blank.
    value = Utils::StrToIntDef(text, App::UnsetIntegerValue);
    return value != App::UnsetIntegerValue;
}

// Utils::TryStrToFloat's syntax and values; the Variant null is no number there.
bool ReadFloat(std::string_view text, double& value)
{
    // A plain decimal equal to App::UnsetDouble is not accepted on this path; the general reader
    // decides about it.
    if (Utils::ReadPlainDecimal(text, value) && value != App::UnsetDouble)
        return true;
    return Utils::TryStrToFloat(text, value);
}

// True for an empty text as well, so a caller that needs at least one digit must test for that
// itself, as Time does.
bool IsDigits(std::string_view text)
{
    for (const char c : text) {
        if (!Utils::PlainNumbers::IsDigit(c))
            return false;
    }
    return true;
}

// Accepts bytes 32 to 126 only. The test is per byte, so a UTF-8 "é" (0xC3 0xA9) is refused at its
// first byte, as are tabs and byte 127.
bool HasIllegalCharacter(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126)
            return true;
    }
    return false;
}

std::string FieldPrefix(std::int32_t number)
{
    return "Field " + std::to_string(number) + "\"";
}

}  // namespace

namespace PxFieldParse {

// Needs no explicit blank on failure: ReadInteger leaves the integer null in its result, and that
// is copied out whatever the status.
PxStatus Integer(std::string_view text, std::int32_t& value)
{
    int read = 0;
    const bool ok = ReadInteger(text, read);
    value = read;
    return ok ? PxStatus::Ok : PxStatus::InvalidValue;
}

PxStatus Float(std::string_view text, double& value)
{
    // Reading into a local keeps whatever a failed reader leaves behind out of the field; the
    // caller then gets BlankFloat.
    double read = 0.0;
    if (!ReadFloat(text, read)) {
        value = BlankFloat;
        return PxStatus::InvalidValue;
    }
    value = read;
    return PxStatus::Ok;
}

// Gives the character as one Windows-1252 byte, since the value is a single char while the text is
// UTF-8. An ASCII byte is the same in both and is taken directly; "é" is two bytes but one
// character, so it passes the length test and becomes 0xE9.
PxStatus Character(std::string_view text, char& value)
{
    if (text.size() == 1 && static_cast<unsigned char>(text.front()) < 0x80) {
        value = text.front();
        return PxStatus::Ok;
    }
    if (Utils::Utf8Length(text) != 1) {
        value = ' ';
        return PxStatus::InvalidValue;
    }
    value = Utils::Utf8ToCp1252(text).front();
    return PxStatus::Ok;
}

// Returns Ok even when the date cannot be read: the value becomes 0.0 and the message is the only
// sign of it. For example "2024-02-28" fails the test for ':' at index 4, which gives 0.0 and an
// "invalid date" message. Callers must look at the message, not just the status.
PxStatus Date(std::string_view text, std::int32_t number, std::string_view name, double& value,
              std::string& message)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // Ten bytes are ten characters here: a multi-byte character would fail its part anyway.
    const bool read = text.size() == 10 && text[4] == ':' && text[7] == ':' &&
                      ReadInteger(text.substr(0, 4), year) && ReadInteger(text.substr(5, 2), month) &&
                      ReadInteger(text.substr(8, 2), day) && year >= 1 && year <= 9999;
    // Year, month and day reach the encoder only when the shape and the year range hold; whether
    // the day exists in that month is left to TryEncodeDate, whose empty result takes the same
    // path as a bad shape.
    const auto date = read ? App::TryEncodeDate(year, month, day) : std::nullopt;
    if (date) {
        value = *date;
    } else {
        value = 0.0;
        message = FieldPrefix(number);
        message.append(name).append("\": invalid date: ").append(text);
    }
    return PxStatus::Ok;
}

PxStatus Time(std::string_view text, double& value)
{
    // Set before any test, so each early return below leaves the blank time behind.
    value = 0.0;
    // The length test comes first because the indexing after it needs eight characters. A text of
    // exactly eight has no fraction; a longer one must have the point at index 8.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || (text.size() > 8 && text[8] != '.'))
        return PxStatus::InvalidValue;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!ReadInteger(text.substr(0, 2), hours) || !ReadInteger(text.substr(3, 2), minutes) ||
        !ReadInteger(text.substr(6, 2), seconds))
        return PxStatus::InvalidValue;
    // The digits after the point are a fraction of a second: ".5" is 500 ms; a point
    // needs at least one digit after it.
    const bool hasPoint = text.size() > 8;
    const std::string_view fraction = hasPoint ? text.substr(9) : std::string_view{};
    // At most three digits, so the finest unit is a millisecond. The digit test must come before
    // the loop below, which subtracts '0' from each character without checking it.
    if ((hasPoint && fraction.empty()) || fraction.size() > 3 || !IsDigits(fraction))
        return PxStatus::InvalidValue;
    int milliseconds = 0;
    // Pads the fraction on the right to three digits: "12:30:05.25" runs 2, 25, 250 and gives 250
    // ms, where reading "25" as a plain number would give 25 ms. Without a fraction all three
    // rounds add 0.
    for (std::size_t i = 0; i < 3; ++i)
        milliseconds = milliseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    const auto time = App::TryEncodeTime(hours, minutes, seconds, milliseconds);
    if (!time)
        return PxStatus::InvalidValue;
    value = *time;
    return PxStatus::Ok;
}

// The value is filled in even when the status is IllegalCharacter, so a caller may still use the
// text as read.
PxStatus Text(std::string_view text, std::string& value)
{
    // Nearly every text has no escape: it is copied into the buffer the value has.
    if (text.find("\\u") == std::string_view::npos)
        value.assign(text);
    else
        value = Utils::DecodeUnicodeEscapes(text);
    return HasIllegalCharacter(text) ? PxStatus::IllegalCharacter : PxStatus::Ok;
}

// A text that differs from the expected one is still stored and still Ok; the difference is told
// only in the message.
PxStatus FixedDescription(std::string_view text, std::int32_t number, std::string_view expected,
                          std::string& value, std::string& message)
{
    value.assign(text);
    // The three axis records share one expected text and differ in its last character.
    constexpr std::size_t AxisPrefixLength = 22;
    // The 22 characters cover "coordinate system axis", so the blank and whatever follows it are
    // not compared: "coordinate system axis 1" and "coordinate system axis 2" both match. Every
    // other expected text is compared in full.
    const bool matches = Utils::SameText(expected, "coordinate system axis n")
                             ? Utils::SameText(Utils::Utf8Substr(text, 0, AxisPrefixLength),
                                               Utils::Utf8Substr(expected, 0, AxisPrefixLength))
                             : Utils::SameText(text, expected);
    if (!matches) {
        message = FieldPrefix(number);
        message.append("Description\": expected \"").append(expected).append("\" but found \"").append(text).append(
            "\"");
    }
    return PxStatus::Ok;
}

PxStatus REFDefinition(std::string_view text, Px11::REFDefinition& value)
{
    // The value is replaced even when the text defines nothing; its Defined flag decides the
    // status.
    value = Px11::REFDefinition::FromText(std::string(text));
    return value.Defined ? PxStatus::Ok : PxStatus::InvalidValue;
}

PxStatus REF(std::string_view text, Px11::REF& value)
{
    // No text is refused here, unlike REFDefinition; whatever FromText makes of it is the value
    // and the status is Ok.
    value = Px11::REF::FromText(std::string(text));
    return PxStatus::Ok;
}

namespace {

// "&"-separated numbers, each trimmed; empty parts skipped; one bad part empties the list.
template <typename Number, typename Reader>
PxStatus ReadNumberList(std::string_view text, std::vector<Number>& value, Reader&& read)
{
    // The result list may be a reused one, so earlier elements go first. "1& &3" then gives 1 and
    // 3, while "1&x&3" gives an empty list and InvalidValue, never the part read before the fault.
    value.clear();
    for (;;) {
        const std::size_t at = text.find('&');
        // Without a further '&' the position is npos, and substr then takes all that is left, so
        // the last part needs no separate code.
        const std::string part = Utils::Trim(text.substr(0, at));
        if (!part.empty()) {
            Number number{};
            if (!read(part, number)) {
                value.clear();
                return PxStatus::InvalidValue;
            }
            value.push_back(number);
        }
        // Must come before the prefix is removed: npos + 1 wraps to 0, nothing would be removed,
        // and the loop would read the last part forever.
        if (at == std::string_view::npos)
            return PxStatus::Ok;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

PxStatus IntegerList(std::string_view text, std::vector<std::int32_t>& value)
{
    // ReadInteger fills an int, so the lambda goes through a local of that type before storing the
    // std::int32_t.
    return ReadNumberList(text, value, [](std::string_view part, std::int32_t& number) {
        int read = 0;
        const bool ok = ReadInteger(part, read);
        number = read;
        return ok;
    });
}

PxStatus FloatList(std::string_view text, std::vector<double>& value)
{
    return ReadNumberList(text, value, ReadFloat);
}

PxStatus TextList(std::string_view text, std::vector<std::string>& value)
{
    value = Utils::Split(text, '&', true);
    for (std::string& element : value)
        element = Utils::DecodeUnicodeEscapes(element);
    return PxStatus::Ok;
}

}  // namespace PxFieldParse

PxRecordField::PxRecordField(PxFieldKind kind, std::int32_t number, std::string name, bool optional)
    : Kind(kind), Name(std::move(name)), Number(number), Optional(optional)
{
    // Which of ':', ';' and '&' a field may hold follows from its kind alone and is looked up once
    // here, for SetText to use on every text.
    const PxFieldParse::ReservedAllowed allowed = PxFieldParse::AllowedReserved(kind);
    AllowColon = allowed.colon;
    AllowSemicolon = allowed.semicolon;
    AllowAmpersand = allowed.ampersand;
}

// Value is touched only by Parse, so after a blank text or a reserved character it keeps what it
// held before. A blank text is Ok even in a mandatory field; Optional is not consulted here.
void PxRecordField::SetText(std::string_view text)
{
    Status = PxStatus::Ok;
    // A copy, so the field does not depend on the line the text was cut from.
    RawText.assign(text);
    // Number fields skip the reserved character test; their status comes from the number
    // conversion alone.
    if (Kind != PxFieldKind::Integer && Kind != PxFieldKind::Float &&
        HasReservedCharacter(text, AllowColon, AllowSemicolon, AllowAmpersand)) {
        Status = PxStatus::ReservedCharacter;
        return;
    }
    if (!text.empty())
        Status = Parse(text);
}

bool PxRecordField::HasReservedCharacter(std::string_view text, bool allowColon, bool allowSemicolon,
                                         bool allowAmpersand)
{
    for (const char c : text) {
        if ((c == ':' && !allowColon) || (c == ';' && !allowSemicolon) || (c == '&' && !allowAmpersand))
            return true;
    }
    return false;
}

PxRecordFieldInteger::PxRecordFieldInteger(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Integer, number, std::move(name), optional, App::UnsetIntegerValue)
{
}

PxStatus PxRecordFieldInteger::Parse(std::string_view text)
{
    return PxFieldParse::Integer(text, Value);
}

std::string PxRecordFieldInteger::Format() const
{
    std::string text;
    PxRecord_out::FormatInteger(text, Value);
    return text;
}

PxRecordFieldFloat::PxRecordFieldFloat(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Float, number, std::move(name), optional, BlankFloat)
{
}

PxStatus PxRecordFieldFloat::Parse(std::string_view text)
{
    return PxFieldParse::Float(text, Value);
}

std::string PxRecordFieldFloat::Format() const
{
    std::string text;
    PxRecord_out::FormatFloat(text, Value, 6);
    return text;
}

PxRecordFieldCharacter::PxRecordFieldCharacter(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Character, number, std::move(name), optional, ' ')
{
}

PxStatus PxRecordFieldCharacter::Parse(std::string_view text)
{
    return PxFieldParse::Character(text, Value);
}

std::string PxRecordFieldCharacter::Format() const
{
    // Value is a Windows-1252 byte, as Character stores it, so it must be converted to be valid
    // UTF-8 output; a byte beyond ASCII becomes several. The view gives the length 1 because a
    // lone char has no terminator.
    return Utils::Cp1252ToUtf8(std::string_view(&Value, 1));
}

PxRecordFieldDate::PxRecordFieldDate(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Date, number, std::move(name), optional, 0.0)
{
}

PxStatus PxRecordFieldDate::Parse(std::string_view text)
{
    const PxStatus status = PxFieldParse::Date(text, Number, Name, Value, Message);
    // The status is Ok even for an unreadable date, so this flag is what tells a caller that there
    // is a message to collect.
    HasMessage = HasMessage || !Message.empty();
    return status;
}

std::string PxRecordFieldDate::Format() const
{
    std::string text;
    PxRecord_out::FormatDate(text, Value);
    return text;
}

PxRecordFieldTime::PxRecordFieldTime(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Time, number, std::move(name), optional, 0.0)
{
}

PxStatus PxRecordFieldTime::Parse(std::string_view text)
{
    return PxFieldParse::Time(text, Value);
}

std::string PxRecordFieldTime::Format() const
{
    std::string text;
    PxRecord_out::FormatTime(text, Value);
    return text;
}

PxRecordFieldText::PxRecordFieldText(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldText(PxFieldKind::Text, number, std::move(name), optional)
{
}

// Lets the description and comment fields reuse Parse and Format of the text field; they differ
// only in the kind they pass, and through it in the reserved characters they allow.
PxRecordFieldText::PxRecordFieldText(PxFieldKind kind, std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(kind, number, std::move(name), optional, std::string{})
{
}

PxStatus PxRecordFieldText::Parse(std::string_view text)
{
    return PxFieldParse::Text(text, Value);
}

std::string PxRecordFieldText::Format() const
{
    // Reverses the decoding done when the text was parsed, so characters written as escapes can go
    // back into a record line.
    return Utils::EncodeUnicodeEscapes(Value);
}

PxRecordFieldDescription::PxRecordFieldDescription(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldText(PxFieldKind::Description, number, std::move(name), optional)
{
}

PxRecordFieldComment::PxRecordFieldComment(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldText(PxFieldKind::Comment, number, std::move(name), optional)
{
}

PxRecordFieldFixedDescription::PxRecordFieldFixedDescription(std::int32_t number, std::string name,
                                                             std::string expected, bool optional)
    : PxRecordFieldOf(PxFieldKind::FixedDescription, number, std::move(name), optional, std::string{}),
      Expected(std::move(expected))
{
}

PxStatus PxRecordFieldFixedDescription::Parse(std::string_view text)
{
    // The found text lands in Value whether or not it matches Expected; a mismatch shows only in
    // Message and HasMessage, as for dates.
    const PxStatus status = PxFieldParse::FixedDescription(text, Number, Expected, Value, Message);
    HasMessage = HasMessage || !Message.empty();
    return status;
}

std::string PxRecordFieldFixedDescription::Format() const
{
    // Written without escaping, because parsing stored the text without decoding any.
    return Value;
}

PxRecordFieldVariant::PxRecordFieldVariant(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::Variant, number, std::move(name), optional, Px11::Variant{})
{
}

PxStatus PxRecordFieldVariant::Parse(std::string_view text)
{
    return PxFieldParse::Variant(text, Value);
}

std::string PxRecordFieldVariant::Format() const
{
    return Value.GetText();
}

PxRecordFieldREFDefinition::PxRecordFieldREFDefinition(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::REFDefinition, number, std::move(name), optional, Px11::REFDefinition{})
{
}

PxStatus PxRecordFieldREFDefinition::Parse(std::string_view text)
{
    return PxFieldParse::REFDefinition(text, Value);
}

std::string PxRecordFieldREFDefinition::Format() const
{
    return Value.ToString();
}

PxRecordFieldREF::PxRecordFieldREF(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::REF, number, std::move(name), optional, Px11::REF{})
{
}

PxStatus PxRecordFieldREF::Parse(std::string_view text)
{
    return PxFieldParse::REF(text, Value);
}

std::string PxRecordFieldREF::Format() const
{
    return Value.ToString();
}

// The caller's optional argument is ignored: the field is optional whatever is passed. The
// parameter keeps the constructor's form the same as that of the other kinds.
PxRecordFieldDummyField::PxRecordFieldDummyField(std::int32_t number, std::string name, bool)
    : PxRecordFieldOf(PxFieldKind::DummyField, number, std::move(name), true, std::string{})
{
}

PxStatus PxRecordFieldDummyField::Parse(std::string_view text)
{
    // Takes any text unchanged, with no escape decoding and no character test beyond the reserved
    // characters SetText has already looked for.
    Value.assign(text);
    return PxStatus::Ok;
}

std::string PxRecordFieldDummyField::Format() const
{
    return Value;
}

PxRecordFieldIntegerList::PxRecordFieldIntegerList(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::IntegerList, number, std::move(name), optional, std::vector<std::int32_t>{})
{
}

PxStatus PxRecordFieldIntegerList::Parse(std::string_view text)
{
    return PxFieldParse::IntegerList(text, Value);
}

std::string PxRecordFieldIntegerList::Format() const
{
    std::string text;
    PxRecord_out::FormatIntegerList(text, Value);
    return text;
}

PxRecordFieldFloatList::PxRecordFieldFloatList(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::FloatList, number, std::move(name), optional, std::vector<double>{})
{
}

PxStatus PxRecordFieldFloatList::Parse(std::string_view text)
{
    return PxFieldParse::FloatList(text, Value);
}

std::string PxRecordFieldFloatList::Format() const
{
    std::string text;
    PxRecord_out::FormatFloatList(text, Value);
    return text;
}

PxRecordFieldTextList::PxRecordFieldTextList(std::int32_t number, std::string name, bool optional)
    : PxRecordFieldOf(PxFieldKind::TextList, number, std::move(name), optional, std::vector<std::string>{})
{
}

PxStatus PxRecordFieldTextList::Parse(std::string_view text)
{
    return PxFieldParse::TextList(text, Value);
}

std::string PxRecordFieldTextList::Format() const
{
    std::string text;
    PxRecord_out::FormatTextList(text, Value);
    return text;
}

}  // namespace Domain
