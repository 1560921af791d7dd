// The secondary-CRS pass of a run on a copy of the 3D example: the run
// resolves the project's secondary CRS on its own store and converts the
// inputs with that chain, or warns and writes nothing in the secondary CRS.

#include "app/tests/TestSupport.h"
#include "domain/epsg/crs/Importer.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/crs/MultiCRSSelectionEPSGParms.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotOutputStage.h"
#include "domain/preplot/compute/PreplotProcess.h"
#include "domain/preplot/compute/PreplotThreadProcess.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <gtest/gtest.h>

#include "app/AppTypes.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Domain::EPSG;

class NoOutput : public Domain::PreplotOutputStage {
public:
    void WriteFiles() override {}
    void Abort() override {}
};

// What each pass that reached the output stage held.
struct Pass {
    bool secondary = false;
    std::int32_t crs = 0;
    NodeVec surveyNodes;
    double lineDirection = 0.0;  // degrees
    double originE = 0.0;        // the bin grid origin
    double originN = 0.0;
    Domain::BinGridExtent extent;
};

class SecondaryCRSRunTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store at " << ProjectFixture::ReferenceStorePath();
        std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/survey3d", folder,
                              std::filesystem::copy_options::recursive);
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(PathOf("survey3d.kvprj"), project)) << manager.GetErrorText();
        project.geometry.polyfile_parms.data_file_path = PathOf("Input/survey_polygon.csv");
        Domain::SetPreplotOutputStageMaker([this](Domain::PreplotProcess& process) {
            const Domain::PreplotData& data = process.GetData();
            passes.push_back({data.project.is_secondary_crs_pass, data.GetPassCRSCode(), data.surveyPolygon.nodes,
                              data.project.geometry.line_direction, data.project.bin_grid.origin_E,
                              data.project.bin_grid.origin_N, data.binGridExtent});
            return std::make_unique<NoOutput>();
        });
    }
    void TearDown() override
    {
        Domain::SetPreplotOutputStageMaker(nullptr);
        TestSupport::FolderTest::TearDown();
    }

    void Import(std::int32_t code, EntityType type)
    {
        auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), folder.string());
        auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
        Importer importer(reference.get(), working.get());
        ASSERT_EQ(importer.Import(code, type), code) << importer.GetLastError();
    }

    std::unique_ptr<Domain::PreplotThreadProcess> Run()
    {
        Domain::PreplotThreadProcessParms parms;
        parms.databasesFolder = folder.string();
        parms.preplotDBPath = project.GetPreplotDBPath();
        auto run = std::make_unique<Domain::PreplotThreadProcess>(project, parms, nullptr);
        if (run->HasErrors())
            return run;
        run->Start();
        if (!run->IsFinished())
            run->Step();
        run->Finish();
        return run;
    }

    // A run with the secondary CRS and transformation that must go through
    // without an error, and without a warning but the one that the converted
    // inputs leave the secondary CRS's area of use (a survey at 2.9 E in UTM
    // zone 32N, whose area begins at 6 E).
    std::unique_ptr<Domain::PreplotThreadProcess> RunWithSecondaryCRS(int code, int transformation)
    {
        project.geodetic.second_crs_active = true;
        project.geodetic.selected_crs_code_2 = code;
        project.geodetic.selected_op_code = transformation;
        auto run = Run();
        EXPECT_FALSE(run->HasErrors()) << run->GetErrorText();
        for (const std::string& warning : run->GetWarnings())
            EXPECT_NE(warning.find(" outside the area of use of the secondary CRS "), std::string::npos) << warning;
        return run;
    }
    // The secondary pass's survey polygon is the survey pass's converted by the
    // chain (within 1 mm), each node moved by more than minimumMove metres.
    void ExpectSecondaryPolygonConverted(CustomConcatenatedOperation& chain, double minimumMove)
    {
        ASSERT_EQ(passes.size(), 2u);
        const NodeVec& survey = passes[0].surveyNodes;
        const NodeVec& secondary = passes[1].surveyNodes;
        ASSERT_EQ(secondary.size(), survey.size());
        ASSERT_GE(survey.size(), 3u);
        for (std::size_t i = 0; i < survey.size(); ++i) {
            double latitude = 0.0, longitude = 0.0, E = survey[i].E, N = survey[i].N;
            ASSERT_TRUE(chain.Convert(latitude, longitude, E, N));
            EXPECT_NEAR(secondary[i].E, E, 0.001) << i;
            EXPECT_NEAR(secondary[i].N, N, 0.001) << i;
            EXPECT_GT(std::hypot(secondary[i].E - survey[i].E, secondary[i].N - survey[i].N), minimumMove) << i;
        }
    }

    Domain::KorvatelProject project;
    std::vector<Pass> passes;
};

