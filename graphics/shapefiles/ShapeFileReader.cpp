/*
 * Pulls shape records out of a .shp through a ShapeLibWrapper and packs them into the list that
 * matches the file's kind. Read opens the .shp, takes its objects in turn, skips those it cannot
 * use and closes the file again. Attributes take a separate path: the record and field counts hold
 * the table's numbers only after OpenAttributeTable has succeeded, and the cell readers then pass
 * straight through to the wrapper.
 */
#include "graphics/shapefiles/ShapeFileReader.h"

#include "graphics/shapefiles/ShapeLibWrapper.h"

namespace App::Shapefiles {

namespace {

// Frees a shape object when its record is done, whatever path leaves the loop body.
struct ShapeObjectGuard {
    ShapeObject* object;
    ~ShapeObjectGuard() { ShapeLibWrapper::DestroyObject(object); }
};

// Parts come first, then points. On false no points were copied, but the parts may have been
// touched, so Read puts a fresh shape in the slot before it is used again.
template <typename Shape>
bool BuildShape(const ShapeObject* object, Shape& shape) {
    if (!ShapeLibWrapper::GetPartStarts(object, shape.parts)) return false;
    ShapeLibWrapper::GetVertices(object, shape.points);
    return true;
}

}  // namespace

ShapeFileReader::ShapeFileReader(const std::string& fileName, const extent_struct& limits)
    : wrapper(std::make_unique<ShapeLibWrapper>(fileName)), limits(limits), fileName(fileName) {
    ReadPrj();
}

ShapeFileReader::~ShapeFileReader() = default;

// Compares bounding rectangles only, edges included. With limits from 0 to 100 east, bounds of 100
// to 150 pass because 100 <= 100, while 101 to 150 fail.
bool ShapeFileReader::PassesLimits(const extent_struct& bounds) const {
    if (!limits.IsValid()) return true;
    // Written so that a NaN bound fails.
    return limits.Emin <= bounds.Emax && bounds.Emin <= limits.Emax && limits.Nmin <= bounds.Nmax &&
           bounds.Nmin <= limits.Nmax;
}

bool ShapeFileReader::Read() {
    if (!wrapper->OpenSHP()) return false;
    const int count = wrapper->GetEntityCount();
    const int kind = wrapper->GetShapeKind();
    // Sized as if every record were good, so the loop fills slots in place. A skipped record does
    // not advance its counter, so from there on list positions run behind record numbers.
    if (kind == 2) polylines.resize(count);
    if (kind == 3) polygons.resize(count);
    if (kind == 4) multipoints.resize(count);
    int polylineCount = 0, polygonCount = 0, multipointCount = 0;
    std::vector<shPoint_struct> vertices;

    for (int i = 0; i < count; ++i) {
        ShapeObjectGuard guard{wrapper->ReadObject(i)};
        const ShapeObject* object = guard.object;
        if (!object || ShapeLibWrapper::GetObjectShapeType(object) == 0) continue;
        switch (kind) {
            case 1:
                ShapeLibWrapper::GetVertices(object, vertices);
                points.insert(points.end(), vertices.begin(), vertices.end());
                break;
            case 2:
                if (BuildShape(object, polylines[polylineCount])) ++polylineCount;
                else polylines[polylineCount] = shPolyline_struct();
                break;
            case 3:
                // Polygons outside the limits are dropped before their vertices are copied.
                if (!PassesLimits(ShapeLibWrapper::GetBounds(object))) break;
                if (BuildShape(object, polygons[polygonCount])) ++polygonCount;
                else polygons[polygonCount] = shPolygon_struct();
                break;
            case 4:
                if (BuildShape(object, multipoints[multipointCount])) ++multipointCount;
                else multipoints[multipointCount] = shMultipoint_struct();
                break;
            default:
                break;
        }
    }
    wrapper->CloseSHP();
    // With 5 records, one null and one outside the limits, polygonCount ends at 3 and the two
    // unused entries at the end go.
    if (polygonCount < static_cast<int>(polygons.size())) polygons.resize(polygonCount);
    return true;
}

bool ShapeFileReader::HasZOrM() const { return wrapper->HasZOrM(); }

bool ShapeFileReader::OpenAttributeTable() {
    if (!wrapper->OpenDBF()) return false;
    recordCount = wrapper->GetRecordCount();
    fieldCount = wrapper->GetFieldCount();
    return true;
}

void ShapeFileReader::CloseAttributeTable() { wrapper->CloseDBF(); }

void ShapeFileReader::GetFieldNames(std::vector<std::string>& names) const { wrapper->GetFieldNames(names); }

bool ShapeFileReader::ReadStringAttribute(int record, int field, std::string& value) const {
    return wrapper->ReadStringAttribute(record, field, value);
}

bool ShapeFileReader::ReadDoubleAttribute(int record, int field, double& value) const {
    return wrapper->ReadDoubleAttribute(record, field, value);
}

}  // namespace App::Shapefiles
