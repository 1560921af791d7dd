// The import of a project's CRSs into its geodetic file from the reference
// store the set-up built; skipped when there is none.

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/ProjectParms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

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
    bool Import(const Domain::GeodeticParms& geodetic, const std::optional<Domain::SurveyArea>& area = Domain::SurveyArea{})
    {
        return Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic, area, lines,
                                         error, &pending);
    }
    // The store's transformations between the base geographic CRS and WGS 84.
    std::vector<std::int32_t> TransformationsToWGS84(std::int32_t code)
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), true);
        EPSG_ModuleData geodetics(code, App::DefaultDatabasesFolder());
        geodetics.DisablePopulate();
        std::vector<std::int32_t> codes;
        if (!geodetics.SetWorkingDB(store.get()))
            return codes;
        (void)geodetics.InitialiseCRS();
        for (const CoordOp* operation : geodetics.GetTransformations())
            if (operation && geodetics.GetBaseGeographicCRS() && geodetics.GetWGS84CRS2D() &&
                ((operation->source_crs_code == geodetics.GetBaseGeographicCRS()->GetCode() &&
                  operation->target_crs_code == geodetics.GetWGS84CRS2D()->GetCode()) ||
                 (operation->target_crs_code == geodetics.GetBaseGeographicCRS()->GetCode() &&
                  operation->source_crs_code == geodetics.GetWGS84CRS2D()->GetCode())))
                codes.push_back(operation->GetCode());
        return codes;
    }
    static Domain::SurveyArea Area(double south, double north, double west, double east)
    {
        Domain::SurveyArea area;
        area.Add(south, west);
        area.Add(north, east);
        return area;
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
    bool pending = false;
};

TEST_F(ProjectCRSImportTest, SurveyCRSOnAnotherDatumBringsItsTransformationToWGS84)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 26917;  // NAD83 / UTM zone 17N
    ASSERT_TRUE(Import(geodetic)) << error;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Imported EPSG CRS 26917 into the project's geodetic database");
    EXPECT_EQ(lines[1].rfind("Transformation to WGS 84 of NAD83 (4269): EPSG ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Imported EPSG transformation ", 0), 0u) << lines[2];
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
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind("Imported EPSG transformation ", 0), 0u) << lines[3];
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

TEST_F(ProjectCRSImportTest, TransformationToWGS84IsTheMostAccurateWhoseAreaHoldsTheSurvey)
{
    struct Case {
        const char* where;
        int crs;
        Domain::SurveyArea area;
        int picked;           // PROJ's choice there
        const char* because;  // the end of the log line
    };
    // The lowest-coded candidates lie elsewhere: 1075 (ED50, Turkey), 1195 (OSGB36, 21 m),
    // 1673 (DHDN, 5 m); the deprecated 1961 and 1999 (ED50 North Sea) are never taken.
    const Case cases[] = {
        {"North Sea", 23031, Area(51.72, 51.74, 2.85, 2.88), 1311,
         "the most accurate of 4 whose area of use holds the survey (latitude 51.72 to 51.74, longitude 2.85 to 2.88)"},
        {"Norfolk", 27700, Area(52.56, 52.58, 0.95, 0.98), 1314, "whose area of use holds the survey"},
        {"German Bight, the BETA2007 grid at hand", 31466, Area(53.68, 53.70, 6.47, 6.50), 15949,
         "whose area of use holds the survey"},
        // Across the eastern edge of 1314's area (1.92 E): its centre decides.
        {"Norfolk coast, across 1.92 E", 27700, Area(52.5, 52.6, 1.8, 2.0), 1314,
         "the most accurate of 2 whose area of use holds the centre of the survey"},
        // No place known: the CRS's own area of use.
        {"no inputs", 27700, Domain::SurveyArea{}, 1314, "the CRS's area of use (latitude 49.75 to 61.01, longitude -9.00 to 2.01)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(PathOf("survey.gpf"));
        Domain::GeodeticParms geodetic;
        geodetic.selected_crs_code = c.crs;
        ASSERT_TRUE(Import(geodetic, c.area)) << error;
        EXPECT_FALSE(pending);
        EXPECT_EQ(TransformationsToWGS84(c.crs), std::vector<std::int32_t>{c.picked});
        std::string pick;
        for (const std::string& line : lines)
            if (line.rfind("Transformation to WGS 84 of ", 0) == 0)
                pick = line;
        EXPECT_NE(pick.find(": EPSG " + std::to_string(c.picked) + " "), std::string::npos) << pick;
        EXPECT_NE(pick.find(c.because), std::string::npos) << pick;
        EXPECT_EQ(lines.back(), "Imported EPSG transformation " + std::to_string(c.picked) +
                                    " into the project's geodetic database");
    }
}

TEST_F(ProjectCRSImportTest, TransformationTheProjectNamesOrItsStoreHoldsIsKept)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    // Without the survey's place the pick waits for it.
    ASSERT_TRUE(Import(geodetic, std::nullopt)) << error;
    EXPECT_TRUE(pending);
    EXPECT_TRUE(TransformationsToWGS84(23031).empty());

    // The project's own choice of the datum's shift stays, wherever the survey lies.
    geodetic.selected_op_wgs84_output_code = 1133;
    ASSERT_TRUE(Import(geodetic, Area(51.72, 51.74, 2.85, 2.88))) << error;
    EXPECT_FALSE(pending);
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1133});
    geodetic.selected_op_wgs84_output_code = 0;
    ASSERT_TRUE(Import(geodetic, Area(51.72, 51.74, 2.85, 2.88))) << error;
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1133});
}

TEST_F(ProjectCRSImportTest, SecondaryDatumGetsItsOwnTransformationBesideTheSurveyDatumsWay)
{
    // ETRS89 is reached from ED50 by the secondary CRS's operation (1588), and so
    // from WGS 84 through ED50's shift: its files would lie that shift off.
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    geodetic.second_crs_active = true;
    geodetic.selected_crs_code_2 = 25831;
    geodetic.selected_op_code = 1588;
    ASSERT_TRUE(Import(geodetic, Area(51.72, 51.74, 2.85, 2.88))) << error;
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1311});
    EXPECT_EQ(TransformationsToWGS84(25831), std::vector<std::int32_t>{1149});
}

TEST(SurveyAreaTest, SurveyAcrossTheAntimeridianSpansItsNarrowSide)
{
    Domain::SurveyArea area;
    EXPECT_FALSE(area.IsKnown());
    area.Add(-44.1, 179.8);
    area.Add(-43.9, -179.7);
    area.Add(std::nan(""), 0.0);  // a position without latitude and longitude counts not
    ASSERT_TRUE(area.IsKnown());
    EXPECT_EQ(area.West(), 179.8);
    EXPECT_EQ(area.East(), -179.7);
    EXPECT_EQ(area.Text(), "latitude -44.10 to -43.90, longitude 179.80 to -179.70");

    Domain::SurveyArea plain;
    plain.Add(51.72, 2.85);
    plain.Add(51.74, 2.88);
    EXPECT_EQ(plain.West(), 2.85);
    EXPECT_EQ(plain.East(), 2.88);
}

}  // namespace
