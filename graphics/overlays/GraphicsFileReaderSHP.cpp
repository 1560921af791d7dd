#include "graphics/overlays/GraphicsFileReaderSHP.h"

#include "graphics/GraphicsFileCoordConverter.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeRecords.h"

#include <vector>

namespace App {

namespace {

// Calls take(first, end), end one past the part's last point, for each part of the
// record in order; the last part runs to the record's last point. A part that starts before 0 or reaches beyond the last point
// ends the walk: the file's part table is not trusted. A part that ends before it
// starts (a repeated start) gives an empty range.
template <typename Take>
void ForEachPart(const std::vector<int>& parts, std::size_t pointCount, Take take) {
    const long long last = static_cast<long long>(pointCount) - 1;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const long long first = parts[j];
        const long long end = j + 1 < parts.size() ? static_cast<long long>(parts[j + 1]) - 1 : last;
        if (first < 0 || first > last || end > last) return;
        take(static_cast<std::size_t>(first), end < first ? static_cast<std::size_t>(first)
                                                          : static_cast<std::size_t>(end) + 1);
    }
}

std::vector<GR_Point> MakePoints(const std::vector<Shapefiles::shPoint_struct>& shapePoints, std::size_t first,
                                 std::size_t end, bool hasZOrM) {
    std::vector<GR_Point> points;
    points.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) points.push_back(GraphicsFileReaderSHP::MakePoint(shapePoints[i], hasZOrM));
    return points;
}

}  // namespace

GraphicsFileReaderSHP::GraphicsFileReaderSHP(const std::string& fileName, const extent_struct& limits)
    : GraphicsFileReader(fileName), limits(limits) {}

GR_Point GraphicsFileReaderSHP::MakePoint(const Shapefiles::shPoint_struct& shapePoint, bool hasZOrM) {
    GR_Point point(shapePoint.x, shapePoint.y);
    // Not "m < NoMeasureBelow": a measure that is not a number is not taken.
    if (hasZOrM && shapePoint.m >= NoMeasureBelow) {
        point.z = shapePoint.m;
        point.hasZ = true;
    }
    return point;
}

bool GraphicsFileReaderSHP::Read() {
    Shapefiles::ShapeFileReader shapes(fileName, limits);
    if (!shapes.Read()) return false;
    const bool hasZOrM = shapes.HasZOrM();

    // Whatever the .prj gave, also nothing: the converter finds out when Load initialises it.
    if (coordConverter) {
        coordConverter->sourceSummary = shapes.prj;
        coordConverter->unitFactor = shapes.angularUnitFactor;
    }

    points.clear();
    points.reserve(shapes.points.size());
    for (const Shapefiles::shPoint_struct& shapePoint : shapes.points) points.push_back(MakePoint(shapePoint, hasZOrM));

    polylines.assign(shapes.polylines.size(), GR_PolyLine());
    for (std::size_t k = 0; k < shapes.polylines.size(); ++k) {
        const Shapefiles::shPolyline_struct& record = shapes.polylines[k];
        GR_PolyLine& polyline = polylines[k];
        ForEachPart(record.parts, record.points.size(), [&](std::size_t first, std::size_t end) {
            polyline.lines.emplace_back().points = MakePoints(record.points, first, end, hasZOrM);
        });
    }

    polygons.reserve(polygons.size() + shapes.polygons.size());
    for (Shapefiles::shPolygon_struct& record : shapes.polygons) {
        ForEachPart(record.parts, record.points.size(), [&](std::size_t first, std::size_t end) {
            polygons.emplace_back().points = MakePoints(record.points, first, end, hasZOrM);
        });
        // Released as soon as taken, so that the plot points of the next records reuse the
        // memory: a coastline file holds millions of vertices.
        std::vector<Shapefiles::shPoint_struct>().swap(record.points);
    }

    for (const Shapefiles::shMultipoint_struct& record : shapes.multipoints) {
        for (const Shapefiles::shPoint_struct& shapePoint : record.points) points.push_back(MakePoint(shapePoint, hasZOrM));
    }
    return true;
}

}  // namespace App
