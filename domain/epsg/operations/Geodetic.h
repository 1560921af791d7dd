#pragma once
// Geodetic computations on one ellipsoid: geographic <-> geocentric Cartesian
// coordinates and the direct and inverse geodetic problems. Angles in
// radians, lengths in metres, azimuths clockwise from north.

#include <array>
#include <memory>
#include <vector>

namespace Domain::EPSG {

struct EllipsoidShape;
class CoordOpParmVal;
class CoordRefSys;
class Datum;
class Ellipsoid;

// EPSG method 9602. primeMeridian is the Greenwich longitude of the datum's
// prime meridian (radians); it is added to lon before conversion.
bool GeographicToGeocentric(const EllipsoidShape& ellipsoid, double primeMeridian, double lat, double lon,
                            double h, double& X, double& Y, double& Z);
// Bowring's single-step inverse of the above. False for the earth's centre
// and for non-finite input.
bool GeocentricToGeographic(const EllipsoidShape& ellipsoid, double primeMeridian, double X, double Y, double Z,
                            double& lat, double& lon, double& h);

// Vincenty's direct problem: the point at distance along azimuth from
// (lat1, lon1), and the azimuth at that point back towards the first.
bool EllipsoidDirect(const EllipsoidShape& ellipsoid, double lat1, double lon1, double distance, double azimuth,
                     double& lat2, double& lon2, double& backAzimuth);
// Vincenty's inverse problem. False when the iteration does not converge
// (nearly antipodal points) or the result is not finite.
bool EllipsoidInverse(const EllipsoidShape& ellipsoid, double lat1, double lon1, double lat2, double lon2,
                      double& distance, double& azimuth, double& backAzimuth);

// The same on the entity model. The geocentric conversions are false when the
// datum, its ellipsoid, its prime meridian or that meridian's unit is missing;
// the CRS forms when the CRS is not geographic or has no datum or ellipsoid.
bool GeographicToGeocentric(const Datum* datum, double lat, double lon, double h, double& X, double& Y, double& Z);
bool GeocentricToGeographic(const Datum* datum, double X, double Y, double Z, double& lat, double& lon, double& h);
bool EllipsoidDirect(Ellipsoid* ellipsoid, double lat1, double lon1, double distance, double azimuth, double& lat2,
                     double& lon2, double& backAzimuth);
bool EllipsoidInverse(Ellipsoid* ellipsoid, double lat1, double lon1, double lat2, double lon2, double& distance,
                      double& azimuth, double& backAzimuth);
bool GeodeticDirect(const CoordRefSys* geographicCRS, double lat1, double lon1, double distance, double azimuth,
                    double& lat2, double& lon2, double& backAzimuth);
bool GeodeticInverse(const CoordRefSys* geographicCRS, double lat1, double lon1, double lat2, double lon2,
                     double& distance, double& azimuth, double& backAzimuth);

// The coefficients of the built-in "Reversible polynomial of degree 4"
// (method 9651): fifteen A then fifteen B terms.
struct PolynomialCoefficient {
    int parameterCode;
    const char* name;
    double value;
};
constexpr int BuiltInPolynomialCoefficientCount = 30;
// Unit code of every built-in coefficient ("coefficient").
constexpr int BuiltInPolynomialUnitCode = 9203;
// The table in its order, each value negated when reverse is true.
std::array<PolynomialCoefficient, BuiltInPolynomialCoefficientCount> GetBuiltInPolynomialCoefficients(bool reverse);
// Appends the thirty coefficients as parameter value records (unit 9203,
// the unit itself left for the caller's store to resolve).
void CreateBuiltInPolynomialValues(std::vector<std::unique_ptr<CoordOpParmVal>>& values, bool reverse);

}  // namespace Domain::EPSG
