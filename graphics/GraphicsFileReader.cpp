// The overlay reader base: loading with conversion, the extent, picking, selection and
// clipping over the seven object lists. Every query is one linear scan.

#include "graphics/GraphicsFileReader.h"

#include "app/GeometryUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "graphics/GraphicsFileCoordConverter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace App {

namespace {

// Any answer other than 'o' keeps the point, so one lying on the ring survives the clip.
bool IsOutside(const GR_Point& point, const std::vector<poly_node_struct>& region) {
    return Utils::PointInPolygon(GraphicsFileReader::PointToNode(point), region) == 'o';
}

// The candidate rule of every search: the first distance of a search, or one strictly
// below every distance met so far. The distance joins the statistics either way.
bool IsNearerDistance(double distance, Utils::SeriesStats& distances) {
    // The test has to come before Add: once the distance has joined, the minimum could no longer
    // lie above it. Distances 5, 3, 3 answer true, true, false, so the first of two equal ones
    // wins.
    const bool nearer = !distances.HasValues() || distance < distances.GetMin();
    distances.Add(distance);
    return nearer;
}

double Distance(double x, double y, const GR_Point& point) { return std::hypot(x - point.x, y - point.y); }

// Exact comparison without a tolerance, and z plays no part: ends that differ in their last digit
// do not chain.
bool SamePosition(const GR_Point& a, const GR_Point& b) { return a.x == b.x && a.y == b.y; }

// The chain walk of lines and of polylines alike: the clicked object is already selected;
// forward once joining by first node, then backward once joining by last node.
template <typename T>
void SelectChained(std::vector<T>& objects, int index) {
    const T& clicked = objects[static_cast<std::size_t>(index)];
    if (!clicked.HasPoints()) return;
    // Copies, since both ends move outwards as the chain grows.
    GR_Point start = clicked.FirstPoint();
    GR_Point end = clicked.LastPoint();
    // One pass in list order. With A from 0 to 1, B from 1 to 2 and C from 2 to 3, a click on A
    // takes B and C when they are stored A, B, C. Stored C, B, A it takes B only, because C was
    // passed while the end was still 1. An object selected earlier is passed over and does not
    // move the end.
    for (T& object : objects) {
        if (object.selected || !SamePosition(object.FirstPoint(), end)) continue;
        object.selected = true;
        end = object.LastPoint();
    }
    // Walks from the back, since in a list stored in chain order the predecessors come earlier: a
    // click on C finds B first and then A.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        if (object->selected || !SamePosition(object->LastPoint(), start)) continue;
        object->selected = true;
        start = object->FirstPoint();
    }
}

// False leaves the list untouched; SelectObject then skips the chain walk, which needs a valid
// index.
template <typename T>
bool SelectIn(std::vector<T>& objects, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) return false;
    objects[static_cast<std::size_t>(index)].selected = true;
    return true;
}

}  // namespace

GraphicsFileReader::GraphicsFileReader(const std::string& fileName) : fileName(fileName) {}

// Defined here because the header only declares the converter, and deleting it through unique_ptr
// needs the complete type.
GraphicsFileReader::~GraphicsFileReader() = default;

// A null converter switches conversion off: Load then leaves the positions in the file's own
// coordinates.
void GraphicsFileReader::SetCoordConverter(std::unique_ptr<GraphicsFileCoordConverter> converter) {
    coordConverter = std::move(converter);
}

bool GraphicsFileReader::Load() {
    const bool read = Read();
    // Added after whatever ConvertCoordinates told itself, and only when it returned false.
    // Positions that fail one by one have their own errors and do not bring this line.
    if (read && coordConverter && !ConvertCoordinates()) AddError("Coordinates have not been converted");
    return read;
}

