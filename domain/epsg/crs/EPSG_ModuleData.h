#pragma once
// The EPSG state of one project, or of one form that converts coordinates
// between CRSs: the reference and user stores it opens and owns, the working
// store lent by whoever opened it, the project CRS with its base geographic
// CRS and projection, the WGS 84 geographic 2D and 3D CRSs, and, on request,
// the operations, chains and transformations between the project's base
// geographic CRS and WGS 84.
//
// Failures are gathered as error texts (never cleared here; they accumulate
// over the object's lifetime) and each operation reports success, so callers
// must test what InitialiseCRS and the other loads return before using the
// CRSs: a project whose CRS cannot be loaded must not be computed.
//
// Calling sequences: construct with the project CRS code and the databases
// folder, SetWorkingDB, InitialiseCRS (the project model, the preplot run,
// the overlay converter); or DisablePopulate, SetWorkingDB, OpenUserDB,
// OpenReferenceDB, InitialiseCRS (the multi-CRS selection form).
//
// The CRS records live in the working store's caches: they, and everything
// taken from this object, are valid only while that store lives. When the
// store drops its caches (a rolled-back transaction) the records are looked
// up again by code; when it closes, they are forgotten.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ModuleErrorHandler.h"
#include "app/DomainRecords.h"

namespace Domain::EPSG {

class EPSG_DB;
class CoordRefSys;
class CoordOp;
class Projection;
class CoordinateTransformation;
class CustomConcatenatedOperation;

class EPSG_ModuleData : public App::ModuleErrorHandler {
public:
    // No store is opened here.
    EPSG_ModuleData(std::int32_t projectCRSCode, const std::string& databasesFolder);
    // Drops the projection and closes the reference and user stores; the
    // working store stays with its giver.
    ~EPSG_ModuleData();
    EPSG_ModuleData(const EPSG_ModuleData&) = delete;
    EPSG_ModuleData& operator=(const EPSG_ModuleData&) = delete;

    // Meant to be called once. A store that fails to open is not kept.
    [[nodiscard]] bool OpenReferenceDB();
    // Creates the user store when it is missing and fills its fixed tables
    // unless populating is disabled.
    [[nodiscard]] bool OpenUserDB();
    // Borrows a store the caller opened and fills its fixed tables unless
    // populating is disabled or the store is read-only. A missing store, or
    // one in error, is refused: the working store is then none.
    [[nodiscard]] bool SetWorkingDB(EPSG_DB* store);
    void DisablePopulate() { skipPopulate = true; }

    // LoadProjectCRS, LoadWGS84CRSs and CreateProjection, each run even when
    // an earlier one failed; true only when all three succeed.
    [[nodiscard]] bool InitialiseCRS();
    // Switches to another project CRS and reloads the WGS 84 CRSs. A code the
    // working store does not hold is refused: errorText tells why and the
    // previous CRS stays loaded.
    [[nodiscard]] bool SetProjectCRS(std::int32_t code, std::string& errorText);
    // Loads the CRS of the project CRS code with its base geographic CRS,
    // linear unit factor and projection. A code the working store does not
    // hold is an error; only code 0 (none chosen yet) takes the store's
    // lowest-coded projected CRS.
    [[nodiscard]] bool LoadProjectCRS();
    [[nodiscard]] bool LoadWGS84CRSs();
    [[nodiscard]] bool CreateProjection();

