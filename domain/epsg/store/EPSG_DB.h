#pragma once
// One EPSG store: the read-only reference dataset, the user's own records, or
// a working store (a project's file or in memory). The store owns its SQLite
// connection and one data-access object per EPSG table, groups writes into
// nested transactions and tells its views which record types changed.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/db/SQLite.h"
#include "domain/epsg/entities/EntityStore.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/EPSG_DAO.h"

namespace Domain::EPSG {

class EPSG_DB_Observer;
class Area_EPSG_DAO;
class CoordAxis_EPSG_DAO;
class CoordAxisName_EPSG_DAO;
class CoordOp_EPSG_DAO;
class CoordOpMethod_EPSG_DAO;
class CoordOpParm_EPSG_DAO;
class CoordOpParmVal_EPSG_DAO;
class CoordRefSys_EPSG_DAO;
class CoordSys_EPSG_DAO;
class Datum_EPSG_DAO;
class DatumEnsembleMember_EPSG_DAO;
class Ellipsoid_EPSG_DAO;
class Extent_EPSG_DAO;
class PrimeMeridian_EPSG_DAO;
class Scope_EPSG_DAO;
class UOM_EPSG_DAO;
class Usage_EPSG_DAO;

enum class StoreKind { Reference = 0, User = 1, Working = 2 };

class EPSG_DB : public EPSG_DAO_Observer, public EntityStore {
public:
    // The data model this program writes; older files are migrated.
    static constexpr int CurrentModelVersion = 10;

    // Each factory returns the store also when opening failed: test HasError().
    static std::unique_ptr<EPSG_DB> OpenReference(const std::string& path, const std::string& databasesFolder);
    static std::unique_ptr<EPSG_DB> OpenUser(const std::string& path, const std::string& databasesFolder,
                                             bool readOnly);
    static std::unique_ptr<EPSG_DB> OpenWorking(const std::string& path, const std::string& databasesFolder,
                                                bool readOnly);
    static std::unique_ptr<EPSG_DB> CreateInMemory(const std::string& databasesFolder);
    // The stores of a databases folder: <folder>/EPSG/epsg_v10.db (else
    // epsg.db) and <folder>/EPSG/epsg_user_v10.db (carried forward from an
    // older epsg_user.db). Without a folder, App::DefaultDatabasesFolder().
    static std::unique_ptr<EPSG_DB> OpenReferenceStore(const std::string& databasesFolder);
    static std::unique_ptr<EPSG_DB> OpenReferenceStore();
    static std::unique_ptr<EPSG_DB> OpenUserStore(const std::string& databasesFolder, bool readOnly);
    static std::unique_ptr<EPSG_DB> OpenUserStore(bool readOnly);

    EPSG_DB(StoreKind kind, const std::string& path, const std::string& databasesFolder, bool inMemory,
            bool readOnly);
    virtual ~EPSG_DB();
    EPSG_DB(const EPSG_DB&) = delete;
    EPSG_DB& operator=(const EPSG_DB&) = delete;

    bool HasError() const;
    std::string GetErrorText() const;

    StoreKind GetKind() const { return kind; }
    bool IsReference() const { return kind == StoreKind::Reference; }
    bool IsUser() const { return kind == StoreKind::User; }
    bool IsInMemory() const { return inMemory; }
    bool IsReadOnly() const { return IsReference() || readOnly; }
    bool IsEditable() const { return !IsReadOnly(); }
    bool IsV10Model() const { return currentModel; }

    const std::string& GetPath() const { return path; }
    const std::string& GetDatabasesFolder() const { return databasesFolder; }
    std::string GetOldModelBackupPath() const;
    std::string GetRecentCodesPath() const;
    // The dataset version of a reference store; "USER" or "WORKING" for the others.
    std::string GetVersionLabel() const;
    bool IsSameStore(const EPSG_DB& other) const;
    bool IsOtherStore(const EPSG_DB& other) const { return !IsSameStore(other); }

    // Null for DatumEnsembleMember (it serves the datum access) and for any
    // value outside the seventeen types, and for every type after a failed open.
    EPSG_DAO* GetDAO(EntityType type) const;
    Area_EPSG_DAO* GetAreaDAO() const { return areaDAO.get(); }
    CoordAxis_EPSG_DAO* GetCoordAxisDAO() const { return axisDAO.get(); }
    CoordAxisName_EPSG_DAO* GetCoordAxisNameDAO() const { return axisNameDAO.get(); }
    CoordOp_EPSG_DAO* GetCoordOpDAO() const { return coordOpDAO.get(); }
    CoordOpMethod_EPSG_DAO* GetCoordOpMethodDAO() const { return methodDAO.get(); }
    CoordOpParm_EPSG_DAO* GetCoordOpParmDAO() const { return parmDAO.get(); }
    CoordOpParmVal_EPSG_DAO* GetCoordOpParmValDAO() const { return parmValDAO.get(); }
    CoordRefSys_EPSG_DAO* GetCoordRefSysDAO() const { return crsDAO.get(); }
    CoordSys_EPSG_DAO* GetCoordSysDAO() const { return coordSysDAO.get(); }
    Datum_EPSG_DAO* GetDatumDAO() const { return datumDAO.get(); }
    DatumEnsembleMember_EPSG_DAO* GetDatumEnsembleMemberDAO() const { return memberDAO.get(); }
    Ellipsoid_EPSG_DAO* GetEllipsoidDAO() const { return ellipsoidDAO.get(); }
    Extent_EPSG_DAO* GetExtentDAO() const { return extentDAO.get(); }
    PrimeMeridian_EPSG_DAO* GetPrimeMeridianDAO() const { return primeMeridianDAO.get(); }
    Scope_EPSG_DAO* GetScopeDAO() const { return scopeDAO.get(); }
    UOM_EPSG_DAO* GetUOMDAO() const { return uomDAO.get(); }
    Usage_EPSG_DAO* GetUsageDAO() const { return usageDAO.get(); }

