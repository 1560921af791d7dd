// Storing one version of a preplot in the preplot database: 100,000 lines with 4
// segments each, in one transaction,
// - through DB::PreplotDB::InsertLines (the data-access objects' statement texts,
//   binders and rounding), against
// - a bare loop of two prepared sqlite3 INSERT statements binding the same values,
// both into a new file with the database's own pragmas. The data-access path should
// run at half the baseline's rate or better.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/project/data/PreplotDB.h"
#include "domain/project/model/PreplotRecords.h"

namespace {

// Makes one set of synthetic lines in memory and times how long each of two paths takes to write
// it to an empty preplot database. Both benchmarks build the lines once, then for each iteration
// create a new file, insert everything and close the database, with only the insert inside the
// timed span. The bare path borrows the connection of a PreplotDB, so it writes to the same tables
// as the path it is compared with. The two share one file path, so they cannot run at the same
// time.
constexpr int LineCount = 100000;
constexpr int SegmentsPerLine = 4;

std::vector<Domain::PreplotLine> MakeLines()
{
    std::vector<Domain::PreplotLine> lines(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        Domain::PreplotLine& line = lines[i];
        line.version = 1;
        line.num = 1000 + i;
        line.name = "SL" + std::to_string(1000 + i);
        line.total_grid_len = 20000.123456;
        line.total_ellip_len = 20001.654321;
        line.segments.resize(SegmentsPerLine);
        for (int s = 0; s < SegmentsPerLine; ++s) {
            Domain::PreplotLineSegment& segment = line.segments[s];
            // Shot point ranges follow on without overlap: 1000 to 1399, 1400 to 1799, 1800 to
            // 2199 and 2200 to 2599, 400 points in each.
            segment.fsp = 1000 + s * 400;
            segment.lsp = segment.fsp + 399;
            segment.num_sp = 400;
            segment.E1 = 500000.0 + i * 25.0;
            // Segments join end to end going north: segment 0 ends at 6005000, where segment 1
            // starts. The lengths and azimuths below are fixed values, not worked out from these
            // coordinates.
            segment.N1 = 6000000.0 + s * 5000.0;
            segment.E2 = segment.E1;
            segment.N2 = segment.N1 + 5000.0;
            segment.fspE = segment.E1;
            segment.fspN = segment.N1;
            segment.I1 = i;
            segment.J1 = s * 800.0;
            segment.I2 = i;
            segment.J2 = segment.J1 + 800.0;
            segment.grid_len = 5000.0;
            segment.grid_az = 0.0001234;
            segment.ellip_len = 5000.4321;
            segment.for_az = 0.0002345;
            segment.back_az = 3.1418;
        }
    }
    return lines;
}

std::string BenchPath()
{
    return (std::filesystem::temp_directory_path() / "korvatel_bench_preplot.db").string();
}

std::unique_ptr<DB::PreplotDB> NewDatabase()
{
    // Each run must start from an empty file, or later iterations would add to the rows of earlier
    // ones. Removing a file that does not exist is not an error.
    std::filesystem::remove(BenchPath());
    return std::make_unique<DB::PreplotDB>(BenchPath());
}

void Check(int code, sqlite3* db)
{
    // A finished insert steps to SQLITE_DONE, while exec and prepare return SQLITE_OK. The message
    // is the connection's latest error, so call this straight after the call it checks.
    if (code != SQLITE_OK && code != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The baseline: the same rows through two prepared statements, nothing else.
void BareInsert(sqlite3* db, const std::vector<Domain::PreplotLine>& lines)
{
    sqlite3_stmt* lineStatement = nullptr;
    sqlite3_stmt* segmentStatement = nullptr;
    // Without an explicit transaction SQLite would commit after every single insert, and the
    // commits would dominate the time.
    Check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    Check(sqlite3_prepare_v2(db, "insert into preplot_line values (NULL,?,?,?,?,?,?,?,?);", -1, &lineStatement,
                             nullptr),
          db);
    // No columns are named, so the binding order must follow the table's column order. The 20
    // placeholders are the line id, the index, fsp, lsp and num_sp, then the 15 doubles of the
    // list below.
    Check(sqlite3_prepare_v2(db, "insert into preplot_line_segment values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);",
                             -1, &segmentStatement, nullptr),
          db);
    for (const Domain::PreplotLine& line : lines) {
        sqlite3_bind_int(lineStatement, 1, line.version);
        sqlite3_bind_int(lineStatement, 2, line.num);
        sqlite3_bind_text(lineStatement, 3, line.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lineStatement, 4, line.suffix.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(lineStatement, 5, line.total_grid_len);
        sqlite3_bind_double(lineStatement, 6, line.total_ellip_len);
        sqlite3_bind_int(lineStatement, 7, line.reversed ? 1 : 0);
        sqlite3_bind_int(lineStatement, 8, line.type);
        Check(sqlite3_step(lineStatement), db);
        // A statement that has been stepped must be reset before it can take new bindings.
        sqlite3_reset(lineStatement);
        // Read before the segment inserts, which can change the connection's last row id.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        int idx = 0;
        for (const Domain::PreplotLineSegment& s : line.segments) {
            int p = 1;
            sqlite3_bind_int64(segmentStatement, p++, id);
            sqlite3_bind_int(segmentStatement, p++, idx++);
            sqlite3_bind_double(segmentStatement, p++, s.fsp);
            sqlite3_bind_double(segmentStatement, p++, s.lsp);
            sqlite3_bind_int(segmentStatement, p++, s.num_sp);
            // I1 and I2 come before J1 and J2 here, unlike the order in which MakeLines fills
            // them.
            for (double v : {s.E1, s.N1, s.E2, s.N2, s.fspE, s.fspN, s.I1, s.I2, s.J1, s.J2, s.grid_len, s.grid_az,
                             s.ellip_len, s.for_az, s.back_az})
                sqlite3_bind_double(segmentStatement, p++, v);
            Check(sqlite3_step(segmentStatement), db);
            sqlite3_reset(segmentStatement);
        }
    }
    sqlite3_finalize(lineStatement);
    sqlite3_finalize(segmentStatement);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
}

void BM_StoreVersionThroughDataAccessObjects(benchmark::State& state)
{
    std::vector<Domain::PreplotLine> lines = MakeLines();
    for (auto _ : state) {
        state.PauseTiming();
        auto db = NewDatabase();
        state.ResumeTiming();
        if (!db->InsertLines(lines))
            state.SkipWithError(db->GetErrorText().c_str());
        state.PauseTiming();
        // Closing by hand keeps the cost of it in the paused span; at the end of the scope it
        // would be timed.
        db.reset();
        state.ResumeTiming();
    }
    // Items are lines, not rows: one line stands for five inserted rows, itself and its four
    // segments.
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(BenchPath());
}

void BM_StoreVersionBareInsertLoop(benchmark::State& state)
{
    const std::vector<Domain::PreplotLine> lines = MakeLines();
    for (auto _ : state) {
        state.PauseTiming();
        auto db = NewDatabase();
        state.ResumeTiming();
        BareInsert(db->GetConnection().GetHandle(), lines);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::filesystem::remove(BenchPath());
}

}  // namespace

// A fixed count replaces the library's own search for one, so each path writes five full
// databases.
BENCHMARK(BM_StoreVersionThroughDataAccessObjects)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreVersionBareInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
