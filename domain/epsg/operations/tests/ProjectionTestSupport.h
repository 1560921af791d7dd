#pragma once
// Small builders shared by the projection tests.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/AppTypes.h"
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

// A printed example of a method: a point, its grid coordinates and, where
// printed, the convergence (radians) and point scale factor there.
struct WorkedExample {
    const char* name;
    Domain::EPSG::ProjectionDefinition definition;
    double lat;
    double lon;
    double E;
    double N;
    double gridTolerance;  // half a unit of the last printed decimal unless the case says otherwise
    double convergence = App::UnsetDouble;
    double scale = App::UnsetDouble;
};

inline std::ostream& operator<<(std::ostream& out, const WorkedExample& example) { return out << example.name; }

// The forward projection of the example's point gives its printed grid
// coordinates, convergence and scale.
inline void ExpectForwardGivesPrintedValues(const WorkedExample& example)
{
    auto projection = Make(example.definition);
    double E = 0.0, N = 0.0, convergence = 0.0, scale = 0.0;
    ASSERT_TRUE(projection->GeogToGridEx(example.lat, example.lon, E, N, convergence, scale));
    EXPECT_NEAR(E, example.E, example.gridTolerance);
    EXPECT_NEAR(N, example.N, example.gridTolerance);
    if (!App::IsUnset(example.convergence)) {
        EXPECT_NEAR(convergence, example.convergence, 5e-8);
    }
    if (!App::IsUnset(example.scale)) {
        EXPECT_NEAR(scale, example.scale, 5e-8);
    }
}

}  // namespace ProjectionTest
