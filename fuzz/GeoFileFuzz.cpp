// Geodetic parameter files (.geo) as the CRS import reads them.
#include "domain/epsg/crs/GeoFileReader.h"
#include "domain/epsg/crs/GeodeticRecords.h"
#include "fuzz/FuzzSupport.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("survey.geo", data, size);
    Domain::GeoFileReader reader;
    Domain::datum_struct datum;
    Domain::projection_struct projection;
    if (reader.Read(path, datum, projection)) {
        // The line getters report a malformed line by throwing the user's message.
        for (int line = 0; line < 40; ++line) {
            try {
                reader.GetNumber(line);
            } catch (const std::runtime_error&) {
            }
            try {
                reader.GetInteger(line);
            } catch (const std::runtime_error&) {
            }
            try {
                reader.GetAngle(line);
            } catch (const std::runtime_error&) {
            }
        }
    }
    return 0;
}
