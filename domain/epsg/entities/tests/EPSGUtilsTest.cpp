/*
 * Exercises the free helper functions that classify codes and names, pick default units, work out
 * a display resolution and build data file paths. The classification tests pass plain values, many
 * as tables of input and expected result, with the input streamed on failure to identify the row.
 * The resolution test builds records on the stack and links them by address, then also checks the
 * number of decimals that the call leaves on the record. The path tests share a fixture with a
 * folder on disk, because their results depend on which files exist.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/tests/UnitFixtures.h"
#include "app/tests/TestSupport.h"

using namespace Domain::EPSG;
namespace fs = std::filesystem;

TEST(EPSGUtils, CodeRanges) {
    // The rows sit on both sides of each boundary: 32999 is in and 33000 is out, 60000000 and
    // 70000000 are out while the codes just inside them are in. Zero is refused although negative
    // codes are accepted.
    const std::pair<int, bool> cases[] = {
        {0, false},        {-5, true},       {4326, true},      {32999, true},
        {33000, false},    {59999999, false}, {60000000, false}, {60000001, true},
        {69999999, true},  {70000000, false},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(IsEPSGCode(code), expected) << code;
}

TEST(EPSGUtils, WGS84ByCodeOrName) {
    // A known code settles the answer whatever the name says, even an empty one. With code 0 the
    // name has to decide.
    EXPECT_TRUE(IsWGS84CRS(4979, "anything"));
    EXPECT_TRUE(IsWGS84CRS(9755, ""));
    EXPECT_TRUE(IsWGS84CRS(0, "wgs 84"));
    // One digit in brackets is tolerated after the name, but two digits or a realization tag are
    // not. A leading space also defeats the match, so the name is not trimmed first.
    EXPECT_TRUE(IsWGS84CRS(0, "WGS84 (9)"));
    EXPECT_TRUE(IsWGS84CRS(0, "WGS\\84"));
    EXPECT_TRUE(IsWGS84CRS(0, "wgs_84 (0)"));
    EXPECT_FALSE(IsWGS84CRS(0, " WGS 84"));
    EXPECT_FALSE(IsWGS84CRS(0, "WGS 84 (10)"));
    EXPECT_FALSE(IsWGS84CRS(0, "WGS 84 (G1762)"));
    EXPECT_FALSE(IsWGS84CRS(0, "WGS 84 / UTM zone 31N"));
    EXPECT_TRUE(IsWGS84Geographic2DCode(8888));
    EXPECT_FALSE(IsWGS84Geographic2DCode(4979));
    EXPECT_TRUE(IsWGS84Geographic3DCode(7816));
}

TEST(EPSGUtils, DefaultParameterUnits) {
    // Pairs of parameter code and expected unit code. A unit of 0 means that no default is known,
    // as for 8700 and for parameter 0.
    const std::pair<int, int> cases[] = {
        {8801, 9108}, {8805, 9201}, {8611, 9202}, {8609, 9104}, {8740, 9102}, {8700, 0},
        {8813, 9107}, {8806, 9001}, {8733, 1024}, {1030, 9203}, {8640, 9203}, {8830, 9108},
        {8655, 9001}, {8616, 9104}, {8663, 9201}, {0, 0},
    };
    for (const auto& [parameter, unit] : cases) {
        EXPECT_EQ(GetDefaultParameterUOM(parameter), unit) << parameter;
    }
}

TEST(EPSGUtils, ParameterAndMethodClasses) {
    EXPECT_TRUE(IsLatitudeParameter(8828));
    EXPECT_FALSE(IsLatitudeParameter(8802));
    EXPECT_TRUE(IsLongitudeParameter(8830));
    EXPECT_FALSE(IsLongitudeParameter(8801));
    EXPECT_TRUE(IsPolynomialMethod(9651));
    EXPECT_FALSE(IsPolynomialMethod(9650));
}

TEST(EPSGUtils, UTMZoneTextIsWhatFollowsTheMatch) {
    // The search ignores case and may match in the middle of a name, but the returned text keeps
    // its own case. Without a match the result is empty.
    EXPECT_EQ(GetUTMZoneText("UTM zone 31N"), "31N");
    EXPECT_EQ(GetUTMZoneText("WGS 84 / UTM zone 31N"), "31N");
    EXPECT_EQ(GetUTMZoneText("utm ZONE 5S"), "5S");
    EXPECT_EQ(GetUTMZoneText("Transverse Mercator"), "");
    EXPECT_EQ(GetUTMZoneText(""), "");
}

TEST(EPSGUtils, CRSResolutionByKind) {
    UOM metre = TestSupport::MakeLength(9001, "", 1.0);
    UOM foot = TestSupport::MakeLength(9002, "", 0.3048);
    CoordAxis axis;
    axis.SetUOM(&metre);
    CoordSys cartesian;
    cartesian.dimension = 2;
    cartesian.SetAxis(1, &axis);
    CoordRefSys projected;
    projected.coord_ref_sys_kind = 6;
    projected.SetCoordSys(&cartesian);

    // The call returns the resolution and also stores matching decimals on the record: 0.01 gives
    // 2 and 0.001 gives 3.
    EXPECT_EQ(GetCRSResolution(&projected, 0.01, {}), 0.01);
    EXPECT_EQ(projected.GetDisplayDecimals(), 2);
    EXPECT_EQ(GetCRSResolution(&projected, 0.001, {}), 0.001);
    EXPECT_EQ(projected.GetDisplayDecimals(), 3);
    // Changing the axis unit to feet leaves the requested 0.01 as it is, so the figure is not
    // converted by the unit factor.
    axis.SetUOM(&foot);
    EXPECT_EQ(GetCRSResolution(&projected, 0.01, {}), 0.01);

    CoordRefSys geographic;
    geographic.coord_ref_sys_kind = 3;
    // Kinds 3 and 7 do not use the requested 0.01: they give 1e-8 with 8 decimals and 0.1 with 1
    // decimal, even with no coordinate system attached.
    EXPECT_DOUBLE_EQ(GetCRSResolution(&geographic, 0.01, {}), 1e-8);
    EXPECT_EQ(geographic.GetDisplayDecimals(), 8);

    CoordRefSys vertical;
    vertical.coord_ref_sys_kind = 7;
    EXPECT_EQ(GetCRSResolution(&vertical, 0.01, {}), 0.1);
    EXPECT_EQ(vertical.GetDisplayDecimals(), 1);

    CoordRefSys engineering;
    engineering.coord_ref_sys_kind = 1;
    engineering.coord_ref_sys_code = 100001;
    EXPECT_EQ(GetCRSResolution(&engineering, 0.01, {}), 0.01);
    CoordOpMethod binGrid;
    binGrid.coord_op_method_code = 9666;
    CoordOpParmVal widthI, widthJ;
    widthI.parameter_code = 8738;
    widthI.parameter_value = 6.25;
    widthJ.parameter_code = 8739;
    widthJ.parameter_value = 12.5;
    CoordOp grid;
    // The operation is tied to the engineering record by its target code, 100001 in both. Before
    // it is supplied the requested 0.01 comes back; with it the result is 0.0001. The null entry
    // ahead of it in the list must be skipped.
    grid.coord_op_type = 1;
    grid.coord_op_method_code = 9666;
    grid.target_crs_code = 100001;
    grid.SetMethod(&binGrid);
    grid.SetParameterValues({&widthI, &widthJ});
    EXPECT_DOUBLE_EQ(GetCRSResolution(&engineering, 0.01, {nullptr, &grid}), 0.0001);
    EXPECT_EQ(engineering.GetDisplayDecimals(), 4);

    CoordRefSys compound;
    compound.coord_ref_sys_kind = 0;
    // A compound record takes its resolution from its horizontal part, here the geographic 1e-8,
    // and receives the 8 decimals itself.
    compound.SetHorizontalCRS(&geographic);
    EXPECT_DOUBLE_EQ(GetCRSResolution(&compound, 0.01, {}), 1e-8);
    EXPECT_EQ(compound.GetDisplayDecimals(), 8);
    EXPECT_EQ(GetCRSResolution(nullptr, 0.01, {}), 0.01);
}

class StorePaths : public TestSupport::FolderTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the subfolder is created beneath the inherited
        // folder.
        FolderTest::SetUp();
        fs::create_directories(folder / "EPSG");
    }
};

TEST_F(StorePaths, ReferenceStoreFallsBackToTheOlderName) {
    // With neither file present the answer is still a path, so getting one back does not prove
    // that the store exists.
    EXPECT_EQ(GetReferenceDBPath(folder.string()), (folder / "EPSG" / "epsg.db").string());
    TestSupport::WriteFile(folder / "EPSG" / "epsg_v10.db", "v10");
    EXPECT_EQ(GetReferenceDBPath(folder.string()), (folder / "EPSG" / "epsg_v10.db").string());
}

TEST_F(StorePaths, OlderUserStoreIsCarriedForwardOnce) {
    const fs::path current = folder / "EPSG" / "epsg_user_v10.db";
    // Asking for the path creates nothing while there is no older store to copy from.
    EXPECT_EQ(GetUserDBPath(folder.string()), current.string());
    EXPECT_FALSE(fs::exists(current));
    TestSupport::WriteFile(folder / "EPSG" / "epsg_user.db", "old");
    EXPECT_EQ(GetUserDBPath(folder.string()), current.string());
    EXPECT_EQ(TestSupport::ReadFile(current), "old");
    // Once the current store exists, a further call must not copy over it, or the user's later
    // edits would be lost. The older file stays in place unchanged.
    TestSupport::WriteFile(current, "new");
    GetUserDBPath(folder.string());
    EXPECT_EQ(TestSupport::ReadFile(current), "new");
    EXPECT_EQ(TestSupport::ReadFile(folder / "EPSG" / "epsg_user.db"), "old");
}

TEST_F(StorePaths, GridFileNamesStayInsideTheirFolder) {
    const fs::path nadcon = fs::absolute(folder / "Nadcon");
    EXPECT_EQ(GetNadconFolder(folder.string()), (folder / "Nadcon").string());
    EXPECT_EQ(GetNTv2Folder(folder.string()), (folder / "NTv2").string());
    EXPECT_EQ(GetNadconFilePath(folder.string(), "conus.las"), (nadcon / "conus.las").string());
    // Folders in the given name are dropped, with backslashes counted as separators on every
    // platform, so just the last part is joined to the grid folder.
    EXPECT_EQ(GetNadconFilePath(folder.string(), "C:\\grids\\conus.las"), (nadcon / "conus.las").string());
    EXPECT_EQ(GetNadconFilePath(folder.string(), "../../etc/passwd"), (nadcon / "passwd").string());
}