std::string GraphicsFileReader::OverlayWarning(bool loaded) const {
    if (loaded && !HasErrors()) return {};
    std::string told;
    // Blank lines are replaced before single breaks; the other way round a paragraph break would
    // leave two spaces. "A\n\nB\nC" becomes "A B C".
    for (const std::string& error : GetErrors()) {
        // The paragraphs of a message box run on in one line of the log.
        const std::string line = Utils::Trim(Utils::ReplaceAll(Utils::ReplaceAll(error, "\n\n", " "), "\n", " "));
        told += (told.empty() ? "" : " ") + line;
    }
    // The fallback text serves a load that failed without telling any error.
    return "Overlay file " + fileName + ": " + (told.empty() ? std::string("it could not be read") : told);
}

// Works in place and keeps no mark of what is done, so a second call would start from coordinates
// already converted.
bool GraphicsFileReader::ConvertCoordinates() {
    if (!coordConverter) return false;
    GraphicsFileCoordConverter& converter = *coordConverter;
    // The converter reads the EPSG stores: a damaged one fails the conversion
    // with its message, never the program.
    try {
        converter.Initialise();
    } catch (const std::exception& e) {
        // An earlier pass may have left ready set; after a failed Initialise the old state must
        // not pass for a usable conversion.
        converter.ready = false;
        AddError(e.what());
        return false;
    }
    // Leaves before any position is touched, so the lists are still wholly in the file's
    // coordinates.
    if (!converter.ready) return false;
    const auto convert = [&converter](GR_Point& point) { return converter.Convert(point.x, point.y); };
    const auto number = [](std::size_t value) { return std::to_string(value); };

    for (std::size_t i = 0; i < points.size(); ++i) {
        // A failure at index 3 leaves points 0 to 2 converted and the rest as read; the lists
        // below are still tried.
        if (convert(points[i])) continue;
        AddError("point " + number(i));
        break;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<GR_Point>& nodes = lines[i].points;
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            if (convert(nodes[j])) continue;
            AddError("line " + number(i) + " point " + number(j));
            // Leaves the node loop only: the next line is converted as usual, so each line can add
            // one error of its own.
            break;
        }
    }
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        for (std::size_t k = 0; k < polylines[i].lines.size(); ++k) {
            std::vector<GR_Point>& nodes = polylines[i].lines[k].points;
            for (std::size_t j = 0; j < nodes.size(); ++j) {
                if (convert(nodes[j])) continue;
                AddError("polyline " + number(i) + " line " + number(k) + " point " + number(j));
                break;
            }
        }
    }
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        std::vector<GR_Point>& nodes = polygons[i].points;
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            if (convert(nodes[j])) continue;
            AddError("polygon " + number(i) + " point " + number(j));
            break;
        }
    }
    for (std::size_t i = 0; i < circles.size(); ++i) {
        if (convert(circles[i].centre)) continue;
        AddError("circle " + number(i));
        break;
    }
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        if (convert(arcs[i].centre)) continue;
        AddError("arc " + number(i));
        break;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The alignment point is not tried once the insertion point has failed.
        if (convert(texts[i].insertionPoint) && convert(texts[i].alignmentPoint)) continue;
        AddError("text " + number(i));
        break;
    }
    // True says that the conversion ran, not that every position went through; the error list
    // tells the difference.
    return true;
}

extent_struct GraphicsFileReader::GetExtent() const {
    Utils::CoordSeriesStats stats;
    const auto add = [&stats](const GR_Point& point) { stats.Add(point.x, point.y); };
    for (const GR_Point& point : points) add(point);
    for (const GR_Line& line : lines) std::for_each(line.points.begin(), line.points.end(), add);
    for (const GR_PolyLine& polyline : polylines) {
        for (const GR_Line& line : polyline.lines) std::for_each(line.points.begin(), line.points.end(), add);
    }
    for (const GR_Polygon& polygon : polygons) std::for_each(polygon.points.begin(), polygon.points.end(), add);
    // Radii are left out: a lone circle at (0, 0) with radius 100 gives -1 to 1 on both axes.
    for (const GR_Circle& circle : circles) add(circle.centre);
    for (const GR_Arc& arc : arcs) add(arc.centre);
    for (const GR_Text& text : texts) {
        add(text.insertionPoint);
        add(text.alignmentPoint);
    }

    // An empty series reads 0 for its minimum and maximum.
    extent_struct extent = MakeExtent(stats.GetMinE(), stats.GetMaxE(), stats.GetMinN(), stats.GetMaxN());
    // Each axis is widened on its own: a vertical line at E 500 from N 0 to 100 gives E 499 to 501
    // and keeps N 0 to 100.
    if (extent.Emin == extent.Emax) {
        extent.Emin -= 1.0;
        extent.Emax += 1.0;
    }
    if (extent.Nmin == extent.Nmax) {
        extent.Nmin -= 1.0;
        extent.Nmax += 1.0;
    }
    return extent;
}

