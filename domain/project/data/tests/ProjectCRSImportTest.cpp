// The import of a project's CRSs into its geodetic file from the reference
// store the set-up built; skipped when there is none.

#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/TransformationPick_EPSG_DAO.h"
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
    // The run's pick for the CRS's base geographic CRS; 0 when none.
    std::int32_t PickOf(std::int32_t crsCode)
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), true);
        const CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(crsCode);
        return crs ? TransformationPick_EPSG_DAO(*store).GetPick(crs->base_crs_code) : 0;
    }
    // What the files use: the module data's stored operation to WGS 84.
    std::int32_t StoredTransformationToWGS84(std::int32_t crsCode)
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), true);
        EPSG_ModuleData geodetics(crsCode, App::DefaultDatabasesFolder());
        geodetics.DisablePopulate();
        if (!geodetics.SetWorkingDB(store.get()))
            return 0;
        (void)geodetics.InitialiseCRS();
        const CoordOp* operation = geodetics.FindTransformationToWGS84();
        return operation ? operation->GetCode() : 0;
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
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Imported EPSG CRS 26917 into the project's geodetic database");
    EXPECT_EQ(lines[1], "Imported EPSG transformation 1188 into the project's geodetic database");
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
    // A user code could only have been in the project's own store, which the text names.
    EXPECT_EQ(error.rfind("User code 999999 is not in the project's geodetic database (", 0), 0u) << error;
    EXPECT_NE(error.find(".gpf); user codes are not in the reference database: choose the CRS again on the "
                         "Geodetic page or copy it in with the CRS Manager"),
              std::string::npos)
        << error;
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Holds(23031, true));
    // An EPSG code missing from both stores.
    geodetic.selected_crs_code_2 = 32799;
    EXPECT_FALSE(Import(geodetic));
    EXPECT_EQ(error.rfind("EPSG code 32799 is not in the project's geodetic database (", 0), 0u) << error;
    EXPECT_NE(error.find(".gpf) nor in the reference database"), std::string::npos) << error;

    // An inactive secondary CRS is not brought in.
    geodetic.second_crs_active = false;
    geodetic.selected_op_code = 1133;
    ASSERT_TRUE(Import(geodetic)) << error;
    EXPECT_TRUE(Holds(23031, true));
    EXPECT_TRUE(Holds(1133, false));
    EXPECT_FALSE(Holds(999999, true));
}

