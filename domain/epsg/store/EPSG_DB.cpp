/*
 * Opens, creates or migrates a SQLite store, on disk or in memory, and builds data-access objects
 * over its tables. The constructor runs Open, which picks a way in by kind and memory flag,
 * settles which model the store has and then creates those objects. Writers pair BeginTransaction
 * with EndTransaction or RollbackTransaction, nested at will; the depth, the doomed flag and the
 * pending notices carry the state between those calls. Change notices come up through
 * OnEntityChanged, wait while a transaction is open and then go to the observers. The destructor
 * runs Close, which notifies observers, rolls back open work and frees caches, objects and
 * connection, in that order.
 */
#include "domain/epsg/store/EPSG_DB.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/db/SQLite.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/store/EPSGSchema.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"
#include "domain/epsg/store/Area_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxisName_EPSG_DAO.h"
#include "domain/epsg/store/CoordAxis_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpMethod_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOpParm_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/DatumEnsembleMember_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/Extent_EPSG_DAO.h"
#include "domain/epsg/store/PrimeMeridian_EPSG_DAO.h"
#include "domain/epsg/store/Scope_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "domain/epsg/store/Usage_EPSG_DAO.h"

namespace Domain::EPSG {

namespace {

constexpr const char* ErrorMissingReference = "Unable to find EPSG DB at: ";
constexpr const char* ErrorOpeningReference = "error opening Reference EPSG DB at: ";
constexpr const char* ErrorCreatingPrefix = "error creating DB at ";
constexpr const char* ErrorInMemory = "error opening in-memory EPSG DB";
constexpr const char* ErrorClosing = "error closing EPSG DB at: ";
constexpr const char* ErrorNoConnection = "could not open database";
constexpr const char* ErrorDamagedWorking = "The project's geodetic database is damaged: ";
constexpr const char* ErrorNotWorkingPrefix = "The project's geodetic file ";
constexpr const char* ErrorNotWorkingSuffix = " is not a geodetic database";
constexpr const char* InMemoryName = ":memory:";
constexpr const char* OldModelBackupSuffix = ".v9_model.bak";
constexpr const char* RecentCodesFileName = "recent_codes.ini";
constexpr const char* UnknownVersionLabel = "<unknown>";
constexpr const char* UserVersionLabel = "USER";
constexpr const char* WorkingVersionLabel = "WORKING";

constexpr const char* SqlUserVersion = "pragma user_version";
constexpr const char* SqlSetUserVersion = "pragma user_version = ";
constexpr const char* SqlCountTables = "select count(*) from sqlite_master where type='table'";
// In LIKE a bare underscore matches any one character, so it is escaped: "epsg_area" counts as a
// store table, while "epsgarea" does not. The doubled backslashes are C++ escapes; SQLite sees
// single ones.
constexpr const char* SqlCountStoreTables =
    "select count(*) from sqlite_master where type='table' and name like 'epsg\\_%' escape '\\'";
constexpr const char* SqlHasVersionHistory =
    "select count(*) from sqlite_master where name ='epsg_versionhistory' and type='table'";
// Latest means the highest history code, not the greatest version number, so version numbers are
// not compared as text.
constexpr const char* SqlLatestVersion =
    "select version_number from epsg_versionhistory order by version_history_code desc limit 1";

// SQLite fixes the encoding when a database is first written, so this has an effect on a new store
// and none on an existing one.
constexpr const char* PragmaEncoding = "pragma encoding = utf8;";
constexpr const char* PragmaLockingMode = "pragma locking_mode = normal;";
// A store held only in memory loses nothing to a crash that it would not lose
// anyway, so it takes the fast settings; a file holding user data keeps a
// rollback journal on disk and waits for the disk at every commit.
constexpr const char* PragmaSynchronousOff = "pragma synchronous = off;";
constexpr const char* PragmaJournalMemory = "pragma journal_mode = memory;";
constexpr const char* PragmaSynchronousFull = "pragma synchronous = full;";
// Setting this mode also takes a file out of WAL, which writes to the file; it must therefore not
// run before the version check in OpenOrCreateFile.
constexpr const char* PragmaJournalDelete = "pragma journal_mode = delete;";
constexpr const char* PragmaTempStore = "pragma temp_store = memory;";
// A positive value counts pages, not bytes: with 4096-byte pages, 10000 pages allow about 41 MB of
// cache per connection.
constexpr const char* PragmaCacheSize = "pragma cache_size = 10000;";
// In milliseconds: a statement that meets another connection's lock retries for up to five seconds
// before it fails as busy.
constexpr const char* PragmaBusyTimeout = "pragma busy_timeout = 5000;";
constexpr const char* PragmaForeignKeys = "pragma foreign_keys = on;";

// More changed types than this inside one transaction make one AllEntitiesChanged.
constexpr std::size_t MaxPendingTypes = 4;

// The error_code overload keeps a file system failure from throwing; such a failure, an empty path
// and a folder all give false.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// On failure file_size returns the largest value of its type, not 0, so a file whose size cannot
// be read counts as not empty and still goes through CheckWorkingFile.
bool FileIsEmpty(const std::string& path)
{
    std::error_code error;
    return std::filesystem::file_size(path, error) == 0;
}

// A file without tables is a new store, and one with some of the store's
// tables is completed; a file of other tables is some other program's.
bool HasStoreTables(DB::SQLite& connection)
{
    return connection.ExecuteScalar(SqlCountTables) == 0 || connection.ExecuteScalar(SqlCountStoreTables) > 0;
}

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

}  // namespace

std::unique_ptr<EPSG_DB> EPSG_DB::OpenReference(const std::string& path, const std::string& databasesFolder)
{
    return std::make_unique<EPSG_DB>(StoreKind::Reference, path, databasesFolder, false, true);
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenUser(const std::string& path, const std::string& databasesFolder,
                                           bool readOnly)
{
    return std::make_unique<EPSG_DB>(StoreKind::User, path, databasesFolder, false, readOnly);
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenWorking(const std::string& path, const std::string& databasesFolder,
                                              bool readOnly)
{
    return std::make_unique<EPSG_DB>(StoreKind::Working, path, databasesFolder, false, readOnly);
}

// The empty path marks a store without a file: Open leaves it empty instead of resolving it
// against the current folder.
std::unique_ptr<EPSG_DB> EPSG_DB::CreateInMemory(const std::string& databasesFolder)
{
    return std::make_unique<EPSG_DB>(StoreKind::Working, std::string{}, databasesFolder, true, false);
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenReferenceStore(const std::string& databasesFolder)
{
    return OpenReference(GetReferenceDBPath(databasesFolder), databasesFolder);
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenReferenceStore()
{
    return OpenReferenceStore(App::DefaultDatabasesFolder());
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenUserStore(const std::string& databasesFolder, bool readOnly)
{
    return OpenUser(GetUserDBPath(databasesFolder), databasesFolder, readOnly);
}

std::unique_ptr<EPSG_DB> EPSG_DB::OpenUserStore(bool readOnly)
{
    return OpenUserStore(App::DefaultDatabasesFolder(), readOnly);
}

// SQLite errors met while opening the connection are recorded rather than thrown, so callers get
// an object and must ask HasError before using it.
EPSG_DB::EPSG_DB(StoreKind storeKind, const std::string& storePath, const std::string& folder, bool memory,
                 bool readOnlyFlag)
    : kind(storeKind), path(storePath), databasesFolder(folder), inMemory(memory), readOnly(readOnlyFlag)
{
    Open();
}

EPSG_DB::~EPSG_DB()
{
    Close();
}

// A missing connection counts as an error even when no text was recorded; GetErrorText then
// supplies a general message.
bool EPSG_DB::HasError() const
{
    return error || !connection;
}

std::string EPSG_DB::GetErrorText() const
{
    if (error)
        return errorText;
    return connection ? std::string{} : std::string{ErrorNoConnection};
}

void EPSG_DB::SetError(const std::string& text)
{
    error = true;
    errorText = text;
}

// The suffix goes after the whole file name, extension included: "/p/geo.db" gives
// "/p/geo.db.v9_model.bak".
std::string EPSG_DB::GetOldModelBackupPath() const
{
    return path + OldModelBackupSuffix;
}

// The file lies beside the store, so stores in one folder share it. A store in memory has no
// folder and gets the bare name, relative to the current directory.
std::string EPSG_DB::GetRecentCodesPath() const
{
    if (path.empty())
        return RecentCodesFileName;
    return Utils::CombinePath(Utils::GetDirectoryName(path), RecentCodesFileName);
}

std::string EPSG_DB::GetVersionLabel() const
{
    if (IsUser())
        return UserVersionLabel;
    if (kind == StoreKind::Working)
        return WorkingVersionLabel;
    // From here on the store is a reference one. The history table is looked for first, because
    // selecting from a missing table would be an SQL error; no table, no row and no connection all
    // give the unknown label.
    if (!connection)
        return UnknownVersionLabel;
    if (connection->ExecuteScalar(SqlHasVersionHistory) <= 0)
        return UnknownVersionLabel;
    auto result = connection->Select(SqlLatestVersion);
    return result ? result->GetText(0) : std::string{UnknownVersionLabel};
}

// Two stores in memory both have an empty path, so comparing paths would call them equal; they are
// the same only when they are the same object.
bool EPSG_DB::IsSameStore(const EPSG_DB& other) const
{
    if (inMemory && other.inMemory)
        return this == &other;
    if (inMemory != other.inMemory)
        return false;
    // Open has passed both paths through GetFullPath, so the texts can be compared without
    // touching the files.
    return path == other.path;
}

// ---------------------------------------------------------------------------
// Opening and closing

void EPSG_DB::Open()
{
    transactionDepth = 0;
    if (!path.empty())
        path = Utils::GetFullPath(path);

    // The memory flag is tested before the kind because a store in memory also has the kind
    // Working and would otherwise go to OpenOrCreateFile with an empty path.
    if (inMemory)
        OpenInMemory();
    else if (IsReference())
        OpenReferenceFile();
    else
        OpenOrCreateFile();
    if (error || !connection)
        return;

    // A migration in progress has not stamped the file yet: the tables it
    // writes are already those of the current model.
    currentModel = oldModelCopyPending || GetUserVersion() >= CurrentModelVersion;
    // Must follow the line above: the datum, reference system and operation objects receive
    // currentModel by constructor argument.
    CreateDAOs();

    if (oldModelCopyPending)
        CopyOldModelRecords();
}

void EPSG_DB::OpenReferenceFile()
{
    // A reference store is not created when missing; the caller gets an error that names the path.
    if (!FileExists(path)) {
        SetError(ErrorMissingReference + path);
        return;
    }
    try {
        connection = std::make_unique<DB::SQLite>(path, DB::SQLite::ModeReadOnly);
        ApplyPragmas(true);
    } catch (const DB::SQLiteException&) {
        connection.reset();
        SetError(ErrorOpeningReference + path);
    }
}

void EPSG_DB::OpenOrCreateFile()
{
    // SQLite can create a missing file but not a missing folder, so this case gets its own message
    // instead of a general open failure.
    if (!FolderExists(Utils::GetDirectoryName(path))) {
        SetError("cannot create DB at: \n    " + path + "\nfolder does not exist");
        return;
    }
    try {
        // Must be asked before connecting, since opening for writing can create the file and a new
        // store would then look like an existing one.
        const bool existed = FileExists(path);
        connection = std::make_unique<DB::SQLite>(path, readOnly ? DB::SQLite::ModeReadOnly
                                                                  : DB::SQLite::ModeReadWrite);
        // An empty file skips the check and is treated as a new store. On failure CheckWorkingFile
        // has already set the error and dropped the connection, so there is nothing left to do
        // here.
        if (kind == StoreKind::Working && existed && !FileIsEmpty(path) && !CheckWorkingFile())
            return;
        // A read-only store is neither migrated nor completed. With a file of version 9, Open
        // later finds 9 below 10 and hands the data-access objects currentModel as false.
        if (readOnly) {
            ApplyPragmas(true);
            return;
        }

        // The version is read before any pragma: setting our journal mode would
        // already change a newer program's file (say, out of WAL).
        const int version = GetUserVersion();
        // For example, a file of version 11 is reopened read-only here, and IsEditable then
        // answers false even though the caller asked for a writable store.
        if (version > CurrentModelVersion) {
            // A newer program's file: its tables may hold columns this program
            // would lose on writing, and stamping it 10 would hide that from
            // the newer program. Read it, never write it.
            readOnly = true;
            connection = std::make_unique<DB::SQLite>(path, DB::SQLite::ModeReadOnly);
            ApplyPragmas(true);
            return;
        }
        ApplyPragmas(false);
        // A file without tables (an empty file, or one a failed first open
        // left behind) is a new store, not an older model.
        const bool hasTables = connection->ExecuteScalar(SqlCountTables) > 0;
        // With the current model at 10, a file with tables and version 9 or 0 is migrated, while
        // one without tables goes on to the schema script whatever its lower version. A file
        // already at 10 also reaches the script.
        if (existed && hasTables && version < CurrentModelVersion) {
            MigrateOldModel();
            return;
        }
        RunSchemaScript();
    } catch (const DB::SQLiteException& exception) {
        SetError(ErrorCreatingPrefix + path + " :\n\n" + exception.what());
    }
}

bool EPSG_DB::CheckWorkingFile()
{
    const DB::IntegrityReport report = connection->QuickCheck();
    // Damage is tested first so that its report reaches the user. The test for a non-database
    // comes before HasStoreTables, whose queries could not run on such a file.
    if (report.outcome == DB::IntegrityReport::Outcome::Damaged)
        SetError(ErrorDamagedWorking + path + "\n" + report.text);
    else if (report.outcome == DB::IntegrityReport::Outcome::NotADatabase || !HasStoreTables(*connection))
        SetError(ErrorNotWorkingPrefix + path + ErrorNotWorkingSuffix);
    else
        return true;
    connection.reset();
    return false;
}

void EPSG_DB::OpenInMemory()
{
    try {
        // Each connection to this name gets a database of its own, which vanishes with the
        // connection; two such stores share nothing.
        connection = std::make_unique<DB::SQLite>(InMemoryName, DB::SQLite::ModeReadWrite);
        ApplyPragmas(false);
        RunSchemaScript();
    } catch (const DB::SQLiteException& exception) {
        connection.reset();
        SetError(std::string{ErrorInMemory} + "\n\n(" + exception.what() + ")");
    }
}

void EPSG_DB::RunSchemaScript()
{
    // Tables and version stamp are committed together. If the script fails, the guard undoes both;
    // otherwise a file could keep tables with version 0 and be taken for an older model at the
    // next opening.
    DB::TransactionGuard guard(*connection);
    connection->ExecuteScript(EPSGSchemaScript);
    // A file of the current model is opened without a write: its tables are
    // there, and setting the version again would still rewrite its header.
    if (GetUserVersion() != CurrentModelVersion)
        SetUserVersion(CurrentModelVersion);
    guard.Commit();
}

void EPSG_DB::ApplyPragmas(bool readOnlyConnection)
{
    connection->Execute(PragmaEncoding);
    connection->ExecuteScalar(PragmaLockingMode);
    if (inMemory) {
        connection->Execute(PragmaSynchronousOff);
        connection->ExecuteScalar(PragmaJournalMemory);
    } else if (!readOnlyConnection) {
        // Skipped for a read-only connection, which does not commit and could not change the
        // file's journal mode.
        connection->Execute(PragmaSynchronousFull);
        connection->ExecuteScalar(PragmaJournalDelete);
    }
    connection->Execute(PragmaTempStore);
    connection->Execute(PragmaCacheSize);
    connection->ExecuteScalar(PragmaBusyTimeout);
    // SQLite keeps this setting per connection, not in the file, and ignores it inside a
    // transaction, so it has to be set at each opening and before RunSchemaScript begins its own.
    if (!readOnlyConnection)
        connection->Execute(PragmaForeignKeys);
}

// The order follows the dependencies: an object handed to another as a raw pointer must exist
// already. Moving coordSysDAO above axisDAO, for instance, would hand it a null pointer.
void EPSG_DB::CreateDAOs()
{
    DB::SQLite* db = connection.get();
    areaDAO = std::make_unique<Area_EPSG_DAO>(db);
    extentDAO = std::make_unique<Extent_EPSG_DAO>(db);
    scopeDAO = std::make_unique<Scope_EPSG_DAO>(db);
    uomDAO = std::make_unique<UOM_EPSG_DAO>(db);
    usageDAO = std::make_unique<Usage_EPSG_DAO>(db);
    parmDAO = std::make_unique<CoordOpParm_EPSG_DAO>(db);
    parmValDAO = std::make_unique<CoordOpParmVal_EPSG_DAO>(db, parmDAO.get(), uomDAO.get());
    methodDAO = std::make_unique<CoordOpMethod_EPSG_DAO>(db, parmDAO.get());
    axisNameDAO = std::make_unique<CoordAxisName_EPSG_DAO>(db);
    axisDAO = std::make_unique<CoordAxis_EPSG_DAO>(db, axisNameDAO.get(), uomDAO.get());
    coordSysDAO = std::make_unique<CoordSys_EPSG_DAO>(db, axisDAO.get());
    ellipsoidDAO = std::make_unique<Ellipsoid_EPSG_DAO>(db, uomDAO.get());
    primeMeridianDAO = std::make_unique<PrimeMeridian_EPSG_DAO>(db, uomDAO.get());
    memberDAO = std::make_unique<DatumEnsembleMember_EPSG_DAO>(db);
    datumDAO = std::make_unique<Datum_EPSG_DAO>(db, currentModel, ellipsoidDAO.get(), primeMeridianDAO.get(),
                                                areaDAO.get(), memberDAO.get(), extentDAO.get(), scopeDAO.get());
    crsDAO = std::make_unique<CoordRefSys_EPSG_DAO>(db, currentModel, areaDAO.get(), extentDAO.get(),
                                                   coordSysDAO.get(), datumDAO.get(), scopeDAO.get());
    coordOpDAO = std::make_unique<CoordOp_EPSG_DAO>(db, currentModel, areaDAO.get(), extentDAO.get(), crsDAO.get(),
                                                    methodDAO.get(), parmValDAO.get(), scopeDAO.get(),
                                                    uomDAO.get());
    // Operations and reference systems need each other, so one of the two links can be set only
    // after both objects exist.
    crsDAO->SetCoordOpDAO(coordOpDAO.get());

    // GetDAO uses the numeric value of the type as index into this list, so a new type needs its
    // entry at the matching position.
    daoList = {areaDAO.get(),   axisDAO.get(),     axisNameDAO.get(),  coordOpDAO.get(),      methodDAO.get(),
               parmDAO.get(),   parmValDAO.get(),  crsDAO.get(),       coordSysDAO.get(),     datumDAO.get(),
               memberDAO.get(), ellipsoidDAO.get(), extentDAO.get(),   primeMeridianDAO.get(), scopeDAO.get(),
               uomDAO.get(),    usageDAO.get()};
    for (EPSG_DAO* dao : daoList)
        dao->AddObserver(this);
}

void EPSG_DB::Close()
{
    // Set first, so that neither the rollback nor ClearCaches below announces a change and makes
    // views reload from a store that is going away.
    closing = true;
    // Sent while the connection and data-access objects still exist, so an observer can let go of
    // them during the notice.
    NotifyClosing();
    if (transactionDepth > 0 && connection) {
        // Work a caller left unfinished is not committed behind its back.
        transactionDoomed = true;
        // Collapses the open levels into one. With three levels open, a single rollback would
        // otherwise leave the depth at 2 and the SQLite transaction still open.
        transactionDepth = 1;
        RollbackTransaction();
    }
    ClearCaches();
    DestroyDAOs();
    connection.reset();
}

void EPSG_DB::DestroyDAOs()
{
    // The list holds raw pointers, so it is emptied before their owners let go; GetDAO then
    // returns null for every type.
    daoList.clear();
    areaDAO.reset();
    axisDAO.reset();
    axisNameDAO.reset();
    coordOpDAO.reset();
    methodDAO.reset();
    parmDAO.reset();
    parmValDAO.reset();
    crsDAO.reset();
    coordSysDAO.reset();
    datumDAO.reset();
    memberDAO.reset();
    ellipsoidDAO.reset();
    extentDAO.reset();
    primeMeridianDAO.reset();
    scopeDAO.reset();
    uomDAO.reset();
    usageDAO.reset();
}

// ---------------------------------------------------------------------------
// Access

EPSG_DAO* EPSG_DB::GetDAO(EntityType type) const
{
    // The list is empty after a failed open, so the range test also covers that case and the index
    // is not used.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(daoList.size()) || type == EntityType::DatumEnsembleMember)
        return nullptr;
    return daoList[static_cast<std::size_t>(index)];
}

void EPSG_DB::DisableCaching()
{
    for (EPSG_DAO* dao : daoList)
        dao->DisableCache();
}

void EPSG_DB::EnableCaching()
{
    for (EPSG_DAO* dao : daoList)
        dao->EnableCache();
}

void EPSG_DB::ClearCaches()
{
    for (EPSG_DAO* dao : daoList)
        dao->ClearCache();
    if (!closing)
        NotifyAllChanged();
}

// Without a connection the answer is 0, the same value SQLite gives for a file that was never
// stamped.
int EPSG_DB::GetUserVersion() const
{
    if (!connection)
        return 0;
    return connection->ExecuteScalar(SqlUserVersion);
}

void EPSG_DB::SetUserVersion(int version)
{
    // Stamping the version the file already has would still write its first
    // page (and fail on a full disk): only a change is written.
    if (GetUserVersion() == version)
        return;
    connection->Execute(SqlSetUserVersion + std::to_string(version) + ";");
}

namespace {

// The entity is released only after the cast has succeeded. On a missing data-access object or a
// wrong type the unique_ptr still owns it and deletes it, and the caller gets null.
template <class DAO, class Record>
Entity* CreateThrough(DAO* dao, std::unique_ptr<Entity> entity)
{
    if (!dao)
        return nullptr;
    auto* record = dynamic_cast<Record*>(entity.get());
    if (!record)
        return nullptr;
    // Create takes the record over: it caches it or deletes it on failure.
    entity.release();
    return dao->Create(record);
}

}  // namespace

// Takes ownership whatever the outcome: a null result does not give the entity back. Ensemble
// members can be created here although GetDAO refuses their type.
Entity* EPSG_DB::CreateEntity(std::unique_ptr<Entity> entity)
{
    if (!entity)
        return nullptr;
    switch (entity->GetEntityType()) {
    case EntityType::Area: return CreateThrough<Area_EPSG_DAO, Area>(areaDAO.get(), std::move(entity));
    case EntityType::CoordAxis:
        return CreateThrough<CoordAxis_EPSG_DAO, CoordAxis>(axisDAO.get(), std::move(entity));
    case EntityType::CoordAxisName:
        return CreateThrough<CoordAxisName_EPSG_DAO, CoordAxisName>(axisNameDAO.get(), std::move(entity));
    case EntityType::CoordOp: return CreateThrough<CoordOp_EPSG_DAO, CoordOp>(coordOpDAO.get(), std::move(entity));
    case EntityType::CoordOpMethod:
        return CreateThrough<CoordOpMethod_EPSG_DAO, CoordOpMethod>(methodDAO.get(), std::move(entity));
    case EntityType::CoordOpParm:
        return CreateThrough<CoordOpParm_EPSG_DAO, CoordOpParm>(parmDAO.get(), std::move(entity));
    case EntityType::CoordOpParmVal:
        // A value has no code of its own: it is stored only with its operation's list.
        return nullptr;
    case EntityType::CoordRefSys:
        return CreateThrough<CoordRefSys_EPSG_DAO, CoordRefSys>(crsDAO.get(), std::move(entity));
    case EntityType::CoordSys:
        return CreateThrough<CoordSys_EPSG_DAO, CoordSys>(coordSysDAO.get(), std::move(entity));
    case EntityType::Datum: return CreateThrough<Datum_EPSG_DAO, Datum>(datumDAO.get(), std::move(entity));
    case EntityType::DatumEnsembleMember:
        return CreateThrough<DatumEnsembleMember_EPSG_DAO, DatumEnsembleMember>(memberDAO.get(), std::move(entity));
    case EntityType::Ellipsoid:
        return CreateThrough<Ellipsoid_EPSG_DAO, Ellipsoid>(ellipsoidDAO.get(), std::move(entity));
    case EntityType::Extent: return CreateThrough<Extent_EPSG_DAO, Extent>(extentDAO.get(), std::move(entity));
    case EntityType::PrimeMeridian:
        return CreateThrough<PrimeMeridian_EPSG_DAO, PrimeMeridian>(primeMeridianDAO.get(), std::move(entity));
    case EntityType::Scope: return CreateThrough<Scope_EPSG_DAO, Scope>(scopeDAO.get(), std::move(entity));
    case EntityType::UOM: return CreateThrough<UOM_EPSG_DAO, UOM>(uomDAO.get(), std::move(entity));
    case EntityType::Usage: return CreateThrough<Usage_EPSG_DAO, Usage>(usageDAO.get(), std::move(entity));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Observers, transactions and notices

void EPSG_DB::AddObserver(EPSG_DB_Observer* observer)
{
    // The list keeps raw pointers and does not test for duplicates: an observer added twice hears
    // each notice twice. It must be removed before it is destroyed.
    observers.push_back(observer);
}

void EPSG_DB::RemoveObserver(EPSG_DB_Observer* observer)
{
    // Removes every entry of this observer, so one call undoes repeated additions.
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void EPSG_DB::BeginTransaction()
{
    if (!connection)
        throw DB::SQLiteException("begin transaction failed - the EPSG store is not open");
    // Only the outermost level reaches SQLite; inner ones just count. The depth rises after the
    // call, so if SQLite refuses to begin, it stays 0.
    if (transactionDepth == 0) {
        pendingTypes.clear();
        transactionDoomed = false;
        connection->BeginTransaction();
    }
    ++transactionDepth;
}

void EPSG_DB::EndTransaction(bool force)
{
    if (force)
        transactionDepth = 0;
    else if (transactionDepth > 0)
        --transactionDepth;
    // After two begins, the first end lowers the depth from 2 to 1 and returns here with nothing
    // committed; the second reaches 0 and goes on to the commit.
    if (transactionDepth != 0 || !connection)
        return;

    // Example: begin, begin, rollback leaves depth 1 and the flag set; the outer end then brings
    // the depth to 0, undoes everything and throws, so the outer caller learns that its own writes
    // are gone too.
    if (transactionDoomed) {
        FinishRolledBackTransaction();
        throw DB::SQLiteException(
            "end transaction failed - a nested transaction was rolled back, nothing was saved");
    }
    try {
        connection->EndTransaction();
    } catch (const DB::SQLiteException&) {
        // A commit refused, or a write inside that rolled back its own part:
        // nothing of the transaction was stored, whatever the caches hold.
        FinishRolledBackTransaction();
        throw;
    }
    // The depth is already 0 here, so these notices go straight to the observers instead of being
    // held again.
    if (allChangedPending) {
        allChangedPending = false;
        NotifyAllChanged();
    } else {
        // The loop walks a local set because an observer may begin a transaction of its own, and
        // BeginTransaction clears pendingTypes.
        const std::set<EntityType> changed = std::move(pendingTypes);
        pendingTypes.clear();
        for (EntityType type : changed)
            NotifyEntitiesChanged(type);
    }
    pendingTypes.clear();
}

void EPSG_DB::RollbackTransaction() noexcept
{
    // An EndTransaction that threw has already brought the depth to 0, so a rollback called after
    // it, as during cleanup, does nothing.
    if (transactionDepth <= 0)
        return;
    --transactionDepth;
    transactionDoomed = true;
    if (transactionDepth == 0)
        FinishRolledBackTransaction();
}

// Expects depth 0 and an open connection. The function is noexcept, so an observer that throws
// while hearing the notice below ends the program.
void EPSG_DB::FinishRolledBackTransaction() noexcept
{
    transactionDoomed = false;
    connection->RollbackTransaction();
    pendingTypes.clear();
    allChangedPending = false;
    // The caches may hold records whose rows were just undone, and views may
    // show them: drop them all and let every view reload.
    for (EPSG_DAO* dao : daoList)
        dao->ClearCache();
    if (!closing)
        ForEachObserver([](EPSG_DB_Observer& observer) { observer.AllEntitiesChanged(); });
}

void EPSG_DB::OnEntityChanged(EntityType type)
{
    NotifyEntitiesChanged(type);
}

void EPSG_DB::NotifyEntitiesChanged(EntityType type)
{
    if (transactionDepth <= 0) {
        ForEachObserver([type](EPSG_DB_Observer& observer) { observer.EntitiesChanged(type); });
        return;
    }
    // Held types are announced one by one when the transaction commits. Once four are held, the
    // next notice, even of a type already among them, turns the whole into one AllEntitiesChanged.
    if (pendingTypes.size() < MaxPendingTypes)
        pendingTypes.insert(type);
    else
        allChangedPending = true;
}

void EPSG_DB::NotifyAllChanged()
{
    if (transactionDepth > 0) {
        allChangedPending = true;
        return;
    }
    ForEachObserver([](EPSG_DB_Observer& observer) { observer.AllEntitiesChanged(); });
}

void EPSG_DB::NotifyClosing()
{
    // Not held back by an open transaction, unlike the change notices: Close sends it before it
    // rolls back.
    ForEachObserver([](EPSG_DB_Observer& observer) { observer.StoreClosing(); });
}

void EPSG_DB::ForEachObserver(const std::function<void(EPSG_DB_Observer&)>& notice)
{
    // An observer may remove itself or others, or add new ones, while it hears a
    // notice (a form closing, an inspector rebuilding its forms). Walking a copy
    // reaches every observer that was registered when the notice began and is
    // still registered when its turn comes; one added meanwhile hears the next notice.
    const std::vector<EPSG_DB_Observer*> snapshot = observers;
    for (EPSG_DB_Observer* observer : snapshot) {
        // Compares addresses and does not touch the object, so an observer that was removed and
        // destroyed earlier in this same round is skipped without harm.
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            notice(*observer);
    }
}

}  // namespace Domain::EPSG
