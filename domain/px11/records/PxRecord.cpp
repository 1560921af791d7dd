#include "domain/px11/records/PxRecord.h"

#include "app/Cp1252.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/px11/records/PxRecordField.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Domain {
bool IsHeaderRecordType(std::int32_t recordType)
{
    return Px11::IsHeaderRecordKind(recordType);
}

namespace {

// Sets the field text [first, last) with its blanks removed (and, for the last field,
// carriage returns and line feeds); true when the text reached MaxFieldLength and was
// cut, which ends the scan.
[[gnu::always_inline]] inline bool TakeField(const char* first, const char* last, bool lastField,
                                            std::string_view& field)
{
    while (first != last && *first == ' ')
        ++first;
    // A field cannot hold more characters than bytes, so only a long one is counted.
    bool cut = false;
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    if (text.size() >= PxRecord::MaxFieldLength && Utils::Utf8Length(text) >= PxRecord::MaxFieldLength) {
        last = first + Utils::Utf8Offset(text, PxRecord::MaxFieldLength);
        cut = true;
        lastField = true;
    }
    while (last != first && (last[-1] == ' ' || (lastField && (last[-1] == '\r' || last[-1] == '\n'))))
        --last;
    field = std::string_view(first, static_cast<std::size_t>(last - first));
    return cut;
}

// The high bit of every byte of the word that is a comma, and no other bit.
constexpr std::uint64_t CommaBytes(std::uint64_t word)
{
    return PxFieldParse::MatchingBytes(word, ',');
}

#if defined(__SSE2__)
// The bits of the commas among the sixteen bytes at block, the first byte the lowest bit.
unsigned CommaMask(const char* block)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
}
#endif

// The commas of [first, last), counted sixteen or eight bytes at a time.
std::size_t CountCommas(const char* first, const char* last)
{
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i commas = _mm_set1_epi8(',');
    while (last - first >= 16) {
        // Each byte lane counts the commas of up to 255 blocks before the lanes are summed.
        const char* const stop = first + std::min<std::ptrdiff_t>((last - first) / 16, 255) * 16;
        __m128i lanes = _mm_setzero_si128();
        for (; first != stop; first += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, commas));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; last - first >= 8; first += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, first, sizeof word);
        // One bit per comma byte, summed by the multiplication into the top byte.
        count += static_cast<std::size_t>(((CommaBytes(word) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; first != last; ++first)
        count += *first == ',' ? 1 : 0;
    return count;
}

// The field lists of freed records, kept by the thread that freed them for the next
// record it makes: a line of receivers has hundreds of fields, and lists of that size
// come from malloc's slow paths, in memory gone cold. A worker frees the records of a
// block or two, a few dozen, while it makes the next ones, so a few dozen lists per
// thread are enough; a list of a line of many thousand fields is not worth holding.
constexpr std::size_t MostKeptLists = 32;
constexpr std::size_t MostKeptFields = 4096;

// Set once the thread's kept lists are gone: a record freed later, as the thread
// ends, frees its lists.
thread_local bool keptFieldListsGone = false;

struct KeptFieldLists {
    std::vector<std::vector<std::string_view>> texts;
    std::vector<std::vector<PxRecordFieldInfo>> fields;
    ~KeptFieldLists() { keptFieldListsGone = true; }
};

thread_local KeptFieldLists keptFieldLists;

template <typename T>
void TakeKeptList(std::vector<std::vector<T>>& kept, std::vector<T>& into)
{
    if (!kept.empty()) {
        into.swap(kept.back());
        kept.pop_back();
        into.clear();
    }
}

template <typename T>
void KeepList(std::vector<std::vector<T>>& kept, std::vector<T>& list)
{
    if (list.capacity() == 0 || list.capacity() > MostKeptFields || kept.size() >= MostKeptLists)
        return;
    kept.push_back(std::move(list));
    list.clear();
}

}  // namespace

