/*
 * Reads one drawing file, choosing the reader by the file's type, and flattens its shapes into
 * plain point lists. GetPoints runs Read itself and then takes the shapefile or the DXF path, so
 * no earlier Read is needed. The attribute methods instead work on the shapefile reader that the
 * last shapefile read left behind, and do nothing useful until there is one.
 */
#include "graphics/overlays/GraphicsFile.h"

#include "graphics/shapefiles/ShapeFileReader.h"

namespace App {

namespace {

// Copies the half-open range from begin to end, x and y only. The caller has to keep end within
// source.
void AppendXY(const std::vector<Shapefiles::shPoint_struct>& source, std::size_t begin, std::size_t end,
              std::vector<coord_struct>& target) {
    for (std::size_t i = begin; i < end; ++i) target.push_back(coord_struct::Make(source[i].x, source[i].y));
}

}  // namespace

GraphicsFile::GraphicsFile(const std::string& path) : attributes(path, false, 0, 0) {}

// Defined here because the header only forward-declares ShapeFileReader, and the unique_ptr needs
// the complete type to delete it.
GraphicsFile::~GraphicsFile() = default;

bool GraphicsFile::Read() {
    Clear();
    bool read = false;
    switch (attributes.type) {
        case GraphicsFileType::DXF:
            read = dxfReader.Read(attributes.path);
            if (!read) AddError("unable to read DXF file: " + attributes.path);
            break;
        case GraphicsFileType::SHP:
            // The reader's .prj warnings stay with it: the file does not use the .prj.
            shapeReader.reset();
            // The old reader is already gone at this point, so two readers are never alive
            // together on the file.
            shapeReader = std::make_unique<Shapefiles::ShapeFileReader>(attributes.path, limits);
            read = shapeReader->Read();
            if (!read) AddError("Unable to read Shapefile: " + attributes.path);
            break;
        default:
            break;
    }
    isRead = read;
    return read;
}

bool GraphicsFile::GetPoints(std::vector<coord_struct>& points, std::vector<std::vector<coord_struct>>& parts) {
    if (!Read()) return false;
    // Cleared only after a successful read, so a failed one leaves the caller's lists alone.
    points.clear();
    parts.clear();
    if (attributes.type == GraphicsFileType::SHP) {
        GetShapePoints(points, parts);
        return !points.empty() || !parts.empty();
    }
    return GetDxfPoints(points);
}

void GraphicsFile::GetShapePoints(std::vector<coord_struct>& points,
                                  std::vector<std::vector<coord_struct>>& parts) const {
    if (!shapeReader->polygons.empty()) {
        const Shapefiles::shPolygon_struct& polygon = shapeReader->polygons.front();
        const std::size_t count = polygon.points.size();
        // Without ring starts, all the points form a single ring.
        if (polygon.parts.empty()) AppendXY(polygon.points, 0, count, points);
        for (std::size_t ring = 0; ring < polygon.parts.size(); ++ring) {
            const int start = polygon.parts[ring];
            // A ring ends where the next one starts, and the last at the point count: starts 0 and
            // 5 with 9 points give points 0 to 4 and 5 to 8.
            const int next = ring + 1 < polygon.parts.size() ? polygon.parts[ring + 1] : static_cast<int>(count);
            // A start out of order or beyond the points names no ring of this polygon.
            if (start < 0 || start > next || static_cast<std::size_t>(next) > count) continue;
            AppendXY(polygon.points, static_cast<std::size_t>(start), static_cast<std::size_t>(next), points);
        }
    }
    for (const Shapefiles::shPolyline_struct& polyline : shapeReader->polylines) {
        // points serves as a scratch list for each polyline here, which is why it is emptied after
        // the loop once parts holds the result.
        points.clear();
        AppendXY(polyline.points, 0, polyline.points.size(), points);
        parts.push_back(points);
    }
    if (!parts.empty()) points.clear();
}

// Takes start points only: lines A to B, B to C and C to A give A, B, C, and the third ends the
// loop because it returns to A. Lines after that are ignored.
bool GraphicsFile::GetDxfPoints(std::vector<coord_struct>& points) const {
    const std::vector<dxfline_struct>& lines = dxfReader.lines;
    if (lines.empty()) return false;
    const dxfline_struct& first = lines.front();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        points.push_back(coord_struct::Make(lines[i].x1, lines[i].y1));
        // Only a later line closes the outline, and only exactly on the first start.
        if (i > 0 && lines[i].x2 == first.x1 && lines[i].y2 == first.y1) break;
    }
    return true;
}

bool GraphicsFile::OpenAttributeTable() { return shapeReader && shapeReader->OpenAttributeTable(); }

void GraphicsFile::CloseAttributeTable() {
    if (shapeReader) shapeReader->CloseAttributeTable();
}

void GraphicsFile::GetAttributeFieldNames(std::vector<std::string>& names) {
    names.clear();
    if (shapeReader) shapeReader->GetFieldNames(names);
}

// Valid indexes run from 0 to the count minus 1. Both read methods ask here first, so the reader
// is not called with other indexes and the caller's value stays unchanged.
bool GraphicsFile::HasCell(int record, int field) const {
    return shapeReader && record >= 0 && record < shapeReader->recordCount && field >= 0 &&
           field < shapeReader->fieldCount;
}

bool GraphicsFile::ReadStringAttribute(int record, int field, std::string& text) {
    return HasCell(record, field) && shapeReader->ReadStringAttribute(record, field, text);
}

bool GraphicsFile::ReadDoubleAttribute(int record, int field, double& value) {
    return HasCell(record, field) && shapeReader->ReadDoubleAttribute(record, field, value);
}

}  // namespace App
