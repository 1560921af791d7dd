#pragma once
// The base of the overlay readers: an overlay file loaded into the seven lists of
// plot objects. The region operations below (node conversions and the clip steps)
// use none of a reader's state and are static.

#include "app/ModuleErrorHandler.h"
#include "graphics/GraphicsObjects.h"

#include <string>
#include <vector>

struct poly_node_struct;

namespace App {

class GraphicsFileReader : public ModuleErrorHandler {
public:
    explicit GraphicsFileReader(const std::string& fileName) : fileName(fileName) {}
    virtual ~GraphicsFileReader() = default;
    GraphicsFileReader(const GraphicsFileReader&) = delete;
    GraphicsFileReader& operator=(const GraphicsFileReader&) = delete;

    virtual bool Read() = 0;

    // Conversions between plot points and region nodes (E = x, N = y). A point made
    // from a node has z 0, hasZ false and is not selected.
    static poly_node_struct PointToNode(const GR_Point& point);
    static GR_Point NodeToPoint(const poly_node_struct& node);
    static std::vector<poly_node_struct> PointsToNodes(const std::vector<GR_Point>& points);
    static std::vector<GR_Point> NodesToPoints(const std::vector<poly_node_struct>& nodes);

    // Clip steps. A region runs clockwise (east right, north up): the inside of each edge
    // lies on its right. A region given counter-clockwise is taken as the same region
    // clockwise. Cuts the polygon's ring to the region edge by edge and returns true when
    // anything is left; the polygon's own flag is kept.
    static bool ClipPolygon(GR_Polygon& polygon, const std::vector<poly_node_struct>& region);
    // Appends the point where from-to meets the clip edge, unless they do not meet.
    static void AddIntersection(std::vector<poly_node_struct>& output, const poly_node_struct& edgeStart,
                                const poly_node_struct& edgeEnd, const poly_node_struct& from,
                                const poly_node_struct& to);
    // Keep, unchanged and in order, the objects placed inside or on the region: circles and
    // arcs by their centre, texts by both their points. The radius plays no part.
    static void ClipCircles(std::vector<GR_Circle>& circles, const std::vector<poly_node_struct>& region);
    static void ClipArcs(std::vector<GR_Arc>& arcs, const std::vector<poly_node_struct>& region);
    static void ClipTexts(std::vector<GR_Text>& texts, const std::vector<poly_node_struct>& region);

    std::vector<GR_Point> points;
    std::vector<GR_Line> lines;
    std::vector<GR_PolyLine> polylines;
    std::vector<GR_Polygon> polygons;
    std::vector<GR_Circle> circles;
    std::vector<GR_Arc> arcs;
    std::vector<GR_Text> texts;
    std::string fileName;
};

}  // namespace App
