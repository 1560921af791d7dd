// The plot window over copies of the 2D example whose geodetic store gives the
// coastlines, the geographic texts and the grid unit: the reference EPSG store of the
// databases folder brings in the CRSs the cases need.
#include "gui/plot/window/PlotImageFormController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "app/AppTypes.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/ProjectCRSImport.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "graphics/dxf/CoastlineParms.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

namespace Name = Gui::PlotLayerName;
using Strings = std::vector<std::string>;

class PlotWindowGeodeticsTest : public ::testing::Test {
protected:
    // A copy of an example, the 2D one unless named; a CRS code other than 0 replaces the
    // survey CRS and is brought into the copy's geodetic store with its way to WGS 84.
    void Open(int crsCode = 0, const std::string& example = "lines2d")
    {
        const std::filesystem::path source = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / example;
        std::filesystem::copy(source, folder.Path(), std::filesystem::copy_options::recursive);
        const std::string path = folder.File(example + ".kvprj");
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(path, project));
        if (crsCode != 0) {
            project.geodetic.selected_crs_code = crsCode;
            std::vector<std::string> log;
            std::string error;
            ASSERT_TRUE(Domain::ImportProjectCRSs(project.GetGeodeticFilePath(), databases, project.geodetic,
                                                  Domain::SurveyArea{}, log, error))
                << error;
        }
    }
    void Start()
    {
        model.SetProject(project);
        ASSERT_NE(model.geodetics, nullptr) << model.GetErrorText();
        controller = std::make_unique<Gui::PlotImageFormController>(view, nullptr, PlotOptions(), model);
        controller->RefreshFromProject(true);
        controller->FormShow();
    }
    void Execute(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(project.GetGeodeticFilePath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // The user ticks a group: the tree offers it first, then reports the click.
    bool Tick(const char* group)
    {
        Gui::PlotTreeViewMediator& tree = controller->GetLayersTree();
        int index = 0;
        while (view.tree.nodes.at(index).caption != group)
            ++index;
        if (!controller->LayersNodeCheckedChanging({index, -1}, true))
            return false;
        tree.SetParentChecked(group, true);
        controller->LayersClick();
        return true;
    }

    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
    std::string databases = App::DefaultDatabasesFolder();
    Domain::KorvatelProject project;
    Domain::ModuleData model{databases};
    Gui::Testing::FakePlotImageFormView view;
    std::unique_ptr<Gui::PlotImageFormController> controller;
};

TEST_F(PlotWindowGeodeticsTest, CoastlinesWithoutAWayToWGS84AreRefusedWithTheModelsMessage)
{
    Open(23031);  // ED50 / UTM zone 31N
    Execute("DELETE FROM epsg_coordoperation WHERE coord_op_type = 'transformation'");
    project.plot_layers.coastlines = true;
    Start();
    EXPECT_FALSE(controller->AreCoastlinesAvailable());
    EXPECT_FALSE(controller->GetLayersTree().IsParentChecked(Name::Coastlines));
    EXPECT_FALSE(Tick(Name::Coastlines));
    EXPECT_EQ(prompter.MessageTexts(),
              Strings{"Unable to find WGS84 transformation, coastlines will not be plotted."});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_FALSE(controller->GetLayersTree().IsParentChecked(Name::Coastlines));
}

TEST_F(PlotWindowGeodeticsTest, CoastlinesTickedAfterAGeodeticReloadDrawWithTheCurrentSetUp)
{
    Open();
    Start();
    ASSERT_TRUE(controller->AreCoastlinesAvailable());
    const Gui::CoastlinesPlotter* before = controller->GetCoastlinePlotter();
    EXPECT_EQ(before->GetParameters().projection, model.geodetics->GetProjection());
    // A parameter change rebuilds the model's geodetic set-up; the old one is freed.
    model.UpdateDerivedData(false);
    EXPECT_TRUE(Tick(Name::Coastlines));
    const Gui::CoastlinesPlotter* after = controller->GetCoastlinePlotter();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->IsVisible());
    EXPECT_EQ(after->GetParameters().projection, model.geodetics->GetProjection());
    EXPECT_TRUE(model.project.plot_layers.coastlines);
    // A redraw the frame starts by itself checks too.
    model.OpenGeodeticDB();
    view.frame->ZoomInButtonClick();
    EXPECT_EQ(controller->GetCoastlinePlotter()->GetParameters().projection, model.geodetics->GetProjection());
}

TEST_F(PlotWindowGeodeticsTest, TheInstalledCoastlinesDrawTheNearestCoastsOfThe3DExample)
{
    App::Coastlines::parms_struct installed;
    installed.databasesFolder = databases;
    if (!std::filesystem::exists(App::Coastlines::CoastlineFilePath(installed)))
        GTEST_SKIP() << "no installed coastline file (scripts/setup writes it)";
    Open(0, "survey3d");
    project.plot_layers.coastlines = true;
    Start();
    ASSERT_TRUE(controller->AreCoastlinesAvailable());
    ASSERT_TRUE(controller->GetLayersTree().IsParentChecked(Name::Coastlines));
    for (const char* layer : {Name::Preplot, Name::BinGrid, Name::Polygon})
        controller->GetLayersTree().SetParentChecked(layer, false);
    controller->LayersClick();
    // The survey lies 45 km off Walcheren, 90 km off Suffolk: the view from 1° to 5.5° east
    // and 50.5° to 53.5° north (UTM zone 31N) holds both coasts.
    const std::size_t before = view.host.log.size();
    view.frame->SetExtent(App::MakeExtent(430000, 740000, 5595000, 5930000));
    EXPECT_TRUE(prompter.MessageTexts().empty()) << prompter.MessageTexts().front();
    int polygons = 0;
    for (std::size_t i = before; i < view.host.log.size(); ++i)
        polygons += view.host.log[i].rfind("Polygon(", 0) == 0;
    EXPECT_GT(polygons, 1) << "England and the Low Countries";
    const Gui::CoastlinesPlotter* coastlines = controller->GetCoastlinePlotter();
    ASSERT_TRUE(coastlines->HasReader());
}

TEST_F(PlotWindowGeodeticsTest, CursorTextsGiveLatitudeAndLongitudeAndTheGridUnit)
{
    Open();
    Start();
    controller->UpdateCursorTexts(500000, 5600000);
    EXPECT_FALSE(view.positionTexts[2].empty());
    EXPECT_NE(view.positionTexts[2].find('N'), std::string::npos);
    EXPECT_EQ(view.positionTexts[6].rfind("Grid km: ", 0), 0u);
}

TEST_F(PlotWindowGeodeticsTest, ANonMetreGridGivesKunit)
{
    Open(2227);  // NAD83 / California zone 3 (ftUS)
    Start();
    ASSERT_FALSE(model.IsMetricGrid());
    controller->UpdateCursorTexts(6000000, 2000000);
    EXPECT_EQ(view.positionTexts[6].rfind("Grid kunit: ", 0), 0u);
    EXPECT_EQ(view.positionTexts[7].rfind("Ellip kunit: ", 0), 0u);
}

}  // namespace
