#include "gui/crs/UsageStore.h"

#include <memory>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// Whether a usage other than the given one names the scope.
bool ScopeIsShared(EPSG_DB& store, std::int32_t scopeCode, std::int32_t usageCode)
{
    auto query = store.GetConnection()->GetQuery(std::string("select count(*) from ") + Tables::Usage +
                                                 " where scope_code = ? and usage_code <> ?");
    query->BindInt(scopeCode);
    query->BindInt(usageCode);
    return query->Step() == DB::StepResult::Row && query->GetInt(0) > 0;
}

// The scope code the usage is to name: its own row, rewritten only when the
// text changed and no other usage names it; else a new row.
std::int32_t ScopeCodeFor(EPSG_DB& store, const Usage& usage, const std::string& text)
{
    Scope_EPSG_DAO* scopes = store.GetScopeDAO();
    Scope* scope = scopes->GetReferenced(usage.scope_code);
    if (scope && scope->scope == text)
        return scope->scope_code;
    if (scope && !ScopeIsShared(store, scope->scope_code, usage.usage_code)) {
        scope->scope = text;
        return scopes->Save(scope) ? scope->scope_code : 0;
    }
    auto fresh = std::make_unique<Scope>();
    fresh->scope_code = scopes->GetNextUserCode();
    fresh->scope = text;
    if (fresh->scope_code == 0)
        return 0;
    if (!scopes->Save(fresh.get()))
        return 0;
    const std::int32_t code = fresh->scope_code;
    if (scopes->IsCacheEnabled())
        fresh.release();  // the access object keeps it now
    return code;
}

}  // namespace

bool StoreObjectUsage(EPSG_DB& store, EntityType type, std::int32_t objectCode, std::int32_t extentCode,
                      const std::string& scopeText)
{
    Usage_EPSG_DAO* usages = store.GetUsageDAO();
    Usage* usage = nullptr;
    if (type == EntityType::CoordRefSys)
        usage = usages->GetOrCreateCRSUsage(objectCode);
    else if (type == EntityType::Datum)
        usage = usages->GetOrCreateDatumUsage(objectCode);
    else if (type == EntityType::CoordOp)
        usage = usages->GetOrCreateCoordOpUsage(objectCode);
    if (!usage)
        return false;
    // A usage not in the table yet is ours until it is saved.
    std::unique_ptr<Usage> unsaved(usages->Exists(usage->usage_code) ? nullptr : usage);
    if (usage->usage_code == 0)
        return false;
    usage->extent_code = extentCode;
    usage->scope_code = ScopeCodeFor(store, *usage, scopeText);
    if (usage->scope_code == 0 || !usages->Save(usage))
        return false;
    if (unsaved && usages->IsCacheEnabled())
        unsaved.release();  // the access object keeps it now
    return true;
}

}  // namespace Gui
