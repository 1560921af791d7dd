#pragma once
// Writes the preplot as ESRI shapefiles with attribute tables and projection
// files: the lines as polyline-M shapes (one per line, or one per straight
// leg), the shot points as point-M shapes, and the survey and full-fold
// polygons. Each file gets its own shapefile writer inside one call.
//
// Shapes and attribute rows are numbered by a counter of the shapes written,
// so a line that gives no shape never moves later rows off their shapes.
// Polygon perimeters and areas are written in the unit the Units column names
// (kilometres or thousands of grid units, square ones for areas).

#include "app/DomainRecords.h"
#include "domain/preplot/output/PreplotFileWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace App::Shapefiles {
class ShapeFileWriter;
struct DBRecordP1Point;
}  // namespace App::Shapefiles

namespace Domain {

namespace EPSG {
class EPSG_ModuleData;
}
struct PreplotLine;
struct PreplotPolygon;

class PreplotShapeFileWriter : public PreplotFileWriter, public LineWriter {
public:
    // The shot point measure of a point that carries no label.
    static constexpr double NoDataMeasure = -1e+40;

    PreplotShapeFileWriter(const PreplotFileWriterData& data, Logger* logger);
    ~PreplotShapeFileWriter() override;

    // baseName + ".polylinem.shp": one shape per leg with legs, else one per line.
    void WritePolylineM(const std::string& baseName, bool legs, const std::vector<PreplotLine>& lines);
    // baseName + ".pointm.shp".
    void WritePointM(const std::string& baseName, const std::vector<PreplotLine>& lines);
    // The same file a line at a time: the lines given to WriteLine, then
    // EndLines. False without geodetics (no file).
    bool BeginPointM(const std::string& baseName);
    std::vector<int> StepCounts() const override;
    void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) override;
    void EndLines() override;
    // baseName + "_polygon.shp" and baseName + "_ff_polygon.shp".
    void WritePolygon(const std::string& baseName);
    void WriteFullFoldPolygon(const std::string& baseName);

    // The shapes and rows of an open shapefile writer; they create its table.
    void WriteLineShapes(App::Shapefiles::ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines);
    void WriteLegShapes(App::Shapefiles::ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines);
    void WritePointShapes(App::Shapefiles::ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines);
    // m is the shot point number when the point is labelled, else NoDataMeasure.
    // shapeNumber grows by 1 when the shape was written.
    void WritePointShape(App::Shapefiles::ShapeFileWriter& shapes, bool forceLabel, const std::string& label,
                         int sourceId, const PreplotPoint& point, int& shapeNumber);
    void FillPointRecord(const std::string& label, int sourceId, const PreplotPoint& point,
                         App::Shapefiles::DBRecordP1Point& record) const;
    void WritePolygonFile(const std::string& baseName, const std::string& name, const PreplotPolygon& polygon);
    void WritePrjFile(App::Shapefiles::ShapeFileWriter& shapes);
    // With the datum shift to WGS 84 read before: a point-M file is ended on
    // the thread its lines were written on, which must not read the geodetic store.
    void WritePrjFile(App::Shapefiles::ShapeFileWriter& shapes, const ToWGS84Parms& stored);
    // The datum shift of the project's base CRS to WGS 84, as the geodetic store
    // gives it (omitted for a grid-based transformation): the .prj's TOWGS84.
    ToWGS84Parms StoredDatumShift() const;
    static ToWGS84Parms StoredDatumShift(const EPSG::EPSG_ModuleData* epsg);

    // "DD MM SS.ssH" (latitude) or "DDD MM SS.ssH" (longitude) of an angle in
    // radians: the widths of the latitude and longitude columns.
    static std::string FormatDegreeText(double radians, bool longitude);
    // The same text assigned to text.
    static void FormatDegreeText(double radians, bool longitude, std::string& text);

private:
    bool HasGeodetics() const;
    // Closes the shape and table files; a failed write or close of a file that
    // was opened is reported. True when closed cleanly.
    bool CloseFile(App::Shapefiles::ShapeFileWriter& shapes, bool opened);
    // The shapefile writer's errors, and one warning for rows whose values
    // did not fit their columns.
    void TakeMessages(const App::Shapefiles::ShapeFileWriter& shapes);
    void CountRow(bool written);

    // Creates the point table of an open shapefile writer and starts its numbering.
    void BeginPointShapes(App::Shapefiles::ShapeFileWriter& shapes);

    int rowsCut = 0;
    // The point-M file being written a line at a time, and its numbering.
    std::unique_ptr<App::Shapefiles::ShapeFileWriter> ownedShapes;
    App::Shapefiles::ShapeFileWriter* pointShapes = nullptr;
    bool pointFileOpened = false;
    int pointSourceId = 1;
    int pointShapeNumber = 0;
    // The row of the point being written, its texts reused from point to point.
    std::unique_ptr<App::Shapefiles::DBRecordP1Point> pointRecord;
    ToWGS84Parms pointFileDatumShift;
};

}  // namespace Domain
