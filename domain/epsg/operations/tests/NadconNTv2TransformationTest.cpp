/*
 * Drives the NTv2 and NADCON coordinate transformations as a caller would: build one from a
 * definition, a direction, a folder and file names, run the parameter step, then shift a point in
 * place. The fixture lays out a temporary database folder holding one folder for each method, and
 * the tests write small grids with known shifts into them. Errors are kept in the object and read
 * through HasError and GetErrorText, so the failure tests compare message texts. Coordinates
 * passed in and out are radians, while the expected shifts are worked out in degrees and seconds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/NTv2Transformation.h"
#include "domain/epsg/operations/NadconTransformation.h"
#include "domain/epsg/operations/tests/NTv2TestSupport.h"
#include "domain/epsg/operations/tests/NadconTestSupport.h"

using namespace Domain::EPSG;

namespace {

// Pi / 180; multiplying gives radians and dividing gives degrees.
constexpr double DegToRad = 0.017453292519943295;

// Runs the parameter step the factory runs after construction.
template <class T>
class Built : public T {
public:
    using T::T;
    // The explicit this-> is required because T is a template parameter: without it the compiler
    // would not look for LoadParameters in the base class.
    void Load() { this->LoadParameters(); }
};

// Only the number of parameters matters here, one grid file for NTv2 and two for NADCON. The
// entries stay default-constructed, since the tests hand the file names to the constructor
// separately.
TransformationDefinition GridDefinition(int method, int parameterCount)
{
    TransformationDefinition definition;
    definition.methodCode = method;
    definition.methodName = method == 9613 ? "NADCON" : "NTv2";
    definition.operationName = "Test grid shift";
    definition.parameters.resize(static_cast<std::size_t>(parameterCount));
    return definition;
}

// The method folders are derived from the database folder by the library's own functions, so the
// tests do not repeat the folder names. They must be created here because the grid files are
// written straight into them.
class GridTransformationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        databases = NTv2Test::MakeTempFolder("grid_transformation");
        nadconFolder = GetNadconFolder(databases.string());
        ntv2Folder = GetNTv2Folder(databases.string());
        std::filesystem::create_directories(nadconFolder);
        std::filesystem::create_directories(ntv2Folder);
    }
    void TearDown() override { std::filesystem::remove_all(databases); }

    std::filesystem::path databases;
    std::string nadconFolder;
    std::string ntv2Folder;
};

// A single 3 x 3 grid over 1 to 3 E, 0 to 2 N. Its shifts are linear in row and column, so
// bilinear interpolation reproduces the formula between nodes and the expected values can be
// worked out by hand.
NTv2Test::FileSpec LinearGrid()
{
    NTv2Test::FileSpec spec;
    NTv2Test::SubGridSpec a{"GRIDA", "NONE", 0.0, 7200.0, -10800.0, -3600.0, 3600.0, 3600.0};
    a.value = [](int r, int c) { return std::make_pair(1.0f + 2.0f * r + 3.0f * c, 4.0f - r + 0.5f * c); };
    spec.subGrids = {a};
    return spec;
}

}  // namespace

TEST_F(GridTransformationTest, NTv2ShiftsThroughTheNamedFileAndBack)
{
    NTv2Test::WriteBytes(std::filesystem::path(ntv2Folder) / "test.gsb", NTv2Test::GsbBytes(LinearGrid()));
    // A name stored with a Windows folder and in other case still finds the file.
    Built<NTv2_CoordinateTransformation> forward(GridDefinition(9615, 1), false, ntv2Folder,
                                                 std::vector<std::string>{"C:\\Grids\\TEST.GSB"});
    // The grid file is looked up and opened in this step, so errors are checked after it and
    // before the first shift.
    forward.Load();
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    Built<NTv2_CoordinateTransformation> reverse(GridDefinition(9615, 1), true, ntv2Folder,
                                                 std::vector<std::string>{"test.gsb"});
    reverse.Load();
    ASSERT_FALSE(reverse.HasError()) << reverse.GetErrorText();

    // Half a row from the south edge and half a column from the east edge: latitude 1 + 2 x 0.5 +
    // 3 x 0.5 = 3.5 seconds, longitude 4 - 0.5 + 0.5 x 0.5 = 3.75 seconds.
    double lat = 0.5 * DegToRad, lon = 2.5 * DegToRad;
    ASSERT_TRUE(forward.TransformInPlace(lat, lon));
    // (2.5 E, 0.5 N): 3.5" north, 3.75" west.
    EXPECT_NEAR(lat / DegToRad, 0.5 + 3.5 / 3600.0, 1e-12);
    // Longitude shifts in the file count west as positive, so the shift is subtracted from an east
    // longitude.
    EXPECT_NEAR(lon / DegToRad, 2.5 - 3.75 / 3600.0, 1e-12);
    // Continues from the shifted point, so the reverse object has to undo the forward result and
    // not merely negate the shift at the start point.
    ASSERT_TRUE(reverse.TransformInPlace(lat, lon));
    EXPECT_NEAR(lat / DegToRad, 0.5, 1e-12);
    EXPECT_NEAR(lon / DegToRad, 2.5, 1e-12);

    // 40 E, 40 N lies outside the only grid, and the call has to report that by returning false.
    double farLat = 40.0 * DegToRad, farLon = 40.0 * DegToRad;
    EXPECT_FALSE(forward.TransformInPlace(farLat, farLon));
}

TEST_F(GridTransformationTest, NTv2ReportsWhyItCannotBeBuilt)
{
    NTv2Test::WriteBytes(std::filesystem::path(ntv2Folder) / "bad.gsb", std::vector<char>(200, 'x'));
    // A file beside the NTv2 folder is never reached through a relative name.
    NTv2Test::WriteBytes(databases / "outside.gsb", NTv2Test::GsbBytes(LinearGrid()));
    struct Case {
        std::string folder;
        std::string reference;
        std::string error;
    };
    // The cases follow the order of the checks: folder, then file, then content. For
    // "../outside.gsb" the message names the file inside the NTv2 folder, which shows that the
    // folder part of the reference was dropped before the search.
    const Case cases[] = {
        {"", "test.gsb", "No NTv2 directory given"},
        {ntv2Folder, "missing.gsb", "NTv2 gridfile not found:\n\n" + ntv2Folder + "/missing.gsb"},
        {ntv2Folder, "../outside.gsb", "NTv2 gridfile not found:\n\n" + ntv2Folder + "/outside.gsb"},
        {ntv2Folder, "bad.gsb", "Error initialising NTv2: Invalid NUM_OREC"},
    };
    for (const Case& c : cases) {
        Built<NTv2_CoordinateTransformation> t(GridDefinition(9615, 1), false, c.folder,
                                               std::vector<std::string>{c.reference});
        t.Load();
        EXPECT_TRUE(t.HasError()) << c.reference;
        EXPECT_EQ(t.GetErrorText(), c.error);
    }
}

TEST_F(GridTransformationTest, RealNTv2GridThroughTheTransformation)
{
    const std::filesystem::path real = "/usr/share/proj/BETA2007.gsb";
    // The real grid is optional on a test machine. GTEST_SKIP leaves the test here, so the copy
    // below is not attempted without a source file.
    if (!std::filesystem::exists(real))
        GTEST_SKIP() << "proj-data not installed";
    // Copied into the test's own folder because files are searched for there by their bare name.
    std::filesystem::copy_file(real, std::filesystem::path(ntv2Folder) / "BETA2007.gsb");
    Built<NTv2_CoordinateTransformation> t(GridDefinition(9615, 1), false, ntv2Folder,
                                           std::vector<std::string>{"BETA2007.gsb"});
    t.Load();
    ASSERT_FALSE(t.HasError()) << t.GetErrorText();
    double lat = 50.5 * DegToRad, lon = 9.5 * DegToRad;
    ASSERT_TRUE(t.TransformInPlace(lat, lon));
    // PROJ hgridshift: 50.498798947253 9.498876547273.
    EXPECT_NEAR(lat / DegToRad, 50.498798947253, 1e-8);
    // 1e-8 degrees is about a millimetre on the ground. The reference comes from another program,
    // so the tolerance is wider than in the synthetic NTv2 test.
    EXPECT_NEAR(lon / DegToRad, 9.498876547273, 1e-8);
}

TEST_F(GridTransformationTest, NadconShiftsForwardAndTheReverseReturns)
{
    using namespace NadconTest;
    NTv2Test::WriteBytes(std::filesystem::path(nadconFolder) / "conus.las", GridBytes(LatitudeGrid()));
    NTv2Test::WriteBytes(std::filesystem::path(nadconFolder) / "conus.los", GridBytes(LongitudeGrid()));
    const std::vector<std::string> files{"conus.las", "conus.los"};
    Built<Nadcon_CoordinateTransformation> forward(GridDefinition(9613, 2), false, nadconFolder, files);
    // Checked before and after Load because the two steps can fail separately: construction needs
    // a usable grid pair in the folder, and Load checks the files named for this transformation.
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    forward.Load();
    ASSERT_FALSE(forward.HasError()) << forward.GetErrorText();
    Built<Nadcon_CoordinateTransformation> reverse(GridDefinition(9613, 2), true, nadconFolder, files);
    reverse.Load();
    ASSERT_FALSE(reverse.HasError()) << reverse.GetErrorText();

    // With 0.25 degree spacing from 100 W, 30 N this point is 1.6 columns and 1.2 rows in. The
    // expected shifts are 0.94 seconds north and 0.72 seconds west, so the longitude difference is
    // negative.
    double lat = 30.3 * DegToRad, lon = -99.6 * DegToRad;
    ASSERT_TRUE(forward.TransformInPlace(lat, lon));
    EXPECT_NEAR((lat / DegToRad - 30.3) * 3600.0, 0.94, 1e-6);
    EXPECT_NEAR((lon / DegToRad + 99.6) * 3600.0, -0.72, 1e-6);
    ASSERT_TRUE(reverse.TransformInPlace(lat, lon));
    // Wider than the forward NTv2 tolerance because the NADCON inverse is found by iteration and
    // stops at a tolerance of its own.
    EXPECT_NEAR(lat / DegToRad, 30.3, 1e-9);
    EXPECT_NEAR(lon / DegToRad, -99.6, 1e-9);
}

TEST_F(GridTransformationTest, NadconReportsWhyItCannotBeBuilt)
{
    using namespace NadconTest;
    NTv2Test::WriteBytes(std::filesystem::path(nadconFolder) / "conus.las", GridBytes(LatitudeGrid()));
    NTv2Test::WriteBytes(std::filesystem::path(nadconFolder) / "conus.los", GridBytes(LongitudeGrid()));
    struct Case {
        std::vector<std::string> files;
        std::string error;
    };
    // The latitude file is tested first.
    const Case cases[] = {
        {{"alaska.las", "alaska.los"}, "File not found:\n\n" + nadconFolder + "/alaska.las"},
        {{"conus.las", "hawaii.los"}, "File not found:\n\n" + nadconFolder + "/hawaii.los"},
    };
    for (const Case& c : cases) {
        Built<Nadcon_CoordinateTransformation> t(GridDefinition(9613, 2), false, nadconFolder, c.files);
        // Construction succeeds although the named files are missing, because the folder holds the
        // conus pair. The missing name is noticed only by Load.
        ASSERT_FALSE(t.HasError());
        t.Load();
        EXPECT_EQ(t.GetErrorText(), c.error);
    }
    // The NTv2 folder exists but holds no grids in this test, so the constructor already fails and
    // Load is not needed to see the error.
    Built<Nadcon_CoordinateTransformation> empty(GridDefinition(9613, 2), false, ntv2Folder,
                                                 std::vector<std::string>{"conus.las", "conus.los"});
    EXPECT_TRUE(empty.HasError());
    EXPECT_EQ(empty.GetErrorText(), "Error initialising NADCON");
    // With no folder at all the message is about the folder, not about the two file names that
    // could not be looked up either.
    Built<Nadcon_CoordinateTransformation> noFolder(GridDefinition(9613, 2), false, "",
                                                    std::vector<std::string>{"conus.las", "conus.los"});
    noFolder.Load();
    EXPECT_EQ(noFolder.GetErrorText(), "No Nadcon directory given");
}
