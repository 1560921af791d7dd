#pragma once
// The service through which the user's own EPSG records are made, checked,
// deleted and brought in from other stores. It works on the store each call
// names (it owns none) and reports failures through GetLastError instead of
// exceptions.
//
// Every creation and every deletion is one store transaction: when any step
// fails (a referenced record that cannot be imported, a row that cannot be
// written, a dependent found) nothing of it stays in the store, and the
// observer hears only of what was stored. Inside a caller's own store
// transaction a failure dooms that transaction: its end then rolls back and
// throws DB::SQLiteException, so a half-made record is never committed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/crs/CRSManagerLog.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/entities/Vocabulary.h"

namespace Domain::EPSG {

class EPSG_DB;
class EPSG_DAO;
class Entity;
class CoordOp;
class CoordOpParmVal;

// Told about every CRS and operation the manager stored; the kind is that of the store written.
class CRSManagerObserver {
public:
    virtual void CRSCreated(std::int32_t storeKind, std::int32_t crsCode) = 0;
    virtual void TransformationCreated(std::int32_t storeKind, std::int32_t operationCode) = 0;

protected:
    ~CRSManagerObserver() = default;
};

// One record in a list of dependents or of records offered for deletion.
struct UsageSummary {
    EntityType entityType = EntityType::CoordRefSys;
    EntitySummary summary;
};
using UsageSummaryList = std::vector<UsageSummary>;

class CRSManager {
public:
    explicit CRSManager(CRSManagerObserver* owner = nullptr);
    ~CRSManager();
    CRSManager(const CRSManager&) = delete;
    CRSManager& operator=(const CRSManager&) = delete;

    void SetOwner(CRSManagerObserver* observer) { owner = observer; }
    std::string GetLastError() const { return lastError; }
    // The parameter whose value the last parameter check refused (no value,
    // or no number in its unit); 0 when it refused none.
    std::int32_t GetRefusedParameter() const { return refusedParameter; }
    // Imports and deletions done through this manager, oldest first.
    const CRSManagerLog& GetLog() const { return log; }

    // Creation. Each sets the options' created record (null on failure).
    bool CreateCRS(EPSG_DB& store, CRSOptions& options);
    bool CreateTransformation(EPSG_DB& store, TransformationOptions& options);
    // Used by CreateCRS inside its transaction; the options are checked there.
    CoordOp* CreateProjection(EPSG_DB& store, ProjectionOptions& options);

    bool ValidateCRSOptions(CRSOptions& options);
    bool ValidateTransformationOptions(TransformationOptions& options);
    // Every parameter of the method has a value text, and the text of a
    // parameter that is no file name reads as a number in its unit.
    bool CheckMethodParameters(const EntitySource& method, ParmOptionsMap& parameters);
    bool CheckSourceDatabase(const EntitySource& reference);
    bool CheckExists(const std::string& what, std::int32_t code, EPSG_DAO* dao);
    bool CheckCoordinateSystem(std::int32_t code, EPSG_DB* store, std::int32_t expectedType,
                               std::int32_t expectedDimension);

    // Brings a record of another store into the target store. The code is the
    // reference's own when it has no store or is the target itself (false),
    // the imported record's code after a successful import (true); after a
    // failed import it is left as it was, GetLastError names the record and
    // LastImportFailed is true.
    bool ImportIfForeign(EPSG_DB& target, const EntitySource& reference, EntityType type, std::int32_t& code);
    bool LastImportFailed() const { return lastImportFailed; }
    // A new scope row and a new usage row tying the object to the extent. An
    // extent code its store (the given one without a store) lacks is refused
    // before anything is written.
    bool CreateUsage(EPSG_DB& store, const std::string& tableName, std::int32_t objectCode,
                     const EntitySource& extent, const std::string& scopeText);
    // The operation's parameter values in the order of its method's parameters.
    void BuildParameterValues(EPSG_DB& store, ParmOptionsMap& parameters, CoordOp& operation);

