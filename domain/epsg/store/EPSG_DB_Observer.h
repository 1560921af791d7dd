#pragma once
// How the views of an EPSG store hear of its changes. A store collapses the
// notices of one transaction: each changed record type once, or a single
// AllEntitiesChanged when many types changed, sent when the outermost
// transaction ends.

#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {

class EPSG_DB_Observer {
public:
    // Records of the type were saved or removed.
    virtual void EntitiesChanged(EntityType type) = 0;
    // Records of any type may have changed: reload everything.
    virtual void AllEntitiesChanged() = 0;
    // Drop every record, data-access object and list taken from the store.
    virtual void StoreClosing() = 0;

protected:
    ~EPSG_DB_Observer() = default;
};

}  // namespace Domain::EPSG
