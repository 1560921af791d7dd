#pragma once
// Coordinate systems (epsg_coordinatesystem), their axes (epsg_coordinateaxis)
// and axis names (epsg_coordinateaxisname).

#include <array>
#include <cstdint>
#include <string>

#include "domain/epsg/entities/Entity.h"

namespace Domain::EPSG {

class UOM;
class CoordAxis;

class CoordAxisName : public Entity {
public:
    CoordAxisName();

    std::int32_t coord_axis_name_code = 0;
    std::string coord_axis_name;  // "Easting"
    std::string description;

private:
    std::int32_t DoGetCode() const override { return coord_axis_name_code; }
    void DoSetCode(std::int32_t code) override { coord_axis_name_code = code; }
    std::string DoGetName() const override { return coord_axis_name; }
    void DoSetName(const std::string& name) override { coord_axis_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override {}
};

class CoordSys : public Entity {
public:
    static constexpr int MaxAxes = 3;

    CoordSys();

    // position 1..3; null when outside or not resolved.
    CoordAxis* GetAxis(int position) const;
    void SetAxis(int position, CoordAxis* axis);

    void SetTypeText(const std::string& text);
    std::string GetTypeText() const;

    std::int32_t coord_sys_code = 0;
    std::string coord_sys_name;
    std::int32_t coord_sys_type = 0;  // CoordSysType index
    std::int32_t dimension = 0;

private:
    std::int32_t DoGetCode() const override { return coord_sys_code; }
    void DoSetCode(std::int32_t code) override { coord_sys_code = code; }
    std::string DoGetName() const override { return coord_sys_name; }
    void DoSetName(const std::string& name) override { coord_sys_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    std::array<CoordAxis*, MaxAxes> axes{};  // not owned
    std::string unknownTypeText;
};

class CoordAxis : public Entity {
public:
    CoordAxis();

    bool IsNorthAxis() const;      // the axis name contains "north", any case
    bool IsLongitudeAxis() const;  // the axis name contains "longitude", any case

    CoordAxisName* GetAxisName() const { return axisName; }
    void SetAxisName(CoordAxisName* value) { axisName = value; }
    UOM* GetUOM() const { return uom; }
    void SetUOM(UOM* value) { uom = value; }

    std::int32_t coord_axis_code = 0;
    std::int32_t coord_sys_code = 0;
    std::int32_t coord_axis_name_code = 0;
    std::string coord_axis_orientation;   // "north", "east", "up"
    std::string coord_axis_abbreviation;  // "E", "N", "Lat"
    std::int32_t uom_code = 0;
    std::int32_t coord_axis_order = 0;  // from 1

private:
    std::int32_t DoGetCode() const override { return coord_axis_code; }
    void DoSetCode(std::int32_t code) override { coord_axis_code = code; }
    // The axis has no name of its own: it shows, and renames, its shared axis name record.
    std::string DoGetName() const override;
    void DoSetName(const std::string& name) override;
    void DoDescribe(DescriptionLines& lines, int level) const override;
    void DoCollectChildIntegrityErrors(IntegrityErrorList& errors, int depth) const override;
    void DoCheckIntegrity() override;

    CoordAxisName* axisName = nullptr;  // not owned
    UOM* uom = nullptr;                 // not owned
};

}  // namespace Domain::EPSG
