// The geodetic computations on entity records: each finds the ellipsoid
// numbers and prime meridian it needs and hands over to the numeric form.

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/PrimeMeridian.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/operations/EllipsoidShape.h"
#include "domain/epsg/operations/Geodetic.h"

namespace Domain::EPSG {

// Reads the record's getters only after ComputeConstants has succeeded, then picks the defining
// pair: a non-zero inverse flattening takes precedence over the semi-minor axis.
bool EllipsoidShape::FromEntity(Ellipsoid& ellipsoid, EllipsoidShape& shape, std::string& errorText)
{
    if (!ellipsoid.ComputeConstants()) {
        errorText = "Cannot compute Ellipsoid constants";
        return false;
    }
    if (ellipsoid.GetInverseF() != 0.0)
        return FromInverseFlattening(ellipsoid.GetA(), ellipsoid.GetInverseF(), shape, errorText);
    // With no inverse flattening a positive b defines the shape. With neither, a is passed as b as
    // well, so a = 6371000 alone gives a sphere with f = 0.
    return FromAxes(ellipsoid.GetA(), ellipsoid.GetB() > 0.0 ? ellipsoid.GetB() : ellipsoid.GetA(), shape,
                    errorText);
}

namespace {

// Gathers what both geocentric conversions need from a datum. Both outputs are set when it returns
// true; the error text of a failed ellipsoid is dropped, so callers learn only that it failed.
bool DatumShape(const Datum* datum, EllipsoidShape& shape, double& primeMeridian)
{
    if (!datum || !datum->GetEllipsoid() || !datum->GetPrimeMeridian() || !datum->GetPrimeMeridian()->GetUOM())
        return false;
    std::string error;
    if (!EllipsoidShape::FromEntity(*datum->GetEllipsoid(), shape, error))
        return false;
    const PrimeMeridian* meridian = datum->GetPrimeMeridian();
    // The stored longitude is in the meridian's own unit, while the numeric form adds it to a
    // longitude in radians, hence the conversion and the unit check above.
    primeMeridian = meridian->GetUOM()->ToBase(meridian->greenwich_longitude);
    return true;
}

Ellipsoid* GeographicEllipsoid(const CoordRefSys* crs)
{
    if (!crs || !crs->IsGeographic() || !crs->GetDatum())
        return nullptr;
    // May still be null when the datum has no ellipsoid, so both callers test the pointer before
    // using it.
    return crs->GetDatum()->GetEllipsoid();
}

}  // namespace

bool GeographicToGeocentric(const Datum* datum, double lat, double lon, double h, double& X, double& Y, double& Z)
{
    EllipsoidShape shape;
    double primeMeridian = 0.0;
    // The order matters: DatumShape fills shape and primeMeridian before the right-hand call reads
    // them, and its failure skips that call. The EllipsoidShape argument selects the numeric
    // overload, so this does not call itself.
    return DatumShape(datum, shape, primeMeridian) &&
           GeographicToGeocentric(shape, primeMeridian, lat, lon, h, X, Y, Z);
}

bool GeocentricToGeographic(const Datum* datum, double X, double Y, double Z, double& lat, double& lon, double& h)
{
    EllipsoidShape shape;
    double primeMeridian = 0.0;
    return DatumShape(datum, shape, primeMeridian) &&
           GeocentricToGeographic(shape, primeMeridian, X, Y, Z, lat, lon, h);
}

bool EllipsoidDirect(Ellipsoid* ellipsoid, double lat1, double lon1, double distance, double azimuth, double& lat2,
                     double& lon2, double& backAzimuth)
{
    EllipsoidShape shape;
    std::string error;
    // The null test must come first because the next operand dereferences the pointer. The shape
    // is derived anew on each call and discarded afterwards.
    return ellipsoid && EllipsoidShape::FromEntity(*ellipsoid, shape, error) &&
           EllipsoidDirect(shape, lat1, lon1, distance, azimuth, lat2, lon2, backAzimuth);
}

bool EllipsoidInverse(Ellipsoid* ellipsoid, double lat1, double lon1, double lat2, double lon2, double& distance,
                      double& azimuth, double& backAzimuth)
{
    EllipsoidShape shape;
    std::string error;
    return ellipsoid && EllipsoidShape::FromEntity(*ellipsoid, shape, error) &&
           EllipsoidInverse(shape, lat1, lon1, lat2, lon2, distance, azimuth, backAzimuth);
}

bool GeodeticDirect(const CoordRefSys* geographicCRS, double lat1, double lon1, double distance, double azimuth,
                    double& lat2, double& lon2, double& backAzimuth)
{
    Ellipsoid* ellipsoid = GeographicEllipsoid(geographicCRS);
    // A CRS that yields no ellipsoid ends here with false and the outputs unchanged; otherwise the
    // record overload derives the shape and runs the iteration.
    return ellipsoid && EllipsoidDirect(ellipsoid, lat1, lon1, distance, azimuth, lat2, lon2, backAzimuth);
}

bool GeodeticInverse(const CoordRefSys* geographicCRS, double lat1, double lon1, double lat2, double lon2,
                     double& distance, double& azimuth, double& backAzimuth)
{
    Ellipsoid* ellipsoid = GeographicEllipsoid(geographicCRS);
    return ellipsoid && EllipsoidInverse(ellipsoid, lat1, lon1, lat2, lon2, distance, azimuth, backAzimuth);
}

void CreateBuiltInPolynomialValues(std::vector<std::unique_ptr<CoordOpParmVal>>& values, bool reverse)
{
    // The returned array is a temporary that the range-based loop keeps alive until its end, so
    // the references into it stay valid. Records are added behind those already in values, and
    // calling twice adds sixty.
    for (const PolynomialCoefficient& coefficient : GetBuiltInPolynomialCoefficients(reverse)) {
        auto value = std::make_unique<CoordOpParmVal>();
        value->parameter_code = coefficient.parameterCode;
        value->coord_op_method_code = 9651;
        value->parameter_value = coefficient.value;
        value->uom_code = BuiltInPolynomialUnitCode;
        values.push_back(std::move(value));
    }
}

}  // namespace Domain::EPSG
