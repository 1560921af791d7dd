#pragma once
// One header CRS as the integrity checker mapped it onto an EPSG CRS of its working
// store; the reader hands the list on in its statistics. Not the CRS identifier's
// Domain::EPSG::CRS_Summary.

#include <cstdint>
#include <string>

namespace Domain {

struct CRS_Summary {
    std::int32_t crsNumber = 0;
    std::int32_t epsgCode = 0;
    std::string name;
    std::string kindName;
    std::int32_t decimals = 2;
    bool engineering = false;
};

}  // namespace Domain
