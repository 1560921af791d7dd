#pragma once
// Converts lists of points typed by the user between two CRSs of one EPSG
// store, in either direction, and keeps what the conversion report needs.
// The converter takes and gives texts, keeps numbers, and converts through
// the projection classes and the operation chain; it knows nothing of grids
// or windows.

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/EntityRecords.h"

namespace App {
class RichTextDocument;
}  // namespace App

namespace Domain::EPSG {
class CoordOp;
class CoordRefSys;
class CoordSys;
class Datum;
class EPSG_DB;
}  // namespace Domain::EPSG

namespace Domain {

// The text form of one point; an empty text means the value is absent.
struct CoordStr {
    std::string latitude;
    std::string longitude;
    std::string easting;
    std::string northing;
};

// The numeric form of one point: latitude and longitude in radians, easting
// and northing in the units of the CRS's first and second axis.
struct Coord {
    double latitude = 0.0;
    double longitude = 0.0;
    double easting = 0.0;
    double northing = 0.0;
    bool hasLatitude = false;
    bool hasLongitude = false;
    bool hasEasting = false;
    bool hasNorthing = false;
};

class CoordConverter {
public:
    // Opens the store read-only as a working store; test HasStoreError().
    CoordConverter(const std::string& storePath, const std::string& databasesFolder);
    ~CoordConverter();
    CoordConverter(const CoordConverter&) = delete;
    CoordConverter& operator=(const CoordConverter&) = delete;

    bool HasStoreError() const { return storeError; }

    void GetCRSList(std::vector<EPSG::EntitySummary>& list) const { list = crsList; }
    // Null CRS for code 0 or a code the store does not hold.
    void SetSourceCRS(int code);
    void SetTargetCRS(int code);
    int GetSourceCode() const;
    int GetTargetCode() const;
    bool IsSourceProjected() const;
    bool IsTargetProjected() const;
    const EPSG::CoordRefSys* GetSourceCRS() const { return sourceCRS; }
    const EPSG::CoordRefSys* GetTargetCRS() const { return targetCRS; }

    // Replace that side's points by the parsed rows, one point per row, empty
    // rows included. A value that does not read whole as a number (in the DMSH
    // format, latitude and longitude as a whole DMSH text, Domain::EPSG::
    // TryParseUnsignedDMSHemisphere) leaves its whole row without values, so it converts to an empty row, and
    // the result is false with every such row named in errorText.
    bool ParseSourceCoords(const std::vector<CoordStr>& rows, std::string& errorText);
    bool ParseTargetCoords(const std::vector<CoordStr>& rows, std::string& errorText);
    void FormatSourceCoords(std::vector<CoordStr>& rows) const;
    void FormatTargetCoords(std::vector<CoordStr>& rows) const;

    bool ConvertSourceToTarget(std::string& errorText);
    bool ConvertTargetToSource(std::string& errorText);

    const std::vector<Coord>& GetSourcePoints() const { return sourcePoints; }
    const std::vector<Coord>& GetTargetPoints() const { return targetPoints; }
    bool IsConverted() const { return converted; }
    bool GetLastDirection() const { return lastDirection; }
    const EPSG::CoordRefSys* GetLastFromCRS() const { return lastFromCRS; }
    const EPSG::CoordRefSys* GetLastToCRS() const { return lastToCRS; }
    const std::string& GetDatabasesFolder() const { return databasesFolder; }
    EPSG::EPSG_DB* GetStore() const { return store.get(); }

    // The "Coordinate Conversion" report of the last successful conversion,
    // appended to the document; false, writing nothing, before any conversion.
    // These are defined in the report library (domain/preplot/output/report),
    // which links this one: the converter itself never depends on the output layer.
    bool WriteReport(App::RichTextDocument& target, const std::string& projectName) const;
    static std::vector<std::string> GetDatumLabels();
    // Name, ellipsoid name, semi-major axis (6 decimals), inverse flattening (9 decimals).
    static std::vector<std::string> GetDatumValues(const EPSG::Datum* datum);
    static void GetProjectionRows(const EPSG::CoordOp* projection, std::vector<std::string>& labels,
                                  std::vector<std::string>& values);
    static std::vector<std::string> FormatPointRows(const std::vector<CoordStr>& texts, bool projected);
    static std::string FormatNumber(double value, int decimals);
    static std::string FormatRowNumber(int number);

    // 0: signed decimal degrees ("[-]Decimal degrees"); any other value: DMSH.
    int degreeFormat = 0;
    // Eastings and northings typed and shown in metres, not in the axis units.
    bool metric = true;

private:
    void Open(const std::string& storePath);
    const EPSG::CoordRefSys* ReadCRS(int code) const;
    bool ParseCoords(const EPSG::CoordSys* coordSys, const std::vector<CoordStr>& rows, std::vector<Coord>& points,
                     std::string& errorText) const;
    void FormatCoords(const std::vector<Coord>& points, const EPSG::CoordSys* coordSys, bool projected,
                      std::vector<CoordStr>& rows) const;
    bool Convert(const EPSG::CoordRefSys* from, std::vector<Coord>& fromPoints, const EPSG::CoordRefSys* to,
                 std::vector<Coord>& toPoints, std::string& errorText);

    bool storeError = false;
    std::string databasesFolder;
    std::vector<EPSG::EntitySummary> crsList;
    const EPSG::CoordRefSys* sourceCRS = nullptr;  // records of the store's caches
    const EPSG::CoordRefSys* targetCRS = nullptr;
    std::unique_ptr<EPSG::EPSG_DB> store;
    std::vector<Coord> sourcePoints;
    std::vector<Coord> targetPoints;
    bool converted = false;
    bool lastDirection = true;
    const EPSG::CoordRefSys* lastFromCRS = nullptr;
    const EPSG::CoordRefSys* lastToCRS = nullptr;
};

}  // namespace Domain
