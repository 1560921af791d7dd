#pragma once
// One field of a P1/11, P2/11 or P6/11 record line as a typed value: the text as
// split from the line, its status, and for Date and FixedDescription a message. The
// typed readers of PxRecord convert through the same PxFieldParse functions but keep
// only a PxRecordFieldInfo per field, so that decoding allocates nothing per field.
//
// Texts are UTF-8. The reserved characters ":", ";" and "&" are ASCII, so they are
// found byte by byte without cutting a multi-byte character; every byte of a
// multi-byte character is above 126 and so illegal in Text, Description and Comment.

#include "domain/px11/records/PxStatus.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Domain {

enum class PxFieldKind : std::int32_t {
    Integer = 0,
    Float = 1,
    Character = 2,
    Date = 3,
    Time = 4,
    Text = 5,
    Description = 6,
    FixedDescription = 7,
    Comment = 8,
    Variant = 9,
    REFDefinition = 10,
    REF = 11,
    DummyField = 12,
    IntegerList = 13,
    FloatList = 14,
    TextList = 15,
};

// The conversions of the field kinds, shared by the field objects and the typed
// readers of PxRecord (which keep no field objects). Each reads a non-empty text that
// passed CheckReserved and gives the value and the status; a message, where the kind
// has one, is written only when there is one.
namespace PxFieldParse {

struct ReservedAllowed {
    bool colon = false;
    bool semicolon = false;
    bool ampersand = false;
};
constexpr ReservedAllowed AllowedReserved(PxFieldKind kind)
{
    switch (kind) {
    case PxFieldKind::Date:
    case PxFieldKind::Time:
    case PxFieldKind::Variant:
        return {true, false, false};
    case PxFieldKind::Comment:
    case PxFieldKind::REF:
        return {true, true, true};
    case PxFieldKind::REFDefinition:
        return {false, true, true};
    case PxFieldKind::IntegerList:
    case PxFieldKind::FloatList:
    case PxFieldKind::TextList:
        return {false, false, true};
    default:
        return {};
    }
}

// The high bit of every byte of the eight in word that equals c, and no other bit.
constexpr std::uint64_t MatchingBytes(std::uint64_t word, char c)
{
    constexpr std::uint64_t lowBits = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t difference = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
    return ~(((difference & lowBits) + lowBits) | difference | lowBits);
}

// ReservedCharacter when the text holds a ":", ";" or "&" the kind does not allow
// (Integer and Float are never checked); otherwise Ok. Eight bytes are tested at a time.
template <PxFieldKind Kind>
PxStatus CheckReserved(std::string_view text)
{
    if constexpr (Kind == PxFieldKind::Integer || Kind == PxFieldKind::Float) {
        return PxStatus::Ok;
    } else {
        constexpr ReservedAllowed allowed = AllowedReserved(Kind);
        const char* first = text.data();
        const char* const last = first + text.size();
        for (; last - first >= 8; first += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, first, sizeof word);
            const std::uint64_t found = (allowed.colon ? 0 : MatchingBytes(word, ':')) |
                                        (allowed.semicolon ? 0 : MatchingBytes(word, ';')) |
                                        (allowed.ampersand ? 0 : MatchingBytes(word, '&'));
            if (found != 0)
                return PxStatus::ReservedCharacter;
        }
        for (; first != last; ++first) {
            const char c = *first;
            if ((c == ':' && !allowed.colon) || (c == ';' && !allowed.semicolon) || (c == '&' && !allowed.ampersand))
                return PxStatus::ReservedCharacter;
        }
        return PxStatus::Ok;
    }
}

PxStatus Integer(std::string_view text, std::int32_t& value);
PxStatus Float(std::string_view text, double& value);
PxStatus Character(std::string_view text, char& value);
PxStatus Date(std::string_view text, std::int32_t number, std::string_view name, double& value,
              std::string& message);
PxStatus Time(std::string_view text, double& value);
PxStatus Text(std::string_view text, std::string& value);
PxStatus FixedDescription(std::string_view text, std::int32_t number, std::string_view expected,
                          std::string& value, std::string& message);
inline PxStatus Variant(std::string_view text, Px11::Variant& value)
{
    value.AssignText(text);
    return PxStatus::Ok;
}
PxStatus REFDefinition(std::string_view text, Px11::REFDefinition& value);
PxStatus REF(std::string_view text, Px11::REF& value);
PxStatus IntegerList(std::string_view text, std::vector<std::int32_t>& value);
PxStatus FloatList(std::string_view text, std::vector<double>& value);
PxStatus TextList(std::string_view text, std::vector<std::string>& value);

}  // namespace PxFieldParse

class PxRecordField {
public:
    PxRecordField(PxFieldKind kind, std::int32_t number, std::string name, bool optional);
    virtual ~PxRecordField() = default;
    PxRecordField(const PxRecordField&) = delete;
    PxRecordField& operator=(const PxRecordField&) = delete;

