// The position check of P1 records against converting their points alone: 100,000
// checks of P1 records of one record type, from ED50 / UTM zone 31N (CRS A) to WGS 84
// (CRS B) through the inverse projection and a seven-parameter Helmert step, by the
// integrity checker with its cached operation; against the same conversions through
// one operation chain of the same mapped store. Every record passes, so no message is
// made. Needs the reference store of the databases folder.

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/px11/checks/PxRecordsVariantData.h"
#include "domain/px11/checks/integrity/Px11IntegrityChecker.h"
#include "domain/px11/export/FileBuilder.h"
#include "domain/px11/generated/PxRecordsP1.h"
#include "domain/px11/header/Px11EntitiesP1.h"
#include "domain/px11/header/Px11Header.h"
#include "domain/px11/types/Px11DataTypes.h"

namespace {

using namespace Domain;
namespace EPSG = Domain::EPSG;

constexpr int DistinctRecords = 10000;
// Ten passes over the distinct records, so check 25,000 uses record 5,000.
constexpr int ChecksPerRun = 100000;
constexpr std::int32_t RecordType = 1;

struct Grid {
    double easting;
    double northing;
};

// The header, its mapping for the bare conversions, and the records.
struct Setup {
    // Works in strict order: reference store, header, mapping, chain, records. A failed step
    // returns early and leaves ready false, which both benchmarks test before they touch anything
    // else.
    Setup()
    {
        folder = App::DefaultDatabasesFolder();
        reference = EPSG::EPSG_DB::OpenReferenceStore(folder);
        if (!reference || reference->HasError())
            return;
        FileBuilder builder(&header);
        builder.AddStandardUnits();
        builder.AddCRS(reference->GetCoordRefSysDAO()->Get(23031), reference->GetCoordRefSysDAO()->Get(4326));
        builder.AddTransformation(reference->GetCoordOpDAO()->Get(1311));  // ED50 to WGS 84 (18)
        // These are the header's own CRS numbers, not EPSG codes; the mapper's number map turns
        // them into codes of the working store below.
        projected = builder.GetProjectCRSNumber();
        wgs84 = builder.GetFurtherGeographicCRSNumber();

        working = EPSG::EPSG_DB::CreateInMemory(folder);
        mapper = std::make_unique<Px11ToEPSGMapper>(working.get(), header, reference.get());
        mapper->Map(false);
        const auto codes = mapper->GetCRSNumberMap();
        std::vector<EPSG::CoordOp*> operations;
        working->GetCoordOpDAO()->LoadAll(operations);
        chain = std::make_unique<EPSG::CustomConcatenatedOperation>(
            operations, working->GetCoordRefSysDAO()->Get(codes.at(projected)),
            working->GetCoordRefSysDAO()->Get(codes.at(wgs84)), folder, false);
        if (chain->HasError())
            return;

        for (int k = 0; k < DistinctRecords; ++k) {
            const Grid grid{400000.0 + 7.3 * k, 5700000.0 + 11.9 * k};
            points.push_back(grid);
            double latitude = 0.0, longitude = 0.0, easting = grid.easting, northing = grid.northing;
            // The chain runs from projected to geographic, so the grid values go in and latitude
            // and longitude come back in radians. One failed point abandons the whole set-up.
            if (!chain->Convert(latitude, longitude, easting, northing))
                return;
            auto record = std::make_unique<PxRecord_P1>("", k + 1);
            Px11::P1_PositionRecord position("", k + 1);
            position.RecordTypeNumber = RecordType;
            position.CRSACoordinate1 = Px11::Variant::FromValue(grid.easting, Px11::FloatType);
            position.CRSACoordinate2 = Px11::Variant::FromValue(grid.northing, Px11::FloatType);
            // CRS B holds the chain's own result turned into degrees, so both coordinate pairs of
            // a record agree by construction.
            position.CRSBCoordinate1 = Px11::Variant::FromValue(latitude * 180.0 / std::numbers::pi, Px11::FloatType);
            position.CRSBCoordinate2 = Px11::Variant::FromValue(longitude * 180.0 / std::numbers::pi, Px11::FloatType);
            record->Entities.push_back(position);
            records.push_back(std::move(record));
        }
        // Ties slots 1 and 2 of the record type to the CRSs whose coordinates the records carry as
        // CRS A and CRS B.
        variantData.SetPositionRecordCRS(RecordType, 1, projected);
        variantData.SetPositionRecordCRS(RecordType, 2, wgs84);
        // A blank CRS C Number, as the record type's registration files it.
        variantData.SetPositionRecordCRS(RecordType, 3, App::UnsetIntegerValue);
        // Set last, so true means that every record was built.
        ready = true;
    }

