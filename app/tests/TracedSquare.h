#pragma once
// A polygon as a detailed licence block or a GIS trace gives it: a square of side 40 km from
// (west, south) traced clockwise with count nodes, its sides bent inwards by up to 30 m, so
// that along the southern and northern sides thousands of edges share a few metres of N.

#include <cmath>

#include "app/GeometryUtils.h"

namespace TestSupport {

inline NodeVec TracedSquare(int count, double west, double south)
{
    constexpr double Side = 40000.0;
    const double corners[4][2] = {
        {west, south}, {west, south + Side}, {west + Side, south + Side}, {west + Side, south}};
    NodeVec polygon;
    const int perSide = count / 4;
    for (int c = 0; c < 4; ++c) {
        const double* from = corners[c];
        const double* to = corners[(c + 1) % 4];
        for (int i = 0; i < perSide; ++i) {
            const double t = static_cast<double>(i) / perSide;
            const double bend = i == 0 ? 0.0 : 15.0 * (1.0 - std::cos(i * 0.7)) * std::fabs(std::sin(i * 0.013));
            // Inward: the square is walked clockwise, so the inside is to the right.
            const double dE = to[0] - from[0], dN = to[1] - from[1];
            polygon.push_back(
                poly_node_struct::Make(from[0] + t * dE + bend * dN / Side, from[1] + t * dN - bend * dE / Side));
        }
    }
    return polygon;
}

}  // namespace TestSupport
