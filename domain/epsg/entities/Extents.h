#pragma once
// Where and for what a datum, CRS or operation may be used: the area of the
// older dataset model (epsg_area) and the extent, scope and usage of the
// dataset-10 model (epsg_extent, epsg_scope, epsg_usage).

#include <cstdint>
#include <string>

#include "domain/epsg/entities/Entity.h"

namespace Domain::EPSG {

class Area : public Entity {
public:
    Area();

    std::int32_t area_code = 0;
    std::string area_name;
    std::string area_of_use;
    // Degrees, in the table's column order: south, north, west, east.
    double area_south_bound_lat = 0.0;
    double area_north_bound_lat = 0.0;
    double area_west_bound_lon = 0.0;
    double area_east_bound_lon = 0.0;
    std::string area_polygon_file_ref;
    std::string iso_a2_code;
    std::string iso_a3_code;
    std::string iso_n_code;

private:
    std::int32_t DoGetCode() const override { return area_code; }
    void DoSetCode(std::int32_t code) override { area_code = code; }
    std::string DoGetName() const override { return area_name; }
    void DoSetName(const std::string& name) override { area_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

class Extent : public Entity {
public:
    Extent();

    std::int32_t extent_code = 0;
    std::string extent_name;
    std::string extent_description;
    // Degrees, in the table's column order: south, west, north, east.
    double bbox_south_bound_lat = 0.0;
    double bbox_west_bound_lon = 0.0;
    double bbox_north_bound_lat = 0.0;
    double bbox_east_bound_lon = 0.0;
    std::string area_polygon_file_ref;
    std::string iso_a2_code;
    std::string iso_a3_code;
    std::string iso_n_code;  // an integer column, held as text
    double vertical_extent_min = 0.0;
    double vertical_extent_max = 0.0;
    std::int32_t vertical_extent_crs_code = 0;
    std::string temporal_extent_begin;
    std::string temporal_extent_end;

private:
    std::int32_t DoGetCode() const override { return extent_code; }
    void DoSetCode(std::int32_t code) override { extent_code = code; }
    std::string DoGetName() const override { return extent_name; }
    void DoSetName(const std::string& name) override { extent_name = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

class Scope : public Entity {
public:
    Scope();

    std::int32_t scope_code = 0;
    std::string scope;  // the record's name

private:
    std::int32_t DoGetCode() const override { return scope_code; }
    void DoSetCode(std::int32_t code) override { scope_code = code; }
    std::string DoGetName() const override { return scope; }
    void DoSetName(const std::string& name) override { scope = name; }
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

class Usage : public Entity {
public:
    Usage();

    std::int32_t usage_code = 0;
    std::string object_table_name;  // epsg_datum, epsg_coordinatereferencesystem, ...
    std::int32_t object_code = 0;
    std::int32_t extent_code = 0;
    std::int32_t scope_code = 0;

private:
    std::int32_t DoGetCode() const override { return usage_code; }
    void DoSetCode(std::int32_t code) override { usage_code = code; }
    std::string DoGetName() const override { return {}; }
    void DoSetName(const std::string&) override {}
    void DoDescribe(DescriptionLines& lines, int level) const override;
};

}  // namespace Domain::EPSG
