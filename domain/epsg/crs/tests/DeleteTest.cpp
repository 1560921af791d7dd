// Deleting user records: refusals while anything refers to them, the
// operations that go with a CRS, the deletion log and the records offered
// for deletion with a CRS.

#include <gtest/gtest.h>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/tests/CRSTestStores.h"

namespace {

using namespace Domain::EPSG;
using CRSTest::StoresTest;

// Builds a small chain of user records and checks what CRSManager deletes, refuses, logs and
// offers. Ellipsoid, datum, geographic CRS and conversion share code 33001 in their own tables, so
// a code means something only together with its entity type; projected CRS 33002 sits on top.
// Tests add operations or usages to this chain, call the manager, then compare its error text and
// log with the rows left in the user store. A refusal is expected to leave both the rows and the
// log as they were.
class DeleteTest : public StoresTest {
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        // The datum must keep its dataset code. A fatal failure here stops the test body from
        // running.
        ASSERT_EQ(Importer(reference.get(), user.get()).Import(6326, EntityType::Datum), 6326);
        // User ellipsoid, datum, geographic CRS, a projected CRS on it with its own conversion.
        CRSTest::AddEllipsoid(*user, 33001, "User ellipsoid");
        CRSTest::AddDatum(*user, 33001, "User datum", 33001);
        CRSTest::AddGeographicCRS(*user, 33001, "User geographic", 33001);
        CRSTest::AddUTMConversion(*user, 33001, "User TM", 9.0);
        // Saved last because it refers to both the base CRS and the conversion, each with code
        // 33001.
        CRSTest::AddProjectedCRS(*user, 33002, "User projected", 33001, 33001);
    }

    // Type 2 is a concatenated operation, which gets method 0 because its steps are set
    // afterwards; other types get method 9603. No parameter values are added, since deletion is
    // checked through the references alone.
    void AddTransformation(std::int32_t code, std::int32_t source, std::int32_t target, int type = 1)
    {
        auto operation = std::make_unique<CoordOp>();
        operation->coord_op_code = code;
        operation->coord_op_name = "Operation " + std::to_string(code);
        operation->coord_op_type = type;
        operation->coord_op_method_code = type == 2 ? 0 : 9603;
        operation->source_crs_code = source;
        operation->target_crs_code = target;
        CRSTest::Put(user->GetCoordOpDAO(), std::move(operation));
    }

    // Asks the table by SQL instead of the DAO, so the answer concerns stored rows and not objects
    // held in memory.
    bool Exists(const std::string& table, const std::string& column, std::int32_t code)
    {
        return Count(*user, "select count(*) from " + table + " where " + column + " = " + std::to_string(code)) > 0;
    }

    CRSManager manager;
};

TEST_F(DeleteTest, RefusesCRSThatAnotherCRSUsesAsBase)
{
    EXPECT_FALSE(manager.DeleteEntity(*user, EntityType::CoordRefSys, 33001));
    EXPECT_EQ(manager.GetLastError(),
              "Coordinate Reference System code 33001 cannot be deleted because it is still used by the following:\n\n"
              "Coordinate Reference System: 33002 - User projected\n\n");
    EXPECT_TRUE(Exists("epsg_coordinatereferencesystem", "coord_ref_sys_code", 33001));
    // A refused deletion must leave no log entry, or the log would report a change that did not
    // happen.
    EXPECT_TRUE(manager.GetLog().empty());
}

TEST_F(DeleteTest, DeletesCRSWithItsTransformationsAndLogsEach)
{
    AddTransformation(33010, 33002, 4326);
    AddTransformation(33011, 33002, 4326);
    CRSTest::AddUsage(*user, 33050, "epsg_coordinatereferencesystem", 33002, 1262, 0);
    ASSERT_TRUE(manager.DeleteEntity(*user, EntityType::CoordRefSys, 33002)) << manager.GetLastError();
    EXPECT_FALSE(Exists("epsg_coordinatereferencesystem", "coord_ref_sys_code", 33002));
    EXPECT_FALSE(Exists("epsg_coordoperation", "coord_op_code", 33010));
    EXPECT_FALSE(Exists("epsg_coordoperation", "coord_op_code", 33011));
    // The freed code must not inherit the deleted CRS's usage.
    EXPECT_FALSE(Exists("epsg_usage", "usage_code", 33050));
    // Comparing the whole log fixes count and order: the two operations by rising code, then the
    // CRS they refer to. The fourth number is the record's code; the fifth is 3 for operations and
    // 7 for the CRS.
    const CRSManagerLog expected{{1, 1, 0, 33010, 3, LogActionDeleted},
                                 {1, 1, 0, 33011, 3, LogActionDeleted},
                                 {1, 1, 0, 33002, 7, LogActionDeleted}};
    EXPECT_EQ(manager.GetLog(), expected);
}

