#pragma once
// Parameter values of coordinate operations (epsg_coordoperationparamvalue).
// Values are handled only as the list of one operation: read in the method's
// parameter order, replaced as a whole, deleted as a whole. The table has no
// single code column, so the code-based typed operations are not used on it.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordOpParm_EPSG_DAO;
class UOM_EPSG_DAO;

class CoordOpParmVal_DBMapper : public EntityDBMapper<CoordOpParmVal> {
public:
    using EntityDBMapper<CoordOpParmVal>::EntityDBMapper;
    // The columns of the value query of GetValues, not the table's own order.
    void ReadRow(const DB::SQLiteResult& row, CoordOpParmVal& value) override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordOpParmVal& value, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordOpParmVal_EPSG_DAO : public EPSG_Entity_DAO<CoordOpParmVal> {
public:
    CoordOpParmVal_EPSG_DAO(DB::SQLite* connection, CoordOpParm_EPSG_DAO* parameters, UOM_EPSG_DAO* units);

    void ResolveReferences(CoordOpParmVal* value) override;
    // Rows are written only by SaveValues.
    bool Update(CoordOpParmVal*) override { return false; }
    bool Insert(CoordOpParmVal*) override { return false; }

    // The operation's values stored under the method whose usage rows list
    // their parameters, in the usage sort order. The records belong to this object.
    void GetValues(std::int32_t operationCode, std::int32_t methodCode, std::vector<CoordOpParmVal*>& list);
    // Replaces every stored value of the operation by the list, under the
    // method code, in one transaction: on failure the stored values are those
    // of before (inside an enclosing transaction, that whole transaction is
    // doomed). A null entry fails the save. While the cache switch is on, the
    // saved records then belong to this object.
    bool SaveValues(std::int32_t operationCode, std::int32_t methodCode, const std::vector<CoordOpParmVal*>& list);
    bool HasValues(std::int32_t operationCode);
    bool DeleteValues(std::int32_t operationCode);

private:
    CoordOpParm_EPSG_DAO* parameters;  // not owned
    UOM_EPSG_DAO* units;               // not owned
};

// After an operation's save: the values the access object (which may be null)
// saved are its own now and are released; the others move to kept.
void SettlePendingValues(const CoordOpParmVal_EPSG_DAO* values, std::vector<std::unique_ptr<CoordOpParmVal>>& pending,
                         std::vector<std::unique_ptr<Entity>>& kept);

}  // namespace Domain::EPSG
