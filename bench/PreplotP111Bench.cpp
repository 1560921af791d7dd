// The P1/11 preplot writer against its plain-I/O baseline in the same run: one
// million N1,1 records (1000 lines of 1000 shot points, the entities made by the
// writer beforehand) written through Domain::ExportPx11 into a text stream,
// against a buffered fwrite loop writing the same bytes. Beside them: the making
// of those entities by the writer (shot point stepping included), and the whole
// file as the writer writes it, line by line. The write should run at half the
// baseline's rate or better. The lines lie in UTM zone 31N of the reference EPSG
// store the set-up built; without it the points have no latitudes and longitudes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/StreamWriter.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/formats/PreplotP111FileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/export/ExportPx11.h"
#include "domain/px11/header/Px11EntitiesP1.h"

namespace {

constexpr int LineCount = 1000;
constexpr int PointsPerLine = 1000;

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Opens the reference store and sets up CRS 32631 on it. On every failure path epsg stays or
// becomes null, and that null is what Bundle() tests; a store may still be held then.
struct Geodetics {
    Geodetics()
    {
        const std::string storePath = App::DefaultDatabasesFolder() + "/EPSG/epsg_v10.db";
        if (!std::filesystem::exists(storePath))
            return;
        store = Domain::EPSG::EPSG_DB::OpenReference(storePath, App::DefaultDatabasesFolder());
        if (store->HasError())
            return;
        epsg = std::make_unique<Domain::EPSG::EPSG_ModuleData>(32631, App::DefaultDatabasesFolder());
        // The working store must be set before the CRS is initialised, and the short circuit skips
        // the second step when the first fails.
        if (!epsg->SetWorkingDB(store.get()) || !epsg->InitialiseCRS())
            epsg.reset();
    }
    // Declared before epsg, which was given a raw pointer to it: members are destroyed in reverse
    // order, so epsg goes first.
    std::unique_ptr<Domain::EPSG::EPSG_DB> store;
    std::unique_ptr<Domain::EPSG::EPSG_ModuleData> epsg;
};

Geodetics& ReferenceGeodetics()
{
    static Geodetics geodetics;
    return geodetics;
}

// Lines 50 m apart, a shot point every 12.5 m, every shot point written.
const Domain::PreplotFileWriterData& Bundle()
{
    static const std::unique_ptr<Domain::PreplotFileWriterData> data = [] {
        Domain::KorvatelProject project;
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 12.5;
        project.shot_points.output_interval = 1;
        project.shot_points.record_type = Domain::OutputRecordType::Vessel;
        auto bundle = std::make_unique<Domain::PreplotFileWriterData>(project, "");
        // Borrowed, not owned. ReferenceGeodetics() finishes its static object while this bundle
        // is still being made, so at exit the bundle is destroyed before the geodetics it points
        // to.
        bundle->epsg = ReferenceGeodetics().epsg.get();
        const Domain::EPSG::Projection* projection = bundle->epsg ? bundle->epsg->GetProjection() : nullptr;
        for (int k = 0; k < LineCount; ++k) {
            Domain::PreplotLineSegment segment;
            segment.fsp = 1001.0;
            // The last number lies 1000 steps past the first (1001 to 2001), and N2 lies the same
            // number of intervals north, 1000 x 12.5 = 12,500 m. Keep the two in step, or the
            // numbers no longer match the distance along the line.
            segment.lsp = 1001.0 + PointsPerLine;
            segment.E1 = 500000.0 + k * 50.0;
            segment.N1 = 6000000.0;
            segment.E2 = segment.E1;
            segment.N2 = segment.N1 + PointsPerLine * 12.5;
            // Without a projection the latitudes and longitudes are left unset and the grid
            // coordinates stand alone.
            if (projection) {
                projection->GridToGeog(segment.E1, segment.N1, segment.lat1, segment.lon1);
                projection->GridToGeog(segment.E2, segment.N2, segment.lat2, segment.lon2);
            }
            Domain::PreplotLine line;
            line.name = std::to_string(1000 + k);
            line.segments = {segment};
            bundle->sailLines.push_back(line);
        }
        return bundle;
    }();
    return *data;
}

// The N1,1 entities of every line, as the writer makes them.
const std::vector<Domain::Px11::P1_PreplotLine_SinglePositionRecord>& Positions()
{
    static const std::vector<Domain::Px11::P1_PreplotLine_SinglePositionRecord> positions = [] {
        Domain::PreplotP111FileWriter writer(Bundle(), nullptr);
        // The writer appends to singlePositions, so without a clear between calls it gathers the
        // entities of all 1000 lines. Line numbers passed to it start at 1.
        for (int k = 0; k < LineCount; ++k)
            writer.AddLinePositions(k + 1, Bundle().sailLines[k]);
        return writer.singlePositions;
    }();
    return positions;
}

// Used both for the timed export and for the bytes of the baseline, so the two write the same
// content. The result of Close is the only sign of failure, and the caller removes the file.
bool WritePositions(const std::string& path)
{
    App::TextStreamWriter stream(path);
    Domain::ExportPx11 writer(path);
    writer.WriteP1PreplotSinglePositions(Positions(), stream);
    return writer.Close(stream);
}

// The bytes of each line the writer makes, with its CR LF.
const std::vector<std::string>& WrittenLines()
{
    static const std::vector<std::string> lines = [] {
        const std::string path = TempPath("korvatel-bench-p111-lines.P111");
        WritePositions(path);
        // Binary mode keeps the CR LF pairs as they are in the file, so the baseline's byte count
        // is the true one.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> result;
        // Cuts after each line feed and keeps it: "AB\r\nC\r\n" gives pieces of 4 and 3 bytes, the
        // second starting at 4. Bytes after a last line feed would be dropped.
        for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(bytes.substr(start, end + 1 - start));
        std::filesystem::remove(path);
        return result;
    }();
    return lines;
}

void BM_FwriteLoop(benchmark::State& state)
{
    const auto& lines = WrittenLines();
    const std::string path = TempPath("korvatel-bench-p111-fwrite.P111");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // Reset for each pass, so after the loop it holds the size of one file, which is then
        // multiplied by the iterations.
        bytes = 0;
        for (const std::string& line : lines)
            bytes += std::fwrite(line.data(), 1, line.size(), out);
        // Flushes the stdio buffer within the timed loop, so the last block is counted too.
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    std::filesystem::remove(path);
}

void BM_ExportSinglePositions(benchmark::State& state)
{
    // Fetched before the loop so that making the entities is not timed; BM_MakeSinglePositions
    // measures that part.
    const auto& positions = Positions();
    const std::string path = TempPath("korvatel-bench-p111-export.P111");
    for (auto _ : state) {
        if (!WritePositions(path)) {
            state.SkipWithError("the N1,1 records could not be written");
            break;
        }
    }
    // The size comes from the file the last pass left, so it must be read before the file is
    // removed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
    std::filesystem::remove(path);
}

void BM_MakeSinglePositions(benchmark::State& state)
{
    const Domain::PreplotFileWriterData& data = Bundle();
    std::size_t made = 0;
    for (auto _ : state) {
        Domain::PreplotP111FileWriter writer(data, nullptr);
        made = 0;
        for (int k = 0; k < LineCount; ++k) {
            // Clearing keeps the vector's capacity, so later lines reuse the memory and only one
            // line's entities are held at a time. It also makes the size added below that of this
            // line alone.
            writer.singlePositions.clear();
            writer.AddLinePositions(k + 1, data.sailLines[k]);
            made += writer.singlePositions.size();
        }
        benchmark::DoNotOptimize(writer.singlePositions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(made));
}

void BM_P111WriterWrite(benchmark::State& state)
{
    const Domain::PreplotFileWriterData& data = Bundle();
    const std::string base = TempPath("korvatel-bench-p111-writer");
    for (auto _ : state) {
        Domain::PreplotP111FileWriter writer(data, nullptr);
        writer.Write(base, data.sailLines, 0);
        if (writer.HasErrors()) {
            // front() needs a non-empty list, which HasErrors() has just shown.
            state.SkipWithError(writer.GetErrors().front().c_str());
            break;
        }
    }
    // Takes its count from Positions(), as BM_ExportSinglePositions does, so their item rates
    // compare. If this is the first call, the entities are made here, after the timing has ended.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Positions().size()));
    std::filesystem::remove(base + ".P111");
}

BENCHMARK(BM_FwriteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSinglePositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSinglePositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P111WriterWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