    // Geodetic parameter files (*.geo). The names an import would give: the
    // datum's, the projection's, the transformation's ("From <datum> to WGS 84",
    // or "From WGS 84 to <datum>" when the file refers the shift to another
    // datum; empty for WGS 84 or an unnamed datum) and the ellipsoid's. False,
    // with every name empty and the reason in GetLastError, when the file
    // cannot be read.
    bool ReadGeoFileNames(const std::string& fileName, std::string& geographicCRSName, std::string& projectedCRSName,
                          std::string& transformationName, std::string& ellipsoidName);
    // Stores the file's datum and projection as EPSG entities of the store,
    // under the given names (an empty one asks for the default). False with
    // GetLastError when the file cannot be read or its definition is refused;
    // nothing of it is stored then.
    bool ImportGeoFile(EPSG_DB& store, const std::string& fileName, const std::string& geographicCRSName,
                       const std::string& projectedCRSName, const std::string& transformationName,
                       const std::string& ellipsoidName);
    // Copies the record, with what it references, from one store into another;
    // a user CRS imported before through this manager is written over its
    // earlier copy. The record's code in the target, 0 when nothing was
    // imported; the manager's log grows by the importer's lines either way.
    std::int32_t ImportEntity(EPSG_DB& source, EPSG_DB& target, EntityType type, std::int32_t code);

    // Deletion.
    bool DeleteEntity(EPSG_DB& store, EntityType type, std::int32_t code);
    // Type by type (operations, CRSs, datums, ellipsoids, prime meridians,
    // areas, extents), so that users go before what they use; failures are skipped.
    void DeleteEntities(EPSG_DB& store, const UsageSummaryList& list);
    void DeleteEntitiesOfType(EPSG_DB& store, EntityType type, const UsageSummaryList& list);
    // What DeleteEntity removes together with the record: for a CRS every
    // operation that starts or ends at it, deprecated ones included, in code
    // order; nothing for the other types.
    UsageSummaryList OperationsDeletedWith(EPSG_DB& store, EntityType type, std::int32_t code);
    // The records of the store that refer to the record; true when there are any.
    bool FindDependents(EPSG_DB& store, EntityType type, std::int32_t code, UsageSummaryList& list);
    // Appends what only the given CRS or datum uses, walking down its
    // references: a CRS's projection, base CRS, datum and compound parts, a
    // datum's ellipsoid and prime meridian. What a shared record uses is not
    // walked, since the shared record stays.
    void CollectExclusiveReferences(EPSG_DB& store, EntityType type, std::int32_t code, UsageSummaryList& list);
    // True when the record, used by the owner alone, was appended.
    bool AddIfOnlyUsedBy(EPSG_DB& store, std::int32_t ownerCode, const Entity* entity, UsageSummaryList& list);
    // "Coordinate Reference System: 33001 - My CRS"
    static std::string FormatDependent(const UsageSummary& dependent);
    void AddDependentsByColumn(EPSG_DAO* dao, EntityType type, const std::string& column, std::int32_t code,
                               UsageSummaryList& list);
    std::vector<EntitySummary> GetSummariesByColumn(EPSG_DAO* dao, const std::string& column, std::int32_t code);
    void AddConcatenatedDependents(EPSG_DB& store, std::int32_t operationCode, UsageSummaryList& list);

private:
    // ImportIfForeign for a reference the new record cannot do without.
    bool Bring(EPSG_DB& store, const EntitySource& reference, EntityType type, std::int32_t& code);
    CoordOp* StoreOperation(EPSG_DB& store, std::unique_ptr<CoordOp> operation);
    // Runs create in one store transaction together with the new record's
    // usage row; when either fails all is rolled back and the result is null.
    template <class Record, class Create>
    Record* CreateWithUsage(EPSG_DB& store, const std::string& tableName, const EntitySource& extent,
                            const std::string& scopeText, Create create);
    std::string DependentsMessage(const std::string& title, const UsageSummaryList& dependents) const;
    bool RemoveWithUsages(EPSG_DB& store, EntityType type, std::int32_t code);
    void CollectExclusiveReferences(EPSG_DB& store, EntityType type, std::int32_t code, UsageSummaryList& list,
                                    std::vector<std::int32_t>& walking);
    void Keep(Entity* record);

    CRSManagerObserver* owner;  // not owned, may be null
    std::string lastError;
    CRSManagerLog log;
    bool lastImportFailed = false;
    std::int32_t refusedParameter = 0;
    std::vector<std::unique_ptr<CoordOpParmVal>> pendingValues;
    // Records a store with its cache switched off left to the manager.
    std::vector<std::unique_ptr<Entity>> keptRecords;
};

}  // namespace Domain::EPSG
