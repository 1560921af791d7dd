#include "domain/project/data/ExternalDataReader.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/DateUtils.h"
#include "app/FileUtils.h"
#include "app/PlainNumbers.h"
#include "app/StringUtils.h"
#include "domain/project/model/ExternalData.h"
#include "graphics/overlays/GraphicsFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace Domain {

namespace {

// The bytes or'ed together in blocks, without a branch per byte, so that the test of
// a whole buffer runs at the speed of memory.
bool IsAscii(std::string_view text)
{
    constexpr std::size_t Block = 64;
    std::size_t i = 0;
    for (; i + Block <= text.size(); i += Block) {
        unsigned char bits = 0;
        for (std::size_t k = 0; k < Block; ++k)
            bits |= static_cast<unsigned char>(text[i + k]);
        if ((bits & 0x80U) != 0)
            return false;
    }
    unsigned char bits = 0;
    for (; i < text.size(); ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x80U) == 0;
}

// The text without the blanks (bytes up to the space) at either end, as Utils::Trim cuts them.
std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Nothing but blanks (bytes up to the space), as a field whose trimmed text is empty.
bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The lines of a file, read through one reused buffer so that a large file is
// never held whole: LF or CR LF ends a line, a last line without one counts
// too, and a line longer than the buffer is gathered whole. Bytes come as they
// are on disk.
class FileLines {
public:
    explicit FileLines(const std::string& path) : file_(std::fopen(path.c_str(), "rb"))
    {
        if (file_ != nullptr) {
            size_ = Utils::GetOpenFileSize(file_);
            buffer_.resize(BufferSize);
            Refill();
        }
    }
    ~FileLines()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    bool Failed() const { return failed_; }
    // The line Next gave last was ended by a line feed, not by the end of the file.
    bool EndedByLineFeed() const { return endedByLineFeed_; }
    // Reading stopped at a line longer than MaxLineLength: no text file's record.
    bool TooLong() const { return tooLong_; }
    static constexpr std::size_t MaxLineLength = 1 << 20;

    // The number of lines the file will give, judged from the first buffer; at
    // most ten million, so that a file of short lines reserves no huge list.
    std::size_t EstimateLineCount() const
    {
        if (length_ == 0)
            return 0;
        const auto lines = static_cast<double>(std::count(buffer_.data(), buffer_.data() + length_, '\n') + 1);
        const double estimate = static_cast<double>(size_) * lines / static_cast<double>(length_);
        return static_cast<std::size_t>(std::min(estimate * 1.05 + 16.0, 1e7));
    }

    // The next line without its end; false after the last one. ascii tells that
    // the line has no byte above 127.
    bool Next(std::string_view& line, bool& ascii)
    {
        if (returnedLong_) {
            longLine_.clear();
            returnedLong_ = false;
        }
        for (;;) {
            if (position_ < length_) {
                const char* begin = buffer_.data() + position_;
                const void* found = std::memchr(begin, '\n', length_ - position_);
                if (found != nullptr) {
                    const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
                    if (longLine_.size() + (end - position_) > MaxLineLength) {
                        tooLong_ = true;
                        return false;
                    }
                    if (longLine_.empty()) {
                        line = std::string_view(begin, end - position_);
                        ascii = bufferAscii_ || IsAscii(line);
                    } else {
                        longLine_.append(begin, end - position_);
                        line = longLine_;
                        ascii = IsAscii(line);
                        returnedLong_ = true;
                    }
                    position_ = end + 1;
                    endedByLineFeed_ = true;
                    StripCarriageReturn(line);
                    return true;
                }
                longLine_.append(begin, length_ - position_);
                position_ = length_;
                if (longLine_.size() > MaxLineLength) {
                    tooLong_ = true;
                    return false;
                }
            }
            if (!Refill()) {
                if (longLine_.empty())
                    return false;
                line = longLine_;
                ascii = IsAscii(line);
                returnedLong_ = true;
                endedByLineFeed_ = false;
                StripCarriageReturn(line);
                return true;
            }
        }
    }

private:
    // Small enough that the bytes read are still in the nearest caches when parsed.
    static constexpr std::size_t BufferSize = 1 << 16;

    static void StripCarriageReturn(std::string_view& line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    }