TEST_F(ProjectCRSImportTest, TransformationToWGS84IsTheOnePROJRanksFirstForTheSurveysBox)
{
    struct Case {
        const char* where;
        int crs;
        Domain::SurveyArea area;
        int picked;           // PROJ 9's first for the box (projinfo --spatial-test intersects)
        const char* because;  // the end of the log line
    };
    // The first candidates by code lie elsewhere or rank lower: ED50's 1075
    // (Turkey) and 1311 (UK sector, 1 m like the Norwegian 1613); 1631
    // (Balearic Islands, 1.5 m like 1633); Camacupa's 1324, superseded by
    // 1327; OSGB36's 1195 (21 m); DHDN's 1673 (5 m). The deprecated 1961 and
    // 1999 (ED50 North Sea) are never taken.
    const Case cases[] = {
        {"Norwegian sector, 1 m like the UK sector's", 23032, Area(59.98, 60.02, 2.94, 3.06), 1613,
         "accuracy 1 m, the first of 3 whose area of use meets the survey (latitude 59.98 to 60.02, longitude 2.94 "
         "to 3.06), in PROJ's order"},
        {"across the UK/Norway median line", 23031, Area(59.97, 60.03, 1.58, 2.12), 1613,
         "the first of 4 whose area of use meets the survey"},
        {"UK sector", 23031, Area(51.72, 51.74, 2.85, 2.88), 1311,
         "the first of 4 whose area of use meets the survey"},
        {"Gulf of Valencia, 1.5 m like the Balearic Islands'", 23031, Area(40.10, 40.12, 1.50, 1.53), 1633,
         "accuracy 1.5 m, the first of 4 whose area of use meets the survey"},
        {"off Egypt, far from the North Sea", 23035, Area(31.51, 31.90, 26.90, 26.93), 1137,
         "accuracy 13 m, the first of 2 whose area of use meets the survey"},
        {"off Angola, 1324 superseded", 22092, Area(-7.52, -7.48, 11.57, 11.63), 1327,
         "accuracy 5 m, the first of 2 whose area of use meets the survey"},
        {"Norfolk", 27700, Area(52.56, 52.58, 0.95, 0.98), 1314, "the first of 4 whose area of use meets the survey"},
        // Across the eastern edge of 1314's area (1.92 E): the larger overlap first.
        {"Norfolk coast, across 1.92 E", 27700, Area(52.5, 52.6, 1.8, 2.0), 1314, "whose area of use meets the survey"},
        {"German Bight, the BETA2007 grid at hand, northing first", 31466, Area(53.68, 53.70, 6.45, 6.49), 15949,
         "accuracy 1 m, the first of 2 whose area of use meets the survey"},
        {"Texas, in feet", 2278, Area(29.38, 29.41, -95.77, -95.72), 1188,
         "accuracy 4 m, the only one whose area of use meets the survey"},
        {"off Greenwich, NTF (Paris) through its concatenated operation", 27572, Area(43.7, 43.8, 2.3, 2.4), 8094,
         "accuracy 2 m, the only one whose area of use meets the survey"},
        // No place known: the CRS's own area of use.
        {"no inputs", 27700, Domain::SurveyArea{}, 1314,
         "meets the CRS's area of use (latitude 49.75 to 61.01, longitude -9.00 to 2.01)"},
        // No area of use reaches the survey: the nearest, and a warning.
        {"Atlantic off Morocco, no ED50 area there", 23029, Area(29.76, 29.79, -13.14, -13.11), 15964,
         "accuracy 5 m, the nearest of 33, whose area of use lies 569 km from the survey (latitude 29.76 to 29.79, "
         "longitude -13.14 to -13.11); no area of use reaches it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(PathOf("survey.gpf"));
        Domain::GeodeticParms geodetic;
        geodetic.selected_crs_code = c.crs;
        Domain::ProjectCRSImportOutcome outcome;
        ASSERT_TRUE(Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic, c.area,
                                              outcome))
            << outcome.errorText;
        EXPECT_FALSE(outcome.pickPending);
        EXPECT_EQ(TransformationsToWGS84(c.crs), std::vector<std::int32_t>{c.picked});
        ASSERT_EQ(outcome.reportLines.size(), 1u);
        const std::string& pick = outcome.reportLines.front();
        EXPECT_NE(pick.find(": EPSG " + std::to_string(c.picked) + " "), std::string::npos) << pick;
        EXPECT_NE(pick.find(", picked for the survey CRS: "), std::string::npos) << pick;
        EXPECT_NE(pick.find(c.because), std::string::npos) << pick;
        ASSERT_GE(outcome.logLines.size(), 2u);
        EXPECT_EQ(outcome.logLines.back(), "Imported EPSG transformation " + std::to_string(c.picked) +
                                               " into the project's geodetic database");
        EXPECT_EQ(PickOf(c.crs), c.picked);
        const bool faraway = c.picked == 15964;
        ASSERT_EQ(outcome.warnings.size(), faraway ? 1u : 0u);
        if (faraway)
            EXPECT_EQ(outcome.warnings.front(), "No transformation to WGS 84 of ED50 (4230) has an area of use that "
                                                "reaches the survey (latitude 29.76 to 29.79, longitude -13.14 to "
                                                "-13.11): the run takes the nearest, EPSG 15964 ED50 to WGS 84 (42), "
                                                "whose area of use lies 569 km away");
    }
}

TEST_F(ProjectCRSImportTest, PickIsMadeAgainWhenTheSurveyMovesAndToldAtEveryImport)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    Domain::ProjectCRSImportOutcome outcome;
    const auto import = [&](const Domain::SurveyArea& area) {
        return Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic, area,
                                         outcome);
    };
    ASSERT_TRUE(import(Area(51.72, 51.74, 2.85, 2.88))) << outcome.errorText;
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1311});
    // An import that does not know the place yet asks for one that does: the pick is to be checked.
    ASSERT_TRUE(Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic,
                                          std::nullopt, outcome));
    EXPECT_TRUE(outcome.pickPending);
    EXPECT_TRUE(outcome.reportLines.empty());

    // The same place again: nothing changes, the line still says which and why.
    ASSERT_TRUE(import(Area(51.72, 51.74, 2.85, 2.88))) << outcome.errorText;
    EXPECT_FALSE(outcome.changed);
    EXPECT_TRUE(outcome.logLines.empty());
    ASSERT_EQ(outcome.reportLines.size(), 1u);
    EXPECT_EQ(outcome.reportLines[0],
              "Transformation to WGS 84 of ED50 (4230): EPSG 1311 ED50 to WGS 84 (18), picked for the survey CRS: "
              "accuracy 1 m, the first of 4 whose area of use meets the survey (latitude 51.72 to 51.74, longitude "
              "2.85 to 2.88), in PROJ's order");

    // Moved to the Gulf of Valencia: the North Sea's shift is replaced, and goes.
    ASSERT_TRUE(import(Area(40.10, 40.12, 1.50, 1.53))) << outcome.errorText;
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1633});
    EXPECT_FALSE(Holds(1311, false));
    EXPECT_EQ(PickOf(23031), 1633);
    ASSERT_FALSE(outcome.logLines.empty());
    EXPECT_EQ(outcome.logLines.front(),
              "Transformation to WGS 84 of ED50 (4230) picked again for where the survey lies now: EPSG 1633 ED50 to "
              "WGS 84 (28) in place of EPSG 1311 ED50 to WGS 84 (18)");
    EXPECT_EQ(outcome.logLines.back(), "Removed EPSG 1311 ED50 to WGS 84 (18) from the project's geodetic database");
    ASSERT_EQ(outcome.reportLines.size(), 1u);
    EXPECT_NE(outcome.reportLines[0].find("EPSG 1633 ED50 to WGS 84 (28), picked for the survey CRS: accuracy 1.5 m"),
              std::string::npos);

    // Another CRS of the datum over the Norwegian sector: picked again too.
    geodetic.selected_crs_code = 23032;
    ASSERT_TRUE(import(Area(59.98, 60.02, 2.94, 3.06))) << outcome.errorText;
    EXPECT_EQ(TransformationsToWGS84(23032), std::vector<std::int32_t>{1613});
}

