/*
 * Checks how the plot window's controller behaves, with no real window: a fake view, observer and
 * prompter record what the controller does to them. A test sets up the model and options, calls
 * Make for a new controller, then mostly Refresh or ReloadAll, and reads the layer tree, the
 * plotter stack, the texts or the recorded calls. Ticks travel both ways, from the project's flags
 * into the tree and back through LayersClick. The model outlives each controller, so a test that
 * calls Make in a loop has to reset what the previous round left there. Redraws are held back
 * until FormShow, which matters to each test that counts them.
 */
#include "gui/plot/window/PlotImageFormController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <map>

#include "app/SeriesStats.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/PreplotDB.h"
#include "app/DomainRecords.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "app/AppTypes.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

namespace SurveyType = Domain::SurveyType;
using Strings = std::vector<std::string>;
namespace Name = Gui::PlotLayerName;

using RecordingObserver = Gui::Testing::RecordingPlotImageFormObserver;

// Keeps the points in the order given. The hint tests depend on that, since they name a node by
// its place in the list, counted from 1.
Domain::PreplotPolygon Polygon(std::initializer_list<std::pair<double, double>> points)
{
    Domain::PreplotPolygon polygon;
    for (const auto& [e, n] : points)
        polygon.nodes.push_back(poly_node_struct::Make(e, n));
    return polygon;
}

// Member order matters: the controller is declared last and so destroyed first, while the view,
// observer, options and model it was built from still exist. In the same way the prompter outlives
// the scope object that was given it.
class PlotImageFormControllerTest : public ::testing::Test {
protected:
    // A project of the survey type in the test's folder, without inputs or geodetic set-up.
    // Read failures are told through the prompter only when asked for.
    void Make(int surveyType, bool base4d = false, bool tellReadFailures = false)
    {
        // Without this the assignment below would build the new controller before destroying the
        // old one, and for a moment two would work on the same view.
        controller.reset();
        model.project.general.survey_type = surveyType;
        model.project.general.is_4d_base = base4d;
        // Only the path is set; no project file is written here. The folders and the database
        // follow from it, for example plot.db beside plot.kvprj.
        model.project.path = folder.File("plot.kvprj");
        controller = std::make_unique<Gui::PlotImageFormController>(view, &observer, options, model);
        if (!tellReadFailures)
            controller->SetReadFailureReporter(nullptr);
    }
    // Make alone leaves the frame without plotters, so tests that look at the tree or the stack
    // call this first.
    void Refresh() { controller->RefreshFromProject(false); }
    std::string WriteOverlay(const std::string& relative)
    {
        const std::filesystem::path path = folder.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the three points
        // are on disk before the path is returned.
        std::ofstream(path) << "0,0\n0,100\n100,0\n";
        return path.string();
    }
    std::vector<std::string> StoredBookmarks()
    {
        // Opens the file at the project's own path afresh, so the result is what was really stored
        // and not what the view's list or the model holds in memory.
        DB::PreplotDB database(model.project.GetPreplotDBPath());
        std::vector<Domain::PlotBookmark> rows;
        database.plotBookmarkDao->SelectAll(rows, nullptr);
        Strings names;
        for (const auto& row : rows)
            names.push_back(row.name);
        return names;
    }
    Strings BookmarkCells() const { return view.bookmarkList.cells; }
    // Returns void because ASSERT_TRUE needs a function without a result. A failed save ends only
    // this helper; the calling test goes on.
    void StoreBookmark(const std::string& name)
    {
        Domain::PlotBookmark bookmark;
        bookmark.name = name;
        bookmark.extent = {0, 100, 0, 100};
        ASSERT_TRUE(model.SavePlotBookmarks({bookmark}));
    }

    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
    Domain::ModuleData model{"no-databases"};
    RecordingObserver observer;
    // Tests that need other colours or another panel width change this before Make, which hands it
    // to the new controller.
    PlotOptions options;
    Gui::Testing::FakePlotImageFormView view;
    std::unique_ptr<Gui::PlotImageFormController> controller;
};

TEST_F(PlotImageFormControllerTest, ConstructionBuildsThePartsInOrderWithTheirSizes)
{
    options.LayersPanelWidth = 233;
    Make(SurveyType::ThreeD);
    EXPECT_EQ(view.created, (Strings{"PlotFrame", "Bookmarks", "Placement Plot", "StatusBars", "ToolButtons",
                                     "OptionsPanelWidth", "LayersTree"}));
    // Eight cells in the same order as positionTexts: easting, northing, latitude and longitude,
    // then two for the bin grid position or for line and shot point, then the grid and ellipsoidal
    // lengths.
    EXPECT_EQ(view.positionWidths, (std::vector<int>{12, 12, 14, 14, 10, 10, 14, 14}));
    EXPECT_EQ(view.measureWidths, (std::vector<int>{12, 12, 12, 12}));
    EXPECT_FALSE(view.measureVisible);
    EXPECT_EQ(view.panelWidth, 233);
    EXPECT_FALSE(view.frameOptions.showOrientationButtons);
    EXPECT_FALSE(view.frameOptions.showEqualScaleButton);
    EXPECT_TRUE(view.frameOptions.showPdfButton && view.frameOptions.showPrintButton);
    EXPECT_TRUE(view.frameOptions.showHintsButton && view.frameOptions.hintsOn);
    // This is the folder straight after construction; ReloadAll chooses it again by which folders
    // exist.
    EXPECT_EQ(view.frameOptions.pdfFolder, model.project.GetReportsDir());
    EXPECT_TRUE(controller->IsRedrawSuspended());
    EXPECT_EQ(view.frame->GetPlotters().size(), 0u);
    EXPECT_EQ(controller->GetPlotData().Options.LayersPanelWidth, 233);
}

