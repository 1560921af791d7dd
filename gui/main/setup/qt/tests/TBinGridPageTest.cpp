/*
 * Checks the bin grid page against the project it edits: which controls a setting shows, hides or
 * locks, and which boxes a store takes into the model. The tests build the frame over an example
 * project, often adjusted first, work the combos and boxes, then read the model, the captions and
 * the recorded notices. Picking a combo item stores the page at once, while a box's text waits for
 * StoreProject or for such a pick. Several checks rest on that difference.
 */
#include "gui/main/setup/qt/TBinGridPage.h"

#include "domain/project/model/ProjectEnums.h"
#include "gui/main/setup/qt/tests/SetupPageFixture.h"

#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

using Gui::ProjectChangeKind;
using Gui::SetupPage;
using Gui::TBinGridPage;
namespace D = Domain;

class TBinGridPageTest : public SetupTest::SetupPageTest {
protected:
    TBinGridPage& Page() const { return GetPage<TBinGridPage>(SetupPage::BinGrid); }

    // Hides the fixture's function of the same name and gives it this page's controls. The
    // fixture's one also checks that the caption is hidden or shown together with its control.
    bool Shown(QWidget* control) const { return SetupPageTest::Shown(Page().Controls(), control); }

    // The control must have a caption, as the label is used without a check for null.
    std::string Caption(QWidget* control) const { return Page().Controls().Caption(control)->text().toStdString(); }
};

TEST_F(TBinGridPageTest, AManualOriginSwitchedToGeographicIsStoredAsDegreesInRadians)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.bin_grid.definition_source = D::BinGridDefinitionSource::Manual;
        project.bin_grid.origin_coords_type = D::CoordSystemType::Grid;
        project.bin_grid.origin_E = 52.5;
        project.bin_grid.origin_N = 3.25;
        // Radians that do not match the numbers above, so the check after the switch shows that
        // they were written over.
        project.bin_grid.origin_lat = 0.1;
        project.bin_grid.origin_lon = 0.2;
    });
    TBinGridPage& page = Page();
    EXPECT_EQ(Caption(page.BinGridOriginEasting), "Easting:");
    EXPECT_EQ(Caption(page.BinGridOriginNorthing), "Northing:");
    EXPECT_TRUE(Shown(page.BinGridOriginCoordsType));
    EXPECT_FALSE(Shown(page.BinGridOriginDerivedValuesLabel));
    EXPECT_FALSE(page.BinGridOriginEasting->isReadOnly());

    Choose(page.BinGridOriginCoordsType, "Geographic Coords");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    EXPECT_EQ(Caption(page.BinGridOriginEasting), "Latitude:");
    EXPECT_EQ(Caption(page.BinGridOriginNorthing), "Longitude:");
    // The switch changes the meaning of the numbers and not the numbers: an easting of 52.5
    // becomes a latitude of 52.5 degrees.
    EXPECT_EQ(page.BinGridOriginEasting->text(), "52.5");
    EXPECT_EQ(page.BinGridOriginNorthing->text(), "3.25");
    const ::BinGridParms& binGrid = model->project.bin_grid;
    EXPECT_EQ(binGrid.origin_coords_type, D::CoordSystemType::Geographic);
    // 52.5 times pi / 180 is 0.91629785729..., and 3.25 degrees give 0.05672320068.... The
    // expected values have ten decimals and EXPECT_DOUBLE_EQ allows almost no difference, so the
    // stored radians are rounded to ten decimals.
    EXPECT_DOUBLE_EQ(binGrid.origin_lat, 0.9162978573);
    EXPECT_DOUBLE_EQ(binGrid.origin_lon, 0.0567232007);
    // Storing a geographic origin leaves the grid pair alone.
    EXPECT_EQ(binGrid.origin_E, 52.5);
    EXPECT_EQ(binGrid.origin_N, 3.25);

    // Back to grid coordinates: the labels follow, the numbers are an easting and northing again.
    Choose(page.BinGridOriginCoordsType, "Grid Coords");
    EXPECT_EQ(Caption(page.BinGridOriginEasting), "Easting:");
    EXPECT_EQ(model->project.bin_grid.origin_E, 52.5);
}

