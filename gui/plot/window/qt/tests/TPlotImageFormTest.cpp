/*
 * Drives the plot window and its options dialog through their real widgets, and checks the layout,
 * the scale labels, the layers tree and what the owner is told. A test first adjusts the fixture's
 * model and options, then calls Make, which builds the form on them and reloads it; the options
 * must be set before that, as the form takes them in its constructor. Modal dialogs are handled by
 * a callback set up before the click that opens them, since that click doesn't return until the
 * dialog closes. Results are read back from the controller, the model and the observer's recorded
 * calls.
 */
#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QAction>
#include <QColorDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QDialogButtonBox>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "app/GeometryUtils.h"
#include "gui/common/qt/ColourPicker.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/window/qt/QtPlotCheckTree.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/window/qt/TPlotOptionsForm.h"
#include "gui/plot/window/tests/FakePlotImageFormView.h"

namespace {

using Strings = std::vector<std::string>;

using Observer = Gui::Testing::RecordingPlotImageFormObserver;

class TPlotImageFormTest : public QtTestSupport::ApplicationTest {
protected:
    TPlotImageFormTest()
    {
        model.project.general.survey_type = Domain::SurveyType::ThreeD;
        model.project.path = folder.File("plot.kvprj");
        // A width other than the default, so a test can tell a kept width from a reset one.
        options.LayersPanelWidth = 233;
        // One readable colour and one text that can't be read as a colour, to show when the bad
        // entry is dropped (OK) and when it is left alone (Cancel).
        options.CustomColours = {"0x000000FF", "not a colour"};
    }
    // ReloadAll fills the layers tree from the model; the window isn't shown yet. The caller owns
    // the form and must let it go before the fixture's members are destroyed.
    std::unique_ptr<Gui::TPlotImageForm> Make()
    {
        auto form = std::make_unique<Gui::TPlotImageForm>(nullptr, &observer, options, model, folder.File("k.ini"));
        form->Controller().ReloadAll();
        return form;
    }
    // The options dialog opened by the button, handled by the action, then closed.
    void WithOptionsDialog(Gui::TPlotImageForm& form, std::function<void(Gui::TPlotOptionsForm&)> action)
    {
        // Must come before the click: the click runs the dialog's own event loop and returns once
        // the dialog has closed. The action therefore has to end with OK, accept or reject.
        QtTestSupport::WhenModal([action](QWidget* modal) {
            auto* dialog = dynamic_cast<Gui::TPlotOptionsForm*>(modal);
            // A failed ASSERT leaves just this callback, not the test that called it.
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
        form.PlotOptionsButton()->click();
    }

    TestSupport::TempFolder folder;
    Gui::FakePrompter prompter;
    Gui::ScopedPrompter scope{prompter};
    Domain::ModuleData model{"no-databases"};
    Observer observer;
    PlotOptions options;
};

TEST_F(TPlotImageFormTest, LayoutOfTheWindow)
{
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), QSize(984, 761));
    EXPECT_TRUE(form->isWindow());
    // 233 wide, or wider where the layers' names need it.
    QApplication::processEvents();
    EXPECT_GE(form->OptionsPanel()->width(), 233);
    EXPECT_EQ(form->PlotOptionsButton()->text(), "Plot Options");
    EXPECT_EQ(form->PlotOptionsButton()->size(), QSize(105, 25));
    EXPECT_EQ(form->findChild<QWidget*>("PlotBookmarksPanel")->height(), 250);
    EXPECT_EQ(form->findChild<QWidget*>("EditButtonsPanel")->width(), 188);
    // The measure bar stays hidden until a measurement is shown, while the position bar is there
    // from the start.
    EXPECT_FALSE(form->MeasureBar()->isVisible());
    EXPECT_TRUE(form->PositionBar()->isVisible());
    EXPECT_EQ(form->PositionBar()->findChildren<QLabel*>().size(), 8);
    EXPECT_EQ(form->windowTitle().toStdString(), "Korvatel Plot - " + model.project.GetVersionTitle(false));
    EXPECT_EQ(form->Layers()->topLevelItemCount(), 4);  // Preplot, Bin Grid, Polygon, Coastlines
    EXPECT_FALSE(form->Controller().IsRedrawSuspended());
}

// A survey square in a state plane of US survey feet (NAD83 / Texas South Central):
// eastings of seven digits, northings of eight. At the sizes the window takes (its
// first size beside the main window, 380 by 520, and wider ones) every scale panel
// lies inside the window and shows labels; a label is written only when it stands
// whole in its block, so labels shown are whole ones.
TEST_F(TPlotImageFormTest, ScalesOfEightDigitNorthingsShowWholeLabelsInsideTheWindow)
{
    // A square of 2000 by 2000, so the labels have to tell apart values that differ in their last
    // four digits while all of their digits need room.
    model.surveyPolygon.nodes = {poly_node_struct::Make(3152000, 13529000), poly_node_struct::Make(3154000, 13529000),
                                 poly_node_struct::Make(3154000, 13531000), poly_node_struct::Make(3152000, 13531000)};
    for (const QSize size : {QSize(1000, 650), QSize(380, 520), QSize(870, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " by " + std::to_string(size.height()));
        auto form = Make();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Lowers the minimum size where it exceeds the wanted one; otherwise Qt would hold the
        // window at its minimum and the 380 by 520 case would test a larger window.
        form->setMinimumSize(form->minimumSize().boundedTo(size));
        form->resize(size);
        QTest::qWait(20);
        // The resize needs a turn of the event loop before the redraw, so that the scales are
        // drawn for the new size, and the second wait lets the result be painted.
        form->PlotFrame()->Frame().Redraw();
        QTest::qWait(50);
        ASSERT_EQ(form->size(), size);
        int shown = 0;
        for (const Gui::PlotScalePanel panel : {Gui::PlotScalePanel::Left, Gui::PlotScalePanel::Right,
                                                Gui::PlotScalePanel::Top, Gui::PlotScalePanel::Bottom}) {
            QWidget* widget = form->PlotFrame()->ScalePanelWidget(panel);
            SCOPED_TRACE(widget->objectName().toStdString());
            if (!widget->isVisible()) {
                // Only the right one, which repeats the left, gives way in a narrow window.
                EXPECT_EQ(panel, Gui::PlotScalePanel::Right);
                continue;
            }
            ++shown;
            // Translated into the window's coordinates, because each panel knows its place just
            // relative to its own parent.
            const QRect at(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
            EXPECT_TRUE(form->rect().contains(at)) << "at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                                   << at.height();
            // White pixels are taken as label text. A label that doesn't fit isn't written at all,
            // so a panel without white has lost its labels.
            EXPECT_GT(QtTestSupport::PixelsOfColour(widget, 0xFFFFFF), 0) << "no label";
        }
        // With the right scale the one panel allowed to hide, at least left, top and bottom must
        // remain.
        EXPECT_GE(shown, 3);
        // The side scale is as wide as an eight-digit northing and more.
        QFont font = form->font();
        font.setPointSize(10);
        EXPECT_GT(form->PlotFrame()->ScalePanelWidget(Gui::PlotScalePanel::Left)->width(),
                  QFontMetrics(font).horizontalAdvance("13529000"));
    }
}

TEST_F(TPlotImageFormTest, TheLayersPanelGrowsFromItsDefaultWidthToShowWholeCaptions)
{
    // Replaces the fixture's 233 with the default width, from which the panel has to grow.
    options.LayersPanelWidth = PlotOptions().LayersPanelWidth;
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), QSize(984, 761));
    Gui::QtPlotCheckTree* tree = form->Layers();
    QCoreApplication::processEvents();
    const QRect treeInWindow(tree->mapTo(form.get(), QPoint(0, 0)), tree->size());
    EXPECT_TRUE(form->rect().contains(treeInWindow)) << "the whole tree lies inside the window";
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // Item rectangles are relative to the viewport, so a top of 0 means that the tree isn't
    // scrolled down.
    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    EXPECT_EQ(first.top(), 0) << "the first row stands at the top of the tree";
    EXPECT_GE(first.left(), 0);
    EXPECT_LT(first.bottom(), tree->viewport()->height());
    // The least room a row needs: its indentation, check box, icon and caption.
    const int box = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree);
    const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect row = tree->visualItemRect(*it);
        // Adding the scroll value undoes sideways scrolling: a row indented by 20 and scrolled by
        // 15 reports x = 5, and 5 + 15 gives 20 again. The icon's width counts just for rows that
        // have one.
        const int needed = row.x() + tree->horizontalScrollBar()->value() + box + ((*it)->icon(0).isNull() ? 0 : icon) +
                           tree->fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_GE(tree->columnWidth(0), needed) << (*it)->text(0).toStdString() << " ends in an ellipsis";
        widest = std::max(widest, needed);
    }
    // "Survey Polygon (adjusted)" is wider than the default panel: the panel grows to
    // show it whole, with nothing to scroll sideways.
    EXPECT_GT(form->OptionsPanel()->width(), PlotOptions().LayersPanelWidth);
    // The widest row must fit the visible part, not merely the column, which could be wide enough
    // and still need scrolling.
    EXPECT_LE(widest, tree->viewport()->width());
}

