/*
 * Checks how a plot maps world coordinates to pixels and back, and how zooming, panning and
 * turning change that mapping. A setup built from a width and height works in page mode; one built
 * on a host works in screen mode, reading the box size from the host and writing the image's size
 * and position back to it. FakeHost keeps those values in plain fields, so a test can read what
 * was written or move the image itself. Scales and offsets follow from the extent, so the tests
 * set one first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/plot/PlotImageSetup.h"

namespace {

using Gui::PlotImageSetup;

// Stores what it is given without clamping. The setup goes on using the host through the pointer
// it was built with, so the host has to outlive it.
class FakeHost : public Gui::PlotImageHost {
public:
    int GetBoxWidth() const override { return boxWidth; }
    int GetBoxHeight() const override { return boxHeight; }
    int GetImageLeft() const override { return left; }
    int GetImageTop() const override { return top; }
    void SetImagePosition(int l, int t) override
    {
        left = l;
        top = t;
    }
    void SetImageSize(int w, int h) override
    {
        width = w;
        height = h;
    }

    // Margins of 5% take 20 pixels left and right and 15 above and below, which leaves 360 by 270
    // of this box for drawing.
    int boxWidth = 400;
    int boxHeight = 300;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

void ExpectExtent(const extent_struct& e, double eMin, double eMax, double nMin, double nMax)
{
    EXPECT_DOUBLE_EQ(e.Emin, eMin);
    EXPECT_DOUBLE_EQ(e.Emax, eMax);
    EXPECT_DOUBLE_EQ(e.Nmin, nMin);
    EXPECT_DOUBLE_EQ(e.Nmax, nMax);
}

TEST(PlotImageSetupTest, EmptyOrNonFiniteExtentIsIgnoredAndInvertedOneIsOrdered)
{
    PlotImageSetup setup(1000, 500);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 100));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A zero width, a zero height or a bound that is not finite makes the call return false, and
    // the extent, the home extent and the rotation centre all keep their earlier values.
    EXPECT_FALSE(setup.SetExtent(100, 100, 0, 50));
    EXPECT_FALSE(setup.SetExtent(0, 10, 5, 5));
    EXPECT_FALSE(setup.SetExtent(nan, 10, 0, 5));
    EXPECT_FALSE(setup.SetExtent(0, inf, 0, 5));
    EXPECT_FALSE(setup.ZoomToExtent(App::MakeExtent(0, 10, -inf, 5)));
    ExpectExtent(setup.GetExtent(), 0, 1000, 0, 100);
    ExpectExtent(setup.GetHomeExtent(), 0, 1000, 0, 100);
    EXPECT_DOUBLE_EQ(setup.GetRotationCentre().E, 500);
    EXPECT_DOUBLE_EQ(setup.GetRotationCentre().N, 50);

    // Swapped bounds are sorted, not refused; left as they are they would give a width of -1000
    // and a negative scale.
    ASSERT_TRUE(setup.SetExtent(1000, 0, 100, 0));
    ExpectExtent(setup.GetExtent(), 0, 1000, 0, 100);
    EXPECT_DOUBLE_EQ(setup.GetXScale(), 0.9);
}

TEST(PlotImageSetupTest, PageModeMarginsScalesAndEqualScaleAnchorLeftAndBottom)
{
    PlotImageSetup setup(1000, 500);
    setup.SetEqualScale(false);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 100));
    // The margins are 5% of each side, 50 of 1000 and 25 of 500, which leaves 900 by 450. With
    // free scales that gives 900 / 1000 = 0.9 across and 450 / 100 = 4.5 up.
    EXPECT_EQ(setup.GetLeftOffset(), 50);
    EXPECT_EQ(setup.GetTopOffset(), 25);
    EXPECT_DOUBLE_EQ(setup.GetDrawingWidth(), 900);
    EXPECT_DOUBLE_EQ(setup.GetDrawingHeight(), 450);
    EXPECT_DOUBLE_EQ(setup.GetXScale(), 0.9);
    EXPECT_DOUBLE_EQ(setup.GetYScale(), 4.5);

    setup.SetEqualScale(true);
    // The scales are worked out again for the new flag. Both axes take the smaller of 0.9 and 4.5,
    // as 4.5 would make the extent 4500 pixels wide.
    setup.Recalculate();
    EXPECT_DOUBLE_EQ(setup.GetXScale(), 0.9);
    EXPECT_DOUBLE_EQ(setup.GetYScale(), 0.9);
    const Gui::PlotCoord origin = setup.WorldToScreen(0, 0);
    EXPECT_DOUBLE_EQ(origin.x, 50);
    // Screen y grows downward, so the lowest northing sits at 25 + 450 = 475. The 100 units of
    // northing take 90 pixels, so the top is at 385 and the spare space lies above it.
    EXPECT_DOUBLE_EQ(origin.y, 475);
    const Gui::PlotCoord corner = setup.WorldToScreen(1000, 100);
    EXPECT_DOUBLE_EQ(corner.x, 950);
    EXPECT_DOUBLE_EQ(corner.y, 385);
}

TEST(PlotImageSetupTest, ScreenModeShowsTheMiddleThirdOfAnImageThreeBoxesLarge)
{
    FakeHost host;
    PlotImageSetup setup(&host);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 1000));
    // One box and the margin in; at equal scale the square 270 pixels wide in the
    // middle of the 360 between the margins.
    EXPECT_EQ(setup.GetLeftOffset(), 420 + 45);
    EXPECT_EQ(setup.GetTopOffset(), 315);
    // The image measures three boxes each way and is shifted by minus one box, so its middle third
    // fills the box and a drag has more picture to bring in.
    EXPECT_EQ(host.width, 1200);
    EXPECT_EQ(host.height, 900);
    EXPECT_EQ(host.left, -400);
    EXPECT_EQ(host.top, -300);
    // The setup still reports the size of one box, not of the enlarged image.
    EXPECT_EQ(setup.GetImageWidth(), 400);
    EXPECT_EQ(setup.GetImageHeight(), 300);
}

// On the screen an equal-scale view has its extent in the middle of the box, a tall one
// between equal strips left and right, a wide one between equal strips above and below
// (left and bottom kept, a survey showed in the lower half of a tall plot); the mouse
// finds the world point it is over.
TEST(PlotImageSetupTest, ScreenModeEqualScaleCentresTheExtentInItsBox)
{
    // A square, a tall and a wide extent. The tall one gets the scale 270 / 1000 = 0.27 and is 27
    // pixels wide; the wide one gets 360 / 1200 = 0.3 and is 3 pixels high.
    const struct {
        extent_struct extent;
    } cases[] = {{App::MakeExtent(0, 100, 0, 100)}, {App::MakeExtent(5000, 5100, 0, 1000)},
                 {App::MakeExtent(-300, 900, 40, 50)}};
    for (const auto& c : cases) {
        FakeHost host;
        PlotImageSetup setup(&host);
        setup.SetEqualScale(true);
        ASSERT_TRUE(setup.SetExtent(c.extent));
        const double middleE = (c.extent.Emin + c.extent.Emax) / 2;
        const double middleN = (c.extent.Nmin + c.extent.Nmax) / 2;
        // The box is the middle third of the image: its middle at 400 + 200, 300 + 150.
        const Gui::PlotCoord middle = setup.WorldToScreen(middleE, middleN);
        // The strips beside the tall extent come to (360 - 27) / 2 = 166.5 pixels, so the
        // tolerance leaves room for an offset in whole pixels.
        EXPECT_NEAR(middle.x, 600, 1.0) << App::FormatExtent(c.extent);
        EXPECT_NEAR(middle.y, 450, 1.0) << App::FormatExtent(c.extent);
        // The extent's corners within the box's drawing area.
        const Gui::PlotCoord low = setup.WorldToScreen(c.extent.Emin, c.extent.Nmin);
        const Gui::PlotCoord high = setup.WorldToScreen(c.extent.Emax, c.extent.Nmax);
        EXPECT_GE(low.x, 400 + 20 - 1e-9);
        EXPECT_LE(high.x, 800 - 20 + 1e-9);
        EXPECT_GE(high.y, 300 + 15 - 1e-9);
        EXPECT_LE(low.y, 600 - 15 + 1e-9);
        const coord_struct back = setup.ScreenToWorld(middle.x, middle.y);
        EXPECT_NEAR(back.E, middleE, 1e-6);
        EXPECT_NEAR(back.N, middleN, 1e-6);
    }
}

TEST(PlotImageSetupTest, EmptyZoomedExtentHasUnitScale)
{
    PlotImageSetup setup(1000, 500);
    setup.SetEqualScale(false);
    // ZoomToExtent accepts the zero width that SetExtent refuses. The empty axis falls back to a
    // scale of 1 in place of a division by zero, and the other keeps 450 / 100.
    ASSERT_TRUE(setup.ZoomToExtent(App::MakeExtent(5, 5, 0, 100)));
    EXPECT_DOUBLE_EQ(setup.GetXScale(), 1.0);
    EXPECT_DOUBLE_EQ(setup.GetYScale(), 4.5);
}

TEST(PlotImageSetupTest, ZoomInThenOutLeavesTheViewSlightlySmaller)
{
    struct Case {
        int divisor;
        double factor;
    };
    // A step in takes extent / divisor off each side, and a step out adds the same fraction of the
    // smaller extent, so a round trip leaves 1 - 4 / (d * d). With 20 the width goes 1000, 900,
    // 990; with 5 it goes 1000, 600, 840.
    for (const Case c : {Case{20, 0.99}, Case{5, 0.84}}) {
        PlotImageSetup setup(1000, 1000);
        ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 500));
        ASSERT_TRUE(setup.SetZoomDivisor(c.divisor));
        ASSERT_TRUE(setup.ZoomIn());
        ASSERT_TRUE(setup.ZoomOut());
        const extent_struct e = setup.GetExtent();
        EXPECT_NEAR(e.Emax - e.Emin, 1000 * c.factor, 1e-9) << c.divisor;
        EXPECT_NEAR(e.Nmax - e.Nmin, 500 * c.factor, 1e-9) << c.divisor;
        EXPECT_NEAR((e.Emax + e.Emin) / 2, 500, 1e-9);
    }
}

TEST(PlotImageSetupTest, ZoomDivisorsThatCollapseOrDivideByZeroAreRefused)
{
    PlotImageSetup setup(1000, 1000);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 1000));
    // A divisor of 2 takes half the extent from both sides and leaves nothing, 1 would turn it
    // inside out and 0 cannot divide. The sign swaps in and out, so -1 and -2 fail in the other
    // direction, while 3 leaves a third.
    for (const int d : {-2, -1, 0, 1, 2}) {
        EXPECT_FALSE(setup.SetZoomDivisor(d)) << d;
        EXPECT_FALSE(setup.Zoom(d)) << d;
    }
    EXPECT_EQ(setup.GetZoomDivisor(), 20);
    ExpectExtent(setup.GetExtent(), 0, 1000, 0, 1000);
    EXPECT_TRUE(setup.SetZoomDivisor(-3));
    EXPECT_TRUE(setup.SetZoomDivisor(3));
}

TEST(PlotImageSetupTest, ZoomInStopsBeforeTheExtentDegeneratesSoZoomOutStillWorks)
{
    PlotImageSetup setup(1000, 1000);
    ASSERT_TRUE(setup.SetExtent(500000, 501000, 6000000, 6001000));
    int steps = 0;
    // Each step keeps 0.9 of the width, so 1000 shrinks to the spacing of doubles near 6000000,
    // about 1e-9, in a few hundred steps. ZoomIn has to refuse before the bounds meet, because a
    // zero width cannot grow again. The cap ends the loop if it never refuses.
    while (setup.ZoomIn() && steps < 100000)
        ++steps;
    ASSERT_LT(steps, 100000);
    const extent_struct narrow = setup.GetExtent();
    EXPECT_GT(narrow.Emax - narrow.Emin, 0.0);
    EXPECT_GT(narrow.Nmax - narrow.Nmin, 0.0);
    ASSERT_TRUE(setup.ZoomOut());
    const extent_struct wider = setup.GetExtent();
    EXPECT_GT(wider.Emax - wider.Emin, narrow.Emax - narrow.Emin);
    EXPECT_GT(wider.Nmax - wider.Nmin, narrow.Nmax - narrow.Nmin);
}

TEST(PlotImageSetupTest, ZoomAtKeepsTheWorldPointUnderTheCursor)
{
    for (const bool outwards : {false, true}) {
        PlotImageSetup setup(800, 600);
        ASSERT_TRUE(setup.SetExtent(1000, 3000, 5000, 6500));
        // The cursor is away from the image centre at (400, 300), so a plain zoom about the centre
        // would move this point.
        const double x = 300;
        const double y = 170;
        const double e = setup.ScreenToWorldX(x);
        const double n = setup.ScreenToWorldY(y);
        const double widthBefore = setup.GetExtent().Emax - setup.GetExtent().Emin;
        ASSERT_TRUE(setup.ZoomAt(x, y, outwards));
        EXPECT_NEAR(setup.WorldToScreenX(e), x, 1e-9);
        EXPECT_NEAR(setup.WorldToScreenY(n), y, 1e-9);
        const double widthAfter = setup.GetExtent().Emax - setup.GetExtent().Emin;
        EXPECT_EQ(widthAfter > widthBefore, outwards);
    }
}

TEST(PlotImageSetupTest, ZoomAndPanAreSkippedWhileAScaleIsZero)
{
    FakeHost host;
    host.boxWidth = 0;
    host.boxHeight = 0;
    PlotImageSetup screen(&host);
    ASSERT_TRUE(screen.SetExtent(0, 100, 0, 100));
    ASSERT_EQ(screen.GetXScale(), 0.0);
    // An image 25 pixels off its resting place is a pending drag, and turning it into world units
    // would divide by the zero scale.
    host.left = 25;
    EXPECT_FALSE(screen.ApplyImageDrag());
    EXPECT_FALSE(screen.ZoomAt(10, 10, true));
    EXPECT_FALSE(screen.ZoomToRect(0, 0, 10, 10));
    ExpectExtent(screen.GetExtent(), 0, 100, 0, 100);
}

TEST(PlotImageSetupTest, ZoomToRectTakesTheRectangleFromTheOldExtent)
{
    PlotImageSetup setup(1000, 500);
    setup.SetEqualScale(false);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 100));
    // The rectangle is two corners in pixels. x 50 and 500 become E 0 and 450 / 0.9 = 500; y 25
    // and 250 become N 100 and (475 - 250) / 4.5 = 50. Every edge needs the old offsets and
    // scales, so none may be converted after the extent changes.
    ASSERT_TRUE(setup.ZoomToRect(50, 25, 500, 250));
    ExpectExtent(setup.GetExtent(), 0, 500, 50, 100);
}

TEST(PlotImageSetupTest, DraggingTheImageRightMovesTheViewWest)
{
    FakeHost host;
    PlotImageSetup setup(&host);
    ASSERT_TRUE(setup.SetExtent(0, 720, 0, 540));
    const double scale = setup.GetXScale();
    setup.DragImage(36.7, -18.2);
    // -363.3 and -318.2, truncated toward zero.
    EXPECT_EQ(host.left, -363);
    EXPECT_EQ(host.top, -318);
    // The drag is the image's distance from its resting place: 37 pixels right and 18 up, or 74
    // units west and 36 south at the scale 360 / 720 = 0.5. The image then goes back to (-400,
    // -300), or the same drag would count twice.
    ASSERT_TRUE(setup.ApplyImageDrag());
    const extent_struct e = setup.GetExtent();
    EXPECT_NEAR(e.Emin, -37 / scale, 1e-9);
    EXPECT_NEAR(e.Nmin, -18 / scale, 1e-9);
    EXPECT_EQ(host.left, -400);
    EXPECT_EQ(host.top, -300);
}

TEST(PlotImageSetupTest, OrientationTurnsALineOfItsBearingUpOrRight)
{
    PlotImageSetup setup(1000, 1000);
    ASSERT_TRUE(setup.SetExtent(0, 1000, 0, 1000));
    const double bearing = 30 * 0.017453292519943295;
    setup.SetOrientation(Gui::OrientUp, 30);
    // A positive rotation turns the plot clockwise, so a line bearing 30 needs -30 to stand
    // upright and 90 - 30 = 60 to point right.
    EXPECT_DOUBLE_EQ(setup.GetRotation(), -30);
    Gui::PlotCoord a = setup.WorldToScreen(500, 500);
    // Bearings run clockwise from north, so the sine goes with E and the cosine with N.
    Gui::PlotCoord b = setup.WorldToScreen(500 + 100 * std::sin(bearing), 500 + 100 * std::cos(bearing));
    EXPECT_NEAR(b.x, a.x, 1e-9);
    EXPECT_LT(b.y, a.y);

    setup.SetOrientation(Gui::OrientRight, 30);
    EXPECT_DOUBLE_EQ(setup.GetRotation(), 60);
    a = setup.WorldToScreen(500, 500);
    b = setup.WorldToScreen(500 + 100 * std::sin(bearing), 500 + 100 * std::cos(bearing));
    EXPECT_NEAR(b.y, a.y, 1e-9);
    EXPECT_GT(b.x, a.x);
    EXPECT_EQ(setup.GetOrientation(), Gui::OrientRight);
}

TEST(PlotImageSetupTest, ScreenToWorldUndoesWorldToScreen)
{
    for (const double angle : {0.0, -30.0, 60.0, 137.5}) {
        PlotImageSetup setup(1200, 700);
        ASSERT_TRUE(setup.SetExtent(431250, 447800, 6123000, 6131000));
        // OrientUp negates the bearing, so passing -angle gives a rotation of angle.
        setup.SetOrientation(Gui::OrientUp, -angle);
        const Gui::PlotCoord p = setup.WorldToScreen(440123.25, 6125555.5);
        const coord_struct w = setup.ScreenToWorld(p.x, p.y);
        EXPECT_NEAR(w.E, 440123.25, 1e-6) << angle;
        EXPECT_NEAR(w.N, 6125555.5, 1e-6) << angle;
    }
}

}  // namespace
