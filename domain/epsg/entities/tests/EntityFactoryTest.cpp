/*
 * Checks that the factory turns plain arguments into records, hands them to a store and returns
 * the stored record or null. The store behind it is an in-memory fake that numbers new records and
 * keeps ownership, so the returned pointers stay usable while the fake lives. The tests look at
 * the values on the returned record, at the code it received and at what happens when the input or
 * the save is refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/EntityFactory.h"
#include "domain/epsg/entities/EntityStore.h"
#include "domain/epsg/entities/UOM.h"

using namespace Domain::EPSG;

namespace {

// In-memory stand-in for a store: numbers new records, owns what it saves and
// can be told to fail.
class FakeStore : public EntityStore {
public:
    // Takes ownership and returns a plain pointer to the record, valid while the map holds it. The
    // code must be settled before the insert because it is part of the key. Saving the same type
    // and code again replaces, and so destroys, the earlier record.
    Entity* CreateEntity(std::unique_ptr<Entity> entity) override {
        if (failSaves) return nullptr;  // the record is destroyed with the pointer
        if (entity->GetCode() == 0) entity->SetCode(NextUserCode());
        Entity* saved = entity.get();
        records[{entity->GetEntityType(), entity->GetCode()}] = std::move(entity);
        return saved;
    }

    int NextUserCode() const {
        // Starting at 32999 makes 33000 the first user code. EPSG codes and codes from 60000000 up
        // are passed over so that they cannot push the numbering out of the user range. Records of
        // all types share the one sequence.
        int highest = 32999;
        for (const auto& [key, record] : records) {
            if (!IsEPSGCode(key.second) && key.second < 60000000) highest = std::max(highest, key.second);
        }
        return highest + 1;
    }

    // Keyed by type and code together, so records of different types may have the same code.
    std::map<std::pair<EntityType, int>, std::unique_ptr<Entity>> records;
    bool failSaves = false;
};

}  // namespace

TEST(EntityFactory, CreatesAxesWithDegreeRepresentationStoredAsDegree) {
    FakeStore store;
    EPSG_EntityFactory factory(store);
    // Unit 9122 is stored as 9102, while an ordinary unit such as 9003 below is kept as given.
    CoordAxis* lat = factory.CreateCoordAxis(0, 6422, 9901, "north", "Lat", 9122, 1);
    ASSERT_NE(lat, nullptr);
    EXPECT_EQ(lat->uom_code, 9102);
    EXPECT_EQ(lat->coord_sys_code, 6422);
    EXPECT_EQ(lat->coord_axis_name_code, 9901);
    EXPECT_EQ(lat->coord_axis_orientation, "north");
    EXPECT_EQ(lat->coord_axis_abbreviation, "Lat");
    EXPECT_EQ(lat->coord_axis_order, 1);
    EXPECT_EQ(lat->metadata.dataSource, "USER");
    CoordAxis* east = factory.CreateCoordAxis(0, 4400, 9906, "east", "E", 9003, 1);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->uom_code, 9003);
}

TEST(EntityFactory, CodeZeroTakesTheNextUserCode) {
    FakeStore store;
    EPSG_EntityFactory factory(store);
    // Code 4400 is an EPSG code and does not count, so the highest user code is 100005 and the
    // next record gets 100006.
    ASSERT_NE(factory.CreateCoordSys(4400, "Cartesian 2D CS", 0, 2, EntityMetaData()), nullptr);
    ASSERT_NE(factory.CreateCoordSys(100005, "user", 0, 2, EntityMetaData()), nullptr);
    CoordSys* next = factory.CreateCoordSys(0, "Non-metric CS", 0, 2, EntityMetaData());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetCode(), 100006);
}

TEST(EntityFactory, CoordinateSystemTakesTheGivenMetadata) {
    FakeStore store;
    EPSG_EntityFactory factory(store);
    // Each field is given a value other than its default, so a field that the factory failed to
    // pass on would show up.
    EntityMetaData metadata;
    metadata.remarks = "made for a UKOOA header";
    metadata.dataSource = "Korvatel";
    metadata.revisionDate = 44000.0;
    metadata.deprecated = true;
    metadata.integrityStatus = 2;
    metadata.integrityMessages = {"kept"};
    CoordSys* system = factory.CreateCoordSys(0, "Non-metric CS", 0, 2, metadata);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->coord_sys_name, "Non-metric CS");
    EXPECT_EQ(system->dimension, 2);
    EXPECT_EQ(system->metadata.remarks, "made for a UKOOA header");
    EXPECT_EQ(system->metadata.dataSource, "Korvatel");
    EXPECT_EQ(system->metadata.revisionDate, 44000.0);
    EXPECT_TRUE(system->metadata.deprecated);
    EXPECT_EQ(system->GetIntegrityStatus(), 2);
    EXPECT_EQ(system->GetIntegrityMessages(), StringList{"kept"});
}

TEST(EntityFactory, CreatesNonMetricUnit) {
    FakeStore store;
    EPSG_EntityFactory factory(store);
    // The two numbers after the target unit are a numerator and a denominator: 0.3048 / 1 makes
    // one unit 0.3048 of the base.
    UOM* unit = factory.CreateUOM(0, "Non-metric", 0, 9001, 0.3048, 1, EntityMetaData());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->ToBase(1.0), 0.3048);
    EXPECT_EQ(unit->target_uom_code, 9001);
    EXPECT_EQ(unit->GetCode(), 33000);
}

TEST(EntityFactory, RefusesAUnitWithAZeroFactor) {
    FakeStore store;
    EPSG_EntityFactory factory(store);
    // A zero in either place is refused, since the conversion would collapse to 0 or divide by 0.
    // The empty store shows that nothing was saved on the way.
    EXPECT_EQ(factory.CreateUOM(0, "Non-metric", 0, 9001, 0.0, 1, EntityMetaData()), nullptr);
    EXPECT_EQ(factory.CreateUOM(0, "Non-metric", 0, 9001, 0.3048, 0, EntityMetaData()), nullptr);
    EXPECT_TRUE(store.records.empty());
}

TEST(EntityFactory, FailedSaveGivesNone) {
    FakeStore store;
    // The arguments below are acceptable, so the null results come from the failed save alone.
    store.failSaves = true;
    EPSG_EntityFactory factory(store);
    EXPECT_EQ(factory.CreateCoordAxis(0, 4400, 9906, "east", "E", 9001, 1), nullptr);
    EXPECT_EQ(factory.CreateCoordSys(0, "cs", 0, 2, EntityMetaData()), nullptr);
    EXPECT_EQ(factory.CreateUOM(0, "u", 0, 9001, 2, 1, EntityMetaData()), nullptr);
}
