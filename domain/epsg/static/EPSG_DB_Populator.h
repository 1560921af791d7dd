#pragma once
// Writes the built-in rows every user and working EPSG store must hold: the
// coordinate axes and axis names, the supported operation methods with their
// parameters and parameter usages, the coordinate systems and the units of
// measure. Only rows whose code the store lacks are written (axes are guarded
// by their coordinate system's code); the parameter usages of the built-in
// methods are rewritten on every run. The reference store is never populated.

#include <cstdint>
#include <map>
#include <string>

namespace Domain::EPSG {

class EPSG_DB;
class EPSG_DAO;
class CoordAxis_EPSG_DAO;

class EPSG_DB_Populator {
public:
    // Codes looked up: true when the store holds the code, false when it was
    // looked up and is absent.
    using PresentCodes = std::map<std::int32_t, bool>;

    // The store is borrowed for one run.
    explicit EPSG_DB_Populator(EPSG_DB& store);

    // All seven fillers in one store transaction with the caches off; the
    // views hear one AllEntitiesChanged when the outermost transaction ends.
    // Inside a caller's transaction the rows join that transaction, which the
    // caller still ends (and so commits or rolls back) itself. A failing
    // filler rolls the run back (dooming a caller's enclosing transaction),
    // switches caching back on and lets the DB::SQLiteException pass.
    void Run();

    PresentCodes GetExistingCodes(EPSG_DAO& dao);
    // The coordinate systems that already have at least one axis.
    PresentCodes GetExistingAxisCSCodes(CoordAxis_EPSG_DAO& axisDAO);

    // The fillers; each runs its statements as one script and lets the
    // engine's refusal pass as DB::SQLiteException.
    void AddCoordinateAxes();
    void AddCoordinateAxisNames();
    void AddCoordOperationMethods();
    void AddCoordOperationParameters();
    void AddCoordinateSystems();
    void AddUnitsOfMeasure();
    void AddCoordOperationParameterUsages();

private:
    void ExecuteScript(const std::string& script);

    EPSG_DB& store;
};

}  // namespace Domain::EPSG
