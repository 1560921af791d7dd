/*
 * Tests how a model sets up its bin grid in the working geodetic store and converts through it.
 * The fixture describes a 10 km square survey with 25 m by 12.5 m bins at 30 degrees, and most of
 * its tests adjust the project, open a model on the store and look at the records, the extents and
 * the converted points. Opening again, importing a transformation or failing to open must leave
 * one consistent set-up or none. The BinGridExtentTest cases need no store and check the
 * arithmetic on a bare CommonModuleData.
 */
#include "domain/project/data/ModuleData.h"

#include "app/SeriesStats.h"
#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EntityRecords.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "domain/project/data/ProjectChecker.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "app/DomainRecords.h"
#include "graphics/dxf/CoastlineParms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Domain::CommonModuleData;
using Domain::ModuleData;
using namespace Domain::EPSG;

// What a filter number selects depends on the DAO it goes to: 14 is used with the operation DAO
// and 6 with the CRS DAO.
std::vector<EntitySummary> Summaries(EPSG_DAO* dao, int filter)
{
    std::vector<EntitySummary> list;
    dao->GetSummaries(list, SimpleFilter(filter));
    return list;
}

// Compared whole with the checker's errors, so it has to follow their wording exactly. The test
// that expects a count of 0 would still pass after a change of wording; the one that expects 1
// would fail and show it.
const std::string IncompleteBinGrid = "Geodetic: bin grid CRS or transformation incomplete";

class BinGridSetupTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or a fatal failure inside MakeWorkingStore returns from that function alone, so
        // it has to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        project.geometry.line_direction = 30.0;
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
    }

    // The set-up happens inside this call, so a test changes the project first and opens
    // afterwards. A second call in the same test works on the same store file, with whatever the
    // first model left in it.
    std::unique_ptr<ModuleData> Open()
    {
        auto model = std::make_unique<ModuleData>(folder.string());
        model->SetProject(project);
        return model;
    }

    // The bin grid transformations and the engineering CRSs of the model's store.
    static std::vector<EntitySummary> Transformations(ModuleData& model)
    {
        return Summaries(model.workingStore->GetCoordOpDAO(), 14);
    }
    static std::vector<EntitySummary> EngineeringCRSs(ModuleData& model)
    {
        return Summaries(model.workingStore->GetCoordRefSysDAO(), 6);
    }
};

TEST_F(BinGridSetupTest, CreatesTheBinGridTransformationOfTheSurveyCRS)
{
    auto model = Open();
    ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
    std::string message;
    EXPECT_TRUE(model->CheckGeodetics(message)) << message;

    ASSERT_TRUE(model->workingStore->GetDatumDAO()->Exists(42000));
    const std::vector<EntitySummary> transformations = Transformations(*model);
    ASSERT_EQ(transformations.size(), 1u);
    EXPECT_EQ(transformations[0].name, "bin grid transformation");
    const CoordOp* operation = model->binGridTransformation;
    ASSERT_NE(operation, nullptr);
    // The model's own transformation runs from the survey CRS to the bin grid CRS. The reverse
    // direction has a test of its own below.
    EXPECT_EQ(operation->source_crs_code, 32631);
    EXPECT_EQ(operation->coord_op_method_code, 9666);
    ASSERT_NE(model->binGridCRS, nullptr);
    EXPECT_EQ(model->binGridCRS->GetName(), "bin grid CRS");
    EXPECT_EQ(operation->target_crs_code, model->binGridCRS->GetCode());

    const Domain::BinGridParms parms = model->GetBinGridTransformationParms();
    EXPECT_EQ(parms.binWidthI, 25.0);
    EXPECT_EQ(parms.binWidthJ, 12.5);
    // With the default grid method the J axis follows the line direction, hence 30 degrees.
    EXPECT_DOUBLE_EQ(parms.bearingJ, 30.0);
    EXPECT_EQ(model->GetGridUnitName(), "metre");
    EXPECT_TRUE(model->IsMetricGrid());
    App::KorvatelProjectChecker checker;
    // The fixture fills in just part of a project, so the checker may report other sections; the
    // count below looks for the bin grid message alone.
    checker.CheckProject(*model);
    const App::StringList checks = checker.GetErrors();
    EXPECT_EQ(std::count(checks.begin(), checks.end(), IncompleteBinGrid), 0);

    // Opening again finds the transformation and makes no second one.
    model->OpenGeodeticDB();
    EXPECT_EQ(Transformations(*model).size(), 1u);
    EXPECT_EQ(EngineeringCRSs(*model).size(), 1u);

    // The computed parameters are in the file, not only in the model's records.
    const Domain::BinGridParms computed = model->GetBinGridTransformationParms();
    EXPECT_EQ(computed.originE, model->project.bin_grid.origin_E);
    // The parameters were copied out above, as the model and its records go here. The file is then
    // opened by a new store, so what is read next can have come from the file alone.
    model.reset();
    auto store = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), true);
    const std::vector<EntitySummary> stored = Summaries(store->GetCoordOpDAO(), 14);
    ASSERT_EQ(stored.size(), 1u);
    const CoordOp* read = store->GetCoordOpDAO()->Get(stored[0].code);
    ASSERT_NE(read, nullptr);
    // Compared exactly: the stored numbers have to come back without loss, or the grid would shift
    // a little with each reopening.
    EXPECT_EQ(read->GetBinGridParameters().originE, computed.originE);
    EXPECT_EQ(read->GetBinGridParameters().originN, computed.originN);
    EXPECT_EQ(read->GetBinGridParameters().bearingJ, computed.bearingJ);
}