TEST_F(TBinGridPageTest, AGeographicOriginIsShownInDegrees)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.bin_grid.definition_source = D::BinGridDefinitionSource::Manual;
        project.bin_grid.origin_coords_type = D::CoordSystemType::Geographic;
        project.bin_grid.origin_lat = 0.9162978573;
        project.bin_grid.origin_lon = -0.0567232007;
    });
    // Degrees, up to 15 significant digits.
    EXPECT_EQ(Page().BinGridOriginEasting->text().left(8), "52.50000");
    // The rounded radians give slightly more than 3.25 degrees, so only the first eight characters
    // are compared. The minus sign covers a western longitude.
    EXPECT_EQ(Page().BinGridOriginNorthing->text().left(8), "-3.25000");
    // A store of the shown degrees gives the radians back.
    frame->StoreProject();
    EXPECT_DOUBLE_EQ(model->project.bin_grid.origin_lat, 0.9162978573);
    EXPECT_DOUBLE_EQ(model->project.bin_grid.origin_lon, -0.0567232007);
}

TEST_F(TBinGridPageTest, AnAutomaticSourceKeepsTheOriginAndShowsItReadOnly)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.bin_grid.definition_source = D::BinGridDefinitionSource::Auto;
    });
    // The origin the model derived from the survey polygon.
    const double easting = model->project.bin_grid.origin_E;
    const double northing = model->project.bin_grid.origin_N;
    TBinGridPage& page = Page();
    EXPECT_TRUE(page.BinGridOriginEasting->isReadOnly());
    EXPECT_TRUE(page.BinGridOriginNorthing->isReadOnly());
    EXPECT_FALSE(Shown(page.BinGridOriginCoordsType));
    EXPECT_TRUE(Shown(page.BinGridOriginDerivedValuesLabel));
    EXPECT_TRUE(Shown(page.BinGridBinOffsetI));
    EXPECT_TRUE(Shown(page.BinGridBinOffsetLabel));
    // Read-only stops the keyboard but not setText, so the boxes now differ from the model and the
    // store itself has to leave the origin alone.
    page.BinGridOriginEasting->setText("5");
    page.BinGridOriginNorthing->setText("6");
    frame->StoreProject();
    EXPECT_EQ(model->project.bin_grid.origin_E, easting);
    EXPECT_EQ(model->project.bin_grid.origin_N, northing);

    // Manual: the offsets go, the origin is typed.
    Choose(page.BinGridDefinitionSourceMode, "Manual");
    EXPECT_FALSE(page.BinGridOriginEasting->isReadOnly());
    EXPECT_FALSE(Shown(page.BinGridBinOffsetI));
    EXPECT_FALSE(Shown(page.BinGridBinOffsetLabel));
    // The 5 is the text set above, which the earlier store passed over. With a manual source the
    // box counts, and the pick stores it.
    EXPECT_EQ(model->project.bin_grid.origin_E, 5.0);
}

TEST_F(TBinGridPageTest, AnAutomaticExtentKeepsTheStoredMaxima)
{
    MakeFrame("survey3d", [](D::KorvatelProject& project) {
        project.bin_grid.extent_mode = D::BinGridExtentMode::Auto;
        project.bin_grid.i_max = 300.0;
        project.bin_grid.j_max = 400.0;
    });
    TBinGridPage& page = Page();
    EXPECT_FALSE(Shown(page.BinGridExtentIMax));
    EXPECT_FALSE(Shown(page.BinGridBinNumberLabel));
    // The boxes are hidden but can still be filled from code, which shows that a store passes them
    // over while the extent is automatic.
    page.BinGridExtentIMax->setText("1");
    page.BinGridExtentJMax->setText("2");
    frame->StoreProject();
    EXPECT_EQ(model->project.bin_grid.i_max, 300.0);
    EXPECT_EQ(model->project.bin_grid.j_max, 400.0);
    Choose(page.BinGridExtent, "Manual");
    EXPECT_TRUE(Shown(page.BinGridExtentJMax));
    EXPECT_TRUE(Shown(page.BinGridBinNumberLabel));
    // The pick stores the texts left in the boxes, so 300 and 400 give way to 1 and 2.
    EXPECT_EQ(model->project.bin_grid.i_max, 1.0);
    EXPECT_EQ(model->project.bin_grid.j_max, 2.0);
}

TEST_F(TBinGridPageTest, OBNHidesTheWidthModeAndStoresTheBoxAsAManualWidth)
{
    MakeFrame("obn", [](D::KorvatelProject& project) {
        // Set to Auto on purpose, as this survey type must turn it into Manual.
        project.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Auto;
        project.bin_grid.bin_wid = 12.5;
    });
    TBinGridPage& page = Page();
    EXPECT_TRUE(frame->IsPageVisible(SetupPage::BinGrid));
    EXPECT_FALSE(Shown(page.BinGridBinWidthMode));
    EXPECT_FALSE(Shown(page.BinGridPolygonAlignment));
    EXPECT_FALSE(page.BinGridBinWidth->isReadOnly());
    // No store was asked for yet: the mode is already Manual once the frame stands over the
    // project.
    EXPECT_EQ(model->project.bin_grid.bin_wid_calc_mode, D::BinWidCalcMode::Manual);
    Type(page.BinGridBinWidth, "30");
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>{ProjectChangeKind::Preplot});
    frame->StoreProject();
    EXPECT_EQ(model->project.bin_grid.bin_wid, 30.0);
    EXPECT_EQ(model->project.bin_grid.bin_wid_calc_mode, D::BinWidCalcMode::Manual);
}

