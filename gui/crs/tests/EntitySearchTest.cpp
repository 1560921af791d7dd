// The CRS and operation searches on a small user store.

#include <gtest/gtest.h>

#include <fstream>

#include "gui/crs/EntitySearch.h"
#include "gui/crs/tests/EntitySearchTestStore.h"

namespace {

using namespace Domain::EPSG;
using Gui::CoordOpEntitySearch;
using Gui::CRSEntitySearch;
using Strings = std::vector<std::string>;
using Codes = std::vector<std::int32_t>;

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
Codes CodesOf(const std::vector<EntitySummary>& rows)
{
    Codes codes;
    for (const EntitySummary& row : rows)
        codes.push_back(row.code);
    return codes;
}

// Gives -1 for a missing item, which FindIn reports as a failure.
int IndexOf(const Strings& items, const std::string& text)
{
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Each test gets a folder and a store of its own, so recent codes written by one test do not reach
// another.
class EntitySearchTest : public ::testing::Test {
protected:
    void SetUp() override { store = SearchTestStore::Make(folder); }

    // The rows of a category of a new search.
    Codes FindIn(Gui::EntitySearch& search, const std::string& category, const std::string& text = {},
                 std::int32_t extent = 0)
    {
        // The category is looked up by its text because its index depends on the scope: "ALL" is 7
        // in CRS scope 0 but 2 in scope 2.
        const Strings items = search.GetSelectionItems();
        const int index = IndexOf(items, category);
        // An ASSERT cannot be used in a function that returns a value, so a missing category is
        // recorded and the search still runs.
        EXPECT_GE(index, 0) << category;
        search.SetSelectedIndex(index);
        // Find takes the extent first, the reverse of this helper's order. Extent 0 means no
        // limit. The chosen category stays selected in the search afterwards.
        return CodesOf(search.Find(extent, text));
    }

    // Declared before the store, so it is destroyed after it and the database is closed before its
    // folder goes.
    EPSGTestStores::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
};

TEST_F(EntitySearchTest, EachScopeOffersItsCategoriesThenRecentlyUsedAndAll)
{
    const std::vector<std::pair<int, Strings>> crsScopes = {
        {0, {"GEOGRAPHIC 2D", "GEOGRAPHIC 3D", "PROJECTED", "COMPOUND", "VERTICAL", "ENGINEERING"}},
        {1, {"GEOGRAPHIC 2D", "GEOGRAPHIC 3D"}},
        {2, {"PROJECTED"}},
        {3, {"GEOGRAPHIC 2D", "PROJECTED"}},
        {4, {"GEOGRAPHIC 2D", "GEOGRAPHIC 3D", "PROJECTED"}},
        {5, {"VERTICAL"}},
        {6, {"ENGINEERING"}},
        {7, {}}};
    // The pair is copied, not referenced, because the two fixed items are appended to the expected
    // list. Scope 0 then has 6 + 2 items and "ALL" at index 7; scope 7 has just the two.
    for (auto [scope, expected] : crsScopes) {
        CRSEntitySearch search(scope, store.get(), false);
        expected.push_back("RECENTLY USED");
        expected.push_back("ALL");
        EXPECT_EQ(search.GetSelectionItems(), expected) << scope;
        EXPECT_EQ(search.GetSelectedIndex(), search.GetRecentlyUsedIndex()) << scope;
        EXPECT_EQ(search.GetAllIndex(), static_cast<int>(expected.size()) - 1);
    }
    const std::vector<std::pair<int, Strings>> operationScopes = {
        {0, {"CONVERSION", "TRANSFORMATION", "CONCATENATED"}},
        {1, {}},
        {2, {}},
        {3, {}},
        {4, {"TRANSFORMATION", "CONCATENATED"}}};
    // Scopes 1 to 3 offer no type of their own, yet still limit the rows: scope 1 finds only
    // conversions under "ALL", as OperationScopesListTheirTypes shows.
    for (auto [scope, expected] : operationScopes) {
        CoordOpEntitySearch search(scope, store.get(), false);
        expected.push_back("RECENTLY USED");
        expected.push_back("ALL");
        EXPECT_EQ(search.GetSelectionItems(), expected) << scope;
        EXPECT_EQ(search.GetTitle(), "Coordinate Operation");
    }
    EXPECT_EQ(CRSEntitySearch(0, store.get(), false).GetTitle(), "Coordinate Reference System");
}

TEST_F(EntitySearchTest, KindAndTypeCategoriesListTheirRows)
{
    // The last argument true lets deprecated records in, which is why 4231 is listed here.
    CRSEntitySearch crs(0, store.get(), true);
    EXPECT_EQ(FindIn(crs, "GEOGRAPHIC 2D"), (Codes{4230, 4231, 4326}));
    EXPECT_EQ(FindIn(crs, "GEOGRAPHIC 3D"), (Codes{4979}));
    EXPECT_EQ(FindIn(crs, "VERTICAL"), (Codes{5714}));
    EXPECT_EQ(FindIn(crs, "ENGINEERING"), (Codes{5800}));
    EXPECT_TRUE(FindIn(crs, "COMPOUND").empty());
    CRSEntitySearch projected(2, store.get(), false);
    EXPECT_EQ(FindIn(projected, "ALL"), (Codes{23031, 32631, 33000, 33001}));
    CRSEntitySearch every(0, store.get(), false);
    // The nine are 4230, 4326, 4979, 5714, 5800, 23031, 32631, 33000 and 33001; 4231 is left out
    // as deprecated.
    EXPECT_EQ(FindIn(every, "ALL").size(), 9u) << "every CRS but the deprecated one";
    // Calls Find directly and relies on "ALL" still being selected by the FindIn before it.
    const std::vector<EntitySummary> rows = every.Find(0, "utm zone 31n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].description, "projected");
}

TEST_F(EntitySearchTest, OperationScopesListTheirTypes)
{
    CoordOpEntitySearch transformations(4, store.get(), false);
    EXPECT_EQ(FindIn(transformations, "ALL"), (Codes{1133, 33100}));
    EXPECT_EQ(FindIn(transformations, "CONCATENATED"), (Codes{33100}));
    // Scope 1 has no "CONVERSION" item, so "ALL" is the way to its rows.
    CoordOpEntitySearch conversions(1, store.get(), false);
    EXPECT_EQ(FindIn(conversions, "ALL"), (Codes{16031}));
    CoordOpEntitySearch every(0, store.get(), false);
    EXPECT_EQ(FindIn(every, "ALL"), (Codes{1133, 16031, 33100}));
    EXPECT_EQ(FindIn(every, "CONVERSION"), (Codes{16031}));
}

TEST_F(EntitySearchTest, TextMatchesNameInAnyCaseOrPartOfTheCode)
{
    CRSEntitySearch search(0, store.get(), false);
    EXPECT_EQ(FindIn(search, "ALL", "ED50"), FindIn(search, "ALL", "ed50"));
    EXPECT_EQ(FindIn(search, "ALL", "ed50"), (Codes{4230, 23031}));
    // The digits may stand anywhere in the code: 263 is in the middle of 32631, while 4326 does
    // not contain it.
    EXPECT_EQ(FindIn(search, "ALL", "263"), (Codes{32631}));
    EXPECT_EQ(FindIn(search, "ALL", "3263"), (Codes{32631}));
    // Written after the search was built: the search must read the recent codes when it is asked,
    // not when it is made.
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {32631, 4230});
    EXPECT_EQ(FindIn(search, "RECENTLY USED", "ED50"), (Codes{4230}));
    EXPECT_EQ(FindIn(search, "RECENTLY USED", "263"), (Codes{32631}));
}

// The store holds "500 ONeilXgrid" (33001) as a decoy beside "50% O'Neil_grid" (33000). If % or _
// worked as wildcards, "50%" and "l_g" would find both.
TEST_F(EntitySearchTest, QuotePercentAndUnderscoreMatchOnlyThemselves)
{
    CRSEntitySearch search(0, store.get(), false);
    EXPECT_EQ(FindIn(search, "ALL", "'"), (Codes{33000}));
    EXPECT_EQ(FindIn(search, "ALL", "50%"), (Codes{33000}));
    EXPECT_EQ(FindIn(search, "ALL", "l_g"), (Codes{33000}));
    EXPECT_EQ(FindIn(search, "ALL", "o'neil"), (Codes{33000}));
    EXPECT_TRUE(FindIn(search, "ALL", "%'; drop table epsg_coordinatereferencesystem; --").empty());
    // The full count shows that the text before it was only searched for, not run as SQL.
    EXPECT_EQ(FindIn(search, "ALL").size(), 9u);
}

TEST_F(EntitySearchTest, RecentlyUsedKeepsTheOrderTheScopeAndHidesDeprecatedRecords)
{
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {4231, 32631, 5714, 4326});
    CRSEntitySearch withoutDeprecated(0, store.get(), false);
    // The order is that of the recent list, not of the codes, and the deprecated 4231 is dropped
    // without disturbing the rest.
    EXPECT_EQ(FindIn(withoutDeprecated, "RECENTLY USED"), (Codes{32631, 5714, 4326}));
    CRSEntitySearch withDeprecated(0, store.get(), true);
    EXPECT_EQ(FindIn(withDeprecated, "RECENTLY USED"), (Codes{4231, 32631, 5714, 4326}));
    // The scope applies to recent codes too: of the four only 32631 is projected.
    CRSEntitySearch projected(2, store.get(), true);
    EXPECT_EQ(FindIn(projected, "RECENTLY USED"), (Codes{32631}));
    CRSEntitySearch fresh(0, store.get(), false);
    // No category is selected here, so the search uses the one it starts with.
    fresh.GetSelectionItems();
    const std::vector<EntitySummary> rows = fresh.Find(0, "");
    ASSERT_EQ(rows.size(), 3u) << "a new search starts on RECENTLY USED";
    EXPECT_EQ(rows[0].name, "WGS 84 / UTM zone 31N");
    EXPECT_EQ(rows[0].description, "projected");
}

TEST_F(EntitySearchTest, RecentCodesTheStoreLacksAreSkippedAndKept)
{
    // The store has neither 99999 nor 2193. Listing skips them but must not write the shortened
    // list back to the file.
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {99999, 4326, 2193});
    CRSEntitySearch search(0, store.get(), false);
    EXPECT_EQ(FindIn(search, "RECENTLY USED"), (Codes{4326}));
    EXPECT_EQ(SearchTestStore::ReadRecentCodes(*store, EntityType::CoordRefSys), (Codes{99999, 4326, 2193}))
        << "the other store sharing the file still has them";
}