    // Status Ok and RawText = text; ReservedCharacter when the text holds a ":", ";"
    // or "&" the kind does not allow (Integer and Float are not checked); otherwise a
    // non-empty text is parsed. A blank text keeps the value the field was made with.
    void SetText(std::string_view text);
    bool IsValid() const { return Status == PxStatus::Ok; }
    static bool HasReservedCharacter(std::string_view text, bool allowColon, bool allowSemicolon,
                                     bool allowAmpersand);

    // Turns a non-empty text into the value and judges it; never throws.
    virtual PxStatus Parse(std::string_view text) = 0;
    // The value as text, in the form the record writers use.
    virtual std::string Format() const = 0;

    PxFieldKind Kind;
    std::string Name;
    std::int32_t Number;
    PxStatus Status = PxStatus::New;
    std::string RawText;
    bool Optional;
    bool HasMessage = false;
    std::string Message;
    bool AllowColon = false;
    bool AllowSemicolon = false;
    bool AllowAmpersand = false;
};

// A field kind with its value; GetValue gives a copy.
template <typename T>
class PxRecordFieldOf : public PxRecordField {
public:
    T GetValue() const { return Value; }
    T Value;

protected:
    PxRecordFieldOf(PxFieldKind kind, std::int32_t number, std::string name, bool optional, T value)
        : PxRecordField(kind, number, std::move(name), optional), Value(std::move(value))
    {
    }
};

// The integer null, -2147483648, when blank; the text "-2147483648" is invalid too.
class PxRecordFieldInteger final : public PxRecordFieldOf<std::int32_t> {
public:
    PxRecordFieldInteger(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// -2147483648.0 when blank or not a number ("." whatever the locale).
class PxRecordFieldFloat final : public PxRecordFieldOf<double> {
public:
    PxRecordFieldFloat(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// Exactly one character, as its Windows-1252 byte ("?" for a character without one).
class PxRecordFieldCharacter final : public PxRecordFieldOf<char> {
public:
    PxRecordFieldCharacter(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// "yyyy:mm:dd" as a day number. A text that is no date keeps the status Ok and
// gives 0.0 with the message `Field <n>"<name>": invalid date: <text>`.
class PxRecordFieldDate final : public PxRecordFieldOf<double> {
public:
    PxRecordFieldDate(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// "hh:mm:ss", optionally followed by "." and up to three digits of a fraction of a
// second (".5" and ".500" are both half a second), as the fraction of a day.
class PxRecordFieldTime final : public PxRecordFieldOf<double> {
public:
    PxRecordFieldTime(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// Text, Description and Comment: IllegalCharacter for a character outside 32 to 126
// (tested before the escapes are undone); the value is the text with its \uXXXX
// escapes undone, kept also when the status is IllegalCharacter.
class PxRecordFieldText : public PxRecordFieldOf<std::string> {
public:
    PxRecordFieldText(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;

protected:
    PxRecordFieldText(PxFieldKind kind, std::int32_t number, std::string name, bool optional);
};

class PxRecordFieldDescription final : public PxRecordFieldText {
public:
    PxRecordFieldDescription(std::int32_t number, std::string name, bool optional);
};

// Comment allows ":", ";" and "&".
class PxRecordFieldComment final : public PxRecordFieldText {
public:
    PxRecordFieldComment(std::int32_t number, std::string name, bool optional);
};

// The description a record requires, compared without regard to case ("Coordinate
// System Axis n" only by its first 22 characters). The text is kept as found; a
// difference gives the message `Field <n>"Description": expected "<Expected>" but
// found "<text>"` and never a bad status.
class PxRecordFieldFixedDescription final : public PxRecordFieldOf<std::string> {
public:
    PxRecordFieldFixedDescription(std::int32_t number, std::string name, std::string expected, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;

    std::string Expected;
};

// The text, present, of data type 0: the data-type registry types it later.
class PxRecordFieldVariant final : public PxRecordFieldOf<Px11::Variant> {
public:
    PxRecordFieldVariant(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// InvalidValue unless the text has exactly four ";"-separated parts.
class PxRecordFieldREFDefinition final : public PxRecordFieldOf<Px11::REFDefinition> {
public:
    PxRecordFieldREFDefinition(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// One untyped Variant per ";"-separated part, empty parts included.
class PxRecordFieldREF final : public PxRecordFieldOf<Px11::REF> {
public:
    PxRecordFieldREF(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// A field the record does not read: always optional, never given a text.
class PxRecordFieldDummyField final : public PxRecordFieldOf<std::string> {
public:
    PxRecordFieldDummyField(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// "&"-separated integers; empty parts skipped; one bad part empties the list.
class PxRecordFieldIntegerList final : public PxRecordFieldOf<std::vector<std::int32_t>> {
public:
    PxRecordFieldIntegerList(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

class PxRecordFieldFloatList final : public PxRecordFieldOf<std::vector<double>> {
public:
    PxRecordFieldFloatList(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

// Every "&"-separated part, trimmed, empty ones kept, with its \uXXXX escapes undone
// (the writers escape a comma inside an element).
class PxRecordFieldTextList final : public PxRecordFieldOf<std::vector<std::string>> {
public:
    PxRecordFieldTextList(std::int32_t number, std::string name, bool optional);
    PxStatus Parse(std::string_view text) override;
    std::string Format() const override;
};

}  // namespace Domain
