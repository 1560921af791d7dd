#pragma once
// Operation methods (epsg_coordoperationmethod). Reading a method also reads
// its ordered parameter list through the parameter access.

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class CoordOpParm_EPSG_DAO;

class CoordOpMethod_DBMapper : public EntityDBMapper<CoordOpMethod> {
public:
    using EntityDBMapper<CoordOpMethod>::EntityDBMapper;
    void ReadRow(const DB::SQLiteResult& row, CoordOpMethod& method) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const CoordOpMethod& method, DB::SQLiteQuery& statement, bool updateForm) const override;
};

class CoordOpMethod_EPSG_DAO : public EPSG_Entity_DAO<CoordOpMethod> {
public:
    CoordOpMethod_EPSG_DAO(DB::SQLite* connection, CoordOpParm_EPSG_DAO* parameters);

    void ResolveReferences(CoordOpMethod* method) override;

private:
    CoordOpParm_EPSG_DAO* parameters;  // not owned
};

}  // namespace Domain::EPSG
