// Concatenated operations built by the transformation factory and applied
// as one transformation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/operations/Concatenated_CoordinateTransformation.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "ChainTestSupport.h"

using namespace Domain::EPSG;
using ChainTest::Graph;
using TransformationTest::ArcSec;
using TransformationTest::Deg;

namespace {

// A chain x -> y -> z whose steps add 1 and 10 arc seconds of latitude, and twice that of
// longitude. The sizes differ by a factor of ten, so a result shows which steps ran and with what
// sign: 11 means both forward, -9 means the second was turned round.
struct ConcatenatedGraph : Graph {
    ConcatenatedGraph()
    {
        x = Node(1);
        y = Node(2);
        z = Node(3);
        a = Offsets(11, x, y, 1.0, 2.0);
        b = Offsets(12, y, z, 10.0, 20.0);
    }

    CoordOp* Concatenated(int code, CoordRefSys* source, CoordRefSys* target, std::vector<CoordOp*> steps)
    {
        CoordOp* operation = Link(code, "Concatenated " + std::to_string(code), 0, "", source, target, {}, true, 2);
        // The method is taken away after Link returns, because Link writes the reversible flag
        // through it. That flag therefore does not stay with the concatenated operation, which is
        // left with its steps alone.
        operation->SetMethod(nullptr);
        operation->SetSteps(std::move(steps));
        return operation;
    }

    std::unique_ptr<CoordinateTransformation> Build(const CoordOp* operation, bool reverse)
    {
        // One graph may build several times, so text from an earlier failure must not be taken for
        // this build's.
        error.clear();
        return CoordinateTransformation::Create(operation, reverse, error, "");
    }