TEST_F(DeleteTest, ChecksEveryOperationBeforeDeletingAnything)
{
    AddTransformation(33010, 33002, 4326);
    AddTransformation(33011, 33002, 4326);
    AddTransformation(33012, 4326, 33002, 2);
    auto chain = user->GetCoordOpDAO()->Get(33012);
    ASSERT_NE(chain, nullptr);
    // Makes 33011 a step of 33012, so 33011 has a dependent while 33010 has none.
    chain->SetSteps({user->GetCoordOpDAO()->Get(33011)});
    ASSERT_TRUE(user->GetCoordOpDAO()->Save(chain));

    // The chain itself starts at the CRS and would go; the step it needs is checked first.
    EXPECT_FALSE(manager.DeleteEntity(*user, EntityType::CoordRefSys, 33002));
    EXPECT_EQ(manager.GetLastError(),
              "Coordinate Operation code 33011 cannot be deleted because it is still used by the following:\n\n"
              "Coordinate Operation: 33012 - Operation 33012\n\n");
    // Nothing refers to 33010, so deleting operations one by one as they are checked could have
    // removed it before 33011 was refused. Its survival shows that the checks come first.
    EXPECT_TRUE(Exists("epsg_coordoperation", "coord_op_code", 33010));
    EXPECT_TRUE(Exists("epsg_coordinatereferencesystem", "coord_ref_sys_code", 33002));
    EXPECT_TRUE(manager.GetLog().empty());
}

TEST_F(DeleteTest, RefusesRecordsStillInUseAndTypesThatCannotBeDeleted)
{
    // The first three records are in use and the message lists their users. Units and coordinate
    // systems are refused by type, and ellipsoid 33999 does not exist; these three share the
    // shorter message.
    const std::vector<std::tuple<EntityType, std::int32_t, std::string>> cases{
        {EntityType::Ellipsoid, 33001,
         "Ellipsoid code 33001 cannot be deleted because it is still used by the following:\n\n"
         "Datum: 33001 - User datum\n\n"},
        {EntityType::Datum, 33001,
         "Datum code 33001 cannot be deleted because it is still used by the following:\n\n"
         "Coordinate Reference System: 33001 - User geographic\n\n"},
        {EntityType::CoordOp, 33001,
         "Coordinate Operation code 33001 cannot be deleted because it is still used by the following:\n\n"
         "Coordinate Reference System: 33002 - User projected\n\n"},
        {EntityType::UOM, 9001, "Unable to delete Unit of Measure code 9001 from database"},
        {EntityType::CoordSys, 4400, "Unable to delete Coordinate System code 4400 from database"},
        {EntityType::Ellipsoid, 33999, "Unable to delete Ellipsoid code 33999 from database"},
    };
    for (const auto& [type, code, message] : cases) {
        EXPECT_FALSE(manager.DeleteEntity(*user, type, code)) << message;
        EXPECT_EQ(manager.GetLastError(), message);
    }
    EXPECT_TRUE(Exists("epsg_unitofmeasure", "uom_code", 9001));
}

TEST_F(DeleteTest, ExtentUsedByAUsageListsItsObject)
{
    CRSTest::AddUsage(*user, 33050, "epsg_coordinatereferencesystem", 33002, 1262, 0);
    UsageSummaryList dependents;
    EXPECT_TRUE(manager.FindDependents(*user, EntityType::Extent, 1262, dependents));
    bool listed = false;
    // Searches for the CRS instead of comparing the whole list, so other dependents of the extent
    // do not fail the test.
    for (const UsageSummary& dependent : dependents)
        listed = listed || (dependent.entityType == EntityType::CoordRefSys && dependent.summary.code == 33002);
    EXPECT_TRUE(listed);
}

TEST_F(DeleteTest, OffersWhatOnlyTheCRSUsesAndDeletesItInOrder)
{
    UsageSummaryList offered;
    manager.CollectExclusiveReferences(*user, EntityType::CoordRefSys, 33002, offered);
    std::vector<std::string> lines;
    for (const UsageSummary& entry : offered)
        lines.push_back(CRSManager::FormatDependent(entry));
    // The projection, the base CRS, its datum and the datum's ellipsoid; the
    // shared prime meridian is not offered.
    EXPECT_EQ(lines, (std::vector<std::string>{"Coordinate Operation: 33001 - User TM",
                                               "Coordinate Reference System: 33001 - User geographic",
                                               "Datum: 33001 - User datum", "Ellipsoid: 33001 - User ellipsoid"}));

    // The projected CRS has to go first, because its base 33001 is refused while 33002 uses it.
    ASSERT_TRUE(manager.DeleteEntity(*user, EntityType::CoordRefSys, 33002)) << manager.GetLastError();
    ASSERT_TRUE(manager.DeleteEntity(*user, EntityType::CoordRefSys, 33001)) << manager.GetLastError();
    UsageSummaryList list = offered;
    UsageSummary datum;
    datum.entityType = EntityType::Datum;
    datum.summary.code = 33001;
    list.insert(list.begin(), datum);  // datums go before ellipsoids whatever the list order
    // The list now names datum 33001 twice and still holds CRS 33001, which is already gone.
    // Neither may keep the remaining records from being deleted, and the ellipsoid can go only
    // after its datum.
    manager.DeleteEntities(*user, list);
    EXPECT_FALSE(Exists("epsg_datum", "datum_code", 33001));
    EXPECT_FALSE(Exists("epsg_ellipsoid", "ellipsoid_code", 33001));
    EXPECT_FALSE(Exists("epsg_coordoperation", "coord_op_code", 33001));
}

TEST_F(DeleteTest, WhatASharedDatumUsesIsNotOffered)
{
    // CRS 33001 uses datum 33001 too, so the datum must stay. Its ellipsoid is then still needed
    // as well, although no CRS refers to it directly.
    CRSTest::AddGeographicCRS(*user, 33003, "Second geographic", 33001);
    UsageSummaryList offered;
    manager.CollectExclusiveReferences(*user, EntityType::CoordRefSys, 33003, offered);
    EXPECT_TRUE(offered.empty());
}

}  // namespace
