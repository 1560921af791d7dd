#pragma once
// What the file identification record ("OGP") tells a reader before it reads a file
// proper: the file's format and whether it is written in format version 1.0.

#include <cstdint>

namespace Domain {

class PxRecord_OGP;

struct Px11FileFormat {
    // 1 P1/11, 2 P2/11, 6 P6/11.
    std::int32_t format = 1;
    bool version10 = false;
};

// The first number of the Format Code list of the record's first entity, and version
// 1.0 exactly when its Format Version Number is 1.0. A file without an identification
// record, an undecoded one and an empty Format Code list all read as format 1, not
// version 1.0.
Px11FileFormat GetFileFormat(const PxRecord_OGP* identification);

}  // namespace Domain