TEST_F(EntitySearchTest, AMissingOrUnreadableRecentCodesFileListsNothing)
{
    CRSEntitySearch search(0, store.get(), false);
    // No recent codes have been written yet in this test.
    EXPECT_TRUE(FindIn(search, "RECENTLY USED").empty());
    // Damages the file in several ways: stray bytes, a section name without its closing bracket, a
    // count that is no number and an empty code. The same search object must cope with it and
    // still list "ALL".
    std::ofstream(store->GetRecentCodesPath(), std::ios::binary) << "\x01\xff[RECENT_CRS\nCodes_Count=x\nCodes_0=\n";
    EXPECT_TRUE(FindIn(search, "RECENTLY USED").empty());
    EXPECT_EQ(FindIn(search, "ALL").size(), 9u);
}

TEST_F(EntitySearchTest, AddRecentCodePutsTheCodeFirst)
{
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {4326, 32631});
    CRSEntitySearch search(0, store.get(), false);
    // 32631 is already in the list, so it moves to the front instead of appearing twice: {32631,
    // 4326}. Adding 5714 then gives {5714, 32631, 4326}.
    search.AddRecentCode(32631);
    search.AddRecentCode(5714);
    EXPECT_EQ(search.GetRecentCodes(), (Codes{5714, 32631, 4326}));
    EXPECT_EQ(FindIn(search, "RECENTLY USED"), (Codes{5714, 32631, 4326}));
    CoordOpEntitySearch operations(0, store.get(), false);
    EXPECT_TRUE(operations.GetRecentCodes().empty()) << "each kind keeps its own list";
}

