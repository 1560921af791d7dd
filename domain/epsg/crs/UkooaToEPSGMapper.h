#pragma once
// Turns the datum and projection records of a geodetic parameter file (or a
// UKOOA header) into EPSG entities of one store: a "Non-metric" unit and
// coordinate system when the grid unit is not the metre, the Greenwich prime
// meridian, the ellipsoid, datum and geographic 2D CRS, the map projection,
// the projected CRS and the seven-parameter transformation between the datum
// and WGS 84. A datum the CRS identifier recognises takes its EPSG codes;
// rows the store already holds under such a code (and 8901) are used as they
// are, never overwritten.
//
// The records' numbers are checked before anything is written, and all the
// entities of one Map are stored in one store transaction: a refusal or a
// store failure rolls everything back and Map returns false with the reason.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/identify/CRSTables.h"

namespace Domain::EPSG {
class EPSG_DB;
class Entity;
class CoordOpParmVal;
class CoordOp;
}  // namespace Domain::EPSG

namespace Domain {

struct datum_struct;
struct projection_struct;

class UkooaToEPSGMapper {
public:
    // The store is borrowed and must outlive the mapper.
    explicit UkooaToEPSGMapper(EPSG::EPSG_DB& store);
    ~UkooaToEPSGMapper();
    UkooaToEPSGMapper(const UkooaToEPSGMapper&) = delete;
    UkooaToEPSGMapper& operator=(const UkooaToEPSGMapper&) = delete;

    // The names the user chose; an empty name asks for the default one.
    void SetNames(const std::string& geographicCRS, const std::string& projectedCRS, const std::string& transformation,
                  const std::string& ellipsoid);

    // Stores the entities of the two records (WGS 84 geographic 3D with
    // threeDimensional). False, with GetLastError, when the records describe
    // nothing or hold unusable numbers (the store is not touched) or when the
    // store refused an entity (nothing of this Map stays in the store).
    bool Map(const datum_struct& datum, const projection_struct& projection, bool threeDimensional);
    const std::string& GetLastError() const { return lastError; }

    // What the last successful Map stored; 0 for what it did not make.
    std::int32_t GetUnitCode() const { return unitCode; }
    std::int32_t GetCoordinateSystemCode() const { return coordinateSystemCode; }
    std::int32_t GetEllipsoidCode() const { return ellipsoidCode; }
    std::int32_t GetDatumCode() const { return datumCode; }
    std::int32_t GetGeographicCRSCode() const { return geographicCRSCode; }
    std::int32_t GetProjectionCode() const { return projectionCode; }
    std::int32_t GetProjectedCRSCode() const { return projectedCRSCode; }
    std::int32_t GetTransformationCode() const { return transformationCode; }
    std::int32_t GetWGS84CRSCode() const { return wgs84CRSCode; }
    // The final name of the geographic CRS (the store's name when it was there).
    const std::string& GetGeographicCRSName() const { return geographicCRSName; }
    // The identifier's answer for the datum; the empty summary when not identified.
    const EPSG::CRS_Summary& GetIdentification() const { return identification; }

private:
    bool CheckRecords(const datum_struct& datum, const projection_struct& projection);
    void RunPopulator();
    void IdentifyCRS(const datum_struct& datum);
    void CreateUnit(const projection_struct& projection);
    void CreatePrimeMeridian();
    void CreateEllipsoid(const datum_struct& datum);
    void CreateDatum(const datum_struct& datum);
    void CreateCoordinateSystem();
    void CreateProjection(const projection_struct& projection);
    void CreateCRSs(const datum_struct& datum, const projection_struct& projection, bool threeDimensional);
    void CreateTransformation(const datum_struct& datum);
    void CreateGeographic3DTo2DConversion();
    void AddProjectionParameterValues(const projection_struct& projection, std::int32_t methodCode,
                                      std::vector<EPSG::CoordOpParmVal*>& values);
    void AddTransformationParameterValues(const datum_struct& datum, std::vector<EPSG::CoordOpParmVal*>& values);
    void AddParameterValue(std::int32_t parameterCode, double value, std::int32_t uomCode,
                           std::vector<EPSG::CoordOpParmVal*>& values);
    void AddParameterFile(std::int32_t parameterCode, const std::string& fileName,
                          std::vector<EPSG::CoordOpParmVal*>& values);
    EPSG::CoordOp* StoreOperation(std::unique_ptr<EPSG::CoordOp> operation, const std::string& what);
    // A record the store did not take over stays the mapper's until it goes.
    void KeepUnlessOwned(EPSG::Entity* record, bool ownedByStore);
    void ResetCodes();

    EPSG::EPSG_DB& store;
    std::string geographicCRSName;
    std::string projectedCRSName;
    std::string transformationName;
    std::string ellipsoidName;
    std::string lastError;

    EPSG::CRS_Summary identification;
    std::int32_t unitCode = 0;
    bool unitIsMetre = true;
    std::int32_t primeMeridianCode = 0;
    std::int32_t ellipsoidCode = 0;
    std::int32_t datumCode = 0;
    std::int32_t coordinateSystemCode = 0;
    std::int32_t projectionCode = 0;
    std::int32_t geographicCRSCode = 0;
    std::int32_t projectedCRSCode = 0;
    std::int32_t wgs84CRSCode = 0;
    std::int32_t wgs84CRS3DCode = 0;
    std::int32_t transformationCode = 0;

    std::vector<std::unique_ptr<EPSG::CoordOpParmVal>> pendingValues;
    std::vector<std::unique_ptr<EPSG::Entity>> keptRecords;
};

}  // namespace Domain
