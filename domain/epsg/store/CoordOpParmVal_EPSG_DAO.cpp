/*
 * Reads and replaces the parameter values of one coordinate operation as a list. Reading joins the
 * values with the method's parameter usage, which supplies both the order and the sign reversal
 * flag. Saving deletes the old rows and inserts the new ones in one transaction, and takes
 * ownership of the records only after the commit. Callers that still hold the saved values in
 * unique pointers then settle who frees them with the free function at the end.
 */
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"

#include <string>

#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr std::int32_t NoFirstUserCode = -1;
constexpr const char* SignReversedText = "Yes";

constexpr const char* SqlInsert = "insert into epsg_coordoperationparamvalue values (?,?,?,?,?,?);";
// The inner join drops a value whose parameter has no usage row under the value's method, so such
// a row is stored but does not show up in GetValues.
constexpr const char* SqlValues =
    "select pv.parameter_code as parameter_code, pv.coord_op_code as coord_op_code, pv.coord_op_method_code as "
    "coord_op_method_code, pv.parameter_value as parameter_value, pv.param_value_file_ref as "
    "param_value_file_ref, pv.uom_code as uom_code, pu.param_sign_reversal as param_sign_reversal from "
    "epsg_coordoperationparamvalue pv inner join epsg_coordoperationparamusage pu on     (pu.parameter_code = "
    "pv.parameter_code and pu.coord_op_method_code = pv.coord_op_method_code) where pv.coord_op_code = ";
constexpr const char* SqlValuesMethod = " and pv.coord_op_method_code = ";
constexpr const char* SqlValuesOrder = " order by pu.sort_order";
constexpr const char* SqlHasValues = "select 1 from epsg_coordoperationparamvalue where coord_op_code = ";
constexpr const char* SqlDeleteValues = "delete from epsg_coordoperationparamvalue where  coord_op_code = ";

}  // namespace

void CoordOpParmVal_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordOpParmVal& value)
{
    value.parameter_code = row.GetInt(0);
    value.coord_op_code = row.GetInt(1);
    value.coord_op_method_code = row.GetInt(2);
    value.parameter_value = row.GetDouble(3);
    value.param_value_file_ref = row.GetText(4);
    value.uom_code = row.GetInt(5);
    // The flag comes from the usage row, not from the value table, and only the exact text "Yes"
    // sets it. BindValues therefore does not write it.
    value.sign_reversal = row.GetText(6) == SignReversedText;
}

std::string CoordOpParmVal_DBMapper::GetInsertSql() const
{
    return SqlInsert;
}

// There is no update form, so nothing is bound for it. The insert follows the table's order,
// operation, method, parameter, whereas ReadRow expects the parameter code first.
void CoordOpParmVal_DBMapper::BindValues(const CoordOpParmVal& value, DB::SQLiteQuery& statement,
                                         bool updateForm) const
{
    if (updateForm)
        return;
    statement.BindInt(value.coord_op_code);
    statement.BindInt(value.coord_op_method_code);
    statement.BindInt(value.parameter_code);
    statement.BindDouble(value.parameter_value);
    statement.BindText(value.param_value_file_ref);
    statement.BindInt(value.uom_code);
}

CoordOpParmVal_EPSG_DAO::CoordOpParmVal_EPSG_DAO(DB::SQLite* connection, CoordOpParm_EPSG_DAO* parameterDAO,
                                                 UOM_EPSG_DAO* unitDAO)
    : EPSG_Entity_DAO(connection, Tables::CoordOpParmVal, "", "", "", false, NoFirstUserCode,
                      std::make_unique<CoordOpParmVal_DBMapper>(connection)),
      parameters(parameterDAO),
      units(unitDAO)
{
}

void CoordOpParmVal_EPSG_DAO::ResolveReferences(CoordOpParmVal* value)
{
    if (value)
        value->SetUOM(units->GetReferenced(value->uom_code));
}

void CoordOpParmVal_EPSG_DAO::GetValues(std::int32_t operationCode, std::int32_t methodCode,
                                        std::vector<CoordOpParmVal*>& list)
{
    list.clear();
    const auto result = GetConnection()->Select(SqlValues + std::to_string(operationCode) + SqlValuesMethod +
                                                std::to_string(methodCode) + SqlValuesOrder);
    if (!result)
        return;
    // Select gives null for an empty result and otherwise already stands on the first row, so the
    // body runs before Next.
    do {
        auto value = std::make_unique<CoordOpParmVal>();
        GetMapper().ReadRow(*result, *value);
        ResolveReferences(value.get());
        // The unique pointer still owns the record here, so it is not leaked if push_back throws.
        list.push_back(value.get());
        // The cache holds one value per parameter code; the values of other
        // operations it displaces are retired, not freed, so every operation's
        // list stays valid.
        Keep(value.release());
    } while (result->Next());
}

bool CoordOpParmVal_EPSG_DAO::SaveValues(std::int32_t operationCode, std::int32_t methodCode,
                                         const std::vector<CoordOpParmVal*>& list)
{
    // The early returns below leave without Commit, which is how a failed save undoes the delete
    // and the inserts made so far. An empty list is valid: it removes the stored values and gives
    // true.
    DB::TransactionGuard transaction(*GetConnection());
    // Deletes by operation code alone, so values stored under a former method go as well.
    if (HasValues(operationCode) && !DeleteValues(operationCode))
        return false;
    for (CoordOpParmVal* value : list) {
        if (!value)
            return false;
        // These codes stay changed in the records even if a later insert fails; undoing the
        // transaction restores the table, not the objects.
        value->coord_op_code = operationCode;
        value->coord_op_method_code = methodCode;
        if (!GetMapper().Insert(*value))
            return false;
    }
    transaction.Commit();
    // Ownership moves only after the commit, so after a failed save new records are still the
    // caller's. The OwnsRecord test keeps a record that came from GetValues from being added
    // twice.
    for (CoordOpParmVal* value : list) {
        if (!OwnsRecord(value) && IsCacheEnabled())
            AddToCache(value);
        ResolveReferences(value);
    }
    return true;
}

bool CoordOpParmVal_EPSG_DAO::HasValues(std::int32_t operationCode)
{
    return GetConnection()->Select(SqlHasValues + std::to_string(operationCode)) != nullptr;
}

bool CoordOpParmVal_EPSG_DAO::DeleteValues(std::int32_t operationCode)
{
    return TryExecute(SqlDeleteValues + std::to_string(operationCode));
}

// Ownership decides, not the result of the save: after a failed save, or with the cache switch
// off, new records are not owned by the access object and move to kept instead of being freed.
// Releasing an owned one prevents a second delete.
void SettlePendingValues(const CoordOpParmVal_EPSG_DAO* values, std::vector<std::unique_ptr<CoordOpParmVal>>& pending,
                         std::vector<std::unique_ptr<Entity>>& kept)
{
    for (std::unique_ptr<CoordOpParmVal>& value : pending) {
        if (values && values->OwnsRecord(value.get()))
            value.release();
        else
            kept.push_back(std::move(value));
    }
    pending.clear();
}

}  // namespace Domain::EPSG