    bool Refill()
    {
        position_ = 0;
        length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        // One test for the whole buffer spares a test per line in the usual plain-ASCII file.
        bufferAscii_ = IsAscii(std::string_view(buffer_.data(), length_));
        if (length_ == 0)
            failed_ = failed_ || std::ferror(file_) != 0;
        return length_ > 0;
    }

    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    std::string longLine_;
    bool returnedLong_ = false;
    bool bufferAscii_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    bool endedByLineFeed_ = false;
};

// One record being built from the field texts of one line.
struct RecordFields {
    int year = 0;
    int dayOfYear = 1;
    int month = 1;
    int dayOfMonth = 1;
    int hour = 0;
    int minute = 0;
    double second = 0.0;
    double latDegrees = 0.0, latMinutes = 0.0, latSeconds = 0.0;
    double lonDegrees = 0.0, lonMinutes = 0.0, lonSeconds = 0.0;
    char latHemisphere = ' ';
    char lonHemisphere = ' ';
    bool timed = false;
    bool dayOfYearRead = false;
    bool geographic = false;
    bool hasEN = false;
    bool hasSP = false;
};

// A record without these has no position: an empty one is refused like a word.
bool IsPositionField(ExdatFieldKind kind)
{
    return kind == ExdatFieldKind::Easting || kind == ExdatFieldKind::Northing ||
           kind == ExdatFieldKind::LatDegrees || kind == ExdatFieldKind::LonDegrees;
}

// Each part of a position: a survey input's record that leaves one out gives
// another node than the surveyor's.
bool IsPositionPart(ExdatFieldKind kind)
{
    return IsPositionField(kind) || kind == ExdatFieldKind::LatMinutes || kind == ExdatFieldKind::LatSeconds ||
           kind == ExdatFieldKind::LatHemisphere || kind == ExdatFieldKind::LonMinutes ||
           kind == ExdatFieldKind::LonSeconds || kind == ExdatFieldKind::LonHemisphere;
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether the text holds a control character (tabs included), tested eight bytes
// at a time: a byte below 0x20, and one equal to 0x7F, each found by the borrow
// of a subtraction into its high bit.
bool HoldsControlByte(std::string_view text)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t Highs = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
        const std::uint64_t deletes = word ^ (Ones * 0x7F);
        if ((below | ((deletes - Ones) & ~deletes & Highs)) != 0)
            return true;
    }
    for (; i < text.size(); ++i)
        if (IsControlByte(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

// The first control character of the text, tabs included; npos when none.
std::size_t FirstControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsControlByte(static_cast<unsigned char>(text[i])))
            return i;
    return std::string_view::npos;
}

// Where the text holds a control character, or a tab within it (blanks and tabs
// around a field's text are no part of it); npos when it holds neither.
std::size_t ForeignCharacter(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view::npos;
    const std::size_t at = FirstControlCharacter(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
    return at == std::string_view::npos ? at : first + at;
}

// std::trunc, bit for bit, without its library call for a value of a usual size.
double WholePart(double value)
{
    if (std::fabs(value) < 0x1p52)
        return std::copysign(static_cast<double>(static_cast<long long>(value)), value);
    return std::trunc(value);
}

// Where a real-number field's value goes; the kind's flags are set on the way. Null
// for the other kinds.
double* RealTarget(ExdatFieldKind kind, RecordFields& fields, ExdatData& record)
{
    switch (kind) {
    case ExdatFieldKind::Second: fields.timed = true; return &fields.second;
    case ExdatFieldKind::Value: return &record.value;
    case ExdatFieldKind::SP: fields.hasSP = true; return &record.sp;
    case ExdatFieldKind::Easting: fields.hasEN = true; return &record.e;
    case ExdatFieldKind::Northing: fields.hasEN = true; return &record.n;
    case ExdatFieldKind::Depth: return &record.z;
    case ExdatFieldKind::LatDegrees: fields.geographic = true; return &fields.latDegrees;
    case ExdatFieldKind::LatMinutes: fields.geographic = true; return &fields.latMinutes;
    case ExdatFieldKind::LatSeconds: fields.geographic = true; return &fields.latSeconds;
    case ExdatFieldKind::LonDegrees: fields.geographic = true; return &fields.lonDegrees;
    case ExdatFieldKind::LonMinutes: fields.geographic = true; return &fields.lonMinutes;
    case ExdatFieldKind::LonSeconds: fields.geographic = true; return &fields.lonSeconds;
    default: return nullptr;
    }
}

constexpr bool IsRealField(ExdatFieldKind kind)
{
    switch (kind) {
    case ExdatFieldKind::Second: case ExdatFieldKind::Value: case ExdatFieldKind::SP:
    case ExdatFieldKind::Easting: case ExdatFieldKind::Northing: case ExdatFieldKind::Depth:
    case ExdatFieldKind::LatDegrees: case ExdatFieldKind::LatMinutes: case ExdatFieldKind::LatSeconds:
    case ExdatFieldKind::LonDegrees: case ExdatFieldKind::LonMinutes: case ExdatFieldKind::LonSeconds:
        return true;
    default:
        return false;
    }
}

// A field's text as the blanks (bytes up to the space) around a plain decimal find it.
enum class PaddedText { Blank, PlainDecimal, Other };

// One pass over the leading blanks tells a blank text; the plain decimal between the
// blanks is read in place.
PaddedText ReadPaddedDecimal(std::string_view text, double& value)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && blank(*first))
        ++first;
    if (first == last)
        return PaddedText::Blank;
    while (blank(last[-1]))
        --last;
    return Utils::ReadPlainDecimal(std::string_view(first, static_cast<std::size_t>(last - first)), value)
               ? PaddedText::PlainDecimal
               : PaddedText::Other;
}

// Takes the field's text into the record. False when a number field's text is
// not a whole number (a finite real, with "." and blanks around it; an integer
// for the date and time parts but the second): it is never read as 0 or as its
// leading digits.
bool SetField(ExdatFieldKind kind, std::string_view text, RecordFields& fields, ExdatData& record)
{
    if (double* target = RealTarget(kind, fields, record)) {
        // The plain decimal of most files read in place; any other text as TextToFloat reads it.
        double value = 0.0;
        if (!Utils::ReadPlainDecimal(TrimBlanks(text), value))
            value = Utils::TextToFloat(text, std::numeric_limits<double>::quiet_NaN());
        const bool valid = std::isfinite(value);
        *target = valid ? value : 0.0;
        return valid;
    }
    bool valid = true;
    const auto integer = [text, &valid] {
        const std::optional<int> value = Utils::ParseInteger(text);
        valid = value.has_value();
        return value.value_or(0);
    };
    switch (kind) {
    case ExdatFieldKind::Year: fields.year = integer(); break;
    case ExdatFieldKind::DayOfYear:
        fields.dayOfYear = integer();
        fields.dayOfYearRead = true;
        break;
    case ExdatFieldKind::Month: fields.month = ExternalDataReader::ParseMonth(text); break;
    case ExdatFieldKind::DayOfMonth: fields.dayOfMonth = integer(); break;
    case ExdatFieldKind::Hour: fields.hour = integer(); break;
    case ExdatFieldKind::Minute: fields.minute = integer(); break;
    case ExdatFieldKind::LineName: record.name.assign(TrimBlanks(text)); return true;
    case ExdatFieldKind::LatHemisphere: fields.latHemisphere = text.front(); fields.geographic = true; return true;
    case ExdatFieldKind::LonHemisphere: fields.lonHemisphere = text.front(); fields.geographic = true; return true;
    default: return true;
    }
    // Only the date and time parts arrive here.
    fields.timed = true;
    return valid;
}

