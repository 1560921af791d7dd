#pragma once
// The search behind the entity search dialog: the categories a caller's scope
// offers (CRS kinds or operation types, then "RECENTLY USED" and "ALL"), and
// for a category, an extent and a text the matching rows, read from the store
// through its filters or taken from a caller's list of candidates.
//
// Search texts reach the store only as bound values of the name-or-code
// filters, where "%" and "_" match only themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/Filter.h"

namespace Domain::EPSG {
class EPSG_DAO;
class EPSG_DB;
class ScopedEntity;
}

namespace Gui {

constexpr const char* RecentlyUsedCategory = "RECENTLY USED";
constexpr const char* AllCategory = "ALL";

class EntitySearch {
public:
    EntitySearch(Domain::EPSG::EPSG_DB* store, bool includeDeprecated, std::string title,
                 Domain::EPSG::EntityType entityType);
    virtual ~EntitySearch();
    EntitySearch(const EntitySearch&) = delete;
    EntitySearch& operator=(const EntitySearch&) = delete;

    const std::string& GetTitle() const { return title; }
    Domain::EPSG::EntityType GetEntityType() const { return entityType; }
    int GetSelectedIndex() const { return selectedIndex; }
    void SetSelectedIndex(int index) { selectedIndex = index; }
    int GetRecentlyUsedIndex() const { return recentlyUsedIndex; }
    int GetAllIndex() const { return allIndex; }
    bool GetIncludeDeprecated() const { return includeDeprecated; }

    Domain::EPSG::EPSG_DB* GetStore() const { return store; }
    // The store is closing: every later search finds nothing.
    void ForgetStore() { store = nullptr; }

    // The categories of the scope, then "RECENTLY USED" and "ALL"; the search
    // starts on "RECENTLY USED" again.
    virtual std::vector<std::string> GetSelectionItems() = 0;
    // The rows of the selected category: the candidates that pass, or the store's.
    std::vector<Domain::EPSG::EntitySummary> Find(std::int32_t extentCode, const std::string& text);
    // The store's rows of the selected category.
    std::vector<Domain::EPSG::EntitySummary> Search(std::int32_t extentCode, const std::string& text);
    // The extent of the record's usage; 0 without one, for a missing record and
    // in a store of the older data model.
    std::int32_t ExtentCodeOf(std::int32_t code);
    // Puts the code first among the recently used codes of the kind.
    void AddRecentCode(std::int32_t code);
    // The recently used codes of the kind, newest first; none when the file is missing or unreadable.
    std::vector<std::int32_t> GetRecentCodes() const;

    void SetCandidates(std::vector<Domain::EPSG::EntitySummary> list) { candidates = std::move(list); }
    const std::vector<Domain::EPSG::EntitySummary>& GetCandidates() const { return candidates; }

    // The code's decimal text contains the text, or the lower-cased name the
    // lower-cased text; an empty text matches every row.
    static bool MatchesText(std::int32_t code, const std::string& name, const std::string& text);

protected:
    static int AddSelectionItem(std::vector<std::string>& list, const std::string& text);
    // Appends "RECENTLY USED" and "ALL" and starts on "RECENTLY USED".
    void FinishSelectionItems(std::vector<std::string>& list);

    // What the two kinds of search differ in.
    virtual Domain::EPSG::EPSG_DAO* GetDAO() const = 0;
    virtual Domain::EPSG::ScopedEntity* GetRecord(std::int32_t code) const = 0;
    // The kind or type test of the scope.
    virtual bool PassesScope(const Domain::EPSG::ScopedEntity& record) const = 0;
    virtual Domain::EPSG::EntitySummary RowOf(const Domain::EPSG::ScopedEntity& record) const = 0;
    virtual Domain::EPSG::Filter ExtentFilter(std::int32_t extentCode) const = 0;
    // The filter of the selected category; empty for none.
    virtual Domain::EPSG::Filter CategoryFilter() const = 0;
    virtual Domain::EPSG::Filter TextFilter(const std::string& text) const = 0;

private:
    std::vector<Domain::EPSG::EntitySummary> SearchRecent(std::int32_t extentCode, const std::string& text);

    Domain::EPSG::EPSG_DB* store;  // not owned
    bool includeDeprecated;
    int selectedIndex = 0;
    int recentlyUsedIndex = -1;
    int allIndex = -1;
    std::string title;
    Domain::EPSG::EntityType entityType;
    std::vector<Domain::EPSG::EntitySummary> candidates;
};

// Scope 0 any kind, 1 geographic 2D or 3D, 2 projected, 3 projected or
// geographic 2D, 4 geographic 2D or 3D or projected, 5 vertical, 6 engineering.
class CRSEntitySearch : public EntitySearch {
public:
    CRSEntitySearch(int scope, Domain::EPSG::EPSG_DB* store, bool includeDeprecated);

    std::vector<std::string> GetSelectionItems() override;
    int GetScope() const { return scope; }

protected:
    Domain::EPSG::EPSG_DAO* GetDAO() const override;
    Domain::EPSG::ScopedEntity* GetRecord(std::int32_t code) const override;
    bool PassesScope(const Domain::EPSG::ScopedEntity& record) const override;
    Domain::EPSG::EntitySummary RowOf(const Domain::EPSG::ScopedEntity& record) const override;
    Domain::EPSG::Filter ExtentFilter(std::int32_t extentCode) const override;
    Domain::EPSG::Filter CategoryFilter() const override;
    Domain::EPSG::Filter TextFilter(const std::string& text) const override;

private:
    int scope;
    int geographic3DIndex = -1;
    int geographic2DIndex = -1;
    int projectedIndex = -1;
    int verticalIndex = -1;
    int compoundIndex = -1;
    int engineeringIndex = -1;
};

// Scope 0 any type, 1 conversion, 2 transformation, 3 concatenated operation,
// 4 transformation or concatenated operation.
class CoordOpEntitySearch : public EntitySearch {
public:
    CoordOpEntitySearch(int scope, Domain::EPSG::EPSG_DB* store, bool includeDeprecated);

    std::vector<std::string> GetSelectionItems() override;
    int GetScope() const { return scope; }

protected:
    Domain::EPSG::EPSG_DAO* GetDAO() const override;
    Domain::EPSG::ScopedEntity* GetRecord(std::int32_t code) const override;
    bool PassesScope(const Domain::EPSG::ScopedEntity& record) const override;
    Domain::EPSG::EntitySummary RowOf(const Domain::EPSG::ScopedEntity& record) const override;
    Domain::EPSG::Filter ExtentFilter(std::int32_t extentCode) const override;
    Domain::EPSG::Filter CategoryFilter() const override;
    Domain::EPSG::Filter TextFilter(const std::string& text) const override;

private:
    int scope;
    int conversionIndex = -1;
    int transformationIndex = -1;
    int concatenatedIndex = -1;
};

}  // namespace Gui
