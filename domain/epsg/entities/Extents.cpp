/*
 * Gives the area, extent, scope and usage records their entity type and their text description.
 * Each DoDescribe appends labelled lines to a list owned by the caller and passes the level
 * through unchanged to each line, so descriptions of several records can be collected in one list.
 * Numbers are turned into text first, because a line takes its value as a string. The order of the
 * push_back calls is the order in which the reader sees the lines.
 */
#include "domain/epsg/entities/Extents.h"

#include "app/StringUtils.h"

namespace Domain::EPSG {

namespace {

// Sends all floating-point values of these descriptions through one conversion, so bounds and
// vertical limits are formatted alike.
std::string Number(double value) { return Utils::FloatToStr(value); }

}  // namespace

// The type given to the base must match the class, since the store picks the data-access object by
// it.
Area::Area() : Entity(EntityType::Area) {}

// Lists latitudes before longitudes: south, north, west, east. Extent uses another order, so the
// two blocks of lines cannot be swapped or shared.
void Area::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Area";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "area of use,", area_of_use));
    lines.push_back(DescriptionLine(level, Title, "area bound south lat,", Number(area_south_bound_lat)));
    lines.push_back(DescriptionLine(level, Title, "area bound north lat,", Number(area_north_bound_lat)));
    lines.push_back(DescriptionLine(level, Title, "area bound west lon,", Number(area_west_bound_lon)));
    lines.push_back(DescriptionLine(level, Title, "area bound east lon,", Number(area_east_bound_lon)));
    lines.push_back(DescriptionLine(level, Title, "polygon file ref,", area_polygon_file_ref));
    lines.push_back(DescriptionLine(level, Title, "ISO a2 code,", iso_a2_code));
    lines.push_back(DescriptionLine(level, Title, "ISO a3 code,", iso_a3_code));
    lines.push_back(DescriptionLine(level, Title, "ISO n code,", iso_n_code));
}

Extent::Extent() : Entity(EntityType::Extent) {}

// The bounds run south, west, north, east, following the field order of this record. Values never
// set are still listed: a vertical limit left at its default appears as zero, not as a missing
// line.
void Extent::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Extent";
    DescribeCodeAndName(lines, level, Title);
    lines.push_back(DescriptionLine(level, Title, "description,", extent_description));
    lines.push_back(DescriptionLine(level, Title, "bbox south lat,", Number(bbox_south_bound_lat)));
    lines.push_back(DescriptionLine(level, Title, "bbox west lon,", Number(bbox_west_bound_lon)));
    lines.push_back(DescriptionLine(level, Title, "bbox north lat,", Number(bbox_north_bound_lat)));
    // The label of the east bound has always read "bound", not "bbox".
    lines.push_back(DescriptionLine(level, Title, "bound east lon,", Number(bbox_east_bound_lon)));
    lines.push_back(DescriptionLine(level, Title, "ISO a2 code,", iso_a2_code));
    lines.push_back(DescriptionLine(level, Title, "ISO a3 code,", iso_a3_code));
    lines.push_back(DescriptionLine(level, Title, "ISO n code,", iso_n_code));
    lines.push_back(DescriptionLine(level, Title, "vertical min,", Number(vertical_extent_min)));
    lines.push_back(DescriptionLine(level, Title, "vertical max,", Number(vertical_extent_max)));
    // An integer code, so it is written with std::to_string rather than through Number; 0 appears
    // as "0".
    lines.push_back(DescriptionLine(level, Title, "vertical crs code,", std::to_string(vertical_extent_crs_code)));
    lines.push_back(DescriptionLine(level, Title, "temporal begin,", temporal_extent_begin));
    lines.push_back(DescriptionLine(level, Title, "temporal end,", temporal_extent_end));
}

Scope::Scope() : Entity(EntityType::Scope) {}

// The scope text is also the record's name, so one line for the code and one for the text cover
// both.
void Scope::DoDescribe(DescriptionLines& lines, int level) const {
    lines.push_back(DescriptionLine(level, "Scope", "code,", GetCodeText()));
    lines.push_back(DescriptionLine(level, "Scope", "scope,", scope));
}

Usage::Usage() : Entity(EntityType::Usage) {}

// A usage has no name (DoGetName returns an empty text), so its code is written directly. The
// table name and object code belong together: the code alone does not tell which table the object
// is in.
void Usage::DoDescribe(DescriptionLines& lines, int level) const {
    static const char* const Title = "Usage";
    lines.push_back(DescriptionLine(level, Title, "usage code,", std::to_string(usage_code)));
    lines.push_back(DescriptionLine(level, Title, "object table name,", object_table_name));
    lines.push_back(DescriptionLine(level, Title, "object code,", std::to_string(object_code)));
    lines.push_back(DescriptionLine(level, Title, "extent code,", std::to_string(extent_code)));
    lines.push_back(DescriptionLine(level, Title, "scope code,", std::to_string(scope_code)));
}

}  // namespace Domain::EPSG
