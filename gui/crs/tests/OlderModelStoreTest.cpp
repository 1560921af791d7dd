/*
 * Opens a fixture store in the older model and checks that it is error-free and read-only, and
 * that a coordinate reference system and an operation fetched through its DAOs carry their areas.
 */
#include <gtest/gtest.h>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "gui/crs/tests/OlderModelStore.h"

using namespace Domain::EPSG;

TEST(OlderModelStore, OpensReadOnlyInTheOlderModelWithItsAreas)
{
    OlderModelStore::Fixture fixture;
    EPSG_DB* store = fixture.Store();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->HasError()) << store->GetErrorText();
    EXPECT_FALSE(store->IsV10Model());
    EXPECT_TRUE(store->IsReadOnly());
    CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(40000);
    // A fatal check, because the next lines dereference the record and a null one would crash the
    // run.
    ASSERT_NE(crs, nullptr);
    ASSERT_NE(crs->GetArea(), nullptr);
    EXPECT_EQ(crs->GetArea()->area_code, 33002);
    CoordOp* op = store->GetCoordOpDAO()->Get(35000);
    ASSERT_NE(op, nullptr);
    ASSERT_NE(op->GetArea(), nullptr);
    EXPECT_EQ(op->GetArea()->area_code, 33001);
}
