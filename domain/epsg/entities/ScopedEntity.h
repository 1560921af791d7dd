#pragma once
// Base of the records that say where and for what they may be used (datums,
// CRSs and coordinate operations): the area of use of the older dataset model,
// and the extent and scope of the dataset-10 model.

#include <string>

#include "domain/epsg/entities/Entity.h"

namespace Domain::EPSG {

class Area;
class Extent;
class Scope;

class ScopedEntity : public Entity {
public:
    Area* GetArea() const { return area; }
    void SetArea(Area* value) { area = value; }
    Extent* GetExtent() const { return extent; }
    void SetExtent(Extent* value) { extent = value; }
    Scope* GetScope() const { return scope; }
    void SetScope(Scope* value) { scope = value; }
    // The bounds of the area of use in degrees (west greater than east across
    // the antimeridian): the dataset-10 extent, else the older area; false
    // when neither is resolved or its bounds are one point (all zeros).
    bool GetAreaOfUseBounds(double& south, double& north, double& west, double& east) const;

protected:
    explicit ScopedEntity(EntityType type) : Entity(type) {}
    ScopedEntity(const ScopedEntity&) = default;
    ScopedEntity& operator=(const ScopedEntity&) = default;

    // The resolved scope record's text; the record's own scope column before it is resolved.
    std::string ScopeTextOr(const std::string& scopeColumn) const;
    // The area and the extent at level + 1, in that order, when resolved.
    void DescribeAreaAndExtent(DescriptionLines& lines, int level) const;
    // Their reports at depth + 1, in that order, when resolved.
    void CollectAreaAndExtentIntegrityErrors(IntegrityErrorList& errors, int depth) const;

private:
    Area* area = nullptr;  // references not owned
    Extent* extent = nullptr;
    Scope* scope = nullptr;
};

}  // namespace Domain::EPSG
