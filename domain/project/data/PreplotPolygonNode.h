#pragma once

namespace Domain {

// One row of preplot_polygon_node: a node of a stored polygon.
struct PreplotPolygonNode {
    int preplot_polygon_id = 0;
    int idx = 0;  // position in its polygon, from 0
    double E = 0.0;
    double N = 0.0;
};

}  // namespace Domain
