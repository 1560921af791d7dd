/*
 * Builds small graphs of coordinate systems joined by operations, as input for the transformation
 * tests. The constructor makes the geographic systems first, then the projected ones that are
 * based on them. Offsets and ED50ToWGS84 both go through Link, which copies the codes of the two
 * end systems onto the operation, so a system needs its code before it is linked. Tests hold plain
 * pointers into the graph and must keep it alive while they use them.
 */
#pragma once
// Record graphs for the operation chain tests: geographic and projected CRSs
// with EPSG codes and values, and operations between them, owned by one
// fixture as the stores' caches would own them.

#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"
#include "TransformationTestSupport.h"

namespace ChainTest {

using namespace TransformationTest;

class Graph : public Fixture {
public:
    Graph()
    {
        wgs84 = Geographic(4326, "WGS 84", "World Geodetic System 1984", 6378137.0, 298.257223563);
        ed50 = Geographic(4230, "ED50", "European Datum 1950", 6378388.0, 297.0);
        dhdn = Geographic(4314, "DHDN", "Deutsches Hauptdreiecksnetz", 6377397.155, 299.1528128);
        etrs89 = Geographic(4258, "ETRS89", "European Terrestrial Reference System 1989", 6378137.0,
                            298.257222101);
        // The central meridian of a UTM zone is 6 * zone - 183 degrees: zone 31 gives 3, zone 32
        // gives 9. The base systems must be set before these calls, or a null base would be passed
        // on.
        utm31 = UTM(32631, "WGS 84 / UTM zone 31N", wgs84, 3.0, metre);
        utm32 = UTM(32632, "WGS 84 / UTM zone 32N", wgs84, 9.0, metre);
        ed50utm31 = UTM(23031, "ED50 / UTM zone 31N", ed50, 3.0, metre);
    }

    CoordRefSys* Geographic(int code, const std::string& name, const std::string& datumName, double a,
                            double inverseFlattening)
    {
        CoordRefSys* crs = CRS(name, Domain::EPSG::KindGeographic2D, GeodeticDatum(datumName, a, inverseFlattening),
                               degree);
        crs->coord_ref_sys_code = code;
        return crs;
    }

    // A plain geographic CRS for path searches: code only, WGS 84 ellipsoid.
    CoordRefSys* Node(int code)
    {
        // The datum name carries the code, so Node(1) and Node(2) differ in datum although their
        // ellipsoids have the same size and shape.
        return Geographic(code, "Node " + std::to_string(code), "Datum " + std::to_string(code), 6378137.0,
                          298.257223563);
    }

    CoordRefSys* UTM(int code, const std::string& name, CoordRefSys* base, double centralMeridian, UOM* axisUnit)
    {
        // A conversion has no source or target system of its own, hence the two nulls; the
        // projected system refers to it through SetProjection. A false northing of 0 makes this
        // the northern form of the zone.
        CoordOp* conversion = Fixture::Operation(name + " conversion", 9807, "Transverse Mercator", nullptr, nullptr,
                                                 {{8801, 0.0, degree, false},
                                                  {8802, centralMeridian, degree, false},
                                                  {8805, 0.9996, unity, false},
                                                  {8806, 500000.0, metre, false},
                                                  {8807, 0.0, metre, false}},
                                                 0);
        CoordRefSys* crs = CRS(name, Domain::EPSG::KindProjected, nullptr, axisUnit);
        // Axis 2 takes over what axis 1 holds, so easting and northing share one unit.
        crs->GetCoordSys()->SetAxis(2, crs->GetCoordSys()->GetAxis(1));
        crs->coord_ref_sys_code = code;
        crs->SetBaseCRS(base);
        crs->SetProjection(conversion);
        return crs;
    }

    // Every operation of these graphs is reversible unless said otherwise.
    CoordOp* Link(int code, const std::string& name, int methodCode, const std::string& methodName,
                  CoordRefSys* source, CoordRefSys* target, const std::vector<ParameterSpec>& parameters,
                  bool reversible = true, int type = 1)
    {
        CoordOp* operation = Fixture::Operation(name, methodCode, methodName, source, target, parameters, type);
        operation->coord_op_code = code;
        // A missing end system is recorded as code 0. The codes are copied here, so changing a
        // system's code later leaves the operation with the old one.
        operation->source_crs_code = source ? source->coord_ref_sys_code : 0;
        operation->target_crs_code = target ? target->coord_ref_sys_code : 0;
        // The flag sits on the method, not on the operation, so the operation must still have its
        // method at this point.
        operation->GetMethod()->reverse_op = reversible;
        return operation;
    }

    // Geographic offsets: an exact and easily checked step.
    CoordOp* Offsets(int code, CoordRefSys* source, CoordRefSys* target, double latitudeSeconds,
                     double longitudeSeconds, bool reversible = true)
    {
        return Link(code, "Offsets " + std::to_string(code), 9619, "Geographic2D offsets", source, target,
                    {{8601, latitudeSeconds, arcSecond, true}, {8602, longitudeSeconds, arcSecond, true}},
                    reversible);
    }

    // EPSG 1133 "ED50 to WGS 84 (1)", geocentric translations.
    CoordOp* ED50ToWGS84()
    {
        return Link(1133, "ED50 to WGS 84 (1)", 9603, "Geocentric translations (geog2D domain)", ed50, wgs84,
                    {{8605, -87.0, metre, true}, {8606, -98.0, metre, true}, {8607, -121.0, metre, true}});
    }

    CoordRefSys* wgs84 = nullptr;
    CoordRefSys* ed50 = nullptr;
    CoordRefSys* dhdn = nullptr;
    CoordRefSys* etrs89 = nullptr;
    CoordRefSys* utm31 = nullptr;
    CoordRefSys* utm32 = nullptr;
    CoordRefSys* ed50utm31 = nullptr;
};

}  // namespace ChainTest
