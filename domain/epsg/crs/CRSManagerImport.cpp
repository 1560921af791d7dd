// The CRS manager's imports: geodetic parameter files and single records of another store.

#include "domain/epsg/crs/CRSManager.h"

#include "domain/epsg/crs/GeoFileReader.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/crs/UkooaToEPSGMapper.h"

namespace Domain::EPSG {

namespace {

// Reads a geodetic parameter file into a datum and a projection, and copies single records from
// one store to another. Fetching the names and importing the file are separate calls that each
// read the file afresh, so the names given to the import need not be those fetched. A mapper
// writes the records under the given names. Both file calls return false on failure with the text
// in lastError, while the entity import reports through the manager's log.
bool ReadGeoFile(const std::string& fileName, datum_struct& datum, projection_struct& projection,
                 std::string& error)
{
    datum.Clear();
    projection.Clear();
    GeoFileReader reader;
    if (reader.Read(fileName, datum, projection))
        return true;
    error = reader.GetErrorText();
    return false;
}

}  // namespace

bool CRSManager::ReadGeoFileNames(const std::string& fileName, std::string& geographicCRSName,
                                  std::string& projectedCRSName, std::string& transformationName,
                                  std::string& ellipsoidName)
{
    geographicCRSName.clear();
    projectedCRSName.clear();
    transformationName.clear();
    ellipsoidName.clear();
    datum_struct datum;
    projection_struct projection;
    if (!ReadGeoFile(fileName, datum, projection, lastError))
        return false;
    geographicCRSName = FixedTextToString(datum);
    projectedCRSName = FixedCharsToString(projection.name);
    ellipsoidName = FixedCharsToString(datum.ellipsoid_name);
    // Only a named datum other than WGS 84 gets a transformation name; otherwise it stays empty.
    // For a datum named ED50, index 0 gives "From ED50 to WGS 84" and any other index "From WGS 84
    // to ED50".
    if (!geographicCRSName.empty() && !datum.IsWGS84()) {
        transformationName = datum.reference_datum_index != 0 ? "From WGS 84 to " + geographicCRSName
                                                              : "From " + geographicCRSName + " to WGS 84";
    }
    return true;
}

bool CRSManager::ImportGeoFile(EPSG_DB& store, const std::string& fileName, const std::string& geographicCRSName,
                               const std::string& projectedCRSName, const std::string& transformationName,
                               const std::string& ellipsoidName)
{
    datum_struct datum;
    projection_struct projection;
    if (!ReadGeoFile(fileName, datum, projection, lastError))
        return false;
    UkooaToEPSGMapper mapper(store);
    mapper.SetNames(geographicCRSName, projectedCRSName, transformationName, ellipsoidName);
    if (!mapper.Map(datum, projection, false)) {
        lastError = "Unable to import geodetic parameter file " + fileName + ": " + mapper.GetLastError();
        return false;
    }
    return true;
}

std::int32_t CRSManager::ImportEntity(EPSG_DB& source, EPSG_DB& target, EntityType type, std::int32_t code)
{
    Importer importer(&source, &target);
    const std::int32_t imported = importer.Import(code, type, log);
    const CRSManagerLog importLog = importer.GetLog();
    // The entries are appended after the import, whatever code it returned, so a later call hands
    // them to its importer.
    log.insert(log.end(), importLog.begin(), importLog.end());
    return imported;
}

}  // namespace Domain::EPSG
