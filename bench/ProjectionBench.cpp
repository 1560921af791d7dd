// Throughput of the projections, the geocentric conversion and the NTv2 grid
// shift against PROJ on the same 1,000,000 points. Before timing, the program
// checks that both agree to a millimetre and prints the largest disagreement
// of each operation.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "bench/BenchPoints.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/NTv2Transformation.h"
#include "domain/epsg/operations/Projection.h"

namespace {

using Domain::EPSG::EllipsoidShape;
using Domain::EPSG::Projection;
using Domain::EPSG::ProjectionDefinition;

using Bench::Deg;
using Bench::PointCount;

// Times our coordinate operations and PROJ's over the same random points, after comparing their
// results. An accessor such as TM or Geocentric builds its Operation on first call and keeps it,
// so the checks and the benchmarks share one set of points and one PJ. The lat, lon and h inputs
// stay as generated, while E, N and Z are scratch space that several benchmarks overwrite, so a
// run that reads them must fill them first. BETA2007 comes before NTv2, which takes its PJ from
// there and may only be used when the grid is usable. The main function runs the checks, then the
// benchmarks, and returns the outcome of the checks as the exit code.
struct PointSet : Bench::GeographicPoints {
    std::vector<double> E, N;  // grid metres, or geocentric X and Y
    std::vector<double> Z;
};

// One operation as both sides see it. The projection is null for NTv2 as well, so only TM and LCC
// may be passed to ForwardProjection, InverseProjection and CheckProjection, which use it without
// a test.
struct Operation {
    const char* name;
    std::unique_ptr<Projection> projection;  // null for the geocentric conversion
    PJ* proj = nullptr;
    PointSet points;
};

EllipsoidShape Shape(double a, double rf)
{
    EllipsoidShape shape;
    std::string error;
    EllipsoidShape::FromInverseFlattening(a, rf, shape, error);
    return shape;
}

// The limits are in degrees, but the points go to both libraries as radians. The output arrays get
// their full size here so that the timed loops can write by index without allocating.
PointSet MakePoints(double latMin, double latMax, double lonMin, double lonMax)
{
    PointSet set;
    Bench::FillRandomPoints(set, latMin, latMax, lonMin, lonMax, -100.0, 3000.0);
    set.E.resize(PointCount);
    set.N.resize(PointCount);
    set.Z.resize(PointCount);
    return set;
}

// Parameters are pairs of EPSG parameter code and value, with angles already in radians. A failure
// ends the program with exit code 1, so callers never get a null pointer.
std::unique_ptr<Projection> MakeProjection(int method, const EllipsoidShape& shape,
                                           std::vector<std::pair<int, double>> parameters)
{
    ProjectionDefinition definition;
    definition.methodCode = method;
    definition.ellipsoid = shape;
    definition.parameters = std::move(parameters);
    std::string error;
    auto projection = Projection::Create(definition, error);
    if (!projection) {
        std::fprintf(stderr, "projection not created: %s\n", error.c_str());
        std::exit(1);
    }
    return projection;
}

// Ends the program on failure, as MakeProjection does. The grid shift does not come through here,
// because a missing grid should only skip its benchmarks.
PJ* MakeProj(const char* definition)
{
    PJ* pj = proj_create(PJ_DEFAULT_CTX, definition);
    if (!pj) {
        std::fprintf(stderr, "PROJ could not create %s\n", definition);
        std::exit(1);
    }
    return pj;
}

Operation& TM()
{
    // The two definitions must describe the same projection, or the check in main fails: 8802
    // pairs with +lon_0, 8805 with +k, 8806 with +x_0. The points reach 3 degrees to either side
    // of the central meridian.
    static Operation op{"TransverseMercator",
                        MakeProjection(9807, Shape(6378137.0, 298.257223563),
                                       {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}}),
                        MakeProj("+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84"),
                        MakePoints(-80.0, 84.0, 0.0, 6.0)};
    return op;
}

