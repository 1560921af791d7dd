/*
 * Builds the node run by stepping round the polygon ring modulo its node count; SetFrom has to
 * supply the polygon first, because clicks on a polygon without nodes are ignored.
 */
#include "gui/plot/edit/SegmentDirectionHandler.h"

#include <cmath>

namespace Domain {

void SegmentDirectionHandler::SetFrom(const PreplotPolygon& surveyPolygon, const std::vector<int>& nodes)
{
    polygon = surveyPolygon;
    run = nodes;
}

void SegmentDirectionHandler::AddClickedNode(int node)
{
    if (node < 0 || node >= polygon.GetNodeCount())
        return;
    if (run.empty()) {
        run.push_back(node);
        return;
    }
    SetRun(GetFirstNode(), node, IsClockwiseTo(node));
}

void SegmentDirectionHandler::SetRun(int first, int last, bool clockwise)
{
    run.clear();
    const int n = polygon.GetNodeCount();
    if (first < 0 || first >= n || last < 0 || last >= n || first == last)
        return;
    // Stepping back is adding n - 1 modulo n, which keeps the index from going negative: on 10
    // nodes, 0 goes to 9.
    const int step = clockwise ? 1 : n - 1;
    for (int node = first;; node = (node + step) % n) {
        run.push_back(node);
        if (node == last)
            break;
    }
}

bool SegmentDirectionHandler::IsClockwise() const
{
    if (run.empty())
        return true;
    const int n = polygon.GetNodeCount();
    if (run.size() >= 2 && n > 0)
        return run[1] == (run[0] + 1) % n;
    return IsClockwiseTo(GetLastNode());
}

bool SegmentDirectionHandler::IsClockwiseTo(int node) const
{
    const int first = GetFirstNode();
    const double n = polygon.GetNodeCount();
    // On 10 nodes, 8 and 1 are 7 apart, at least 5, so the way over the closing edge is taken and
    // 1 < 8 gives clockwise.
    if (std::fabs(static_cast<double>(first - node)) >= n / 2.0)
        return node < first;
    return first < node;
}

}  // namespace Domain
