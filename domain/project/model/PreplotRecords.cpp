/*
 * Does the arithmetic on preplot records: wraps azimuths, measures where a segment's first shot
 * point lies, shifts polygon nodes, snaps swath corners and moves single points. A polygon's two
 * node lists are always shifted together here, and offset_applied tells whether they carry the
 * offset now. The shift is not stored but worked out again from offset_range and offset_bearing
 * when it is taken off, so these two must keep their values while the offset is applied. SetOffset
 * therefore removes the old offset before it writes new values.
 */
#include "domain/project/model/PreplotRecords.h"

#include "app/AppTypes.h"
#include "app/MathUtils.h"

#include <cmath>

namespace Domain {

namespace {

void NormaliseAzimuth(double& azimuth)
{
    if (azimuth < 0.0)
        azimuth += 2.0 * App::Pi;
}

void ShiftNodes(NodeVec& nodes, double dE, double dN)
{
    for (poly_node_struct& node : nodes) {
        node.E += dE;
        node.N += dN;
    }
}

}  // namespace

void PreplotLineSegment::NormaliseAzimuths()
{
    NormaliseAzimuth(grid_az);
    NormaliseAzimuth(for_az);
    NormaliseAzimuth(back_az);
}

double PreplotLineSegment::GetFirstSPOffset(double interval) const
{
    // Along the segment's direction: a CMP line's segment keeps the sail
    // line's first shot point, beside it by the CMP offset.
    const double offset = (fspE - E1) * std::sin(grid_az) + (fspN - N1) * std::cos(grid_az);
    constexpr double Tolerance = 1e-6;
    // With an interval of 25, an offset of 10 is returned as it is, while 0, -3 and 30 all give 0.
    // The tolerance added to the interval keeps a shot point exactly one interval ahead from being
    // dropped by rounding.
    return std::isfinite(offset) && offset > Tolerance && offset <= interval + Tolerance ? offset : 0.0;
}

double PreplotLine::GetFirstSP() const { return segments.empty() ? 0.0 : segments.front().fsp; }

double PreplotLine::GetLastSP() const { return segments.empty() ? 0.0 : segments.back().lsp; }

void PreplotPolygon::RemoveNode(int i)
{
    if (i < 0 || i >= GetNodeCount())
        return;
    nodes.erase(nodes.begin() + i);
}

void PreplotPolygon::Clear()
{
    nodes.clear();
    file_nodes.clear();
    id = 0;
    version = 0;
    offset_applied = false;
    file_stamp = {};
}

bool PreplotPolygon::HasEditedNodes() const
{
    if (file_nodes.empty())
        return false;
    if (file_nodes.size() != nodes.size())
        return true;
    // The sizes are equal from here on, so one index serves both lists.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (Utils::NodesDiffer(nodes[i], file_nodes[i]))
            return true;
    }
    return false;
}

void PreplotPolygon::ApplyOffset()
{
    if (offset_applied)
        return;
    const double bearing = offset_bearing * App::DegToRad;
    // Bearings run clockwise from north, hence sine for E and cosine for N: a range of 100 at 90
    // degrees moves a node 100 east and practically nothing north.
    const double dE = std::sin(bearing) * offset_range;
    const double dN = std::cos(bearing) * offset_range;
    // A range or bearing that is no number would turn every node into NaN for good.
    if (!std::isfinite(dE) || !std::isfinite(dN))
        return;
    ShiftNodes(nodes, dE, dN);
    // The nodes as read move too; otherwise HasEditedNodes would take the offset itself for an
    // edit.
    ShiftNodes(file_nodes, dE, dN);
    offset_applied = true;
}

void PreplotPolygon::RemoveOffset()
{
    if (!offset_applied)
        return;
    const double bearing = offset_bearing * App::DegToRad;
    const double dE = std::sin(bearing) * offset_range;
    const double dN = std::cos(bearing) * offset_range;
    ShiftNodes(nodes, -dE, -dN);
    ShiftNodes(file_nodes, -dE, -dN);
    offset_applied = false;
}

void PreplotPolygon::SetOffset(double range, double bearing, bool apply)
{
    RemoveOffset();
    if (apply) {
        offset_range = range;
        offset_bearing = bearing;
        ApplyOffset();
    } else {
        offset_range = 0.0;
        offset_bearing = 0.0;
    }
}

PreplotSwath::PreplotSwath(const poly_node_struct& c1, const poly_node_struct& c2, const poly_node_struct& c3,
                           const poly_node_struct& c4)
    : corners{c1, c2, c3, c4}
{
}

void PreplotSwath::SnapBinCoordinates(double stepI, double stepJ)
{
    for (poly_node_struct& corner : corners) {
        corner.Aux1 = Utils::RoundToNearestMultiple(corner.Aux1, stepI);
        corner.Aux2 = Utils::RoundToNearestMultiple(corner.Aux2, stepJ);
    }
}

void PointShift::Apply(double& E, double& N) const
{
    switch (mode) {
    case RangeBearing: {
        const double bearing = value2 * App::DegToRad;
        E += value1 * std::sin(bearing);
        N += value1 * std::cos(bearing);
        break;
    }
    case Absolute:
        E = value1;
        N = value2;
        break;
    case Delta:
        E += value1;
        N += value2;
        break;
    default:
        break;
    }
}

}  // namespace Domain