TEST_F(PlotImageFormControllerTest, TreesFollowTheSurveyType)
{
    struct Case {
        int type;
        bool base4d;
        bool exclusion;
        Strings groups;
        Strings preplot;
        Strings polygon;
    };
    // The rows differ in what decides the tree. A 4D base splits the sail and CMP lines by
    // direction, 2D and Spiral have neither bin grid nor CMP lines, and an exclusion polygon alone
    // is enough to give 2D a Polygon group. The full-fold polygon is listed for ThreeD but not for
    // ThreeDSegmented. Where there is no Polygon group the expected children are simply empty.
    const std::vector<Case> cases = {
        {SurveyType::TwoD, false, false, {"Preplot", "Coastlines"}, {"Sail Lines", "Labels"}, {}},
        {SurveyType::ThreeD,
         true,
         false,
         {"Preplot", "Bin Grid", "Polygon", "Coastlines"},
         {"Sail Lines (forward)", "Sail Lines (reverse)", "CMP Lines (forward)", "CMP Lines (reverse)", "Labels"},
         {"Survey Polygon", "Survey Polygon (adjusted)", "FF Polygon"}},
        {SurveyType::OBN,
         false,
         false,
         {"Preplot", "Bin Grid", "Polygon", "Coastlines"},
         {"Sail Lines", "CMP Lines", "Labels"},
         {"Source Polygon", "Receiver Polygon", "OBN Nodes"}},
        {SurveyType::ThreeDSegmented,
         false,
         true,
         {"Preplot", "Bin Grid", "Polygon", "Coastlines"},
         {"Sail Lines", "CMP Lines", "Labels"},
         {"Survey Polygon", "Survey Polygon (adjusted)", "Exclusion Polygon", "Exclusion Polygon (adjusted)"}},
        {SurveyType::TwoD, false, true, {"Preplot", "Polygon", "Coastlines"}, {"Sail Lines", "Labels"},
         {"Exclusion Polygon", "Exclusion Polygon (adjusted)"}},
        {SurveyType::Spiral, false, false, {"Preplot", "Coastlines"}, {"Sail Lines", "Labels"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The model is shared by all rows, so an exclusion file set by an earlier row has to go
        // before the next one is tried.
        model.project.geometry.excl_polyfile_parms.clear();
        if (c.exclusion) {
            model.project.geometry.excl_polyfile_parms.resize(1);
            model.project.geometry.excl_polyfile_parms[0].data_file_path = "Input/exclusion.csv";
        }
        Make(c.type, c.base4d);
        Refresh();
        // What a load of the named file would give.
        model.exclusionPolygons.assign(c.exclusion ? 1 : 0, Polygon({{0, 0}, {0, 10}, {10, 0}}));
        // Input/exclusion.csv is just a name here and no such file is written. The polygon is
        // therefore put into the model by hand after Refresh, and the tree has to be built once
        // more to take it in.
        controller->BuildPlotters();
        EXPECT_EQ(view.Groups(), c.groups);
        EXPECT_EQ(view.Children("Preplot"), c.preplot);
        EXPECT_EQ(view.Children("Polygon"), c.polygon);
        if (c.type == SurveyType::OBN) {
            EXPECT_EQ(view.Children("Bin Grid"), (Strings{"Outline", "Grid Lines", "Labels"}));
        }
    }
}

TEST_F(PlotImageFormControllerTest, PlotterStackRunsCoastlinesToOverlaysWithTheDebugLayerOnDemand)
{
    model.project.graphics.graphics_files.push_back({WriteOverlay("Overlays/a.csv"), 0xFF, true, true});
    Make(SurveyType::ThreeD);
    Refresh();
    const auto& stack = view.frame->GetPlotters();
    // Has to be fatal, because the lines below index the stack up to 5.
    ASSERT_EQ(stack.size(), 6u);
    EXPECT_EQ(stack[0], controller->GetCoastlinePlotter());
    EXPECT_NE(dynamic_cast<Gui::BinGridPlotter*>(stack[1]), nullptr);
    EXPECT_NE(dynamic_cast<Gui::PolygonPlotter*>(stack[2]), nullptr);
    EXPECT_NE(dynamic_cast<Gui::LinePlotter*>(stack[3]), nullptr);
    EXPECT_EQ(stack[4], controller->GetInteractivePlotter());
    // The interactive plotter keeps its place in the stack while hidden, so the overlays are at
    // index 5 whether or not it shows.
    EXPECT_FALSE(stack[4]->IsVisible());
    EXPECT_EQ(stack[5], controller->GetOverlayPlotter());
    EXPECT_EQ(view.Groups().back(), "Import");
    // The scale bar below the plot in the grid unit.
    EXPECT_EQ(view.host.scaleUnit, "m");
}

TEST_F(PlotImageFormControllerTest, UntickedChildStaysUntickedAfterARebuild)
{
    Make(SurveyType::ThreeD);
    Refresh();
    view.tree.nodes[0].children[0].checked = false;  // the user unticks "Sail Lines"
    // LayersClick carries the ticks from the tree into the project's flags. The rebuild below
    // makes its rows from those flags, so a tick that had not been carried over would come back
    // set.
    controller->LayersClick();
    EXPECT_FALSE(model.project.plot_layers.lines_sail);
    controller->BuildPlotters();
    EXPECT_FALSE(controller->GetLayersTree().IsChildChecked(Name::Preplot, Name::SailLines));
    EXPECT_TRUE(controller->GetLayersTree().IsParentChecked(Name::Preplot));
}

TEST_F(PlotImageFormControllerTest, ImportGoesWithTheLastOverlayAndComesBackOnTop)
{
    const std::string a = WriteOverlay("a.csv");
    // The third value is the overlay's tick. It is false here, so the row is listed under Import
    // but unticked; further down the same file comes back with true.
    model.project.graphics.graphics_files.push_back({a, 0xFF, false, true});
    Make(SurveyType::TwoD);
    Refresh();
    EXPECT_EQ(view.Groups(), (Strings{"Preplot", "Coastlines", "Import"}));
    EXPECT_EQ(view.Children("Import"), Strings{"a.csv"});
    // The row's caption is the bare file name, but the tree looks the child up by the full path it
    // was stored under.
    EXPECT_FALSE(controller->GetLayersTree().IsChildChecked(Name::Import, a));

    model.project.graphics.graphics_files.clear();
    Refresh();
    EXPECT_EQ(view.Groups(), (Strings{"Preplot", "Coastlines"}));
    EXPECT_EQ(controller->GetOverlayPlotter(), nullptr);

    model.project.graphics.graphics_files.push_back({a, 0xFF, true, true});
    Refresh();
    EXPECT_EQ(view.Groups().back(), "Import");
    EXPECT_EQ(view.frame->GetPlotters().back(), controller->GetOverlayPlotter());
    EXPECT_TRUE(controller->GetLayersTree().IsChildChecked(Name::Import, a));
}

TEST_F(PlotImageFormControllerTest, EveryLayerFlagSurvivesTheTreeBothWays)
{
    // One project shows every element: 3D with exclusion and full-fold exclusion
    // polygons for the polygon children, OBN for its own three.
    using Flags = Domain::PlotLayerFlags;
    // Pointers to members let one loop set and read each flag by its index, and the same index
    // marks it in seen. A flag added to the struct is tested only once it is added here and the
    // count below is raised.
    const std::vector<bool Flags::*> all = {
        &Flags::lines, &Flags::lines_sail, &Flags::lines_sail_for, &Flags::lines_sail_rev, &Flags::lines_cmp,
        &Flags::lines_cmp_for, &Flags::lines_cmp_rev, &Flags::lines_labels, &Flags::bin_grid,
        &Flags::bin_grid_outline, &Flags::bin_grid_lines, &Flags::bin_grid_labels, &Flags::polygon,
        &Flags::polygon_node, &Flags::polygon_node_adjusted, &Flags::polygon_excl, &Flags::polygon_excl_adjusted,
        &Flags::polygon_ff_node, &Flags::polygon_ff_excl, &Flags::polygon_src, &Flags::polygon_rx,
        &Flags::obn_nodes, &Flags::import, &Flags::coastlines, &Flags::lines_expanded, &Flags::bin_grid_expanded,
        &Flags::polygon_expanded, &Flags::import_expanded};
    ASSERT_EQ(all.size(), 28u);
    model.project.graphics.graphics_files.push_back({WriteOverlay("a.csv"), 0xFF, true, true});
    model.project.geometry.excl_polyfile_parms.resize(1);
    model.project.geometry.excl_polyfile_parms[0].data_file_path = "x.csv";

    // Which project shows which flag: the 4D base the direction lists, the plain 3D the
    // others, OBN its polygons.
    struct Setup {
        int type;
        bool base4d;
    };
    std::vector<bool> seen(all.size(), false);
    for (const Setup setup : {Setup{SurveyType::ThreeD, true}, Setup{SurveyType::ThreeD, false},
                              Setup{SurveyType::OBN, false}}) {
        Make(setup.type, setup.base4d);
        Refresh();
        model.exclusionPolygons.assign(1, Polygon({{0, 0}, {0, 10}, {10, 0}}));
        model.fullFoldExclusionPolygons.assign(1, Polygon({{0, 0}, {0, 10}, {10, 0}}));
        for (std::size_t i = 0; i < all.size(); ++i) {
            bool survives = true;
            for (const bool value : {false, true}) {
                // A new object each time, so that apart from the flag under test all others have
                // their default values.
                Flags flags;
                flags.*all[i] = value;
                model.project.plot_layers = flags;
                controller->BuildPlotters();
                Flags read;
                // The flag starts out as the opposite of what is expected, so one that
                // GetLayerVisibility leaves untouched cannot pass. With value true, read starts as
                // false and matches only if the tree wrote true into it.
                read.*all[i] = !value;
                controller->GetLayerVisibility(read);
                survives = survives && read.*all[i] == value;
            }
            // A flag has to come through with both values in the same set-up, but one of the three
            // set-ups is enough. The source polygon's flag, for instance, can rely on OBN, where
            // the tree has a row for it.
            if (survives)
                seen[i] = true;
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(seen[i]) << "flag " << i;
}

TEST_F(PlotImageFormControllerTest, ImportChildrenWriteTheOverlayPlotFlags)
{
    const std::string a = WriteOverlay("a.csv");
    const std::string b = WriteOverlay("b.csv");
    model.project.graphics.graphics_files = {{a, 0xFF, true, true}, {b, 0xFF, true, true}};
    Make(SurveyType::TwoD);
    Refresh();
    // Only the second of two ticked files is changed, so the check below also shows that each row
    // is matched to its own file and the first keeps its flag.
    controller->GetLayersTree().SetChildChecked(Name::Import, b, false);
    controller->LayersClick();
    EXPECT_TRUE(model.project.graphics.graphics_files[0].plot);
    EXPECT_FALSE(model.project.graphics.graphics_files[1].plot);
}

TEST_F(PlotImageFormControllerTest, NothingDrawsBeforeTheFirstShowAndOnceAfterIt)
{
    Make(SurveyType::ThreeD);
    const int start = view.Redraws();  // the frame clears its image once when made
    controller->ReloadAll();
    controller->RefreshFromProject(true);
    controller->Redraw();
    EXPECT_EQ(view.Redraws(), start);
    // Showing the window lifts the suspension and draws a single time, however many redraws were
    // asked for before; the three calls above do not add up.
    controller->FormShow();
    EXPECT_EQ(view.Redraws(), start + 1);
    EXPECT_FALSE(controller->IsRedrawSuspended());
    EXPECT_EQ(view.caption, "Korvatel Plot - " + model.project.GetVersionTitle(false));
}

// Without a project the title names no version ("Korvatel Plot -  Version 1").
TEST_F(PlotImageFormControllerTest, TheTitleNamesAVersionOnlyWithAProject)
{
    Make(SurveyType::ThreeD);
    // An empty path is what counts as having no project. The title is made again by each
    // ReloadAll, so it can lose the version and regain it with the same controller.
    model.project.path.clear();
    controller->ReloadAll();
    EXPECT_EQ(view.caption, "Korvatel Plot");
    model.project.path = folder.File("plot.kvprj");
    controller->ReloadAll();
    EXPECT_EQ(view.caption, "Korvatel Plot - " + model.project.GetVersionTitle(false));
}

// The PDF file is first offered in the project's Reports folder, or in the project's
// folder while it has none (the dialog opened in the temporary folder); no project, no folder.
TEST_F(PlotImageFormControllerTest, ThePdfFileIsOfferedInTheProjectsReportsOrOwnFolder)
{
    Make(SurveyType::ThreeD);
    controller->ReloadAll();
    EXPECT_EQ(controller->GetPlotFrame().GetOptions().pdfFolder, model.project.GetProjectDir());
    // The folder is created only after the first check, so the same controller is seen to change
    // its choice at the next ReloadAll.
    std::filesystem::create_directories(model.project.GetReportsDir());
    controller->ReloadAll();
    EXPECT_EQ(controller->GetPlotFrame().GetOptions().pdfFolder, model.project.GetReportsDir());
    model.project.path.clear();
    controller->ReloadAll();
    EXPECT_EQ(controller->GetPlotFrame().GetOptions().pdfFolder, "");
}

// A survey of one point, or along one grid axis (a north-south line), opens on a
// square round it; one with nothing to show on the frame's view of nothing.
TEST_F(PlotImageFormControllerTest, ASurveyOfOnePointOrAlongAGridAxisOpensOnASquareRoundIt)
{
    const struct {
        std::vector<std::pair<double, double>> nodes;
        extent_struct view;
    } cases[] = {{{{500000, 5700000}}, App::MakeExtent(499950, 500050, 5699950, 5700050)},
                 {{{500000, 5700000}, {500000, 5702000}}, App::MakeExtent(499000, 501000, 5700000, 5702000)},
                 {{{500000, 5700000}, {503000, 5700000}}, App::MakeExtent(500000, 503000, 5698500, 5701500)}};
    for (const auto& c : cases) {
        Make(SurveyType::ThreeD);
        // The model keeps the nodes of the previous case, which would otherwise widen this one's
        // extent.
        model.surveyPolygon.nodes.clear();
        for (const auto& [e, n] : c.nodes)
            model.surveyPolygon.nodes.push_back(poly_node_struct::Make(e, n));
        controller->ReloadAll();
        EXPECT_TRUE(extent_struct::Equals(controller->GetPlotFrame().GetTransform().GetExtent(), c.view))
            << App::FormatExtent(controller->GetPlotFrame().GetTransform().GetExtent());
    }
    // The controller of the last case is kept on purpose. Its view lay near 500000, 5700000, so a
    // corner at 0, 0 shows that the view was set anew and not just left as it was.
    model.surveyPolygon.nodes.clear();
    controller->ReloadAll();
    const extent_struct nothing = controller->GetPlotFrame().GetTransform().GetExtent();
    EXPECT_EQ(nothing.Emin, 0.0);
    EXPECT_EQ(nothing.Nmin, 0.0);
}

TEST_F(PlotImageFormControllerTest, PlotOptionsKeepTheDraggedWidthAndTheLastConfirmedColours)
{
    Make(SurveyType::ThreeD);
    Refresh();
    controller->FormShow();
    PlotOptions confirmed;
    confirmed.BackgroundColour = 0x00112233;
    confirmed.CustomColours = {"0x00FF0000"};
    confirmed.LayersPanelWidth = 999;  // the dialog's width is never taken
    view.dialogAnswer = confirmed;
    controller->PlotOptionsButtonClick();
    // With no answer set the fake dialog counts as cancelled. The second click therefore opens a
    // dialog, which makes two, but tells the observer nothing and leaves the confirmed colours in
    // place.
    view.dialogAnswer.reset();
    PlotOptions cancelled = confirmed;
    cancelled.BackgroundColour = 0x00445566;
    controller->PlotOptionsButtonClick();  // cancelled
    view.panelWidth = 321;                 // the splitter dragged

    // The result has two sources: the colours come from the last confirmed dialog, while the width
    // is the one the view has now. That is why 321 is expected and not the 999 from the dialog.
    const PlotOptions result = controller->GetPlotOptions();
    EXPECT_EQ(result.LayersPanelWidth, 321);
    EXPECT_EQ(result.BackgroundColour, 0x00112233);
    EXPECT_EQ(result.CustomColours, Strings{"0x00FF0000"});
    EXPECT_EQ(view.frame->GetBackgroundColour(), 0x00112233u);
    EXPECT_EQ(observer.calls, Strings{"PlotOptionsChanged"});
    EXPECT_EQ(view.dialogs, 2);
}

TEST_F(PlotImageFormControllerTest, ColoursGoToTheFrameAndTheGridAndCoastlineLayers)
{
    options.BinGridColour = 0x00010203;
    options.CoastlinesColour = 0x00040506;
    Make(SurveyType::ThreeD);
    Refresh();
    // Index 1 is the bin grid's place in the stack, directly above the coastlines.
    EXPECT_EQ(view.frame->GetPlotters()[1]->GetColour(), 0x00010203u);
    EXPECT_EQ(controller->GetCoastlinePlotter()->GetColour(), 0x00040506u);
}

TEST_F(PlotImageFormControllerTest, ClosingHidesAndTellsTheMainWindow)
{
    Make(SurveyType::ThreeD);
    controller->FormClose();
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(observer.calls, Strings{"PlotWindowClosed"});
}

TEST_F(PlotImageFormControllerTest, CursorTextsUseAPointAndRoundInEveryLocale)
{
    // Has to live through the whole test: while it does, the locale writes decimals with a comma,
    // and the texts must still show a point.
    TestSupport::CommaLocale comma;
    Make(SurveyType::ThreeD);
    // Both values lie close to a rounding step of one decimal: 500000.04 goes down to .0 and
    // 5600000.06 goes up to .1.
    controller->UpdateCursorTexts(500000.04, 5600000.06);
    EXPECT_EQ(view.positionTexts[0], "E: 500000.0");
    EXPECT_EQ(view.positionTexts[1], "N: 5600000.1");
    // Without a geodetic set-up: no latitude, longitude or bin grid position.
    EXPECT_EQ(view.positionTexts[2], "");
    EXPECT_EQ(view.positionTexts[3], "");
    EXPECT_EQ(view.positionTexts[4], "");
    EXPECT_EQ(view.positionTexts[6], "Grid km: 0.000");
    EXPECT_EQ(view.positionTexts[7], "Ellip km: 0.000");
}

TEST_F(PlotImageFormControllerTest, MeasureTextsGiveTheAzimuthAndAZeroMeasureHidesTheBar)
{
    Make(SurveyType::ThreeD);
    struct Case {
        double e2;
        double n2;
        std::string azimuth;
    };
    for (const Case& c : {Case{-100, 0, "Az: 270.0"}, Case{0, -100, "Az: 180.0"}, Case{0, 100, "Az: 0.0"},
                          Case{100, 100, "Az: 45.0"}}) {
        // The arguments are both eastings and then both northings, not two points in turn. The
        // azimuth is in degrees clockwise from north, so a measure due west, with easting -100 and
        // northing 0, gives 270.0.
        controller->UpdateMeasureTexts(1000, 1000 + c.e2, 2000, 2000 + c.n2);
        EXPECT_TRUE(view.measureVisible);
        EXPECT_EQ(view.measureTexts[3], c.azimuth);
    }
    // These are the texts left by the last case: 100 each way gives a distance of 141.4.
    EXPECT_EQ(view.measureTexts, (Strings{"dE: 100.0", "dN: 100.0", "Dist: 141.4", "Az: 45.0"}));
    controller->UpdateMeasureTexts(0.05, 0.1, 0, 0);  // a half rounds up
    EXPECT_EQ(view.measureTexts[0], "dE: 0.1");
    // Start and end are the same point here, easting 5 and northing 7, so the length is zero. Such
    // a measure blanks the texts as well as hiding the bar.
    controller->UpdateMeasureTexts(5, 5, 7, 7);
    EXPECT_FALSE(view.measureVisible);
    EXPECT_EQ(view.measureTexts[0], "");
    EXPECT_FALSE(controller->GetStatusText().HasMeasure());
    // Moving the cursor keeps a measure.
    controller->UpdateMeasureTexts(0, 10, 0, 0);
    controller->UpdateCursorTexts(1, 2);
    EXPECT_TRUE(view.measureVisible);
}

TEST_F(PlotImageFormControllerTest, ReloadAllClearsEveryText)
{
    Make(SurveyType::ThreeD);
    controller->UpdateCursorTexts(1, 2);
    controller->UpdateMeasureTexts(0, 10, 0, 0);
    // Makes sure there is a measure to clear; otherwise the checks after ReloadAll would pass
    // without proving a thing.
    ASSERT_TRUE(controller->GetStatusText().HasMeasure());
    controller->ReloadAll();
    Gui::StatusText expected;
    expected.GridLength = "Grid km: 0.000";  // shown again at once
    expected.EllipsoidalLength = "Ellip km: 0.000";
    const Gui::StatusText& texts = controller->GetStatusText();
    EXPECT_EQ(texts.Easting, "");
    EXPECT_EQ(texts.MeasureAzimuth, "");
    EXPECT_EQ(texts.GridLength, expected.GridLength);
    EXPECT_FALSE(texts.HasMeasure());
    EXPECT_FALSE(view.measureVisible);
    EXPECT_EQ(view.positionTexts[0], "");
    // ReloadAll fills the two lengths in again, so the controller's own texts cannot show that
    // Clear empties them. The copy is cleared instead, as texts is only a const reference to the
    // controller's state.
    Gui::StatusText cleared = texts;
    cleared.Clear();
    EXPECT_EQ(cleared.EllipsoidalLength, "");
}

TEST_F(PlotImageFormControllerTest, TwoDCursorAwayFromEveryLineShowsLineZeroWithTheProjectsDecimals)
{
    // No lines are put into the model, so there is none to be near and both numbers stay zero.
    Make(SurveyType::TwoD);
    struct Case {
        int ndp;
        std::string text;
    };
    // A damaged count is kept within 0 to 3.
    for (const Case& c : {Case{2, "SP: 0.00"}, Case{0, "SP: 0"}, Case{2000000000, "SP: 0.000"}, Case{-5, "SP: 0"}}) {
        // The decimals are taken from the project at each cursor update; no refresh is needed in
        // between.
        model.project.shot_points.ndp = c.ndp;
        controller->UpdateCursorTexts(10, 20);
        EXPECT_EQ(view.positionTexts[4], "Line: 0");
        EXPECT_EQ(view.positionTexts[5], c.text);
    }
}

TEST_F(PlotImageFormControllerTest, TwoDStatusLineNamesTheLineNearestThePointerNearALinesEnd)
{
    Make(SurveyType::TwoD);
    // The line helper below divides by the same 25, so the two have to be changed together or the
    // shot points stored in the segments no longer fit the project.
    model.project.shot_points.interval = 25.0;
    model.project.shot_points.inc = 1.0;
    model.project.shot_points.ndp = 0;
    auto line = [](int num, std::vector<std::pair<double, double>> nodes, double fsp) {
        Domain::PreplotLine result;
        result.num = num;
        result.name = std::to_string(num);
        // Starts at the second node, as each segment joins a node to the one before it; three
        // nodes give two segments.
        for (size_t k = 1; k < nodes.size(); ++k) {
            Domain::PreplotLineSegment segment;
            segment.E1 = nodes[k - 1].first;
            segment.N1 = nodes[k - 1].second;
            segment.E2 = nodes[k].first;
            segment.N2 = nodes[k].second;
            // Easting comes first in atan2, which gives the angle clockwise from north in radians
            // and not the usual one from the east axis.
            segment.grid_az = std::atan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
            segment.fsp = fsp;
            fsp += std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1) / 25.0;
            result.segments.push_back(segment);
        }
        return result;
    };
    model.lines[Domain::LineType::SailLines] = {
        line(2003, {{491250, 5730000}, {491250, 5732010}}, 1001),
        line(2004, {{491750, 5730000}, {491750, 5731000}, {491843.5, 5731993.0}}, 1001)};
    controller->UpdateCursorTexts(491845.9, 5731996.5);
    EXPECT_EQ(view.positionTexts[4], "Line: 2004");
    EXPECT_EQ(view.positionTexts[5], "SP: 1081");
}

TEST_F(PlotImageFormControllerTest, NodeHintNamesTheFirstNodeInSearchOrderWithinTenPixels)
{
    Make(SurveyType::ThreeD);
    model.surveyPolygon = Polygon({{0, 0}, {100, 200}, {101, 201}});
    // The exclusion polygon is searched after the survey polygon, and its nodes are counted from 1
    // again, which is why the hint at 50, 50 says Node 1.
    model.exclusionPolygons = {Polygon({{50, 50}, {99, 199}})};
    const double pixel = view.frame->GetPixelSize();
    // Both the survey polygon's nodes 2 and 3 and the exclusion node lie within ten
    // pixels of the cursor; the first of the survey polygon is named.
    controller->ShowHintAt(7, 8, 100.5, 200.5);
    ASSERT_TRUE(view.hint) << pixel;
    EXPECT_EQ(*view.hint, "Node 2  100.000, 200.000");
    EXPECT_EQ(view.hintX, 7);
    controller->ShowHintAt(0, 0, 50, 50);
    EXPECT_EQ(*view.hint, "Node 1  50.000, 50.000");
    // Half a pixel beyond the limit. The offset is worked out from the frame's pixel size, so the
    // check holds whatever scale the frame has.
    controller->ShowHintAt(0, 0, 50 + 10.5 * pixel, 50);
    EXPECT_FALSE(view.hint);
}

TEST_F(PlotImageFormControllerTest, SnapTargetHintReplacesTheNodeHintOnlyWhenThereIsOne)
{
    Make(SurveyType::OBN);
    model.surveyPolygon = Polygon({{0, 0}});
    model.obnNodes = {poly_node_struct::Make(500, 500)};
    Gui::PlotData& data = controller->GetPlotData();
    // Snapping is switched on but no target has been found yet, so the hint falls back to the
    // nodes and names the OBN node.
    data.SnapToObject = true;
    controller->ShowHintAt(0, 0, 500, 500);  // no target: the node hint
    ASSERT_TRUE(view.hint);
    EXPECT_EQ(*view.hint, "Node 1  500.000, 500.000");

    model.project.general.survey_type = SurveyType::ThreeD;
    Utils::SeriesStats nearest;
    App::PlotObjectSummary summary;
    // The summary gets its name and position by hand and is then passed through the editor, whose
    // snap object is what the hint is taken from. The ASSERT below stops the test if the editor
    // did not keep it.
    summary.Set(0.0, 0.0, "Harbour wall");
    summary.valid = true;
    data.Editor.FindSnapObject(0, 0, false, nearest, summary);
    ASSERT_TRUE(data.Editor.GetSnapObject().valid);
    // The hint gives the target's own position, 0.000, and not that of the cursor half a unit
    // away.
    controller->ShowHintAt(0, 0, 0.5, 0.5);
    ASSERT_TRUE(view.hint);
    EXPECT_EQ(*view.hint, "Harbour wall  0.000, 0.000");
    controller->ShowHintAt(0, 0, 1e6, 1e6);  // too far: no hint, nodes not searched
    EXPECT_FALSE(view.hint);
}

TEST_F(PlotImageFormControllerTest, HintsFollowTheShowHintsButtonAndTheMouseLeaving)
{
    Make(SurveyType::ThreeD);
    const int start = view.Redraws();
    model.surveyPolygon = Polygon({{0, 0}});
    controller->OnMouseMoveDone(1, 1, 0, 0, false);
    EXPECT_TRUE(view.hint);
    controller->OnMouseLeave();
    EXPECT_FALSE(view.hint);
    // With the button up the hint goes but the position texts go on following the mouse, as the
    // easting below shows.
    view.host.down[Gui::PlotFrameButton::ShowHints] = false;
    controller->OnMouseMoveDone(1, 1, 0, 0, false);
    EXPECT_FALSE(view.hint);
    EXPECT_EQ(view.positionTexts[0], "E: 0.0");
    controller->OnMeasure(0, 10, 0, 0);
    EXPECT_EQ(view.Redraws(), start);  // texts only
}

TEST_F(PlotImageFormControllerTest, OverlayFilesStoredRelativeDrawFromTheProjectFolder)
{
    WriteOverlay("Overlays/coast.csv");
    model.project.graphics.graphics_files.push_back({"Overlays/coast.csv", 0xFF, true, true});
    const std::filesystem::path before = std::filesystem::current_path();
    // Moves the working directory away from the project, so a relative path can be found only if
    // it is joined to the project's folder.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    Make(SurveyType::TwoD);
    Refresh();
    // Put back before the first ASSERT, because a fatal failure leaves the test at once and would
    // leave the changed directory to the tests that run after it.
    std::filesystem::current_path(before);
    const std::string full = (folder.Path() / "Overlays/coast.csv").string();
    ASSERT_NE(controller->GetOverlayPlotter(), nullptr);
    // The reader is found under the full path, although the project holds the relative one.
    EXPECT_NE(controller->GetOverlayPlotter()->GetReader(full), nullptr);
    EXPECT_EQ(view.Children("Import"), Strings{"coast.csv"});
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PlotImageFormControllerTest, DamagedOverlayIsToldOnceAndTheRestDraws)
{
    std::ofstream(folder.File("bad.csv")) << "100,200\nno comma here\n";
    model.project.graphics.graphics_files.push_back({folder.File("bad.csv"), 0xFF, true, true});
    model.project.graphics.graphics_files.push_back({WriteOverlay("good.csv"), 0xFF, true, true});
    // The last argument keeps the failure reporter that Make otherwise removes; without it the
    // count of messages below would be zero. ReloadAll, FormShow and Refresh then each get the
    // chance to tell the damaged file again.
    Make(SurveyType::TwoD, false, true);
    controller->ReloadAll();
    controller->FormShow();
    Refresh();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_NE(controller->GetOverlayPlotter()->GetReader(folder.File("good.csv")), nullptr);
}

TEST_F(PlotImageFormControllerTest, BookmarksComeFromAndGoToTheProjectsOwnDatabase)
{
    Make(SurveyType::ThreeD);
    StoreBookmark("stored");
    model.UseTemporaryPreplotDB();  // a run's results go elsewhere; bookmarks do not
    Refresh();
    EXPECT_EQ(BookmarkCells(), Strings{"stored"});
    view.bookmarkPrompter.answer = "north";
    // The new bookmark takes its name from the prompter's answer set above. StoredBookmarks then
    // reads the project's own database while the temporary one is still in use, which shows where
    // the save went.
    view.bookmarks->PopupMenuNewClick();
    EXPECT_EQ(StoredBookmarks(), (Strings{"stored", "north"}));
    model.DiscardTemporaryPreplotDB();
}

TEST_F(PlotImageFormControllerTest, ReadOnlySharedProjectKeepsNewBookmarksInMemoryAcrossARun)
{
    Make(SurveyType::ThreeD);
    StoreBookmark("stored");
    // Set only after the bookmark has been stored, since that save has to reach the database
    // first.
    model.SetSharedReadOnly(true);
    Refresh();
    view.bookmarkPrompter.answer = "north";
    view.bookmarks->PopupMenuNewClick();
    // A run on the temporary database, then the refresh that follows it.
    model.UseTemporaryPreplotDB();
    // This refresh must not simply replace the list with the stored rows: north exists only in
    // memory and would be lost.
    Refresh();
    EXPECT_EQ(BookmarkCells(), (Strings{"stored", "north"}));
    EXPECT_EQ(StoredBookmarks(), Strings{"stored"});
    // Keeping a bookmark in memory is the normal course for a read-only project, so no message is
    // given, unlike a save that fails.
    EXPECT_TRUE(prompter.messages.empty());
    model.DiscardTemporaryPreplotDB();
}

TEST_F(PlotImageFormControllerTest, FailedBookmarkSaveIsTold)
{
    Make(SurveyType::ThreeD);
    // A folder where the database should be: it cannot be opened.
    std::filesystem::remove(folder.File("plot.db"));
    // A directory cannot be created where a file of that name exists, hence the removal first;
    // removing a file that is not there is no error.
    std::filesystem::create_directories(folder.File("plot.db"));
    view.bookmarkPrompter.answer = "north";
    view.bookmarks->PopupMenuNewClick();
    EXPECT_EQ(prompter.MessageTexts(), Strings{"Cannot write file: " + folder.File("plot.db")});
    // The failed save does not undo the user's action: the bookmark stays in the list.
    EXPECT_EQ(BookmarkCells(), Strings{"north"});
}

TEST_F(PlotImageFormControllerTest, EditingLockAndNamedRedraws)
{
    Make(SurveyType::ThreeD);
    Refresh();
    controller->LockEditing();
    EXPECT_TRUE(controller->IsEditingLocked());
    controller->UnlockEditing();
    EXPECT_FALSE(controller->IsEditingLocked());
    // Redraws are suspended until the window is shown, so the counts below are taken only after
    // this.
    controller->FormShow();
    const int before = view.Redraws();
    // The two counts tell the kinds of drawing apart: a named redraw makes one more surface but
    // does not count as a redraw of the whole plot.
    const int surfaces = view.host.Count("SurfaceCreated");
    controller->RedrawPlotter("DEBUG_NODES,0,0,10,0,10,10");
    EXPECT_EQ(view.Redraws(), before);  // over the current image
    EXPECT_EQ(view.host.Count("SurfaceCreated"), surfaces + 1);
}

}  // namespace

// Each child row of the tree carries the colour key of what it draws, on the plot's
// background, and follows the options dialog.
TEST_F(PlotImageFormControllerTest, TreeRowsShowTheColourTheyDrawIn)
{
    // Looks in the view's tree at each call, so it sees the rows after a rebuild. A missing row
    // gives a text of its own, because an empty key is a valid result: the Labels row has one.
    const auto keyOf = [this](const std::string& parent, const std::string& child) {
        for (const auto& group : view.tree.nodes)
            if (group.caption == parent)
                for (const auto& row : group.children)
                    if (row.caption == child)
                        return row.key;
        return std::string("<no row>");
    };
    // Builds the expected key from the row's colour, the plot's background and a style that is 1
    // for dashed and 0 otherwise. Red on white, as used below, becomes 255/16777215/0.
    const auto key = [](int colour, int background, int style) {
        return std::to_string(colour) + "/" + std::to_string(background) + "/" + std::to_string(style);
    };
    Make(SurveyType::ThreeD);
    Refresh();
    controller->FormShow();
    EXPECT_EQ(keyOf("Preplot", "Sail Lines"), key(options.SailLinesColour, 0, 0));
    EXPECT_EQ(keyOf("Preplot", "CMP Lines"), key(options.CMPLinesColour, 0, 0));
    EXPECT_EQ(keyOf("Bin Grid", "Outline"), key(options.BinGridColour, 0, 0));
    EXPECT_EQ(keyOf("Polygon", "Survey Polygon"), key(options.PolygonColour, 0, 0));
    EXPECT_EQ(keyOf("Polygon", "Survey Polygon (adjusted)"), key(options.AdjustedPolygonColour, 0, 0));
    EXPECT_EQ(keyOf("Polygon", "FF Polygon"), key(options.FullFoldPolygonColour, 0, 1)) << "dashed";
    EXPECT_EQ(keyOf("Preplot", "Labels"), "") << "labels take their lines' colours";

    // A copy, so that options keeps the colours the later checks compare with.
    PlotOptions changed = options;
    changed.BackgroundColour = 0x00FFFFFF;
    changed.SailLinesColour = 0x000000FF;
    view.dialogAnswer = changed;
    controller->PlotOptionsButtonClick();
    // The rows are right straight after the dialog, with no Refresh from the test, and the new
    // background shows in the key as well as the line's colour.
    EXPECT_EQ(keyOf("Preplot", "Sail Lines"), key(0x000000FF, 0x00FFFFFF, 0));

    Make(SurveyType::OBN);
    Refresh();
    // Receiver and source polygon share one colour, so only the style in the key tells them apart.
    EXPECT_EQ(keyOf("Polygon", "Receiver Polygon"), key(options.PolygonColour, 0, 1)) << "dashed";
    EXPECT_EQ(keyOf("Polygon", "Source Polygon"), key(options.PolygonColour, 0, 0));
}
