// The registry work of one P1 position record (its record type, CRSs, coordinate data
// types, time reference, point number type, object name, coordinates and extension
// fields looked up and checked) against splitting the same record line into field
// texts, the per-line cost the reader pays in any case. The registries hold a header
// of 20 units, 4 TRSs, 6 CRSs and 50 objects.

#include <benchmark/benchmark.h>

#include "domain/px11/checks/PxRecordsRefData.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/records/PxRecord.h"
#include "domain/px11/types/Px11DataTypes.h"
#include "domain/px11/types/REF.h"
#include "domain/px11/types/Variant.h"

#include <string>
#include <vector>

namespace {

namespace Px11 = Domain::Px11;

// The texts 445425.00 and 6500300.00 also appear as the easting and northing literals in
// P1RecordRegistration, so both benchmarks work on the same position.
const std::string P1Line = "P1,L0012,,1234,1,1,,,1,2024:01:31,12:00:17,0,1,445425.00,6500300.00,15.2,"
                           "52.001234,3.001234,,,,,,,,,";

// The constructor fills both registries before timing starts, so the cost of defining codes stays
// out of the measured loop. Codes run from 1 upwards in each group, and the benchmark picks codes
// inside those ranges: record type 1, CRSs 1 and 2, TRS 1 and object 12.
struct Header {
    Header() : references(1)
    {
        for (int unit = 1; unit <= 20; ++unit) {
            references.DefineCode(Px11::UNITREF, unit, true);
            dataTypes.SetUnitDataType(unit, Px11::FloatType);
        }
        for (int trs = 1; trs <= 4; ++trs) {
            references.DefineCode(Px11::TRSREF, trs, true);
            dataTypes.SetTRSDataType(trs, Px11::DateTimeType);
        }
        for (int crs = 1; crs <= 6; ++crs) {
            references.DefineCode(Px11::CRSREF, crs, true);
            dataTypes.SetCRSDimensions(crs, 2);
            dataTypes.SetCRSAxisDataType(crs, 1, Px11::FloatType);
            dataTypes.SetCRSAxisDataType(crs, 2, Px11::FloatType);
        }
        for (int object = 1; object <= 50; ++object) {
            references.DefineCode(Px11::OBJREF, object, true);
            references.SetObjectName(object, "Object " + std::to_string(object));
        }
        references.DefineCode(Px11::P1TYPEREF, 1, true);
        // Slot 1 of record type 1 points to CRS 1 and slot 2 to CRS 2. Each was given two
        // dimensions above, so one record costs four axis type lookups in the timed loop.
        dataTypes.SetPositionRecordCRS(1, 1, 1);
        dataTypes.SetPositionRecordCRS(1, 2, 2);
        dataTypes.SetPositionRecordTRS(1, 1);
        dataTypes.SetPositionRecordPointNumberDataType(1, Px11::IntegerType);
        references.CheckExtensionDefinitions(Px11::P1TYPEREF, 1, 0, {});
    }

    Domain::PxRecordsRefData references;
    Domain::PxRecordsVariantData dataTypes;
};

void P1RecordRegistration(benchmark::State& state)
{
    Header header;
    auto& references = header.references;
    auto& dataTypes = header.dataTypes;
    // The coordinates are parsed before the loop, so only the checks on them are timed, not the
    // conversion from text.
    const auto easting = Px11::Variant::FromText("445425.00", Px11::FloatType);
    const auto northing = Px11::Variant::FromText("6500300.00", Px11::FloatType);
    // The CRSs have two dimensions, so this empty variant fills the place of the third coordinate
    // in CheckCRSCoordinates.
    const Px11::Variant none;
    std::vector<std::string> messages;
    for (auto _ : state) {
        const int recordType = 1;
        // The results are joined with &=, which does not short-circuit: a failed check does not
        // spare the later ones, and each iteration does the same calls.
        bool passed = references.RegisterRecord(Px11::P1);
        passed &= references.UseCode(Px11::P1TYPEREF, recordType, true);
        passed &= references.UseCodes(Px11::OBJREF, {12}, true);
        passed &= references.CheckObjectName(12, "Object 12", true);
        for (int slot = 1; slot <= 2; ++slot) {
            const int crs = dataTypes.GetPositionRecordCRS(recordType, slot);
            const int dimensions = dataTypes.GetCRSDimensions(crs);
            for (int order = 1; order <= dimensions; ++order)
                benchmark::DoNotOptimize(dataTypes.GetCRSAxisDataType(crs, order));
            passed &= references.CheckCRSCoordinates(dimensions, easting, 13, "CRS A Coordinate 1", northing, 14,
                                                     "CRS A Coordinate 2", none, 15, "CRS A Coordinate 3");
        }
        benchmark::DoNotOptimize(dataTypes.GetTRSDataType(dataTypes.GetPositionRecordTRS(recordType)));
        benchmark::DoNotOptimize(dataTypes.GetPositionRecordPointNumberDataType(recordType));
        Px11::REF values;
        passed &= references.CheckAdditionalFields(Px11::P1TYPEREF, recordType, dataTypes, values);
        benchmark::DoNotOptimize(passed);
        // Errors are moved out of the registry into messages, which outlives the loop. One message
        // is enough to mark the run as failed below, so a time taken with failing checks is not
        // reported as a good one.
        if (references.HasErrors())
            references.TakeErrors(messages);
    }
    if (!messages.empty())
        state.SkipWithError(messages.front().c_str());
}
BENCHMARK(P1RecordRegistration);

void P1LineSplit(benchmark::State& state)
{
    // Declared outside the loop so that its storage can be reused from line to line.
    std::vector<std::string> fields;
    for (auto _ : state) {
        Domain::SplitRecordLine(P1Line, fields);
        benchmark::DoNotOptimize(fields.data());
    }
}
BENCHMARK(P1LineSplit);

}  // namespace

BENCHMARK_MAIN();
