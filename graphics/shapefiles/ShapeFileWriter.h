#pragma once
// Writes one ESRI shapefile of one shape kind and dimension: the shapes (.shp, .shx),
// the attribute table (.dbf) in one of five fixed layouts and the projection text (.prj).
// Failures are collected in the writer's error list or returned as false.
//
// The files are complete only once closed: call Close() to learn whether closing
// succeeded; the destructor closes whatever is still open.

#include "app/ModuleErrorHandler.h"
#include "graphics/shapefiles/ShapeRecords.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct tagSHPObject;

namespace Domain {
struct ProjectionSummary;
struct ToWGS84Parms;
namespace EPSG {
class CoordRefSys;
}
}  // namespace Domain

namespace App::Shapefiles {

class ShapeLibWrapper;

// Rows of the attribute layouts; texts arrive formatted by the caller.
struct DBRecordP1Point {
    std::string Record;
    std::string LineName;
    int VesselID = 0;
    int SourceID = 0;
    std::string OtherID;
    double SP = 0.0;
    std::string Latitude;
    std::string Longitude;
    double Easting = 0.0;
    double Northing = 0.0;
    double WaterDepth = 0.0;
    int DayofYear = 0;
    std::string Time;
};

// The latitude, longitude and grid members are there whatever the table's columns.
struct DBRecordPolylineLeg {
    std::string Record;
    std::string LineName;
    int Leg = 0;
    double FSP = 0.0;
    std::string SOL_Lat;
    std::string SOL_Lon;
    double SOL_E = 0.0;
    double SOL_N = 0.0;
    double LSP = 0.0;
    std::string EOL_Lat;
    std::string EOL_Lon;
    double EOL_E = 0.0;
    double EOL_N = 0.0;
    double Grd_Dist = 0.0;
    double Grd_Az = 0.0;
    double Grd_DeltAz = 0.0;
};

struct DBRecordPolygon {
    int NumNodes = 0;
    std::string Units;
    double Perimeter = 0.0;
    double Area = 0.0;
};

class ShapeFileWriter : public ModuleErrorHandler {
public:
    // Attribute layouts.
    static constexpr int P1PointLayout = 1;
    static constexpr int SPSPointLayout = 2;
    static constexpr int LineLegLayout = 3;
    static constexpr int PolygonLayout = 4;
    // The GSHHS shoreline files: "id" and "level".
    static constexpr int ShorelineLayout = 5;

    // shapeKind 1 point, 2 polyline, 3 polygon, 4 multipoint; dimension 0 plain, 1 M,
    // 2 or 3 Z. Creates the shape file or adds "Unable to open shapefile " + path.
    ShapeFileWriter(const std::string& path, int shapeKind, int dimension);
    ~ShapeFileWriter();
    ShapeFileWriter(const ShapeFileWriter&) = delete;
    ShapeFileWriter& operator=(const ShapeFileWriter&) = delete;

    // False when the writer has errors or is of another kind. Each shape is appended as
    // the next record; the id goes into the shape object only. A record that cannot be
    // written adds "Unable to write shapefile " + path.
    bool WritePoint(int shapeId, const shPoint_struct& point);
    bool WritePolyline(int shapeId, const shPolyline_struct& polyline);
    bool WritePolygon(int shapeId, const shPolygon_struct& polygon);

    bool CreateAttributeTable(int layout, bool geographicColumns, bool gridColumns);
    void AddAttributeFields();
    // Every cell is attempted; true only when every cell was written. A text longer
    // than its column is cut and a number wider than its column left blank: both fail.
    bool WriteP1PointRecord(int row, const DBRecordP1Point& record);
    bool WritePolylineLegRecord(int row, const DBRecordPolylineLeg& record);
    bool WritePolygonRecord(int row, const DBRecordPolygon& record);
    bool WriteShorelineRecord(int row, int id, int level);

    // Creates an empty table when none was made, so that every shapefile has a .dbf,
    // then closes the files. A failed write or close adds "Unable to write shapefile "
    // + path. False when the writer has errors.
    bool Close();
    // The errno of the first failure to create, write or close one of the files
    // (0 without one); the messages above end with its text.
    int GetErrorNumber() const;

    // The .prj beside the shapefile. Parameter value texts are written as the summary
    // holds them. A summary without a projection writes no file.
    bool WritePrj(Domain::ProjectionSummary summary, bool multiLine);
    // The .prj of a projected CRS with its shift to WGS 84 (rotations in radians). Each
    // parameter value is converted from its stored value and unit at full precision:
    // angles to degrees (those of a CRS in grads too), lengths to the CRS's linear unit,
    // scales to unity.
    bool WritePrj(const Domain::EPSG::CoordRefSys& crs, const Domain::ToWGS84Parms& toWGS84, bool multiLine);
    bool FormatPrj(const std::string& path, Domain::ProjectionSummary summary, bool multiLine);
    // Names the .prj gives: GIS readers' own for the methods they know (Transverse_Mercator,
    // Lambert_Conformal_Conic, …), else the EPSG name lower-cased with "_" for blanks.
    static std::string GisProjectionName(const Domain::ProjectionSummary& summary);
    static std::string GisParameterName(int methodCode, const std::string& parameterName, int parameterCode);
    // The PARAMETER names and values written, in the summary's order, as GIS readers take
    // them: a Hotine grid's turn only when it differs from the azimuth, Mercator variant A
    // by the standard parallel of its scale, Lambert 1SP's parallel also as standard parallel.
    static std::vector<std::pair<std::string, std::string>> GisParameters(const Domain::ProjectionSummary& summary);
    static std::string EsriParameterName(const std::string& parameterName, int parameterCode);
    // The summary of a projected CRS as WritePrj(crs, …) writes it.
    static Domain::ProjectionSummary PrjSummary(const Domain::EPSG::CoordRefSys& crs,
                                                const Domain::ToWGS84Parms& toWGS84);
    // The .prj text itself.
    static std::string PrjText(const Domain::ProjectionSummary& summary, bool multiLine);

    int GetShapeKind() const { return shapeKind; }
    int GetAttributeLayout() const { return attributeLayout; }

    bool HasAttributeTable = false;

private:
    bool WriteShape(tagSHPObject* object);
    void ForgetHeldRow();
    // True for a record number the wrapper wrote without failure; else reported once.
    bool Written(int record);
    void ReportWriteFailure();
    // The text, then ": " and the system's words for the first failure, when there was one.
    std::string WithReason(const std::string& text) const;

    std::unique_ptr<ShapeLibWrapper> wrapper;
    // The P1 point row written last and its cells' results: the next row's cells of
    // the same values (the constant columns, a line's name) are left as written.
    struct HeldP1Row;
    std::unique_ptr<HeldP1Row> heldP1Row;
    int shapeKind = 0;
    int attributeLayout = 0;
    bool geographicColumns = false;
    bool gridColumns = false;
    std::string path;
    bool writeFailureReported = false;
    bool closed = false;
};

}  // namespace App::Shapefiles