// The commas are counted first, so that every field has its place, then found sixteen
// (or eight) bytes at a time and taken bit by bit: fields are short and of every length,
// so a test per byte or a call per field costs more than the fields. In a line without
// blanks and shorter than the field length cap, every field but the last is taken as it
// stands.
void SplitRecordLine(std::string_view line, std::vector<std::string_view>& fields)
{
    const char* const data = line.data();
    const char* const end = data + line.size();
    // Fields after a cut one stay empty but are still counted.
    fields.assign(CountCommas(data, end) + 1, std::string_view());
    std::string_view* field = fields.data();
    const char* first = data;
    const bool plain = line.size() < PxRecord::MaxFieldLength && line.find(' ') == std::string_view::npos;
    // False once a field was cut, which ends the scan.
    const auto take = [&](const char* comma) {
        if (plain) {
            *field++ = std::string_view(first, static_cast<std::size_t>(comma - first));
        } else if (TakeField(first, comma, false, *field++)) {
            return false;
        }
        first = comma + 1;
        return true;
    };
    const char* block = data;
#if defined(__SSE2__)
    for (; end - block >= 16; block += 16) {
        for (unsigned marked = CommaMask(block); marked != 0; marked &= marked - 1) {
            if (!take(block + std::countr_zero(marked)))
                return;
        }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - block >= 8; block += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, block, sizeof word);
            for (std::uint64_t marked = CommaBytes(word); marked != 0; marked &= marked - 1) {
                if (!take(block + (std::countr_zero(marked) >> 3)))
                    return;
            }
        }
    }
    for (; block != end; ++block) {
        if (*block == ',' && !take(block))
            return;
    }
    TakeField(first, end, true, *field);
}

std::vector<std::string> SplitRecordLine(const std::string& line)
{
    std::vector<std::string> fields;
    SplitRecordLine(line, fields);
    return fields;
}

void SplitRecordLine(std::string_view line, std::vector<std::string>& fields)
{
    thread_local std::vector<std::string_view> views;
    SplitRecordLine(line, views);
    fields.resize(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        fields[i].assign(views[i]);
}

PxRecord::PxRecord(Px11::RecordType recordType, std::string lineText, std::int32_t lineNumber)
    : RecordType(recordType), SharedLineText(std::move(lineText)), LineText(SharedLineText.str()),
      LineNumber(lineNumber)
{
    if (!keptFieldListsGone) {
        TakeKeptList(keptFieldLists.texts, FieldTexts);
        TakeKeptList(keptFieldLists.fields, Fields);
    }
    SplitRecordLine(LineText, FieldTexts);
}

PxRecord::~PxRecord()
{
    if (!keptFieldListsGone) {
        KeepList(keptFieldLists.texts, FieldTexts);
        KeepList(keptFieldLists.fields, Fields);
    }
}

bool PxRecord::IsCRSDefinitionRecord() const
{
    return RecordType >= Px11::HC130 && RecordType <= Px11::HC161;
}

void PxRecord::Evaluate(bool decodeOption)
{
    if (RecordType == Px11::UNKNOWN) {
        Status = PxStatus::UnrecognisedRecord;
        Valid = false;
        return;
    }
    Status = PxStatus::Ok;
    Valid = true;
    const auto n = static_cast<std::int32_t>(FieldTexts.size());
    const std::int32_t groupLength = std::max(1, FieldCount - RepeatGroupStart - RepeatGroupTrailer + 1);
    RepeatCount = n < FieldCount
                      ? 1
                      : static_cast<std::int32_t>(std::ceil(static_cast<double>(n - FieldCount) / groupLength)) + 1;
    Fields.reserve(static_cast<std::size_t>(n));
    Decode(decodeOption);
    const PxStatus countStatus = FieldCountStatus();
    if (countStatus != PxStatus::Ok) {
        Status = countStatus;
        Valid = false;
        return;
    }
    for (const PxRecordFieldInfo& field : Fields) {
        if (field.Status != PxStatus::Ok) {
            Status = PxStatus::InvalidField;
            Valid = false;
            return;
        }
    }
}

PxStatus PxRecord::FieldCountStatus() const
{
    const auto n = static_cast<std::int32_t>(FieldTexts.size());
    if (n == FieldCount || (n == FieldCount - 1 && LastFieldOptional))
        return PxStatus::Ok;
    if (n < FieldCount)
        return PxStatus::TooFewFields;
    if (RepeatGroupStart < 1)
        return RecordType == Px11::CC100 ? PxStatus::Ok : PxStatus::TooManyFields;
    const std::int32_t groupLength = std::max(1, FieldCount - RepeatGroupStart - RepeatGroupTrailer + 1);
    return (n - FieldCount) % groupLength == 0 ? PxStatus::Ok : PxStatus::TooFewFields;
}

template <PxFieldKind Kind>
bool PxRecord::NoteField(std::int32_t number, std::string_view name, bool optional, std::string_view& text)
{
    // A field missing from the end of the line reads as blank. The text is kept in a
    // register: read back from the noted field, it would wait for its store.
    text = number >= 1 && static_cast<std::size_t>(number) <= FieldTexts.size()
               ? FieldTexts[static_cast<std::size_t>(number) - 1]
               : std::string_view();
    const PxStatus status = PxFieldParse::CheckReserved<Kind>(text);
    Fields.push_back(PxRecordFieldInfo{name, text, number, Kind, status, optional, false});
    if (!optional && text.empty())
        ++blankMandatoryFields;
    return status == PxStatus::Ok && !text.empty();
}

void PxRecord::NoteMessage(std::string message)
{
    Fields.back().HasMessage = true;
    fieldMessageNoted = true;
    lastFieldMessage = std::move(message);
}

template <PxFieldKind Kind, typename Value, typename Convert>
void PxRecord::ReadInto(std::int32_t number, std::string_view name, bool optional, Value& into, Convert&& convert)
{
    std::string_view text;
    if (NoteField<Kind>(number, name, optional, text)) {
        const PxStatus status = convert(text, into);
        Fields.back().Status = status;
    }
}

template <PxFieldKind Kind, typename Value, typename Convert>
Value PxRecord::Read(std::int32_t number, std::string_view name, bool optional, Convert&& convert,
                     const Value& blank)
{
    Value value = blank;
    ReadInto<Kind>(number, name, optional, value, std::forward<Convert>(convert));
    return value;
}

std::int32_t PxRecord::GetInteger(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::Integer, std::int32_t>(
        number, name, optional,
        [](std::string_view text, std::int32_t& value) { return PxFieldParse::Integer(text, value); },
        App::UnsetIntegerValue);
}

double PxRecord::GetFloat(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::Float, double>(
        number, name, optional, [](std::string_view text, double& value) { return PxFieldParse::Float(text, value); },
        static_cast<double>(App::UnsetIntegerValue));
}

char PxRecord::GetCharacter(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::Character, char>(
        number, name, optional,
        [](std::string_view text, char& value) { return PxFieldParse::Character(text, value); }, ' ');
}

double PxRecord::GetDate(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::Date, double>(number, name, optional, [&](std::string_view text, double& value) {
        std::string message;
        const PxStatus status = PxFieldParse::Date(text, number, name, value, message);
        if (!message.empty())
            NoteMessage(std::move(message));
        return status;
    });
}

double PxRecord::GetTime(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::Time, double>(
        number, name, optional, [](std::string_view text, double& value) { return PxFieldParse::Time(text, value); });
}

std::string PxRecord::GetText(std::int32_t number, std::string_view name, bool optional)
{
    std::string value;
    ReadText(number, name, optional, value);
    return value;
}

void PxRecord::ReadText(std::int32_t number, std::string_view name, bool optional, std::string& into)
{
    ReadTextKind<PxFieldKind::Text>(number, name, optional, into);
}

namespace {

// The byte offset of the first character outside printable ASCII, or npos.
std::size_t FirstIllegalCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte > 126)
            return i;
    }
    return std::string_view::npos;
}

