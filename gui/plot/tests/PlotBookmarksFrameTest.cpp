/*
 * Checks that the bookmark list, the plot and the user prompts stay in step. Real plot and
 * bookmarks frames run on a fake host, list and prompter; the tests call the list and menu events
 * directly, then read the view, the list cells, the recorded questions and a change counter. A row
 * command acts on the row found by the preceding mouse down, so tests of those commands send that
 * event first. Plot redraws travel back through the owner to the bookmarks frame, which clears the
 * highlight there.
 */
#include "gui/plot/PlotBookmarksFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"
#include "gui/plot/tests/FakePlotWidgets.h"

namespace {

using Gui::Testing::FakePlotImageFrameHost;

using FakeList = Gui::Testing::FakePlotBookmarkList;
using FakePrompter = Gui::Testing::FakePlotBookmarksPrompter;

// The owner as the plot window wires it: every plot redraw clears the list's highlight
// through the bookmarks frame; every change is counted (and would be saved).
class Owner : public Gui::PlotImageFrameObserver, public Gui::PlotBookmarksFrameObserver {
public:
    void OnAfterRedraw() override
    {
        // The plot is built before the bookmarks frame, so this pointer stays null until the
        // fixture's constructor body sets it, and a redraw in between must not go through it.
        if (bookmarks)
            bookmarks->ClearSelectionAfterRedraw();
    }
    void OnBookmarksChanged() override { ++changes; }

    Gui::TPlotBookmarksFrame* bookmarks = nullptr;
    int changes = 0;
};

// The fixed nonzero id 7 makes a stored bookmark differ from one newly made by the user, which is
// expected to carry id 0.
Domain::PlotBookmark Bookmark(const std::string& name, extent_struct extent, bool trueScale, int orientation)
{
    Domain::PlotBookmark b;
    b.id = 7;
    b.name = name;
    b.extent = extent;
    b.trueScale = trueScale;
    b.orientation = orientation;
    return b;
}

class PlotBookmarksFrameTest : public ::testing::Test {
protected:
    PlotBookmarksFrameTest()
        : plot(host, Gui::PlotImageFrameOptions{}, nullptr, &owner),
          bookmarks(plot, list, prompter,
                    {Bookmark("A", App::MakeExtent(0, 500, 0, 400), true, 0),
                     Bookmark("B", App::MakeExtent(100, 100, 0, 400), false, 2)},
                    &owner)
    {
        owner.bookmarks = &bookmarks;
    }

