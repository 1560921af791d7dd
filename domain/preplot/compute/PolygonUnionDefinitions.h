#pragma once
// The records of the swath union: the input swaths and the planar graph of
// vertices and edges that the union walks. Plain values.

#include "app/AppTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace App {

// One side of a swath, as the ids of its two end vertices.
struct PolygonSide {
    std::int32_t vertexA = 0;
    std::int32_t vertexB = 0;
};

// One four-sided input polygon, corners consecutive along its perimeter.
struct Swath {
    Swath(const coord_struct& c1, const coord_struct& c2, const coord_struct& c3, const coord_struct& c4);

    // The four sides corner 0 to 1, 1 to 2, 2 to 3 and 3 to 0 from cornerVertex.
    void BuildSides();

    std::vector<coord_struct> corners;
    std::array<PolygonSide, 4> sides{};
    std::array<std::int32_t, 4> cornerVertex{};  // vertex id of each corner
};

struct Vertex {
    Vertex() = default;
    Vertex(std::int32_t id, const coord_struct& coord) : id(id), coord(coord) {}

    std::int32_t id = 0;  // position in the vertex list
    coord_struct coord;
    std::vector<std::int32_t> edgeIds;  // in creation order
};

struct Edge {
    std::int32_t id = 0;  // position in the edge list
    std::int32_t vertexA = 0;
    std::int32_t vertexB = 0;
    bool used = false;  // taken by the outline walk
};

// A contact point on a swath side, at its distance from the side's start.
struct Intersect {
    double distance = 0.0;
    coord_struct point;
};

inline bool IntersectCloser(const Intersect& x, const Intersect& y) { return x.distance < y.distance; }

}  // namespace App
