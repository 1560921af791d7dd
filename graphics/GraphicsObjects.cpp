/*
 * Clears selection flags through nested plot objects, hands out copies of end points and turns
 * nodes into plain coordinate records. Deselect clears an object's own flag, then calls the
 * virtual DeselectChildren, whose overrides call Deselect on the nodes or lines they hold, so the
 * walk ends at the points. The end-point methods give a default point rather than touch an empty
 * vector.
 */
#include "graphics/GraphicsObjects.h"

namespace App {

void GR_Base::Deselect() {
    selected = false;
    DeselectChildren();
}

void GR_Line::DeselectChildren() {
    for (GR_Point& point : points) point.Deselect();
}

GR_Point GR_Line::FirstPoint() const {
    return points.empty() ? GR_Point() : points.front();
}

GR_Point GR_Line::LastPoint() const {
    return points.empty() ? GR_Point() : points.back();
}

void GR_PolyLine::DeselectChildren() {
    for (GR_Line& line : lines) line.Deselect();
}

GR_Point GR_PolyLine::FirstPoint() const {
    // HasPoints has shown that lines is not empty, so front() here and back() in LastPoint are
    // valid.
    return HasPoints() ? lines.front().FirstPoint() : GR_Point();
}

GR_Point GR_PolyLine::LastPoint() const {
    return HasPoints() ? lines.back().LastPoint() : GR_Point();
}

void GR_Polygon::DeselectChildren() {
    for (GR_Point& point : points) point.Deselect();
}

void PlotObjectSummary::Set(double x, double y, const std::string& text) {
    point.x = x;
    point.y = y;
    description = text;
    valid = true;
}

void PlotObjectSummary::Set(const GR_Point& source, const std::string& text) {
    point = source;
    description = text;
    valid = true;
}

std::vector<coord_struct> GR_PointCoordinates(const std::vector<GR_Point>& points) {
    std::vector<coord_struct> coordinates;
    coordinates.reserve(points.size());
    for (const GR_Point& point : points) coordinates.push_back(coord_struct::Make(point.x, point.y));
    return coordinates;
}

simple_line_struct MakeSimpleLine(const GR_Point& first, const GR_Point& second) {
    // Only x and y go over; z, hasZ and selected are dropped.
    return simple_line_struct{first.x, first.y, second.x, second.y};
}

}  // namespace App