    // The two frames are declared last because they are built from the members above; they are
    // also destroyed first, while those still exist.
    FakePlotImageFrameHost host;
    Owner owner;
    FakeList list;
    FakePrompter prompter;
    Gui::TPlotImageFrame plot;
    Gui::TPlotBookmarksFrame bookmarks;
};

TEST_F(PlotBookmarksFrameTest, RowCommandsAreDisabledBelowTheLastRow)
{
    EXPECT_EQ(list.cells, (std::vector<std::string>{"A", "B"}));
    // With two rows, y = 45 falls below the last one and y = 25 on a row.
    bookmarks.BookmarksListMouseDown(5, 45);
    Gui::PlotBookmarkMenuState state = bookmarks.PopupMenuPopup();
    EXPECT_TRUE(state.newEnabled);
    EXPECT_FALSE(state.deleteEnabled || state.updateEnabled || state.renameEnabled);
    // The handlers are called although the menu shows them disabled: without a row they must
    // return before asking anything.
    bookmarks.PopupMenuDeleteClick();
    bookmarks.PopupMenuRenameClick();
    EXPECT_TRUE(prompter.asked.empty());

    bookmarks.BookmarksListMouseDown(5, 25);
    state = bookmarks.PopupMenuPopup();
    EXPECT_TRUE(state.deleteEnabled && state.updateEnabled && state.renameEnabled);
}

TEST_F(PlotBookmarksFrameTest, GoneToRowStaysLitUntilTheNextZoom)
{
    // The highlight must outlast any redraw that going to the bookmark sets off itself; only the
    // zoom that follows resets it to -1.
    list.SelectRow(0);
    bookmarks.BookmarksListClickCell(0, 0);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(plot.GetView().Emax, 500.0);
    plot.ZoomInButtonClick();
    EXPECT_EQ(list.selected, -1);
}

TEST_F(PlotBookmarksFrameTest, NewBookmarkStoresTheViewInWholeUnits)
{
    plot.SetView(App::MakeExtent(100.4, 899.6, 20.2, 79.9));
    plot.SetOrientation(Gui::OrientUp);
    prompter.answer = "Harbour";
    bookmarks.PopupMenuNewClick();

    EXPECT_EQ(prompter.asked, std::vector<std::string>{"New Bookmark|Name|new"});
    const auto stored = bookmarks.GetBookmarks();
    ASSERT_EQ(stored.size(), 3u);
    const Domain::PlotBookmark& b = stored.back();
    // Id 0 marks a bookmark that has not been given an id of its own yet.
    EXPECT_EQ(b.id, 0);
    EXPECT_EQ(b.name, "Harbour");
    EXPECT_EQ(b.extent.Emin, 100.0);
    EXPECT_EQ(b.extent.Emax, 900.0);
    EXPECT_EQ(b.extent.Nmin, 20.0);
    EXPECT_EQ(b.extent.Nmax, 80.0);
    EXPECT_TRUE(b.trueScale);
    EXPECT_EQ(b.orientation, Gui::OrientUp);
    EXPECT_EQ(list.cells.back(), "Harbour");
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(owner.changes, 1);
}

TEST_F(PlotBookmarksFrameTest, UnusableExtentChangesOnlyEqualScaleAndOrientation)
{
    const extent_struct before = plot.GetView();
    bookmarks.BookmarksListClickCell(1, 0);  // E min equals E max
    EXPECT_TRUE(extent_struct::Equals(plot.GetView(), before));
    EXPECT_FALSE(plot.IsEqualScale());
    EXPECT_EQ(plot.GetOrientation(), Gui::OrientRight);

    // Every ordinary comparison with NaN is false, so a check such as "min not below max" has to
    // be worded to catch it too. The second extent is reversed, 10 to 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const extent_struct& damaged : {App::MakeExtent(nan, 10, 0, 10), App::MakeExtent(10, 0, 0, 10)}) {
        FakeList otherList;
        Gui::TPlotBookmarksFrame other(plot, otherList, prompter, {Bookmark("D", damaged, true, 0)}, nullptr);
        other.BookmarksListClickCell(0, 0);
        EXPECT_TRUE(extent_struct::Equals(plot.GetView(), before));
        EXPECT_TRUE(plot.IsEqualScale());
    }
}

TEST_F(PlotBookmarksFrameTest, DeleteUpdateAndRenameAskFirst)
{
    bookmarks.BookmarksListMouseDown(0, 5);
    // A refused question must leave both the bookmarks and the change count as they were, for all
    // three commands.
    prompter.confirm = false;
    bookmarks.PopupMenuDeleteClick();
    bookmarks.PopupMenuUpdateClick();
    bookmarks.PopupMenuRenameClick();
    EXPECT_EQ(prompter.asked, (std::vector<std::string>{"Delete bookmark \"A\", are you sure?",
                                                        "Update bookmark \"A\", are you sure?",
                                                        "Rename Bookmark|Name|A"}));
    EXPECT_EQ(owner.changes, 0);
    EXPECT_EQ(bookmarks.GetBookmarks().size(), 2u);

    prompter.confirm = true;
    prompter.answer = "Anchorage";
    bookmarks.PopupMenuRenameClick();
    EXPECT_EQ(list.cells.front(), "Anchorage");
    plot.SetView(App::MakeExtent(10.5, 20.5, 30, 40));
    bookmarks.PopupMenuUpdateClick();
    // 10.5 is stored as 10, so rounding halves away from zero, which gives 11, would fail here.
    EXPECT_EQ(bookmarks.GetBookmarks().front().extent.Emin, 10.0);
    EXPECT_EQ(bookmarks.GetBookmarks().front().name, "Anchorage");
    bookmarks.PopupMenuDeleteClick();
    EXPECT_EQ(list.cells, std::vector<std::string>{"B"});
    // Rename, update and delete count as one change each.
    EXPECT_EQ(owner.changes, 3);

    // The list already holds the edited text when the event arrives, and the frame copies it from
    // the cell. The call with 4 matches no cell in use and must change nothing, so the count goes
    // from 3 to 4 and not to 5.
    list.cells[0] = "Bay";
    bookmarks.BookmarksListEditCellDone(0, 0);
    bookmarks.BookmarksListEditCellDone(0, 4);
    EXPECT_EQ(bookmarks.GetBookmarks().front().name, "Bay");
    EXPECT_EQ(owner.changes, 4);
}

}  // namespace