// Takes the texts of one line into the record field by field: the number of the
// first field whose text is not a number, or is blank where required marks the
// field as one the record must give, the field count when every text was taken.
// Kept out of the loop over the lines, whose many values would otherwise push
// this one's out of registers.
[[gnu::noinline]] std::size_t TakeFields(const std::vector<ExdatField>& fields, const std::vector<char>& required,
                                         const std::vector<std::string_view>& texts, RecordFields& parts,
                                         ExdatData& record)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ExdatFieldKind kind = fields[i].kind;
        bool blank = false;
        if (kind == ExdatFieldKind::LineName) {
            // A blank name is no name; any other is taken trimmed, as SetField takes it.
            const std::string_view name = TrimBlanks(texts[i]);
            if (!name.empty())
                record.name.assign(name);
            else if (required[i] != 0)
                return i;
            continue;
        }
        if (IsRealField(kind)) {
            double value = 0.0;
            const PaddedText read = ReadPaddedDecimal(texts[i], value);
            if (read == PaddedText::PlainDecimal) {
                *RealTarget(kind, parts, record) = value;
                continue;
            }
            blank = read == PaddedText::Blank;
        } else {
            blank = IsBlankText(texts[i]);
        }
        if ((blank && required[i] == 0) || (!blank && SetField(kind, texts[i], parts, record)))
            continue;
        return i;
    }
    return fields.size();
}

// The encoded time of a timed record; false when the parts make no date.
bool EncodeRecordTime(RecordFields fields, int referenceYear, double& time)
{
    int year = fields.year;
    if (year == 0)
        year = referenceYear;
    else if (year < 100)
        year = year + referenceYear - referenceYear % 100;

    int month = fields.month;
    int day = fields.dayOfMonth;
    double second = fields.second;
    if (fields.dayOfYearRead) {
        int dayOfYear = fields.dayOfYear;
        Utils::NormalizeTime(year, dayOfYear, fields.hour, fields.minute, second);
        if (!Utils::DayOfYearToMonthDay(year, dayOfYear, month, day))
            return false;
    } else {
        Utils::NormalizeDateTime(year, month, day, fields.hour, fields.minute, second);
    }
    // Whole seconds: the fraction is dropped, never rounded up into the next minute.
    const auto encoded = App::TryEncodeDateTime({year, month, day},
                                                {fields.hour, fields.minute, static_cast<int>(std::trunc(second)), 0});
    if (!encoded)
        return false;
    time = *encoded;
    return true;
}

// Whether the field holds a number (a date or time part, a value, a shot
// point, a coordinate): its text must be the whole number.
bool IsNumberField(ExdatFieldKind kind)
{
    return kind != ExdatFieldKind::None && kind != ExdatFieldKind::LineName && kind != ExdatFieldKind::Month &&
           kind != ExdatFieldKind::LatHemisphere && kind != ExdatFieldKind::LonHemisphere;
}

// The number fields of a fixed-width format as CutNumberField tests them, worked out
// once for the file rather than for each of its records.
struct NumberColumns {
    struct Field {
        ExdatFieldKind kind;
        std::size_t first, last;
        // The column after the field belongs to no field of the format (the ":" of "hh:mm").
        bool followedBySkipped;
    };
    explicit NumberColumns(const std::vector<ExdatField>& fields)
    {
        for (const ExdatField& field : fields)
            formatEnd =
                std::max(formatEnd, static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.length));
        for (const ExdatField& field : fields) {
            if (!IsNumberField(field.kind) || field.length <= 0)
                continue;
            const auto first = static_cast<std::size_t>(field.start);
            const std::size_t last = first + static_cast<std::size_t>(field.length) - 1;
            const bool skipped = std::none_of(fields.begin(), fields.end(), [&](const ExdatField& other) {
                return other.kind != ExdatFieldKind::None && last + 1 >= static_cast<std::size_t>(other.start) &&
                       last + 1 < static_cast<std::size_t>(other.start) + static_cast<std::size_t>(other.length);
            });
            numbers.push_back({field.kind, first, last, skipped});
        }
    }
    // The columns the format describes; a None field's columns are skipped on purpose.
    std::size_t formatEnd = 0;
    std::vector<Field> numbers;
};

// "column 4" or "columns 11 to 20", of 0-based columns.
std::string ColumnsText(std::size_t first, std::size_t last)
{
    return first == last ? "column " + std::to_string(first + 1)
                         : "columns " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}

