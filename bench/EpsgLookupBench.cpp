// The two table lookups of the exchange-file CRS mapping against their bare scans in the
// same run:
// - EPSG_ValueChecker::CheckValue of a field with history (CRS 6893's name at 9.0),
//   against a loop over the same history rows that only compares table, column and
//   key. The checker also copies the history, parses versions and lowers both texts: a
//   fixed cost that outweighs the scan of the present short table (about eight times
//   the bare scan) and shrinks to a small share once the full history's rows are there;
// - CRSIdentifier::Identify of the last summary row ("fk89"), against a loop over the
//   summary rows comparing the given name with each row's name; with the row names
//   normalised once per identifier it should stay within four times the scan.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "domain/epsg/identify/CRSIdentifier.h"
#include "domain/epsg/valuehistory/EPSG_ValueChecker.h"
#include "domain/epsg/valuehistory/ValueBaselines.h"

namespace {

using namespace Domain::EPSG;

void CheckValue(benchmark::State& state)
{
    const EPSG_ValueChecker checker("10.076");
    const std::string found = "wgs 84 / world mercator +  egm2008 height";
    std::string expected;
    for (auto _ : state) {
        const bool same = checker.CheckValue("9.0", "epsg_coordinatereferencesystem", "coord_ref_sys_name", 6893, found,
                                             "reference", expected, 0, 0);
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations());
}

void HistoryScanBaseline(benchmark::State& state)
{
    const std::string_view table = "epsg_coordinatereferencesystem";
    const std::string_view column = "coord_ref_sys_name";
    for (auto _ : state) {
        std::size_t matches = 0;
        for (const ValueBaseline& row : ValueBaselines())
            matches += row.tableName == table && row.columnName == column && row.key1 == 6893;
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations());
}

void Identify(benchmark::State& state)
{
    const CRSIdentifier identifier;
    for (auto _ : state) {
        const CRS_Summary summary = identifier.Identify("fk89", 6378388, 297, false);
        benchmark::DoNotOptimize(summary.coord_ref_sys_code);
    }
    state.SetItemsProcessed(state.iterations());
}

void SummaryScanBaseline(benchmark::State& state)
{
    const std::string name = "fk89";
    for (auto _ : state) {
        int code = 0;
        for (const CRS_Summary& row : CRS_SummaryTable()) {
            if (row.coord_ref_sys_name == name) {
                code = row.coord_ref_sys_code;
                break;
            }
        }
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(CheckValue);
BENCHMARK(HistoryScanBaseline);
BENCHMARK(Identify);
BENCHMARK(SummaryScanBaseline);

BENCHMARK_MAIN();