// A new project whose survey CRS was chosen before its polygon: the bin grid was
// computed over no polygon and stays at its default origin 0,0 until the next
// computation (the first run). The survey's extent leaves such a grid out, where its
// corners would stretch it to E 0, N 0; once computed over the polygon, the grid's
// corners count and lie by the survey.
TEST_F(BinGridSetupTest, AGridNotYetComputedOverThePolygonStaysOutOfTheSurveyExtent)
{
    // Cleared before the model is opened, so that the set-up runs without a polygon.
    project.geometry.polyfile_parms = Domain::ExdatParms();
    auto model = Open();
    ASSERT_NE(model->geodetics, nullptr) << model->GetErrorText();
    EXPECT_FALSE(model->IsBinGridSetUp());

    // The polygon chosen afterwards.
    for (const auto& [E, N] : SurveySquare())
        model->surveyPolygon.nodes.push_back(poly_node_struct::Make(E, N));
    // Adding nodes computes nothing by itself, so the grid still counts as not set up.
    EXPECT_FALSE(model->IsBinGridSetUp());
    const extent_struct polygonOnly = model->GetSurveyExtent().GetExtent();
    // Exactly the square. A grid left at its default origin would have pulled Emin and Nmin down
    // to 0.
    EXPECT_EQ(App::FormatExtent(polygonOnly), "Emin=500000.00,Emax=510000.00,Nmin=5600000.00,Nmax=5610000.00");

    // The bin grid computed over it, as the first run does.
    model->ComputeBinGrid();
    // From here the extent takes in the grid's corners as well, so it may grow beyond the polygon
    // but not shrink.
    ASSERT_TRUE(model->IsBinGridSetUp());
    const extent_struct withGrid = model->GetSurveyExtent().GetExtent();
    EXPECT_LE(withGrid.Emin, polygonOnly.Emin);
    EXPECT_GE(withGrid.Emax, polygonOnly.Emax);
    EXPECT_LE(withGrid.Nmin, polygonOnly.Nmin);
    EXPECT_GE(withGrid.Nmax, polygonOnly.Nmax);
    // A grid turned by 30 degrees needs sides of about 13.7 km to hold the 10 km square, and the
    // upright box round that grid is about 18.7 km wide. The limit of 30 km leaves room for whole
    // bins, while a grid still at 0,0 would give more than 5600 km.
    EXPECT_LT(std::max(withGrid.Emax - withGrid.Emin, withGrid.Nmax - withGrid.Nmin), 3 * 10000.0)
        << App::FormatExtent(withGrid);
}