// Why a fixed-width record does not hold its number fields whole, or empty:
// the record ends inside a number field (it is read past its end), or a
// number field's text runs on into a column beyond the format's last one (a
// comma-separated file read by columns gives a line name "2" and an easting
// "0" from "2001,,490250.00").
std::string CutNumberField(std::string_view line, bool ascii, const NumberColumns& format)
{
    const std::size_t length = ascii ? line.size() : Utils::Utf8Length(line);
    const auto at = [&](std::size_t column) {
        return ascii ? line[column] : line[Utils::Utf8Offset(line, column)];
    };
    const std::size_t formatEnd = format.formatEnd;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (const NumberColumns::Field& field : format.numbers) {
        const std::size_t first = field.first;
        const std::size_t last = field.last;
        // Beyond the record's end: a field a survey input's record may leave out,
        // read as empty (any other record that ends before a field is left out).
        if (first >= length)
            continue;
        // A record whose trailing blanks were stripped ends inside its last
        // field: what that holds is read when it is a whole number.
        if (last >= length && first < length && last + 1 >= formatEnd) {
            const std::string_view rest =
                ascii ? line.substr(first) : line.substr(Utils::Utf8Offset(line, first));
            if (std::isfinite(Utils::StrToFloatDef(Utils::Trim(rest), std::numeric_limits<double>::quiet_NaN())))
                continue;
        }
        if (last >= length)
            return std::string(ExdatFieldName(field.kind)) + " field (" + ColumnsText(first, last) +
                   ") read past the record's end at column " + std::to_string(length);
        if (blank(at(last)) || last + 1 >= length)
            continue;
        const char next = at(last + 1);
        const bool digit = (next >= '0' && next <= '9') || next == '.';
        if (!blank(next) && (last + 1 >= formatEnd || (field.followedBySkipped && digit)))
            return std::string(ExdatFieldName(field.kind)) + " field (" + ColumnsText(first, last) +
                   ") runs on into column " + std::to_string(last + 2) +
                   (last + 1 >= formatEnd ? ", beyond the format's columns" : ", which the format skips") +
                   ": the format does not describe the record";
    }
    return {};
}

// "a tab", "a carriage return" or "the character 0x01": a control character
// named, where quoting it would put it into the message.
std::string ControlCharacterName(char c)
{
    if (c == '\t')
        return "a tab";
    if (c == '\r')
        return "a carriage return";
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("the character 0x") + digits[byte >> 4] + digits[byte & 15];
}

// "easting holds a tab at column 5": the character at offset of the field's
// text, which is a part of the line, with its column in the line.
std::string HeldCharacterText(ExdatFieldKind kind, std::string_view line, bool ascii, std::string_view text,
                              std::size_t offset)
{
    const auto at = static_cast<std::size_t>(text.data() - line.data()) + offset;
    const std::size_t column = (ascii ? at : Utils::Utf8Length(line.substr(0, at))) + 1;
    return std::string(ExdatFieldName(kind)) + " holds " + ControlCharacterName(text[offset]) + " at column " +
           std::to_string(column);
}

// Why the record's field is refused: its text is not a number (a control
// character in it named, not quoted), or it is blank where the record must give it.
std::string RefusedFieldText(ExdatFieldKind kind, std::string_view line, bool ascii, std::string_view text)
{
    if (const std::size_t control = FirstControlCharacter(text); control != std::string_view::npos)
        return HeldCharacterText(kind, line, ascii, text, control) + (IsNumberField(kind) ? ", not a number" : "");
    if (!IsNumberField(kind) && IsBlankText(text))
        return std::string(ExdatFieldName(kind)) + " is blank";
    if (kind == ExdatFieldKind::LatHemisphere || kind == ExdatFieldKind::LonHemisphere)
        return std::string(ExdatFieldName(kind)) + " \"" + std::string(text) + "\" is not " +
               (kind == ExdatFieldKind::LatHemisphere ? "N or S" : "E or W");
    return std::string(ExdatFieldName(kind)) + " \"" + std::string(text) + "\" is not a number";
}

// A hemisphere field of a survey input gives its letter: N or S, E or W, in either case.
bool IsHemisphereLetter(ExdatFieldKind kind, std::string_view text)
{
    const std::string_view letter = TrimBlanks(text);
    if (letter.size() != 1)
        return false;
    const char c = static_cast<char>(letter.front() & ~0x20);
    return kind == ExdatFieldKind::LatHemisphere ? c == 'N' || c == 'S' : c == 'E' || c == 'W';
}

// Why a survey input's record is not read whole: a field it must give is
// missing (the record ends before it), or a field holds a control character or
// a tab within its text; empty when neither.
std::string WholeRecordFault(std::string_view line, bool ascii, bool delimited, const std::vector<ExdatField>& fields,
                             const std::vector<char>& required, const std::vector<std::string_view>& texts)
{
    // A delimited record may hold more fields than its format names; those are not read.
    const bool controls = HoldsControlByte(line);
    for (std::size_t i = 0; controls && i < std::min(texts.size(), fields.size()); ++i) {
        if (fields[i].kind == ExdatFieldKind::None)
            continue;
        if (const std::size_t at = ForeignCharacter(texts[i]); at != std::string_view::npos)
            return HeldCharacterText(fields[i].kind, line, ascii, texts[i], at);
    }
    for (std::size_t i = texts.size(); i < fields.size(); ++i) {
        if (required[i] == 0)
            continue;
        const std::string name = ExdatFieldName(fields[i].kind);
        if (delimited)
            return name + " is missing: the record gives " + std::to_string(texts.size()) + " of the format's " +
                   Utils::FormatCount(static_cast<int>(fields.size()), "field");
        const auto first = static_cast<std::size_t>(fields[i].start);
        const std::size_t last = first + static_cast<std::size_t>(std::max(fields[i].length, 1)) - 1;
        return name + " field (" + ColumnsText(first, last) + ") is missing: the record ends at column " +
               std::to_string(ascii ? line.size() : Utils::Utf8Length(line));
    }
    return {};
}

