#pragma once
// Base of the records whose values are given in a unit of measure they cannot
// do without (ellipsoids and prime meridians).

#include "domain/epsg/entities/Entity.h"

namespace Domain::EPSG {

class UOM;

class MeasuredEntity : public Entity {
public:
    UOM* GetUOM() const { return uom; }
    void SetUOM(UOM* unit) { uom = unit; }

protected:
    explicit MeasuredEntity(EntityType type) : Entity(type) {}
    MeasuredEntity(const MeasuredEntity&) = default;
    MeasuredEntity& operator=(const MeasuredEntity&) = default;

    // The "UOM," line "<code>,<name>" when the unit is resolved.
    void DescribeUnit(DescriptionLines& lines, int level, const char* title) const;

private:
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    UOM* uom = nullptr;  // not owned
};

}  // namespace Domain::EPSG