TEST_F(BinGridSetupTest, ConvertsBinGridPointsToTheProjectCRSAndBack)
{
    auto model = Open();
    ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
    // Takes in fractions of a bin, a far point and one before the origin bin, as the conversion is
    // not limited to whole nodes or to the grid's extent.
    const double bins[][2] = {{1.0, 1.0}, {10.5, 20.25}, {250.0, 640.0}, {-3.0, 7.0}};
    for (const auto& bin : bins) {
        double E = 0.0, N = 0.0, I = 0.0, J = 0.0;
        ASSERT_TRUE(model->BinGridToProjected(bin[0], bin[1], E, N));
        ASSERT_TRUE(model->ProjectedToBinGrid(E, N, I, J));
        // Bins are 25 m by 12.5 m: 1 mm is 4e-5 and 8e-5 of a bin.
        EXPECT_NEAR(I, bin[0], 4e-5);
        EXPECT_NEAR(J, bin[1], 8e-5);
        double E2 = 0.0, N2 = 0.0;
        // Converting the result once more tests the other order of the round trip, in metres of
        // the project CRS.
        ASSERT_TRUE(model->BinGridToProjected(I, J, E2, N2));
        EXPECT_NEAR(E2, E, 1e-3);
        EXPECT_NEAR(N2, N, 1e-3);
    }
    // Neighbouring nodes lie one bin width apart in the project CRS.
    double E1 = 0.0, N1 = 0.0, E2 = 0.0, N2 = 0.0, E3 = 0.0, N3 = 0.0;
    ASSERT_TRUE(model->BinGridToProjected(5.0, 5.0, E1, N1));
    ASSERT_TRUE(model->BinGridToProjected(6.0, 5.0, E2, N2));
    ASSERT_TRUE(model->BinGridToProjected(5.0, 6.0, E3, N3));
    EXPECT_NEAR(std::hypot(E2 - E1, N2 - N1), 25.0, 1e-6);
    EXPECT_NEAR(std::hypot(E3 - E1, N3 - N1), 12.5, 1e-6);
}

TEST_F(BinGridSetupTest, AutomaticOriginPutsThePolygonAtTheOriginBinPlusTheOffset)
{
    struct Case {
        int iOffset, jOffset;
        double iMin, jMin;
    };
    // The polygon's lowest bin is the origin bin plus the offset: 1 + 0 = 1 in the first case, 1 +
    // 2 = 3 and 1 + 3 = 4 in the second.
    for (const Case& c : {Case{0, 0, 1.0, 1.0}, Case{2, 3, 3.0, 4.0}}) {
        project.bin_grid.i_offset = c.iOffset;
        project.bin_grid.j_offset = c.jOffset;
        // In the second round the store already holds the transformation of the first, so this
        // also shows that a stored one is brought up to the new offsets.
        auto model = Open();
        EXPECT_NEAR(model->binGridExtent.i_min, c.iMin, 0.011) << c.iOffset;
        EXPECT_NEAR(model->binGridExtent.j_min, c.jMin, 0.011) << c.jOffset;
        EXPECT_EQ(model->iOffset, c.iOffset);
        EXPECT_EQ(model->binGridExtent.origin_i, 1.0);
        // The origin written back into the project is the transformation's.
        EXPECT_EQ(model->GetBinGridTransformationParms().originE, model->project.bin_grid.origin_E);
    }
}

