#pragma once
// One whole P1/11, P2/11 or P6/11 file header in memory: every header record's
// entities, one vector per record type, in the four family containers.

#include "domain/px11/header/Px11HeaderRecords.h"

#include <cstdint>

namespace Domain {

class Px11Header {
public:
    // Copies the first "HC,1,3,0" entity of the CRS number into identification; false,
    // leaving identification as it was, when there is none.
    bool FindCRSIdentification(std::int32_t crsNumber,
        Px11::HC_CoordinateReferenceSystemImplicitIdentification& identification) const;
    // True when an "HC,1,4,0" entity carries this CRS number with this CRS type code.
    bool HasCRSOfType(std::int32_t crsTypeCode, std::int32_t crsNumber) const;
    bool IsProjectedCRS(std::int32_t crsNumber) const;
    bool IsEngineeringCRS(std::int32_t crsNumber) const;
    // True when the CRS's first axis ("HC,1,6,1" of coordinate order 1) points north or
    // south: its records give the northing first (DHDN / Gauss-Kruger, Poland CS92).
    bool IsNorthingFirst(std::int32_t crsNumber) const;
    // Sets the "Number of Objects Towed By this Object" of every "HC,2,3,0" entity to
    // the entries of all towing lists that name it, so that the records agree.
    void CountObjectReferences();

    Px11HeaderRecordsHC HCRecords;
    Px11HeaderRecordsP1 P1Records;
    Px11HeaderRecordsP2 P2Records;
    Px11HeaderRecordsP6 P6Records;
};

}  // namespace Domain
