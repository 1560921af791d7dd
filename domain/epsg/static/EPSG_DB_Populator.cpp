#include "domain/epsg/static/EPSG_DB_Populator.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/static/BuiltinStatements.h"

namespace Domain::EPSG {

namespace {

// The guard shared by the fillers of coded rows: a row is written when its key
// is absent from the store. Looking a key up enters it as absent, and the map
// is not changed afterwards, so rows sharing a key (the axes of one
// coordinate system) are written all together or not at all.
template <class Rows, class KeyOf>
std::string GuardedScript(const Rows& rows, EPSG_DB_Populator::PresentCodes& present, KeyOf keyOf)
{
    std::string script;
    for (const auto& row : rows) {
        if (!present[keyOf(row)])
            script += Builtin::InsertStatement(row);
    }
    return script;
}

template <class DAO>
DAO& RequireDAO(DAO* dao)
{
    if (dao == nullptr)
        throw DB::SQLiteException("the store has no table access to populate");
    return *dao;
}

}  // namespace

EPSG_DB_Populator::EPSG_DB_Populator(EPSG_DB& store) : store(store)
{
}

void EPSG_DB_Populator::Run()
{
    store.DisableCaching();
    try {
        StoreTransactionGuard transaction(store);
        AddCoordinateAxes();
        AddCoordinateAxisNames();
        AddCoordOperationMethods();
        AddCoordOperationParameters();
        AddCoordinateSystems();
        AddUnitsOfMeasure();
        AddCoordOperationParameterUsages();
        store.EnableCaching();
        // Inside the transaction this only marks everything changed: the views
        // hear one AllEntitiesChanged when the outermost transaction ends.
        store.ClearCaches();
        // Ends this level only; an enclosing transaction of the caller stays
        // open and is ended by its owner, never committed halfway from here.
        transaction.Commit();
    } catch (...) {
        store.EnableCaching();
        throw;
    }
}

EPSG_DB_Populator::PresentCodes EPSG_DB_Populator::GetExistingCodes(EPSG_DAO& dao)
{
    std::vector<EntitySummary> summaries;
    dao.GetAllSummaries(summaries);
    PresentCodes present;
    for (const EntitySummary& summary : summaries)
        present[summary.code] = true;
    return present;
}

EPSG_DB_Populator::PresentCodes EPSG_DB_Populator::GetExistingAxisCSCodes(CoordAxis_EPSG_DAO& axisDAO)
{
    // With the cache on the loaded axes belong to the access object, which
    // releases them when the caches are cleared.
    store.EnableCaching();
    PresentCodes present;
    try {
        std::vector<CoordAxis*> axes;
        axisDAO.LoadAll(axes);
        for (const CoordAxis* axis : axes)
            present[axis->coord_sys_code] = true;
    } catch (...) {
        store.ClearCaches();
        store.DisableCaching();
        throw;
    }
    store.ClearCaches();
    store.DisableCaching();
    return present;
}

void EPSG_DB_Populator::AddCoordinateAxes()
{
    PresentCodes present = GetExistingAxisCSCodes(RequireDAO(store.GetCoordAxisDAO()));
    ExecuteScript(GuardedScript(Builtin::CoordinateAxes(), present,
                                [](const Builtin::CoordAxisRow& row) { return row.coord_sys_code; }));
}

void EPSG_DB_Populator::AddCoordinateAxisNames()
{
    PresentCodes present = GetExistingCodes(RequireDAO(store.GetDAO(EntityType::CoordAxisName)));
    ExecuteScript(GuardedScript(Builtin::CoordinateAxisNames(), present,
                                [](const Builtin::CoordAxisNameRow& row) { return row.coord_axis_name_code; }));
}

void EPSG_DB_Populator::AddCoordOperationMethods()
{
    PresentCodes present = GetExistingCodes(RequireDAO(store.GetDAO(EntityType::CoordOpMethod)));
    ExecuteScript(GuardedScript(Builtin::CoordOperationMethods(), present,
                                [](const Builtin::CoordOpMethodRow& row) { return row.coord_op_method_code; }));
}

void EPSG_DB_Populator::AddCoordOperationParameters()
{
    PresentCodes present = GetExistingCodes(RequireDAO(store.GetDAO(EntityType::CoordOpParm)));
    // One place per parameter of each built-in method, in the usage order; a
    // parameter shared by several methods is written once, at its first place.
    std::string script;
    for (const Builtin::CoordOpParmUsageRow& place : Builtin::CoordOperationParameterUsages()) {
        bool& written = present[place.parameter_code];
        if (written)
            continue;
        const Builtin::CoordOpParmRow* parameter = Builtin::FindCoordOperationParameter(place.parameter_code);
        if (parameter == nullptr)
            continue;  // every usage names a built-in parameter; the table tests prove it
        script += Builtin::InsertStatement(*parameter);
        written = true;
    }
    ExecuteScript(script);
}

void EPSG_DB_Populator::AddCoordinateSystems()
{
    PresentCodes present = GetExistingCodes(RequireDAO(store.GetDAO(EntityType::CoordSys)));
    ExecuteScript(GuardedScript(Builtin::CoordinateSystems(), present,
                                [](const Builtin::CoordSysRow& row) { return row.coord_sys_code; }));
}

void EPSG_DB_Populator::AddUnitsOfMeasure()
{
    PresentCodes present = GetExistingCodes(RequireDAO(store.GetDAO(EntityType::UOM)));
    ExecuteScript(GuardedScript(Builtin::UnitsOfMeasure(), present,
                                [](const Builtin::UOMRow& row) { return row.uom_code; }));
}

void EPSG_DB_Populator::AddCoordOperationParameterUsages()
{
    // The usages of a built-in method that differ from the system's are
    // deleted and written again, so a store always lists the parameters the
    // system computes with. A store that lists them already is not written
    // (an opening on a full disk finds nothing to write).
    using Usages = std::set<std::tuple<int, int, std::string>>;
    std::map<int, Usages> stored;
    if (const auto rows = store.GetConnection()->Select(
            "SELECT coord_op_method_code, parameter_code, sort_order, param_sign_reversal "
            "FROM epsg_coordoperationparamusage")) {
        do {
            stored[rows->GetInt(0)].emplace(rows->GetInt(1), rows->GetInt(2), rows->GetText(3));
        } while (rows->Next());
    }
    std::string script;
    for (const Builtin::CoordOpMethodRow& method : Builtin::CoordOperationMethods()) {
        Usages wanted;
        std::string inserts;
        for (const Builtin::CoordOpParmUsageRow& usage : Builtin::CoordOperationParameterUsages()) {
            if (usage.coord_op_method_code != method.coord_op_method_code)
                continue;
            wanted.emplace(usage.parameter_code, usage.sort_order,
                           usage.param_sign_reversal ? usage.param_sign_reversal : "");
            inserts += Builtin::InsertStatement(usage);
        }
        if (stored[method.coord_op_method_code] != wanted)
            script += Builtin::DeleteParameterUsagesStatement(method.coord_op_method_code) + inserts;
    }
    if (!script.empty())
        ExecuteScript(script);
}

void EPSG_DB_Populator::ExecuteScript(const std::string& script)
{
    store.GetConnection()->ExecuteScript(script);
}

}  // namespace Domain::EPSG
