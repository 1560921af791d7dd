#pragma once
// One DXF file or ESRI shapefile read as a whole, as the external data reader takes an
// outline or lines out of it: the vertices flattened into one point list (an outline) or
// into one list per polyline, and the attribute table of a shapefile by record number.
// Coordinates come back exactly as the file stores them; the .prj is not looked at.
//
// Overlay files are untrusted: ring starts out of order or beyond the points are skipped,
// and attribute record and field indexes are checked against the open table.

#include "app/AppTypes.h"
#include "app/ModuleErrorHandler.h"
#include "graphics/dxf/DXFFileReader.h"

#include <memory>
#include <string>
#include <vector>

namespace App {

namespace Shapefiles {
class ShapeFileReader;
}

class GraphicsFile : public ModuleErrorHandler {
public:
    explicit GraphicsFile(const std::string& path);
    ~GraphicsFile();
    GraphicsFile(const GraphicsFile&) = delete;
    GraphicsFile& operator=(const GraphicsFile&) = delete;

    // Reads the whole file by its type; the lists describe this read only. A DXF read
    // appends to what an earlier read left; a shapefile read starts a new reader. A CSV
    // or unknown file gives false without a message.
    bool Read();
    // Reads, then flattens: a shapefile's first polygon (its rings one after the other)
    // into points, or each polyline (all its parts) into one entry of parts, points then
    // empty; a DXF file's lines as their start points up to the first later line that
    // ends on the first start. False, lists untouched, when the read fails; false with
    // both lists empty when the file has no usable vertices.
    bool GetPoints(std::vector<coord_struct>& points, std::vector<std::vector<coord_struct>>& parts);

    // The shapefile's .dbf; valid once a read made the shapefile reader, false (value
    // unchanged) before, when no table is open or when an index is outside the table.
    bool OpenAttributeTable();
    void CloseAttributeTable();
    void GetAttributeFieldNames(std::vector<std::string>& names);
    bool ReadStringAttribute(int record, int field, std::string& text);
    bool ReadDoubleAttribute(int record, int field, double& value);

    DXFFileReader dxfReader;
    std::unique_ptr<Shapefiles::ShapeFileReader> shapeReader;
    GraphicsFileAttributes attributes;
    bool isRead = false;
    extent_struct limits;  // no limit: every shape is kept

private:
    bool HasCell(int record, int field) const;
    void GetShapePoints(std::vector<coord_struct>& points, std::vector<std::vector<coord_struct>>& parts) const;
    bool GetDxfPoints(std::vector<coord_struct>& points) const;
};

}  // namespace App
