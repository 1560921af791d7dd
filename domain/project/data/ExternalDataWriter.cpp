/*
 * Turns records into text lines laid out by the fields that ExternalDataFormat derives from the
 * parms, and writes them out as a file. Write and FormatRecord both go through MakeLine, so a
 * single formatted line matches the one in the file. Write makes all its checks and builds all the
 * lines before it touches the file, which is why a refusal leaves the old content in place. The
 * number of decimals lives in the writer's own parms, so SetDecimals has to run before the lines
 * it is meant to affect are made.
 */
#include "domain/project/data/ExternalDataWriter.h"

#include "app/AngleUtils.h"
#include "app/DateTime.h"
#include "app/ListUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/project/model/ExternalData.h"

#include <algorithm>
#include <cmath>

namespace Domain {

namespace {

constexpr double SecondsPerDay = 86400.0;

// Compares by position in the enum: the latitude and longitude kinds must stay together, from
// LatDegrees to LonHemisphere, and a kind inserted between them would count as geographic too.
bool IsGeographicKind(ExdatFieldKind kind)
{
    const int value = static_cast<int>(kind);
    return value >= static_cast<int>(ExdatFieldKind::LatDegrees) &&
           value <= static_cast<int>(ExdatFieldKind::LonHemisphere);
}

// Digits before the decimal point of the largest value. A largest value at or
// below zero (no records, or only negative values) counts one digit, the "0",
// where the logarithm would be undefined.
int IntegerDigits(double largest)
{
    if (!(largest > 0.0) || !std::isfinite(largest))
        return 1;
    // 1000 gives floor(3 + 1) = 4 digits and 250 gives floor(3.39) = 3; 0.5 gives 0, which is
    // raised to 1 for the leading "0".
    return std::max(1, static_cast<int>(std::floor(std::log10(largest) + 1.0)));
}

// A format without a field of this kind gives 0, which leaves SetDecimals no room and so no
// decimals.
int WidestField(const std::vector<ExdatField>& fields, ExdatFieldKind kind)
{
    int width = 0;
    for (const ExdatField& field : fields) {
        if (field.kind == kind)
            width = std::max(width, field.length);
    }
    return width;
}

// printf's "%hu": the value as an unsigned 16-bit number.
std::string UnsignedShort(int value)
{
    return std::to_string(static_cast<unsigned short>(value));
}

struct SplitAngle {
    explicit SplitAngle(double degreesIn)
    {
        Utils::DegreesToDMS(degreesIn, degrees, minutes, seconds, &sign);
        // DegreesToDMS leaves 60 minutes uncarried; no written angle shows them.
        Utils::NormalizeDMS(degrees, minutes, seconds, 7);
    }
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    int sign = 1;
};

// overflow, when given and still empty, receives what a fixed-width field
// could not hold: what it holds, its text and its columns.
std::string MakeLine(const ExdatData& record, const std::vector<ExdatField>& fields, const ExdatParms& parms,
                     std::string* overflow = nullptr)
{
    // The time is counted in days, so the shift in seconds is divided by 86400. Its fraction is
    // cut toward zero first: 90.7 shifts by 90 seconds, -1.5 by -1. Date and clock fields are both
    // taken from the shifted time, so a shift past midnight also changes the day.
    const App::TDateTime time = record.time + std::trunc(record.time_shift) / SecondsPerDay;
    const App::DateParts date = App::DecodeDate(time);
    const App::TimeParts timeOfDay = App::DecodeTime(time);
    const SplitAngle latitude(record.latitude);
    const SplitAngle longitude(record.longitude);

    std::string line;
    // Counted apart from line.size(), which is in bytes: a name with multi-byte letters would
    // otherwise shift the padding of the fields after it.
    std::size_t lineLength = 0;  // in characters
    bool first = true;
    for (const ExdatField& field : fields) {
        const auto start = static_cast<std::size_t>(std::max(0, field.start));
        // Fills the gap up to the field's zero-based start: a line of 6 characters gets 4 blanks
        // before a field starting at 10. A line already past the start gets none, and the text
        // follows directly.
        if (!parms.delimited && lineLength < start) {
            line.append(start - lineLength, ' ');
            lineLength = start;
        }
        std::string text;
        switch (field.kind) {
        // A field without a kind still takes its place: blanks over its length in a fixed-width
        // line, an empty entry between delimiters in a delimited one.
        case ExdatFieldKind::None:
            if (!parms.delimited)
                text.assign(static_cast<std::size_t>(std::max(0, field.length)), ' ');
            break;
        case ExdatFieldKind::Year: text = UnsignedShort(date.year); break;
        case ExdatFieldKind::DayOfYear: text = UnsignedShort(App::DayOfYear(time)); break;
        case ExdatFieldKind::Month: text = UnsignedShort(date.month); break;
        case ExdatFieldKind::DayOfMonth: text = UnsignedShort(date.day); break;
        case ExdatFieldKind::Hour: text = UnsignedShort(timeOfDay.hour); break;
        case ExdatFieldKind::Minute: text = UnsignedShort(timeOfDay.minute); break;
        case ExdatFieldKind::Second: text = UnsignedShort(timeOfDay.second); break;
        case ExdatFieldKind::Value: text = Utils::FloatToStr(record.value); break;
        case ExdatFieldKind::LineName: text = record.name; break;
        case ExdatFieldKind::SP: text = Utils::FloatToStr(record.sp); break;
        case ExdatFieldKind::Easting: text = Utils::FormatFloat(record.e, parms.decimals); break;
        case ExdatFieldKind::Northing: text = Utils::FormatFloat(record.n, parms.decimals); break;
        case ExdatFieldKind::Depth: text = Utils::FloatToStr(record.z); break;
        // The angle fields are reached through FormatRecord only, since Write refuses formats that
        // have them.
        case ExdatFieldKind::LatDegrees: text = std::to_string(latitude.degrees); break;
        case ExdatFieldKind::LatMinutes: text = std::to_string(latitude.minutes); break;
        case ExdatFieldKind::LatSeconds: text = Utils::FloatToStr(latitude.seconds); break;
        case ExdatFieldKind::LatHemisphere: text = latitude.sign > 0 ? "N" : "S"; break;
        case ExdatFieldKind::LonDegrees: text = std::to_string(longitude.degrees); break;
        case ExdatFieldKind::LonMinutes: text = std::to_string(longitude.minutes); break;
        case ExdatFieldKind::LonSeconds: text = Utils::FloatToStr(longitude.seconds); break;
        case ExdatFieldKind::LonHemisphere: text = longitude.sign > 0 ? "E" : "W"; break;
        }
        std::size_t textLength = Utils::Utf8Length(text);
        // Tested before the padding below changes the length. Only an empty overflow is filled, so
        // the first field that is too long is the one reported.
        if (!parms.delimited && overflow != nullptr && overflow->empty() &&
            textLength > static_cast<std::size_t>(std::max(0, field.length)))
            *overflow = std::string(ExdatFieldName(field.kind)) + " \"" + text + "\" does not fit in its field " +
                        ColumnsText(field);
        if (!parms.delimited && textLength < static_cast<std::size_t>(std::max(0, field.length))) {
            // Right-aligned; a longer text is written whole and moves the fields after it.
            text.insert(0, static_cast<std::size_t>(field.length) - textLength, ' ');
            textLength = static_cast<std::size_t>(field.length);
        }
        // A flag rather than a test for an empty line, because the first field's text may itself
        // be empty and still needs a delimiter after it.
        if (parms.delimited && !first)
            line += parms.delimiter;
        first = false;
        line += text;
        lineLength += textLength;
    }
    return line;
}

}  // namespace

ExternalDataWriter::ExternalDataWriter(const ExdatParms& parmsIn) : parms(parmsIn) {}

void ExternalDataWriter::SetDecimals(const std::vector<ExdatData>& records, int defaultDecimals)
{
    const ExternalDataFormat format(parms);
    if (parms.delimited) {
        parms.decimals = defaultDecimals;
        return;
    }
    Utils::CoordSeriesStats stats;
    for (const ExdatData& record : records)
        stats.Add(record.e, record.n);
    const std::vector<ExdatField>& fields = format.GetFields();
    // What is left of the field after the integer digits and the decimal point: 9 columns and a
    // largest easting of 456789.12 leave 9 - 6 - 1 = 2.
    const int eastingRoom = WidestField(fields, ExdatFieldKind::Easting) - IntegerDigits(stats.GetMaxE()) - 1;
    const int northingRoom = WidestField(fields, ExdatFieldKind::Northing) - IntegerDigits(stats.GetMaxN()) - 1;
    // Eastings and northings share one number of decimals, so the tighter field decides: room for
    // 2 and 1 gives 1.
    parms.decimals = std::max(0, std::min(eastingRoom, northingRoom));
}

bool ExternalDataWriter::Write(const std::vector<ExdatData>& records)
{
    const ExternalDataFormat format(parms);
    const std::vector<ExdatField>& fields = format.GetFields();
    // Depends on the format alone, so even an empty list of records is refused.
    if (std::any_of(fields.begin(), fields.end(), [](const ExdatField& field) { return IsGeographicKind(field.kind); })) {
        AddError("Cannot write file: " + parms.data_file_path +
                 "\nA format with latitude or longitude fields cannot be written; the file was not changed");
        return false;
    }
    std::vector<std::string> lines;
    lines.reserve(records.size());
    // A fixed-width record never moves its fields: the file would no longer read in its format.
    for (const ExdatData& record : records) {
        std::string overflow;
        // The line is added before its overflow is looked at, so that lines.size() in the message
        // is the record's number, counted from 1.
        lines.push_back(MakeLine(record, fields, parms, &overflow));
        if (!overflow.empty()) {
            AddError("Cannot write file: " + parms.data_file_path + "\nRecord " + std::to_string(lines.size()) +
                     ": the " + overflow + "; the file was not changed");
            return false;
        }
    }
    if (!Utils::WriteLinesToFile(parms.data_file_path, lines, false)) {
        AddError("Cannot write file: " + parms.data_file_path);
        return false;
    }
    return true;
}

std::string ColumnsText(const ExdatField& field)
{
    // The start is zero-based and the columns shown count from 1: start 4 and length 3 read as
    // columns 5 to 7.
    return "(columns " + std::to_string(field.start + 1) + " to " + std::to_string(field.start + field.length) + ")";
}

// Reports an overflow without refusing the record. The caller's string must be empty on entry, or
// nothing is written to it.
std::string ExternalDataWriter::FormatRecord(const ExdatData& record, std::string* overflow)
{
    const ExternalDataFormat format(parms);
    return MakeLine(record, format.GetFields(), parms, overflow);
}

}  // namespace Domain
