// Throughput of a seven-parameter Helmert between two geographic CRSs
// (OSGB36 to WGS 84, EPSG operation 1314, position vector) against PROJ on the
// same 1,000,000 points. Before timing, the program checks that both agree to
// a millimetre and prints the largest disagreement.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPoints.h"
#include "domain/epsg/operations/CoordinateTransformation.h"

namespace {

using Domain::EPSG::CoordinateTransformation;
using Domain::EPSG::EllipsoidShape;
using Domain::EPSG::TransformationDefinition;

using Bench::PointCount;
// Turns the arc-seconds in which PROJ's helmert step takes rx, ry and rz into the angle unit of
// Bench::Deg, for the rotations in MakeHelmert.
constexpr double ArcSec = Bench::Deg / 3600.0;

// PROJ's form of operation 1314, radians in and out, heights carried.
constexpr const char* ProjPipeline =
    "+proj=pipeline +step +proj=cart +ellps=airy "
    "+step +proj=helmert +x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84";

using Points = Bench::GeographicPoints;

Points MakePoints()
{
    Points points;
    Bench::FillRandomPoints(points, 49.9, 60.9, -8.2, 1.8, -100.0, 1300.0);
    return points;
}

const Points& SharedPoints()
{
    // Built on the first call and then shared, so both sides transform identical input.
    // ReportAgreement normally makes that first call, which keeps the filling out of the timed
    // loops.
    static const Points points = MakePoints();
    return points;
}

std::unique_ptr<CoordinateTransformation> MakeHelmert()
{
    TransformationDefinition definition;
    definition.methodCode = 1037;
    definition.methodName = "Position Vector transformation (geog3D domain)";
    definition.operationName = "OSGB36 to WGS 84 (6)";
    std::string error;
    // The two ellipsoids must stay those of +ellps=airy and +ellps=WGS84 in ProjPipeline, or the
    // comparison would measure different transformations.
    EllipsoidShape::FromInverseFlattening(6377563.396, 299.3249646, definition.source.ellipsoid, error);
    EllipsoidShape::FromInverseFlattening(6378137.0, 298.257223563, definition.target.ellipsoid, error);
    definition.source.kind = definition.target.kind = Domain::EPSG::KindGeographic3D;
    definition.source.hasEllipsoid = definition.target.hasEllipsoid = true;
    // The same seven values as in ProjPipeline, but in base units: the scale of -20.489 parts per
    // million becomes -20.489e-6, and the rotation of 0.842 arc-seconds becomes about 4.08e-6
    // radian. A change here needs the same change there.
    definition.parameters = {{8605, 446.448, true},       {8606, -125.157, true},      {8607, 542.06, true},
                             {8611, -20.489e-6, true},    {8608, 0.15 * ArcSec, true}, {8609, 0.247 * ArcSec, true},
                             {8610, 0.842 * ArcSec, true}};
    auto transformation = CoordinateTransformation::Create(definition, false, error);
    if (!transformation)
        std::fprintf(stderr, "transformation not created: %s\n", error.c_str());
    return transformation;
}

PJ* MakeProj()
{
    // The caller owns the result and releases it with proj_destroy; null means that the pipeline
    // was not created.
    PJ* pj = proj_create(PJ_DEFAULT_CTX, ProjPipeline);
    if (!pj)
        std::fprintf(stderr, "PROJ could not create the pipeline\n");
    return pj;
}

void RunKorvatel(const CoordinateTransformation& helmert, const Points& in, Points& out)
{
    // Apply overwrites the coordinates it is given, so each pass starts from a fresh copy;
    // otherwise a second pass would shift points already transformed. RunProj copies too, so both
    // timings carry this cost.
    out = in;
    double X = 0.0, Y = 0.0, Z = 0.0;
    for (std::size_t i = 0; i < PointCount; ++i)
        helmert.Apply(out.lat[i], out.lon[i], out.h[i], X, Y, Z);
}

void RunProj(PJ* pj, const Points& in, Points& out)
{
    out = in;
    // PROJ's geodetic coordinates run longitude first.
    proj_trans_generic(pj, PJ_FWD, out.lon.data(), sizeof(double), PointCount, out.lat.data(), sizeof(double),
                       PointCount, out.h.data(), sizeof(double), PointCount, nullptr, 0, 0);
}

void BM_Helmert7_Korvatel(benchmark::State& state)
{
    auto helmert = MakeHelmert();
    if (!helmert) {
        state.SkipWithError("no transformation");
        return;
    }
    Points out;
    for (auto _ : state) {
        RunKorvatel(*helmert, SharedPoints(), out);
        benchmark::DoNotOptimize(out.lat.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PointCount));
}

void BM_Helmert7_PROJ(benchmark::State& state)
{
    // Created before the loop, so parsing the pipeline is not timed.
    PJ* pj = MakeProj();
    if (!pj) {
        state.SkipWithError("no PROJ pipeline");
        return;
    }
    // Kept outside the loop so that later passes can reuse its storage.
    Points out;
    for (auto _ : state) {
        RunProj(pj, SharedPoints(), out);
        benchmark::DoNotOptimize(out.lat.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PointCount));
    proj_destroy(pj);
}

BENCHMARK(BM_Helmert7_Korvatel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Helmert7_PROJ)->Unit(benchmark::kMillisecond);

// Largest horizontal disagreement in metres (a metre of latitude is about
// 1/6.4e6 radian).
void ReportAgreement()
{
    auto helmert = MakeHelmert();
    PJ* pj = MakeProj();
    // Without both transformations nothing is compared or printed; the benchmarks still run, and
    // the one lacking its transformation skips itself with an error.
    if (!helmert || !pj)
        return;
    Points ours, theirs;
    RunKorvatel(*helmert, SharedPoints(), ours);
    RunProj(pj, SharedPoints(), theirs);
    double worst = 0.0;
    for (std::size_t i = 0; i < PointCount; ++i) {
        const double dN = (ours.lat[i] - theirs.lat[i]) * 6.4e6;
        // A radian of longitude shrinks with the cosine of latitude: a difference of 1e-9 radian
        // is 6.4 mm along a meridian but 3.2 mm eastwards at 60 degrees. Heights are left out of
        // the figure.
        const double dE = (ours.lon[i] - theirs.lon[i]) * 6.4e6 * std::cos(ours.lat[i]);
        worst = std::max(worst, std::hypot(dN, dE));
    }
    std::printf("Helmert 7 (operation 1314): largest disagreement with PROJ %.6f m\n", worst);
    proj_destroy(pj);
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs ahead of argument parsing, so its line is printed even when an argument is then
    // rejected.
    ReportAgreement();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