TEST_F(TBinGridPageTest, OrientationInDegreesAndTruncatedOffsets)
{
    MakeFrame("corridor", [](D::KorvatelProject& project) {
        project.bin_grid.auto_grid_orientation = false;
        // The offsets are shown with an automatic source and hidden with a manual one, so the
        // source is set for the typing below.
        project.bin_grid.definition_source = D::BinGridDefinitionSource::Auto;
    });
    TBinGridPage& page = Page();
    EXPECT_TRUE(Shown(page.BinGridOrientationMode));
    EXPECT_TRUE(Shown(page.BinGridOrientation));
    Type(page.BinGridOrientation, "90");
    Type(page.BinGridBinOffsetI, "2.9");
    Type(page.BinGridBinOffsetJ, "-2.9");
    // One notice for each of the three boxes, sent when Return is pressed.
    EXPECT_EQ(observer.kinds, std::vector<ProjectChangeKind>(3, ProjectChangeKind::Preplot));
    frame->StoreProject();
    // 90 degrees are pi / 2, 1.57079632679..., stored with ten decimals.
    EXPECT_EQ(model->project.bin_grid.orientation, 1.5707963268);
    // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2, where rounding would
    // give 3 and -3.
    EXPECT_EQ(model->project.bin_grid.i_offset, 2);
    EXPECT_EQ(model->project.bin_grid.j_offset, -2);
    // Automatic orientation hides the box; its degrees are still stored.
    Choose(page.BinGridOrientationMode, "Automatic");
    EXPECT_TRUE(model->project.bin_grid.auto_grid_orientation);
    EXPECT_FALSE(Shown(page.BinGridOrientation));
    EXPECT_EQ(model->project.bin_grid.orientation, 1.5707963268);

    // Other survey types have no orientation.
    MakeFrame("survey3d");
    // The second MakeFrame destroyed the first frame, so the reference taken above must not be
    // used any more and the page is fetched again.
    EXPECT_FALSE(Shown(Page().BinGridOrientationMode));
    EXPECT_FALSE(Shown(Page().BinGridOrientation));
}

TEST_F(TBinGridPageTest, TheDerivedValuesComeFromTheBinGridTransformation)
{
    MakeFrame("survey3d");
    // Stops the test here if there is no transformation, as the values below are derived from it.
    ASSERT_NE(model->binGridTransformation, nullptr);
    EXPECT_TRUE(Page().BinGridJBearing->isReadOnly());
    EXPECT_TRUE(Page().BinGridScaleFactor->isReadOnly());
    EXPECT_FALSE(Page().BinGridJBearing->text().isEmpty());
    EXPECT_EQ(Page().BinGridScaleFactor->text(), "1");
}

TEST_F(TBinGridPageTest, TwoDHidesThePageAndKeepsItsValues)
{
    MakeFrame("lines2d", [](D::KorvatelProject& project) {
        project.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Manual;
        project.bin_grid.bin_wid = 17.5;
        project.bin_grid.i_offset = 4;
    });
    // A copy and not a reference, which would follow the model and be equal to itself whatever the
    // store did.
    const ::BinGridParms before = model->project.bin_grid;
    EXPECT_FALSE(frame->IsPageVisible(SetupPage::BinGrid));
    frame->UpdateControls();
    frame->StoreProject();
    EXPECT_EQ(model->project.bin_grid, before);
    EXPECT_EQ(model->project.bin_grid.bin_wid, 17.5);
    // An automatic width of the hidden page is not computed again.
    model->project.bin_grid.bin_wid_calc_mode = D::BinWidCalcMode::Auto;
    // Written straight into the model, past the page. ShowProject and StoreProject then run over
    // it, and 19.5 must survive both, with neither the earlier 17.5 nor a computed width in its
    // place.
    model->project.bin_grid.bin_wid = 19.5;
    frame->ShowProject();
    frame->StoreProject();
    EXPECT_EQ(model->project.bin_grid.bin_wid, 19.5);
}

}  // namespace
