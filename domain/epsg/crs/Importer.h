#pragma once
// Copies one EPSG record, with everything it references, from a source store
// into a target store. EPSG codes keep their value in every store; a
// user-coded record takes the target's next free user code, except a user CRS
// whose earlier import into a store of the same kind the caller's log records
// and which was not deleted since: that copy is written over.
//
// One Import is all or nothing: it runs in one target transaction, and when
// any record it reaches cannot be read or written the transaction is rolled
// back and the result is 0. Within one Import every record is written once,
// however often it is reached, and a cycle of references ends at the record
// already under way (the target code of each source record is remembered).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/epsg/crs/CRSManagerLog.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/Filter.h"

namespace Domain::EPSG {

class EPSG_DB;
class Entity;
class Area;
class CoordAxis;
class CoordAxisName;
class CoordOp;
class CoordOpMethod;
class CoordOpParmVal;
class CoordRefSys;
class CoordSys;
class Datum;
class Ellipsoid;
class Extent;
class PrimeMeridian;
class Scope;
class UOM;
class Usage;
template <class T>
class EPSG_Entity_DAO;

// The usages of one object: object_table_name = <table> and object_code = <code>.
class UsageTableFilter : public Filter {
public:
    UsageTableFilter(const std::string& tableName, std::int32_t objectCode);
};

class Importer {
public:
    // Both stores are borrowed and must outlive the importer.
    Importer(EPSG_DB* source, EPSG_DB* target);
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    // The code the record has in the target store afterwards; 0 when nothing
    // was imported (nothing is then left in the target). Types without an
    // import of their own (parameters, parameter values, ensemble members)
    // and unknown types give 0.
    std::int32_t Import(std::int32_t code, EntityType type);
    // As above, with the CRS manager's log consulted to write a user CRS over
    // its earlier copy.
    std::int32_t Import(std::int32_t code, EntityType type, const CRSManagerLog& earlierLog);

    // One line per CRS and operation written, in the order their saves completed.
    CRSManagerLog GetLog() const { return importLog; }
    // Why the last Import gave 0: empty when the source lacks the record,
    // else the record that could not be imported or the store's message.
    std::string GetLastError() const { return lastError; }

    // The target code of an earlier, not since deleted, import of the user CRS
    // from a store of the source's kind; the code itself for an EPSG code; 0 otherwise.
    std::int32_t FindReusableCode(std::int32_t code) const;

    // The per-type imports. They open no transaction: outside Import the
    // caller owns the transaction of the target store.
    std::int32_t ImportArea(std::int32_t code);
    std::int32_t ImportCoordAxis(std::int32_t code);
    std::int32_t ImportCoordAxisName(std::int32_t code);
    std::int32_t ImportCoordOp(std::int32_t code);
    std::int32_t ImportCoordOpMethod(std::int32_t code);
    std::int32_t ImportCoordRefSys(std::int32_t code);
    std::int32_t ImportCoordSys(std::int32_t code);
    std::int32_t ImportDatum(std::int32_t code);
    std::int32_t ImportEllipsoid(std::int32_t code);
    std::int32_t ImportExtent(std::int32_t code);
    std::int32_t ImportPrimeMeridian(std::int32_t code);
    std::int32_t ImportScope(std::int32_t code);
    std::int32_t ImportUOM(std::int32_t code);
    std::int32_t ImportUsage(std::int32_t code);
    // Imports the first usage (lowest code) of the object with its extent and
    // scope; only from a store of the current data model.
    void ImportUsages(const std::string& tableName, std::int32_t sourceObjectCode, std::int32_t targetObjectCode);

private:
    using ImportFunction = std::int32_t (Importer::*)(std::int32_t);
    using RecordKey = std::pair<std::int32_t, std::int32_t>;  // entity type, source code

    std::int32_t Dispatch(std::int32_t code, EntityType type);
    template <class T, class Copy>
    std::int32_t ImportEntity(EntityType type, std::int32_t code, EPSG_Entity_DAO<T>* sourceDAO,
                              EPSG_Entity_DAO<T>* targetDAO, Copy copyFields);
    // With the record kind's own CopyFields.
    template <class T>
    std::int32_t ImportEntity(EntityType type, std::int32_t code, EPSG_Entity_DAO<T>* sourceDAO,
                              EPSG_Entity_DAO<T>* targetDAO);
    // A reference the record being copied cannot do without: its import
    // failing fails the whole Import. Code 0 stays 0.
    std::int32_t Required(std::int32_t code, EntityType type, ImportFunction import);
    std::int32_t ImportCoordAxisOf(std::int32_t code, std::int32_t targetCoordSysCode);
    std::int32_t ImportUsageOf(std::int32_t code, std::int32_t objectCode, std::int32_t extentCode,
                               std::int32_t scopeCode);
    void Fail(const std::string& text);
    std::string GetStamp() const;

    void CopyFields(const CoordAxisName& source, CoordAxisName& target);
    void CopyFields(const CoordSys& source, CoordSys& target);
    void CopyFields(const UOM& source, UOM& target);
    void CopyFields(const PrimeMeridian& source, PrimeMeridian& target);
    void CopyFields(const Ellipsoid& source, Ellipsoid& target);
    void CopyFields(const Scope& source, Scope& target);
    void CopyFields(const Extent& source, Extent& target);
    void CopyFields(const Area& source, Extent& target);
    void CopyFields(const Datum& source, Datum& target);
    void CopyFields(const CoordRefSys& source, CoordRefSys& target);
    void CopyFields(const CoordOpMethod& source, CoordOpMethod& target);
    void CopyFields(const CoordOp& source, CoordOp& target);

    EPSG_DB* sourceStore;  // not owned
    EPSG_DB* targetStore;  // not owned
    CRSManagerLog importLog;
    CRSManagerLog earlierLog;
    std::string lastError;

    // State of the Import under way.
    int importDepth = 0;
    bool failed = false;
    std::map<RecordKey, std::int32_t> importedCodes;
    // Records a store with its cache switched off left to this importer.
    std::vector<std::unique_ptr<Entity>> keptRecords;
    std::vector<std::unique_ptr<CoordOpParmVal>> pendingValues;
};

}  // namespace Domain::EPSG