// A whole number as a writer puts it before a decimal comma: an optional sign
// and digits, blanks before them but none after.
bool IsWholePartText(std::string_view text)
{
    text = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of a fraction after a decimal comma: digits straight after it,
// blanks after them only.
bool IsFractionText(std::string_view text)
{
    text = text.substr(0, text.find_last_not_of(" \t") + 1);
    return !text.empty() && text.front() >= '0' && text.front() <= '9' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbers a decimal comma splits in every record of a file written with
// one: a survey's eastings, northings and degrees are never all whole numbers.
bool IsSplitPositionField(ExdatFieldKind kind)
{
    return kind == ExdatFieldKind::Easting || kind == ExdatFieldKind::Northing ||
           kind == ExdatFieldKind::LatDegrees || kind == ExdatFieldKind::LonDegrees;
}

// Reads the texts from at on as the fields from field on, each number field
// whose text is not blank taking one text or two (its whole part and its
// fraction, split by a decimal comma), a position's number always two; the
// numbers so read go into numbers. failed marks the states already tried.
bool ReadWithDecimalCommas(const std::vector<ExdatField>& fields, const std::vector<std::string_view>& texts,
                           std::size_t field, std::size_t at, std::vector<char>& failed, std::string& numbers)
{
    if (field == fields.size())
        return at == texts.size();
    if (at >= texts.size())
        return false;
    char& tried = failed[field * (texts.size() + 1) + at];
    if (tried != 0)
        return false;
    tried = 1;
    const ExdatFieldKind kind = fields[field].kind;
    if (!IsRealField(kind) || IsBlankText(texts[at]))
        return ReadWithDecimalCommas(fields, texts, field + 1, at + 1, failed, numbers);
    const std::size_t mark = numbers.size();
    const std::string name = std::string(numbers.empty() ? "" : ", ") + ExdatFieldName(kind) + " ";
    if (at + 1 < texts.size() && IsWholePartText(texts[at]) && IsFractionText(texts[at + 1])) {
        numbers += name + std::string(TrimBlanks(texts[at])) + "," + std::string(TrimBlanks(texts[at + 1]));
        if (ReadWithDecimalCommas(fields, texts, field + 1, at + 2, failed, numbers))
            return true;
        numbers.resize(mark);
    }
    if (IsSplitPositionField(kind))
        return false;
    numbers += name + std::string(TrimBlanks(texts[at]));
    if (ReadWithDecimalCommas(fields, texts, field + 1, at + 1, failed, numbers))
        return true;
    numbers.resize(mark);
    return false;
}

// The numbers of a delimited record whose delimiter is a comma, as its writer
// meant them when it wrote them with a decimal comma ("easting 490000,12,
// northing 5730000,34"): the record reads whole so, every position number
// split in two. Empty when it does not read so.
std::string DecimalCommaReading(const std::vector<ExdatField>& fields, const std::vector<std::string_view>& texts)
{
    // Each field takes two texts at most; no survey input's format has hundreds of fields.
    constexpr std::size_t MostFields = 256;
    if (fields.size() > MostFields || texts.size() > 2 * fields.size() ||
        std::none_of(fields.begin(), fields.end(), [](const ExdatField& field) {
            return IsSplitPositionField(field.kind);
        }))
        return {};
    std::vector<char> failed(fields.size() * (texts.size() + 1), 0);
    std::string numbers;
    return ReadWithDecimalCommas(fields, texts, 0, 0, failed, numbers) ? numbers : std::string();
}

// Fields' text as a message quotes it: a control character (a tab among them)
// shown by its code, and cut after 80 characters.
std::string QuotedExcerpt(std::string_view text)
{
    constexpr std::size_t Longest = 80;
    std::string quoted;
    std::size_t end = std::min(text.size(), Longest);
    // Never within a character of several bytes.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
        --end;
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : text.substr(0, end)) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControlByte(byte))
            quoted += std::string("<0x") + digits[byte >> 4] + digits[byte & 15] + ">";
        else
            quoted += c;
    }
    return end < text.size() ? quoted + "..." : quoted;
}

// The records of a delimited survey input that give fields past the format's:
// how many, the first of them and what its fields past the format hold.
struct FieldsPastTheFormat {
    int count = 0;
    int firstLine = 0;
    std::string firstText;
    // Each of them holds nothing but digits past the format, as a number cut
    // at a decimal comma leaves its fraction.
    bool digitsOnly = true;
};

// Counts one kind of left-out record and remembers the line of the first.
struct LeftOut {
    void Count(int line)
    {
        if (count++ == 0)
            firstLine = line;
    }
    int count = 0;
    int firstLine = 0;
};

}  // namespace

ExternalDataReader::ExternalDataReader(const ExdatParms& parmsIn) : parms(parmsIn)
{
    SetReferenceYear(0);
}

void ExternalDataReader::SetReferenceYear(int year)
{
    reference_year = year != 0 ? year : App::DecodeDate(App::Now()).year;
}

bool ExternalDataReader::Read(std::vector<ExdatData>& records)
{
    return Read(records, extent_struct{});
}

bool ExternalDataReader::Read(std::vector<ExdatData>& records, const extent_struct& extent)
{
    std::error_code error;
    if (parms.data_file_path.empty() || !std::filesystem::exists(parms.data_file_path, error)) {
        AddError(parms.data_file_path + ": data file not found");
        return false;
    }
    // A device or a pipe (/dev/zero) would be read without end.
    if (!std::filesystem::is_regular_file(parms.data_file_path, error)) {
        AddError(parms.data_file_path + ": not a regular file");
        return false;
    }
    if (App::IsDxfPath(parms.data_file_path) || App::IsShapefilePath(parms.data_file_path))
        return ReadGraphicsFile(records);
    return ReadTextFile(records, extent);
}

