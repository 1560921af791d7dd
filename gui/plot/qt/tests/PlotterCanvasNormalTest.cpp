/*
 * Draws on small images through a canvas and reads the pixels back, so that the exact edges of
 * lines, shapes, text and fills are pinned down. In many tests the canvas lives in an inner block,
 * so it has gone before its image is looked at. Tests of batching read the image while the canvas
 * is alive, because the moment at which a line appears is what they check. Positions are compared
 * pixel by pixel where the drawing rule is exact, and as ranges where they depend on the font or
 * the dash pattern. Later tests draw through a borrowed painter, a plot layer, a second thread and
 * a stop query.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/AppTypes.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/Plotter.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"

#include "domain/preplot/output/report/qt/tests/PdfTestSupport.h"  // the offscreen application (fonts need one)

namespace {

using Gui::PlotterCanvasNormal;

// The fill is needed because a new QImage holds undefined pixels. RGB32 is a 32-bit format, which
// the exclusive-or pen mode requires.
QImage WhiteImage(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding box of the pixels that are not white.
QRect Ink(const QImage& image)
{
    // A default QRect is null, and joining it with a pixel's square gives that square, so an image
    // without ink returns an empty box. QRect counts its right edge inclusively: ink in columns 20
    // to 399 has width 380 and right() 399.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PlotterCanvasNormalTest, WithoutATargetDrawsNothingAndGivesNeutralValues)
{
    QImage nullImage;
    // The canvas must treat a null pointer and an image without pixels alike. The cast gives both
    // list elements the same type.
    for (QImage* target : {static_cast<QImage*>(nullptr), &nullImage}) {
        PlotterCanvasNormal canvas(target);
        canvas.SetPenColor(0x123456);
        canvas.SetPenMode(Gui::PenModeXor);
        canvas.SetPenWidth(4);
        canvas.MoveTo(10, 10);
        canvas.BeginDraw();
        canvas.LineTo(20, 20);
        canvas.EndDraw();
        canvas.TextOut(5, 5, "A", true);
        canvas.Rectangle(0, 0, 10, 10);
        // PlotPen lists colour, style, mode and width in that order, so the 4 here is a mode and
        // not the width of 4 set above. Without a target the setters leave no trace, and the pen
        // reads back with neutral values.
        EXPECT_EQ(canvas.GetPen(), (Gui::PlotPen{0xFFFFFF, 0, 4, 1}));
        EXPECT_EQ(canvas.GetPenPos(), (Gui::PlotPoint{0, 0}));
        EXPECT_EQ(canvas.TextWidth("ABC"), 0.0);
        EXPECT_EQ(canvas.TextHeight("ABC"), 0.0);
        EXPECT_EQ(canvas.CreateGeometry(Gui::PlotImageSetup(10, 10), {}), nullptr);
    }
    PlotterCanvasNormal noPainter(static_cast<QPainter*>(nullptr), 100, 100);
    noPainter.LineTo(5, 5);
    EXPECT_EQ(noPainter.GetPenPos(), (Gui::PlotPoint{0, 0}));
}

TEST(PlotterCanvasNormalTest, ColoursHaveRedInTheLowByteAndLinesLeaveOutTheirLastPixel)
{
    QImage image = WhiteImage();
    {
        PlotterCanvasNormal canvas(&image);
        // Red is the low byte, so 0x0000FF is red here and 0xFF0000 below is blue, the reverse of
        // the order in qRgb's value.
        canvas.SetPenColor(0x0000FF);
        canvas.MoveTo(10, 10);
        // The end point is left out: the line inks columns 10 to 19 and column 20 stays white.
        // Joined lines rely on this, as each start pixel is then drawn by one line only.
        canvas.LineTo(20, 10);
        canvas.SetBrushColor(0xFF0000);
        // The right and bottom edges lie outside the fill, so it covers columns 50 to 59 and rows
        // 50 to 54.
        canvas.FillRect({50, 50, 60, 55});
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(19, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(59, 54), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 54), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(59, 55), qRgb(255, 255, 255));
}

TEST(PlotterCanvasNormalTest, LinesAreNotAntialiasedAndDashesLeaveGaps)
{
    QImage image = WhiteImage();
    {
        PlotterCanvasNormal canvas(&image);
        canvas.SetPenColor(0);
        canvas.MoveTo(3, 7);
        // A slanted line is used because antialiasing would show on it as grey pixels, while a
        // level line could hide it.
        canvas.LineTo(170, 61);
        canvas.SetPenStyle(Gui::PenStyleDash);
        canvas.MoveTo(0, 150);
        canvas.LineTo(200, 150);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    // The slanted line ends at row 61, so row 150 holds dashes alone. A solid line would ink 200
    // pixels here; the wide limits prove that there are gaps without fixing the dash pattern.
    int inked = 0;
    for (int x = 0; x < 200; ++x)
        inked += image.pixel(x, 150) == qRgb(0, 0, 0);
    EXPECT_GT(inked, 50);
    EXPECT_LT(inked, 180);
}

TEST(PlotterCanvasNormalTest, ExclusiveOrBandDrawnTwiceRestoresTheImage)
{
    // The colour varies with the position, so pixels put back wrongly or in the wrong place show
    // up, which a plain white image could hide.
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 3 % 256, y * 7 % 256, (x ^ y) % 256));
    const QImage original = image.copy();
    auto band = [&](bool batched) {
        PlotterCanvasNormal canvas(&image);
        canvas.SetPenColor(0xFFFFFF);
        canvas.SetPenMode(Gui::PenModeXor);
        canvas.SetBrushStyle(Gui::BrushStyleClear);
        if (batched)
            canvas.BeginDraw();
        canvas.MoveTo(10, 10);
        canvas.LineTo(120, 10);
        canvas.LineTo(120, 90);
        canvas.LineTo(10, 90);
        // The run closes on its start. As each line leaves out its last pixel, a corner such as
        // (120, 10) is inked by the line that begins there and not by the one that ends there; two
        // strokes in exclusive-or mode would cancel out.
        canvas.LineTo(10, 10);
        canvas.Rectangle(30, 30, 70, 60);
        canvas.MoveTo(5, 100);
        canvas.LineTo(150, 20);
        if (batched)
            canvas.EndDraw();
    };
    // The batched round works on the image that the unbatched round left, so it depends on that
    // round having restored it.
    for (const bool batched : {false, true}) {
        band(batched);
        EXPECT_NE(image, original);
        // The corners are drawn once, not cancelled by a second stroke.
        EXPECT_NE(image.pixel(120, 10), original.pixel(120, 10));
        band(batched);
        // memcmp reads the same number of bytes from both images, so their sizes must agree first.
        // It also compares the unused byte of each RGB32 pixel, which the comparison of two
        // QImages ignores.
        ASSERT_EQ(image.sizeInBytes(), original.sizeInBytes());
        EXPECT_EQ(0, std::memcmp(image.constBits(), original.constBits(), image.sizeInBytes())) << batched;
    }
}

TEST(PlotterCanvasNormalTest, LineRunsInsideADrawingBatchAppearAtItsEnd)
{
    QImage image = WhiteImage();
    PlotterCanvasNormal canvas(&image);
    canvas.SetPenColor(0);
    canvas.MoveTo(10, 10);
    canvas.LineTo(50, 10);
    EXPECT_EQ(image.pixel(30, 10), qRgb(0, 0, 0));

    canvas.BeginDraw();
    canvas.MoveTo(10, 20);
    canvas.LineTo(50, 20);
    canvas.LineTo(50, 60);
    // The pen position moves at once even though the pixels wait, so callers can ask for it in the
    // middle of a batch.
    EXPECT_EQ(canvas.GetPenPos(), (Gui::PlotPoint{50, 60}));
    EXPECT_EQ(image.pixel(30, 20), qRgb(255, 255, 255));
    // A new run starts at MoveTo; the finished one is drawn then.
    canvas.MoveTo(100, 100);
    // Both segments of the finished run are checked: (30, 20) lies on the level one and (50, 40)
    // on the upright one.
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 0));
    canvas.LineTo(150, 100);
    EXPECT_EQ(image.pixel(120, 100), qRgb(255, 255, 255));
    // So is a run that a pen change interrupts; the next run goes on from the pen position.
    canvas.SetPenColor(0x0000FF);
    // The waiting run comes out in black, the colour it was made with. If the pen changed before
    // the run was drawn, the old line would turn red.
    EXPECT_EQ(image.pixel(120, 100), qRgb(0, 0, 0));
    canvas.LineTo(150, 150);
    canvas.EndDraw();
    // This red line starts at (150, 100), where the interrupted run stopped, although no MoveTo
    // came between.
    EXPECT_EQ(image.pixel(150, 120), qRgb(255, 0, 0));
}

TEST(PlotterCanvasNormalTest, TextIsDejaVuSansOverABoxOfTheBrushUnlessClear)
{
    QImage image = WhiteImage(300, 100);
    PlotterCanvasNormal canvas(&image);
    canvas.SetFontSize(10);
    canvas.SetFontColor(0);
    const double width = canvas.TextWidth("Line 1001");
    const double height = canvas.TextHeight("Line 1001");
    // DejaVu Sans at 10 points on a 96-pixel-per-inch target: a 13-pixel font.
    EXPECT_GT(width, 50);
    // Ten points at 96 pixels per inch are 10 * 96 / 72, about 13.3 pixels. The limits are ranges
    // because text measures can differ slightly between font engines.
    EXPECT_LT(width, 75);
    EXPECT_GE(height, 14);
    EXPECT_LE(height, 17);

    canvas.SetBrushColor(0x00FF00);
    canvas.SetBrushStyle(Gui::BrushStyleSolid);
    canvas.TextOut(100, 50, "Line 1001", true);
    // Centred text has its box placed half its size to the left of and above the anchor. A text of
    // 60 by 15 would have its box at column 70 and, cut down from 42.5, row 42.
    const int left = static_cast<int>(100 - width / 2);
    const int top = static_cast<int>(50 - height / 2);
    EXPECT_EQ(image.pixel(left, top), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(left - 1, top), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(left, top - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(static_cast<int>(left + width - 1), static_cast<int>(top + height - 1)),
              qRgb(0, 255, 0));

    QImage plain = WhiteImage(300, 100);
    PlotterCanvasNormal clear(&plain);
    clear.SetFontColor(0);
    clear.SetBrushColor(0x00FF00);
    clear.SetBrushStyle(Gui::BrushStyleClear);
    clear.TextOut(10, 10, "Line 1001", false);
    // Without centring the anchor is the top left corner of the text, so no ink may lie left of
    // column 10 or above row 10.
    const QRect ink = Ink(plain);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 10);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            ASSERT_NE(plain.pixel(x, y), qRgb(0, 255, 0));
}

TEST(PlotterCanvasNormalTest, TextTurnedNinetyDegreesRunsDownFromItsAnchor)
{
    QImage image = WhiteImage(200, 300);
    {
        PlotterCanvasNormal canvas(&image);
        canvas.SetFontColor(0);
        canvas.SetBrushStyle(Gui::BrushStyleClear);
        canvas.TextOutRotated(100, 50, "WWWWWWWW", 90);
    }
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty());
    // Eight wide letters make a long text, so its direction shows clearly in the proportions of
    // the ink.
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_GE(ink.top(), 50);
    // Turned text hangs to the left of its anchor: the line's height now extends from column 100
    // towards lower columns.
    EXPECT_LE(ink.right(), 100);
    EXPECT_GE(ink.left(), 80);
}

TEST(PlotterCanvasNormalTest, ShapesKeepTheirRightAndBottomEdgesOutside)
{
    QImage image = WhiteImage();
    {
        PlotterCanvasNormal canvas(&image);
        canvas.SetPenColor(0);
        canvas.SetBrushColor(0xFF0000);
        canvas.Rectangle(10, 10, 20, 20);
        // The box from 50 to 61 gives an ellipse over pixels 50 to 60, hence the 11 by 11 ink
        // expected below.
        canvas.Ellipse(50, 50, 61, 61);
        canvas.GradientFill({100, 100, 200, 110}, 0x0000FF, 0xFF0000);
        const Gui::PlotPoint triangle[] = {{100, 10}, {140, 10}, {120, 40}};
        canvas.Polygon(triangle);
        const Gui::PlotPoint zigzag[] = {{10, 150}, {40, 150}, {40, 180}};
        canvas.Polyline(zigzag);
    }
    // Inside the triangle the brush shows, and on its top edge the pen.
    EXPECT_EQ(image.pixel(120, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(120, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 150), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(40, 170), qRgb(0, 0, 0));
    // The polyline follows the same rule as LineTo: its very last point stays white.
    EXPECT_EQ(image.pixel(40, 180), qRgb(255, 255, 255));
    // Each shape is cut out before its ink is measured, so the others do not widen the box. The
    // result is relative to the cut: the ellipse at 50 appears at 10 in a cut that starts at 40.
    EXPECT_EQ(Ink(image.copy(0, 0, 40, 40)), QRect(10, 10, 10, 10));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(Ink(image.copy(40, 40, 40, 40)), QRect(10, 10, 11, 11));
    EXPECT_GE(qRed(image.pixel(100, 105)), 250);
    EXPECT_GE(qBlue(image.pixel(199, 105)), 250);
    EXPECT_LT(qBlue(image.pixel(100, 105)), 10);
}

TEST(PlotterCanvasNormalTest, ArcRunsCounterClockwiseFromTheFirstRayToTheSecond)
{
    QImage image = WhiteImage();
    {
        PlotterCanvasNormal canvas(&image);
        canvas.SetPenColor(0);
        // From the top of the circle round by the left and the bottom to its right.
        canvas.Arc(50, 50, 151, 151, 100, 0, 200, 100);
    }
    // Searches a square of 5 by 5 pixels, since rounding may shift the curve by a pixel. The point
    // must lie at least two pixels inside the image.
    auto inkedNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.pixel(x + dx, y + dy) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkedNear(50, 100));
    EXPECT_TRUE(inkedNear(100, 150));
    // A point at 45 degrees lies 50 * 0.707, about 35 pixels, from the centre each way: (65, 65)
    // is on the arc and (135, 65) is in the quarter left out.
    EXPECT_TRUE(inkedNear(65, 65));
    EXPECT_FALSE(inkedNear(135, 65));
}

TEST(PlotterCanvasNormalTest, SavedPenComesBack)
{
    QImage image = WhiteImage();
    PlotterCanvasNormal canvas(&image);
    canvas.SetPenColor(0x00FF00);
    canvas.SetPenStyle(Gui::PenStyleDash);
    canvas.SetPenMode(Gui::PenModeXor);
    canvas.SetPenWidth(3);
    canvas.SavePen();
    // Colour, style, mode and width all change between saving and restoring, so a field that was
    // not saved would show.
    canvas.SetPenColor(0);
    canvas.SetPenStyle(Gui::PenStyleSolid);
    canvas.SetPenMode(Gui::PenModeCopy);
    canvas.SetPenWidth(1);
    canvas.RestorePen();
    EXPECT_EQ(canvas.GetPen(), (Gui::PlotPen{0x00FF00, Gui::PenStyleDash, Gui::PenModeXor, 3}));
}

TEST(PlotterCanvasNormalTest, PagePainterGetsItsStateBackAndIsClippedToItsSize)
{
    QImage image = WhiteImage();
    QPainter painter(&image);
    painter.setPen(QColor(1, 2, 3));
    {
        PlotterCanvasNormal canvas(&painter, 100, 80);
        // The bounds are the size passed in, not the 200 by 200 pixels of the device.
        EXPECT_EQ(canvas.GetTargetBounds(), (Gui::PlotRect{0, 0, 100, 80}));
        canvas.SetPenColor(0);
        canvas.MoveTo(0, 0);
        canvas.LineTo(50, 0);
    }
    // Checked while the painter is still active, after the canvas has gone: the borrower must
    // leave the owner's pen as it found it.
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    painter.end();
    EXPECT_EQ(image.pixel(25, 0), qRgb(0, 0, 0));
}

// A layer of polylines drawn through the transform onto an image.
class PolylineLayer : public Gui::Plotter {
public:
    std::vector<CoordVec> lines;
    void Draw() override
    {
        for (const CoordVec& line : lines)
            DrawPolyline(line);
    }
};

TEST(PlotterCanvasNormalTest, LayerDrawsItsWorldLinesOnTheImage)
{
    QImage image = WhiteImage(400, 300);
    Gui::PlotImageSetup setup(400, 300);
    ASSERT_TRUE(setup.SetExtent(0, 360, 0, 270));
    PolylineLayer layer;
    layer.SetTransform(&setup);
    layer.SetColour(0);
    // On row 150 from x 20 to past the right edge, and far outside the page.
    layer.lines.push_back({coord_struct::Make(0, 135), coord_struct::Make(1e12, 135)});
    // World coordinates this large do not fit the int that LineTo takes, so they have to be cut to
    // the page before conversion. This line lies wholly outside and must add no ink.
    layer.lines.push_back({coord_struct::Make(-1e15, -1e15), coord_struct::Make(-1e14, -1e15)});
    {
        PlotterCanvasNormal canvas(&image);
        layer.Plot(&canvas);
    }
    // World y 135 is half of 270 and falls on row 150, half of 300. The ink runs from column 20 to
    // the last column, 399, which makes 380.
    EXPECT_EQ(Ink(image), QRect(20, 150, 380, 1));
}

TEST(PlotterCanvasNormalTest, WorkerThreadDrawsWhatTheMainThreadDraws)
{
    auto draw = [](QImage& image) {
        // The canvas is made inside the function, so each thread draws with an instance of its
        // own.
        PlotterCanvasNormal canvas(&image);
        canvas.SetFontColor(0x00FFFF);
        canvas.SetPenColor(0xFF00FF);
        canvas.SetBrushStyle(Gui::BrushStyleClear);
        canvas.BeginDraw();
        canvas.MoveTo(5, 5);
        canvas.LineTo(150, 90);
        canvas.LineTo(20, 180);
        canvas.EndDraw();
        canvas.TextOut(30, 30, "Sail line 1001", false);
        canvas.TextOutRotated(180, 20, "SP 1234", 90);
    };
    QImage here = WhiteImage();
    draw(here);
    QImage there = WhiteImage();
    std::thread worker([&] { draw(there); });
    worker.join();
    EXPECT_EQ(here, there);
    // Two blank images would be equal too, so this makes sure that something was drawn.
    EXPECT_NE(here, WhiteImage());
}

// A batched line of a curved survey's millions of points is drawn in pieces that each go on
// from the last point of the one before: with a stop query that never stops the picture is
// the one of a single call; one that stops at its first ask leaves all but the first piece out.
TEST(PlotterCanvasNormalTest, ALongLineDrawnInPiecesIsTheSamePictureAndStopsBetweenThem)
{
    // MoveTo gives point 0 and the loop the other 12287, so the run has 12288 points. Pieces of
    // 4096 points that share their end points start at 0, 4095, 8190 and 12285, which leaves three
    // gaps to ask in.
    const int count = 3 * 4096;
    const auto draw = [&](std::function<bool()> stopped, int& asks) {
        QImage image = WhiteImage();
        PlotterCanvasNormal canvas(&image);
        // An empty function means that no query is set at all, which gives the reference picture.
        if (stopped)
            canvas.SetStopQuery([&asks, stopped] {
                ++asks;
                return stopped();
            });
        canvas.SetPenColor(0x0000FF);
        canvas.BeginDraw();
        canvas.MoveTo(10, 20);
        // A zigzag from left to right: the first piece stays in the left third.
        for (int k = 1; k < count; ++k)
            canvas.LineTo(10 + k * 180 / count, k % 2 == 0 ? 20 : 180);
        canvas.EndDraw();
        return image;
    };
    int asks = 0;
    const QImage whole = draw({}, asks);
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(Ink(whole).left(), 10);
    EXPECT_EQ(Ink(whole).right(), 189);
    EXPECT_EQ(draw([] { return false; }, asks), whole);
    EXPECT_EQ(asks, 3);
    asks = 0;
    const QImage stopped = draw([] { return true; }, asks);
    EXPECT_EQ(asks, 1);
    // The first piece's points 0 to 4095.
    EXPECT_EQ(Ink(stopped), Ink(whole).adjusted(0, 0, 4095 * 180 / count - 179, 0));
}

}  // namespace
