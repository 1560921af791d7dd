// The header-to-EPSG mapper against its working store's set-up in the same run:
// an ED50 / UTM zone 31N header (two CRSs, 29 geodetic records) mapped and
// compared with the reference store, each time onto a new in-memory working
// store, against creating and populating that store alone, which every
// mapping does first. Needs the reference store of the databases folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "domain/px11/epsg/Px11ToEPSGMapper.h"
#include "domain/px11/epsg/tests/HeaderFromReference.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"

namespace {

namespace EPSG = Domain::EPSG;

const std::string Folder = std::filesystem::temp_directory_path().string();

EPSG::EPSG_DB* Reference()
{
    static const std::unique_ptr<EPSG::EPSG_DB> store = EPSG::EPSG_DB::OpenReferenceStore();
    return store && !store->HasError() ? store.get() : nullptr;
}

void BM_PopulateWorkingStore(benchmark::State& state)
{
    for (auto _ : state) {
        auto working = EPSG::EPSG_DB::CreateInMemory(Folder);
        EPSG::EPSG_DB_Populator(*working).Run();
        benchmark::DoNotOptimize(working.get());
    }
}
BENCHMARK(BM_PopulateWorkingStore)->Unit(benchmark::kMillisecond);

void BM_MapED50Header(benchmark::State& state)
{
    EPSG::EPSG_DB* reference = Reference();
    if (!reference) {
        state.SkipWithError("no reference store in the databases folder");
        return;
    }
    const Domain::Px11Header header = MapperTest::HeaderWriter::ED50UTMZone31N(*reference);
    for (auto _ : state) {
        auto working = EPSG::EPSG_DB::CreateInMemory(Folder);
        Domain::Px11Header copy = header;
        Domain::Px11ToEPSGMapper mapper(working.get(), copy, reference);
        mapper.Map(false);
        if (mapper.HasRecordErrors() || mapper.HasGeneralErrors())
            state.SkipWithError("the header did not map cleanly");
    }
}
BENCHMARK(BM_MapED50Header)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
