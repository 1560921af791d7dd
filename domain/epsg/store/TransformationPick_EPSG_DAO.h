#pragma once
// The transformations to WGS 84 a run picked for itself, one per base
// geographic CRS, in a table beside a store's records. A store opened
// read-only may predate the table: it reads as holding no row.

#include <cstdint>
#include <utility>
#include <vector>

namespace Domain::EPSG {

class EPSG_DB;

// wgs84_transformation_pick. A transformation the user chose (on the
// Geodetic page, in the CRS manager, or by an older version that kept no
// such list) has no row here.
class TransformationPick_EPSG_DAO {
public:
    explicit TransformationPick_EPSG_DAO(EPSG_DB& store) : store(store) {}

    // The operation a run picked for the base geographic CRS; 0 when none.
    std::int32_t GetPick(std::int32_t baseCRSCode) const;
    // Every pick, as base geographic CRS code and operation code, by base CRS.
    std::vector<std::pair<std::int32_t, std::int32_t>> GetPicks() const;
    // Marks the operation as the run's pick for the base CRS (replacing an
    // earlier mark); operation code 0 clears the mark. Throws
    // DB::SQLiteException when the store refuses the write.
    void SetPick(std::int32_t baseCRSCode, std::int32_t operationCode);

private:
    EPSG_DB& store;
};

}  // namespace Domain::EPSG
