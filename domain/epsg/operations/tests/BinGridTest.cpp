// Seismic bin grid transformations (P6/11 methods 9666 and 1049).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/SeismicBinGridCoordinateTransformation.h"
#include "TransformationTestSupport.h"

using namespace Domain::EPSG;
using TransformationTest::Deg;
using TransformationTest::Build;
using TransformationTest::Fixture;
using TransformationTest::ParameterSpec;

namespace {

struct BinGridExample {
    int methodCode;
    const char* methodName;
    bool feet;  // projected CRS and lengths in US survey feet
    double I0, J0, E0, N0, k, wI, wJ, thetaDegrees;
    double I, J, E, N;  // a published node and its map position in the axis unit
};

// EPSG Guidance Note 7-2 and the IOGP P6/11 user guide examples.
const BinGridExample Examples[] = {
    {9666, "P6 I=J+90 seismic bin grid coordinate operation", false, 1.0, 1.0, 456781.0, 5836723.0, 0.99984, 25.0,
     12.5, 20.0, 300.0, 247.0, 464855.62, 5837055.90},
    {1049, "P6 I=J-90 seismic bin grid coordinate operation", true, 5000.0, 0.0, 871200.0, 10280160.0, 1.0, 82.5,
     41.25, 340.0, 4700.0, 247.0, 890972.63, 10298199.29},
};

// Builds the two CRSs and the stored operation that links them. The feet flag must agree with the
// example passed to Operation, since it sets the unit of the projected axes here and that of the
// lengths there.
struct BinGridFixture : Fixture {
    BinGridFixture(bool feet, bool withCoordSys = true)
    {
        Datum* engineering = Make<Datum>();
        engineering->datum_type = 2;
        binGrid = CRS("Survey bin grid", KindEngineering, engineering, bin);
        // With withCoordSys false the CRS gets a null coordinate system, the case in which no axis
        // unit can be read.
        projected = CRS("Projected", KindProjected, nullptr, withCoordSys ? (feet ? usFoot : metre) : nullptr);
    }

    // Stored from the bin grid to the projected CRS, as P6/11 files define it.
    CoordOp* Operation(const BinGridExample& example, double widthI, int count = 10)
    {
        // The map origin and the bin widths share the unit of the projected axes, so the foot
        // example needs no conversion of its published figures.
        UOM* length = example.feet ? usFoot : metre;
        std::vector<ParameterSpec> parameters = {{8733, example.I0, bin, false},
                                                 {8734, example.J0, bin, false},
                                                 {8735, example.E0, length, false},
                                                 {8736, example.N0, length, false},
                                                 {8737, example.k, unity, false},
                                                 {8738, widthI, length, false},
                                                 {8739, example.wJ, length, false},
                                                 {8740, example.thetaDegrees, degree, false},
                                                 {8741, 1.0, unity, false},
                                                 {8742, 1.0, unity, false}};
        // A count of 9 drops the last entry, 8742, and leaves the others in place; the default of
        // 10 changes nothing.
        parameters.resize(static_cast<std::size_t>(count));
        // The qualifier is needed because this class's own Operation hides the one in Fixture.
        return Fixture::Operation("Bin grid to projected", example.methodCode, example.methodName, binGrid,
                                  projected, parameters);
    }

    CoordRefSys* binGrid = nullptr;
    CoordRefSys* projected = nullptr;
};

}  // namespace

TEST(BinGridTest, WorkedExamplesMapNodeToGridAndBack)
{
    for (const BinGridExample& example : Examples) {
        SCOPED_TRACE(example.methodCode);
        // A new fixture per row, because the projected CRS takes its axis unit when it is
        // constructed.
        BinGridFixture fixture(example.feet);
        CoordOp* operation = fixture.Operation(example, example.wI);
        auto binToMap = Build(operation, false);
        auto mapToBin = Build(operation, true);
        ASSERT_TRUE(binToMap && mapToBin);

        double E = example.I, N = example.J;
        ASSERT_TRUE(binToMap->TransformInPlace(E, N));
        EXPECT_NEAR(E, example.E, 0.005);
        EXPECT_NEAR(N, example.N, 0.005);

        double I = example.E, J = example.N;
        ASSERT_TRUE(mapToBin->TransformInPlace(I, J));
        EXPECT_NEAR(I, example.I, 1e-3);
        EXPECT_NEAR(J, example.J, 1e-3);
    }
}

