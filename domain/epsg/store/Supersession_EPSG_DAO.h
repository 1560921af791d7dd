#pragma once
// The dataset's supersession list beside a store's records: which operation
// supersedes which. A store opened read-only may predate the table: it reads
// as holding no row.

#include <cstdint>
#include <vector>

namespace Domain::EPSG {

class EPSG_DB;

// epsg_supersession, coordinate operations only.
class Supersession_EPSG_DAO {
public:
    explicit Supersession_EPSG_DAO(EPSG_DB& store) : store(store) {}

    // The operations EPSG names as superseding the operation, by code.
    std::vector<std::int32_t> GetSupersedingOperations(std::int32_t operationCode) const;

private:
    EPSG_DB& store;
};

}  // namespace Domain::EPSG
