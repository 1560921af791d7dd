#pragma once
// What the integrity details window shows and does, free of widgets: the caption
// and message lines of one record taken when the window opens, and the reload of
// that record from the reference dataset. The record is looked up again by its
// store, type and code on every reload, since a rollback or a cache reset frees
// the records a window saw; once the store closes, reload does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"

namespace Domain::EPSG {
class EPSG_DB;
class Entity;
}

namespace Gui {

// The stored record of a type and code, or null (no store, no such record, a type without records).
Domain::EPSG::Entity* FindStoredEntity(Domain::EPSG::EPSG_DB* store, Domain::EPSG::EntityType type,
                                       std::int32_t code);

class IntegrityDetails : private Domain::EPSG::EPSG_DB_Observer {
public:
    // The record may be null: then the caption and lines stay empty.
    IntegrityDetails(Domain::EPSG::EPSG_DB* store, const Domain::EPSG::Entity* record);
    ~IntegrityDetails();
    IntegrityDetails(const IntegrityDetails&) = delete;
    IntegrityDetails& operator=(const IntegrityDetails&) = delete;

    // "Integrity errors for Ellipsoid 7030"
    const std::string& GetCaption() const { return caption; }
    const std::vector<std::string>& GetLines() const { return lines; }
    bool IsStoreOpen() const { return store != nullptr; }

    // Asks the checker that examined the record to copy the reference record over
    // it. Returns whether a checker was asked; the caption and lines stay.
    bool Reload();

private:
    void EntitiesChanged(Domain::EPSG::EntityType) override {}
    void AllEntitiesChanged() override {}
    void StoreClosing() override;

    Domain::EPSG::EPSG_DB* store;
    Domain::EPSG::EntityType type = Domain::EPSG::EntityType::Area;
    std::int32_t code = 0;
    std::string caption;
    std::vector<std::string> lines;
};

}  // namespace Gui
