/*
 * Builds and runs the SQL that the access objects of all tables share, from the table and column
 * names given at construction. Navigation and user code queries each fetch one code through
 * SelectFirstCode, where 0 stands for no row. Summary lists go from a clause through
 * BuildSummaryQuery to ReadSummaries, with the values bound separately by SelectBound. Observers
 * are told of a change when NotifyObservers is called; nothing here calls it by itself.
 */
#include "domain/epsg/store/EPSG_DAO.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/Filter.h"

namespace Domain::EPSG {

namespace {

// CRS codes in this band are the system's own bin-grid and project CRSs,
// reached by code but never the end of the navigation.
constexpr std::int32_t ProjectCRSBandLow = 60000000;
// Both ends belong to the band, since IsLastCode keeps just the codes below the low end or above
// the high end.
constexpr std::int32_t ProjectCRSBandHigh = 70000000;

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

EPSG_DAO::EPSG_DAO(DB::SQLite* connection, std::string tableName, std::string codeColumn, std::string nameColumn,
                   std::string descriptionColumn, bool hasDeprecated, std::int32_t firstUserCode)
    : connection(connection),
      tableName(std::move(tableName)),
      codeColumn(std::move(codeColumn)),
      nameColumn(std::move(nameColumn)),
      descriptionColumn(std::move(descriptionColumn)),
      orderColumn(this->codeColumn),
      hasDeprecated(hasDeprecated),
      firstUserCode(firstUserCode)
{
}

EPSG_DAO::~EPSG_DAO() = default;

void EPSG_DAO::SetOrderColumn(const std::string& column) { orderColumn = column; }

std::int32_t EPSG_DAO::SelectFirstCode(const std::string& sql) const
{
    const std::unique_ptr<DB::SQLiteResult> result = connection->Select(sql);
    return result ? result->GetInt(0) : 0;
}

std::unique_ptr<DB::SQLiteResult> EPSG_DAO::SelectBound(const std::string& sql,
                                                        const std::vector<DB::SQLValue>& values,
                                                        std::unique_ptr<DB::SQLiteQuery>& query) const
{
    // The caller receives the query along with the result and has to keep it until the rows are
    // read. A query local to this function would be gone while the result still used its
    // statement.
    query = connection->GetQuery(sql);
    for (const DB::SQLValue& value : values)
        query->BindValue(value);
    return connection->SelectPrepared(*query);
}

bool EPSG_DAO::TryExecute(const std::string& sql) const
{
    // Just the database's own exception becomes false; anything else, such as a failed allocation,
    // passes through to the caller.
    try {
        connection->Execute(sql);
        return true;
    } catch (const DB::SQLiteException&) {
        return false;
    }
}

bool EPSG_DAO::IsFirstCode(std::int32_t code)
{
    // An empty table yields 0, so there the comparison holds for code 0 alone.
    return SelectFirstCode("select " + codeColumn + " from " + tableName + " order by " + codeColumn + " LIMIT 1") ==
           code;
}

bool EPSG_DAO::IsLastCode(std::int32_t code)
{
    // With CRS codes 32661 and 60000005 in the table, 32661 is the last code. A code such as
    // 70000001 lies outside the band and would count again.
    std::string sql = "select " + codeColumn + " from " + tableName;
    if (tableName == Tables::CoordRefSys)
        sql += " where " + codeColumn + " < " + std::to_string(ProjectCRSBandLow) + " or " + codeColumn + " > " +
               std::to_string(ProjectCRSBandHigh) + " ";
    sql += " order by " + codeColumn + " desc LIMIT 1";
    return SelectFirstCode(sql) == code;
}

std::int32_t EPSG_DAO::GetNextCode(std::int32_t code)
{
    // The given code need not exist. With codes 4 and 9 in the table, both 4 and 5 lead to 9, and
    // 9 leads to 0.
    return SelectFirstCode("select " + codeColumn + " from " + tableName + " where " + codeColumn + " > " +
                           std::to_string(code) + " order by " + codeColumn + " LIMIT 1");
}

std::int32_t EPSG_DAO::GetPreviousCode(std::int32_t code)
{
    return SelectFirstCode("select " + codeColumn + " from " + tableName + " where " + codeColumn + " < " +
                           std::to_string(code) + " order by " + codeColumn + " desc LIMIT 1");
}

std::int32_t EPSG_DAO::GetLastUserCode()
{
    // Widening each limit by one makes the strict comparisons include 33000 and 59999999
    // themselves.
    return SelectFirstCode("select " + codeColumn + " from " + tableName + " where " + codeColumn + " < " +
                           std::to_string(HighestUserCode + 1) + " and " + codeColumn + " > " +
                           std::to_string(LowestUserCode - 1) + " order by " + codeColumn + " desc LIMIT 1");
}

std::int32_t EPSG_DAO::GetNextUserCode()
{
    // The search covers the whole user range, not just codes from firstUserCode up. With a first
    // user code of 42000 and 33005 as the only user code present, the next one is 33006. Gaps
    // below the last code are not reused.
    const std::int32_t last = GetLastUserCode();
    if (last == 0)
        return firstUserCode;
    // A full range gives no code rather than one outside it.
    return last >= HighestUserCode ? 0 : last + 1;
}

bool EPSG_DAO::Exists(std::int32_t code)
{
    // Counting rows tells a record with code 0 from a missing one, which SelectFirstCode could
    // not.
    return connection->ExecuteScalar("select count(*) from " + tableName + " where " + codeColumn + " = " +
                                     std::to_string(code)) > 0;
}

std::string EPSG_DAO::BuildSummaryQuery(const std::string& clause) const
{
    std::string sql = "select " + codeColumn + "," + nameColumn;
    if (hasDeprecated)
        sql += ", deprecated ";
    if (!descriptionColumn.empty())
        sql += ", " + descriptionColumn + " as description ";
    sql += " from " + tableName + " " + clause;
    // The order is appended after the clause, so a clause with a condition must not bring an
    // "order by" of its own. Lower-casing is for the search alone; the SQL keeps its spelling.
    if (ToLower(sql).find("where") != std::string::npos)
        sql += " order by " + codeColumn;
    return sql;
}

void EPSG_DAO::FillSummaries(std::vector<EntitySummary>& list, const std::string& clause,
                             const std::vector<DB::SQLValue>& values)
{
    ReadSummaries(BuildSummaryQuery(clause), values, list);
}

void EPSG_DAO::ReadSummaries(const std::string& sql, const std::vector<DB::SQLValue>& values,
                             std::vector<EntitySummary>& list) const
{
    // Cleared before the query runs, so a search without matches leaves an empty list and not the
    // previous entries.
    list.clear();
    std::unique_ptr<DB::SQLiteQuery> query;
    const std::unique_ptr<DB::SQLiteResult> result = SelectBound(sql, values, query);
    if (!result)
        return;
    // SelectBound has already stepped to the first row, so it is read before Next is called. A
    // while loop on Next would lose it.
    do {
        EntitySummary summary;
        summary.code = result->GetInt(0);
        summary.name = result->GetText(1);
        if (hasDeprecated)
            summary.deprecated = result->GetInt(2) > 0;
        if (!descriptionColumn.empty())
            summary.description = result->GetText(3);
        list.push_back(std::move(summary));
    } while (result->Next());
}

void EPSG_DAO::GetAllSummaries(std::vector<EntitySummary>& list) { FillSummaries(list, std::string()); }

void EPSG_DAO::GetSummaries(std::vector<EntitySummary>& list, Filter filter)
{
    FillSummaries(list, filter.GetClause(), filter.GetValues());
}

void EPSG_DAO::AddObserver(EPSG_DAO_Observer* observer) { observers.push_back(observer); }

// Going by index and reading the size on each pass keeps the loop valid when an added observer
// makes the vector reallocate. The newcomer is told in the same round.
void EPSG_DAO::NotifyObservers(EntityType type)
{
    // An observer may add observers while it is told.
    for (std::size_t i = 0; i < observers.size(); ++i)
        observers[i]->OnEntityChanged(type);
}

}  // namespace Domain::EPSG
