/*
 * Drives the bookmark list through mouse, keyboard and menu actions, and checks the grid together
 * with the bookmarks held by the core object behind it. Every test starts with a plot of known
 * extent and two bookmarks, "North" and "South". The plot is used both ways: a new bookmark takes
 * its extent from it, and clicking a row moves its view. A press on a row decides which one the
 * menu commands act on. An observer counts change notices, so a test can tell one edit from none
 * or two.
 */
#include "gui/plot/window/qt/QtPlotBookmarksFrame.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"

namespace {

// Only the eastings differ between bookmarks, so the tests tell them apart by Emin and Emax.
Domain::PlotBookmark Bookmark(const std::string& name, double eMin, double eMax)
{
    Domain::PlotBookmark bookmark;
    bookmark.name = name;
    bookmark.extent = {eMin, eMax, 0, 500};
    return bookmark;
}

class Changes : public Gui::PlotBookmarksFrameObserver {
public:
    void OnBookmarksChanged() override { ++count; }
    int count = 0;
};

// The frame is given the plot and the observer, so it is declared last: it is built after them and
// destroyed before them.
class QtPlotBookmarksFrameTest : public QtTestSupport::ApplicationTest {
protected:
    QtPlotBookmarksFrameTest()
    {
        // The edges are fractions on purpose, to show what a new bookmark does with them.
        plot.SetExtent({100.4, 899.6, 20.2, 79.9});
        frame.resize(240, 300);
        frame.show();
    }

    // The table's cells live in its viewport, and visualItemRect() gives viewport coordinates, so
    // mouse events have to be sent there and not to the table itself.
    QWidget* Viewport() const { return frame.Grid()->viewport(); }
    // The popup shown and its items read, as the user sees them.
    void OpenMenu()
    {
        // popup() returns at once where exec() would block the test; the events are then run so
        // that the menu really opens.
        frame.PopupMenu()->popup(frame.mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
    }

    Gui::Testing::FakePlotImageFrameHost host;
    Gui::TPlotImageFrame plot{host, {}, nullptr, nullptr};
    Changes changes;
    Gui::QtPlotBookmarksFrame frame{plot, {Bookmark("North", 0, 100), Bookmark("South", 200, 300)}, &changes};
};

// Filling the grid from the constructor's list is not a change, so the observer hears nothing.
TEST_F(QtPlotBookmarksFrameTest, ShowsTheNamesInOneColumnUnderTheLabel)
{
    EXPECT_EQ(frame.findChild<QLabel*>("BookmarksListLabel")->text(), "Bookmarks:");
    EXPECT_EQ(frame.Grid()->columnCount(), 1);
    EXPECT_EQ(frame.Grid()->rowCount(), 2);
    EXPECT_EQ(frame.GetCell(1), "South");
    EXPECT_FALSE(frame.Grid()->horizontalHeader()->isVisible());
    EXPECT_EQ(changes.count, 0);
}

TEST_F(QtPlotBookmarksFrameTest, RowCommandsAreDisabledBelowTheLastRow)
{
    const QRect lastRow = frame.Grid()->visualItemRect(frame.Grid()->item(1, 0));
    // A point 20 pixels below the last row hits no item, which leaves "New" as the one usable
    // command of the four.
    QTest::mousePress(Viewport(), Qt::RightButton, {}, QPoint(5, lastRow.bottom() + 20));
    OpenMenu();
    EXPECT_TRUE(frame.NewAction()->isEnabled());
    EXPECT_FALSE(frame.DeleteAction()->isEnabled());
    EXPECT_FALSE(frame.UpdateAction()->isEnabled());
    EXPECT_FALSE(frame.RenameAction()->isEnabled());
    frame.PopupMenu()->hide();

    QTest::mousePress(Viewport(), Qt::RightButton, {}, lastRow.center());
    OpenMenu();
    EXPECT_TRUE(frame.DeleteAction()->isEnabled());
    EXPECT_TRUE(frame.RenameAction()->isEnabled());
    frame.PopupMenu()->hide();
}

// The name box is offered with "new" already in it. The row goes to the end, index 2, and the
// observer is told once.
TEST_F(QtPlotBookmarksFrameTest, NewAsksForANameThenAppendsAndSelectsTheRow)
{
    Gui::FakePrompterScope fake;
    Gui::DialogResult entered;
    entered.Ok = true;
    entered.Text1 = "new";
    fake.dialogAnswers = {entered};
    frame.NewAction()->trigger();

    ASSERT_EQ(fake.dialogs.size(), 1u);
    EXPECT_EQ(fake.dialogs[0].parms.Caption, "New Bookmark");
    EXPECT_EQ(fake.dialogs[0].parms.Prompt1, "Name");
    EXPECT_EQ(fake.dialogs[0].parms.Text1, "new");
    ASSERT_EQ(frame.Grid()->rowCount(), 3);
    EXPECT_EQ(frame.GetCell(2), "new");
    EXPECT_TRUE(frame.Grid()->item(2, 0)->isSelected());
    EXPECT_EQ(changes.count, 1);
    const Domain::PlotBookmark added = frame.Frame().GetBookmarks().at(2);
    // The view runs from 100.4 to 899.6 but the bookmark stores whole numbers, 100 and 900.
    EXPECT_EQ(added.extent.Emin, 100);
    EXPECT_EQ(added.extent.Emax, 900);
}

TEST_F(QtPlotBookmarksFrameTest, DeleteAsksWithAWarningAndNoKeepsTheRow)
{
    Gui::FakePrompterScope fake;
    // Answers are used in order: No leaves both rows, then Yes removes "North" and "South" moves
    // up to row 0. One press picks the row for both commands, and only the real deletion counts as
    // a change.
    fake.messageAnswers = {Gui::ResultNo, Gui::ResultYes};
    QTest::mousePress(Viewport(), Qt::RightButton, {}, frame.Grid()->visualItemRect(frame.Grid()->item(0, 0)).center());
    frame.DeleteAction()->trigger();
    EXPECT_EQ(frame.Grid()->rowCount(), 2);
    frame.DeleteAction()->trigger();
    EXPECT_EQ(frame.Grid()->rowCount(), 1);
    EXPECT_EQ(frame.GetCell(0), "South");
    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(fake.messages[0].text, "Delete bookmark \"North\", are you sure?");
    EXPECT_EQ(fake.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(QtPlotBookmarksFrameTest, InPlaceRenameReachesTheCore)
{
    QTableWidget* grid = frame.Grid();
    grid->setCurrentCell(1, 0);
    grid->editItem(grid->item(1, 0));
    // editItem() opens a line edit as a descendant of the grid, which is how it can be found here.
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With the old name selected, typing replaces "South" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "West");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit from the event loop.
    QApplication::processEvents();
    EXPECT_EQ(frame.Frame().GetBookmarks().at(1).name, "West");
    EXPECT_EQ(changes.count, 1);
}

// A single click is enough: the view leaves the fixture's extent for the eastings of "South", 200
// to 300.
TEST_F(QtPlotBookmarksFrameTest, ClickingARowGoesToItsView)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, frame.Grid()->visualItemRect(frame.Grid()->item(1, 0)).center());
    EXPECT_EQ(plot.GetView().Emin, 200);
    EXPECT_EQ(plot.GetView().Emax, 300);
}

}  // namespace