bool GraphicsFileReader::IsNearer(double x, double y, const GR_Point& point, Utils::SeriesStats& distances) {
    return IsNearerDistance(Distance(x, y, point), distances);
}

// Points, arcs and texts take no part. When several readers share one distances object, the last
// call that returns true holds the nearest object.
bool GraphicsFileReader::FindNearestObject(double x, double y, Utils::SeriesStats& distances, GRObjectKind& kind,
                                           int& index) const {
    bool found = false;
    const auto candidate = [&](double distance, GRObjectKind objectKind, std::size_t objectIndex) {
        if (!IsNearerDistance(distance, distances)) return;
        kind = objectKind;
        index = static_cast<int>(objectIndex);
        found = true;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Measured to nodes, not to the stretch between them: on a line from (0, 0) to (100, 0), a
        // click at (50, 1) is about 50 away.
        for (const GR_Point& node : lines[i].points) candidate(Distance(x, y, node), GRObjectKind::Line, i);
    }
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        for (const GR_Line& line : polylines[i].lines) {
            for (const GR_Point& node : line.points) candidate(Distance(x, y, node), GRObjectKind::PolyLine, i);
        }
    }
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        for (const GR_Point& node : polygons[i].points) candidate(Distance(x, y, node), GRObjectKind::Polygon, i);
    }
    for (std::size_t i = 0; i < circles.size(); ++i) {
        // With the centre 3 away and a radius of 10 this is -7, which beats every node, as those
        // are never below 0. Of two concentric circles around the click the larger wins.
        candidate(Distance(x, y, circles[i].centre) - circles[i].radius, GRObjectKind::Circle, i);
    }
    return found;
}

bool GraphicsFileReader::GetObjectSummaryAt(double x, double y, Utils::SeriesStats& distances,
                                            PlotObjectSummary& summary) const {
    bool found = false;
    const auto visit = [&](const GR_Point& point, const char* description) {
        if (!IsNearer(x, y, point, distances)) return;
        summary.Set(point, description);
        found = true;
    };
    // Visited first, so a point lying exactly on a line node is told as "Point".
    for (const GR_Point& point : points) visit(point, "Point");
    for (const GR_Line& line : lines) {
        for (const GR_Point& node : line.points) visit(node, "Line node");
    }
    for (const GR_PolyLine& polyline : polylines) {
        for (const GR_Line& line : polyline.lines) {
            for (const GR_Point& node : line.points) visit(node, "Polyline node");
        }
    }
    for (const GR_Polygon& polygon : polygons) {
        for (const GR_Point& node : polygon.points) visit(node, "Polygon node");
    }
    // Centre distance alone, unlike FindNearestObject, since the summary names the position of the
    // centre.
    for (const GR_Circle& circle : circles) visit(circle.centre, "Circle");
    for (const GR_Arc& arc : arcs) visit(arc.centre, "Arc");
    return found;
}

// Adds to the selection already there; call ClearSelection first for a fresh one.
void GraphicsFileReader::SelectObject(GRObjectKind kind, int index) {
    switch (kind) {
        case GRObjectKind::Point: SelectIn(points, index); break;
        case GRObjectKind::Line:
            if (SelectIn(lines, index)) SelectChainedLines(index);
            break;
        case GRObjectKind::PolyLine:
            if (SelectIn(polylines, index)) SelectChainedPolyLines(index);
            break;
        case GRObjectKind::Polygon: SelectIn(polygons, index); break;
        case GRObjectKind::Circle: SelectIn(circles, index); break;
        case GRObjectKind::Arc: SelectIn(arcs, index); break;
        case GRObjectKind::Text: SelectIn(texts, index); break;
        default: break;
    }
}