    CoordRefSys* x = nullptr;
    CoordRefSys* y = nullptr;
    CoordRefSys* z = nullptr;
    CoordOp* a = nullptr;
    CoordOp* b = nullptr;
    std::string error;
};

const Concatenated_CoordinateTransformation& AsConcatenated(const std::unique_ptr<CoordinateTransformation>& built)
{
    // The reference cast throws std::bad_cast when the factory built another type. The pointer
    // itself must not be null, so callers assert that first.
    return dynamic_cast<const Concatenated_CoordinateTransformation&>(*built);
}

TEST(Concatenated, FactoryBuildsTheStepsInOrderAndRunsThemForward)
{
    ConcatenatedGraph graph;
    const CoordOp* both = graph.Concatenated(100, graph.x, graph.z, {graph.a, graph.b});
    auto built = graph.Build(both, false);
    ASSERT_NE(built, nullptr) << graph.error;
    const auto& concatenated = AsConcatenated(built);
    ASSERT_EQ(concatenated.GetStepCount(), 2u);
    // Offsets add up to the same sum in either order, so the coordinates below cannot show a
    // swapped chain; these checks on the steps do.
    EXPECT_EQ(concatenated.GetStep(0)->GetOperation(), graph.a);
    EXPECT_FALSE(concatenated.GetStep(0)->IsReverse());
    EXPECT_EQ(concatenated.GetStep(1)->GetOperation(), graph.b);
    double lat = 10.0 * Deg, lon = 20.0 * Deg;
    ASSERT_TRUE(built->TransformInPlace(lat, lon));
    // 1 + 10 = 11 arc seconds of latitude and 2 + 20 = 22 of longitude.
    EXPECT_NEAR(lat, 10.0 * Deg + 11.0 * ArcSec, 1e-15);
    EXPECT_NEAR(lon, 20.0 * Deg + 22.0 * ArcSec, 1e-15);
}

TEST(Concatenated, ReverseRunAppliesTheLastStepFirstReversed)
{
    ConcatenatedGraph graph;
    const CoordOp* both = graph.Concatenated(100, graph.x, graph.z, {graph.a, graph.b});
    auto built = graph.Build(both, true);
    ASSERT_NE(built, nullptr) << graph.error;
    const auto& concatenated = AsConcatenated(built);
    ASSERT_EQ(concatenated.GetStepCount(), 2u);
    EXPECT_EQ(concatenated.GetStep(0)->GetOperation(), graph.b);
    EXPECT_TRUE(concatenated.GetStep(0)->IsReverse());
    EXPECT_EQ(concatenated.GetStep(1)->GetOperation(), graph.a);
    EXPECT_TRUE(concatenated.GetStep(1)->IsReverse());
    // Starts where the forward run ends: 11 - 10 - 1 = 0 arc seconds of latitude are left over,
    // and 22 - 20 - 2 = 0 of longitude.
    double lat = 10.0 * Deg + 11.0 * ArcSec, lon = 20.0 * Deg + 22.0 * ArcSec;
    ASSERT_TRUE(built->TransformInPlace(lat, lon));
    EXPECT_NEAR(lat, 10.0 * Deg, 1e-15);
    EXPECT_NEAR(lon, 20.0 * Deg, 1e-15);
}

TEST(Concatenated, StepStoredTheOtherWayIsTurnedRoundToMeetItsNeighbours)
{
    ConcatenatedGraph graph;
    // Stored from Z to Y, yet the chain runs X -> Y -> Z.
    CoordOp* backwards = graph.Offsets(13, graph.z, graph.y, 10.0, 20.0);
    const CoordOp* both = graph.Concatenated(100, graph.x, graph.z, {graph.a, backwards});
    // One flag for each step in stored order, true where the step has to run from its target to
    // its source for the chain to join up.
    EXPECT_EQ(Concatenated_CoordinateTransformation::FindStepDirections(*both), (std::vector<bool>{false, true}));

    struct Case {
        bool reverse;
        double startSeconds, endSeconds;
    };
    // Forward, the first step adds 1 and the turned one subtracts 10, which gives -9 arc seconds.
    // In reverse, -9 + 10 - 1 = 0.
    for (const Case& c : {Case{false, 0.0, 1.0 - 10.0}, Case{true, 1.0 - 10.0, 0.0}}) {
        auto built = graph.Build(both, c.reverse);
        ASSERT_NE(built, nullptr) << graph.error;
        // The turned step is last in a forward run and first in a reverse one. Its own direction
        // is the opposite of the run's: reversed when the chain runs forward, forward when the
        // chain runs in reverse.
        EXPECT_NE(AsConcatenated(built).GetStep(c.reverse ? 0 : 1)->IsReverse(), c.reverse);
        double lat = c.startSeconds * ArcSec, lon = 0.0;
        ASSERT_TRUE(built->TransformInPlace(lat, lon));
        EXPECT_NEAR(lat, c.endSeconds * ArcSec, 1e-15);
    }
}

TEST(Concatenated, UnbuildableStepNamesItsPositionAndTheFactoryText)
{
    ConcatenatedGraph graph;
    // The ends fit the chain from y to z, so the build fails on the method and not on a gap
    // between steps.
    CoordOp* unsupported = graph.Link(14, "Unsupported", 9604, "Molodensky", graph.y, graph.z, {});
    const CoordOp* both = graph.Concatenated(100, graph.x, graph.z, {graph.a, unsupported});
    for (const bool reverse : {false, true}) {
        auto built = graph.Build(both, reverse);
        EXPECT_EQ(built, nullptr);
        // The position counts from 1 in stored order. It stays 2 in the reverse build too,
        // although that step would then run first.
        EXPECT_EQ(graph.error,
                  "Unable to create step 2 for concatenated operation Concatenated 100\n\n"
                  "Molodensky\n\nMethod not supported - contact Vorn");
    }
}

TEST(Concatenated, WithoutStepsIsBuiltButFailsEveryPoint)
{
    ConcatenatedGraph graph;
    const CoordOp* empty = graph.Concatenated(100, graph.x, graph.z, {});
    auto built = graph.Build(empty, false);
    ASSERT_NE(built, nullptr) << graph.error;
    double lat = 0.1, lon = 0.2;
    // An empty chain is reported when a point is transformed, not at build time, and it must not
    // pass the point through unchanged as if it had succeeded.
    EXPECT_FALSE(built->TransformInPlace(lat, lon));
    EXPECT_FALSE(built->GetFailureText().empty());
}

TEST(Concatenated, NestedOperationRunsItsStepsInPlaceInTheSameDirection)
{
    ConcatenatedGraph graph;
    CoordRefSys* w = graph.Node(4);
    CoordOp* c = graph.Offsets(15, graph.z, w, 100.0, 200.0);
    CoordOp* inner = graph.Concatenated(100, graph.x, graph.z, {graph.a, graph.b});
    const CoordOp* outer = graph.Concatenated(101, graph.x, w, {inner, c});
    for (const bool reverse : {false, true}) {
        auto built = graph.Build(outer, reverse);
        ASSERT_NE(built, nullptr) << graph.error;
        // The three steps add 1 + 10 + 100 = 111 arc seconds of latitude and 222 of longitude. If
        // the inner operation kept running forward in the reverse case, latitude would end at 111
        // - 100 + 11 = 22 instead of 0.
        const double start = reverse ? 111.0 : 0.0;
        double lat = start * ArcSec, lon = 0.0;
        ASSERT_TRUE(built->TransformInPlace(lat, lon));
        EXPECT_NEAR(lat, (reverse ? 0.0 : 111.0) * ArcSec, 1e-15);
        EXPECT_NEAR(lon, (reverse ? -222.0 : 222.0) * ArcSec, 1e-15);
    }
}

TEST(Concatenated, OperationThatContainsItselfIsRefusedNotRecursedForever)
{
    ConcatenatedGraph graph;
    CoordOp* loop = graph.Concatenated(100, graph.x, graph.y, {});
    // The operation has to exist before it can be listed among its own steps, so it is made empty
    // and filled here.
    loop->SetSteps({graph.a, loop});
    auto built = graph.Build(loop, false);
    EXPECT_EQ(built, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // nesting reason may stand anywhere in the text.
    EXPECT_EQ(graph.error.rfind("Unable to create step 2 for concatenated operation Concatenated 100", 0), 0u);
    EXPECT_NE(graph.error.find("nested more than"), std::string::npos);
}

}  // namespace
