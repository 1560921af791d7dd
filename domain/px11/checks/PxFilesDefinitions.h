#pragma once
// The example records the integrity checker gathers the header's example conversions
// into (HC,1,1,1 units, HC,1,2,1 times, HC,1,9,0 points). The per-record coordinate
// checks use the point example to convert one record position. The header-record
// test, IsHeaderRecordType, lives with the record base (domain/px11/records/PxRecord.h);
// the rows of the two unit dictionaries with the vocabulary
// (domain/px11/types/UnitDictionaries.h).
//
// Plain values: copies are deep except for the CRSs, which belong to the working store.

#include "domain/px11/types/Variant.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Domain {

namespace EPSG {
class CoordRefSys;
}

// One example point with its coordinates in several CRSs. Coordinates 1 and 2 are in
// radians when the CRS is geographic.
struct PointConversionExample {
    struct Conversion {
        std::int32_t crsNumber = 0;
        const EPSG::CoordRefSys* crs = nullptr;
        std::int32_t recordIndex = 0;
        double coordinate1 = 0.0;
        double coordinate2 = 0.0;
        double coordinate3 = 0.0;
    };

    // True when the source or any conversion has that header CRS number.
    bool HasCRS(std::int32_t crsNumber) const;
    // Coordinates 1 and 2 of the source when it has that CRS number, else of the first
    // conversion that has it; (0, 0) when none has.
    std::pair<double, double> GetCoordinates(std::int32_t crsNumber) const;

    // The Point Number of the HC,1,9,0 records; -1 while unset.
    std::int32_t pointNumber = -1;
    // Position in the header's HC,1,9,0 list of the record with the source coordinates.
    std::int32_t recordIndex = 0;
    std::int32_t crsNumber = 0;
    const EPSG::CoordRefSys* crs = nullptr;
    double coordinate1 = 0.0;
    double coordinate2 = 0.0;
    double coordinate3 = 0.0;
    std::vector<Conversion> conversions;  // in header order
};

// One example time in several time reference systems.
struct TRSExample {
    struct Conversion {
        // Position of the TRS's HC,1,2,0 record in the header list.
        std::int32_t trsIndex = 0;
        Px11::Variant timeValue;
    };

    std::int32_t exampleNumber = 0;
    std::int32_t recordIndex = 0;
    std::vector<Conversion> conversions;
};

// One example value in several units.
struct UOMExample {
    struct Conversion {
        std::int32_t unitIndex = 0;
        double value = 0.0;
        bool given = false;
    };

    std::int32_t exampleNumber = 0;
    std::int32_t recordIndex = 0;
    // Position of the HC,1,1,0 record of the unit that has no base unit.
    std::int32_t baseUnitIndex = 0;
    double baseValue = Px11::Variant::Null;
    bool baseValueGiven = false;
    std::vector<Conversion> conversions;
};

}  // namespace Domain