TEST_F(ProjectCRSImportTest, TransformationTheUserChoseIsKeptAndToldAsChosen)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    geodetic.second_crs_active = true;
    geodetic.selected_crs_code_2 = 23032;  // the same datum: one line for both
    Domain::ProjectCRSImportOutcome outcome;
    const auto import = [&](const std::optional<Domain::SurveyArea>& area) {
        return Domain::ImportProjectCRSs(PathOf("survey.gpf"), App::DefaultDatabasesFolder(), geodetic, area,
                                         outcome);
    };
    ASSERT_TRUE(import(Area(51.72, 51.74, 2.85, 2.88))) << outcome.errorText;
    EXPECT_EQ(PickOf(23031), 1311);
    ASSERT_EQ(outcome.reportLines.size(), 1u);
    EXPECT_NE(outcome.reportLines[0].find(", picked for the survey and secondary CRSs: "), std::string::npos);

    // Named on the Geodetic page: the user's now, wherever the survey lies; the
    // run's mark on it goes.
    geodetic.apply_wgs84_trans = true;
    geodetic.selected_op_wgs84_input_code = 1311;
    geodetic.selected_op_wgs84_output_code = 1311;
    ASSERT_TRUE(import(Area(40.10, 40.12, 1.50, 1.53))) << outcome.errorText;
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1311});
    EXPECT_EQ(PickOf(23031), 0);
    ASSERT_EQ(outcome.reportLines.size(), 1u);
    EXPECT_EQ(outcome.reportLines[0],
              "Transformation to WGS 84 of ED50 (4230): EPSG 1311 ED50 to WGS 84 (18), chosen for the survey and "
              "secondary CRSs on the Geodetic page (Input CRS <--> WGS84:)");

    // No longer named: still the user's (no run picked it), and PROJ's first is named beside it.
    geodetic = Domain::GeodeticParms{};
    geodetic.selected_crs_code = 23031;
    ASSERT_TRUE(import(Area(40.10, 40.12, 1.50, 1.53))) << outcome.errorText;
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1311});
    ASSERT_EQ(outcome.reportLines.size(), 1u);
    EXPECT_EQ(outcome.reportLines[0],
              "Transformation to WGS 84 of ED50 (4230): EPSG 1311 ED50 to WGS 84 (18), chosen for the survey CRS: "
              "the project's geodetic file holds it and no run picked it; PROJ ranks EPSG 1633 ED50 to WGS 84 (28) "
              "first for the survey (latitude 40.10 to 40.12, longitude 1.50 to 1.53)");
    EXPECT_FALSE(outcome.changed);
}

TEST_F(ProjectCRSImportTest, RunsPickBesideTheUsersOwnGoes)
{
    Domain::GeodeticParms geodetic;
    geodetic.selected_crs_code = 23031;
    ASSERT_TRUE(Import(geodetic, Area(51.72, 51.74, 2.85, 2.88))) << error;
    EXPECT_EQ(PickOf(23031), 1311);
    // The user copies another one in (the CRS manager's Copy Data): it is used at once.
    {
        auto store = EPSG_DB::OpenWorking(PathOf("survey.gpf"), folder.string(), false);
        auto reference = EPSG_DB::OpenReferenceStore(App::DefaultDatabasesFolder());
        ASSERT_EQ(Importer(reference.get(), store.get()).Import(1133, EntityType::CoordOp), 1133);
    }
    EXPECT_EQ(StoredTransformationToWGS84(23031), 1133);
    // The next import takes the run's own out.
    ASSERT_TRUE(Import(geodetic, Area(51.72, 51.74, 2.85, 2.88))) << error;
    EXPECT_EQ(TransformationsToWGS84(23031), std::vector<std::int32_t>{1133});
    EXPECT_EQ(PickOf(23031), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Removed EPSG 1311 ED50 to WGS 84 (18), picked by an earlier run, from the project's geodetic "
                        "database: EPSG 1133 ED50 to WGS 84 (1) is the project's own");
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
