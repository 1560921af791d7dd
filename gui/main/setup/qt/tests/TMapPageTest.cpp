/*
 * Exercises the map page through its controls and compares the result with the project's map
 * parameters. Choosing the limits mode or clicking the SP box reaches the project at once, while
 * the layer and border tests call StoreProject before they read it. Layer and SP changes send
 * OutputOnly, and switching the coastline limits sends Display. Controls that depend on a mode or
 * a box are checked for being shown or hidden as well.
 */
#include "gui/main/setup/qt/TMapPage.h"

#include "app/MathUtils.h"
#include "domain/project/model/ProjectEnums.h"
#include "graphics/dxf/CoastlineParms.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TMapPage;
namespace D = Domain;

class TMapPageTest : public SetupTest::SetupPageTest {
protected:
    TMapPage& Page() const { return GetPage<TMapPage>(SetupPage::Map); }
    // This one-argument form hides the base class's Shown, so the call must be qualified to reach
    // the form that also takes the page's controls.
    bool Shown(QWidget* control) const { return SetupPageTest::Shown(Page().Controls(), control); }
};

TEST_F(TMapPageTest, AllAndNoneSendOneNoticeEach)
{
    MakeFrame("survey3d");
    Click(Page().MapLayersAllButton);
    // All boxes change together, yet a single notice must come out instead of one per layer.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    frame->StoreProject();
    for (bool layer : model->project.map.layer)
        EXPECT_TRUE(layer);
    observer.kinds.clear();
    Click(Page().MapLayersNoneButton);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    frame->StoreProject();
    for (bool layer : model->project.map.layer)
        EXPECT_FALSE(layer);
    // The updating state must have ended once the batch is done.
    EXPECT_FALSE(frame->IsUpdating());
}

TEST_F(TMapPageTest, ALayerBoxSendsOutputOnly)
{
    MakeFrame("survey3d");
    // The same constant indexes the boxes and the stored layers. A click toggles, so the test
    // relies on the coastline layer being off in this project.
    Click(Page().MapLayers[D::MapParms::Coastline]);
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    frame->StoreProject();
    EXPECT_TRUE(model->project.map.layer[D::MapParms::Coastline]);
}

TEST_F(TMapPageTest, ManualLimitsStartFromTheAutomaticLimitsInWholeDegrees)
{
    // Automatic mode with empty limits is the case in which the page has to supply starting values
    // for the manual limits.
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.map.coastline_limits_mode = D::CoastlineLimitsMode::Auto;
        project.map.coastline_limits = {};
    });
    // These are preconditions: without an operation to WGS84 there are no automatic limits to
    // start from, which is the case of the next test.
    ASSERT_TRUE(model->HasTransformationToWGS84());
    App::Coastlines::parms_struct automatic;
    ASSERT_TRUE(model->GetCoastlineParms(automatic));
    ASSERT_TRUE(automatic.limits.IsValid());
    TMapPage& page = Page();
    EXPECT_FALSE(Shown(page.CoastlineManualLimitsPanel));
    EXPECT_TRUE(Shown(page.CoastlineAutoLimitsPanel));

    Choose(page.CoastlinesLimit, "Manual");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Display});
    EXPECT_TRUE(Shown(page.CoastlineManualLimitsPanel));
    EXPECT_FALSE(Shown(page.CoastlineAutoLimitsPanel));
    // A copy, because the steps below change the project's limits and the first values are still
    // needed for comparison.
    const extent_struct stored = model->project.map.coastline_limits;
    EXPECT_EQ(model->project.map.coastline_limits_mode, D::CoastlineLimitsMode::Manual);
    EXPECT_DOUBLE_EQ(stored.Emin, Utils::RoundTo(automatic.limits.Emin, 0));
    EXPECT_DOUBLE_EQ(stored.Emax, Utils::RoundTo(automatic.limits.Emax, 0));
    EXPECT_DOUBLE_EQ(stored.Nmin, Utils::RoundTo(automatic.limits.Nmin, 0));
    EXPECT_DOUBLE_EQ(stored.Nmax, Utils::RoundTo(automatic.limits.Nmax, 0));
    EXPECT_EQ(page.CoastlinesLimitMaxLat->text().toDouble(), stored.Nmax);

    // Once valid, the manual limits are kept through a switch back and forth.
    page.CoastlinesLimitMaxLat->setText("70");
    // The limits are valid by now, so returning to Manual must not fill them from the automatic
    // ones again: Nmax stays at the typed 70 and Emin keeps its first value.
    Choose(page.CoastlinesLimit, "Automatic");
    Choose(page.CoastlinesLimit, "Manual");
    EXPECT_DOUBLE_EQ(model->project.map.coastline_limits.Nmax, 70.0);
    EXPECT_DOUBLE_EQ(model->project.map.coastline_limits.Emin, stored.Emin);
}

