// Validating the data section of a generated 1,000,000-line P1/11 file (P1, S1 and R1
// records, the R1 records with 12 receiver groups): every line made into its record
// by the factory, registered with the file's reference and data-type registries
// (record type, references, data types bound to every variable field, coordinate,
// time, receiver count and extension field checks) and its messages handed over,
// against making the same lines into their records without registration. The lines
// are generated in memory once, so neither side reads a disk; the registries hold the
// file's header, validated before the timing through the same record classes.

#include <benchmark/benchmark.h>

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/tests/PxRegistrationHeader.h"
#include "domain/px11/generated/PxRecordFactory.h"
#include "domain/px11/records/PxRecord.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int DataLines = 1000000;
constexpr int Receivers = 12;

// The registration tests' header, with two gun arrays, a position quality definition
// and receiver record type 2 of up to 12 receivers.
const std::vector<std::string>& HeaderLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> header = RegistrationTests::P1Header();
        const std::vector<std::string> more = {
            "HC,2,3,0,Gun Array One,5,G1,4,Air Gun Array,,,1,,,,Reference point,,,",
            "HC,2,3,0,Gun Array Two,6,G2,4,Air Gun Array,,,1,,,,Reference point,,,",
            "H1,1,0,1,Position Record Quality Definition,1,95,,1,2,0",
            "H1,2,0,0,Receiver Record Type Definition,2,12,1,2,,1,1,1,0",
            "H1,2,0,1,Receiver Record Quality Definition,2,95,,1,2,0",
        };
        header.insert(header.end(), more.begin(), more.end());
        return header;
    }();
    return lines;
}

std::string DataLine(int i)
{
    const int point = 1000 + i / 3;
    const double e = 431000.0 + (point % 10000) * 12.5;
    const double n = 6500000.0 + (point / 10000) * 25.0;
    char buffer[256];
    switch (i % 3) {
    case 0:
        std::snprintf(buffer, sizeof buffer,
                      "S1,1,L%04d,,%d,,1,%d.250,5&6,G1&G2,1,,%.2f,%.2f,,52.%06d,3.%06d,,,,,1.5,,,,,", point / 10000,
                      point, point % 86400, e, n, point, point);
        return buffer;
    case 1:
        std::snprintf(buffer, sizeof buffer,
                      "P1,1,L%04d,,%d,,1,%d.500,1,V1,1,,%.2f,%.2f,,52.%06d,3.%06d,,,,,1.5,,,,,", point / 10000, point,
                      point % 86400, e, n, point, point);
        return buffer;
    default: {
        std::snprintf(buffer, sizeof buffer, "R1,1,L%04d,,%d,,1,%d.750,3,STR1,2,1,%.2f,%.2f,,52.%06d,3.%06d,,,,,1.5,,,,,",
                      point / 10000, point, point % 86400, e, n, point, point);
        std::string line = buffer;
        for (int group = 2; group <= Receivers; ++group) {
            std::snprintf(buffer, sizeof buffer, ",%d,%.2f,%.2f,,1.5,,,,,", group, e + 12.5 * group, n);
            line += buffer;
        }
        return line;
    }
    }
}

const std::vector<std::string>& DataSection()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> generated;
        generated.reserve(DataLines);
        for (int i = 0; i < DataLines; ++i)
            generated.push_back(DataLine(i));
        return generated;
    }();
    return lines;
}

struct Registries {
    Registries() : references(1)
    {
        std::int32_t number = 0;
        for (const std::string& line : HeaderLines()) {
            auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
            record->Validate(references, dataTypes, false);
            record->RunSecondaryCheck(references, dataTypes);
            headerMessages += record->ReferenceErrors.size() + record->DataTypeErrors.size();
        }
    }

    Domain::PxRecordsRefData references;
    Domain::PxRecordsVariantData dataTypes;
    std::size_t headerMessages = 0;
};

// The records without registration: decode only.
void BM_DecodeDataSection(benchmark::State& state)
{
    const std::vector<std::string>& lines = DataSection();
    std::int64_t invalid = 0;
    for (auto _ : state) {
        std::int32_t number = static_cast<std::int32_t>(HeaderLines().size());
        invalid = 0;
        for (const std::string& line : lines) {
            auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
            invalid += record->Valid ? 0 : 1;
            benchmark::DoNotOptimize(record.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.counters["invalid"] = static_cast<double>(invalid);
}

// Decode, registration and message hand-over, as the reader validates a data record.
void BM_ValidateDataSection(benchmark::State& state)
{
    const std::vector<std::string>& lines = DataSection();
    Registries registries;
    if (registries.headerMessages != 0) {
        state.SkipWithError("the benchmark header has messages");
        return;
    }
    std::int64_t invalid = 0;
    std::int64_t withMessages = 0;
    for (auto _ : state) {
        std::int32_t number = static_cast<std::int32_t>(HeaderLines().size());
        invalid = 0;
        withMessages = 0;
        for (const std::string& line : lines) {
            auto record = Domain::PxRecordFactory::CreateRecord(line, ++number, true);
            invalid += record->Valid ? 0 : 1;
            record->Validate(registries.references, registries.dataTypes, false);
            withMessages += record->HasErrors ? 1 : 0;
            benchmark::DoNotOptimize(record.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.counters["invalid"] = static_cast<double>(invalid);
    // Records whose registration found something: 0 for this well-formed file.
    state.counters["messages"] = static_cast<double>(withMessages);
}

}  // namespace

BENCHMARK(BM_DecodeDataSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ValidateDataSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
