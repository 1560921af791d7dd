/*
 * Exercises the plot frame through widget events, such as clicks, drags, wheel steps and resizes,
 * and checks the view, the buttons and what the observer is told. The observer writes its
 * callbacks as text into a log that the tests count or search; an "OnBeforeRedraw" entry stands
 * for one redraw. The image is larger than the box it is seen through, so test positions are
 * shifted by one box to fall in the visible middle. The PDF tests add a temporary folder and queue
 * the answers to the prompts in advance.
 */
#include "gui/plot/window/qt/QtPlotImageFrame.h"

#include <QTest>
#include <QPaintEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"

namespace {

using Gui::PlotFrameButton;
using Gui::PlotFramePanel;

class QtPlotImageFrameTest : public QtTestSupport::ApplicationTest {
protected:
    // Returns a frame that is shown, has an extent and has an empty log, so that tests count only
    // what they cause themselves. Frames made in the same test share one observer and one log.
    std::unique_ptr<Gui::QtPlotImageFrame> MakeFrame(const Gui::PlotImageFrameOptions& options = {})
    {
        auto frame = std::make_unique<Gui::QtPlotImageFrame>(
            options, std::make_unique<Gui::Testing::ViewHandlerFactory>(), &observer);
        frame->resize(500, 400);
        frame->show();
        // Waits for the window to be on screen before the extent is set, so the layout has its
        // real sizes.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->Frame().SetExtent({0, 1000, 0, 800});
        frame->Frame().SetShown();
        log.clear();
        return frame;
    }

    // Matches whole entries, so "OnBeforeRedraw" counts only entries with exactly that text.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    bool Has(const std::string& prefix) const
    {
        // rfind(prefix, 0) can match only at position 0, which makes this a "starts with" test:
        // "OnClick(2," finds a middle click at any pixel.
        return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }

    // A pixel of the image inside the visible middle third.
    static QPoint Visible(Gui::QtPlotImageFrame& frame, int x, int y)
    {
        return {frame.GetBoxWidth() + x, frame.GetBoxHeight() + y};
    }

