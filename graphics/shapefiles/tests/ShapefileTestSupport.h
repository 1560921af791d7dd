/*
 * Builds small shapefiles through shapelib's C API and reads headers, field definitions and raw
 * cells back through the same API. RawShape values go in through WriteRawShapefile; ReadInfo,
 * ReadFields and ReadRawCell open a file by path, copy what they need into plain C++ values and
 * close the handle before returning, so no handle reaches a test. A file that does not open shows
 * in the returned value: opened stays false, the field list is empty, or the cell is a marker
 * text.
 */
#pragma once
// Shapefiles made on the spot with shapelib itself, and read back with it.

#include <shapefil.h>

#include <string>
#include <vector>

namespace ShapefileTest {

// The size of x sets the vertex count. y, and z and m unless empty, must hold at least as many
// values, because shapelib reads that count from each array. parts holds the index of the first
// vertex of each part.
struct RawShape {
    std::vector<int> parts;
    std::vector<double> x, y, z, m;
    bool null = false;
};

// Writes a .shp/.shx of the given type with shapelib directly.
inline void WriteRawShapefile(const std::string& path, int type, const std::vector<RawShape>& shapes) {
    SHPHandle handle = SHPCreate(path.c_str(), type);
    for (const RawShape& shape : shapes) {
        SHPObject* object = nullptr;
        if (shape.null) {
            object = SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr);
        } else {
            const int count = static_cast<int>(shape.x.size());
            object = SHPCreateObject(type, -1, static_cast<int>(shape.parts.size()),
                                     shape.parts.empty() ? nullptr : shape.parts.data(), nullptr, count,
                                     shape.x.data(), shape.y.data(), shape.z.empty() ? nullptr : shape.z.data(),
                                     shape.m.empty() ? nullptr : shape.m.data());
        }
        // -1 appends, so record numbers follow the order of the vector. The write does not take
        // the object over, hence the destroy after it.
        SHPWriteObject(handle, -1, object);
        SHPDestroyObject(object);
    }
    SHPClose(handle);
}

// A closed clockwise ring, the shapefile order for an outer ring: Square(0, 0, 10) runs (0,0),
// (0,10), (10,10), (10,0), (0,0).
inline RawShape Square(double west, double south, double side) {
    RawShape shape;
    shape.parts = {0};
    shape.x = {west, west, west + side, west + side, west};
    shape.y = {south, south + side, south + side, south, south};
    return shape;
}

struct ShapefileInfo {
    bool opened = false;
    int count = 0;
    int type = 0;
    double min[4] = {};
    double max[4] = {};
};

inline ShapefileInfo ReadInfo(const std::string& path) {
    ShapefileInfo info;
    SHPHandle handle = SHPOpen(path.c_str(), "rb");
    if (!handle) return info;
    info.opened = true;
    SHPGetInfo(handle, &info.count, &info.type, info.min, info.max);
    SHPClose(handle);
    return info;
}

struct FieldInfo {
    std::string name;
    DBFFieldType type;
    int width;
    int decimals;
};

inline std::vector<FieldInfo> ReadFields(const std::string& dbfPath, int* recordCount = nullptr) {
    std::vector<FieldInfo> fields;
    DBFHandle handle = DBFOpen(dbfPath.c_str(), "rb");
    if (!handle) return fields;
    for (int i = 0; i < DBFGetFieldCount(handle); ++i) {
        // Eleven name characters and the terminator, the most shapelib writes here.
        char name[12] = {};
        int width = 0, decimals = 0;
        const DBFFieldType type = DBFGetFieldInfo(handle, i, name, &width, &decimals);
        fields.push_back({name, type, width, decimals});
    }
    if (recordCount) *recordCount = DBFGetRecordCount(handle);
    DBFClose(handle);
    return fields;
}

// The raw cell bytes as stored, blanks included.
inline std::string ReadRawCell(const std::string& dbfPath, int row, int field) {
    DBFHandle handle = DBFOpen(dbfPath.c_str(), "rb");
    if (!handle) return "<no table>";
    const char* tuple = DBFReadTuple(handle, row);
    std::string cell;
    if (tuple) {
        // Byte 0 of a DBF record is the deletion flag. With widths 10 and 5 before it, field 2
        // starts at 1 + 10 + 5 = 16.
        int offset = 1;
        for (int i = 0; i < field; ++i) {
            int width = 0;
            DBFGetFieldInfo(handle, i, nullptr, &width, nullptr);
            offset += width;
        }
        int width = 0;
        DBFGetFieldInfo(handle, field, nullptr, &width, nullptr);
        // Copied by width because cells have no terminator, and before the close because the tuple
        // lies in the handle's own buffer.
        cell.assign(tuple + offset, width);
    }
    DBFClose(handle);
    return cell;
}

}  // namespace ShapefileTest
