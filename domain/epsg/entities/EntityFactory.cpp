/*
 * Builds new axes, coordinate systems and units of measure from plain values and hands each one to
 * the store at once. Each Create method fills a fresh record held by a unique_ptr, then passes it
 * through the Store helper, which moves ownership away and returns a plain pointer of the record's
 * own type. After that call the factory keeps nothing, so the returned pointer lives as long as
 * the store keeps the record.
 */
#include "domain/epsg/entities/EntityFactory.h"

#include <memory>

#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/EntityStore.h"
#include "domain/epsg/entities/UOM.h"

namespace Domain::EPSG {

namespace {

constexpr std::int32_t DegreeSupplierDefined = 9122;
constexpr std::int32_t Degree = 9102;

// Restores the concrete type that CreateEntity loses by returning Entity*. The downcast relies on
// the store returning the same record it was given; a null from a failed save stays null through
// the cast.
template <typename Record>
Record* Store(EntityStore& store, std::unique_ptr<Record> record) {
    return static_cast<Record*>(store.CreateEntity(std::move(record)));
}

}  // namespace

EPSG_EntityFactory::EPSG_EntityFactory(EntityStore& store) : store(store) {}

CoordAxis* EPSG_EntityFactory::CreateCoordAxis(std::int32_t code, std::int32_t coordSysCode,
                                               std::int32_t axisNameCode,
                                               const std::string& orientation,
                                               const std::string& abbreviation,
                                               std::int32_t uomCode, std::int32_t order) {
    auto axis = std::make_unique<CoordAxis>();
    axis->SetCode(code);
    axis->coord_sys_code = coordSysCode;
    axis->coord_axis_name_code = axisNameCode;
    axis->coord_axis_orientation = orientation;
    axis->coord_axis_abbreviation = abbreviation;
    // Only the exact code 9122 is replaced: 9122 is stored as 9102, while 9001 goes through
    // unchanged.
    axis->uom_code = uomCode == DegreeSupplierDefined ? Degree : uomCode;
    axis->coord_axis_order = order;
    return Store(store, std::move(axis));
}

CoordSys* EPSG_EntityFactory::CreateCoordSys(std::int32_t code, const std::string& name,
                                             std::int32_t type, std::int32_t dimension,
                                             EntityMetaData metadata) {
    auto coordSys = std::make_unique<CoordSys>();
    coordSys->SetCode(code);
    coordSys->coord_sys_name = name;
    coordSys->coord_sys_type = type;
    coordSys->dimension = dimension;
    SetMetaData(*coordSys, metadata);
    return Store(store, std::move(coordSys));
}

UOM* EPSG_EntityFactory::CreateUOM(std::int32_t code, const std::string& name, std::int32_t type,
                                   std::int32_t targetUOMCode, double factorB, double factorC,
                                   EntityMetaData metadata) {
    auto unit = std::make_unique<UOM>();
    unit->SetCode(code);
    unit->unit_of_meas_name = name;
    unit->unit_of_meas_type = type;
    unit->target_uom_code = targetUOMCode;
    unit->factor_b = factorB;
    unit->factor_c = factorC;
    // The factors must be set before this test. A refused unit is destroyed here by its unique_ptr
    // and never reaches the store, so it uses up no user code.
    if (!unit->CanConvert()) return nullptr;
    SetMetaData(*unit, metadata);
    return Store(store, std::move(unit));
}

// Replaces the whole metadata block, including integrity status and messages, not just the stored
// columns.
void EPSG_EntityFactory::SetMetaData(Entity& entity, const EntityMetaData& metadata) {
    entity.metadata = metadata;
}

}  // namespace Domain::EPSG
