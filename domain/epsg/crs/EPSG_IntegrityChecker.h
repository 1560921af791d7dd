#pragma once
// Checks every CRS and coordinate operation of one EPSG store (the checked
// store: the user store or a project's working store) against the published
// dataset of a reference store. An EPSG-coded record must equal, field by
// field, the reference record of its code; a user-coded record must pass its
// own completeness check. The outcome goes onto the records (integrity
// status and messages, which live only in memory) and into a report of
// readable lines.
//
// Each checked record is given an observer through which the user interface
// asks for it to be reloaded: the checker then copies the reference record
// over it and checks the store again. That observer outlives the checker and
// goes inert when the checker is destroyed, and the checker clears it from
// every record still cached, so a record never calls into a dead checker.
//
// GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/store/EPSG_DB_Observer.h"

namespace Domain::EPSG {

class EPSG_DB;
class CoordAxis;
class CoordAxisName;
class CoordOp;
class CoordOpMethod;
class CoordRefSys;
class CoordSys;
class Datum;
class Ellipsoid;
class Extent;
class PrimeMeridian;
class UOM;
template <class T>
class EPSG_Entity_DAO;

class EPSG_IntegrityChecker : public EntityObserver {
public:
    // Both stores are borrowed. A store that closes first makes the checker
    // not ready; it never touches a closed store.
    EPSG_IntegrityChecker(EPSG_DB* referenceStore, EPSG_DB* checkedStore);
    ~EPSG_IntegrityChecker();
    EPSG_IntegrityChecker(const EPSG_IntegrityChecker&) = delete;
    EPSG_IntegrityChecker& operator=(const EPSG_IntegrityChecker&) = delete;

    // Both stores present and without error; every other operation does nothing otherwise.
    bool IsReady() const;
    // Every CRS, then every operation of the checked store; the report is rebuilt.
    void CheckAll();
    void CheckCRS(CoordRefSys* crs);
    void CheckTransformation(CoordOp* operation);
    void ClearReport() { report.clear(); }
    // Per CRS or operation with problems: its header line ("CRS 4326 WGS 84
    // has the following integrity errors:"), then one line per message, each
    // starting with the record's type, code and name. A line may span several
    // text lines.
    const std::vector<std::string>& GetReport() const { return report; }

    // Copies the reference record of the entity's code over it, then checks
    // the store again. A user-coded record has no reference: only the check runs.
    void ReloadEntity(Entity& entity) override;

    // The field comparisons, reference record first. Each resets the checked
    // record's integrity state, adds one message to it per failed comparison
    // and returns whether all passed.
    bool CompareCRS(CoordRefSys& reference, CoordRefSys& checked);
    bool CompareDatum(Datum& reference, Datum& checked);
    bool CompareEllipsoid(Ellipsoid& reference, Ellipsoid& checked);
    bool CompareUOM(UOM& reference, UOM& checked);
    bool ComparePrimeMeridian(PrimeMeridian& reference, PrimeMeridian& checked);
    bool CompareExtent(Extent& reference, Extent& checked);
    bool CompareCoordSys(CoordSys& reference, CoordSys& checked);
    bool CompareCoordAxis(CoordAxis& reference, CoordAxis& checked);
    bool CompareCoordAxisName(CoordAxisName& reference, CoordAxisName& checked);
    bool CompareCoordOp(CoordOp& reference, CoordOp& checked);
    bool CompareCoordOpMethod(CoordOpMethod& reference, CoordOpMethod& checked);

    // Edge blanks trimmed, only A-Z, a-z, 0-9 and the space kept, trimmed again.
    static std::string NormaliseText(const std::string& text);
    // An EPSG code as decimal text; any other code as "non EPSG".
    static std::string FormatCode(std::int32_t code);
    // "label:\n    expected: \"reference\"\n    found:    \"checked\"".
    static std::string FormatMismatch(const std::string& label, const std::string& referenceValue,
                                      const std::string& checkedValue);

private:
    class ObserverLink;
    class StoreWatch;

    // The record check shared by every kind: 0 when not ready or no record,
    // else the status 1, 2 or 3 written onto the record; failures append
    // report lines.
    template <class T>
    std::int32_t CheckRecord(EPSG_Entity_DAO<T>* referenceDAO, T* record, std::vector<std::string>& lines,
                             bool (EPSG_IntegrityChecker::*compare)(T&, T&));
    // Gives the record the checker's observer and remembers it, so the
    // destructor can take the observer back.
    template <class T>
    void Observe(T* record);

    bool CompareText(Entity& checked, const std::string& label, const std::string& reference,
                     const std::string& value);
    bool CompareReal(Entity& checked, const std::string& label, double reference, double value);
    bool CompareInteger(Entity& checked, const std::string& label, std::int32_t reference, std::int32_t value);
    bool CompareFlag(Entity& checked, const std::string& label, bool reference, bool value);
    bool CompareCode(Entity& checked, const std::string& label, std::int32_t reference, std::int32_t value);
    bool CompareReference(Entity& checked, const std::string& label, const Entity* reference, const Entity* value);

    void StoreClosing(const EPSG_DB* store);
    void ReleaseRecords();

    EPSG_DB* referenceStore;  // not owned
    EPSG_DB* checkedStore;    // not owned
    const bool checkExtents = true;
    std::vector<std::string> report;
    // Told when a store closes, so that a closed store is never reached.
    std::unique_ptr<StoreWatch> referenceWatch;
    std::unique_ptr<StoreWatch> checkedWatch;
    ObserverLink* link;  // kept alive beyond the checker for records that still point to it
    // Records given the observer, by address (never dereferenced unless the
    // checked store's cache still holds that address under the code).
    std::map<const Entity*, std::function<void()>> observedRecords;
};

}  // namespace Domain::EPSG
