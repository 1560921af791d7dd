// Shapefile reading and writing against the bare shapelib loops that do the same work:
// - reading a generated polygon file of 1,000,000 vertices (1,000 rings of 1,000) with
//   ShapeFileReader::Read against a loop of SHPReadObject that touches every vertex;
// - writing 1,000,000 point-M shapes with one P1 point row each through ShapeFileWriter
//   against SHPCreateObject/SHPWriteObject and the DBFWrite...Attribute calls.
// Compare each pair's times in the same run.

#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

namespace {

using namespace App::Shapefiles;

// 1,000 rings of 1,000 vertices make the 1,000,000 items that both reading benchmarks report for
// each iteration.
constexpr int RingCount = 1000;
constexpr int RingVertices = 1000;
constexpr int PointCount = 1000000;

// The static initialiser makes the folder on the first call and later calls return the same path.
// The process id in the name keeps two runs at the same time apart.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("korvatel-shapefile-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The file is generated once and shared by both reading benchmarks. They call this before their
// timed loops, so whichever runs first does not have the generation in its time.
std::string PolygonFile() {
    static const std::string path = [] {
        const std::string file = (Folder() / "polygons.shp").string();
        SHPHandle handle = SHPCreate(file.c_str(), SHPT_POLYGON);
        std::vector<double> x(RingVertices), y(RingVertices);
        for (int ring = 0; ring < RingCount; ++ring) {
            // Only 999 points are computed, evenly spread over the circle. The last element is
            // left for the closing point.
            for (int i = 0; i < RingVertices - 1; ++i) {
                // The minus sign makes the ring run clockwise, the direction the shapefile format
                // uses for outer rings.
                const double angle = -2.0 * M_PI * i / (RingVertices - 1);
                // Centres lie 1000 apart with a radius of 400, so neighbouring rings never touch:
                // ring 0 spans 499600 to 500400 and ring 1 starts at 500600.
                x[i] = 500000.0 + ring * 1000.0 + 400.0 * std::cos(angle);
                y[i] = 6000000.0 + 400.0 * std::sin(angle);
            }
            // Copying the first point closes the ring exactly. Computing it again at a full turn
            // could differ in the last bits.
            x.back() = x.front();
            y.back() = y.front();
            SHPObject* object = SHPCreateSimpleObject(SHPT_POLYGON, RingVertices, x.data(), y.data(), nullptr);
            // Shape number -1 tells shapelib to append.
            SHPWriteObject(handle, -1, object);
            SHPDestroyObject(object);
        }
        SHPClose(handle);
        return file;
    }();
    return path;
}

void BM_ReadPolygons_BareShapelib(benchmark::State& state) {
    const std::string path = PolygonFile();
    for (auto _ : state) {
        SHPHandle handle = SHPOpen(path.c_str(), "rb");
        int count = 0;
        SHPGetInfo(handle, &count, nullptr, nullptr, nullptr);
        double sum = 0.0;
        for (int i = 0; i < count; ++i) {
            SHPObject* object = SHPReadObject(handle, i);
            // Summing both coordinates touches every vertex, and DoNotOptimize on the sum below
            // keeps the compiler from dropping the loop.
            for (int v = 0; v < object->nVertices; ++v) sum += object->padfX[v] + object->padfY[v];
            SHPDestroyObject(object);
        }
        SHPClose(handle);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RingCount * RingVertices);
}

void BM_ReadPolygons_ShapeFileReader(benchmark::State& state) {
    const std::string path = PolygonFile();
    for (auto _ : state) {
        // A new reader for each iteration makes every pass open and load the file again, as the
        // bare loop does.
        ShapeFileReader reader(path, extent_struct{});
        reader.Read();
        benchmark::DoNotOptimize(reader.polygons.data());
    }
    state.SetItemsProcessed(state.iterations() * RingCount * RingVertices);
}

void BM_WritePointsAndRows_BareShapelib(benchmark::State& state) {
    const std::string path = (Folder() / "bare.shp").string();
    const std::string dbfPath = (Folder() / "bare.dbf").string();
    for (auto _ : state) {
        SHPHandle shapes = SHPCreate(path.c_str(), SHPT_POINTM);
        DBFHandle table = DBFCreate(dbfPath.c_str());
        const struct {
            // The order of this table sets the field numbers 0 to 12 used in the writes below.
            // Widths include the decimal point: the last SP value, 1000999.000, takes exactly the
            // 11 characters of its column.
            const char* name;
            DBFFieldType type;
            int width, decimals;
        } columns[] = {{"Record", FTString, 1, 0},    {"LineName", FTString, 12, 0}, {"VesselID", FTInteger, 1, 0},
                       {"SourceID", FTInteger, 1, 0}, {"OtherID", FTString, 1, 0},   {"SP", FTDouble, 11, 3},
                       {"Latitude", FTString, 12, 0}, {"Longitude", FTString, 13, 0}, {"Easting", FTDouble, 11, 1},
                       {"Northing", FTDouble, 11, 1}, {"WaterDepth", FTDouble, 6, 1}, {"DayofYear", FTInteger, 3, 0},
                       {"Time", FTString, 8, 0}};
        for (const auto& column : columns) DBFAddField(table, column.name, column.type, column.width, column.decimals);
        for (int i = 0; i < PointCount; ++i) {
            // The values move with i so that rows differ: the last point has x = 899999.5 and m =
            // 1000999.
            double x = 400000.0 + i * 0.5, y = 6000000.0, z = 0.0, m = 1000.0 + i;
            // A single point has no parts, hence the zero and the two null part arrays. Shapelib
            // copies the coordinates, so the locals may go out of scope after each pass.
            SHPObject* object = SHPCreateObject(SHPT_POINTM, i, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
            // Appending in step with i gives the shape the same number as its attribute row, which
            // is what ties the two files together.
            SHPWriteObject(shapes, -1, object);
            SHPDestroyObject(object);
            DBFWriteStringAttribute(table, i, 0, "S");
            DBFWriteStringAttribute(table, i, 1, "L1001");
            DBFWriteIntegerAttribute(table, i, 2, 1);
            DBFWriteIntegerAttribute(table, i, 3, 2);
            DBFWriteStringAttribute(table, i, 4, "1");
            DBFWriteDoubleAttribute(table, i, 5, m);
            DBFWriteStringAttribute(table, i, 6, "571005.12N");
            DBFWriteStringAttribute(table, i, 7, "0020304.56W");
            DBFWriteDoubleAttribute(table, i, 8, x);
            DBFWriteDoubleAttribute(table, i, 9, y);
            DBFWriteDoubleAttribute(table, i, 10, 123.4);
            DBFWriteIntegerAttribute(table, i, 11, 350);
            DBFWriteStringAttribute(table, i, 12, "12:34:56");
        }
        // Both files are closed inside the timed loop, so the header updates and buffered data
        // written at closing count towards the time.
        SHPClose(shapes);
        DBFClose(table);
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void BM_WritePointsAndRows_ShapeFileWriter(benchmark::State& state) {
    const std::string path = (Folder() / "writer.shp").string();
    for (auto _ : state) {
        ShapeFileWriter writer(path, 1, 1);
        writer.CreateAttributeTable(ShapeFileWriter::P1PointLayout, true, false);
        DBRecordP1Point record;
        // The fields that stay the same for all points are set once. Only SP and Easting change in
        // the loop, to the same values that the bare loop writes.
        record.Record = "S";
        record.LineName = "L1001";
        record.VesselID = 1;
        record.SourceID = 2;
        record.OtherID = "1";
        record.Latitude = "571005.12N";
        record.Longitude = "0020304.56W";
        record.Northing = 6000000.0;
        record.WaterDepth = 123.4;
        record.DayofYear = 350;
        record.Time = "12:34:56";
        for (int i = 0; i < PointCount; ++i) {
            const shPoint_struct point{400000.0 + i * 0.5, 6000000.0, 0.0, 1000.0 + i};
            writer.WritePoint(i, point);
            record.SP = point.m;
            record.Easting = point.x;
            writer.WriteP1PointRecord(i, record);
        }
        // Closing is timed here too, to match the bare loop.
        writer.Close();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

}  // namespace

BENCHMARK(BM_ReadPolygons_BareShapelib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadPolygons_ShapeFileReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The writing pair runs a fixed three passes, each of a million shapes and rows, while the reading
// pair repeats for at least two seconds.
BENCHMARK(BM_WritePointsAndRows_BareShapelib)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePointsAndRows_ShapeFileWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// A hand-written main replaces BENCHMARK_MAIN so that the folder can be removed after the last
// benchmark. Removing it earlier would take away the polygon file that the reading benchmarks
// share.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
