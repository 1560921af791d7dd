#pragma once
// The plot objects: the in-memory form of every overlay drawing. Seven kinds, always
// listed in this order: point, line, polyline, polygon, circle, arc, text (numbered 0 to 6
// where a kind is passed as a number). Positions are map coordinates: x easting, y
// northing, in the units of the CRS the overlay is drawn in.
//
// The objects are plain values: held by value in vectors, copied deeply (every field,
// the selected flags included) and never deleted through a GR_Base pointer.

#include "app/AppTypes.h"

#include <string>
#include <vector>

namespace App {

class GR_Base {
public:
    GR_Base() = default;
    GR_Base(const GR_Base&) = default;
    GR_Base& operator=(const GR_Base&) = default;

    // Clears this object's flag, then its children's (downwards only).
    void Deselect();
    virtual void DeselectChildren() {}

    bool selected = false;

protected:
    // Not deleted through a base pointer.
    ~GR_Base() = default;
};

class GR_Point : public GR_Base {
public:
    GR_Point() = default;
    GR_Point(double x, double y) : x(x), y(y) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;      // a value carried by the point (a shapefile point's measure)
    bool hasZ = false;   // the plot labels the point with z
};

// An open line, nodes in drawing order.
class GR_Line : public GR_Base {
public:
    void DeselectChildren() override;

    bool HasPoints() const { return !points.empty(); }
    // Copies; a new GR_Point when the line has no points.
    GR_Point FirstPoint() const;
    GR_Point LastPoint() const;

    std::vector<GR_Point> points;
};

// The parts of a polyline in order (a shapefile polyline gives one line per part).
class GR_PolyLine : public GR_Base {
public:
    void DeselectChildren() override;

    // Only the first line is looked at.
    bool HasPoints() const { return !lines.empty() && lines.front().HasPoints(); }
    GR_Point FirstPoint() const;
    GR_Point LastPoint() const;

    std::vector<GR_Line> lines;
};

// One ring, closed by an edge from the last node back to the first; the first node may
// or may not be repeated at the end.
class GR_Polygon : public GR_Base {
public:
    void DeselectChildren() override;

    std::vector<GR_Point> points;
};

class GR_Circle : public GR_Base {
public:
    GR_Point centre;
    double radius = 1.0;
};

// Angles in radians clockwise from north (the y axis). A new arc has all three at 1.0.
class GR_Arc : public GR_Base {
public:
    GR_Point centre;
    double radius = 1.0;
    double startAngle = 1.0;
    double endAngle = 1.0;
};

// Justification codes are those of the DXF TEXT entity (groups 72 and 73): horizontal
// 0 left, 1 centre, 2 right; vertical 0 baseline, 1 bottom, 2 middle, 3 top. The plot
// anchors at alignmentPoint unless both codes are 0.
class GR_Text : public GR_Base {
public:
    GR_Point insertionPoint;
    GR_Point alignmentPoint;
    double rotation = 0.0;  // degrees, positive clockwise as drawn
    double height = 1.0;
    int hJustification = 1;
    int vJustification = 2;
    std::string text;
};

// The object or node under the cursor.
class PlotObjectSummary {
public:
    // Leaves point.z, point.hasZ and point.selected as they were.
    void Set(double x, double y, const std::string& description);
    // Copies every field of the point.
    void Set(const GR_Point& point, const std::string& description);

    bool valid = false;
    GR_Point point;
    std::string description;
};

std::vector<coord_struct> GR_PointCoordinates(const std::vector<GR_Point>& points);
simple_line_struct MakeSimpleLine(const GR_Point& first, const GR_Point& second);

}  // namespace App