TEST_F(SecondaryCRSRunTest, SecondaryPassConvertsTheSurveyPolygonWithTheProjectsTransformation)
{
    Import(23031, EntityType::CoordRefSys);
    Import(1133, EntityType::CoordOp);
    auto run = RunWithSecondaryCRS(23031, 1133);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_FALSE(passes[0].secondary);
    EXPECT_EQ(passes[0].crs, 32631);
    EXPECT_TRUE(passes[1].secondary);
    EXPECT_EQ(passes[1].crs, 23031);

    // The chain from the survey CRS to ED50 / UTM zone 31N built directly on the project's store.
    auto store = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    CustomConcatenatedOperation chain(std::vector<CoordOp*>{store->GetCoordOpDAO()->Get(1133)}, store->GetCoordRefSysDAO()->Get(32631),
                                      store->GetCoordRefSysDAO()->Get(23031), folder.string(), false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    // ED50 lies some tens of metres from WGS 84 here: the nodes did move.
    ExpectSecondaryPolygonConverted(chain, 10.0);
    EXPECT_EQ(run->GetSecondaryCRS().conversion, nullptr);  // released when the run finished
}

TEST_F(SecondaryCRSRunTest, SecondaryCodeTheStoreLacksWarnsAndWritesNothingInIt)
{
    struct Case {
        int secondaryCode;
        int operationCode;
        const char* warning;
    };
    // 23031 needs a transformation from WGS 84 that the project does not name.
    const Case cases[] = {
        {23032, 0, "Unable to output secondary CRS: Please select the new CRS."},
        {23031, 0, "Unable to output secondary CRS: Please select the transformation."},
        {23031, 999999, "Unable to output secondary CRS: Please select the transformation."},
    };
    Import(23031, EntityType::CoordRefSys);
    for (const Case& c : cases) {
        passes.clear();
        project.geodetic.second_crs_active = true;
        project.geodetic.selected_crs_code_2 = c.secondaryCode;
        project.geodetic.selected_op_code = c.operationCode;
        auto run = Run();
        EXPECT_FALSE(run->HasErrors()) << run->GetErrorText();
        EXPECT_EQ(run->GetWarnings(), App::StringList{c.warning}) << c.secondaryCode;
        ASSERT_EQ(passes.size(), 1u) << c.secondaryCode;
        EXPECT_FALSE(passes[0].secondary);
    }
}

TEST_F(SecondaryCRSRunTest, SecondaryPassInTheNextZoneConvertsThePolygonAndTurnsTheLinesByTheConvergence)
{
    Import(32632, EntityType::CoordRefSys);
    auto run = RunWithSecondaryCRS(32632, 0);
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_EQ(passes[1].crs, 32632);

    // Both zones share their datum: the program's own converter, nothing between.
    auto store = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    const CoordRefSys* zone31 = store->GetCoordRefSysDAO()->Get(32631);
    const CoordRefSys* zone32 = store->GetCoordRefSysDAO()->Get(32632);
    const CoordRefSys* wgs84 = store->GetCoordRefSysDAO()->Get(4326);
    ASSERT_TRUE(zone31 && zone32 && wgs84);
    CustomConcatenatedOperation chain(std::vector<CoordOp*>{}, zone31, zone32, folder.string(), false);
    ASSERT_FALSE(chain.HasError()) << chain.GetErrorText();
    ExpectSecondaryPolygonConverted(chain, 0.0);

    // The grid convergence of each zone at the bin grid origin, which the
    // program counts from grid north to true north: a grid bearing is the true
    // bearing plus the convergence, so the J axis turns by the difference (the
    // secondary direction is rounded to a tenth of a degree).
    double latitude = 0.0, longitude = 0.0, E = passes[0].originE, N = passes[0].originN;
    ASSERT_TRUE(chain.Convert(latitude, longitude, E, N));
    EXPECT_NEAR(passes[1].originE, E, 0.001);
    EXPECT_NEAR(passes[1].originN, N, 0.001);
    double convergence[2] = {0.0, 0.0};
    int zone = 0;
    for (const CoordRefSys* target : {zone31, zone32}) {
        CustomConcatenatedOperation fromGeographic(std::vector<CoordOp*>{}, wgs84, target, folder.string(), false);
        double lat = latitude, lon = longitude, height = 0.0, gridE = 0.0, gridN = 0.0, scale = 0.0;
        ASSERT_TRUE(fromGeographic.ConvertEx(lat, lon, height, gridE, gridN, convergence[zone], scale));
        ++zone;
    }
    const double expectedTurn = (convergence[1] - convergence[0]) * App::RadToDeg;
    EXPECT_GT(std::fabs(expectedTurn), 4.0);  // zone 32's meridian lies 6 degrees east
    EXPECT_NEAR(passes[1].lineDirection - passes[0].lineDirection, expectedTurn, 0.05 + 1e-9);

    // The same bin grid on the ground: the I and J ranges that place the lines are the survey pass's.
    for (const auto& [secondaryValue, surveyValue] :
         {std::pair{passes[1].extent.i_min, passes[0].extent.i_min}, {passes[1].extent.i_max, passes[0].extent.i_max},
          {passes[1].extent.j_min, passes[0].extent.j_min}, {passes[1].extent.j_max, passes[0].extent.j_max}})
        EXPECT_EQ(secondaryValue, surveyValue);
}

TEST_F(SecondaryCRSRunTest, PointThatFailsToConvertKeepsItsPositionAndFailsThePass)
{
    Import(32632, EntityType::CoordRefSys);
    Domain::PreplotData data(folder.string());
    data.project = project;
    std::string errorText;
    ASSERT_TRUE(data.OpenGeodetics(project.GetGeodeticFilePath(), errorText)) << errorText;
    // 100,000 km east of the central meridian lies outside the projection.
    const NodeVec nodes = {poly_node_struct::Make(491000.0, 5731000.0), poly_node_struct::Make(1e8, 5731000.0),
                           poly_node_struct::Make(492000.0, 5731000.0)};
    data.surveyPolygon.nodes = nodes;

    auto store = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    Domain::MultiCRSSelectionEPSGParms selection;
    selection.conversion = std::make_unique<CustomConcatenatedOperation>(
        std::vector<CoordOp*>{}, store->GetCoordRefSysDAO()->Get(32631), store->GetCoordRefSysDAO()->Get(32632),
        folder.string(), false);
    ASSERT_FALSE(selection.conversion->HasError()) << selection.conversion->GetErrorText();

    Domain::PreplotProcess process("Survey", &data, nullptr, nullptr);
    EXPECT_FALSE(process.ConvertInputs(selection));
    ASSERT_EQ(process.GetErrors().size(), 1u);
    EXPECT_EQ(process.GetErrors()[0].rfind("Cannot convert 1 input point into the secondary CRS; the first at "
                                           "100000000.00, 5731000.00",
                                           0),
              0u)
        << process.GetErrorText();
    const NodeVec& converted = data.surveyPolygon.nodes;
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[1].E, nodes[1].E);
    EXPECT_EQ(converted[1].N, nodes[1].N);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_LT(converted[i].E, 100000.0) << i;  // zone 32 lies east: its eastings here are small
        EXPECT_GT(converted[i].N, 5700000.0) << i;
    }
}