// Every character outside printable ASCII is a tab or a character beyond ASCII
// (the lines are UTF-8 by then, a Latin-1 file's converted).
bool OnlyReadableIllegalCharacters(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && c != '\t') || byte == 127)
            return false;
    }
    return true;
}

// The byte offset of the first reserved character the kind does not allow, or npos.
std::size_t FirstReservedCharacter(std::string_view text, PxFieldKind kind)
{
    const PxFieldParse::ReservedAllowed allowed = PxFieldParse::AllowedReserved(kind);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == ':' && !allowed.colon) || (c == ';' && !allowed.semicolon) || (c == '&' && !allowed.ampersand))
            return i;
    }
    return std::string_view::npos;
}

std::string FieldLabel(std::int32_t number, std::string_view name)
{
    return "Field " + std::to_string(number) + " \"" + std::string(name) + "\"";
}

const char* KindValueText(PxFieldKind kind)
{
    switch (kind) {
    case PxFieldKind::Integer: return "not a whole number";
    case PxFieldKind::Float: return "not a number";
    case PxFieldKind::Character: return "not a single character";
    case PxFieldKind::Time: return "not a time of day (hh:mm:ss)";
    case PxFieldKind::REFDefinition: return "not a record extension field definition (four parts separated by \";\")";
    case PxFieldKind::IntegerList: return "not a list of whole numbers separated by \"&\"";
    case PxFieldKind::FloatList: return "not a list of numbers separated by \"&\"";
    default: return "not a value of the field's kind";
    }
}

}  // namespace

std::string CharacterAt(std::string_view text, std::size_t offset)
{
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (text[offset] == '\t')
        return "a tab";
    if (byte < 32 || byte == 127) {
        static constexpr char digits[] = "0123456789ABCDEF";
        return std::string("the character 0x") + digits[byte >> 4] + digits[byte & 15];
    }
    std::size_t end = offset;
    Utils::Utf8Next(text, end);
    return "the character \"" + std::string(text.substr(offset, end - offset)) + "\"";
}