Operation& LCC()
{
    // Here 8823 and 8824 pair with +lat_1 and +lat_2. The points go well beyond those parallels, 7
    // degrees south of -38 and 6 degrees north of -36, and 7 degrees to either side of longitude
    // 145.
    static Operation op{"Lambert2SP",
                        MakeProjection(9802, Shape(6378160.0, 298.25),
                                       {{8821, -37.0 * Deg}, {8822, 145.0 * Deg}, {8823, -36.0 * Deg},
                                        {8824, -38.0 * Deg}, {8826, 2500000.0}, {8827, 4500000.0}}),
                        MakeProj("+proj=lcc +lat_0=-37 +lon_0=145 +lat_1=-36 +lat_2=-38 +x_0=2500000 +y_0=4500000 "
                                 "+a=6378160 +rf=298.25"),
                        MakePoints(-45.0, -30.0, 138.0, 152.0)};
    return op;
}

const EllipsoidShape& WGS84()
{
    static const EllipsoidShape shape = Shape(6378137.0, 298.257223563);
    return shape;
}

Operation& Geocentric()
{
    // Latitudes stop at 89 degrees, short of the poles, where X, Y and Z no longer determine a
    // longitude.
    static Operation op{"Geocentric", nullptr, MakeProj("+proj=cart +ellps=WGS84"), MakePoints(-89.0, 89.0, -180.0, 180.0)};
    return op;
}

// The BETA2007 grid (DHDN to ETRS89 over Germany) of the NTv2 folder, shifted
// by our NTv2 operation in each direction and by PROJ's hgridshift reading the
// same file.
constexpr const char* NTv2GridName = "BETA2007.gsb";

std::string NTv2Folder()
{
    return Domain::EPSG::GetNTv2Folder(App::DefaultDatabasesFolder());
}

// The operation loads its grid itself; the store's factory is skipped here,
// so the bench needs no reference store.
class BenchNTv2 : public Domain::EPSG::NTv2_CoordinateTransformation {
public:
    // The base class is built from Definition() before this object exists, which is why that
    // function is static. Loading in the constructor means HasError can be asked as soon as the
    // object is made.
    explicit BenchNTv2(bool reverse)
        : NTv2_CoordinateTransformation(Definition(), reverse, NTv2Folder(), {NTv2GridName})
    {
        LoadParameters();
    }

private:
    static Domain::EPSG::TransformationDefinition Definition()
    {
        Domain::EPSG::TransformationDefinition definition;
        definition.methodCode = 9615;
        definition.methodName = "NTv2";
        definition.operationName = "DHDN to ETRS89 (BETA2007)";
        // One parameter entry is made but left at its defaults; the grid's file name reaches the
        // base class through the constructor's list instead.
        definition.parameters.resize(1);
        return definition;
    }
};

struct GridShift {
    GridShift()
    {
        const std::string folder = NTv2Folder();
        const char* paths[] = {folder.c_str()};
        // PROJ is given only the bare file name below, so the search path has to be set before
        // proj_create. It applies to the default context, which MakeProj uses too.
        proj_context_set_search_paths(PJ_DEFAULT_CTX, 1, paths);
        // The grid name is written out again here; if NTv2GridName changes, this string must
        // change with it.
        proj = proj_create(PJ_DEFAULT_CTX, "+proj=hgridshift +grids=BETA2007.gsb");
        // Both of our operations have loaded by now, since members are constructed before the
        // constructor's body runs. One failure among the three makes the whole set unusable,
        // because the comparison needs them all.
        usable = proj != nullptr && !forward.HasError() && !reverse.HasError();
        if (!usable)
            std::fprintf(stderr, "NTv2 benchmarks skipped: %s not usable in %s (%s)\n", NTv2GridName, folder.c_str(),
                         forward.HasError() ? forward.GetErrorText().c_str() : "PROJ");
    }

    BenchNTv2 forward{false};
    BenchNTv2 reverse{true};
    PJ* proj = nullptr;
    bool usable = false;
};

GridShift& BETA2007()
{
    static GridShift shift;
    return shift;
}

// Call only after testing BETA2007().usable: without the grid the PJ in this operation can be
// null. CheckNTv2, NTv2Shift and ProjNTv2 all test it first.
Operation& NTv2()
{
    static Operation op{"NTv2", nullptr, BETA2007().proj, MakePoints(47.2, 55.1, 5.7, 15.5)};
    return op;
}

// ---------------------------------------------------------------- Korvatel