TEST_F(EntitySearchTest, AnExtentListsOnlyTheRowsOfThatExtent)
{
    CRSEntitySearch search(0, store.get(), false);
    // The extent comes from the usage records: 4979 was given none and 12345 does not exist, and
    // both give 0.
    EXPECT_EQ(search.ExtentCodeOf(4326), 1262);
    EXPECT_EQ(search.ExtentCodeOf(4979), 0);
    EXPECT_EQ(search.ExtentCodeOf(12345), 0);
    EXPECT_EQ(FindIn(search, "ALL", "", 1262), (Codes{4326, 32631}));
    EXPECT_EQ(FindIn(search, "ALL", "utm", 1262), (Codes{32631}));
    // Extents are compared by code, not by area: 4230 has "Europe - west" and so is not among the
    // rows of "World" above.
    EXPECT_EQ(FindIn(search, "GEOGRAPHIC 2D", "", 1297), (Codes{4230}));
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordRefSys, {4230, 32631, 5714, 4326});
    // The extent narrows the recent list and keeps its order: 4230 has another extent and 5714 has
    // none.
    EXPECT_EQ(FindIn(search, "RECENTLY USED", "", 1262), (Codes{32631, 4326}));
    CoordOpEntitySearch operations(0, store.get(), false);
    EXPECT_EQ(FindIn(operations, "ALL", "", 1262), (Codes{1133}));
}