    // The angle goes into the vertical delta. sendEvent() delivers the event before it returns, so
    // the result can be checked straight away.
    static void Wheel(QWidget* widget, QPoint at, int angle)
    {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    // Declared before the observer that writes to it. The frames are locals of the tests, so they
    // are gone before either is destroyed.
    std::vector<std::string> log;
    Gui::Testing::LoggingObserver observer{log};
};

// There is no tolerance between a click and a drag: releasing on the pressed pixel is a click, and
// one pixel to the side already ends a drag.
TEST_F(QtPlotImageFrameTest, ReleaseAtThePressPixelClicksAndOnePixelAwayEndsADrag)
{
    auto frame = MakeFrame();
    QWidget* image = frame->ImageWidget();
    const QPoint at = Visible(*frame, 100, 80);
    QTest::mousePress(image, Qt::RightButton, {}, at);
    QTest::mouseRelease(image, Qt::RightButton, {}, at);
    // The right button is logged as 1; the middle button is logged as 2 in the next test.
    EXPECT_TRUE(Has("OnClick(1," + std::to_string(at.x()) + "," + std::to_string(at.y()) + ")"));
    EXPECT_FALSE(Has("OnDragEnd"));

    log.clear();
    QTest::mousePress(image, Qt::RightButton, {}, at);
    QTest::mouseRelease(image, Qt::RightButton, {}, at + QPoint(1, 0));
    EXPECT_TRUE(Has("OnDragEnd"));
    EXPECT_FALSE(Has("OnClick"));
}

// Zooming in first gives the middle click something to undo. It returns to the home view in a
// single redraw and is still reported as a click.
TEST_F(QtPlotImageFrameTest, MiddleClickRedrawsAtTheHomeExtent)
{
    auto frame = MakeFrame();
    const extent_struct home = frame->Frame().GetView();
    QTest::mouseClick(frame->Button(PlotFrameButton::ZoomIn), Qt::LeftButton);
    EXPECT_LT(frame->Frame().GetView().Emax - frame->Frame().GetView().Emin, home.Emax - home.Emin);
    log.clear();
    const QPoint at = Visible(*frame, 50, 50);
    QTest::mouseClick(frame->ImageWidget(), Qt::MiddleButton, {}, at);
    EXPECT_EQ(Count("OnBeforeRedraw"), 1);
    EXPECT_TRUE(extent_struct::Equals(frame->Frame().GetView(), home));
    EXPECT_TRUE(Has("OnClick(2,"));
}

// Pan and ZoomWindow behave like radio buttons, with one of them down at all times. The other
// buttons tried here can be released again by a second click, and some of them form groups where
// at most one is down.
TEST_F(QtPlotImageFrameTest, PanAndZoomWindowExcludeEachOtherAndTogglesReleaseOnASecondClick)
{
    Gui::PlotImageFrameOptions options;
    options.extraButton1 = {true, "A", "First", false, 0};
    options.extraButton2 = {true, "B", "", false, 0};
    // Makes extra buttons 1 and 2 release each other, as checked further down.
    options.groupExtraButtons12 = true;
    auto frame = MakeFrame(options);
    const auto down = [&](PlotFrameButton b) { return frame->IsButtonDown(b); };
    const auto click = [&](PlotFrameButton b) { QTest::mouseClick(frame->Button(b), Qt::LeftButton); };

    EXPECT_TRUE(down(PlotFrameButton::ZoomWindow));
    EXPECT_FALSE(down(PlotFrameButton::Pan));
    click(PlotFrameButton::Pan);
    EXPECT_TRUE(down(PlotFrameButton::Pan));
    EXPECT_FALSE(down(PlotFrameButton::ZoomWindow));
    click(PlotFrameButton::Pan);  // one of the two stays down
    EXPECT_TRUE(down(PlotFrameButton::Pan));
    click(PlotFrameButton::ZoomWindow);
    EXPECT_TRUE(down(PlotFrameButton::ZoomWindow));
    EXPECT_FALSE(down(PlotFrameButton::Pan));

    for (PlotFrameButton toggle : {PlotFrameButton::TrueScale, PlotFrameButton::ShowHints, PlotFrameButton::OrientUp,
                                   PlotFrameButton::Extra1}) {
        // Compared with its own earlier state, so the loop holds whether a button starts up or
        // down.
        const bool before = down(toggle);
        click(toggle);
        EXPECT_NE(down(toggle), before);
        click(toggle);
        EXPECT_EQ(down(toggle), before);
    }
    // True when both sides agree: the TrueScale button is down exactly when the frame keeps equal
    // scales.
    EXPECT_FALSE(frame->Frame().IsEqualScale() != down(PlotFrameButton::TrueScale));

    // At most one of a group: the orientation pair, and extra buttons 1 and 2 when grouped.
    click(PlotFrameButton::OrientUp);
    // Pressing the second of the pair releases the first and sets the frame's orientation.
    click(PlotFrameButton::OrientRight);
    EXPECT_FALSE(down(PlotFrameButton::OrientUp));
    EXPECT_TRUE(down(PlotFrameButton::OrientRight));
    EXPECT_EQ(frame->Frame().GetOrientation(), Gui::OrientRight);
    click(PlotFrameButton::Extra1);
    click(PlotFrameButton::Extra2);
    EXPECT_FALSE(down(PlotFrameButton::Extra1));
    EXPECT_TRUE(down(PlotFrameButton::Extra2));
    EXPECT_TRUE(Has("OnExtraButtonClick(2,1)"));
    EXPECT_EQ(frame->Button(PlotFrameButton::Extra1)->toolTip(), "First");
    EXPECT_EQ(frame->Button(PlotFrameButton::Extra1)->text(), "A");
    EXPECT_EQ(frame->Button(PlotFrameButton::Pan)->toolTip(), "Pan");
    EXPECT_EQ(frame->Button(PlotFrameButton::Pan)->size(), QSize(30, 30));
}

// Buttons are 30 pixels wide, so hiding the PDF and print buttons takes 2 * 30 = 60 off their
// panel. A panel whose buttons are all hidden disappears itself, while the other panels stay.
TEST_F(QtPlotImageFrameTest, HiddenButtonsNarrowTheirPanel)
{
    auto full = MakeFrame();
    Gui::PlotImageFrameOptions options;
    options.showPdfButton = false;
    options.showPrintButton = false;
    auto narrow = MakeFrame(options);
    EXPECT_EQ(full->Panel(PlotFramePanel::OtherButtons)->width() - narrow->Panel(PlotFramePanel::OtherButtons)->width(),
              60);
    EXPECT_FALSE(narrow->Button(PlotFrameButton::PDF)->isVisible());
    EXPECT_TRUE(narrow->Button(PlotFrameButton::TrueScale)->isVisible());
    // The three invisible extra buttons leave the hints button alone in its panel.
    EXPECT_EQ(full->Panel(PlotFramePanel::ExtraButtons)->width(), 30);

    // The PDF and print buttons are still switched off in these options, so this hides the last
    // button of the panel.
    options.showEqualScaleButton = false;
    auto none = MakeFrame(options);
    EXPECT_FALSE(none->Panel(PlotFramePanel::OtherButtons)->isVisible());
    EXPECT_TRUE(none->Panel(PlotFramePanel::ZoomButtons)->isVisible());
}

// The second resize comes before the first has led to a redraw, so the two are merged. The long
// wait leaves time for the delayed redraw and would also reveal an extra one.
TEST_F(QtPlotImageFrameTest, TwoResizesAFifthOfASecondApartEndInOneRedraw)
{
    auto frame = MakeFrame();
    frame->resize(600, 420);
    QTest::qWait(200);
    frame->resize(640, 450);
    QTest::qWait(1500);
    EXPECT_EQ(Count("OnBeforeRedraw"), 1);
    // The image fits the final size: three boxes wide, the visible one and one on either side.
    EXPECT_EQ(frame->Image().width(), 3 * frame->GetBoxWidth());
}

// One notch forward narrows the view to 0.6 of its width, so 1000 would become 600. Going back in
// quarter notches, three steps make only 3/4 and redraw nothing; the fourth completes the notch
// and redraws once.
TEST_F(QtPlotImageFrameTest, WheelZoomsOncePerNotchAndSmallStepsAddUp)
{
    auto frame = MakeFrame();
    const QPoint at = Visible(*frame, 120, 90);
    const double width = frame->Frame().GetView().Emax - frame->Frame().GetView().Emin;
    Wheel(frame->ImageWidget(), at, Gui::WheelNotch);
    EXPECT_EQ(Count("OnBeforeRedraw"), 1);
    EXPECT_NEAR(frame->Frame().GetView().Emax - frame->Frame().GetView().Emin, width * 0.6, 1e-6);

    log.clear();
    for (int step = 0; step < 3; ++step)
        Wheel(frame->ImageWidget(), at, -Gui::WheelNotch / 4);
    EXPECT_EQ(Count("OnBeforeRedraw"), 0);
    Wheel(frame->ImageWidget(), at, -Gui::WheelNotch / 4);
    EXPECT_EQ(Count("OnBeforeRedraw"), 1);
    // The log was cleared before the steps back and no mouse move was sent, so the wheel itself
    // led to this report of the pointer's position.
    EXPECT_TRUE(Has("OnMouseMoveDone(" + std::to_string(at.x()) + "," + std::to_string(at.y())));
}

// Collects the rectangles the image widget is asked to paint.
class PaintRecorder : public QObject {
public:
    // Grows one rectangle around everything painted. Returning false lets the event go on, so the
    // widget still paints itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = painted.united(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QRect painted;
};

TEST_F(QtPlotImageFrameTest, MouseMovesDoNotRedrawAndARubberBandRepaintsOnlyItsRectangle)
{
    auto frame = MakeFrame();
    // Flushes paints left over from showing the frame before the recorder is installed, or they
    // would be counted too.
    QApplication::processEvents();
    PaintRecorder recorder;
    frame->ImageWidget()->installEventFilter(&recorder);
    for (int step = 0; step < 5; ++step)
        QTest::mouseMove(frame->ImageWidget(), Visible(*frame, 10 + step, 20));
    QApplication::processEvents();
    EXPECT_EQ(Count("OnBeforeRedraw"), 0);
    // The last of the five moves is at x = 10 + 4 = 14, and it is reported exactly once.
    EXPECT_EQ(Count("OnMouseMoveDone(" + std::to_string(Visible(*frame, 14, 20).x()) + "," +
                    std::to_string(Visible(*frame, 14, 20).y()) + ",0)"),
              1);

    // Forgets what the mouse moves may have painted, so that only the rectangle drawn below is
    // measured.
    recorder.painted = QRect();
    {
        // The inner block destroys the surface before the events are run, so drawing is over when
        // the repaint is measured.
        std::unique_ptr<Gui::PlotterCanvas> surface = frame->CreateImageSurface();
        ASSERT_NE(surface, nullptr);
        surface->SetPenMode(Gui::PenModeXor);
        surface->SetBrushStyle(Gui::BrushStyleClear);
        const QPoint corner = Visible(*frame, 40, 30);
        surface->Rectangle(corner.x(), corner.y(), corner.x() + 60, corner.y() + 40);
    }
    QApplication::processEvents();
    ASSERT_FALSE(recorder.painted.isNull());
    // The band is 60 by 40 at (40, 30). The allowed area is 80 by 60 at (30, 20), a margin of 10
    // pixels on every side; a repaint of the whole image would not fit into it.
    EXPECT_TRUE(QRect(Visible(*frame, 30, 20), QSize(80, 60)).contains(recorder.painted));
    frame->ImageWidget()->removeEventFilter(&recorder);
}

// Eastings along the top and bottom, northings down the sides: each panel draws its
// scale of the view into its own image, which only its paint event shows.
TEST_F(QtPlotImageFrameTest, ScalePanelsShowTheViewsCoordinatesRoundIt)
{
    Gui::PlotImageFrameOptions options;
    auto plain = MakeFrame(options);
    // Scales are off by default, and their panels are then hidden.
    for (Gui::PlotScalePanel panel : {Gui::PlotScalePanel::Left, Gui::PlotScalePanel::Top})
        EXPECT_FALSE(plain->ScalePanelWidget(panel)->isVisible());

    options.showScales = true;
    auto frame = MakeFrame(options);
    frame->Frame().Redraw();
    QApplication::processEvents();
    // Both this and the panels' rectangles are mapped to the frame's coordinates, as they could
    // not be compared in those of their own parents.
    const QRect base(frame->ImageBase()->mapTo(frame.get(), QPoint(0, 0)), frame->ImageBase()->size());
    for (Gui::PlotScalePanel panel :
         {Gui::PlotScalePanel::Left, Gui::PlotScalePanel::Right, Gui::PlotScalePanel::Top, Gui::PlotScalePanel::Bottom}) {
        QWidget* widget = frame->ScalePanelWidget(panel);
        ASSERT_TRUE(widget->isVisible());
        const QRect at(widget->mapTo(frame.get(), QPoint(0, 0)), widget->size());
        EXPECT_FALSE(at.intersects(base)) << "beside the plot, not over it";
        EXPECT_GT(QtTestSupport::PixelsOfColour(widget, 0x808080), 0) << widget->objectName().toStdString() << " shows its blocks";
    }
    // The panels have the same length as the side of the plot they lie along, so a mark can line
    // up with its coordinate.
    EXPECT_EQ(frame->ScalePanelWidget(Gui::PlotScalePanel::Top)->width(), base.width());
    EXPECT_EQ(frame->ScalePanelWidget(Gui::PlotScalePanel::Left)->height(), base.height());
}

// Gives each test a folder of its own, named after the test and the random seed.
class QtPlotPdfTest : public QtPlotImageFrameTest {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("plot-pdf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test give the same name again, so a folder left by an earlier run is
        // removed first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The first save finds no file and asks nothing. The second finds plot.pdf and asks once, though
// the chosen name was just "plot": the check is made on the name with its extension.
TEST_F(QtPlotPdfTest, PrintToPdfWritesAFileAndAsksOnceAboutAnExistingOne)
{
    Gui::FakePrompterScope fake;
    Gui::PlotImageFrameOptions options;
    options.headerTitle = "North Sea 2023";
    options.pdfFolder = folder.string();
    auto frame = MakeFrame(options);
    // Chosen without extension: ".pdf" is added, and the second time that file exists.
    fake.saveAnswers = {(folder / "plot").string(), (folder / "plot").string()};
    fake.messageAnswers = {Gui::ResultYes};

    QTest::mouseClick(frame->Button(PlotFrameButton::PDF), Qt::LeftButton);
    const std::filesystem::path written = folder / "plot.pdf";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(fake.saveChoosers.at(0).DefaultFolder, folder.string());
    // An exit code of 0 means that pdfinfo could read the file as a PDF. The tool has to be
    // installed, since a command that is not found also gives a nonzero code.
    EXPECT_EQ(std::system(("pdfinfo '" + written.string() + "' > /dev/null 2>&1").c_str()), 0);

    std::filesystem::remove(written);
    std::filesystem::create_directory(written.parent_path());
    { std::ofstream(written) << "old"; }
    QTest::mouseClick(frame->Button(PlotFrameButton::PDF), Qt::LeftButton);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, Gui::PdfReplaceQuestion);
    // The file held the text "old" before this save, so being readable as a PDF shows that it was
    // really replaced.
    EXPECT_EQ(std::system(("pdfinfo '" + written.string() + "' > /dev/null 2>&1").c_str()), 0);
}

// The folder "missing" is not created by the test, and saving does not create it either, so the
// write fails. The user gets one error message.
TEST_F(QtPlotPdfTest, UnwritableFolderIsReportedAndLeavesNoFile)
{
    Gui::FakePrompterScope fake;
    auto frame = MakeFrame();
    const std::filesystem::path missing = folder / "missing" / "plot.pdf";
    fake.saveAnswers = {missing.string()};
    QTest::mouseClick(frame->Button(PlotFrameButton::PDF), Qt::LeftButton);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].kind, Gui::MessageError);
    EXPECT_FALSE(fake.messages[0].text.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Back at zero, so no wait state is left on after the failure.
    EXPECT_EQ(fake.waitDepth, 0);
}

}  // namespace
