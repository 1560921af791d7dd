// Shot point stepping in ellipsoid mode: 1,000,000 points placed through
// PreplotFileWriter::ComputeShotPoint (1,000 segments of 1,000 shot points),
// against a loop that makes the same GeodeticDirect and GeogToGrid calls on the
// same points. The writer should keep 90% of the bare loop's rate or better.
// The project CRS (WGS 84 / UTM zone 31N) comes from the reference store the
// set-up built; without it the benchmarks are skipped.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppTypes.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/output/PreplotFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"

namespace {

// Builds one CRS, one project and one straight segment, then times two ways of placing the same
// shot points along it. TheSetup constructs a single Setup on first use and both benchmarks share
// it; each tests ready before touching its pointers, because the constructor returns early when a
// step fails. The writer's benchmark lets ComputeShotPoint step along the segment until it returns
// false, while the bare loop works out each distance itself. Both sum the eastings and count a
// million points per iteration, so their item rates compare directly.
constexpr int SegmentCount = 1000;
constexpr int PointsPerSegment = 1000;
constexpr double Interval = 25.0;

struct Setup {
    Setup()
    {
        const std::string storePath = App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db";
        if (!std::filesystem::exists(storePath))
            return;
        store = Domain::EPSG::EPSG_DB::OpenReference(storePath, App::DefaultDatabasesFolder());
        if (store->HasError())
            return;
        epsg = std::make_unique<Domain::EPSG::EPSG_ModuleData>(32631, App::DefaultDatabasesFolder());
        if (!epsg->SetWorkingDB(store.get()) || !epsg->InitialiseCRS())
            return;
        Domain::KorvatelProject project;
        project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = Interval;
        data = std::make_unique<Domain::PreplotFileWriterData>(project, App::DefaultDatabasesFolder());
        data->epsg = epsg.get();
        segment.fsp = 1000.0;
        // 1000 + 1000 + 1 = 2001 leaves 1,000 whole shot points strictly between the two ends,
        // 1001 to 2000, to match k = 1 to 1000 in the bare loop.
        segment.lsp = segment.fsp + PointsPerSegment + 1;
        segment.E1 = 500000.0;
        segment.N1 = 5600000.0;
        // Easting 500000 lies on the central meridian of zone 31N, where grid north and true north
        // coincide, so the start point can have one azimuth for both.
        segment.for_az = 0.5;
        segment.grid_az = 0.5;
        ready = epsg->GetProjection()->GridToGeog(segment.E1, segment.N1, segment.lat1, segment.lon1);
    }

    // The order matters on destruction, which runs backwards: data holds a raw pointer to epsg,
    // and epsg was handed one to store.
    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::unique_ptr<Domain::EPSG::EPSG_ModuleData> epsg;
    std::unique_ptr<Domain::PreplotFileWriterData> data;
    Domain::PreplotLineSegment segment;
    bool ready = false;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_ComputeShotPointEllipsoid(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (!setup.ready) {
        state.SkipWithError("no reference EPSG store");
        return;
    }
    Domain::PreplotFileWriter writer(*setup.data, nullptr);
    for (auto _ : state) {
        double checksum = 0.0;
        for (int s = 0; s < SegmentCount; ++s) {
            // sp and distance carry the position from call to call, so they start afresh for each
            // segment.
            double sp = setup.segment.fsp, distance = 0.0, e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
            while (writer.ComputeShotPoint(setup.segment, 1, setup.segment.grid_az, false, sp, distance, e, n, lat,
                                           lon))
                checksum += e;
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * SegmentCount * PointsPerSegment);
}

void BM_BareGeodeticDirectGeogToGrid(benchmark::State& state)
{
    Setup& setup = TheSetup();
    if (!setup.ready) {
        state.SkipWithError("no reference EPSG store");
        return;
    }
    const Domain::EPSG::CoordRefSys* geographicCRS = setup.epsg->GetBaseGeographicCRS();
    const Domain::EPSG::Projection* projection = setup.epsg->GetProjection();
    const Domain::PreplotLineSegment& segment = setup.segment;
    for (auto _ : state) {
        double checksum = 0.0;
        for (int s = 0; s < SegmentCount; ++s) {
            // Each distance is measured from the segment's start, 25 m for k = 1 up to 25,000 m
            // for k = 1000, so no error builds up from point to point.
            for (int k = 1; k <= PointsPerSegment; ++k) {
                double lat = 0.0, lon = 0.0, back = 0.0, e = 0.0, n = 0.0;
                Domain::EPSG::GeodeticDirect(geographicCRS, segment.lat1, segment.lon1, k * Interval, segment.for_az,
                                             lat, lon, back);
                projection->GeogToGrid(lat, lon, e, n);
                checksum += e;
            }
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * SegmentCount * PointsPerSegment);
}

BENCHMARK(BM_ComputeShotPointEllipsoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGeodeticDirectGeogToGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
