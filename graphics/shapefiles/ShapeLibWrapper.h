#pragma once
// The only user of shapelib: one shapefile name with at most one open shape file
// (.shp and .shx) and one open attribute table (.dbf). Library failures come back as
// false, -1, null or an empty list; the wrapper reports nothing itself.
//
// All file access goes through the wrapper's own I/O hooks, or, for the rows of a
// table it created written whole in order, straight to the table's file after the
// header the library wrote (the same bytes the library would write), so that
// - a failed write, flush or close of any of the files is remembered (WriteFailed),
//   where the library would let it pass unseen;
// - numbers read from the table are parsed with "." whatever the process locale.
// Numeric cells are formatted here with "." for the same reason: the library's own
// printf follows the locale. Field names and cell texts cross in Windows-1252; paths
// are passed to the file system unchanged.

#include "app/AppTypes.h"
#include "graphics/shapefiles/ShapeRecords.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct tagSHPObject;

namespace App::Shapefiles {

using ShapeObject = tagSHPObject;

class ShapeLibWrapper {
public:
    explicit ShapeLibWrapper(const std::string& fileName);
    // Closes the shape file, then the table.
    ~ShapeLibWrapper();
    ShapeLibWrapper(const ShapeLibWrapper&) = delete;
    ShapeLibWrapper& operator=(const ShapeLibWrapper&) = delete;

    const std::string& GetFileName() const { return fileName; }

    // Shape kinds: 0 none of the four, 1 point, 2 polyline, 3 polygon, 4 multipoint.
    // Dimensions of CreateSHP: 0 plain, 1 with M, 2 or 3 with Z (and M).
    bool OpenSHP();
    bool CreateSHP(int shapeKind, int dimension);
    void CloseSHP();
    int GetShapeKind() const { return shapeKind; }
    int GetEntityCount() const { return entityCount; }
    bool HasZOrM() const;

    // Owned by the caller, given back to DestroyObject. Null when the number is out of
    // range, the record cannot be read or no shape file is open.
    ShapeObject* ReadObject(int shapeNumber);
    // vertexNumber must be below GetVertexCount.
    shPoint_struct GetVertex(const ShapeObject* object, int vertexNumber) const;
    // Record details the readers need without seeing the library.
    static int GetObjectShapeType(const ShapeObject* object);
    static int GetVertexCount(const ShapeObject* object);
    // The part start table; false when it does not fit the vertices (a start outside
    // them, a first start other than 0, starts going back), as in a damaged file.
    static bool GetPartStarts(const ShapeObject* object, std::vector<int>& parts);
    static void GetVertices(const ShapeObject* object, std::vector<shPoint_struct>& points);
    static extent_struct GetBounds(const ShapeObject* object);

    // Objects of type shapeType. The part list of a polyline or polygon is passed on
    // (empty: one part holding every point); null when it does not fit the points.
    ShapeObject* CreatePointObject(int shapeId, const shPoint_struct& point) const;
    ShapeObject* CreatePolylineObject(int shapeId, const shPolyline_struct& polyline) const;
    ShapeObject* CreatePolygonObject(int shapeId, const shPolygon_struct& polygon) const;
    // Appends the object as the next record; its record number, -1 on failure.
    int WriteObject(ShapeObject* object);
    // Appends a point as CreatePointObject and WriteObject would, through one object
    // the wrapper keeps for its points: no allocation per point.
    int WritePoint(int shapeId, const shPoint_struct& point);
    static void DestroyObject(ShapeObject* object);

    // Field kinds: 0 text, 1 integer, 2 double.
    bool OpenDBF();
    bool CreateDBF();
    void CloseDBF();
    int GetFieldCount() const;
    int GetRecordCount() const;
    void GetFieldNames(std::vector<std::string>& names) const;
    int AddField(int fieldKind, const std::string& name, int width, int decimals);
    // A row can be written when its number is at most the row count (equal appends).
    // A text longer than its field is cut to the field and gives false; a number that
    // does not fit its width and decimals leaves the cell blank and gives false.
    bool WriteStringAttribute(int row, int field, const std::string& text);
    bool WriteIntegerAttribute(int row, int field, int value);
    bool WriteDoubleAttribute(int row, int field, double value);
    // A whole row in one library call: BeginRow blanks the row buffer, the Set calls
    // fill its cells as the Write calls above would (same texts, same results), and
    // WriteRow writes it as row number row. Cells left unset stay blank.
    void BeginRow();
    bool SetTextCell(int field, const std::string& text);
    bool SetIntegerCell(int field, int value);
    bool SetDoubleCell(int field, double value);
    bool WriteRow(int row);
    // Starts the next row as a copy of the last one WriteRow wrote, whose cells the Set
    // calls then replace; false, with BeginRow done instead, when the row buffer holds
    // no such row (none written yet, or the table's fields read again since).
    bool ContinueRow();
    // False without a table, the output untouched. A cell the library cannot give
    // (out of range, null) reads as an empty text or 0.
    bool ReadStringAttribute(int row, int field, std::string& text) const;
    bool ReadDoubleAttribute(int row, int field, double& value) const;

    // A write, flush or close of any file of this wrapper has failed since construction.
    bool WriteFailed() const { return writeFailed; }
    // The errno of the first failure to open, write, flush or close one of its files; 0 without one.
    int GetErrorNumber() const { return errorNumber; }

    int shapeType = 0;  // shapefile type number of the open or created file; 0 when none

private:
    struct Handles;
    struct Field {
        int offset = 0;
        int width = 0;
        int decimals = 0;
    };
    bool WriteNumberCell(int row, int field, std::string_view digits);
    // The table's fields, read once per table (false without a table); FindField is
    // null for a field number the table lacks.
    bool LoadFields();
    // Inline: asked for every cell of every row. Fields are known only while a table is open.
    const Field* FindField(int field) {
        if (fields.empty() && !LoadFields()) return nullptr;
        return field >= 0 && field < static_cast<int>(fields.size()) ? &fields[static_cast<std::size_t>(field)]
                                                                      : nullptr;
    }
    bool SetNumberCell(int field, std::string_view digits);
    std::string TablePath() const;
    // The table ready for the library's calls: a streamed one is finished and opened
    // again. False without a table.
    bool LibraryTable() const;
    bool BeginTableStream();
    void EndTableStream() const;
    // Remembers the errno of a failed call on a table file.
    void KeepFailure() const;

    std::vector<Field> fields;
    std::string rowBuffer;
    // The row buffer holds the row WriteRow wrote last.
    bool rowHeld = false;

    std::string fileName;
    std::unique_ptr<Handles> handles;
    int shapeKind = 0;
    int entityCount = 0;
    // Set by whichever call's file access fails, a table given back to the library included.
    mutable bool writeFailed = false;
    mutable int errorNumber = 0;
};

}  // namespace App::Shapefiles