TEST_F(BinGridSetupTest, UsesATransformationStoredFromTheBinGridToTheMap)
{
    auto model = Open();
    double E = 0.0, N = 0.0;
    ASSERT_TRUE(model->BinGridToProjected(5.0, 7.0, E, N));
    // The parameters and the CRS code are copied out while the model's transformation still
    // exists; the next steps delete it from the store.
    const Domain::BinGridParms parms = model->GetBinGridTransformationParms();
    const std::int32_t binGridCode = model->binGridCRS->GetCode();

    // As an exchange file defines it: from the bin grid CRS to the projected CRS.
    EPSG_DB& store = *model->workingStore;
    CRSManager manager;
    // The old operation has to go first, since the test expects to find a single transformation
    // afterwards. The engineering CRS stays, to serve as the source of the new one.
    ASSERT_TRUE(manager.DeleteEntity(store, EntityType::CoordOp, model->binGridTransformation->GetCode()));
    TransformationOptions options;
    options.name = "imported bin grid";
    options.sourceCRS = EntitySource(binGridCode, &store);
    options.targetCRS = EntitySource(32631, &store);
    options.method = EntitySource(9666, &store);
    // Value, unit and parameter code share one index, so the order of both arrays is fixed. For
    // example, index 7 is the J axis bearing, with unit 9102 and parameter 8733 + 7 = 8740.
    const double values[] = {parms.originI, parms.originJ, parms.originE,   parms.originN,    parms.scaleFactor,
                             parms.binWidthI, parms.binWidthJ, parms.bearingJ, parms.incrementI, parms.incrementJ};
    const int units[] = {1024, 1024, 9001, 9001, 9201, 9001, 9001, 9102, 1024, 1024};
    // std::to_string keeps six decimals, so the origin may differ from the computed one in the
    // last digits. This is why the points below are compared within 1 mm and not exactly.
    for (int i = 0; i < 10; ++i)
        options.parameters[8733 + i] = ParmOptions(std::to_string(values[i]), units[i]);
    ASSERT_TRUE(manager.CreateTransformation(store, options)) << manager.GetLastError();

    // Makes the model look at its store again. The local store reference is not used after this
    // call.
    model->OpenGeodeticDB();
    ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
    ASSERT_EQ(Transformations(*model).size(), 1u);
    EXPECT_EQ(model->binGridTransformation->GetName(), "imported bin grid");
    // The CRS already stored is taken up again instead of a new one being made.
    EXPECT_EQ(model->binGridCRS->GetCode(), binGridCode);
    double E2 = 0.0, N2 = 0.0, I = 0.0, J = 0.0;
    // Callers see the same two conversions whichever way the stored transformation runs, so the
    // model has to apply its inverse where needed.
    ASSERT_TRUE(model->BinGridToProjected(5.0, 7.0, E2, N2));
    EXPECT_NEAR(E2, E, 1e-3);
    EXPECT_NEAR(N2, N, 1e-3);
    ASSERT_TRUE(model->ProjectedToBinGrid(E2, N2, I, J));
    EXPECT_NEAR(I, 5.0, 4e-5);
    EXPECT_NEAR(J, 7.0, 8e-5);
}

