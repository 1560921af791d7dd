// The import of a project's CRSs into its geodetic file from the reference
// store the set-up built; skipped when there is none.

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/ProjectParms.h"

#include <gtest/gtest.h>

namespace {

using namespace Domain::EPSG;

class ProjectCRSImportTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }
    bool Import(const Domain::GeodeticParms& geodetic)
    {
        return Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic, lines, error);
    }
    bool Holds(std::int32_t code, bool isCRS)
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), true);
        return isCRS ? store->GetCoordRefSysDAO()->Exists(code) : store->GetCoordOpDAO()->Exists(code);
    }

    // The run's rule finds a chain to WGS 84 from the CRS's datum in the store.
    void ExpectChainToWGS84(std::int32_t code)
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), false);
        EPSG_ModuleData geodetics(code, App::DefaultDatabasesFolder());
        ASSERT_TRUE(geodetics.SetWorkingDB(store.get()));
        ASSERT_TRUE(geodetics.InitialiseCRS()) << geodetics.GetErrorText();
        EXPECT_NE(geodetics.CreateChainToWGS84(false), nullptr) << geodetics.GetErrorText();
    }

    std::vector<std::string> lines;
    std::string error;
};

TEST_F(ProjectCRSImportTest, SurveyCRSOnAnotherDatumBringsItsTransformationToWGS84)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 26917;  // NAD83 / UTM zone 17N
    ASSERT_TRUE(Import(geodetic)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Imported EPSG CRS 26917 into the project's geodetic database");
    EXPECT_EQ(lines[1].rfind("Imported EPSG transformation ", 0), 0u) << lines[1];
    ExpectChainToWGS84(26917);

    // Nothing is missing the second time.
    ASSERT_TRUE(Import(geodetic)) << error;
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProjectCRSImportTest, SecondaryCRSOnAnotherDatumBringsItsTransformationToWGS84)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 32631;  // WGS 84 / UTM zone 31N: no transformation of its own
    geodetic.second_crs_active = true;
    geodetic.selected_crs_code_2 = 26917;  // NAD83 / UTM zone 17N
    ASSERT_TRUE(Import(geodetic)) << error;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("Imported EPSG transformation ", 0), 0u) << lines[2];
    ExpectChainToWGS84(26917);
}

TEST_F(ProjectCRSImportTest, CodeTheReferenceLacksImportsNothing)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    geodetic.second_crs_active = true;
    geodetic.selected_crs_code_2 = 999999;
    EXPECT_FALSE(Import(geodetic));
    EXPECT_EQ(error, "EPSG code 999999 is not in the reference database");
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Holds(23031, true));

    // An inactive secondary CRS is not brought in.
    geodetic.second_crs_active = false;
    geodetic.selected_op_code = 1133;
    ASSERT_TRUE(Import(geodetic)) << error;
    EXPECT_TRUE(Holds(23031, true));
    EXPECT_TRUE(Holds(1133, false));
    EXPECT_FALSE(Holds(999999, true));
}

}  // namespace
