// The searches on the reference store that the test run builds; skipped when it is absent.

#include <gtest/gtest.h>

#include <filesystem>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/crs/EntitySearch.h"
#include "gui/crs/tests/BuiltReferenceStore.h"

namespace {

using namespace Domain::EPSG;

// Runs the searches on a private copy of the built store, so that a recent code added by a test
// stays in the temporary folder.
class ReferenceStoreSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because the copy below throws when the source file does not exist.
        SKIP_WITHOUT_BUILT_REFERENCE_STORE();
        // A copy: the recent codes file sits beside the store.
        std::filesystem::copy_file(BuiltReferenceStore::Path(), folder.File("epsg_v10.db"));
        reference = BuiltReferenceStore::Open(folder.Path(), folder.File("epsg_v10.db"));
        ASSERT_FALSE(reference->HasError()) << reference->GetErrorText();
    }

    // Gives expected numbers straight from SQL, independent of the search under test.
    int Count(const std::string& sql) { return reference->GetConnection()->ExecuteScalar(sql); }

    static std::vector<EntitySummary> FindAll(Gui::EntitySearch& search, const std::string& text = {},
                                              std::int32_t extent = 0)
    {
        // The items are read before the index of the all entry is asked for and selected, so Find
        // is not limited to the recent codes.
        search.GetSelectionItems();
        search.SetSelectedIndex(search.GetAllIndex());
        return search.Find(extent, text);
    }

    // Must stay above the store: it is then destroyed last, after the database has been released.
    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> reference;
};

TEST_F(ReferenceStoreSearchTest, ProjectedScopeListsEveryProjectedCRSAndNothingElse)
{
    Gui::CRSEntitySearch search(2, reference.get(), false);
    const std::vector<EntitySummary> rows = FindAll(search);
    // The equal count and the loop below work together: every row is projected and none is left
    // out. Deprecated systems are not counted.
    EXPECT_EQ(static_cast<int>(rows.size()),
              Count("select count(*) from epsg_coordinatereferencesystem where lower(coord_ref_sys_kind) = "
                    "'projected' and deprecated = 0"));
    for (const EntitySummary& row : rows)
        ASSERT_EQ(row.description, "projected") << row.code;
}

TEST_F(ReferenceStoreSearchTest, TransformationScopeListsTransformationsAndConcatenatedOperations)
{
    Gui::CoordOpEntitySearch search(4, reference.get(), true);
    const std::vector<EntitySummary> rows = FindAll(search);
    // An empty result would let the loop below pass without checking a row.
    ASSERT_FALSE(rows.empty());
    bool concatenated = false;
    for (const EntitySummary& row : rows) {
        const CoordOp* operation = reference->GetCoordOpDAO()->Get(row.code);
        ASSERT_NE(operation, nullptr);
        ASSERT_TRUE(operation->MatchesTypeFilter(4)) << row.code;
        concatenated = concatenated || operation->IsConcatenated();
    }
    // The type check alone would also pass if concatenated operations were left out, so at least
    // one must have been seen.
    EXPECT_TRUE(concatenated);
    Gui::CoordOpEntitySearch conversions(1, reference.get(), true);
    // Search type 1 returns operations whose stored coord_op_type is 0; the two numberings are not
    // the same.
    for (const EntitySummary& row : FindAll(conversions, "utm zone 31"))
        ASSERT_EQ(reference->GetCoordOpDAO()->Get(row.code)->coord_op_type, 0) << row.code;
}

TEST_F(ReferenceStoreSearchTest, TheWorldExtentAndTextsFindTheirRows)
{
    Gui::CRSEntitySearch search(0, reference.get(), false);
    const std::vector<EntitySummary> world = FindAll(search, "wgs 84", 1262);
    ASSERT_FALSE(world.empty());
    bool has4326 = false;
    for (const EntitySummary& row : world) {
        EXPECT_EQ(search.ExtentCodeOf(row.code), 1262) << row.code;
        has4326 = has4326 || row.code == 4326;
    }
    EXPECT_TRUE(has4326);
    // Letter case in the text must not change how many rows are found.
    EXPECT_EQ(FindAll(search, "WGS 84 / UTM").size(), FindAll(search, "wgs 84 / utm").size());
    // An apostrophe ends a string in SQL, so it has to reach the query as text and find just the
    // names that contain it.
    for (const EntitySummary& row : FindAll(search, "'"))
        ASSERT_NE(row.name.find('\''), std::string::npos) << row.code;
    EXPECT_TRUE(FindAll(search, "no such name %_").empty());
    search.AddRecentCode(32631);
    search.GetSelectionItems();
    // No index is set after the items are read again, so Find uses the selection that this reading
    // leaves: the single code just added.
    EXPECT_EQ(search.Find(0, "").size(), 1u);
}

}  // namespace