template <PxFieldKind Kind>
void PxRecord::ReadTextKind(std::int32_t number, std::string_view name, bool optional, std::string& into)
{
    std::string_view text;
    const bool convert = NoteField<Kind>(number, name, optional, text);
    // Only an "&" among the reserved characters is read as written.
    const bool ampersand = !convert && Fields.back().Status == PxStatus::ReservedCharacter &&
                           text.find_first_of(":;") == std::string_view::npos;
    if (!convert && !ampersand)
        return;
    PxStatus status = PxFieldParse::Text(text, into);
    if (status == PxStatus::IllegalCharacter && !OnlyReadableIllegalCharacters(text)) {
        Fields.back().Status = status;
        return;
    }
    Fields.back().Status = PxStatus::Ok;
    // The reader takes bytes as Windows-1252: a name its maker wrote in UTF-8
    // ("P\xC3\xA9rim\xC3\xA8tre") came in as "PÃ©rimÃ¨tre" and is read as written.
    if (status == PxStatus::IllegalCharacter) {
        std::size_t unmapped = 0;
        const std::string bytes = Utils::Utf8ToCp1252(into, '?', &unmapped);
        if (unmapped == 0 && bytes != into && Utils::IsValidUtf8(bytes))
            into = bytes;
    }
    if (ampersand) {
        const std::size_t at = text.find('&');
        NoteMessage(FieldLabel(number, name) + " holds the reserved character \"&\" at column " +
                    std::to_string(ColumnInLine(text, at)) + ": read as written");
    } else if (status == PxStatus::IllegalCharacter) {
        const std::size_t at = FirstIllegalCharacter(text);
        const std::size_t written = FirstIllegalCharacter(into);
        NoteMessage(FieldLabel(number, name) + " holds " +
                    CharacterAt(written == std::string::npos ? text : std::string_view(into),
                                written == std::string::npos ? at : written) +
                    " at column " + std::to_string(ColumnInLine(text, at)) +
                    ", outside printable ASCII: read as written");
    }
}

std::size_t PxRecord::ColumnInLine(std::string_view fieldText, std::size_t offset) const
{
    const char* const begin = LineText.data();
    const char* const at = fieldText.data() + offset;
    if (at < begin || at > begin + LineText.size())
        return Utils::Utf8Length(fieldText.substr(0, offset)) + 1;
    return Utils::Utf8Length(std::string_view(begin, static_cast<std::size_t>(at - begin))) + 1;
}

std::vector<std::string> PxRecord::DescribeFieldFaults() const
{
    std::vector<std::string> faults;
    for (const PxRecordFieldInfo& field : Fields) {
        if (field.Status == PxStatus::Ok)
            continue;
        const std::string label = FieldLabel(field.Number, field.Name);
        const std::string_view text = field.RawText;
        if (field.Status == PxStatus::ReservedCharacter) {
            const std::size_t at = FirstReservedCharacter(text, field.Kind);
            if (at != std::string_view::npos) {
                faults.push_back(label + " holds the reserved character \"" + std::string(1, text[at]) +
                                 "\" at column " + std::to_string(ColumnInLine(text, at)) +
                                 ", which the field may not hold");
                continue;
            }
        } else if (field.Status == PxStatus::IllegalCharacter) {
            const std::size_t at = FirstIllegalCharacter(text);
            if (at != std::string_view::npos) {
                faults.push_back(label + " holds " + CharacterAt(text, at) + " at column " +
                                 std::to_string(ColumnInLine(text, at)) +
                                 ", outside the printable characters the format allows");
                continue;
            }
        }
        faults.push_back(label + " holds \"" + std::string(text) + "\", " + KindValueText(field.Kind));
    }
    return faults;
}

std::string PxRecord::GetDescription(std::int32_t number, std::string_view name, bool optional)
{
    std::string value;
    ReadDescription(number, name, optional, value);
    return value;
}

void PxRecord::ReadDescription(std::int32_t number, std::string_view name, bool optional, std::string& into)
{
    ReadTextKind<PxFieldKind::Description>(number, name, optional, into);
}

std::string PxRecord::GetFixedDescription(std::int32_t number, std::string_view name, std::string_view expected,
                                          bool optional)
{
    return Read<PxFieldKind::FixedDescription, std::string>(
        number, name, optional, [&](std::string_view text, std::string& value) {
            std::string message;
            const PxStatus status = PxFieldParse::FixedDescription(text, number, expected, value, message);
            if (!message.empty())
                NoteMessage(std::move(message));
            return status;
        });
}

