// The region steps of the overlay reader: conversions between plot points and nodes,
// the Sutherland-Hodgman polygon cut and the keep-or-drop tests of circles, arcs and texts.

#include "graphics/GraphicsFileReader.h"

#include "app/GeometryUtils.h"

#include <algorithm>
#include <iterator>

namespace App {

namespace {

// Each clip edge is lengthened by this much at both ends so that it stands for its whole
// line: crossings beyond the region's own corners are found too.
constexpr double ClipEdgeExtension = 1e7;

// The region as the clip expects it: clockwise. A counter-clockwise region would put every
// node outside some edge and delete every polygon, so it is taken in the reverse order.
std::vector<poly_node_struct> ClockwiseRegion(const std::vector<poly_node_struct>& region) {
    std::vector<poly_node_struct> clockwise(region);
    if (Utils::NodePolygonOrientation(region) < 0) std::reverse(clockwise.begin(), clockwise.end());
    return clockwise;
}

template <typename T, typename Keep>
void KeepInside(std::vector<T>& objects, Keep keep) {
    std::vector<T> kept;
    kept.reserve(objects.size());
    std::copy_if(std::make_move_iterator(objects.begin()), std::make_move_iterator(objects.end()),
                 std::back_inserter(kept), keep);
    objects = std::move(kept);
}

bool IsOutside(const GR_Point& point, const std::vector<poly_node_struct>& region) {
    return Utils::PointInPolygon(GraphicsFileReader::PointToNode(point), region) == 'o';
}

}  // namespace

poly_node_struct GraphicsFileReader::PointToNode(const GR_Point& point) {
    return poly_node_struct::Make(point.x, point.y);
}

GR_Point GraphicsFileReader::NodeToPoint(const poly_node_struct& node) {
    return GR_Point(node.E, node.N);
}

std::vector<poly_node_struct> GraphicsFileReader::PointsToNodes(const std::vector<GR_Point>& points) {
    std::vector<poly_node_struct> nodes;
    nodes.reserve(points.size());
    for (const GR_Point& point : points) nodes.push_back(PointToNode(point));
    return nodes;
}

std::vector<GR_Point> GraphicsFileReader::NodesToPoints(const std::vector<poly_node_struct>& nodes) {
    std::vector<GR_Point> points;
    points.reserve(nodes.size());
    for (const poly_node_struct& node : nodes) points.push_back(NodeToPoint(node));
    return points;
}

void GraphicsFileReader::AddIntersection(std::vector<poly_node_struct>& output, const poly_node_struct& edgeStart,
                                         const poly_node_struct& edgeEnd, const poly_node_struct& from,
                                         const poly_node_struct& to) {
    poly_node_struct point = poly_node_struct::Make(0.0, 0.0);
    if (Utils::NodeSegmentIntersection(edgeStart, edgeEnd, from, to, point) != '0') output.push_back(point);
}

bool GraphicsFileReader::ClipPolygon(GR_Polygon& polygon, const std::vector<poly_node_struct>& region) {
    const std::vector<poly_node_struct> clockwise = ClockwiseRegion(region);
    std::vector<poly_node_struct> ring = PointsToNodes(polygon.points);
    std::vector<poly_node_struct> output;
    for (std::size_t i = 0; i < clockwise.size(); ++i) {
        if (ring.empty()) break;
        poly_node_struct edgeStart = clockwise[i == 0 ? clockwise.size() - 1 : i - 1];
        poly_node_struct edgeEnd = clockwise[i];
        // A zero-length edge has bearing 0: it becomes the north-pointing line through its node.
        Utils::ExtendSegment(edgeStart, edgeEnd, ClipEdgeExtension);

        output.clear();
        output.reserve(ring.size() + 2);
        bool previousInside = !Utils::IsLeftOf(edgeStart, edgeEnd, ring.back());
        const poly_node_struct* previous = &ring.back();
        for (const poly_node_struct& node : ring) {
            const bool inside = !Utils::IsLeftOf(edgeStart, edgeEnd, node);
            if (inside != previousInside) AddIntersection(output, edgeStart, edgeEnd, *previous, node);
            if (inside) output.push_back(node);
            previousInside = inside;
            previous = &node;
        }
        ring.swap(output);
    }
    polygon.points = NodesToPoints(ring);
    return !ring.empty();
}

void GraphicsFileReader::ClipCircles(std::vector<GR_Circle>& circles, const std::vector<poly_node_struct>& region) {
    KeepInside(circles, [&](const GR_Circle& circle) { return !IsOutside(circle.centre, region); });
}

void GraphicsFileReader::ClipArcs(std::vector<GR_Arc>& arcs, const std::vector<poly_node_struct>& region) {
    KeepInside(arcs, [&](const GR_Arc& arc) { return !IsOutside(arc.centre, region); });
}

void GraphicsFileReader::ClipTexts(std::vector<GR_Text>& texts, const std::vector<poly_node_struct>& region) {
    KeepInside(texts, [&](const GR_Text& text) {
        return !IsOutside(text.insertionPoint, region) && !IsOutside(text.alignmentPoint, region);
    });
}

}  // namespace App
