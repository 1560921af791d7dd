#pragma once
// The working copy of a 3D segmented survey's segment direction node run while
// the user defines it on the plot: a run of consecutive survey polygon node
// indices from the first clicked (or typed) node to the last, around the ring
// one way or the other, possibly over the closing edge (8, 9, 0, 1 on a ring of
// 10 nodes). Ascending runs are clockwise. The handler never changes the model;
// the plot window and the segment direction dialog take the run from it.

#include "domain/project/model/PreplotRecords.h"

#include <vector>

namespace Domain {

class SegmentDirectionHandler {
public:
    void Clear() { run.clear(); }
    void SetFrom(const PreplotPolygon& surveyPolygon, const std::vector<int>& nodes);
    // The first click starts the run; a later one makes it end there, the
    // shorter way round. A node outside the polygon is ignored.
    void AddClickedNode(int node);
    // Empty unless both ends lie on the polygon and differ.
    void SetRun(int first, int last, bool clockwise);

    bool IsEmpty() const { return run.empty(); }
    // 0 for an empty run.
    int GetFirstNode() const { return run.empty() ? 0 : run.front(); }
    int GetLastNode() const { return run.empty() ? 0 : run.back(); }
    // True for an empty run; a run of two or more nodes goes the way it was built,
    // also the longer way round; a single node the way IsClockwiseTo gives.
    bool IsClockwise() const;
    // The direction of the shorter way from the first node to the node; an
    // exact half ring goes over the closing edge.
    bool IsClockwiseTo(int node) const;
    const std::vector<int>& GetRun() const { return run; }
    // The survey polygon the run was set from.
    const PreplotPolygon& GetPolygon() const { return polygon; }

private:
    PreplotPolygon polygon;
    std::vector<int> run;
};

}  // namespace Domain