// Expects the object at index to be selected already, as SelectObject does; the range check is for
// direct callers.
void GraphicsFileReader::SelectChainedLines(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return;
    SelectChained(lines, index);
}

void GraphicsFileReader::SelectChainedPolyLines(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= polylines.size()) return;
    SelectChained(polylines, index);
}

void GraphicsFileReader::ClearSelection() {
    const auto clear = [](auto& objects) {
        for (auto& object : objects) object.Deselect();
    };
    clear(points);
    clear(lines);
    clear(polylines);
    clear(polygons);
    clear(circles);
    clear(arcs);
    clear(texts);
}

void GraphicsFileReader::GetSelectedSegments(std::vector<simple_line_struct>& segments) const {
    for (const GR_Line& line : lines) {
        // Inner nodes are skipped: nodes (0, 0), (5, 5), (10, 0) give the one segment (0, 0) to
        // (10, 0).
        if (line.selected) segments.push_back(MakeSimpleLine(line.FirstPoint(), line.LastPoint()));
    }
    for (const GR_PolyLine& polyline : polylines) {
        if (!polyline.selected) continue;
        for (const GR_Line& line : polyline.lines) segments.push_back(MakeSimpleLine(line.FirstPoint(), line.LastPoint()));
    }
    for (const GR_Polygon& polygon : polygons) {
        // Written as i + 1 because size() - 1 would wrap round on an empty polygon. Four nodes
        // give three edges, one node gives none.
        for (std::size_t i = 0; i + 1 < polygon.points.size(); ++i)
            segments.push_back(MakeSimpleLine(polygon.points[i], polygon.points[i + 1]));
    }
}

void GraphicsFileReader::ClipToPolygon(const GR_Polygon& polygon) {
    // A copy of the nodes, so the region stays whole even when polygon is one of this reader's own
    // and gets cut below.
    const std::vector<poly_node_struct> region = PointsToNodes(polygon.points);
    ClipPoints(points, region);
    ClipLines(lines, region);
    ClipPolyLines(polylines, region);
    ClipPolygons(polygons, region);
    ClipCircles(circles, region);
    ClipArcs(arcs, region);
    ClipTexts(texts, region);
}

void GraphicsFileReader::ClipPoints(std::vector<GR_Point>& points, const std::vector<poly_node_struct>& region) {
    std::erase_if(points, [&region](const GR_Point& point) { return IsOutside(point, region); });
}

void GraphicsFileReader::ClipLines(std::vector<GR_Line>& lines, const std::vector<poly_node_struct>& region) {
    // Dropping a middle node joins its neighbours directly: with nodes at x 0, 5 and 10 and only 5
    // outside, the line runs from 0 to 10.
    for (GR_Line& line : lines) ClipPoints(line.points, region);
    std::erase_if(lines, [](const GR_Line& line) { return !line.HasPoints(); });
}

void GraphicsFileReader::ClipPolyLines(std::vector<GR_PolyLine>& polylines,
                                       const std::vector<poly_node_struct>& region) {
    for (GR_PolyLine& polyline : polylines) ClipLines(polyline.lines, region);
    // Tested after ClipLines has removed the emptied lines; before that, a polyline holding only
    // empty lines would stay.
    std::erase_if(polylines, [](const GR_PolyLine& polyline) { return polyline.lines.empty(); });
}

void GraphicsFileReader::ClipPolygons(std::vector<GR_Polygon>& polygons, const std::vector<poly_node_struct>& region) {
    // The return value is not needed, as a polygon with nothing left has an empty points list,
    // which the next step looks for.
    for (GR_Polygon& polygon : polygons) ClipPolygon(polygon, region);
    std::erase_if(polygons, [](const GR_Polygon& polygon) { return polygon.points.empty(); });
}

}  // namespace App