TEST_F(TMapPageTest, ManualLimitsWithoutAnOperationToWGS84StayAsTheyAre)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.map.coastline_limits_mode = D::CoastlineLimitsMode::Auto;
        project.map.coastline_limits = {};
        // Without its geodetic file the project has no geodetic set-up.
        std::filesystem::remove(project.GetGeodeticFilePath());
    });
    // Makes sure that the project really came up without the operation, as otherwise the limits
    // would be filled and the test would prove nothing.
    ASSERT_FALSE(model->HasTransformationToWGS84());
    Choose(Page().CoastlinesLimit, "Manual");
    // The mode still switches and the notice is sent, but the limits stay empty, the box reads 0
    // and no message appears.
    EXPECT_FALSE(model->project.map.coastline_limits.IsValid());
    EXPECT_EQ(Page().CoastlinesLimitMaxLat->text(), "0");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Display});
}

TEST_F(TMapPageTest, TheLimitsPanelsTakeTheSamePlace)
{
    MakeFrame("survey3d");
    QWidget* manual = Page().CoastlineManualLimitsPanel;
    QWidget* automatic = Page().CoastlineAutoLimitsPanel;
    ASSERT_EQ(manual->parentWidget(), automatic->parentWidget());
    auto* grid = qobject_cast<QGridLayout*>(manual->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    // Each line holds row, column, row span and column span of one panel. Equal lines mean that
    // the panels share a place, so swapping them does not move the rest of the page.
    int cells[2][4] = {};
    grid->getItemPosition(grid->indexOf(manual), &cells[0][0], &cells[0][1], &cells[0][2], &cells[0][3]);
    grid->getItemPosition(grid->indexOf(automatic), &cells[1][0], &cells[1][1], &cells[1][2], &cells[1][3]);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(cells[0][index], cells[1][index]);
    Choose(Page().CoastlinesLimit, "Manual");
    // Exactly one of the two may be hidden, since two panels in one cell would otherwise overlap
    // or leave a gap.
    EXPECT_NE(manual->isHidden(), automatic->isHidden());
}

TEST_F(TMapPageTest, BorderIsStoredInWholeDegrees)
{
    MakeFrame("survey3d");
    Page().CoastlinesAutoBorder->setText("2.7");
    frame->StoreProject();
    // The fraction is cut off, not rounded: 2.7 gives 2 and not 3.
    EXPECT_EQ(model->project.map.coastlines_auto_limit_border_deg, 2);
}

TEST_F(TMapPageTest, UncheckingSPNumberHidesItsIntervalAndKeepsTheValues)
{
    // SP starts on and tick off, so the page has to show one interval and hide the other from the
    // start.
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.map.sp = true;
        project.map.sp_interval = 20;
        project.map.sp_modulus_interval = true;
        project.map.tick = false;
    });
    TMapPage& page = Page();
    EXPECT_TRUE(Shown(page.MapSPInterval));
    EXPECT_TRUE(Shown(page.MapSPUseModulusInterval));
    EXPECT_FALSE(Shown(page.MapTickInterval));
    Click(page.MapSP);
    EXPECT_FALSE(Shown(page.MapSPInterval));
    EXPECT_FALSE(Shown(page.MapSPUseModulusInterval));
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::OutputOnly});
    // Read without StoreProject, so the click itself has written the flag. The interval and the
    // modulus choice stay in the project although their controls are hidden.
    EXPECT_FALSE(model->project.map.sp);
    EXPECT_DOUBLE_EQ(model->project.map.sp_interval, 20.0);
    EXPECT_TRUE(model->project.map.sp_modulus_interval);
    Click(page.MapTick);
    EXPECT_TRUE(Shown(page.MapTickInterval));
}

TEST_F(TMapPageTest, ShowThenStoreKeepsEveryField)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        D::MapParms& map = project.map;
        map.grid_spacing = 500;
        map.info_pos = 2;
        map.paper_size = 3;
        // Neighbouring layers alternate, so a box tied to the layer next to it would change the
        // stored array.
        map.layer = {false, true, false, true, false, true, false, true, false, true, false};
        map.sp = true;
        map.sp_interval = 40;
        map.sp_modulus_interval = true;
        map.tick = true;
        map.tick_interval = 10;
        map.size = 14;
        map.t_margin = 1.5;
        map.b_margin = 2;
        map.l_margin = 3;
        map.r_margin = 4.25;
        map.coastline_resolution = 2;
        map.coastline_limits_mode = D::CoastlineLimitsMode::Manual;
        // Limits with fractions must come back unchanged. Whole degrees apply to values taken over
        // from the automatic limits, not to those already in the project.
        map.coastline_limits = {-3.5, 4, 50, 58.5};
        map.coastlines_auto_limit_border_deg = 3;
    });
    // Taken by value before the round trip, because StoreProject writes into the project that it
    // is compared with.
    const D::MapParms map = model->project.map;
    frame->ShowProject();
    frame->StoreProject();
    EXPECT_EQ(model->project.map, map);
}

}  // namespace
