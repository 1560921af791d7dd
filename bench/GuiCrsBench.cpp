// A search filter typed into an EPSG list: the reference store's rows that match
// the text in name or code, read as summaries and filled into a column combo (one
// model reset, widths set once per layout), against a bare sqlite3 loop that runs
// the same LIKE query and copies the same columns. Users meet this at every
// keystroke of a search filter. The store is the installed reference store.
// The CRS inspector's list of every CRS, each row with the integrity status of
// its cached record, is measured against the same loop without a filter.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/TCRSInspector.h"

namespace {

namespace EPSG = Domain::EPSG;

const char* const SearchTexts[] = {"", "utm", "31"};

EPSG::EPSG_DB* ReferenceStore()
{
    static const std::unique_ptr<EPSG::EPSG_DB> store = EPSG::EPSG_DB::OpenReferenceStore();
    return store && !store->HasError() ? store.get() : nullptr;
}

// Fills the mediator's list with the rows that the filter of the search text lets through.
template <class FilterType>
void FillList(benchmark::State& state, Gui::ListControlMediator& mediator, EPSG::EPSG_DAO* dao)
{
    const std::string text = SearchTexts[state.range(0)];
    for (auto _ : state) {
        mediator.FillWithFilter(dao, FilterType(text));
        benchmark::DoNotOptimize(mediator.GetCount());
    }
    state.counters["rows"] = mediator.GetCount();
}

void FillCRSList(benchmark::State& state)
{
    QComboBox combo;
    combo.resize(300, 24);
    Gui::CRS_ColumnComboMediator mediator(&combo, nullptr);
    if (EPSG::EPSG_DB* store = ReferenceStore())
        FillList<EPSG::FilterByPartialCRSNameOrCode>(state, mediator, store->GetCoordRefSysDAO());
    else
        state.SkipWithError("no reference store");
}

void FillOperationList(benchmark::State& state)
{
    QComboBox combo;
    combo.resize(300, 24);
    Gui::ColumnComboMediator mediator(&combo, Gui::ListLayout::Plain);
    if (EPSG::EPSG_DB* store = ReferenceStore())
        FillList<EPSG::FilterByPartialCoordOpNameOrCode>(state, mediator, store->GetCoordOpDAO());
    else
        state.SkipWithError("no reference store");
}

// The inspector's CRS list with deprecated CRSs shown: every row of the reference store.
void InspectorFillCRSList(benchmark::State& state)
{
    EPSG::EPSG_DB* store = ReferenceStore();
    if (!store) {
        state.SkipWithError("no reference store");
        return;
    }
    Gui::TCRSInspectorForm inspector(nullptr, 0, "", store);
    inspector.ShowDeprecated->setChecked(true);
    for (auto _ : state) {
        inspector.FillCRSList();
        benchmark::DoNotOptimize(inspector.GetCRSListMediator()->GetCount());
    }
    state.counters["rows"] = inspector.GetCRSListMediator()->GetCount();
}

struct Row {
    int code = 0;
    std::string name;
    bool deprecated = false;
    std::string kind;
};

// The same query through the bare sqlite3 interface, each row copied out.
void LikeLoop(benchmark::State& state, const char* sql, bool withKind)
{
    EPSG::EPSG_DB* store = ReferenceStore();
    if (!store) {
        state.SkipWithError("no reference store");
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store->GetPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("the reference store cannot be opened");
        return;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const std::string pattern = std::string("%") + SearchTexts[state.range(0)] + "%";
    std::vector<Row> rows;
    for (auto _ : state) {
        rows.clear();
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            row.code = sqlite3_column_int(statement, 0);
            row.name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            row.deprecated = sqlite3_column_int(statement, 2) != 0;
            if (withKind)
                row.kind = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

void CRSLikeLoopBaseline(benchmark::State& state)
{
    LikeLoop(state,
             "select coord_ref_sys_code, coord_ref_sys_name, deprecated, coord_ref_sys_kind "
             "from epsg_coordinatereferencesystem where coord_ref_sys_name like ? escape '\\' "
             "or coord_ref_sys_code like ? escape '\\' order by coord_ref_sys_code",
             true);
}

void OperationLikeLoopBaseline(benchmark::State& state)
{
    LikeLoop(state,
             "select coord_op_code, coord_op_name, deprecated from epsg_coordoperation "
             "where coord_op_name like ? escape '\\' or coord_op_code like ? escape '\\' order by coord_op_code",
             false);
}

}  // namespace

BENCHMARK(FillCRSList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(CRSLikeLoopBaseline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectorFillCRSList)->Unit(benchmark::kMillisecond);
BENCHMARK(FillOperationList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(OperationLikeLoopBaseline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
