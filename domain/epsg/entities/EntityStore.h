#pragma once
// What the entity model needs of an EPSG store. The store (EPSG_DB) implements
// it by handing the record to the Create operation of its data-access object
// for the record's EntityType.

#include <memory>

namespace Domain::EPSG {

class Entity;

class EntityStore {
public:
    // Saves a new record: a code of 0 first receives the store's next user
    // code (the highest user code below 60000000 in the store, plus one). The
    // row is updated when one with the code exists, else inserted; the record
    // then belongs to the data-access cache, its references are resolved and
    // the store's observers are told. Returns the cached record, or null when
    // the save failed (the record is destroyed).
    virtual Entity* CreateEntity(std::unique_ptr<Entity> entity) = 0;

protected:
    ~EntityStore() = default;
};

}  // namespace Domain::EPSG
