#pragma once
// Members of datum ensembles (epsg_datumensemblemember), read by the datum
// access to give an ensemble the ellipsoid and prime meridian of its first member.

#include <cstdint>
#include <vector>

#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/store/EPSG_Entity_DAO.h"

namespace Domain::EPSG {

class DatumEnsembleMember_DBMapper : public EntityDBMapper<DatumEnsembleMember> {
public:
    using EntityDBMapper::EntityDBMapper;
    void ReadRow(const DB::SQLiteResult& row, DatumEnsembleMember& member) override;
    std::string GetUpdateSql() const override;
    std::string GetInsertSql() const override;
    void BindValues(const DatumEnsembleMember& member, DB::SQLiteQuery& statement, bool updateForm) const override;
};

// The row code is the member datum, but a membership is the pair (ensemble,
// datum): a datum may belong to several ensembles, and saving one membership
// never rewrites the datum's memberships of other ensembles.
class DatumEnsembleMember_EPSG_DAO : public EPSG_Entity_DAO<DatumEnsembleMember> {
public:
    explicit DatumEnsembleMember_EPSG_DAO(DB::SQLite* connection);

    // The members of one ensemble in datum_sequence order; the records stay the cache's.
    std::vector<DatumEnsembleMember*> GetMembers(std::int32_t ensembleCode);
    bool ExistsMembership(std::int32_t ensembleCode, std::int32_t datumCode);

    void ResolveReferences(DatumEnsembleMember*) override {}
    // The row of the same pair when there is one, else a new row.
    bool Update(DatumEnsembleMember* member) override;
};

}  // namespace Domain::EPSG
