#pragma once
// Small builders shared by the projection tests.

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>

#include "domain/epsg/operations/Projection.h"

namespace ProjectionTest {

constexpr double Deg = 0.017453292519943295;

inline double DMS(double degrees, double minutes, double seconds)
{
    const double sign = degrees < 0.0 ? -1.0 : 1.0;
    return sign * (std::abs(degrees) + minutes / 60.0 + seconds / 3600.0) * Deg;
}

inline Domain::EPSG::ProjectionDefinition Definition(int methodCode, double a, double inverseFlattening,
                                                     std::initializer_list<std::pair<int, double>> parameters)
{
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = methodCode;
    definition.methodName = Domain::EPSG::Projection::GetMethodName(methodCode);
    definition.conversionName = "Test conversion";
    definition.crsName = "Test CRS";
    std::string error;
    Domain::EPSG::EllipsoidShape::FromInverseFlattening(a, inverseFlattening, definition.ellipsoid, error);
    definition.parameters.assign(parameters.begin(), parameters.end());
    return definition;
}

inline std::unique_ptr<Domain::EPSG::Projection> Make(const Domain::EPSG::ProjectionDefinition& definition)
{
    std::string error;
    auto projection = Domain::EPSG::Projection::Create(definition, error);
    if (!projection)
        throw std::runtime_error("projection not created: " + error);
    return projection;
}

}  // namespace ProjectionTest
