/*
 * Keeps up to three axes of a coordinate system in fixed slots and lets each axis take its name
 * and unit from linked records. Callers count positions from 1, and an empty slot is a null
 * pointer that lookups, descriptions and checks have to allow for. The declared dimension is
 * stored apart from the slots, and the integrity check compares the two.
 */
#include "domain/epsg/entities/CoordSys.h"

#include "app/StringUtils.h"
#include "domain/epsg/entities/UOM.h"

namespace Domain::EPSG {

CoordAxisName::CoordAxisName() : Entity(EntityType::CoordAxisName) {}

CoordSys::CoordSys() : Entity(EntityType::CoordSys) {}

// Position 1 reads slot 0. Null means either a position out of range or an empty slot, and the
// caller can't tell which.
CoordAxis* CoordSys::GetAxis(int position) const {
    if (position < 1 || position > MaxAxes) return nullptr;
    return axes[static_cast<std::size_t>(position - 1)];
}

// A position out of range is ignored without notice, so setting position 4 changes nothing.
// Passing null empties a slot.
void CoordSys::SetAxis(int position, CoordAxis* axis) {
    if (position < 1 || position > MaxAxes) return;
    axes[static_cast<std::size_t>(position - 1)] = axis;
}

void CoordSys::SetTypeText(const std::string& text) {
    coord_sys_type = ClassificationFromText(text, &GetCoordSysTypeIndex, unknownTypeText);
}

std::string CoordSys::GetTypeText() const {
    return ClassificationToText(coord_sys_type, unknownTypeText, &GetCoordSysTypeName);
}

void CoordSys::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Coordinate System";
    lines.push_back(DescriptionLine(level, Title, "code,", GetCodeText()));
    lines.push_back(DescriptionLine(level, Title, "type,", GetCoordSysTypeName(coord_sys_type)));
    lines.push_back(DescriptionLine(level, Title, "dimension,", std::to_string(dimension)));
    // All three slots are passed on, including empty ones, whatever the dimension says.
    for (const CoordAxis* axis : axes) DescribeChild(axis, lines, level);
}

void CoordSys::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    for (const CoordAxis* axis : axes) CollectChildIntegrityErrors(axis, errors, depth);
}

// With dimension 2 and only the first axis set, the one message is "axis 2 is missing". Dimension
// 0 requires no axis, and an axis beyond the dimension isn't reported.
void CoordSys::DoCheckIntegrity() {
    for (int position = 1; position <= MaxAxes; ++position) {
        if (dimension >= position && !GetAxis(position)) {
            AddIntegrityMessage("axis " + std::to_string(position) + " is missing");
        }
    }
}

CoordAxis::CoordAxis() : Entity(EntityType::CoordAxis) {}

// Judges by the name alone, not by the orientation: "Northing" matches, but "Geodetic latitude"
// oriented north does not.
bool CoordAxis::IsNorthAxis() const {
    return axisName && Utils::LowerCase(axisName->GetName()).find("north") != std::string::npos;
}

bool CoordAxis::IsLongitudeAxis() const {
    return axisName && Utils::LowerCase(axisName->GetName()).find("longitude") != std::string::npos;
}

std::string CoordAxis::DoGetName() const { return axisName ? axisName->GetName() : std::string(); }

// Writes to the linked name record, so every axis pointing to that record shows the new name.
// Without a record the name is dropped.
void CoordAxis::DoSetName(const std::string& name) {
    if (axisName) axisName->SetName(name);
}

// Missing parts become empty text while the spaces between them stay; a complete axis reads like
// "E Easting east metre".
void CoordAxis::DoDescribe(DescriptionLines& lines, int level) const {
    const std::string unitName = uom ? uom->GetName() : std::string();
    lines.push_back(DescriptionLine(level, "Coordinate Axis", "description,",
                                    coord_axis_abbreviation + " " + GetName() + " " +
                                        coord_axis_orientation + " " + unitName));
}

void CoordAxis::DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const {
    CollectChildIntegrityErrors({axisName, uom}, errors, depth);
}

void CoordAxis::DoCheckIntegrity() {
    if (!axisName) AddIntegrityMessage("coordinate axis name is missing");
    if (!uom) AddIntegrityMessage("uom is missing");
}

}  // namespace Domain::EPSG