TEST_F(TPlotImageFormTest, SplitterDragGivesTheNewWidth)
{
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The two sizes add up to the window's 984. The 210 is below the starting width of 233, so
    // growing to fit the captions must not override a later narrowing.
    form->Splitter()->setSizes({210, 774});
    EXPECT_EQ(form->Controller().GetPlotOptions().LayersPanelWidth, 210);
}

TEST_F(TPlotImageFormTest, ClosingHidesTheWindowAndTellsTheOwner)
{
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->close();
    // The form can still be asked after closing because the unique_ptr owns it: closing hides this
    // window and doesn't delete it.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(observer.calls, Strings{"PlotWindowClosed"});
}

TEST_F(TPlotImageFormTest, MeasureShowsTheMeasureBar)
{
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Controller().UpdateMeasureTexts(0, -100, 0, 0);
    EXPECT_TRUE(form->MeasureBar()->isVisible());
    // An azimuth runs clockwise from north, so 270.0 is due west. The label is found by its
    // position among the bar's labels, so a label added before it shifts the index.
    EXPECT_EQ(form->MeasureBar()->findChildren<QLabel*>()[3]->text(), "Az: 270.0");
}

TEST_F(TPlotImageFormTest, ResetToDefaultsThenOkGivesTheDefaultsAndKeepsTheCustomColours)
{
    // Two colours are moved off their defaults first, so that the reset has something to undo.
    options.BackgroundColour = 0x00FFFFFF;
    options.CoastlinesColour = 0x00000001;
    auto form = Make();
    WithOptionsDialog(*form, [](Gui::TPlotOptionsForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Plot Options");
        EXPECT_EQ(dialog.Selector(0)->GetColour(), 0x00FFFFFF);
        EXPECT_EQ(dialog.Selector(8)->toolTip(), "Click to change colour");
        // Reset changes the values in the dialog; they reach the window through OK on the next
        // line.
        dialog.ResetButton()->click();
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    const PlotOptions result = form->Controller().GetPlotOptions();
    PlotOptions expected;
    expected.CustomColours = {"0x000000FF"};  // the text that was no colour is skipped
    // The panel keeps its width (233, grown to the layers' names), not the default's.
    EXPECT_GE(result.LayersPanelWidth, 233);
    // The width depends on the fonts and captions, so it is copied from the result. The comparison
    // then covers the remaining options exactly.
    expected.LayersPanelWidth = result.LayersPanelWidth;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(observer.calls, Strings{"PlotOptionsChanged"});
}

TEST_F(TPlotImageFormTest, AutomaticGivesTheColoursDefault)
{
    auto form = Make();
    WithOptionsDialog(*form, [](Gui::TPlotOptionsForm& dialog) {
        Gui::TColourPicker* coastlines = dialog.Selector(8);
        // Another colour is picked first, so that the default seen after Automatic can't be the
        // one the dialog opened with.
        coastlines->PickColour(0x00123456);
        EXPECT_EQ(coastlines->Menu->actions().front()->text(), "Automatic");
        coastlines->AutomaticAction->trigger();
        // Colours hold red in the lowest byte, then green, then blue: 0x0084C1FF is red 255, green
        // 193 and blue 132. The tag checked next is the selector's index.
        EXPECT_EQ(coastlines->GetColour(), 0x0084C1FF);
        EXPECT_EQ(coastlines->property("tag").toInt(), 8);
        dialog.accept();
    });
    EXPECT_EQ(form->Controller().GetPlotOptions().CoastlinesColour, 0x0084C1FF);
}

TEST_F(TPlotImageFormTest, CustomColoursEditedThenCancelledLeaveTheWindowsList)
{
    auto form = Make();
    WithOptionsDialog(*form, [](Gui::TPlotOptionsForm& dialog) {
        // A second handler inside the first: the colour dialog is modal as well, so its callback
        // must be in place before the trigger below opens it.
        QtTestSupport::WhenModal([](QWidget* modal) {
            auto* colours = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(colours, nullptr);
            // The stored text 0x000000FF has red in its low byte, so it must arrive in Qt's first
            // custom slot as pure red.
            EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
            QColorDialog::setCustomColor(0, QColor(1, 2, 3));
            colours->setCurrentColor(QColor(4, 5, 6));
            colours->accept();
        });
        dialog.Selector(2)->MoreColorsAction->trigger();
        EXPECT_EQ(dialog.Selector(2)->GetColour(), 0x00060504);
        // Red 1, green 2 and blue 3 are written from the high byte down as 03, 02, 01. The
        // dialog's list has changed here; the window's must not, as the reject that follows drops
        // it.
        EXPECT_EQ(dialog.GetOptions().CustomColours.front(), "0x00030201");
        dialog.reject();
    });
    const PlotOptions result = form->Controller().GetPlotOptions();
    // The list is untouched down to the unreadable entry, which is dropped on OK but not on
    // Cancel.
    EXPECT_EQ(result.CustomColours, (Strings{"0x000000FF", "not a colour"}));
    EXPECT_EQ(result.SailLinesColour, PlotOptions().SailLinesColour);
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(TPlotImageFormTest, DefaultColourOfAnUnknownTagIsRed)
{
    // 255 is 0x000000FF, red in the low byte.
    EXPECT_EQ(Gui::DefaultColour(9), 255);
    Gui::TPlotOptionsForm dialog(nullptr, PlotOptions());
    // A dialog in which nothing was touched must give back exactly the options it was opened with.
    EXPECT_EQ(dialog.GetOptions(), PlotOptions());
}

}  // namespace

// A group the user collapses is stored at once: every rebuild of the tree (after an
// edit, a run, a reload) applies the project's flags, which used to hold the state of
// the last close.
TEST_F(TPlotImageFormTest, ACollapsedGroupStaysCollapsedThroughRebuilds)
{
    auto form = Make();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Gui::QtPlotCheckTree* tree = form->Layers();
    // Finds the group by its caption at every use. The tree is rebuilt during the test, so an item
    // pointer kept from before could be left dangling.
    const auto group = [tree](const char* caption) -> QTreeWidgetItem* {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == caption)
                return tree->topLevelItem(i);
        return nullptr;
    };
    ASSERT_NE(group("Preplot"), nullptr);
    ASSERT_TRUE(group("Preplot")->isExpanded());
    // The arrow key acts on the current item, so the group must be current and the tree focused
    // before the key is sent.
    tree->setCurrentItem(group("Preplot"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Left);
    ASSERT_FALSE(group("Preplot")->isExpanded());
    // Checked before any rebuild: the flag must change with the key press itself, because the
    // refresh and the reload below set the tree from it.
    EXPECT_FALSE(model.project.plot_layers.lines_expanded);

    form->Controller().RefreshFromProject(false);
    form->Controller().ReloadAll();
    EXPECT_FALSE(group("Preplot")->isExpanded());
    // The neighbouring group stays open, so the collapse was stored for one group and not for the
    // whole tree.
    EXPECT_TRUE(group("Bin Grid")->isExpanded());

    // Made current again, since the rebuilds may have lost the selection. Opening has to be stored
    // in the same way as closing, or the last reload would fold the group again.
    tree->setCurrentItem(group("Preplot"));
    QTest::keyClick(tree, Qt::Key_Right);
    form->Controller().ReloadAll();
    EXPECT_TRUE(group("Preplot")->isExpanded());
}
