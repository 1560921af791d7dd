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

const std::vector<std::string>& HeaderLines()
{
    static const std::vector<std::string> lines = {
        "OGP,P1/11 benchmark,1,1.1,1,2024:01:31,12:00:00,bench.p111,Vorn Limited",
        "HC,1,1,0,Unit of Measure,1,metre,length,2,0,,,,,metre,9001,EPSG Dataset,9.0,9001",
        "HC,1,1,0,Unit of Measure,2,degree,plane angle,2,0,,,,,degree,9102,EPSG Dataset,9.0,9102",
        "HC,1,1,0,Unit of Measure,3,second,time,2,0,,,,,second,1040,EPSG Dataset,9.0,1040",
        "HC,1,2,0,Time Reference System,1,1,0,UTC,0,,3",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,1,23031,ED50 / UTM zone 31N,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,1,23031,1,projected,ED50 / UTM zone 31N",
        "HC,1,6,0,Coordinate System,1,4400,Cartesian 2D CS,2,Cartesian,2",
        "HC,1,6,1,Coordinate System Axis 1,1,1,1,Easting,east,E,1,metre",
        "HC,1,6,1,Coordinate System Axis 2,1,2,2,Northing,north,N,1,metre",
        "HC,1,3,0,CRS Number/EPSG Code/Name/Source,2,4230,ED50,9.0,2020:01:01,EPSG,",
        "HC,1,4,0,CRS Number/EPSG Code/Type/Name,2,4230,2,geographic 2D,ED50",
        "HC,1,6,0,Coordinate System,2,6422,Ellipsoidal 2D CS,3,Ellipsoidal,2",
        "HC,1,6,1,Coordinate System Axis 1,2,1,106,Latitude,north,Lat,2,degree",
        "HC,1,6,1,Coordinate System Axis 2,2,2,107,Longitude,east,Lon,2,degree",
        "HC,2,1,0,Navigation,1,Navigation,Model,1.0,2020:01:01",
        "HC,2,3,0,Vessel One,1,V1,1,Vessel,,1,,,,,Reference point,,,",
        "HC,2,3,0,Streamer One,3,STR1,2,Streamer,,,1,,,,Reference point,,,",
        "HC,2,3,0,Gun Array One,5,G1,4,Air Gun Array,,,1,,,,Reference point,,,",
        "HC,2,3,0,Gun Array Two,6,G2,4,Air Gun Array,,,1,,,,Reference point,,,",
        "H1,1,0,0,Position Record Type Definition,1,1,2,,1,1,0",
        "H1,1,0,1,Position Record Quality Definition,1,95,,1,2,0",
        "H1,2,0,0,Receiver Record Type Definition,1,12,1,2,,1,1,1,0",
        "H1,2,0,1,Receiver Record Quality Definition,1,95,,1,2,0",
    };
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
        std::snprintf(buffer, sizeof buffer, "R1,1,L%04d,,%d,,1,%d.750,3,STR1,1,1,%.2f,%.2f,,52.%06d,3.%06d,,,,,1.5,,,,,",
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
