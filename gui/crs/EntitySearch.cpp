/*
 * Lists the coordinate reference systems or coordinate operations that match a category, an extent
 * and a text. GetSelectionItems has to come first: it lays out the categories and records each
 * one's list position, and the selected index is later compared with those positions. Find tests
 * the caller's candidates one by one when there are some; otherwise Search either walks the
 * recently used codes record by record or joins filters into one read of the store. The base class
 * holds this flow, and the derived classes supply the DAO, records, rows and filters for their
 * kind.
 */
#include "gui/crs/EntitySearch.h"

#include <algorithm>
#include <exception>

#include "app/StringUtils.h"
#include "domain/epsg/crs/RecentCodes.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "gui/crs/ListControlMediator.h"

namespace Gui {

using namespace Domain::EPSG;

namespace {

// The operation types that scope 4 admits, as CoordOp::MatchesTypeFilter (4)
// has them: transformations (with the geographic 3D to 2D conversions) and
// concatenated operations.
constexpr int TransformationOrConcatenatedFilter = 13;
// Joined into Search's filter when deprecated records are not wanted; SearchRecent tests the
// record's own flag instead.
constexpr int NotDeprecatedFilter = 30;

}  // namespace

// ---------------------------------------------------------------------------
// EntitySearch

EntitySearch::EntitySearch(EPSG_DB* store, bool includeDeprecated, std::string title, EntityType entityType)
    : store(store), includeDeprecated(includeDeprecated), title(std::move(title)), entityType(entityType)
{
}

EntitySearch::~EntitySearch() = default;

// Returns the position the text was given, 0 for the first item; the index members hold these
// positions.
int EntitySearch::AddSelectionItem(std::vector<std::string>& list, const std::string& text)
{
    list.push_back(text);
    return static_cast<int>(list.size()) - 1;
}

// Has to run after the scope's own categories are added, since it takes the next two positions.
// With GEOGRAPHIC 2D and PROJECTED at 0 and 1, RECENTLY USED becomes 2, ALL 3 and the selection 2.
// It overwrites an earlier selection, so SetSelectedIndex belongs after GetSelectionItems.
void EntitySearch::FinishSelectionItems(std::vector<std::string>& list)
{
    recentlyUsedIndex = AddSelectionItem(list, RecentlyUsedCategory);
    allIndex = AddSelectionItem(list, AllCategory);
    selectedIndex = recentlyUsedIndex;
}

bool EntitySearch::MatchesText(std::int32_t code, const std::string& name, const std::string& text)
{
    if (text.empty())
        return true;
    // Digits match anywhere in the code, so "32" finds 4326. A text that fails here may still
    // occur in the name.
    if (std::to_string(code).find(text) != std::string::npos)
        return true;
    return Utils::LowerCase(name).find(Utils::LowerCase(text)) != std::string::npos;
}

std::vector<std::int32_t> EntitySearch::GetRecentCodes() const
{
    // An in-memory store has no folder of its own for the file.
    if (!store || store->IsInMemory())
        return {};
    try {
        // Opened anew on each call, so no list of codes is held between searches.
        RecentCodes recent(store->GetRecentCodesPath(), entityType);
        return recent.GetCodes();
    } catch (const std::exception&) {
        // An unreadable file lists nothing; it is no reason to refuse a search.
        return {};
    }
}

void EntitySearch::AddRecentCode(std::int32_t code)
{
    // Code 0 means that nothing was chosen, so it is not recorded.
    if (!store || store->IsInMemory() || code == 0)
        return;
    try {
        RecentCodes recent(store->GetRecentCodesPath(), entityType);
        recent.AddCode(code);
    } catch (const std::exception&) {
        // The choice stands even when the file cannot be written.
    }
}

// With candidates set, the store is read only for their extents. RECENTLY USED narrows the
// candidates to the recent codes; under the other categories just the extent and the text are
// tested. Rows keep the candidates' order.
std::vector<EntitySummary> EntitySearch::Find(std::int32_t extentCode, const std::string& text)
{
    if (candidates.empty())
        return Search(extentCode, text);
    const bool recentOnly = selectedIndex == recentlyUsedIndex;
    const std::vector<std::int32_t> recentCodes = recentOnly ? GetRecentCodes() : std::vector<std::int32_t>{};
    std::vector<EntitySummary> rows;
    for (const EntitySummary& candidate : candidates) {
        if (recentOnly && std::find(recentCodes.begin(), recentCodes.end(), candidate.code) == recentCodes.end())
            continue;
        // A record without an extent gives 0, which cannot equal a nonzero extentCode, so it drops
        // out. An extentCode of 0 means any extent and skips the record lookup.
        if (extentCode != 0 && ExtentCodeOf(candidate.code) != extentCode)
            continue;
        if (!MatchesText(candidate.code, candidate.name, text))
            continue;
        rows.push_back(candidate);
    }
    return rows;
}

std::vector<EntitySummary> EntitySearch::Search(std::int32_t extentCode, const std::string& text)
{
    // GetDAO returns null without a store, so after ForgetStore a search ends here with no rows.
    if (!store || !GetDAO())
        return {};
    const std::string lowered = Utils::LowerCase(text);
    // This has to be settled before the filters are built: CategoryFilter has no case for RECENTLY
    // USED and would return an empty filter, which does not narrow the rows.
    if (selectedIndex == recentlyUsedIndex)
        return SearchRecent(extentCode, lowered);
    // Each part that does not apply becomes an empty Filter, so the four can be combined in one
    // call whatever the user has set.
    const Filter extent = extentCode != 0 ? ExtentFilter(extentCode) : Filter();
    const Filter deprecated = includeDeprecated ? Filter() : Filter(SimpleFilter(NotDeprecatedFilter));
    const Filter textFilter = lowered.empty() ? Filter() : TextFilter(lowered);
    return ReadSummaries(GetDAO(), CombinedFilter(extent, CategoryFilter(), deprecated, textFilter));
}

// Applies to single records the conditions that Search puts into filters: scope, deprecation,
// extent and text. Rows come out in the order of the recent codes, not in an order set by the
// store.
std::vector<EntitySummary> EntitySearch::SearchRecent(std::int32_t extentCode, const std::string& text)
{
    std::vector<EntitySummary> rows;
    for (std::int32_t code : GetRecentCodes()) {
        // A code this store lacks stays in the list: the reference and the
        // user store share one recent-codes file.
        ScopedEntity* record = nullptr;
        try {
            record = GetRecord(code);
        } catch (const std::exception&) {
            // A record that fails to load is treated like one the store lacks, so one bad code
            // does not end the whole search.
            record = nullptr;
        }
        // The scope is tested here because the recent codes are kept per entity type, not per
        // scope: a vertical CRS chosen elsewhere may turn up in a search for projected ones.
        if (!record || !PassesScope(*record))
            continue;
        if (record->metadata.deprecated && !includeDeprecated)
            continue;
        if (extentCode != 0 && ExtentCodeOf(code) != extentCode)
            continue;
        if (!MatchesText(code, record->GetName(), text))
            continue;
        rows.push_back(RowOf(*record));
    }
    return rows;
}

std::int32_t EntitySearch::ExtentCodeOf(std::int32_t code)
{
    // Extents are looked up only in the version 10 data model; 0 serves as "no extent" for every
    // other outcome too, including a failed read.
    if (!store || !store->IsV10Model())
        return 0;
    ScopedEntity* record = nullptr;
    try {
        record = GetRecord(code);
    } catch (const std::exception&) {
        return 0;
    }
    if (!record || !record->GetExtent())
        return 0;
    return record->GetExtent()->extent_code;
}

// ---------------------------------------------------------------------------
// CRSEntitySearch

CRSEntitySearch::CRSEntitySearch(int scope, EPSG_DB* store, bool includeDeprecated)
    : EntitySearch(store, includeDeprecated, "Coordinate Reference System", EntityType::CoordRefSys), scope(scope)
{
}

std::vector<std::string> CRSEntitySearch::GetSelectionItems()
{
    // Positions from an earlier call are cleared first. A kind the scope does not offer stays at
    // -1, which no list position can equal in CategoryFilter.
    geographic3DIndex = geographic2DIndex = projectedIndex = verticalIndex = compoundIndex = engineeringIndex = -1;
    std::vector<std::string> list;
    const auto addGeographic2D = [&] { geographic2DIndex = AddSelectionItem(list, "GEOGRAPHIC 2D"); };
    const auto addGeographic3D = [&] { geographic3DIndex = AddSelectionItem(list, "GEOGRAPHIC 3D"); };
    const auto addProjected = [&] { projectedIndex = AddSelectionItem(list, "PROJECTED"); };
    // The order of the calls decides the positions. Scope 0 fills 0 to 5, so RECENTLY USED is 6
    // and ALL is 7; scope 2 has PROJECTED at 0, then 1 and 2.
    switch (scope) {
    case 0:
        addGeographic2D();
        addGeographic3D();
        addProjected();
        compoundIndex = AddSelectionItem(list, "COMPOUND");
        verticalIndex = AddSelectionItem(list, "VERTICAL");
        engineeringIndex = AddSelectionItem(list, "ENGINEERING");
        break;
    case 1:
        addGeographic2D();
        addGeographic3D();
        break;
    case 2:
        addProjected();
        break;
    case 3:
        addGeographic2D();
        addProjected();
        break;
    case 4:
        addGeographic2D();
        addGeographic3D();
        addProjected();
        break;
    case 5:
        verticalIndex = AddSelectionItem(list, "VERTICAL");
        break;
    case 6:
        engineeringIndex = AddSelectionItem(list, "ENGINEERING");
        break;
    // An unknown scope offers no kinds, leaving just RECENTLY USED and ALL.
    default:
        break;
    }
    FinishSelectionItems(list);
    return list;
}

EPSG_DAO* CRSEntitySearch::GetDAO() const
{
    return GetStore() ? GetStore()->GetCoordRefSysDAO() : nullptr;
}

ScopedEntity* CRSEntitySearch::GetRecord(std::int32_t code) const
{
    CoordRefSys_EPSG_DAO* dao = GetStore() ? GetStore()->GetCoordRefSysDAO() : nullptr;
    return dao ? dao->Get(code) : nullptr;
}

bool CRSEntitySearch::PassesScope(const ScopedEntity& record) const
{
    // A negative scope is refused before the cast, which would turn it into a large unsigned
    // number. The downcast relies on the record coming from this class's GetRecord, which reads
    // the CRS DAO.
    return scope >= 0 && static_cast<const CoordRefSys&>(record).MatchesKindFilter(static_cast<unsigned>(scope));
}

// Expects a record from GetRecord of this class, as PassesScope does; the kind's name serves as
// the description.
EntitySummary CRSEntitySearch::RowOf(const ScopedEntity& record) const
{
    const auto& crs = static_cast<const CoordRefSys&>(record);
    EntitySummary row;
    row.code = crs.coord_ref_sys_code;
    row.name = crs.coord_ref_sys_name;
    row.description = GetCRSKindName(crs.coord_ref_sys_kind);
    row.deprecated = crs.metadata.deprecated;
    return row;
}

// The same number is taken as an extent code in the version 10 model and as an area code in the
// older one, so the caller must pass the code that fits the open store.
Filter CRSEntitySearch::ExtentFilter(std::int32_t extentCode) const
{
    if (GetStore() && GetStore()->IsV10Model())
        return FilterCRSByExtent(extentCode);
    return FilterCRSByArea(extentCode);
}

// Turns the selected position back into a filter by comparing it with the positions
// GetSelectionItems recorded. The SimpleFilter numbers are not scope numbers: PROJECTED is filter
// 4 here but scope 2.
Filter CRSEntitySearch::CategoryFilter() const
{
    const int index = GetSelectedIndex();
    if (index == geographic2DIndex)
        return SimpleFilter(2);
    if (index == geographic3DIndex)
        return SimpleFilter(3);
    if (index == projectedIndex)
        return SimpleFilter(4);
    if (index == compoundIndex)
        return SimpleFilter(9);
    if (index == verticalIndex)
        return SimpleFilter(5);
    if (index == engineeringIndex)
        return SimpleFilter(6);
    // ALL means all within the scope, so the scope itself becomes the filter.
    if (index == GetAllIndex())
        return FilterCRS(scope);
    return {};
}

Filter CRSEntitySearch::TextFilter(const std::string& text) const
{
    return FilterByPartialCRSNameOrCode(text);
}

// ---------------------------------------------------------------------------
// CoordOpEntitySearch

CoordOpEntitySearch::CoordOpEntitySearch(int scope, EPSG_DB* store, bool includeDeprecated)
    : EntitySearch(store, includeDeprecated, "Coordinate Operation", EntityType::CoordOp), scope(scope)
{
}

std::vector<std::string> CoordOpEntitySearch::GetSelectionItems()
{
    conversionIndex = transformationIndex = concatenatedIndex = -1;
    std::vector<std::string> list;
    // Types are listed only where the scope admits more than one. Scopes 1 to 3 allow a single
    // type, so their list is RECENTLY USED at 0 and ALL at 1; scope 4 puts TRANSFORMATION and
    // CONCATENATED before them.
    if (scope == 0)
        conversionIndex = AddSelectionItem(list, "CONVERSION");
    if (scope == 0 || scope == 4) {
        transformationIndex = AddSelectionItem(list, "TRANSFORMATION");
        concatenatedIndex = AddSelectionItem(list, "CONCATENATED");
    }
    FinishSelectionItems(list);
    return list;
}

EPSG_DAO* CoordOpEntitySearch::GetDAO() const
{
    return GetStore() ? GetStore()->GetCoordOpDAO() : nullptr;
}

ScopedEntity* CoordOpEntitySearch::GetRecord(std::int32_t code) const
{
    CoordOp_EPSG_DAO* dao = GetStore() ? GetStore()->GetCoordOpDAO() : nullptr;
    return dao ? dao->Get(code) : nullptr;
}

bool CoordOpEntitySearch::PassesScope(const ScopedEntity& record) const
{
    // As for a CRS, a negative scope passes nothing, and the record must be one this class's
    // GetRecord returned.
    return scope >= 0 && static_cast<const CoordOp&>(record).MatchesTypeFilter(static_cast<unsigned>(scope));
}

// Sets no description, unlike the CRS row.
EntitySummary CoordOpEntitySearch::RowOf(const ScopedEntity& record) const
{
    const auto& operation = static_cast<const CoordOp&>(record);
    EntitySummary row;
    row.code = operation.coord_op_code;
    row.name = operation.coord_op_name;
    row.deprecated = operation.metadata.deprecated;
    return row;
}

Filter CoordOpEntitySearch::ExtentFilter(std::int32_t extentCode) const
{
    if (GetStore() && GetStore()->IsV10Model())
        return FilterCoordOpByExtent(extentCode);
    return FilterCoordOpByArea(extentCode);
}

// Here the type numbers 1 to 3 agree with the scope numbers, so FilterCoordOp takes either.
Filter CoordOpEntitySearch::CategoryFilter() const
{
    const int index = GetSelectedIndex();
    if (index == conversionIndex)
        return FilterCoordOp(1);
    if (index == transformationIndex)
        return FilterCoordOp(2);
    if (index == concatenatedIndex)
        return FilterCoordOp(3);
    // Scope 4 covers two types and has a filter of its own; the other scopes go to FilterCoordOp
    // as they are, so ALL in scope 2 gives the same filter as TRANSFORMATION.
    if (index == GetAllIndex())
        return scope == 4 ? Filter(SimpleFilter(TransformationOrConcatenatedFilter)) : Filter(FilterCoordOp(scope));
    return {};
}

Filter CoordOpEntitySearch::TextFilter(const std::string& text) const
{
    return FilterByPartialCoordOpNameOrCode(text);
}

}  // namespace Gui
