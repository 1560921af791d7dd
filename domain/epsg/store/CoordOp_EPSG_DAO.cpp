/*
 * Moves coordinate operations between the store's tables and CoordOp records.
 * CoordOp_DBMapper::ReadRow fills a record by column position, then ResolveReferences attaches the
 * CRSs, method, units, parameter values and, for a concatenated operation, the steps, which
 * LoadSteps reads as further operations of the same table. Update and Insert both go through
 * Write, which stores the row, the parameter values and the path in one transaction, so that they
 * change together or not at all. The remaining queries list operations by CRS, find those between
 * two CRSs or answer a yes-or-no question with a count.
 */
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"

#include <string>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* CodeColumn = "coord_op_code";
constexpr const char* NameColumn = "coord_op_name";
constexpr std::int32_t FirstUserCode = 35000;
// The coord_op_type for which LoadSteps reads path rows and SavePath writes them; with another
// type an operation ends up without steps.
constexpr int ConcatenatedType = 2;

// Nineteen columns to set and the code in the WHERE make twenty markers, in the order BindValues
// fills them; a column added or moved here has to move there too.
constexpr const char* SqlUpdate =
    "update epsg_coordoperation set coord_op_name = ?, coord_op_type = ?, source_crs_code = ?, "
    "target_crs_code = ?, coord_tfm_version = ?, coord_op_variant = ?, area_of_use_code = ?, coord_op_scope = ?, "
    "coord_op_accuracy = ?, coord_op_method_code = ?, uom_code_source_coord_diff = ?, "
    "uom_code_target_coord_diff = ?, remarks = ?, information_source = ?, data_source = ?, revision_date = ?, "
    "change_id = ?, show_operation = ?, deprecated = ? where coord_op_code = ?;";
constexpr const char* SqlInsert = "insert into epsg_coordoperation values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

// The operation's columns come first in the joined row, so ReadRow finds them at positions 0 to 19
// and the path columns follow behind. Turning the join round would break that. The WHERE tests a
// path column, so operations without a matching path row drop out although the join is a left one.
constexpr const char* SqlSteps =
    "select * from epsg_coordoperation co "
    " left join epsg_coordoperationpath cop on (cop.single_operation_code = co.coord_op_code)"
    " where cop.concat_operation_code = ";
constexpr const char* SqlStepsOrder = " order by op_path_step";
constexpr const char* SqlDeletePath = "delete from epsg_coordoperationpath where concat_operation_code = ";
constexpr const char* SqlInsertPathStep =
    "insert into epsg_coordoperationpath (concat_operation_code,single_operation_code,op_path_step) VALUES "
    "(:concat_operation_code, :single_operation_code, :op_path_step );";

constexpr const char* SqlSummariesColumns = "select coord_op_code, coord_op_name, deprecated from epsg_coordoperation ";
// Starts with "and", so it can only follow a WHERE condition.
constexpr const char* SqlNotDeprecated = " and (deprecated = 0) ";
constexpr const char* SqlOrderByCode = "order by coord_op_code";
constexpr const char* SqlTransformationsOnly = " where (coord_op_type = 'transformation')";

constexpr const char* SqlOperationsBetween = "select * from epsg_coordoperation ";
// The second condition leaves out a path row in which an operation names itself as its own step.
constexpr const char* SqlUsedAsStep =
    "select count(*) from epsg_coordoperationpath where single_operation_code = ? and concat_operation_code <> ?";
constexpr const char* SqlAccuracyKnown =
    "select count(*) from epsg_coordoperation where coord_op_code = ? and coord_op_accuracy is not null";

// The code is bound twice (CodeValues).
std::string SqlForCRS(bool includeDeprecated)
{
    // The brackets round the "or" matter: "and" binds tighter in SQL, so without them a deprecated
    // operation whose source is the CRS would still be listed.
    return SqlSummariesColumns + std::string("where (source_crs_code = ? or target_crs_code = ?) ") +
           (includeDeprecated ? "" : SqlNotDeprecated) + SqlOrderByCode;
}

