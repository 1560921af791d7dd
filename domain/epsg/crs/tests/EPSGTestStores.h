#pragma once
// Small EPSG stores made by the tests: a temporary folder, in-memory stores
// filled with the fixed tables and WGS 84, and helpers that save the few
// records a test needs with their EPSG codes and values.

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/WGS84Records.h"
#include "domain/epsg/store/tests/StoreTestSupport.h"

namespace EPSGTestStores {

using namespace Domain::EPSG;

using StoreTest::TempFolder;

struct ParameterSpec {
    std::int32_t code;
    double value;
    std::int32_t uomCode;
};

// The Transverse Mercator parameters (method 9807) of a UTM zone: latitude
// and longitude of origin, scale factor, false easting and false northing.
inline std::vector<ParameterSpec> UTMParameters(double centralMeridian)
{
    return {{8801, 0.0, 9102}, {8802, centralMeridian, 9102}, {8805, 0.9996, 9201}, {8806, 500000.0, 9001},
            {8807, 0.0, 9001}};
}

// New values for the operation's parameters; the store that saves the operation takes them over.
inline std::vector<CoordOpParmVal*> NewParameterValues(std::int32_t operationCode, std::int32_t methodCode,
                                                       const std::vector<ParameterSpec>& parameters)
{
    std::vector<CoordOpParmVal*> values;
    for (const ParameterSpec& parameter : parameters) {
        auto* value = new CoordOpParmVal();
        value->parameter_code = parameter.code;
        value->coord_op_code = operationCode;
        value->coord_op_method_code = methodCode;
        value->parameter_value = parameter.value;
        value->uom_code = parameter.uomCode;
        values.push_back(value);
    }
    return values;
}

// A CRS record, not yet saved; codes of 0 leave the reference empty.
inline std::unique_ptr<CoordRefSys> NewCRS(std::int32_t code, const std::string& name, std::int32_t kind,
                                           std::int32_t coordSysCode, std::int32_t datumCode, std::int32_t baseCode,
                                           std::int32_t conversionCode)
{
    auto crs = std::make_unique<CoordRefSys>();
    crs->coord_ref_sys_code = code;
    crs->coord_ref_sys_name = name;
    crs->coord_ref_sys_kind = kind;
    crs->coord_sys_code = coordSysCode;
    crs->datum_code = datumCode;
    crs->base_crs_code = baseCode;
    crs->projection_conv_code = conversionCode;
    return crs;
}

// An operation record with its parameter values, not yet saved. Type 0
// conversion, 1 transformation, 2 concatenated operation.
inline std::unique_ptr<CoordOp> NewOperation(std::int32_t code, const std::string& name, std::int32_t type,
                                             std::int32_t methodCode, std::int32_t sourceCode, std::int32_t targetCode,
                                             const std::vector<ParameterSpec>& parameters)
{
    auto operation = std::make_unique<CoordOp>();
    operation->coord_op_code = code;
    operation->coord_op_name = name;
    operation->coord_op_type = type;
    operation->coord_op_method_code = methodCode;
    operation->source_crs_code = sourceCode;
    operation->target_crs_code = targetCode;
    operation->SetParameterValues(NewParameterValues(code, methodCode, parameters));
    return operation;
}

// The stores take over the records saved through these helpers (their caches
// are on), parameter values included.
class StoreBuilder {
public:
    // An in-memory store with the fixed tables and WGS 84 geographic 2D (and 3D when asked).
    std::unique_ptr<EPSG_DB> MakeStore(const std::string& databasesFolder, bool withWGS84, bool with3D = false)
    {
        std::unique_ptr<EPSG_DB> store = EPSG_DB::CreateInMemory(databasesFolder);
        EPSG_DB_Populator(*store).Run();
        if (withWGS84)
            CreateWGS84CRS(*store, false);
        if (with3D)
            CreateWGS84CRS(*store, true);
        return store;
    }

    // ED50 (4230) on datum 6230 and ellipsoid 7022 International 1924.
    CoordRefSys* AddED50(EPSG_DB& store)
    {
        auto ellipsoid = std::make_unique<Ellipsoid>();
        ellipsoid->ellipsoid_code = 7022;
        ellipsoid->ellipsoid_name = "International 1924";
        ellipsoid->semi_major_axis = 6378388.0;
        ellipsoid->inv_flattening = 297.0;
        ellipsoid->uom_code = 9001;
        store.GetEllipsoidDAO()->Create(ellipsoid.release());

        auto datum = std::make_unique<Datum>();
        datum->datum_code = 6230;
        datum->datum_name = "European Datum 1950";
        datum->datum_type = 0;
        datum->ellipsoid_code = 7022;
        datum->prime_meridian_code = 8901;
        store.GetDatumDAO()->Create(datum.release());
        return AddCRS(store, 4230, "ED50", 3, 6422, 6230, 0, 0);
    }

    CoordRefSys* AddCRS(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t kind,
                        std::int32_t coordSysCode, std::int32_t datumCode, std::int32_t baseCode,
                        std::int32_t conversionCode)
    {
        return store.GetCoordRefSysDAO()->Create(
            NewCRS(code, name, kind, coordSysCode, datumCode, baseCode, conversionCode).release());
    }

    // A UTM conversion (method 9807) and the projected CRS on it, axes E and N in metres (4400).
    CoordRefSys* AddUTM(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t baseCode,
                        std::int32_t conversionCode, double centralMeridian)
    {
        if (!store.GetCoordOpDAO()->Exists(conversionCode)) {
            AddOperation(store, conversionCode, "UTM zone " + std::to_string(conversionCode - 16000) + "N", 0, 9807, 0,
                         0, UTMParameters(centralMeridian));
        }
        return AddCRS(store, code, name, 6, 4400, 0, baseCode, conversionCode);
    }

    CoordOp* AddOperation(EPSG_DB& store, std::int32_t code, const std::string& name, std::int32_t type,
                          std::int32_t methodCode, std::int32_t sourceCode, std::int32_t targetCode,
                          const std::vector<ParameterSpec>& parameters)
    {
        return store.GetCoordOpDAO()->Create(
            NewOperation(code, name, type, methodCode, sourceCode, targetCode, parameters).release());
    }
};

}  // namespace EPSGTestStores
