// The number formatting on the writers' hot paths against std::to_chars writing the
// same numbers in the same form: eastings and northings to 2 decimals and latitudes
// to 6 (Utils::ToCharsFixed), a value rounded then written (Utils::RoundTo, as the
// exchange-file writers do), and a latitude as degrees, minutes and seconds to 2
// decimals (Utils::RadiansToDMS, as the point shapefile's text columns; both sides do
// its arithmetic, the baseline writes the numbers with std::to_chars). Each should be
// at least as fast as its std::to_chars baseline.

#include <benchmark/benchmark.h>

#include "app/AngleUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Survey-like values: grid coordinates of a 60 km survey, latitudes of a few degrees.
std::vector<double> Values(double base, double span, std::size_t count)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = base + span * std::fmod(static_cast<double>(i) * 0.6180339887498949, 1.0);
    return values;
}

const std::vector<double>& Coordinates()
{
    static const std::vector<double> values = Values(5730000.0, 60000.0, 4096);
    return values;
}

const std::vector<double>& Latitudes()
{
    static const std::vector<double> values = Values(51.7, 0.6, 4096);
    return values;
}

void Fixed(benchmark::State& state, const std::vector<double>& values, int decimals, bool ours)
{
    char buffer[64];
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const double value : values) {
            const char* end = ours ? Utils::ToCharsFixed(buffer, buffer + sizeof buffer, value, decimals)
                                   : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                                   decimals)
                                         .ptr;
            bytes += static_cast<std::size_t>(end - buffer);
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
    benchmark::DoNotOptimize(bytes);
}

void BM_ToCharsFixedCoordinates(benchmark::State& state) { Fixed(state, Coordinates(), 2, true); }
void BM_StdToCharsFixedCoordinates(benchmark::State& state) { Fixed(state, Coordinates(), 2, false); }
void BM_ToCharsFixedLatitudes(benchmark::State& state) { Fixed(state, Latitudes(), 6, true); }
void BM_StdToCharsFixedLatitudes(benchmark::State& state) { Fixed(state, Latitudes(), 6, false); }

void BM_RoundToThenToCharsFixed(benchmark::State& state)
{
    char buffer[64];
    for (auto _ : state) {
        for (const double value : Coordinates()) {
            const char* end = Utils::ToCharsFixed(buffer, buffer + sizeof buffer, Utils::RoundTo(value, 1), 1);
            benchmark::DoNotOptimize(end);
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Coordinates().size()));
}

void BM_StdToCharsFixedOneDecimal(benchmark::State& state) { Fixed(state, Coordinates(), 1, false); }

// The latitude's degrees, minutes and seconds to 2 decimals, as the text columns round them.
struct DMS {
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
};

DMS ToDMS(double degrees)
{
    DMS dms;
    Utils::RadiansToDMS(degrees * M_PI / 180.0, Utils::LatitudeAxis, dms.degrees, dms.minutes, dms.seconds,
                        dms.hemisphere);
    Utils::NormalizeDMS(dms.degrees, dms.minutes, dms.seconds, 2);
    return dms;
}

void BM_RadiansToDMSText(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        for (const double degrees : Latitudes()) {
            const DMS dms = ToDMS(degrees);
            const int wholeDegrees = dms.degrees, minutes = dms.minutes;
            const double seconds = dms.seconds;
            const char hemisphere = dms.hemisphere;
            text.clear();
            Utils::AppendIntZeroPadded(text, wholeDegrees, 2);
            text += ' ';
            Utils::AppendIntZeroPadded(text, minutes, 2);
            text += ' ';
            Utils::AppendFixedZeroPadded(text, seconds, 5, 2);
            text += hemisphere;
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Latitudes().size()));
}

// The same text by std::to_chars: the same degrees, minutes and seconds (the arithmetic of
// RadiansToDMS and NormalizeDMS, whose decimal roundings the text is defined by), written
// with std::to_chars and zeros put in front by hand.
void BM_StdToCharsDMSText(benchmark::State& state)
{
    std::string text;
    char buffer[64];
    const auto append = [&text, &buffer](const std::to_chars_result& result, std::size_t width) {
        const auto length = static_cast<std::size_t>(result.ptr - buffer);
        if (length < width)
            text.append(width - length, '0');
        text.append(buffer, length);
    };
    for (auto _ : state) {
        for (const double degrees : Latitudes()) {
            const DMS dms = ToDMS(degrees);
            const int wholeDegrees = dms.degrees, minutes = dms.minutes;
            const double seconds = dms.seconds;
            const char hemisphere = dms.hemisphere;
            text.clear();
            append(std::to_chars(buffer, buffer + sizeof buffer, wholeDegrees), 2);
            text += ' ';
            append(std::to_chars(buffer, buffer + sizeof buffer, minutes), 2);
            text += ' ';
            append(std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2), 5);
            text += hemisphere;
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Latitudes().size()));
}

}  // namespace

BENCHMARK(BM_ToCharsFixedCoordinates);
BENCHMARK(BM_StdToCharsFixedCoordinates);
BENCHMARK(BM_ToCharsFixedLatitudes);
BENCHMARK(BM_StdToCharsFixedLatitudes);
BENCHMARK(BM_RoundToThenToCharsFixed);
BENCHMARK(BM_StdToCharsFixedOneDecimal);
BENCHMARK(BM_RadiansToDMSText);
BENCHMARK(BM_StdToCharsDMSText);

BENCHMARK_MAIN();
