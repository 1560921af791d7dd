/*
 * Maps operation method rows to entities and attaches to each method the parameters it takes. The
 * mapper handles the method's own columns, while the parameter list lives in other tables and is
 * fetched through the borrowed parameter access object when references are resolved. The mapper's
 * insert and update write the method row alone, not its parameter usage.
 */
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"

#include <vector>

#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

constexpr const char* CodeColumn = "coord_op_method_code";
constexpr const char* NameColumn = "coord_op_method_name";
constexpr std::int32_t FirstUserCode = 36000;
// Columns 0 to 4 are the method's own. With the six metadata columns they make the eleven values
// of SqlInsert.
constexpr int MetaDataColumn = 5;

constexpr const char* SqlUpdatePrefix =
    "update epsg_coordoperationmethod set coord_op_method_name = ?, reverse_op = ?, formula = ?, example = ?, ";
constexpr const char* SqlUpdateWhere = "where coord_op_method_code = ?;";
constexpr const char* SqlInsert = "insert into epsg_coordoperationmethod values (?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

void CoordOpMethod_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordOpMethod& method)
{
    method.coord_op_method_code = row.GetInt(0);
    method.coord_op_method_name = row.GetText(1);
    // A positive number gives true; 0 and negative numbers give false.
    method.reverse_op = row.GetInt(2) > 0;
    method.formula = row.GetText(3);
    method.example = row.GetText(4);
    ReadMetaData(row, method.metadata, MetaDataColumn, true);
}

std::string CoordOpMethod_DBMapper::GetUpdateSql() const
{
    // The prefix ends with a comma, so the metadata text has to continue the set list and must not
    // end with a comma itself.
    return SqlUpdatePrefix + GetMetaDataUpdateSql(true, true) + SqlUpdateWhere;
}

std::string CoordOpMethod_DBMapper::GetInsertSql() const
{
    return SqlInsert;
}

void CoordOpMethod_DBMapper::BindValues(const CoordOpMethod& method, DB::SQLiteQuery& statement,
                                        bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(method.coord_op_method_code);
    statement.BindText(method.coord_op_method_name);
    statement.BindBool(method.reverse_op);
    statement.BindText(method.formula);
    statement.BindText(method.example);
    BindMetaData(statement, method.metadata, true);
    if (updateForm)
        statement.BindInt(method.coord_op_method_code);
}

CoordOpMethod_EPSG_DAO::CoordOpMethod_EPSG_DAO(DB::SQLite* connection, CoordOpParm_EPSG_DAO* parameterDAO)
    : EPSG_Entity_DAO(connection, Tables::CoordOpMethod, CodeColumn, NameColumn, "", true, FirstUserCode,
                      std::make_unique<CoordOpMethod_DBMapper>(connection)),
      parameters(parameterDAO)
{
}

void CoordOpMethod_EPSG_DAO::ResolveReferences(CoordOpMethod* method)
{
    if (!method)
        return;
    // The list holds borrowed pointers: GetParametersOfMethod keeps the records in the parameter
    // access object. A method without parameters gets an empty list.
    std::vector<CoordOpParm*> list;
    parameters->GetParametersOfMethod(method->coord_op_method_code, list);
    method->SetParameters(std::move(list));
}

}  // namespace Domain::EPSG