std::vector<DB::SQLValue> CodeValues(std::int32_t crsCode) { return {std::int64_t{crsCode}, std::int64_t{crsCode}}; }

}  // namespace

// Positions 0 to 19 match the order in which BindValues binds an insert, so a change to the
// table's columns has to be made in both.
void CoordOp_DBMapper::ReadRow(const DB::SQLiteResult& row, CoordOp& operation)
{
    operation.coord_op_code = row.GetInt(0);
    operation.coord_op_name = row.GetText(1);
    operation.SetTypeText(row.GetText(2));
    operation.source_crs_code = row.GetInt(3);
    operation.target_crs_code = row.GetInt(4);
    operation.coord_tfm_version = row.GetText(5);
    operation.coord_op_variant = row.GetInt(6);
    operation.area_of_use_code = row.GetInt(7);
    operation.coord_op_scope = row.GetText(8);
    operation.coord_op_accuracy = row.GetDouble(9);
    operation.coord_op_method_code = row.GetInt(10);
    operation.uom_code_source_coord_diff = row.GetInt(11);
    operation.uom_code_target_coord_diff = row.GetInt(12);
    operation.metadata.remarks = row.GetText(13);
    operation.metadata.informationSource = row.GetText(14);
    operation.metadata.dataSource = row.GetText(15);
    ReadRevisionDate(row.GetText(16), operation.metadata);
    operation.metadata.changeId = row.GetText(17);
    operation.show_operation = row.GetInt(18) > 0;
    operation.metadata.deprecated = row.GetInt(19) > 0;
}

std::string CoordOp_DBMapper::GetUpdateSql() const
{
    return SqlUpdate;
}

std::string CoordOp_DBMapper::GetInsertSql() const
{
    return SqlInsert;
}

// Both forms bind twenty values and differ in where the code goes: an insert has it as parameter 1
// and the name as 2, an update has the name as 1 and the code as 20.
void CoordOp_DBMapper::BindValues(const CoordOp& operation, DB::SQLiteQuery& statement, bool updateForm) const
{
    if (!updateForm)
        statement.BindInt(operation.coord_op_code);
    statement.BindText(operation.coord_op_name);
    statement.BindText(operation.GetTypeText());
    statement.BindInt(operation.source_crs_code);
    statement.BindInt(operation.target_crs_code);
    statement.BindText(operation.coord_tfm_version);
    statement.BindInt(operation.coord_op_variant);
    statement.BindInt(operation.area_of_use_code);
    statement.BindText(operation.coord_op_scope);
    statement.BindDouble(operation.coord_op_accuracy);
    statement.BindInt(operation.coord_op_method_code);
    statement.BindInt(operation.uom_code_source_coord_diff);
    statement.BindInt(operation.uom_code_target_coord_diff);
    statement.BindText(operation.metadata.remarks);
    statement.BindText(operation.metadata.informationSource);
    statement.BindText(operation.metadata.dataSource);
    statement.BindText(FormatRevisionDate(operation.metadata.revisionDate));
    statement.BindText(operation.metadata.changeId);
    statement.BindBool(operation.show_operation);
    statement.BindBool(operation.metadata.deprecated);
    if (updateForm)
        statement.BindInt(operation.coord_op_code);
}

CoordOp_EPSG_DAO::CoordOp_EPSG_DAO(DB::SQLite* connection, bool currentModelFlag, Area_EPSG_DAO* areaDAO,
                                   Extent_EPSG_DAO* extentDAO, CoordRefSys_EPSG_DAO* crsDAO,
                                   CoordOpMethod_EPSG_DAO* methodDAO, CoordOpParmVal_EPSG_DAO* valueDAO,
                                   Scope_EPSG_DAO* scopeDAO, UOM_EPSG_DAO* unitDAO)
    : EPSG_Entity_DAO(connection, Tables::CoordOp, CodeColumn, NameColumn, "", true, FirstUserCode,
                      std::make_unique<CoordOp_DBMapper>(connection)),
      currentModel(currentModelFlag),
      areas(areaDAO),
      extents(extentDAO),
      crss(crsDAO),
      methods(methodDAO),
      values(valueDAO),
      scopes(scopeDAO),
      units(unitDAO)
{
}