    // Transformations, concatenated operations and geographic 3D to 2D
    // conversions (method 9659) of the working store, in code order; the
    // records belong to the store's cache. Empty without a working store.
    std::vector<CoordOp*> GetTransformations() const;
    // Chains between the base geographic CRS and WGS 84 (3D when asked and
    // found, else 2D); null, with the chain's error added, when none is found.
    std::unique_ptr<CustomConcatenatedOperation> CreateChainToWGS84(bool use3D);
    std::unique_ptr<CustomConcatenatedOperation> CreateChainFromWGS84(bool use3D);
    // The stored operation between the base geographic CRS and WGS 84 2D in
    // either direction: the first in code order of those the user chose,
    // else the one a run picked for itself (the store's pick list); null
    // when there is none. The chains above take the same one: the store's
    // other operations between those two CRSs are left out of them.
    CoordOp* FindTransformationToWGS84() const;
    std::unique_ptr<CoordinateTransformation> CreateTransformationToWGS84() const;
    std::unique_ptr<CoordinateTransformation> CreateTransformationFromWGS84() const;
    // The shift to WGS 84 as a TOWGS84 clause takes it: the seven parameters
    // of the operation to WGS 84 that FindTransformationToWGS84 gives, applied
    // from the base geographic CRS to WGS 84, rotations in the Position Vector
    // convention (a Coordinate Frame step's change sign) in radians,
    // translations in metres, scale difference in parts per million. A
    // Molodensky-Badekas step is its exact seven-parameter equivalent, the
    // evaluation point folded into the translations; a step stored the other
    // way round changes the sign of every parameter; the steps of a
    // concatenated operation are taken as one (translations exact, rotations
    // and scales to first order) and its longitude rotations are left to the
    // prime meridian. All zero without such an operation, or when a step
    // (a grid, geographic offsets) has no seven parameters.
    Domain::DatumShiftParms GetToWGS84Parameters() const;
    // The stored operation to WGS 84 has a step no seven parameters say (a
    // grid, geographic offsets) beside its Helmert, Molodensky-Badekas and
    // longitude rotation steps, or none of those. False without such an operation.
    bool IsToWGS84WithoutParameters() const;
    // The last conversion of method 9659 of the working store; null when none.
    CoordOp* FindGeographic3DTo2DConversion() const;
    // The one Helmert step of the stored operation to WGS 84: the operation
    // itself, or the step of a concatenation beside longitude rotations (1193
    // within NTF (Paris)'s 8094); null when there is no such operation or step.
    const CoordOp* FindHelmertStepToWGS84() const;

    EPSG_DB* GetReferenceDB() const { return referenceDB.get(); }
    EPSG_DB* GetUserDB() const { return userDB.get(); }
    EPSG_DB* GetWorkingDB() const { return workingDB; }
    // The code asked for; after a load the code of the CRS loaded, or 0.
    std::int32_t GetProjectCRSCode() const { return projectCRSCode; }
    CoordRefSys* GetProjectCRS() const { return projectCRS; }
    CoordRefSys* GetBaseGeographicCRS() const { return baseGeographicCRS; }
    CoordRefSys* GetWGS84CRS2D() const { return wgs84CRS2D; }
    CoordRefSys* GetWGS84CRS3D() const { return wgs84CRS3D; }
    Projection* GetProjection() const { return projection.get(); }
    // The Greenwich longitude (radians) of the base geographic CRS's prime
    // meridian: 0 for Greenwich and when the meridian or its unit is missing.
    // Longitudes of the base geographic CRS plus this are from Greenwich.
    double GetPrimeMeridianLongitude() const;
    // A longitude of the base geographic CRS (radians) from Greenwich, within [-pi, pi].
    double ToGreenwichLongitude(double longitude) const;
    // Metres per unit of the project CRS's first axis.
    double GetLinearUnitFactor() const { return linearUnitFactor; }
    const std::string& GetDatabasesFolder() const { return databasesFolder; }
    bool IsPopulateDisabled() const { return skipPopulate; }

private:
    class WorkingStoreWatch;

    // After the working store dropped its caches: the same codes read again.
    void RefreshRecords();
    void ForgetWorkingStore();
    // Fills the fixed tables; false, with the message added, when that fails.
    bool Populate(EPSG_DB& store, const std::string& storeLabel);
    std::unique_ptr<CustomConcatenatedOperation> CreateChain(bool fromWGS84, bool use3D);
    std::unique_ptr<CoordinateTransformation> CreateTransformation(bool fromWGS84) const;

    std::unique_ptr<WorkingStoreWatch> workingWatch;
    std::unique_ptr<EPSG_DB> referenceDB;
    std::unique_ptr<EPSG_DB> userDB;
    EPSG_DB* workingDB = nullptr;  // lent by the caller of SetWorkingDB
    std::int32_t projectCRSCode = 0;
    CoordRefSys* projectCRS = nullptr;  // these four live in the working store's cache
    CoordRefSys* baseGeographicCRS = nullptr;
    CoordRefSys* wgs84CRS2D = nullptr;
    CoordRefSys* wgs84CRS3D = nullptr;
    std::unique_ptr<Projection> projection;
    // The codes of the records above, to find them again without touching a dropped record.
    std::int32_t wgs84Code2D = 0;
    std::int32_t wgs84Code3D = 0;
    double linearUnitFactor = 1.0;
    std::string databasesFolder;
    bool skipPopulate = false;
};

}  // namespace Domain::EPSG