void ForwardProjection(benchmark::State& state, Operation& (*get)())
{
    Operation& op = get();
    PointSet& p = op.points;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PointCount; ++i)
            op.projection->GeogToGridMetres(p.lat[i], p.lon[i], p.E[i], p.N[i]);
        benchmark::DoNotOptimize(p.E.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

void InverseProjection(benchmark::State& state, Operation& (*get)())
{
    Operation& op = get();
    PointSet& p = op.points;
    // Filled again outside the timing, because the benchmark may be run alone through a filter.
    // The results go to separate arrays, which leaves the shared input points intact for later
    // runs.
    for (std::size_t i = 0; i < PointCount; ++i)
        op.projection->GeogToGridMetres(p.lat[i], p.lon[i], p.E[i], p.N[i]);
    std::vector<double> lat(PointCount), lon(PointCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < PointCount; ++i)
            op.projection->GridToGeogMetres(p.E[i], p.N[i], lat[i], lon[i]);
        benchmark::DoNotOptimize(lat.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

void GeographicToGeocentric(benchmark::State& state)
{
    PointSet& p = Geocentric().points;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PointCount; ++i)
            Domain::EPSG::GeographicToGeocentric(WGS84(), 0.0, p.lat[i], p.lon[i], p.h[i], p.E[i], p.N[i], p.Z[i]);
        benchmark::DoNotOptimize(p.E.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

void GeocentricToGeographic(benchmark::State& state)
{
    PointSet& p = Geocentric().points;
    // E, N and Z serve here as X, Y and Z. They are computed afresh for the same reason as in
    // InverseProjection.
    for (std::size_t i = 0; i < PointCount; ++i)
        Domain::EPSG::GeographicToGeocentric(WGS84(), 0.0, p.lat[i], p.lon[i], p.h[i], p.E[i], p.N[i], p.Z[i]);
    std::vector<double> lat(PointCount), lon(PointCount), h(PointCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < PointCount; ++i)
            Domain::EPSG::GeocentricToGeographic(WGS84(), 0.0, p.E[i], p.N[i], p.Z[i], lat[i], lon[i], h[i]);
        benchmark::DoNotOptimize(lat.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

void NTv2Shift(benchmark::State& state, bool reverse)
{
    GridShift& shift = BETA2007();
    if (!shift.usable) {
        state.SkipWithError("grid not found");
        return;
    }
    PointSet& p = NTv2().points;
    const Domain::EPSG::CoordinateTransformation& transformation = reverse ? shift.reverse : shift.forward;
    std::vector<double> lat(PointCount), lon(PointCount);
    if (reverse) {
        // Start from our own forward result.
        for (std::size_t i = 0; i < PointCount; ++i)
            Domain::EPSG::CoordinateTransformation::TransformPoint(&shift.forward, p.lat[i], p.lon[i], p.E[i], p.N[i]);
    }
    // Both branches name existing vectors, so these references bind to them directly and nothing
    // is copied.
    const std::vector<double>& inLat = reverse ? p.E : p.lat;
    const std::vector<double>& inLon = reverse ? p.N : p.lon;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PointCount; ++i)
            Domain::EPSG::CoordinateTransformation::TransformPoint(&transformation, inLat[i], inLon[i], lat[i], lon[i]);
        benchmark::DoNotOptimize(lat.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

// ---------------------------------------------------------------- PROJ

// PROJ converts in place; each timed pass starts from a fresh copy of the input.
void Proj(benchmark::State& state, Operation& (*get)(), PJ_DIRECTION direction, bool threeD)
{
    Operation& op = get();
    PointSet& p = op.points;
    std::vector<double> x(PointCount), y(PointCount), z(PointCount);
    std::vector<double> inX(PointCount), inY(PointCount), inZ(PointCount);
    if (direction == PJ_FWD) {
        // PROJ takes longitude first, so x is the longitude and y the latitude.
        inX = p.lon;
        inY = p.lat;
        inZ = p.h;
    } else {
        // Start from PROJ's own forward result.
        x = p.lon;
        y = p.lat;
        z = p.h;
        // The arrays are tightly packed, hence a step of sizeof(double). For a 2D operation z is
        // passed as null with a count of 0, and time is left out in the same way.
        proj_trans_generic(op.proj, PJ_FWD, x.data(), sizeof(double), PointCount, y.data(), sizeof(double),
                           PointCount, threeD ? z.data() : nullptr, sizeof(double), threeD ? PointCount : 0, nullptr,
                           0, 0);
        inX = x;
        inY = y;
        inZ = z;
    }
    for (auto _ : state) {
        // Without the fresh copy the second pass would convert the results of the first. Copying
        // three arrays of 1,000,000 doubles moves 24 MB, so it is kept out of the timing.
        state.PauseTiming();
        std::memcpy(x.data(), inX.data(), PointCount * sizeof(double));
        std::memcpy(y.data(), inY.data(), PointCount * sizeof(double));
        std::memcpy(z.data(), inZ.data(), PointCount * sizeof(double));
        state.ResumeTiming();
        proj_trans_generic(op.proj, direction, x.data(), sizeof(double), PointCount, y.data(), sizeof(double),
                           PointCount, threeD ? z.data() : nullptr, sizeof(double), threeD ? PointCount : 0, nullptr,
                           0, 0);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PointCount));
}

void ProjNTv2(benchmark::State& state, PJ_DIRECTION direction)
{
    // The test has to come before Proj, which calls NTv2 and uses its PJ unchecked.
    if (!BETA2007().usable) {
        state.SkipWithError("grid not found");
        return;
    }
    Proj(state, &NTv2, direction, false);
}

// ---------------------------------------------------------------- agreement

bool CheckProjection(Operation& op)
{
    PointSet& p = op.points;
    double worstForward = 0.0;
    double worstInverse = 0.0;
    std::size_t failures = 0;
    // Every seventh point is compared, 142,858 of the 1,000,000, which keeps the start-up short
    // while still covering the whole area.
    for (std::size_t i = 0; i < PointCount; i += 7) {
        double E = 0, N = 0, lat = 0, lon = 0;
        if (!op.projection->GeogToGridMetres(p.lat[i], p.lon[i], E, N)) {
            ++failures;
            continue;
        }
        PJ_COORD c = proj_coord(p.lon[i], p.lat[i], 0, 0);
        PJ_COORD grid = proj_trans(op.proj, PJ_FWD, c);
        // When PROJ fails on a point it returns infinite coordinates. The difference then becomes
        // infinite too, and the check fails without a separate test.
        worstForward = std::max(worstForward, std::hypot(grid.xy.x - E, grid.xy.y - N));
        if (!op.projection->GridToGeogMetres(E, N, lat, lon)) {
            ++failures;
            continue;
        }
        // Both inverses start from our own E and N, so a difference in the forward results does
        // not leak into this figure.
        PJ_COORD geo = proj_trans(op.proj, PJ_INV, proj_coord(E, N, 0, 0));
        const double a = op.projection->GetEllipsoid().a;
        // Turns an angular difference into metres on the ground: the longitude part shrinks with
        // cos(lat), and the radius scales the rest. The 0.001 m limit is thus about 1.6e-10
        // radians of latitude.
        worstInverse = std::max(worstInverse, a * std::hypot(geo.lp.phi - lat, (geo.lp.lam - lon) * std::cos(lat)));
    }
    std::printf("%-20s largest difference from PROJ: forward %.6f m, inverse %.6f m, failures %zu\n", op.name,
                worstForward, worstInverse, failures);
    return worstForward < 0.001 && worstInverse < 0.001 && failures == 0;
}

bool CheckGeocentric()
{
    PointSet& p = Geocentric().points;
    double worstForward = 0.0;
    double worstInverse = 0.0;
    for (std::size_t i = 0; i < PointCount; i += 7) {
        double X = 0, Y = 0, Z = 0, lat = 0, lon = 0, h = 0;
        Domain::EPSG::GeographicToGeocentric(WGS84(), 0.0, p.lat[i], p.lon[i], p.h[i], X, Y, Z);
        PJ_COORD xyz = proj_trans(Geocentric().proj, PJ_FWD, proj_coord(p.lon[i], p.lat[i], p.h[i], 0));
        // The nested hypot gives the straight-line distance in three dimensions.
        worstForward = std::max(worstForward, std::hypot(std::hypot(xyz.xyz.x - X, xyz.xyz.y - Y), xyz.xyz.z - Z));
        Domain::EPSG::GeocentricToGeographic(WGS84(), 0.0, X, Y, Z, lat, lon, h);
        PJ_COORD geo = proj_trans(Geocentric().proj, PJ_INV, proj_coord(X, Y, Z, 0));
        const double ground = WGS84().a * std::hypot(geo.lpz.phi - lat, (geo.lpz.lam - lon) * std::cos(lat));
        // Ground distance and height difference are combined, so an error in either one can break
        // the millimetre limit.
        worstInverse = std::max(worstInverse, std::hypot(ground, geo.lpz.z - h));
    }
    std::printf("%-20s largest difference from PROJ: forward %.6f m, inverse %.6f m\n", "Geocentric", worstForward,
                worstInverse);
    return worstForward < 0.001 && worstInverse < 0.001;
}

bool CheckNTv2()
{
    GridShift& shift = BETA2007();
    // A missing grid counts as agreement, so it neither prints the warning nor changes the exit
    // code.
    if (!shift.usable)
        return true;
    PointSet& p = NTv2().points;
    double worstForward = 0.0;
    double worstInverse = 0.0;
    std::size_t failures = 0;
    // Serves only to turn radians into metres for the report; the shift itself does not use it.
    const double a = WGS84().a;
    for (std::size_t i = 0; i < PointCount; i += 7) {
        double lat = 0, lon = 0, backLat = 0, backLon = 0;
        // The reverse shift takes our forward result and is not tried when the forward one fails,
        // so a point adds at most one failure.
        if (!Domain::EPSG::CoordinateTransformation::TransformPoint(&shift.forward, p.lat[i], p.lon[i], lat, lon) ||
            !Domain::EPSG::CoordinateTransformation::TransformPoint(&shift.reverse, lat, lon, backLat, backLon)) {
            ++failures;
            continue;
        }
        PJ_COORD shifted = proj_trans(shift.proj, PJ_FWD, proj_coord(p.lon[i], p.lat[i], 0, 0));
        worstForward =
            std::max(worstForward, a * std::hypot(shifted.lp.phi - lat, (shifted.lp.lam - lon) * std::cos(lat)));
        // PROJ's inverse also starts from our shifted point, so both sides undo the same position.
        PJ_COORD back = proj_trans(shift.proj, PJ_INV, proj_coord(lon, lat, 0, 0));
        worstInverse =
            std::max(worstInverse, a * std::hypot(back.lp.phi - backLat, (back.lp.lam - backLon) * std::cos(lat)));
    }
    std::printf("%-20s largest difference from PROJ: forward %.6f m, inverse %.6f m, failures %zu\n", "NTv2 BETA2007",
                worstForward, worstInverse, failures);
    return worstForward < 0.001 && worstInverse < 0.001 && failures == 0;
}

}  // namespace

// The accessor is passed by address, not called. Registration happens before main, and building a
// million points and the PJ there would come before the checks.
BENCHMARK_CAPTURE(ForwardProjection, TransverseMercator, &TM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Proj, TransverseMercatorForward, &TM, PJ_FWD, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InverseProjection, TransverseMercator, &TM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Proj, TransverseMercatorInverse, &TM, PJ_INV, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ForwardProjection, Lambert2SP, &LCC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Proj, Lambert2SPForward, &LCC, PJ_FWD, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InverseProjection, Lambert2SP, &LCC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Proj, Lambert2SPInverse, &LCC, PJ_INV, false)->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicToGeocentric)->Unit(benchmark::kMillisecond);
// The last argument passes heights to PROJ as well; the projections and the grid shift run with it
// false, in two dimensions.
BENCHMARK_CAPTURE(Proj, GeographicToGeocentric, &Geocentric, PJ_FWD, true)->Unit(benchmark::kMillisecond);
BENCHMARK(GeocentricToGeographic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Proj, GeocentricToGeographic, &Geocentric, PJ_INV, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NTv2Shift, BETA2007Forward, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProjNTv2, BETA2007Forward, PJ_FWD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NTv2Shift, BETA2007Inverse, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProjNTv2, BETA2007Inverse, PJ_INV)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The single & evaluates every operand, where && would stop at the first failure and leave the
    // remaining differences unprinted. The checks also build the shared operations before a
    // benchmark first needs them.
    const bool agree = CheckProjection(TM()) & CheckProjection(LCC()) & CheckGeocentric() & CheckNTv2();
    if (!agree)
        std::printf("WARNING: results differ from PROJ by more than 1 mm\n");
    // Initialize takes out the flags the library knows, and whatever remains is reported as
    // unrecognized and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The benchmarks run even after a disagreement, and the exit code 2 then tells a calling
    // script about it.
    return agree ? 0 : 2;
}