// Starts from the codes in the record, so these must be filled first. The CRS, method, unit and
// value access objects are needed in either data model, extents and scopes just in the current one
// and areas just in the older.
void CoordOp_EPSG_DAO::ResolveReferences(CoordOp* operation)
{
    if (!operation)
        return;
    operation->SetSourceCRS(crss->GetReferenced(operation->source_crs_code));
    operation->SetTargetCRS(crss->GetReferenced(operation->target_crs_code));
    operation->SetMethod(methods->GetReferenced(operation->coord_op_method_code));
    operation->SetSourceDifferenceUOM(units->GetReferenced(operation->uom_code_source_coord_diff));
    operation->SetTargetDifferenceUOM(units->GetReferenced(operation->uom_code_target_coord_diff));
    // The current model looks extent and scope up by table and operation code, and
    // area_of_use_code plays no part.
    if (currentModel) {
        operation->SetExtent(extents->GetForObject(Tables::CoordOp, operation->coord_op_code));
        operation->SetScope(scopes->GetForObject(Tables::CoordOp, operation->coord_op_code));
    } else {
        operation->SetArea(areas->GetReferenced(operation->area_of_use_code));
    }
    std::vector<CoordOpParmVal*> list;
    values->GetValues(operation->coord_op_code, operation->coord_op_method_code, list);
    operation->SetParameterValues(std::move(list));
    LoadSteps(*operation);
}

void CoordOp_EPSG_DAO::LoadSteps(CoordOp& operation)
{
    // Clearing first means that both early returns leave an empty list instead of the steps of an
    // earlier load.
    operation.SetSteps({});
    if (operation.coord_op_type != ConcatenatedType)
        return;
    const std::int32_t code = operation.coord_op_code;
    // The insert fails when this operation's steps are already being read further up the call
    // chain. If 9001 has the step 9002 and 9002 has the step 9001, the second visit to 9001 ends
    // here.
    if (!loadingSteps.insert(code).second)
        return;
    std::vector<CoordOp*> steps;
    try {
        const auto result = GetConnection()->Select(SqlSteps + std::to_string(code) + SqlStepsOrder);
        if (result) {
            // The result already stands on its first row, so the row is read before Next; testing
            // Next first would lose step 1.
            do {
                steps.push_back(ReadKept(*result));
            } while (result->Next());
        }
    } catch (...) {
        // A code left in the set would make each later load of this operation stop at the guard
        // and show no steps.
        loadingSteps.erase(code);
        throw;
    }
    loadingSteps.erase(code);
    operation.SetSteps(std::move(steps));
}

bool CoordOp_EPSG_DAO::Update(CoordOp* operation)
{
    return Write(operation, true);
}

bool CoordOp_EPSG_DAO::Insert(CoordOp* operation)
{
    return Write(operation, false);
}

bool CoordOp_EPSG_DAO::Write(CoordOp* operation, bool update)
{
    if (!operation)
        return false;
    // The returns below leave without Commit, which drops what was written so far. SavePath opens
    // a guard of its own inside this one, so guards have to nest.
    DB::TransactionGuard transaction(*GetConnection());
    const bool rowWritten = update ? GetMapper().Update(*operation) : GetMapper().Insert(*operation);
    if (!rowWritten)
        return false;
    if (!values->SaveValues(operation->coord_op_code, operation->coord_op_method_code,
                            operation->GetParameterValues()))
        return false;
    if (!SavePath(*operation))
        return false;
    transaction.Commit();
    return true;
}

