#pragma once
// The base of the overlay readers: an overlay file loaded into the seven lists of
// plot objects, optionally converted into the plot's CRS, measured, picked, selected
// and clipped. A concrete reader implements Read only. The region operations below
// (node conversions and the clip steps) use none of a reader's state and are static.
//
// An object is named by its kind and its 0-based index in the list of that kind.
// Positions are the x and y of points, nodes, circle and arc centres and both points
// of a text; radii, angles, rotations and heights are never converted.

#include "app/ModuleErrorHandler.h"
#include "graphics/GraphicsObjects.h"

#include <memory>
#include <string>
#include <vector>

struct poly_node_struct;
struct extent_struct;
struct simple_line_struct;

namespace Utils {
class SeriesStats;
}

namespace App {

class GraphicsFileCoordConverter;

// Numbered as the reader's lists.
enum class GRObjectKind : int { Point = 0, Line = 1, PolyLine = 2, Polygon = 3, Circle = 4, Arc = 5, Text = 6 };

class GraphicsFileReader : public ModuleErrorHandler {
public:
    explicit GraphicsFileReader(const std::string& fileName);
    virtual ~GraphicsFileReader();
    GraphicsFileReader(const GraphicsFileReader&) = delete;
    GraphicsFileReader& operator=(const GraphicsFileReader&) = delete;

    // Fills the lists in the file's own coordinates; failures go to the error list.
    virtual bool Read() = 0;

    // The reader owns the converter; one attached earlier is destroyed.
    void SetCoordConverter(std::unique_ptr<GraphicsFileCoordConverter> converter);
    // Read, then (with a converter) ConvertCoordinates; a failed conversion adds
    // "Coordinates have not been converted" but the result stays that of Read.
    bool Load();
    // What a run, with no user to ask, logs of a file that did not load whole: the
    // file named, then the reader's errors on one line ("Overlay file
    // /data/platforms.csv: Error reading CSV file at line 4. Check that coordinates
    // are comma delimited."). Empty when loaded and no error was told.
    std::string OverlayWarning(bool loaded) const;
    // Initialises the converter and converts every position in place. False without a
    // converter or when it is not ready (nothing changed then). A position that fails
    // adds "point 3", "line 2 point 5", … and leaves the rest of its object (points,
    // circles, arcs, texts: the rest of the list) unconverted; the result is still true.
    bool ConvertCoordinates();
    // Range of every position (unset values skipped); a range of zero width, also an
    // empty one, is widened by 1 on both sides, so the result is always valid.
    extent_struct GetExtent() const;

    // Picking. One statistics object collects every distance of one search over any
    // number of readers; an object wins only when strictly nearer than all before it.
    // Lines, polylines and polygons by their nodes, circles by centre distance minus
    // radius (negative inside). False, kind and index unchanged, when nothing is nearer.
    bool FindNearestObject(double x, double y, Utils::SeriesStats& distances, GRObjectKind& kind, int& index) const;
    // The point, node or circle or arc centre nearest to (x, y), with "Point",
    // "Line node", "Polyline node", "Polygon node", "Circle" or "Arc".
    bool GetObjectSummaryAt(double x, double y, Utils::SeriesStats& distances, PlotObjectSummary& summary) const;
    // True when the point is strictly nearer than every distance so far (or the first);
    // the distance is added either way.
    static bool IsNearer(double x, double y, const GR_Point& point, Utils::SeriesStats& distances);

    // Selection. A line or polyline takes along the ones chained to it end to start,
    // in one forward and one backward pass. An index outside its list is ignored.
    void SelectObject(GRObjectKind kind, int index);
    void SelectChainedLines(int index);
    void SelectChainedPolyLines(int index);
    void ClearSelection();
    // Appends one segment from first to last node of every selected line and of every
    // line of every selected polyline, then the edges of every polygon (selected or not,
    // without the closing edge).
    void GetSelectedSegments(std::vector<simple_line_struct>& segments) const;

    // Keeps only what lies inside or on the polygon's ring; for good. Points and the
    // nodes of lines are kept or dropped (no crossing nodes are added), polygons are
    // cut, circles, arcs and texts go by their centre or points. Emptied objects go.
    void ClipToPolygon(const GR_Polygon& polygon);
    static void ClipPoints(std::vector<GR_Point>& points, const std::vector<poly_node_struct>& region);
    static void ClipLines(std::vector<GR_Line>& lines, const std::vector<poly_node_struct>& region);
    static void ClipPolyLines(std::vector<GR_PolyLine>& polylines, const std::vector<poly_node_struct>& region);
    static void ClipPolygons(std::vector<GR_Polygon>& polygons, const std::vector<poly_node_struct>& region);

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
    // Declared last so that it goes first.
    std::unique_ptr<GraphicsFileCoordConverter> coordConverter;
};

}  // namespace App
