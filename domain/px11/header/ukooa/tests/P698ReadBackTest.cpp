// A P6/98 header written by the builder and read back by the P6/98 reader: the
// survey name, the descriptor and the ten bin grid parameters survive to the
// decimals printed, also when the process runs under a decimal-comma locale.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tests/TestSupport.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"
#include "domain/px11/records/P698Reader.h"
#include "UkooaBinGridSupport.h"
#include "UkooaTestSupport.h"

namespace {

class P698ReadBackTest : public ::testing::Test {
protected:
    P698ReadBackTest()
    {
        UkooaTest::BinGridValues values;
        values.originI = 1000.25;
        values.originJ = 2000.5;
        values.originE = 456781.37;
        values.originN = 5836723.81;
        values.widthI = 25.125;
        values.widthJ = 12.5625;
        values.bearingDegrees = 347.123456;
        transformation = UkooaTest::MakeBinGrid(fixture, values);
    }

    void WriteAndReadBack()
    {
        UkooaTest::WrittenFile file(4);
        Domain::UkooaHeader header;
        header.projectName = "Survey 3D";
        header.binGridDescriptor = "Acquisition";
        header.geodetics.projectedToBinGrid = transformation.get();
        header.geodetics.binGridCentreI = 1200.5;
        header.geodetics.binGridCentreJ = 2300.25;
        file.builder->WriteHeader(header);
        file.Lines();
        Domain::P698Reader reader(file.path.string());
        ASSERT_TRUE(reader.Read());
        const Domain::P698Header& read = reader.GetHeader();
        EXPECT_EQ(read.SurveyName, "Survey 3D");
        EXPECT_EQ(read.BinGridDescriptor, "Acquisition");
        ASSERT_TRUE(read.HasBinGridParameters());
        const Domain::BinGridParms& grid = read.BinGrid;
        EXPECT_DOUBLE_EQ(grid.originI, 1000.25);
        EXPECT_DOUBLE_EQ(grid.originJ, 2000.5);
        EXPECT_DOUBLE_EQ(grid.originE, 456781.37);
        EXPECT_DOUBLE_EQ(grid.originN, 5836723.81);
        EXPECT_DOUBLE_EQ(grid.scaleFactor, 0.99984);
        EXPECT_DOUBLE_EQ(grid.binWidthI, 25.125);
        EXPECT_DOUBLE_EQ(grid.binWidthJ, 12.5625);
        // Written as 347 7 24.442; the reader keeps the degrees to three decimals.
        EXPECT_DOUBLE_EQ(grid.bearingJ, 347.123);
        EXPECT_DOUBLE_EQ(grid.incrementI, 1.0);
        EXPECT_DOUBLE_EQ(grid.incrementJ, 2.0);
    }

    TransformationTest::Fixture fixture;
    std::unique_ptr<Domain::EPSG::CoordinateTransformation> transformation;
};

TEST_F(P698ReadBackTest, BinGridReadsBackToThePrintedDecimals) { WriteAndReadBack(); }

TEST_F(P698ReadBackTest, BinGridReadsBackUnderACommaLocale)
{
    TestSupport::CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    WriteAndReadBack();
}

}  // namespace
