/*
 * Stores operation parameters and the usage rows that tie them to methods. The mapper covers the
 * parameter table by itself; the usage table, which holds sort order and sign reversal per method,
 * is read and written by the access object's own queries. Reading a method's parameters joins both
 * tables and builds records that this object keeps, while the caller's list only points to them.
 * Usage rows are added one at a time but deleted for a whole method.
 */
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"

#include <string>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

constexpr const char* CodeColumn = "parameter_code";
constexpr const char* NameColumn = "parameter_name";
constexpr std::int32_t FirstUserCode = 37000;
constexpr const char* SignReversedText = "Yes";
constexpr const char* SignKeptText = "No";

constexpr const char* SqlUpdate =
    "update epsg_coordoperationparam set parameter_name = ?, description = ?, information_source = ?, "
    "data_source = ?, revision_date = ?, change_id = ?, deprecated = ? where parameter_code = ?;";
constexpr const char* SqlInsert = "insert into epsg_coordoperationparam values (?,?,?,?,?,?,?,?);";
// The sign reversal sits at position 3, between the parameter's own columns and its metadata. This
// differs from the plain table layout, so ReadRow cannot be used on this result.
constexpr const char* SqlParametersOfMethod =
    "select p.parameter_code, p.parameter_name, p.description, u.param_sign_reversal, p.information_source, "
    "p.data_source, p.revision_date, p.change_id, p.deprecated from epsg_coordoperationparamusage u join "
    "epsg_coordoperationparam p on (p.parameter_code = u.parameter_code) where u.coord_op_method_code = ";
constexpr const char* SqlOrderBySortOrder = " order by u.sort_order";
constexpr const char* SqlInsertUsage = "insert into epsg_coordoperationparamusage values (?,?,?,?);";
constexpr const char* SqlDeleteUsage = "delete from epsg_coordoperationparamusage where coord_op_method_code = ";

}  // namespace

void CoordOpParm_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordOpParm& parameter)
{
    parameter.parameter_code = row.GetInt(0);
    parameter.parameter_name = row.GetText(1);
    parameter.description = row.GetText(2);
    // The false flag leaves out remarks, which this table lacks: three columns and five of
    // metadata make the eight values of SqlInsert. The sign reversal is not set here, as it
    // belongs to the usage table.
    ReadMetaData(row, parameter.metadata, 3, false);
}

std::string CoordOpParm_DBMapper::GetUpdateSql() const
{
    return SqlUpdate;
}

std::string CoordOpParm_DBMapper::GetInsertSql() const
{
    return SqlInsert;
}

void CoordOpParm_DBMapper::BindValues(const CoordOpParm& parameter, DB::SQLiteQuery& statement,
                                      bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(parameter.parameter_code);
    statement.BindText(parameter.parameter_name);
    statement.BindText(parameter.description);
    BindMetaData(statement, parameter.metadata, false);
    if (updateForm)
        statement.BindInt(parameter.parameter_code);
}

CoordOpParm_EPSG_DAO::CoordOpParm_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO(connection, Tables::CoordOpParm, CodeColumn, NameColumn, "", true, FirstUserCode,
                      std::make_unique<CoordOpParm_DBMapper>(connection))
{
}

// Each row gives a new record, even for a parameter already loaded, because the sign reversal
// depends on the method. A parameter used by two methods can thus be "Yes" in one list and "No" in
// the other.
void CoordOpParm_EPSG_DAO::GetParametersOfMethod(std::int32_t methodCode, std::vector<CoordOpParm*>& list)
{
    list.clear();
    const auto result =
        GetConnection()->Select(SqlParametersOfMethod + std::to_string(methodCode) + SqlOrderBySortOrder);
    if (!result)
        return;
    do {
        auto* parameter = new CoordOpParm();
        parameter->parameter_code = result->GetInt(0);
        parameter->parameter_name = result->GetText(1);
        parameter->description = result->GetText(2);
        parameter->sign_reversal = result->GetText(3) == SignReversedText;
        // Metadata starts at 4 instead of the mapper's 3, because of the extra sign reversal
        // column.
        DBMapper::ReadMetaData(*result, parameter->metadata, 4, false);
        list.push_back(parameter);
        Keep(parameter);
    } while (result->Next());
}

// Gives false when the engine refuses the row, instead of letting the exception pass. No
// transaction is opened here, so a caller whose usage rows must succeed or fail together has to
// provide one.
bool CoordOpParm_EPSG_DAO::InsertParameterUsage(std::int32_t methodCode, std::int32_t parameterCode,
                                                std::int32_t sortOrder, bool signReversal)
{
    try {
        const auto statement = GetConnection()->GetQuery(SqlInsertUsage);
        statement->BindInt(methodCode);
        statement->BindInt(parameterCode);
        statement->BindInt(sortOrder);
        statement->BindText(signReversal ? SignReversedText : SignKeptText);
        GetConnection()->ExecuteQuery(*statement);
        return true;
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

// Removes the links only; the parameters stay in their own table, where other methods may use
// them.
bool CoordOpParm_EPSG_DAO::DeleteParameterUsage(std::int32_t methodCode)
{
    return TryExecute(SqlDeleteUsage + std::to_string(methodCode));
}

}  // namespace Domain::EPSG
