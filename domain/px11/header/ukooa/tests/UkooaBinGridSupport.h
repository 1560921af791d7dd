/*
 * Turns a handful of plain numbers into a transformation a test can put in its header.
 * BinGridValues carries the figures, and MakeBinGrid dresses them as CRSs, parameters and an
 * operation before asking for the transformation. The entities come from the caller's fixture as
 * plain pointers and are not deleted here; the finished transformation belongs to the caller.
 */
#pragma once
// A seismic bin grid transformation on a small entity-model fixture, stored from
// the bin grid to the projected CRS as P6/11 files define it and built in the
// projected-to-bin-grid direction the UKOOA header takes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/operations/tests/TransformationTestSupport.h"

namespace UkooaTest {

struct BinGridValues {
    // Defaults form a complete grid, so a test sets only the figures it checks.
    double originI = 1.0, originJ = 1.0, originE = 456781.0, originN = 5836723.0, scale = 0.99984;
    double widthI = 25.0, widthJ = 12.5, bearingDegrees = 20.0, incrementI = 1.0, incrementJ = 2.0;
};

inline std::unique_ptr<Domain::EPSG::CoordinateTransformation> MakeBinGrid(TransformationTest::Fixture& fixture,
                                                                           const BinGridValues& values)
{
    auto* engineering = fixture.Make<Domain::EPSG::Datum>();
    engineering->datum_type = 2;
    auto* binGrid = fixture.CRS("Bin grid", Domain::EPSG::KindEngineering, engineering, fixture.bin);
    auto* projected = fixture.CRS("Projected", Domain::EPSG::KindProjected, nullptr, fixture.metre);
    // Each row ties a parameter code to its value and unit; the bearing is given in degrees.
    const std::vector<TransformationTest::ParameterSpec> parameters = {
        {8733, values.originI, fixture.bin, false},      {8734, values.originJ, fixture.bin, false},
        {8735, values.originE, fixture.metre, false},    {8736, values.originN, fixture.metre, false},
        {8737, values.scale, fixture.unity, false},      {8738, values.widthI, fixture.metre, false},
        {8739, values.widthJ, fixture.metre, false},     {8740, values.bearingDegrees, fixture.degree, false},
        {8741, values.incrementI, fixture.unity, false}, {8742, values.incrementJ, fixture.unity, false}};
    auto* operation = fixture.Operation("Bin grid to projected", 9666,
                                        "P6 I=J+90 seismic bin grid coordinate operation", binGrid, projected,
                                        parameters);
    std::string error;
    // The true asks for the direction opposite to the stored one.
    auto transformation = Domain::EPSG::CoordinateTransformation::Create(operation, true, error, "");
    // A failure is recorded with its error text but does not stop here, so the caller may receive
    // null.
    EXPECT_NE(transformation, nullptr) << error;
    return transformation;
}

}  // namespace UkooaTest