TEST_F(BinGridSetupTest, KeepsEngineeringCRSsItDidNotMake)
{
    auto model = Open();
    EPSG_DB& store = *model->workingStore;
    CRSManager manager;
    // An engineering CRS like the model's own, on datum 42000, which opening a model puts in the
    // store. It must be told apart by something other than its kind.
    CRSOptions site;
    site.kind = 1;
    site.name = "Site grid";
    site.coordinateSystem = EntitySource(1051, &store);
    site.engineeringDatum = EntitySource(42000, &store);
    ASSERT_TRUE(manager.CreateCRS(store, site)) << manager.GetLastError();

    // Opening has already made a bin grid CRS and a transformation. Making them again has to end
    // with one of each, and with the foreign CRS still there.
    model->CreateBinGridGeodetics();
    EXPECT_FALSE(model->HasErrors()) << model->GetErrorText();
    std::vector<std::string> names;
    for (const EntitySummary& summary : EngineeringCRSs(*model))
        names.push_back(summary.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Site grid", "bin grid CRS"}));
    EXPECT_EQ(Transformations(*model).size(), 1u);
}

TEST_F(BinGridSetupTest, ReopeningReleasesTheOldSetUpFirst)
{
    auto model = Open();
    // Checked for null and then left alone, since reopening releases the object it points to.
    const CoordOp* first = model->binGridTransformation;
    ASSERT_NE(first, nullptr);
    model->OpenGeodeticDB();
    ASSERT_NE(model->geodetics, nullptr);
    // The geodetic data must refer to the store just opened; a pointer to the released one would
    // dangle.
    EXPECT_EQ(model->geodetics->GetWorkingDB(), model->workingStore.get());
    std::string message;
    EXPECT_TRUE(model->CheckGeodetics(message)) << message;
    double E = 0.0, N = 0.0;
    EXPECT_TRUE(model->BinGridToProjected(1.0, 1.0, E, N));

    // A geodetic file that cannot be opened leaves no set-up behind.
    model->project.path = (folder / "missing" / "deeper" / "survey.kvprj").string();
    std::filesystem::create_directories(folder / "missing");
    // A folder takes the place of the geodetic file, so the file cannot be opened although the
    // path exists.
    std::filesystem::create_directories(folder / "missing" / "deeper" / "survey.gpf");
    model->OpenGeodeticDB();
    EXPECT_TRUE(model->HasErrors());
    // Both pointers must be null after the failure, and the conversion must return false instead
    // of working on with the objects of the earlier set-up.
    EXPECT_EQ(model->workingStore, nullptr);
    EXPECT_EQ(model->geodetics, nullptr);
    EXPECT_FALSE(model->BinGridToProjected(1.0, 1.0, E, N));
}

TEST_F(BinGridSetupTest, CoastlineLimitsSurroundTheSurvey)
{
    auto model = Open();
    App::Coastlines::parms_struct parms;
    std::string message;
    ASSERT_TRUE(model->GetCoastlineParmsWithMessage(parms, message)) << message;
    EXPECT_EQ(parms.projection, model->geodetics->GetProjection());
    // UTM 31N round (505000, 5605000): about 3.07 E, 50.6 N, widened by 5 degrees.
    EXPECT_NEAR(parms.limits.Emin, 3.0 - 5.0, 0.1);
    // The square's west edge, E 500000, lies on the central meridian of the zone at 3 E, and 10 km
    // to the east is about 0.14 degrees at this latitude. The limits therefore run from about -2
    // to 8.15 in longitude.
    EXPECT_NEAR(parms.limits.Emax, 3.15 + 5.0, 0.1);
    EXPECT_NEAR(parms.limits.Nmin, 50.56 - 5.0, 0.1);
    EXPECT_NEAR(parms.limits.Nmax, 50.66 + 5.0, 0.1);
    EXPECT_TRUE(model->HasTransformationToWGS84());
}

// A coastline layer keeps converting through the transformation it was given
// when the parameters are asked for again (the map page, a report, a run).
TEST_F(BinGridSetupTest, CoastlineParametersAskedForAgainLeaveEarlierOnesTheirTransformation)
{
    using namespace Domain::EPSG;
    auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), folder.string());
    auto working = EPSG_DB::OpenWorking(project.GetGeodeticFilePath(), folder.string(), false);
    Importer importer(reference.get(), working.get());
    ASSERT_EQ(importer.Import(23031, EntityType::CoordRefSys), 23031) << importer.GetLastError();
    ASSERT_EQ(importer.Import(1133, EntityType::CoordOp), 1133) << importer.GetLastError();
    // Closes the store used for the import before the model opens the same file.
    working.reset();
    // The fixture's usual CRS is already on WGS 84. One on another datum is needed for a
    // transformation that moves the point.
    project.geodetic.selected_crs_code = 23031;
    auto model = Open();
    App::Coastlines::parms_struct first;
    std::string message;
    ASSERT_TRUE(model->GetCoastlineParmsWithMessage(first, message)) << message;
    ASSERT_NE(first.wgs84Transformation, nullptr);
    // TransformInPlace overwrites its arguments, so after the call lat and lon are the reference
    // result, and the later calls start from fresh copies of the input.
    double lat = 50.6 * App::DegToRad, lon = 3.1 * App::DegToRad;
    ASSERT_TRUE(first.wgs84Transformation->TransformInPlace(lat, lon));

    App::Coastlines::parms_struct again;
    ASSERT_TRUE(model->GetCoastlineParms(again));
    ASSERT_NE(again.wgs84Transformation, nullptr);
    double lat1 = 50.6 * App::DegToRad, lon1 = 3.1 * App::DegToRad;
    double lat2 = lat1, lon2 = lon1;
    // Used after the second request on purpose: this would fail if asking again had released or
    // rebuilt the transformation handed out first.
    ASSERT_TRUE(first.wgs84Transformation->TransformInPlace(lat1, lon1));
    ASSERT_TRUE(again.wgs84Transformation->TransformInPlace(lat2, lon2));
    // Exact equality is right here, as the same input goes through the same arithmetic. The last
    // check, a shift of more than 1e-6 radians or about 4 m, rules out a transformation that does
    // nothing.
    EXPECT_EQ(lat1, lat);
    EXPECT_EQ(lon1, lon);
    EXPECT_EQ(lat2, lat);
    EXPECT_EQ(lon2, lon);
    // ED50 lies about 100 m from WGS 84 there.
    EXPECT_GT(std::abs(lon - 3.1 * App::DegToRad), 1e-6);
}

