#pragma once
// One line of the CRS manager's and the importer's logs: which record went
// from which store kind into which, under which codes, and whether it was
// imported or deleted. The importer reads the manager's log to write a user
// CRS imported earlier over its earlier copy instead of making a second one.

#include <cstdint>
#include <vector>

namespace Domain::EPSG {

enum CRSManagerLogAction : std::int32_t {
    LogActionNone = 0,
    LogActionImported = 1,
    LogActionDeleted = 2,
};

struct CRSManagerLogEntry {
    std::int32_t sourceKind = 1;  // EPSG_DB::GetKind: 0 reference, 1 user, 2 working
    std::int32_t targetKind = 2;
    std::int32_t sourceCode = 0;  // 0 for a deletion
    std::int32_t targetCode = 0;
    std::int32_t entityType = 7;  // EntityType, CoordRefSys
    std::int32_t action = LogActionNone;

    bool operator==(const CRSManagerLogEntry&) const = default;
};

using CRSManagerLog = std::vector<CRSManagerLogEntry>;

}  // namespace Domain::EPSG
