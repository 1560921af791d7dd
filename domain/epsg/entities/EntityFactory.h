#pragma once
// Makes new user axes, coordinate systems and units of measure and stores
// them at once in one store; the store's caches own what it creates.

#include <cstdint>
#include <string>

#include "domain/epsg/entities/EntityRecords.h"

namespace Domain::EPSG {

class EntityStore;
class Entity;
class CoordAxis;
class CoordSys;
class UOM;

class EPSG_EntityFactory {
public:
    explicit EPSG_EntityFactory(EntityStore& store);

    // A code of 0 asks the store for the next user code. Each returns the
    // stored record, or null when the save failed.
    // Unit 9122 (degree, supplier to define representation) is stored as 9102.
    CoordAxis* CreateCoordAxis(std::int32_t code, std::int32_t coordSysCode,
                               std::int32_t axisNameCode, const std::string& orientation,
                               const std::string& abbreviation, std::int32_t uomCode,
                               std::int32_t order);
    CoordSys* CreateCoordSys(std::int32_t code, const std::string& name, std::int32_t type,
                             std::int32_t dimension, EntityMetaData metadata);
    // A factor of 0 would turn every value into 0: such a unit is refused (null)
    // and not stored.
    UOM* CreateUOM(std::int32_t code, const std::string& name, std::int32_t type,
                   std::int32_t targetUOMCode, double factorB, double factorC,
                   EntityMetaData metadata);

    static void SetMetaData(Entity& entity, const EntityMetaData& metadata);

private:
    EntityStore& store;  // not owned; outlives the factory
};

}  // namespace Domain::EPSG