    bool ready = false;
    std::string folder;
    // Members are destroyed in reverse order, so the chain and the mapper go before the two stores
    // they draw on.
    std::unique_ptr<EPSG::EPSG_DB> reference;
    std::unique_ptr<EPSG::EPSG_DB> working;
    std::unique_ptr<Px11ToEPSGMapper> mapper;
    std::unique_ptr<EPSG::CustomConcatenatedOperation> chain;
    Px11Header header;
    // Nothing here fills this header; the checker is only given its address.
    Px11Header rejected;
    PxRecordsVariantData variantData;
    std::int32_t projected = 0;
    std::int32_t wgs84 = 0;
    // Once ready is true, points[k] holds the grid position of records[k]. The last one, k = 9999,
    // lies at 472992.7, 5818988.1.
    std::vector<Grid> points;
    std::vector<std::unique_ptr<PxRecord_P1>> records;
};

Setup& Shared()
{
    // Built on the first call and kept until the program ends, so both benchmarks use one set-up.
    // They call this before their timed loops, which keeps its cost out of the results.
    static Setup setup;
    return setup;
}

// Times the checker alone. The checker is local, so each run of this function builds its operation
// anew, and the untimed first check absorbs that cost.
void BM_CheckP1Records(benchmark::State& state)
{
    Setup& setup = Shared();
    if (!setup.ready) {
        state.SkipWithError("no reference store or no conversion");
        return;
    }
    Px11CheckOptions options;
    options.Switches[21] = true;
    Px11IntegrityChecker checker(1, options, &setup.header, &setup.rejected, &setup.variantData, setup.folder);
    // The first record maps the header and builds the operation.
    checker.CheckP1Record(*setup.records.front());
    // Drops whatever the warm-up check left, so the test in the loop sees messages of timed checks
    // only.
    checker.ClearMessages();
    for (auto _ : state) {
        for (int k = 0; k < ChecksPerRun; ++k)
            checker.CheckP1Record(*setup.records[static_cast<std::size_t>(k % DistinctRecords)]);
        // Asked once per batch rather than per record, which keeps the test's cost out of the
        // single checks. A message ends the run with its first error text.
        if (checker.HasMessages()) {
            state.SkipWithError(checker.GetMessages().front().errors.front().text.c_str());
            break;
        }
    }
    // Counts single checks, not batches, so the rate compares directly with that of
    // BM_ConvertP1Points.
    state.SetItemsProcessed(state.iterations() * ChecksPerRun);
}
BENCHMARK(BM_CheckP1Records)->Unit(benchmark::kMillisecond);

// The baseline: the same points in the same order and number, converted without records or
// checker.
void BM_ConvertP1Points(benchmark::State& state)
{
    Setup& setup = Shared();
    if (!setup.ready) {
        state.SkipWithError("no reference store or no conversion");
        return;
    }
    for (auto _ : state) {
        for (int k = 0; k < ChecksPerRun; ++k) {
            const Grid& grid = setup.points[static_cast<std::size_t>(k % DistinctRecords)];
            // Fresh copies for every call, so nothing a conversion writes can reach the shared
            // points.
            double latitude = 0.0, longitude = 0.0, easting = grid.easting, northing = grid.northing;
            // Each conversion starts without an error left by the one before; this small cost is
            // part of the measured time.
            setup.chain->ClearError();
            // Keeps the compiler from dropping conversions whose results are otherwise unused.
            benchmark::DoNotOptimize(setup.chain->Convert(latitude, longitude, easting, northing));
            benchmark::DoNotOptimize(latitude);
            benchmark::DoNotOptimize(longitude);
        }
    }
    state.SetItemsProcessed(state.iterations() * ChecksPerRun);
}
BENCHMARK(BM_ConvertP1Points)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
