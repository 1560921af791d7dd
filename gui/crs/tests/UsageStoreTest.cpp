// The usage a detail form writes for its record, on a temporary user store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"
#include "gui/crs/UsageStore.h"

namespace {

using namespace Domain::EPSG;

// The store is opened but not filled, so the scope and usage tables hold just what a test puts
// there. The whole-table counts below rely on this.
class UsageStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = EPSG_DB::OpenUser(folder.File("epsg_user_v10.db"), folder.Path(), false);
        ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    }

    // Also used to read a single integer column, such as a scope code, not just a count.
    int Count(const std::string& sql) const { return store->GetConnection()->ExecuteScalar(sql); }
    std::string Text(const std::string& sql) const
    {
        auto result = store->GetConnection()->Select(sql);
        // A query without a result gives an empty text, so a comparison fails instead of
        // dereferencing null.
        return result ? result->GetText(0) : std::string();
    }
    // The table name is the one for EntityType::CoordRefSys; a test that stores with another type
    // would not find this usage. The extent starts at 1262, so a later 2000 shows that it was
    // updated.
    void AddUsage(std::int32_t usageCode, std::int32_t objectCode, std::int32_t scopeCode)
    {
        store->GetConnection()->Execute(
            "insert into epsg_usage (usage_code, object_table_name, object_code, extent_code, scope_code) values (" +
            std::to_string(usageCode) + ", 'epsg_coordinatereferencesystem', " + std::to_string(objectCode) +
            ", 1262, " + std::to_string(scopeCode) + ")");
    }
    void AddScope(std::int32_t code, const std::string& text)
    {
        store->GetConnection()->Execute("insert into epsg_scope (scope_code, scope) values (" + std::to_string(code) +
                                        ", '" + text + "')");
    }

    StoreTest::TempFolder folder;
    std::unique_ptr<EPSG_DB> store;
};

TEST_F(UsageStoreTest, AnObjectWithoutAUsageGetsOneWithANewScopeRow)
{
    // With no usage row for the object, the call has to add both the usage and the scope row it
    // refers to.
    ASSERT_TRUE(Gui::StoreObjectUsage(*store, EntityType::CoordRefSys, 33001, 1262, "Survey"));
    EXPECT_EQ(Count("select count(*) from epsg_usage where object_code = 33001 and extent_code = 1262"), 1);
    const int scopeCode = Count("select scope_code from epsg_usage where object_code = 33001");
    EXPECT_GE(scopeCode, 32768) << "the next user code";
    EXPECT_EQ(Text("select scope from epsg_scope where scope_code = " + std::to_string(scopeCode)), "Survey");
}

TEST_F(UsageStoreTest, AnUnchangedScopeIsNotWrittenAndAnOwnScopeIsRewritten)
{
    AddScope(40000, "Old");
    AddUsage(40000, 33001, 40000);
    // Same scope text, new extent: the usage changes from 1262 to 2000 while the scope table keeps
    // its single row.
    ASSERT_TRUE(Gui::StoreObjectUsage(*store, EntityType::CoordRefSys, 33001, 2000, "Old"));
    EXPECT_EQ(Count("select extent_code from epsg_usage where usage_code = 40000"), 2000);
    EXPECT_EQ(Count("select count(*) from epsg_scope"), 1);
    // Scope 40000 belongs to this one usage, so its text is replaced in place and the usage keeps
    // its scope code.
    ASSERT_TRUE(Gui::StoreObjectUsage(*store, EntityType::CoordRefSys, 33001, 2000, "New"));
    EXPECT_EQ(Count("select scope_code from epsg_usage where usage_code = 40000"), 40000);
    EXPECT_EQ(Text("select scope from epsg_scope where scope_code = 40000"), "New");
}

TEST_F(UsageStoreTest, ASharedScopeRowIsNeverRewritten)
{
    AddScope(1142, "Shared");
    AddUsage(40000, 33001, 1142);
    AddUsage(40001, 33002, 1142);
    // Scope 1142 serves two usages. Rewriting it would change the text of object 33002 too, so
    // 33001 must be moved to a scope row of its own.
    ASSERT_TRUE(Gui::StoreObjectUsage(*store, EntityType::CoordRefSys, 33001, 1262, "Mine"));
    EXPECT_EQ(Text("select scope from epsg_scope where scope_code = 1142"), "Shared");
    const int scopeCode = Count("select scope_code from epsg_usage where usage_code = 40000");
    EXPECT_NE(scopeCode, 1142);
    EXPECT_EQ(Text("select scope from epsg_scope where scope_code = " + std::to_string(scopeCode)), "Mine");
    // The other object's usage still points to the old row.
    EXPECT_EQ(Count("select scope_code from epsg_usage where usage_code = 40001"), 1142);
}

TEST_F(UsageStoreTest, AFailedUsageSaveIsAFailure)
{
    // The trigger aborts each insert into the usage table and leaves the scope table writable, so
    // the failure comes at the usage itself.
    store->GetConnection()->Execute(
        "create trigger refuse before insert on epsg_usage begin select raise(abort, 'refused'); end");
    // Starts as true, so that the check passes only if the call returned false or threw; either
    // way of reporting the failure is accepted.
    bool stored = true;
    try {
        stored = Gui::StoreObjectUsage(*store, EntityType::CoordOp, 33001, 1262, "Survey");
    } catch (const std::exception&) {
        stored = false;
    }
    EXPECT_FALSE(stored);
    EXPECT_EQ(Count("select count(*) from epsg_usage"), 0);
}

}  // namespace