bool ExternalDataReader::ReadGraphicsFile(std::vector<ExdatData>& records)
{
    App::GraphicsFile file(parms.data_file_path);
    std::vector<coord_struct> points;
    std::vector<std::vector<coord_struct>> polylines;
    if (!file.GetPoints(points, polylines)) {
        AddError("Error reading " + parms.data_file_path);
        return false;
    }
    records.clear();
    for (const coord_struct& point : points) {
        ExdatData& record = records.emplace_back();
        record.e = point.E;
        record.n = point.N;
    }
    if (polylines.empty())
        return true;

    // Names and shot points come from the attribute table; a field name matches exactly,
    // the last of equal names wins, and an empty name matches none.
    const bool tableOpen = file.OpenAttributeTable();
    std::vector<std::string> fieldNames;
    if (tableOpen)
        file.GetAttributeFieldNames(fieldNames);
    const auto fieldIndex = [&fieldNames](const std::string& name) {
        int found = -1;
        for (std::size_t i = 0; i < fieldNames.size() && !name.empty(); ++i) {
            if (fieldNames[i] == name)
                found = static_cast<int>(i);
        }
        return found;
    };
    const int nameField = fieldIndex(parms.shpdb_line_name_field);
    const int fspField = fieldIndex(parms.shpdb_fsp_field);
    const int lspField = fieldIndex(parms.shpdb_lsp_field);

    for (std::size_t i = 0; i < polylines.size(); ++i) {
        const std::vector<coord_struct>& line = polylines[i];
        const int row = static_cast<int>(i);
        std::string name;
        if (file.ReadStringAttribute(row, nameField, name))
            name = Utils::Trim(name);
        else
            name = std::to_string(i + 1);
        double fsp = 0.0;
        if (!file.ReadDoubleAttribute(row, fspField, fsp))
            fsp = 0.0;
        double lsp = 0.0;
        const bool reversed = file.ReadDoubleAttribute(row, lspField, lsp) && fsp > lsp;
        const double sp = reversed ? lsp : fsp;
        if (line.empty())
            continue;

        std::vector<coord_struct> ordered = line;
        if (reversed)
            std::reverse(ordered.begin(), ordered.end());
        if (parms.PolylineEndpointsOnly)
            ordered = {ordered.front(), ordered.back()};
        for (std::size_t k = 0; k < ordered.size(); ++k) {
            ExdatData& record = records.emplace_back();
            record.name = name;
            record.sp = k == 0 ? sp : 0.0;
            record.e = ordered[k].E;
            record.n = ordered[k].N;
        }
    }
    if (tableOpen)
        file.CloseAttributeTable();
    return true;
}

int ExternalDataReader::ParseMonth(std::string_view text)
{
    static const std::array<std::string_view, 12> names{"January", "February", "March",     "April",
                                                         "May",     "June",     "July",      "August",
                                                         "September", "October", "November", "December"};
    const std::string trimmed = Utils::Trim(text);
    if (trimmed.empty())
        return 1;
    int month = 0;
    if (trimmed.front() >= '0' && trimmed.front() <= '9') {
        month = Utils::StrToIntDef(trimmed, 0);
    } else {
        for (std::size_t i = 0; i < names.size() && month == 0; ++i) {
            if (names[i].starts_with(trimmed))
                month = static_cast<int>(i) + 1;
        }
    }
    return month >= 1 && month <= 12 ? month : 1;
}

void ExternalDataReader::SplitLine(std::string_view line, const std::vector<ExdatField>& fields, bool delimited,
                                   std::string_view delimiter, bool colonAsDelimiter,
                                   std::vector<std::string_view>& texts)
{
    SplitTexts(line, IsAscii(line), fields, delimited, delimiter, colonAsDelimiter, texts);
}

void ExternalDataReader::SplitTexts(std::string_view line, bool ascii, const std::vector<ExdatField>& fields,
                                    bool delimited, std::string_view delimiter, bool colonAsDelimiter,
                                    std::vector<std::string_view>& texts)
{
    if (!delimited && ascii) {
        // Columns are the bytes. The texts go into place through a pointer of their own,
        // which no store of a text can change, and the list is cut to those found.
        texts.resize(fields.size());
        std::string_view* out = texts.data();
        const ExdatField* field = fields.data();
        const ExdatField* const last = field + fields.size();
        const std::size_t length = line.size();
        for (; field != last; ++field, ++out) {
            const auto start = static_cast<std::size_t>(field->start);
            if (start >= length)
                break;
            const std::size_t end = std::min(start + static_cast<std::size_t>(field->length), length);
            *out = std::string_view(line.data() + start, end - start);
        }
        texts.resize(static_cast<std::size_t>(out - texts.data()));
        return;
    }
    texts.clear();
    if (!delimited) {
        // Columns count characters.
        const std::size_t length = Utils::Utf8Length(line);
        for (const ExdatField& field : fields) {
            const auto start = static_cast<std::size_t>(field.start);
            if (start >= length)
                break;
            const auto end = start + static_cast<std::size_t>(field.length);
            const std::size_t from = Utils::Utf8Offset(line, start);
            texts.push_back(line.substr(from, Utils::Utf8Offset(line, end) - from));
        }
        return;
    }

    std::string_view rest = line;
    while (!rest.empty()) {
        const std::size_t atDelimiter = delimiter.empty() ? std::string_view::npos : rest.find(delimiter);
        const std::size_t atColon = colonAsDelimiter ? rest.find(':') : std::string_view::npos;
        if (atDelimiter == std::string_view::npos && atColon == std::string_view::npos)
            break;
        if (atColon < atDelimiter) {
            texts.push_back(rest.substr(0, atColon));
            rest.remove_prefix(atColon + 1);
        } else {
            texts.push_back(rest.substr(0, atDelimiter));
            rest.remove_prefix(atDelimiter + delimiter.size());
        }
    }
    if (!rest.empty())
        texts.push_back(rest);
}

