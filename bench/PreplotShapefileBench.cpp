// The preplot shapefile writer against its bare-shapelib baseline in the same run: a
// point-M file of one million shot points (1000 lines of 1000 shot points, every shot
// point written, a label every 10th) with one P1 point row each, made and written by
// Domain::PreplotShapeFileWriter (shot point stepping, labels, degree texts included),
// against a loop of SHPCreateObject/SHPWriteObject and DBFWrite...Attribute writing the
// same shapes and rows, and against the floor of writing the files' bytes record by
// record through buffered fwrite (100-byte headers, 36 bytes of point, 8 of index and
// one table row per shot point). The writer should run at half the rate of either or
// better.

#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "domain/preplot/formats/PreplotShapeFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

namespace {

// The product, 1,000,000 shot points, sets the size of the data, the bare loop and the item count
// of each benchmark. The fwrite floor also checks the file it copies against it, so a change here
// needs no other edit as long as the shot points still fit the numbering from 1001.
constexpr int LineCount = 1000;
constexpr int PointsPerLine = 1000;

// Each benchmark starts with the files of the one before on disk: otherwise their
// write-back, a hundred megabytes of the slow bare-shapelib loop, lands in the
// timing of whichever comes next.
void SettleDisk() { ::sync(); }

std::filesystem::path Folder()
{
    // Built on the first call and kept for the process, so each benchmark gets the same folder.
    // The process id in the name keeps two runs at the same time from writing into each other's
    // files.
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("korvatel-preplot-shapefile-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Lines 50 m apart, a shot point every 12.5 m from 1001 to 1999, the line end at 2000.
const Domain::PreplotFileWriterData& Bundle()
{
    static const std::unique_ptr<Domain::PreplotFileWriterData> data = [] {
        Domain::KorvatelProject project;
        project.general.survey_type = Domain::SurveyType::ThreeD;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 12.5;
        project.shot_points.record_type = Domain::OutputRecordType::Vessel;
        project.output.shapefile_output_sp_interval = 1;
        project.output.shapefile_output_label_interval = 10;
        auto bundle = std::make_unique<Domain::PreplotFileWriterData>(project, "");
        for (int k = 0; k < LineCount; ++k) {
            Domain::PreplotLineSegment segment;
            segment.fsp = 1001.0;
            // 1,000 points have 999 intervals between them: the last shot point is 1000 + 1000 =
            // 2000, and the line is 999 * 12.5 = 12,487.5 m long. Number range and length must
            // agree, or the points would no longer fall 12.5 m apart.
            segment.lsp = 1000.0 + PointsPerLine;
            segment.E1 = 500000.0 + k * 50.0;
            segment.N1 = 6000000.0;
            segment.E2 = segment.E1;
            segment.N2 = segment.N1 + (PointsPerLine - 1) * 12.5;
            // Angles in radians, set by hand and not computed from the eastings and northings;
            // both ends of a line share them.
            segment.lat1 = segment.lat2 = 0.94;
            segment.lon1 = segment.lon2 = 0.05 + k * 1e-5;
            Domain::PreplotLine line;
            line.name = std::to_string(1000 + k);
            line.segments = {segment};
            bundle->sailLines.push_back(line);
        }
        return bundle;
    }();
    return *data;
}

void BM_PointM_BareShapelib(benchmark::State& state)
{
    SettleDisk();
    const std::string path = (Folder() / "bare.shp").string();
    const std::string dbfPath = (Folder() / "bare.dbf").string();
    for (auto _ : state) {
        SHPHandle shapes = SHPCreate(path.c_str(), SHPT_POINTM);
        DBFHandle table = DBFCreate(dbfPath.c_str());
        // The position in this list is the field number the DBFWrite calls below use, 0 to 12, so
        // a column added or moved here means renumbering them. The widths add up to 91 bytes,
        // which with the deletion flag of a dBase row makes 92 bytes per shot point.
        const struct {
            const char* name;
            DBFFieldType type;
            int width, decimals;
        } columns[] = {{"Record", FTString, 1, 0},    {"LineName", FTString, 12, 0}, {"VesselID", FTInteger, 1, 0},
                       {"SourceID", FTInteger, 1, 0}, {"OtherID", FTString, 1, 0},   {"SP", FTDouble, 11, 3},
                       {"Latitude", FTString, 12, 0}, {"Longitude", FTString, 13, 0}, {"Easting", FTDouble, 11, 1},
                       {"Northing", FTDouble, 11, 1}, {"WaterDepth", FTDouble, 6, 1}, {"DayofYear", FTInteger, 3, 0},
                       {"Time", FTString, 8, 0}};
        for (const auto& column : columns)
            DBFAddField(table, column.name, column.type, column.width, column.decimals);
        // Runs on across the lines and is not reset: line k = 2, point i = 5 is row 2005. A
        // shapefile ties a shape to its attributes by position alone, so the row must keep step
        // with the shapes appended.
        int row = 0;
        for (int k = 0; k < LineCount; ++k) {
            const std::string name = std::to_string(1000 + k);
            for (int i = 0; i < PointsPerLine; ++i, ++row) {
                double x = 500000.0 + k * 50.0, y = 6000000.0 + i * 12.5, z = 0.0;
                const double sp = 1001.0 + i;
                // The measure holds the shot point number where a label belongs: at both line ends
                // and at multiples of 10. Point i = 0 (1001) and i = 9 (1010) get their number, i
                // = 1 (1002) gets -1e40. Shapefiles take a measure below -1e38 as no data.
                double m = (i == 0 || i == PointsPerLine - 1 || (1001 + i) % 10 == 0) ? sp : -1e40;
                SHPObject* object = SHPCreateObject(SHPT_POINTM, row, 0, nullptr, nullptr, 1, &x, &y, &z, &m);
                // The index -1 appends the shape. Writing does not take over the object, so it is
                // destroyed right after; otherwise a million of them would pile up in each
                // iteration.
                SHPWriteObject(shapes, -1, object);
                SHPDestroyObject(object);
                DBFWriteStringAttribute(table, row, 0, "V");
                DBFWriteStringAttribute(table, row, 1, name.c_str());
                DBFWriteIntegerAttribute(table, row, 2, 1);
                DBFWriteIntegerAttribute(table, row, 3, 1);
                DBFWriteStringAttribute(table, row, 4, "");
                DBFWriteDoubleAttribute(table, row, 5, sp);
                // Fixed texts: this baseline pays for storing the degrees, not for formatting
                // them, while the writer's time includes both.
                DBFWriteStringAttribute(table, row, 6, "53 51 28.38N");
                DBFWriteStringAttribute(table, row, 7, "002 51 53.76E");
                DBFWriteDoubleAttribute(table, row, 8, x);
                DBFWriteDoubleAttribute(table, row, 9, y);
                DBFWriteDoubleAttribute(table, row, 10, 0.0);
                DBFWriteIntegerAttribute(table, row, 11, 0);
                DBFWriteStringAttribute(table, row, 12, "");
            }
        }
        // Closing belongs to the timed work, since shapelib brings the headers up to date and
        // writes out what it still holds only then.
        SHPClose(shapes);
        DBFClose(table);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

void BM_PointM_PreplotShapeFileWriter(benchmark::State& state)
{
    SettleDisk();
    const std::string path = (Folder() / "writer.shp").string();
    // Fetched before the loop, because the first call to Bundle builds all the lines and that must
    // not be timed.
    const Domain::PreplotFileWriterData& data = Bundle();
    for (auto _ : state) {
        // Writer and output file are made anew in each iteration and closed within it, as the bare
        // loop does with its handles, so both timings cover a complete set of files.
        Domain::PreplotShapeFileWriter writer(data, nullptr);
        App::Shapefiles::ShapeFileWriter shapes(path, 1, 1);
        writer.WritePointShapes(shapes, data.sailLines);
        shapes.Close();
        if (writer.HasErrors() || shapes.HasErrors())
            state.SkipWithError("the writer reported errors");
    }
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

// The three files as the writer writes them, made once outside the timing.
struct WrittenFiles {
    // Whole files as raw bytes, held in memory so that the floor reads nothing from disk while it
    // is timed.
    std::string shapes, index, table;
};

const WrittenFiles& FilesOfTheWriter()
{
    static const WrittenFiles files = [] {
        const std::string path = (Folder() / "floor-source.shp").string();
        const Domain::PreplotFileWriterData& data = Bundle();
        Domain::PreplotShapeFileWriter writer(data, nullptr);
        App::Shapefiles::ShapeFileWriter shapes(path, 1, 1);
        writer.WritePointShapes(shapes, data.sailLines);
        // The files must be closed before they are read back, or bytes still buffered would be
        // missing from the copies.
        shapes.Close();
        // The three files differ only in extension, so each is found from the .shp path. Binary
        // mode keeps the bytes as they are on disk.
        const auto read = [&](const char* extension) {
            std::ifstream in(std::filesystem::path(path).replace_extension(extension), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        return WrittenFiles{read(".shp"), read(".shx"), read(".dbf")};
    }();
    return files;
}

void BM_PointM_FwriteRecords(benchmark::State& state)
{
    const WrittenFiles& files = FilesOfTheWriter();
    constexpr std::size_t HeaderBytes = 100;
    constexpr std::size_t ShapeRecordBytes = 36;
    constexpr std::size_t IndexRecordBytes = 8;
    // A point-M record is 8 bytes of record header and 28 of content: type, x, y and measure. For
    // a million points the file has 36,000,100 bytes, and (36,000,100 - 100) / 36 gives 1,000,000.
    const std::size_t points = (files.shapes.size() - HeaderBytes) / ShapeRecordBytes;
    // The table header gives its own length and the row length, little-endian.
    const auto word = [&](std::size_t at) {
        // The cast to unsigned char keeps bytes from 0x80 up from turning negative. A table of 13
        // columns has a header of 32 + 13 * 32 + 1 = 449 bytes, stored as 0xC1 0x01: 193 + 1 * 256
        // = 449.
        return static_cast<std::size_t>(static_cast<unsigned char>(files.table[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(files.table[at + 1])) << 8;
    };
    const std::size_t tableHeaderBytes = word(8);
    const std::size_t rowBytes = word(10);
    // The offsets in the loop and the item count hold only for the expected number of points, so
    // any other number ends the benchmark before the timing.
    if (points != static_cast<std::size_t>(LineCount) * PointsPerLine) {
        state.SkipWithError("the writer wrote another number of points");
        return;
    }
    const std::string base = (Folder() / "floor").string();
    // Comes after FilesOfTheWriter, which may just have written its own three files; their
    // write-back would otherwise fall into the loop.
    SettleDisk();
    for (auto _ : state) {
        std::FILE* shapes = std::fopen((base + ".shp").c_str(), "wb");
        std::FILE* index = std::fopen((base + ".shx").c_str(), "wb");
        std::FILE* table = std::fopen((base + ".dbf").c_str(), "wb");
        std::fwrite(files.shapes.data(), 1, HeaderBytes, shapes);
        std::fwrite(files.index.data(), 1, HeaderBytes, index);
        std::fwrite(files.table.data(), 1, tableHeaderBytes, table);
        // One fwrite per record, alternating between the three files, instead of one large block
        // each. For i = 2 the shape starts at byte 100 + 2 * 36 = 172 and its index entry at 100 +
        // 2 * 8 = 116.
        for (std::size_t i = 0; i < points; ++i) {
            std::fwrite(files.shapes.data() + HeaderBytes + i * ShapeRecordBytes, 1, ShapeRecordBytes, shapes);
            std::fwrite(files.index.data() + HeaderBytes + i * IndexRecordBytes, 1, IndexRecordBytes, index);
            std::fwrite(files.table.data() + tableHeaderBytes + i * rowBytes, 1, rowBytes, table);
        }
        // Whatever follows the last row, such as an end-of-file mark, so that the copy has the
        // table's full length; with nothing left the size is 0 and nothing is written.
        std::fwrite(files.table.data() + tableHeaderBytes + points * rowBytes, 1,
                    files.table.size() - tableHeaderBytes - points * rowBytes, table);
        std::fclose(shapes);
        std::fclose(index);
        std::fclose(table);
    }
    state.SetItemsProcessed(state.iterations() * LineCount * PointsPerLine);
}

}  // namespace

// The benchmarks run in the order registered here. Three fixed iterations bound the run, as each
// one writes a million points.
BENCHMARK(BM_PointM_FwriteRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointM_BareShapelib)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointM_PreplotShapeFileWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done last, when the benchmarks have closed their files. If none of them ran, Folder creates
    // the folder here and it is removed at once.
    std::filesystem::remove_all(Folder());
    return 0;
}
