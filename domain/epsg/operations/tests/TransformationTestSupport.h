/*
 * Builds small object graphs of units, datums, CRSs and operations in memory and turns an
 * operation into a transformation. Fixture creates its units and prime meridian first, then its
 * builder methods link new records to them with raw pointers. Each record made through Make lives
 * as long as the fixture, so the fixture must outlive the operations taken from it. A test usually
 * builds an operation, may alter or detach parts of it, and then passes it to Build with a
 * direction.
 */
#pragma once
// Builders of small entity-model fixtures for the transformation tests: units,
// ellipsoids, datums, CRSs and operations held by one owner.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/CoordinateTransformation.h"

namespace TransformationTest {

constexpr double Deg = 0.017453292519943295;
constexpr double ArcSec = Deg / 3600.0;

using Domain::EPSG::CoordAxis;
using Domain::EPSG::CoordOp;
using Domain::EPSG::CoordOpMethod;
using Domain::EPSG::CoordOpParmVal;
using Domain::EPSG::CoordRefSys;
using Domain::EPSG::CoordSys;
using Domain::EPSG::Datum;
using Domain::EPSG::Ellipsoid;
using Domain::EPSG::Entity;
using Domain::EPSG::PrimeMeridian;
using Domain::EPSG::UOM;

// One parameter as Operation() stores it: the value is in the given unit, and signReversible marks
// a value whose sign changes in the reverse direction.
struct ParameterSpec {
    int code;
    double value;
    UOM* unit;
    bool signReversible;
};

// Owns every record it makes; references between them are plain pointers as
// the stores' caches hand them out.
class Fixture {
public:
    // The units come first because the prime meridian needs degree, and GeodeticDatum() later
    // needs both metre and greenwich.
    Fixture()
    {
        metre = Unit(9001, "metre", 0, 1.0, 1.0);
        // The size of a unit is b / c: 12 / 39.37 is 0.3048006 m.
        usFoot = Unit(9003, "US survey foot", 0, 12.0, 39.37);
        degree = Unit(9102, "degree", 1, 3.14159265358979, 180.0);
        // 648000 is 180 * 3600, so b / c is one arc-second in radians.
        arcSecond = Unit(9104, "arc-second", 1, 3.14159265358979, 648000.0);
        ppm = Unit(9202, "parts per million", 2, 1.0, 1000000.0);
        unity = Unit(9201, "unity", 2, 1.0, 1.0);
        coefficient = Unit(9203, "coefficient", 2, 1.0, 1.0);
        bin = Unit(1024, "bin", 2, 1.0, 1.0);
        greenwich = Make<PrimeMeridian>();
        greenwich->SetUOM(degree);
    }

    // The target code is the unit's own code, so no separate base unit record has to exist.
    UOM* Unit(int code, const std::string& name, int type, double b, double c)
    {
        UOM* unit = Make<UOM>();
        unit->uom_code = code;
        unit->unit_of_meas_name = name;
        unit->unit_of_meas_type = type;
        unit->target_uom_code = code;
        unit->factor_b = b;
        unit->factor_c = c;
        return unit;
    }

    // Each call makes its own ellipsoid, so a test can detach or change one datum's ellipsoid
    // without touching another's.
    Datum* GeodeticDatum(const std::string& name, double a, double inverseFlattening)
    {
        Ellipsoid* ellipsoid = Make<Ellipsoid>();
        ellipsoid->ellipsoid_name = name + " ellipsoid";
        ellipsoid->semi_major_axis = a;
        ellipsoid->inv_flattening = inverseFlattening;
        ellipsoid->SetUOM(metre);
        Datum* datum = Make<Datum>();
        datum->datum_name = name;
        datum->datum_type = 0;
        datum->SetEllipsoid(ellipsoid);
        datum->SetPrimeMeridian(greenwich);
        return datum;
    }

    CoordRefSys* CRS(const std::string& name, int kind, Datum* datum, UOM* axisUnit = nullptr)
    {
        CoordRefSys* crs = Make<CoordRefSys>();
        crs->coord_ref_sys_name = name;
        crs->coord_ref_sys_kind = kind;
        crs->SetDatum(datum);
        // Without an axis unit the CRS has no coordinate system at all. With one, the unit is put
        // on axis 1.
        if (axisUnit) {
            CoordAxis* axis = Make<CoordAxis>();
            axis->SetUOM(axisUnit);
            CoordSys* coordSys = Make<CoordSys>();
            coordSys->dimension = 2;
            coordSys->SetAxis(1, axis);
            crs->SetCoordSys(coordSys);
        }
        return crs;
    }

    // A new method record is made on each call, so detaching it from one operation leaves the
    // others intact. Source and target are passed on as given and may be null.
    CoordOp* Operation(const std::string& name, int methodCode, const std::string& methodName, CoordRefSys* source,
                       CoordRefSys* target, const std::vector<ParameterSpec>& parameters, int type = 1)
    {
        CoordOpMethod* method = Make<CoordOpMethod>();
        method->coord_op_method_code = methodCode;
        method->coord_op_method_name = methodName;
        CoordOp* operation = Make<CoordOp>();
        operation->coord_op_name = name;
        operation->coord_op_type = type;
        operation->coord_op_method_code = methodCode;
        operation->SetMethod(method);
        operation->SetSourceCRS(source);
        operation->SetTargetCRS(target);
        std::vector<CoordOpParmVal*> values;
        // The order of the specs is kept, so GetParameterValues()[0] is the first one listed.
        for (const ParameterSpec& spec : parameters) {
            CoordOpParmVal* value = Make<CoordOpParmVal>();
            value->parameter_code = spec.code;
            value->parameter_value = spec.value;
            value->SetUOM(spec.unit);
            // The code is stored beside the pointer and the two must agree here; a spec without a
            // unit gets code 0.
            value->uom_code = spec.unit ? spec.unit->uom_code : 0;
            value->sign_reversal = spec.signReversible;
            values.push_back(value);
        }
        operation->SetParameterValues(values);
        return operation;
    }

    template <typename T>
    T* Make()
    {
        auto record = std::make_unique<T>();
        // Taken before the move, which leaves the smart pointer empty. The record stays at its
        // heap address when the vector grows, so earlier pointers remain valid.
        T* raw = record.get();
        records.push_back(std::move(record));
        return raw;
    }

    UOM* metre = nullptr;
    UOM* usFoot = nullptr;
    UOM* degree = nullptr;
    UOM* arcSecond = nullptr;
    UOM* ppm = nullptr;
    UOM* unity = nullptr;
    UOM* coefficient = nullptr;
    UOM* bin = nullptr;
    PrimeMeridian* greenwich = nullptr;

private:
    // The unique pointers also make the fixture impossible to copy, which keeps two fixtures from
    // sharing records.
    std::vector<std::unique_ptr<Entity>> records;
};

// The transformation of the operation without a grid folder; a failure to
// build it fails the test with the factory's message.
inline std::unique_ptr<Domain::EPSG::CoordinateTransformation> Build(const CoordOp* operation, bool reverse)
{
    std::string error;
    auto transformation = Domain::EPSG::CoordinateTransformation::Create(operation, reverse, error, "");
    // Does not stop the test, since the function returns a value; a null result still reaches the
    // caller, who has to check it before use.
    EXPECT_NE(transformation, nullptr) << error;
    return transformation;
}

}  // namespace TransformationTest