TEST_F(SecondaryCRSRunTest, CentresOnlyTheSurveyTypesThatUseThemAreConverted)
{
    Import(32632, EntityType::CoordRefSys);
    auto store = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    // 100,000 km east of the central meridian: no conversion reaches it.
    const double far = 1e8;
    struct Case {
        int surveyType;
        bool startConverted;  // spiral_E0, spiral_N0
        bool endConverted;    // spiral_E1, spiral_N1
    };
    const Case cases[] = {{Domain::SurveyType::ThreeD, false, false},   {Domain::SurveyType::TwoD, false, false},
                          {Domain::SurveyType::OBN, false, false},      {Domain::SurveyType::ThreeDSegmented, false, false},
                          {Domain::SurveyType::Spiral, true, false},    {Domain::SurveyType::Circle, true, false},
                          {Domain::SurveyType::Coil, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surveyType);
        Domain::PreplotData data(folder.string());
        data.project = project;
        data.project.general.survey_type = c.surveyType;
        std::string errorText;
        ASSERT_TRUE(data.OpenGeodetics(project.GetGeodeticFilePath(), errorText)) << errorText;
        Domain::GeometryParms& geometry = data.project.geometry;
        // Left at 0, or beyond any grid: what another survey type holds there is never its concern.
        geometry.spiral_E0 = far;
        geometry.spiral_N0 = 5731000.0;
        geometry.spiral_E1 = far;
        geometry.spiral_N1 = 5731000.0;
        data.surveyPolygon.nodes = {poly_node_struct::Make(491000.0, 5731000.0)};

        Domain::MultiCRSSelectionEPSGParms selection;
        selection.conversion = std::make_unique<CustomConcatenatedOperation>(
            std::vector<CoordOp*>{}, store->GetCoordRefSysDAO()->Get(32631), store->GetCoordRefSysDAO()->Get(32632),
            folder.string(), false);
        Domain::PreplotProcess process("Survey", &data, nullptr, nullptr);
        const int failures = (c.startConverted ? 1 : 0) + (c.endConverted ? 1 : 0);
        EXPECT_EQ(process.ConvertInputs(selection), failures == 0) << process.GetErrorText();
        if (failures > 0)
            EXPECT_EQ(process.GetErrors().at(0).rfind("Cannot convert " + std::to_string(failures) + " input point", 0),
                      0u)
                << process.GetErrorText();
        // The polygon node is converted whatever the centres hold.
        EXPECT_LT(data.surveyPolygon.nodes.at(0).E, 100000.0);
        EXPECT_EQ(geometry.spiral_E0, far);
        EXPECT_EQ(geometry.spiral_E1, far);
    }
    // A centre within reach is converted where the survey type uses it.
    Domain::PreplotData data(folder.string());
    data.project = project;
    data.project.general.survey_type = Domain::SurveyType::Coil;
    std::string errorText;
    ASSERT_TRUE(data.OpenGeodetics(project.GetGeodeticFilePath(), errorText)) << errorText;
    data.project.geometry.spiral_E0 = 491000.0;
    data.project.geometry.spiral_N0 = 5731000.0;
    data.project.geometry.spiral_E1 = 492000.0;
    data.project.geometry.spiral_N1 = 5731000.0;
    Domain::MultiCRSSelectionEPSGParms selection;
    selection.conversion = std::make_unique<CustomConcatenatedOperation>(
        std::vector<CoordOp*>{}, store->GetCoordRefSysDAO()->Get(32631), store->GetCoordRefSysDAO()->Get(32632),
        folder.string(), false);
    Domain::PreplotProcess process("Survey", &data, nullptr, nullptr);
    EXPECT_TRUE(process.ConvertInputs(selection)) << process.GetErrorText();
    EXPECT_LT(data.project.geometry.spiral_E0, 100000.0);
    EXPECT_LT(data.project.geometry.spiral_E1, 100000.0);
}

}  // namespace
