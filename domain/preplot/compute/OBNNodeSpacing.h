#pragma once
// The spacing of ocean-bottom nodes across the sail lines: for each node, the
// smallest cross-line distance to a later node lying beside the line.

#include "app/GeometryUtils.h"

#include <functional>
#include <vector>

namespace Domain {

// The cross-line distance from node c to node i when i lies beside a line of
// the direction given (degrees from grid north): at least 60 degrees off
// ahead and 30 degrees off astern; else -1.
double CrossLineDistance(const poly_node_struct& c, const poly_node_struct& i, double lineDirection);

// For each node but the last, the smallest positive CrossLineDistance to a
// later node of the list; -1 where no later node lies beside the line (and
// for the last node). Many nodes are shared among threads. aborted is asked
// now and then, from each of them at once; once it answers true the rest stay
// -1.
//   byCells: the search by square cells of grid north alone, for nodes or a
// direction whose rounding the line-bound search cannot bound (non-finite or
// huge values); the answers of both searches are the same.
std::vector<double> NearestCrossLineDistances(const NodeVec& nodes, double lineDirection,
                                              const std::function<bool()>& aborted, bool byCells = false);

}  // namespace Domain
