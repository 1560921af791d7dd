#pragma once
// Operation parameters (epsg_coordoperationparam) and the parameter usage
// table (epsg_coordoperationparamusage) that says which parameters a method
// takes, in which order, and whether a parameter's sign is reversed when the
// operation runs backwards.

#include <cstdint>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordOpParm_DBMapper : public EntityDBMapper<CoordOpParm> {
public:
    using EntityDBMapper<CoordOpParm>::EntityDBMapper;
    void ReadRow(const DB::SQLiteResult& row, CoordOpParm& parameter) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordOpParm& parameter, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordOpParm_EPSG_DAO : public EPSG_Entity_DAO<CoordOpParm> {
public:
    explicit CoordOpParm_EPSG_DAO(DB::SQLite* connection);

    void ResolveReferences(CoordOpParm*) override {}

    // The method's parameters in usage sort order, with the usage rows'
    // sign-reversal flags. The records belong to this object.
    void GetParametersOfMethod(std::int32_t methodCode, std::vector<CoordOpParm*>& list);
    // False when the row cannot be written, e.g. the method already uses the parameter.
    bool InsertParameterUsage(std::int32_t methodCode, std::int32_t parameterCode, std::int32_t sortOrder,
                              bool signReversal);
    // Removes every usage row of the method.
    bool DeleteParameterUsage(std::int32_t methodCode);
};

}  // namespace Domain::EPSG
