#pragma once
// The projection and transformation steps of an overlay conversion built from plain
// numbers, to check (and time) the converter against calling them directly.

#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/Projection.h"

#include <cstdio>
#include <memory>
#include <string>

namespace DirectSteps {

constexpr double Deg = 0.017453292519943295;
constexpr double ArcSecond = 3.141592653589793 / 648000.0;
constexpr double FootUS = 0.3048006096012192;

inline Domain::EPSG::EllipsoidShape Shape(double a, double inverseFlattening) {
    Domain::EPSG::EllipsoidShape shape;
    std::string error;
    Domain::EPSG::EllipsoidShape::FromInverseFlattening(a, inverseFlattening, shape, error);
    return shape;
}

// Transverse Mercator with scale 0.9996 and a false easting of 500 km, in metres.
inline std::unique_ptr<Domain::EPSG::Projection> TransverseMercator(const Domain::EPSG::EllipsoidShape& shape,
                                                                    double centralMeridianDegrees) {
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = 9807;
    definition.ellipsoid = shape;
    definition.parameters = {
        {8801, 0.0}, {8802, centralMeridianDegrees * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}};
    std::string error;
    auto projection = Domain::EPSG::Projection::Create(definition, error);
    if (!projection) std::fprintf(stderr, "projection not created: %s\n", error.c_str());
    return projection;
}

// Position vector transformation (9606) between two geographic 2D CRSs: dx, dy, dz in
// metres, rotations in arc-seconds, scale difference in ppm, as a TOWGS84 clause has them.
inline std::unique_ptr<Domain::EPSG::CoordinateTransformation> PositionVector(
    const Domain::EPSG::EllipsoidShape& source, const Domain::EPSG::EllipsoidShape& target, const double (&shift)[7]) {
    Domain::EPSG::TransformationDefinition definition;
    definition.methodCode = 9606;
    definition.source.ellipsoid = source;
    definition.target.ellipsoid = target;
    definition.source.hasEllipsoid = definition.target.hasEllipsoid = true;
    definition.parameters = {{8605, shift[0], true},
                             {8606, shift[1], true},
                             {8607, shift[2], true},
                             {8608, shift[3] * ArcSecond, true},
                             {8609, shift[4] * ArcSecond, true},
                             {8610, shift[5] * ArcSecond, true},
                             {8611, shift[6] * 1e-6, true}};
    std::string error;
    auto transformation = Domain::EPSG::CoordinateTransformation::Create(definition, false, error);
    if (!transformation) std::fprintf(stderr, "transformation not created: %s\n", error.c_str());
    return transformation;
}

inline const Domain::EPSG::EllipsoidShape& WGS84() {
    static const Domain::EPSG::EllipsoidShape shape = Shape(6378137.0, 298.257223563);
    return shape;
}
inline const Domain::EPSG::EllipsoidShape& Hayford() {
    static const Domain::EPSG::EllipsoidShape shape = Shape(6378388.0, 297.0);
    return shape;
}
inline const Domain::EPSG::EllipsoidShape& Bessel() {
    static const Domain::EPSG::EllipsoidShape shape = Shape(6377397.155, 299.1528128);
    return shape;
}

// International 1924 to WGS 84, and WGS 84 to a Bessel datum.
constexpr double HayfordShift[7] = {-87, -98, -121, 0.5, -0.3, 1.0, 2.5};
constexpr double BesselShift[7] = {-598.1, -73.7, -418.2, 0.202, 0.045, -2.455, -6.7};

}  // namespace DirectSteps
