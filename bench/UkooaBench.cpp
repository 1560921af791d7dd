// The P1/90 point-record builder against its plain-I/O baseline in the same run:
// 1,000,000 point records written through UkooaFileBuilder::WritePointRecord into
// an App::TextStreamWriter, against a loop that formats the same fields with
// std::to_chars into one buffer and fwrites it. The builder should run at half
// the baseline's rate or better.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/StreamWriter.h"
#include "domain/px11/header/ukooa/UkooaDataRecord.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"

namespace {

constexpr int RecordCount = 1000000;
// One degree in radians (pi / 180). Multiplying by it gives radians and dividing by it gives
// degrees.
constexpr double Deg = 0.017453292519943295;

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The point of record i: a shot line running north-east, one shot every 25 m.
void FillRecord(int i, Domain::UkooaDataRecord& record)
{
    record.record_id = 'S';
    record.line_name = "NS26-1001";
    record.vessel_id = '1';
    record.source_id = '1';
    // Point numbers start at 1001 and rise by one for each record.
    record.point_number = 1001.0 + i;
    record.latitude = (58.5 + i * 2.0e-7) * Deg;
    record.longitude = (1.75 + i * 3.0e-7) * Deg;
    // A step of 17.7 m on both axes is a move of about 25.03 m along the diagonal.
    record.easting = 456789.1 + i * 17.7;
    record.northing = 6543210.9 + i * 17.7;
    record.water_depth = 85.0 + (i % 200) * 0.1;
    // The clock advances one second per record: record 3661 is at 01:01:01 on day 1, and record
    // 86400 starts day 2 at 00:00:00.
    record.time.day_of_year = 1 + (i / 86400) % 365;
    record.time.hour = (i / 3600) % 24;
    record.time.minute = (i / 60) % 60;
    record.time.second = i % 60;
}

void BM_P190PointRecordsBuilder(benchmark::State& state)
{
    const std::string path = TempPath("korvatel-bench-p190-builder.p190");
    for (auto _ : state) {
        App::TextStreamWriter writer(path);
        auto builder = Domain::UkooaFileBuilder::Create(Domain::UkooaP190, &writer, {});
        Domain::UkooaDataRecord record;
        for (int i = 0; i < RecordCount; ++i) {
            FillRecord(i, record);
            builder->WritePointRecord(record);
        }
        // The builder was given a pointer to the writer, so it is destroyed first, while the
        // writer is still open.
        builder.reset();
        if (!writer.Close())
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

// Writes the value right-aligned, padded with blanks on the left, and returns the position after
// it. 85.0 with width 6 and one decimal becomes two blanks and "85.0". A longer text is not cut
// but moves what follows to the right.
char* Fixed(char* out, double value, int width, int decimals)
{
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
    const auto length = static_cast<int>(end - digits);
    for (int i = length; i < width; ++i)
        *out++ = ' ';
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
}

// Fills the digits from the right, so 7 with width 3 becomes "007". Digits beyond the width are
// dropped, and the value must not be negative.
char* Zeroed(char* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

// Writes degrees, minutes and seconds without separators, with the sign turned into a closing
// letter: 58.5 degrees north becomes "583000.00N".
char* DMS(char* out, double radians, int degreeWidth, char positive, char negative)
{
    const double degrees = std::fabs(radians) / Deg;
    int whole = static_cast<int>(degrees);
    int minutes = static_cast<int>((degrees - whole) * 60.0);
    // The seconds are rounded to hundredths before they are written, so that a carry can still
    // reach the minutes.
    double seconds = std::round(((degrees - whole) * 60.0 - minutes) * 6000.0) / 100.0;
    // Rounding can give a full 60: 58 degrees 29 minutes 59.998 seconds becomes 60.00 seconds,
    // which carries to 58 degrees 30 minutes 0.00 seconds. The same carry then goes from minutes
    // to degrees.
    if (seconds >= 60.0)
        seconds -= 60.0, ++minutes;
    if (minutes >= 60)
        minutes -= 60, ++whole;
    out = Zeroed(out, whole, degreeWidth);
    out = Zeroed(out, minutes, 2);
    // Fixed would pad with a blank, so the leading zero is written by hand: 5.25 becomes "05.25".
    if (seconds < 10.0)
        *out++ = '0';
    out = Fixed(out, seconds, 4, 2);
    *out++ = radians < 0.0 ? negative : positive;
    return out;
}

void BM_P190ToCharsFwrite(benchmark::State& state)
{
    const std::string path = TempPath("korvatel-bench-p190-fwrite.p190");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Domain::UkooaDataRecord record;
        char line[128];
        for (int i = 0; i < RecordCount; ++i) {
            FillRecord(i, record);
            char* out = line;
            *out++ = record.record_id;
            // The name takes at most 12 characters and is followed by three blanks. "NS26-1001"
            // has nine, so six blanks follow it and the next field still starts 15 characters on.
            const std::size_t nameLength = std::min<std::size_t>(record.line_name.size(), 12);
            std::memcpy(out, record.line_name.data(), nameLength);
            std::memset(out + nameLength, ' ', 12 - nameLength + 3);
            out += 15;
            *out++ = record.vessel_id;
            *out++ = record.source_id;
            *out++ = record.other_id;
            out = Fixed(out, record.point_number, 6, 0);
            out = DMS(out, record.latitude, 2, 'N', 'S');
            out = DMS(out, record.longitude, 3, 'E', 'W');
            out = Fixed(out, record.easting, 9, 1);
            out = Fixed(out, record.northing, 9, 1);
            out = Fixed(out, record.water_depth, 6, 1);
            out = Zeroed(out, record.time.day_of_year, 3);
            out = Zeroed(out, record.time.hour, 2);
            out = Zeroed(out, record.time.minute, 2);
            out = Zeroed(out, record.time.second, 2);
            // Pads a shorter line to 80 columns before the line end.
            while (out < line + 80)
                *out++ = ' ';
            *out++ = '\r';
            *out++ = '\n';
            std::fwrite(line, 1, static_cast<std::size_t>(out - line), file);
        }
        // Data still in the buffer is written at closing, so a full disk may show only in this
        // result.
        if (std::fclose(file) != 0)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

BENCHMARK(BM_P190PointRecordsBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P190ToCharsFwrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