TEST(BinGridTest, ReverseOfStoredOperationMapsFromProjectedToBinGrid)
{
    BinGridFixture fixture(false);
    auto reverse = Build(fixture.Operation(Examples[0], Examples[0].wI), true);
    ASSERT_TRUE(reverse);
    // Building with reverse set swaps the ends, so the source is the stored target.
    EXPECT_EQ(reverse->GetSourceCRS(), fixture.projected);
    const auto* binGrid = dynamic_cast<const SeismicBinGridCoordinateTransformation*>(reverse.get());
    ASSERT_NE(binGrid, nullptr);
    EXPECT_TRUE(binGrid->IsMapToBin());
}

TEST(BinGridTest, PlusAndMinusNinetyPlaceNodesOnOppositeSidesOfJAxis)
{
    BinGridExample plus = Examples[0];
    BinGridExample minus = Examples[0];
    minus.methodCode = 1049;
    minus.methodName = Examples[1].methodName;
    BinGridFixture fixture(false);
    auto toBinPlus = Build(fixture.Operation(plus, plus.wI), true);
    auto toBinMinus = Build(fixture.Operation(minus, minus.wI), true);
    ASSERT_TRUE(toBinPlus && toBinMinus);
    double Ip = 464855.62, Jp = 5837055.90, Im = Ip, Jm = Jp;
    ASSERT_TRUE(toBinPlus->TransformInPlace(Ip, Jp));
    ASSERT_TRUE(toBinMinus->TransformInPlace(Im, Jm));
    EXPECT_NEAR(Ip - plus.I0, -(Im - minus.I0), 1e-9);
    EXPECT_NEAR(Jp, Jm, 1e-9);
}

TEST(BinGridTest, ZeroBinWidthGivesZeroCoordinates)
{
    BinGridFixture fixture(false);
    CoordOp* operation = fixture.Operation(Examples[0], 0.0);
    auto binToMap = Build(operation, false);
    auto mapToBin = Build(operation, true);
    ASSERT_TRUE(binToMap && mapToBin);
    double E = 300.0, N = 247.0, I = 464855.62, J = 5837055.90;
    ASSERT_TRUE(binToMap->TransformInPlace(E, N));
    ASSERT_TRUE(mapToBin->TransformInPlace(I, J));
    EXPECT_EQ(E, 0.0);
    EXPECT_EQ(N, 0.0);
    EXPECT_EQ(I, 0.0);
    EXPECT_EQ(J, 0.0);
}

// The same node and expected position as in the metre example, so a missing coordinate system must
// be read as metres.
TEST(BinGridTest, ProjectedCRSWithoutCoordinateSystemWorksInMetres)
{
    BinGridFixture fixture(false, false);
    auto binToMap = Build(fixture.Operation(Examples[0], Examples[0].wI), false);
    ASSERT_TRUE(binToMap);
    double E = 300.0, N = 247.0;
    ASSERT_TRUE(binToMap->TransformInPlace(E, N));
    EXPECT_NEAR(E, 464855.62, 0.005);
    EXPECT_NEAR(N, 5837055.90, 0.005);
}

TEST(BinGridTest, RejectsOperationBetweenTwoProjectedCRSs)
{
    BinGridFixture fixture(false);
    CoordOp* operation = fixture.Operation(Examples[0], Examples[0].wI);
    // Replacing the stored source leaves a projected CRS at both ends, and Create must return null
    // with the reason in error.
    operation->SetSourceCRS(fixture.CRS("Other projected", KindProjected, nullptr, fixture.metre));
    std::string error;
    EXPECT_EQ(CoordinateTransformation::Create(operation, false, error, ""), nullptr);
    EXPECT_EQ(error, "Bin grid transformation must be applied to one projected and one bin grid CRS");
}

// The map to bin direction divides by the scale factor, so a zero has to be refused when the
// transformation is created.
TEST(BinGridTest, RejectsZeroScaleFactorInsteadOfReturningInfinities)
{
    BinGridExample example = Examples[0];
    example.k = 0.0;
    BinGridFixture fixture(false);
    std::string error;
    EXPECT_EQ(CoordinateTransformation::Create(fixture.Operation(example, example.wI), true, error, ""), nullptr);
    EXPECT_NE(error.find("must not be 0"), std::string::npos) << error;
}

TEST(BinGridTest, RejectsMissingParameterWithCountMessage)
{
    BinGridFixture fixture(false);
    std::string error;
    // The message names the operation and then its method before the two counts, and is compared
    // in full.
    EXPECT_EQ(CoordinateTransformation::Create(fixture.Operation(Examples[0], 25.0, 9), false, error, ""), nullptr);
    EXPECT_EQ(error, "Bin grid to projected\nP6 I=J+90 seismic bin grid coordinate operation\n\n"
                     "Parameters required: 10\nParameters found: 9");
}
