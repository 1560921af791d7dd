// Geodetic parameter files (.geo) as the CRS import reads them.
#include "domain/epsg/crs/GeoFileReader.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("survey.geo", data, size);
    Domain::GeoFileReader reader;
    Domain::datum_struct datum;
    Domain::projection_struct projection;
    if (reader.Read(path, datum, projection)) {
        for (int line = 0; line < 40; ++line) {
            reader.GetNumber(line);
            reader.GetInteger(line);
            reader.GetAngle(line);
        }
        reader.ReadProjectionParameters(projection);
    }
    return 0;
}