std::string PxRecord::GetComment(std::int32_t number, std::string_view name, bool optional)
{
    std::string value;
    ReadComment(number, name, optional, value);
    return value;
}

void PxRecord::ReadComment(std::int32_t number, std::string_view name, bool optional, std::string& into)
{
    ReadTextKind<PxFieldKind::Comment>(number, name, optional, into);
}

Px11::Variant PxRecord::GetVariant(std::int32_t number, std::string_view name, bool optional)
{
    Px11::Variant value;
    ReadVariant(number, name, optional, value);
    return value;
}

void PxRecord::ReadVariant(std::int32_t number, std::string_view name, bool optional, Px11::Variant& into)
{
    ReadInto<PxFieldKind::Variant>(number, name, optional, into, PxFieldParse::Variant);
}

Px11::REFDefinition PxRecord::GetREFDefinition(std::int32_t number, std::string_view name, bool optional)
{
    return Read<PxFieldKind::REFDefinition, Px11::REFDefinition>(number, name, optional, PxFieldParse::REFDefinition);
}

Px11::REF PxRecord::GetREF(std::int32_t number, std::string_view name, bool optional)
{
    Px11::REF value;
    ReadREF(number, name, optional, value);
    return value;
}

void PxRecord::ReadREF(std::int32_t number, std::string_view name, bool optional, Px11::REF& into)
{
    ReadInto<PxFieldKind::REF>(number, name, optional, into, PxFieldParse::REF);
}

// A dummy field is never given its text and is always optional.
std::string PxRecord::GetDummyField(std::int32_t number, std::string_view name, bool)
{
    PxRecordFieldInfo& field = Fields.emplace_back();
    field.Name = name;
    field.Number = number;
    field.Kind = PxFieldKind::DummyField;
    field.Status = PxStatus::Ok;
    field.Optional = true;
    return {};
}

std::vector<std::int32_t> PxRecord::GetIntegerList(std::int32_t number, std::string_view name, bool optional)
{
    std::vector<std::int32_t> value;
    ReadIntegerList(number, name, optional, value);
    return value;
}

void PxRecord::ReadIntegerList(std::int32_t number, std::string_view name, bool optional, std::vector<std::int32_t>& into)
{
    ReadInto<PxFieldKind::IntegerList>(number, name, optional, into, PxFieldParse::IntegerList);
}

std::vector<double> PxRecord::GetFloatList(std::int32_t number, std::string_view name, bool optional)
{
    std::vector<double> value;
    ReadFloatList(number, name, optional, value);
    return value;
}

void PxRecord::ReadFloatList(std::int32_t number, std::string_view name, bool optional, std::vector<double>& into)
{
    ReadInto<PxFieldKind::FloatList>(number, name, optional, into, PxFieldParse::FloatList);
}

std::vector<std::string> PxRecord::GetTextList(std::int32_t number, std::string_view name, bool optional)
{
    std::vector<std::string> value;
    ReadTextList(number, name, optional, value);
    return value;
}

void PxRecord::ReadTextList(std::int32_t number, std::string_view name, bool optional, std::vector<std::string>& into)
{
    ReadInto<PxFieldKind::TextList>(number, name, optional, into, PxFieldParse::TextList);
}

void PxRecord::GatherFieldMessages(bool checkMandatory)
{
    if ((!checkMandatory || blankMandatoryFields == 0) && !fieldMessageNoted)
        return;
    for (const PxRecordFieldInfo& field : Fields) {
        if (checkMandatory && !field.Optional && field.RawText.empty()) {
            HasErrors = true;
            std::string message = "Mandatory field " + std::to_string(field.Number) + " \"";
            message.append(field.Name).append("\" is blank");
            RecordErrors.push_back(std::move(message));
        }
        if (field.HasMessage) {
            HasFieldMessage = true;
            FieldMessage = lastFieldMessage;
        }
    }
}

void PxRecord::SetReference(std::int32_t number, const std::string& name)
{
    ReferenceNumber = number;
    ReferenceName = name;
    SetReferenceName(ReferenceNumber, ReferenceName);
}

void PxRecord::SecondaryCheck(PxRecordsRefData&, PxRecordsVariantData&)
{
}

std::int32_t PxRecord::GetReferenceNumber() const
{
    return 0;
}

void PxRecord::SetReferenceName(std::int32_t, const std::string&)
{
}

}  // namespace Domain
