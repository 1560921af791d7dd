#include "domain/project/data/ExternalDataReader.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/Cp1252.h"
#include "app/DateUtils.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/ExternalData.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Domain {

namespace {

// DXF and shapefile data files are read through the overlay file reader, which
// this build does not have yet.
const char* const FormatNotAvailable = ": format not available (DXF and shapefile data files cannot be read yet)";

// The file's bytes, read whole; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    const std::int64_t size = Utils::GetOpenFileSize(file);
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, 1 << 16> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        bytes.append(chunk.data(), got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80U) != 0)
            return false;
    }
    return true;
}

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

void SetField(ExdatFieldKind kind, std::string_view text, RecordFields& fields, ExdatData& record)
{
    const auto real = [text] { return Utils::StrToFloatDef(text, 0.0); };
    const auto integer = [text] { return Utils::StrToIntDef(text, 0); };
    switch (kind) {
    case ExdatFieldKind::None: return;
    case ExdatFieldKind::Year: fields.year = integer(); break;
    case ExdatFieldKind::DayOfYear:
        fields.dayOfYear = integer();
        fields.dayOfYearRead = true;
        break;
    case ExdatFieldKind::Month: fields.month = ExternalDataReader::ParseMonth(text); break;
    case ExdatFieldKind::DayOfMonth: fields.dayOfMonth = integer(); break;
    case ExdatFieldKind::Hour: fields.hour = integer(); break;
    case ExdatFieldKind::Minute: fields.minute = integer(); break;
    case ExdatFieldKind::Second: fields.second = real(); break;
    case ExdatFieldKind::Value: record.value = real(); return;
    case ExdatFieldKind::LineName: record.name = Utils::Trim(text); return;
    case ExdatFieldKind::SP:
        record.sp = real();
        fields.hasSP = true;
        return;
    case ExdatFieldKind::Easting:
        record.e = real();
        fields.hasEN = true;
        return;
    case ExdatFieldKind::Northing:
        record.n = real();
        fields.hasEN = true;
        return;
    case ExdatFieldKind::Depth: record.z = real(); return;
    case ExdatFieldKind::LatDegrees: fields.latDegrees = real(); fields.geographic = true; return;
    case ExdatFieldKind::LatMinutes: fields.latMinutes = real(); fields.geographic = true; return;
    case ExdatFieldKind::LatSeconds: fields.latSeconds = real(); fields.geographic = true; return;
    case ExdatFieldKind::LatHemisphere: fields.latHemisphere = text.front(); fields.geographic = true; return;
    case ExdatFieldKind::LonDegrees: fields.lonDegrees = real(); fields.geographic = true; return;
    case ExdatFieldKind::LonMinutes: fields.lonMinutes = real(); fields.geographic = true; return;
    case ExdatFieldKind::LonSeconds: fields.lonSeconds = real(); fields.geographic = true; return;
    case ExdatFieldKind::LonHemisphere: fields.lonHemisphere = text.front(); fields.geographic = true; return;
    }
    // Only the time group arrives here.
    fields.timed = true;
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
    if (App::IsDxfPath(parms.data_file_path) || App::IsShapefilePath(parms.data_file_path))
        return ReadGraphicsFile(records);
    return ReadTextFile(records, extent);
}

bool ExternalDataReader::ReadGraphicsFile(std::vector<ExdatData>& records)
{
    AddError("Error reading " + parms.data_file_path + FormatNotAvailable);
    return false;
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
    texts.clear();
    if (!delimited) {
        // Columns count characters; a line of single bytes needs no decoding of them.
        const bool ascii = IsAscii(line);
        const std::size_t length = ascii ? line.size() : Utils::Utf8Length(line);
        for (const ExdatField& field : fields) {
            const auto start = static_cast<std::size_t>(field.start);
            if (start >= length)
                break;
            const auto end = start + static_cast<std::size_t>(field.length);
            if (ascii) {
                texts.push_back(line.substr(start, end - start));
            } else {
                const std::size_t from = Utils::Utf8Offset(line, start);
                texts.push_back(line.substr(from, Utils::Utf8Offset(line, end) - from));
            }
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
    records.clear();
    std::string bytes;
    if (!ReadFileBytes(parms.data_file_path, bytes) || bytes.empty()) {
        AddError(parms.data_file_path + ": no data found in file");
        return false;
    }
    const ExternalDataFormat format(parms);
    if (format.HasErrors()) {
        AddMessagesFrom(format);
        return false;
    }
    const std::vector<ExdatField>& fields = format.GetFields();
    const int firstLine = parms.start_record < 1 ? 1 : parms.start_record;
    const bool filterByExtent = extent.IsValid();

    LeftOut wrongFieldCount, timeExceptions, spExceptions;
    double increment = 0.0;
    std::vector<std::string_view> texts;
    texts.reserve(fields.size());
    std::string decoded;
    int lineNumber = 0;
    std::size_t position = 0;
    while (position < bytes.size()) {
        // LF or CR LF ends a line; a last line without one counts too.
        const char* begin = bytes.data() + position;
        const void* found = std::memchr(begin, '\n', bytes.size() - position);
        const std::size_t end = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                                                 : bytes.size();
        std::string_view line(begin, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (++lineNumber < firstLine)
            continue;

        // Windows-1252 on disk; only lines with bytes above 127 need decoding.
        if (!IsAscii(line)) {
            decoded = Utils::Cp1252ToUtf8(line);
            line = decoded;
        }
        SplitLine(line, fields, parms.delimited, parms.delimiter, parms.ColonAsDelimiter, texts);
        if (texts.size() < fields.size()) {
            wrongFieldCount.Count(lineNumber);
            continue;
        }

        ExdatData record;
        RecordFields parts;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!texts[i].empty())
                SetField(fields[i].kind, texts[i], parts, record);
        }
        if (parts.geographic) {
            record.geographic = 1;
            record.n = Utils::DMSToDegreesReal(parts.latDegrees, parts.latMinutes, parts.latSeconds,
                                               parts.latHemisphere);
            record.e = Utils::DMSToDegreesReal(parts.lonDegrees, parts.lonMinutes, parts.lonSeconds,
                                               parts.lonHemisphere);
        }

        bool accepted = true;
        if (parts.timed) {
            if (!EncodeRecordTime(parts, reference_year, record.time) ||
                (!records.empty() && record.time <= records.back().time)) {
                timeExceptions.Count(lineNumber);
                accepted = false;
            }
        }
        if (parts.hasSP && !sp_check_disabled) {
            // Differences are cut toward zero as whole shot numbers; kept as doubles
            // so that no file value can overflow an integer.
            if (records.size() == 2) {
                increment = std::trunc(records[1].sp - records[0].sp);
            } else if (records.size() > 2) {
                const double difference = std::trunc(record.sp - records.back().sp);
                if ((difference > 0.0 && increment < 0.0) || (difference < 0.0 && increment > 0.0)) {
                    spExceptions.Count(lineNumber);
                    accepted = false;
                }
            }
        }
        if (filterByExtent && parts.hasEN &&
            (record.e < extent.Emin || record.e > extent.Emax || record.n < extent.Nmin || record.n > extent.Nmax))
            accepted = false;
        if (accepted)
            records.push_back(std::move(record));
    }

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
