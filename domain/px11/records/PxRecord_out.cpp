#include "domain/px11/records/PxRecord_out.h"

#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/StringUtils.h"
#include "domain/px11/header/Px11Entity.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Domain {
namespace {

// Room for a whole record line; a longer one (long texts, many definitions) grows once or twice.
constexpr std::size_t LineCapacity = 256;
constexpr std::size_t DescriptionWidth = 50;
constexpr int DefaultDecimals = 6;

int AllowedDecimals(double value, int decimalsCode)
{
    if (decimalsCode >= 1 && decimalsCode <= 10)
        return decimalsCode;
    if (decimalsCode == 14) {
        // Thresholds on the signed value: every negative number keeps 14 decimals.
        if (value >= 10000.0) return 10;
        if (value >= 1000.0) return 11;
        if (value >= 100.0) return 12;
        if (value >= 10.0) return 13;
        return 14;
    }
    return DefaultDecimals;
}

bool IsWrittenNumber(double value)
{
    return !PxRecord_out::IsUnsetNumber(value) && std::isfinite(value);
}

// Appends value with width digits at least, zero-filled in front.
void AppendDigits(std::string& line, long long value, int width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto length = static_cast<int>(end - buffer);
    if (length < width)
        line.append(static_cast<std::size_t>(width - length), '0');
    line.append(buffer, end);
}

// "first:second:third", as dates and times are written: the colons are literal,
// whatever separators the user's locale has.
void AppendColonParts(std::string& line, int first, int firstWidth, int second, int third)
{
    AppendDigits(line, first, firstWidth);
    line += ':';
    AppendDigits(line, second, 2);
    line += ':';
    AppendDigits(line, third, 2);
}

}  // namespace

PxRecord_out::PxRecord_out(Px11::RecordType recordType) : recordType(recordType)
{
}

std::string PxRecord_out::GetRecordText() const
{
    std::string line;
    WriteRecordText(line);
    return line;
}

void PxRecord_out::WriteRecordText(std::string& line) const
{
    line.clear();
    line.reserve(LineCapacity);
    BuildRecordText(line);
    // Most lines hold neither: two vectorised searches instead of a test of every byte.
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

bool PxRecord_out::IsUnsetNumber(double value)
{
    return value == Px11::BlankFloatValue || App::IsUnset(value);
}

void PxRecord_out::FormatInteger(std::string& line, std::int32_t value)
{
    if (App::IsUnset(value))
        return;
    AppendDigits(line, value, 0);
}

void PxRecord_out::FormatFloat(std::string& line, double value, int decimalsCode)
{
    if (!IsWrittenNumber(value))
        return;
    const int allowed = AllowedDecimals(value, decimalsCode);
    // Large enough for the fixed form of any finite double.
    char buffer[400];
    char* const last = buffer + sizeof buffer;
    char* end = std::to_chars(buffer, last, value, std::chars_format::fixed).ptr;
    char* point = std::find(buffer, end, '.');
    if (point != end && end - point - 1 > allowed) {
        end = std::to_chars(buffer, last, value, std::chars_format::fixed, allowed).ptr;
        point = std::find(buffer, end, '.');
        while (end - point > 2 && end[-1] == '0')
            --end;
    }
    // A value that rounds to zero from below (and -0.0 itself) is written 0.0.
    const bool negativeZero =
        buffer[0] == '-' && std::all_of(buffer + 1, end, [](char c) { return c == '0' || c == '.'; });
    line.append(negativeZero ? buffer + 1 : buffer, end);
    if (point == end)
        line += ".0";
}

void PxRecord_out::FormatText(std::string& line, std::string_view text) const
{
    if (recordType == Px11::CC100)
        line.append(text);
    else
        Utils::AppendUnicodeEscapes(line, text);
}

void PxRecord_out::FormatDescription(std::string& line, std::string_view text) const
{
    // The escaped text holds no character above code 126, so bytes count characters.
    const std::size_t start = line.size();
    FormatText(line, text);
    const std::size_t written = line.size() - start;
    if (written < DescriptionWidth)
        line.append(DescriptionWidth - written, ' ');
}

void PxRecord_out::FormatDate(std::string& line, double dateTime)
{
    if (dateTime == 0.0)
        return;
    const App::DateParts date = App::DecodeDate(dateTime);
    AppendColonParts(line, date.year, 4, date.month, date.day);
}

void PxRecord_out::FormatTime(std::string& line, double dateTime)
{
    const App::TimeParts time = App::DecodeTime(dateTime);
    AppendColonParts(line, time.hour, 2, time.minute, time.second);
}

void PxRecord_out::FormatIntegerList(std::string& line, const std::vector<std::int32_t>& values)
{
    bool first = true;
    for (const std::int32_t value : values) {
        if (App::IsUnset(value))
            continue;
        if (!first)
            line += '&';
        FormatInteger(line, value);
        first = false;
    }
}

void PxRecord_out::FormatFloatList(std::string& line, const std::vector<double>& values)
{
    bool first = true;
    for (const double value : values) {
        if (!IsWrittenNumber(value))
            continue;
        if (!first)
            line += '&';
        FormatFloat(line, value, DefaultDecimals);
        first = false;
    }
}

void PxRecord_out::FormatTextList(std::string& line, const std::vector<std::string>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += '&';
        // A comma would end the field and "&" the element, and the reader refuses
        // a list field holding ":" or ";": each is written as the escape the
        // reader decodes.
        for (const char c : values[i]) {
            switch (c) {
            case ',': line += "\\u002C"; break;
            case '&': line += "\\u0026"; break;
            case ':': line += "\\u003A"; break;
            case ';': line += "\\u003B"; break;
            default: line += c;
            }
        }
    }
}

void PxRecord_out::FormatVariant(std::string& line, const Px11::Variant& value, int decimalsCode)
{
    const std::int32_t dataType = value.GetDataType();
    if (decimalsCode > 0 && dataType == Px11::FloatType) {
        FormatFloat(line, value.GetValue(), decimalsCode);
        return;
    }
    // Untyped and Text values carry no number: their text is all there is.
    const bool hasNumber = dataType != Px11::NoDataType && dataType != Px11::TextType;
    if (value.GetValue() == Px11::BlankFloatValue || (hasNumber && IsUnsetNumber(value.GetValue())))
        return;
    line += value.GetText();
}

void PxRecord_out::FormatREF(std::string& line, const Px11::REF& value)
{
    value.AppendTo(line);
}

void PxRecord_out::FormatREFDefinitions(std::string& line, const std::vector<Px11::REFDefinition>& definitions)
{
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (i > 0)
            line += ',';
        line += definitions[i].ToString();
    }
}

}  // namespace Domain