TEST(BinGridExtentTest, ManualExtentRoundsTheLastNodeUpToTheIncrement)
{
    struct Case {
        int originLocation;
        double firstI, lastI;
    };
    // The maximum of 103.2 rounds up to 104, a multiple of the increment 2. With origin location 1
    // both ends lie half an increment further out: 1 - 1 = 0 and 104 + 1 = 105.
    for (const Case& c : {Case{0, 1.0, 104.0}, Case{1, 0.0, 105.0}}) {
        CommonModuleData model("");
        model.project.bin_grid.extent_mode = Domain::BinGridExtentMode::Manual;
        model.project.bin_grid.i_max = 103.2;
        model.project.bin_grid.j_max = 50.0;
        model.project.bin_grid.i_inc = 2.0;
        model.project.bin_grid.j_inc = 2.0;
        model.project.bin_grid.origin_location = c.originLocation;
        Domain::BinGridParms parms;
        parms.originI = 1.0;
        parms.originJ = 1.0;
        model.ComputeBinGridExtent(parms);
        EXPECT_EQ(model.binGridExtent.first_i, c.firstI) << c.originLocation;
        EXPECT_EQ(model.binGridExtent.last_i, c.lastI) << c.originLocation;
        // The origin bin stays at 1 in both cases, even where the first node moves to 0.
        EXPECT_EQ(model.binGridExtent.origin_i, 1.0);
    }
}

TEST(BinGridExtentTest, WithoutAGeodeticSetUpNothingConverts)
{
    CommonModuleData model("");
    double a = 0.0, b = 0.0;
    EXPECT_FALSE(model.GeographicToGrid(0.9, 0.05, a, b));
    EXPECT_FALSE(model.GridToGeographicDegrees(500000.0, 5600000.0, a, b));
    EXPECT_FALSE(model.ProjectedToBinGrid(500000.0, 5600000.0, a, b));
    EXPECT_FALSE(model.BinGridToProjected(1.0, 1.0, a, b));
    // Without a CRS the grid counts as metric with a factor of 1, so lengths pass through
    // unchanged, though there is no unit name to show.
    EXPECT_EQ(model.GetGridUnitFactor(), 1.0);
    EXPECT_TRUE(model.IsMetricGrid());
    EXPECT_EQ(model.GetGridUnitName(), "");
    EXPECT_FALSE(model.HasTransformationToWGS84());
    std::string message;
    EXPECT_FALSE(model.CheckGeodetics(message));
    EXPECT_EQ(message, "No geodetic parameters found");
    App::Coastlines::parms_struct parms;
    // True does not promise limits here: a caller has to ask IsValid before using them.
    EXPECT_TRUE(model.GetCoastlineParms(parms));
    EXPECT_FALSE(parms.limits.IsValid());

    App::KorvatelProjectChecker checker;
    checker.CheckProject(model);
    const App::StringList errors = checker.GetErrors();
    // Exactly one, so the checker must not report the same lack once for the CRS and again for the
    // transformation.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), IncompleteBinGrid), 1);
}

TEST(BinGridExtentTest, LineDirectionsFollowTheBinGridMethod)
{
    struct Case {
        int method;
        bool iAxisInline;
        double crossLineDegrees;
        double jAxisBearing;
    };
    const Case cases[] = {
        {0, false, 120.0, 30.0}, {0, true, -60.0, 300.0}, {1, false, -60.0, 30.0}, {1, true, 120.0, 120.0}};
    for (const Case& c : cases) {
        CommonModuleData model("");
        model.project.geometry.line_direction = 30.0;
        model.project.bin_grid.method = c.method;
        model.project.bin_grid.iaxis_inline = c.iAxisInline;
        model.ComputeLineDirections();
        EXPECT_EQ(model.iIsJPlus90, c.method == 0);
        // The azimuths are held in radians, and the factor is 180 / pi.
        EXPECT_NEAR(model.sailLineAzimuth * 57.29577951308232, 30.0, 1e-12);
        EXPECT_NEAR(model.crossLineAzimuth * 57.29577951308232, c.crossLineDegrees, 1e-12);
        // The bearing is in degrees and brought into 0 to 360, unlike the cross-line azimuth: in
        // the second case -60 becomes 300.
        EXPECT_NEAR(model.GetJAxisBearing(), c.jAxisBearing, 1e-9) << c.method << c.iAxisInline;
    }
}

}  // namespace