bool CoordOp_EPSG_DAO::SavePath(const CoordOp& operation)
{
    DB::TransactionGuard transaction(*GetConnection());
    // The old rows go whatever the type is, so an operation that is no longer concatenated keeps
    // nothing of its former path.
    GetConnection()->Execute(SqlDeletePath + std::to_string(operation.coord_op_code));
    if (operation.coord_op_type == ConcatenatedType) {
        const std::vector<CoordOp*>& steps = operation.GetSteps();
        try {
            for (std::size_t index = 0; index < steps.size(); ++index) {
                if (!steps[index])
                    continue;
                const auto statement = GetConnection()->GetQuery(SqlInsertPathStep);
                statement->BindInt(operation.coord_op_code);
                statement->BindInt(steps[index]->coord_op_code);
                // Numbered by list position, not by rows written: the steps {A, null, B} are
                // stored as 1 and 3.
                statement->BindInt(static_cast<int>(index) + 1);
                GetConnection()->ExecuteQuery(*statement);
            }
        } catch (const DB::SQLiteException&) {
            // Without Commit the delete above is given up too, so the former path stays. Within
            // Write the false ends the outer transaction as well.
            return false;
        }
    }
    transaction.Commit();
    return true;
}

// Makes no check: it clears the dependent rows and answers true, so it must not be called merely
// to ask.
bool CoordOp_EPSG_DAO::CanDelete(std::int32_t code)
{
    values->DeleteValues(code);
    GetConnection()->Execute(SqlDeletePath + std::to_string(code));
    return true;
}

void CoordOp_EPSG_DAO::GetSummariesForCRS(std::int32_t crsCode, std::vector<EntitySummary>& list,
                                          bool includeDeprecated)
{
    ReadSummaries(SqlForCRS(includeDeprecated), CodeValues(crsCode), list);
}

void CoordOp_EPSG_DAO::GetSummariesForCRSOrTransformations(std::int32_t crsCode, std::vector<EntitySummary>& list,
                                                           bool includeDeprecated)
{
    // Code 0 stands for "no CRS chosen" and would match no useful source or target, so it takes
    // the query on the type below.
    if (crsCode != 0) {
        ReadSummaries(SqlForCRS(includeDeprecated), CodeValues(crsCode), list);
        return;
    }
    // SqlOrderByCode has no leading space, hence the " " before it; with deprecated operations
    // included, the type condition would otherwise run straight into "order by".
    ReadSummaries(std::string{SqlSummariesColumns} + SqlTransformationsOnly +
                      (includeDeprecated ? "" : SqlNotDeprecated) + " " + SqlOrderByCode,
                  {}, list);
}

void CoordOp_EPSG_DAO::GetOperationsBetween(std::int32_t crsCodeA, std::int32_t crsCodeB,
                                            std::vector<CoordOp*>& list)
{
    list.clear();
    const std::string a = std::to_string(crsCodeA);
    const std::string b = std::to_string(crsCodeB);
    // The codes are integers, so writing them into the SQL text can't bring in anything but a
    // number. Deprecated operations are not filtered out here.
    const auto result = GetConnection()->Select(std::string{SqlOperationsBetween} + "where " +
                                                " (source_crs_code = " + a + "  and target_crs_code = " + b +
                                                ") " + "or " + " (source_crs_code = " + b +
                                                "  and target_crs_code = " + a + ") " + SqlOrderByCode);
    if (!result)
        return;
    do {
        CoordOp* operation = ReadKept(*result);
        // With A = 10 and B = 20, an operation from 10 to 20 is kept as it is, and one from 20 to
        // 10 only if it can be reversed.
        if (operation->source_crs_code == crsCodeA || operation->IsReversible())
            list.push_back(operation);
    } while (result->Next());
}

bool CoordOp_EPSG_DAO::IsAccuracyKnown(std::int32_t code)
{
    const auto query = GetConnection()->GetQuery(SqlAccuracyKnown);
    query->BindInt(code);
    // The count gives one row even when nothing matches, so an unknown code and a null accuracy
    // both come out as 0 and thus false.
    return query->Step() == DB::StepResult::Row && query->GetInt(0) > 0;
}

bool CoordOp_EPSG_DAO::IsStepOfAnother(std::int32_t code)
{
    const auto query = GetConnection()->GetQuery(SqlUsedAsStep);
    // The code is bound twice, once as the step to look for and once as the concatenated operation
    // to leave out.
    query->BindInt(code);
    query->BindInt(code);
    return query->Step() == DB::StepResult::Row && query->GetInt(0) > 0;
}

}  // namespace Domain::EPSG