bool ExternalDataReader::ReadTextFile(std::vector<ExdatData>& records, const extent_struct& extent)
{
    // The records the list already holds are written over one by one and the rest
    // dropped at the end: clearing them first would read the whole list once more
    // (hundreds of megabytes for a few million records) before it is written.
    std::size_t filled = 0;
    FileLines lines(parms.data_file_path);
    std::string_view line;
    bool ascii = false;
    const auto recordText = [this](int lineNumber) {
        return "Record " + std::to_string(lineNumber) + " of " + parms.data_file_path + ": ";
    };
    const auto refuseLongLine = [&](int lineNumber) {
        records.clear();
        AddError(recordText(lineNumber) + "longer than " + std::to_string(FileLines::MaxLineLength >> 20) +
                 " MB, not a line of a text file");
        return false;
    };
    if (!lines.IsOpen() || !lines.Next(line, ascii)) {
        if (lines.TooLong())
            return refuseLongLine(1);
        records.clear();
        AddError(parms.data_file_path + ": no data found in file");
        return false;
    }
    // A UTF-8 byte-order mark: the file's text is UTF-8, not Windows-1252.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    const bool utf8 = line.starts_with(ByteOrderMark);
    if (utf8)
        line.remove_prefix(ByteOrderMark.size());
    // Lines ended by a carriage return alone read as one line: its records
    // would run into each other's fields.
    if (!lines.EndedByLineFeed() && line.find('\r') != std::string_view::npos) {
        records.clear();
        AddError(parms.data_file_path +
                 ": its lines end in a carriage return alone (CR), so that it reads as one line; the file must end "
                 "its lines in LF or CR LF");
        return false;
    }
    const ExternalDataFormat format(parms);
    if (format.HasErrors()) {
        records.clear();
        AddMessagesFrom(format);
        return false;
    }
    const std::vector<ExdatField>& fields = format.GetFields();
    const NumberColumns numberColumns(fields);
    // The fields a record must give: a position's, and for a survey input each
    // part of it and the line name when asked for.
    std::vector<char> required(fields.size(), 0);
    bool hemispheres = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ExdatFieldKind kind = fields[i].kind;
        required[i] = whole_records ? IsPositionPart(kind) || (line_names_needed && kind == ExdatFieldKind::LineName)
                                    : IsPositionField(kind);
        hemispheres = hemispheres || kind == ExdatFieldKind::LatHemisphere || kind == ExdatFieldKind::LonHemisphere;
    }
    hemispheres = hemispheres && whole_records;
    const int firstLine = parms.start_record < 1 ? 1 : parms.start_record;
    const bool filterByExtent = extent.IsValid();
    // At most one record per line: reserving spares the moves of a growing list.
    records.reserve(lines.EstimateLineCount());

    LeftOut wrongFieldCount, timeExceptions, spExceptions;
    FieldsPastTheFormat fieldsPast;
    double increment = 0.0;
    std::vector<std::string_view> texts;
    texts.reserve(fields.size());
    std::string decoded;
    const ExdatData blankRecord;
    int lineNumber = 0;
    for (bool more = true; more; more = lines.Next(line, ascii)) {
        if (++lineNumber < firstLine)
            continue;

        // Windows-1252 on disk; only lines with bytes above 127 need decoding.
        if (!ascii && !utf8) {
            decoded = Utils::Cp1252ToUtf8(line);
            line = decoded;
        }
        // In a survey input nothing but blanks and tabs is no record.
        if (whole_records && std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; }))
            continue;
        SplitTexts(line, ascii, fields, parms.delimited, parms.delimiter, parms.ColonAsDelimiter, texts);
        if (whole_records) {
            // A record is read whole or the file refused.
            const std::string fault = WholeRecordFault(line, ascii, parms.delimited, fields, required, texts);
            if (!fault.empty()) {
                records.clear();
                AddError(recordText(lineNumber) + fault);
                return false;
            }
            if (texts.size() > fields.size()) {
                // Fields past the format's are not read; they are told. A comma
                // delimiter that is also the numbers' decimal comma would cut
                // every number at it (an easting of 490000, a northing of 12):
                // such a record is refused.
                const bool commaDelimited = parms.delimiter == ",";
                const std::string numbers = commaDelimited ? DecimalCommaReading(fields, texts) : std::string();
                if (!numbers.empty()) {
                    records.clear();
                    AddError(recordText(lineNumber) + "\"" + QuotedExcerpt(line) + "\" gives " +
                             std::to_string(texts.size()) + " fields where the format \"" + parms.format + "\" has " +
                             std::to_string(fields.size()) +
                             ", and reads whole as numbers written with a decimal comma (" + numbers +
                             "): with the delimiter \",\" they would be cut at the decimal comma. Write the file's "
                             "numbers with a decimal point, or give the fields past the format letters of their own");
                    return false;
                }
                const auto pastBegin = texts.begin() + static_cast<std::ptrdiff_t>(fields.size());
                if (!std::all_of(pastBegin, texts.end(), IsBlankText)) {
                    if (fieldsPast.count++ == 0) {
                        fieldsPast.firstLine = lineNumber;
                        const char* from = texts[fields.size()].data();
                        fieldsPast.firstText = QuotedExcerpt(
                            std::string_view(from, static_cast<std::size_t>(line.data() + line.size() - from)));
                    }
                    fieldsPast.digitsOnly = fieldsPast.digitsOnly && commaDelimited &&
                                            std::all_of(pastBegin, texts.end(), [](std::string_view text) {
                                                return IsBlankText(text) || IsFractionText(text);
                                            });
                }
            }
            // The fields left out at its end may be: they read as empty.
            texts.resize(fields.size());
        } else if (texts.size() < fields.size()) {
            wrongFieldCount.Count(lineNumber);
            continue;
        }
        if (!parms.delimited) {
            const std::string cut = CutNumberField(line, ascii, numberColumns);
            if (!cut.empty()) {
                records.clear();
                AddError(recordText(lineNumber) + cut);
                return false;
            }
        }

        // Built in place after the records taken and taken back when it fails a test.
        // Copied from a blank one: cheaper than clearing each member of a new one.
        const std::size_t accepted = filled++;
        ExdatData& record =
            accepted < records.size() ? (records[accepted] = blankRecord) : records.emplace_back(blankRecord);
        record.source_line = lineNumber;
        RecordFields parts;
        std::size_t refused = TakeFields(fields, required, texts, parts, record);
        for (std::size_t i = 0; hemispheres && refused == fields.size() && i < fields.size(); ++i) {
            const ExdatFieldKind kind = fields[i].kind;
            if ((kind == ExdatFieldKind::LatHemisphere || kind == ExdatFieldKind::LonHemisphere) &&
                !IsHemisphereLetter(kind, texts[i]))
                refused = i;
        }
        if (refused < fields.size()) {
            // The same words as the number rule of the window's fields.
            records.clear();
            AddError(recordText(lineNumber) + RefusedFieldText(fields[refused].kind, line, ascii, texts[refused]));
            return false;
        }
        if (parts.hasSP && sp_limit > 0.0 && !(std::fabs(record.sp) <= sp_limit)) {
            const std::string limit = Utils::FloatToStr(sp_limit);
            records.clear();
            AddError(recordText(lineNumber) + "shot point " + Utils::FloatToStrExact(record.sp) + " is outside -" +
                     limit + " to " + limit);
            return false;
        }
        if (parts.geographic) {
            record.geographic = 1;
            record.n = Utils::DMSToDegreesReal(parts.latDegrees, parts.latMinutes, parts.latSeconds,
                                               parts.latHemisphere);
            record.e = Utils::DMSToDegreesReal(parts.lonDegrees, parts.lonMinutes, parts.lonSeconds,
                                               parts.lonHemisphere);
        }
        if (position_check && (parts.hasEN || parts.geographic)) {
            const std::string fault = position_check(record);
            if (!fault.empty()) {
                records.clear();
                AddError(recordText(lineNumber) + fault);
                return false;
            }
        }

        bool keep = true;
        if (parts.timed && !whole_records) {
            if (!EncodeRecordTime(parts, reference_year, record.time) ||
                (accepted > 0 && record.time <= records[accepted - 1].time)) {
                timeExceptions.Count(lineNumber);
                keep = false;
            }
        }
        if (parts.hasSP && !sp_check_disabled && !whole_records) {
            // Differences are cut toward zero as whole shot numbers; kept as doubles
            // so that no file value can overflow an integer.
            if (accepted == 2) {
                increment = WholePart(records[1].sp - records[0].sp);
            } else if (accepted > 2) {
                const double difference = WholePart(record.sp - records[accepted - 1].sp);
                if ((difference > 0.0 && increment < 0.0) || (difference < 0.0 && increment > 0.0)) {
                    spExceptions.Count(lineNumber);
                    keep = false;
                }
            }
        }
        if (filterByExtent && parts.hasEN &&
            (record.e < extent.Emin || record.e > extent.Emax || record.n < extent.Nmin || record.n > extent.Nmax))
            keep = false;
        if (!keep)
            --filled;
    }
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(filled), records.end());
    if (lines.TooLong())
        return refuseLongLine(lineNumber + 1);
    if (lines.Failed()) {
        records.clear();
        AddError(parms.data_file_path + ": no data found in file");
        return false;
    }

    if (fieldsPast.count > 0)
        AddWarning(parms.data_file_path + ": " + Utils::FormatCount(fieldsPast.count, "record") +
                   (fieldsPast.count == 1 ? " gives" : " give") + " more fields than the format \"" + parms.format +
                   "\" (" + Utils::FormatCount(static_cast<int>(fields.size()), "field") + "), first is record " +
                   std::to_string(fieldsPast.firstLine) + " with \"" + fieldsPast.firstText +
                   "\" past them; those fields are not read" +
                   (fieldsPast.digitsOnly
                        ? ". They hold digits only: where the file writes its numbers with a decimal comma, the values "
                          "may be cut at it"
                        : ""));
    const std::string notImported = ", these records were not imported.";
    if (wrongFieldCount.count > 0)
        AddWarning("Wrong number of fields found " + Utils::FormatCount(wrongFieldCount.count, "time") +
                   ", first is record " + std::to_string(wrongFieldCount.firstLine) + notImported);
    if (timeExceptions.count > 0)
        AddWarning(Utils::FormatCount(timeExceptions.count, "time exception") + " found, first is record " +
                   std::to_string(timeExceptions.firstLine) + notImported);
    if (spExceptions.count > 0)
        AddWarning(Utils::FormatCount(spExceptions.count, "shot increment exception") + " found, first is record " +
                   std::to_string(spExceptions.firstLine) + notImported);
    return true;
}

}  // namespace Domain
