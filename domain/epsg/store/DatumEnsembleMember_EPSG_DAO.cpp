/*
 * Stores the links between datum ensembles and their member datums, one row per pair with a
 * sequence number. The mapper turns rows into records and binds records back, while the access
 * object supplies the table's columns and order. Reading goes through a filter on the ensemble
 * code. Saving first counts the rows of the pair, then updates or inserts, and hands the cache a
 * record it does not yet own.
 */
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"

#include "domain/epsg/store/EPSGTables.h"

namespace Domain::EPSG {

namespace {

constexpr const char* MemberCodeColumn = "datum_code";
constexpr const char* MemberEnsembleColumn = "datum_ensemble_code";
constexpr const char* MemberOrderColumn = "datum_sequence";
constexpr std::int32_t MemberFirstUserCode = 50000;

// The pair sits in the where clause, so an update can change nothing but the sequence. A record
// whose ensemble or datum code was altered counts as another pair, and the row of the old pair
// stays.
constexpr const char* SqlMemberUpdate =
    "update epsg_datumensemblemember set datum_sequence = ? where datum_ensemble_code = ? and datum_code = ? ;";
constexpr const char* SqlMemberInsert = "insert into epsg_datumensemblemember values (?,?,?);";
constexpr const char* SqlMembershipCount =
    "select count(*) from epsg_datumensemblemember where datum_ensemble_code = ? and datum_code = ?";

}  // namespace

void DatumEnsembleMember_DBMapper::ReadRow(const DB::SQLiteResult& row, DatumEnsembleMember& member)
{
    member.datum_ensemble_code = row.GetInt(0);
    member.datum_code = row.GetInt(1);
    member.datum_sequence = row.GetInt(2);
}

std::string DatumEnsembleMember_DBMapper::GetUpdateSql() const
{
    return SqlMemberUpdate;
}

std::string DatumEnsembleMember_DBMapper::GetInsertSql() const
{
    return SqlMemberInsert;
}

void DatumEnsembleMember_DBMapper::BindValues(const DatumEnsembleMember& member, DB::SQLiteQuery& statement,
                                              bool updateForm) const
{
    if (updateForm) {
        statement.BindInt(member.datum_sequence);
        statement.BindInt(member.datum_ensemble_code);
        statement.BindInt(member.datum_code);
    } else {
        // The insert names no columns, so this order must match the table: ensemble, datum,
        // sequence.
        statement.BindInt(member.datum_ensemble_code);
        statement.BindInt(member.datum_code);
        statement.BindInt(member.datum_sequence);
    }
}

DatumEnsembleMember_EPSG_DAO::DatumEnsembleMember_EPSG_DAO(DB::SQLite* connection)
    : EPSG_Entity_DAO(connection, Tables::DatumEnsembleMember, MemberCodeColumn, "", "", false,
                      MemberFirstUserCode, std::make_unique<DatumEnsembleMember_DBMapper>(connection))
{
    // Without this, lists would follow datum_code. The datum access takes the front of GetMembers
    // as the first member, so the order decides which datum an ensemble copies.
    SetOrderColumn(MemberOrderColumn);
}

std::vector<DatumEnsembleMember*> DatumEnsembleMember_EPSG_DAO::GetMembers(std::int32_t ensembleCode)
{
    std::vector<DatumEnsembleMember*> list;
    LoadFiltered(list, FilterFieldByCode(MemberEnsembleColumn, ensembleCode));
    if (!IsCacheEnabled()) {
        // Nobody else would free them: the datum that asks keeps only values.
        for (DatumEnsembleMember* member : list)
            Retain(member);
    }
    return list;
}

bool DatumEnsembleMember_EPSG_DAO::ExistsMembership(std::int32_t ensembleCode, std::int32_t datumCode)
{
    // Declared before the result so that it is destroyed after it, since the result borrows the
    // query's statement.
    std::unique_ptr<DB::SQLiteQuery> query;
    const auto result = SelectBound(SqlMembershipCount, {DB::SQLValue{std::int64_t{ensembleCode}},
                                                         DB::SQLValue{std::int64_t{datumCode}}},
                                    query);
    return result && result->GetInt(0) > 0;
}

bool DatumEnsembleMember_EPSG_DAO::Update(DatumEnsembleMember* member)
{
    if (!member)
        return false;
    // The table has no primary key, so the engine would accept a second row for the same pair.
    // This check is what keeps a repeated save from adding a duplicate.
    const bool written = ExistsMembership(member->datum_ensemble_code, member->datum_code)
                             ? GetMapper().Update(*member)
                             : GetMapper().Insert(*member);
    // The cache slot is the datum's, shared by all its memberships: the saved
    // record takes it over instead of its values being copied into the record
    // of another ensemble's membership.
    if (written && IsCacheEnabled() && !OwnsRecord(member))
        AddToCache(member);
    return written;
}

}  // namespace Domain::EPSG
