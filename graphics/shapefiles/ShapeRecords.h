#pragma once
// Shapefile geometry as plain values: one vertex and the three multi-vertex shapes.

#include <vector>

namespace App::Shapefiles {

struct shPoint_struct {
    double x = 0.0;  // easting, or longitude in degrees for a geographic file
    double y = 0.0;  // northing or latitude
    double z = 0.0;  // 0 for shape types without Z
    double m = 0.0;  // measure; 0 for shape types without M
};

// parts: for each part, in file order, the index in points of its first vertex.
// Written with no parts, a shape is one part holding every point.
struct shPolyline_struct {
    std::vector<int> parts;
    std::vector<shPoint_struct> points;
};

// Each part is one ring; outer rings and holes are not told apart.
struct shPolygon_struct {
    std::vector<int> parts;
    std::vector<shPoint_struct> points;
};

// A multipoint record has no part table: parts stays empty.
struct shMultipoint_struct {
    std::vector<int> parts;
    std::vector<shPoint_struct> points;
};

}  // namespace App::Shapefiles