    DB::SQLite* GetConnection() const { return connection.get(); }
    void DisableCaching();
    void EnableCaching();
    // Drops every cached record, then announces that everything changed
    // (at the end of the open transaction, if one is open).
    void ClearCaches();
    int GetUserVersion() const;
    void SetUserVersion(int version);

    // Saves a new record through the data-access object of its type.
    Entity* CreateEntity(std::unique_ptr<Entity> entity) override;

    void AddObserver(EPSG_DB_Observer* observer);
    void RemoveObserver(EPSG_DB_Observer* observer);

    // Nested store transactions. Notices are held until the outermost end.
    // A forced end closes every level at once.
    void BeginTransaction();
    void EndTransaction(bool force = false);
    // Ends one level and dooms the whole transaction: at the outermost level
    // the changes are rolled back, the caches dropped (they may hold records
    // that were never stored) and one AllEntitiesChanged goes out. An
    // EndTransaction that closes a doomed transaction rolls back and throws
    // DB::SQLiteException, so a lost change is never reported as saved.
    void RollbackTransaction() noexcept;
    int GetTransactionDepth() const { return transactionDepth; }

    void OnEntityChanged(EntityType type) override;
    void NotifyEntitiesChanged(EntityType type);
    void NotifyAllChanged();
    void NotifyClosing();

private:
    void Open();
    void OpenReferenceFile();
    void OpenOrCreateFile();
    void OpenInMemory();
    // A project's existing file, before anything is written to it: false, with
    // the store's error set and no connection, when SQLite finds it damaged or
    // it is not an EPSG store.
    bool CheckWorkingFile();
    void ApplyPragmas(bool readOnlyConnection);
    void RunSchemaScript();
    void CreateDAOs();
    // In EntityType order, Area first.
    void DestroyDAOs();
    void Close();
    void SetError(const std::string& text);
    void MigrateOldModel();
    void CopyOldModelRecords();
    void FinishRolledBackTransaction() noexcept;
    void ForEachObserver(const std::function<void(EPSG_DB_Observer&)>& notice);

    StoreKind kind;
    std::string path;
    std::string databasesFolder;
    bool inMemory = false;
    bool readOnly = false;
    bool currentModel = false;
    bool error = false;
    std::string errorText;
    bool oldModelCopyPending = false;
    bool closing = false;

    std::unique_ptr<DB::SQLite> connection;

    std::vector<EPSG_DB_Observer*> observers;  // not owned
    int transactionDepth = 0;
    bool transactionDoomed = false;
    std::set<EntityType> pendingTypes;
    bool allChangedPending = false;

    std::unique_ptr<Area_EPSG_DAO> areaDAO;
    std::unique_ptr<Extent_EPSG_DAO> extentDAO;
    std::unique_ptr<Scope_EPSG_DAO> scopeDAO;
    std::unique_ptr<UOM_EPSG_DAO> uomDAO;
    std::unique_ptr<Usage_EPSG_DAO> usageDAO;
    std::unique_ptr<CoordOpParm_EPSG_DAO> parmDAO;
    std::unique_ptr<CoordOpParmVal_EPSG_DAO> parmValDAO;
    std::unique_ptr<CoordOpMethod_EPSG_DAO> methodDAO;
    std::unique_ptr<CoordAxisName_EPSG_DAO> axisNameDAO;
    std::unique_ptr<CoordAxis_EPSG_DAO> axisDAO;
    std::unique_ptr<CoordSys_EPSG_DAO> coordSysDAO;
    std::unique_ptr<Ellipsoid_EPSG_DAO> ellipsoidDAO;
    std::unique_ptr<PrimeMeridian_EPSG_DAO> primeMeridianDAO;
    std::unique_ptr<DatumEnsembleMember_EPSG_DAO> memberDAO;
    std::unique_ptr<Datum_EPSG_DAO> datumDAO;
    std::unique_ptr<CoordRefSys_EPSG_DAO> crsDAO;
    std::unique_ptr<CoordOp_EPSG_DAO> coordOpDAO;
    std::vector<EPSG_DAO*> daoList;  // in EntityType order, not owning
};

// Transaction guard of a store: rolls back unless committed.
using StoreTransactionGuard = DB::BasicTransactionGuard<EPSG_DB>;

}  // namespace Domain::EPSG