TEST_F(EntitySearchTest, CandidatesReplaceTheStoreWhateverTheCategory)
{
    // Scope 1 covers conversions only, yet none of the candidates is one: the given rows replace
    // the scope's choice.
    CoordOpEntitySearch search(1, store.get(), false);
    EntitySummary transformation{1133, "ED50 to WGS 84 (1)"};
    EntitySummary chain{33100, "ED50 to WGS 84 chain"};
    EntitySummary old{1134, "ED50 to WGS 84 (2)"};
    old.deprecated = true;
    search.SetCandidates({transformation, chain, old});
    // The rows come back in the order they were handed over, so 33100 stands before 1134.
    EXPECT_EQ(FindIn(search, "ALL"), (Codes{1133, 33100, 1134})) << "types and the deprecated flag play no part";
    EXPECT_EQ(FindIn(search, "ALL", "chain"), (Codes{33100}));
    // These candidates carry no extent themselves; the limit is still checked against the store's
    // usages.
    EXPECT_EQ(FindIn(search, "ALL", "", 1262), (Codes{1133}));
    SearchTestStore::SetRecentCodes(*store, EntityType::CoordOp, {33100, 16031});
    // Recent codes are limited to the candidates: 16031 fits the scope but is not among them.
    EXPECT_EQ(FindIn(search, "RECENTLY USED"), (Codes{33100}));
    search.SetCandidates({});
    EXPECT_EQ(FindIn(search, "ALL"), (Codes{16031})) << "no candidates: the store is searched";
}

TEST_F(EntitySearchTest, AStoreThatClosedFindsNothing)
{
    CRSEntitySearch search(0, store.get(), false);
    // The fixture still holds the store open, so the last check can read the file and see that
    // AddRecentCode wrote nothing after the search let go of it.
    search.ForgetStore();
    EXPECT_TRUE(FindIn(search, "ALL").empty());
    EXPECT_EQ(search.ExtentCodeOf(4326), 0);
    search.AddRecentCode(4326);
    EXPECT_TRUE(SearchTestStore::ReadRecentCodes(*store, EntityType::CoordRefSys).empty());
}

}  // namespace
