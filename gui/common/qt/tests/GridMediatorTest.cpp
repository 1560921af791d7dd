/*
 * Checks the mediator that lets callers address a QTableWidget by column and row, with the header
 * counted as row 0 while it is shown. Most tests write through the mediator and read the table
 * itself, or the other way round, so that the shift of one row between the two is checked from
 * both sides. Edits are driven through a real cell editor, with messages caught by a fake
 * prompter. Further tests cover column widths, selection, check boxes, hover buttons, cells out of
 * range and a grid deleted before its mediator.
 */
#include "gui/common/qt/AdvStringGridMediator.h"

#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/WidgetTestApplication.h"
#include "gui/common/tests/FakePrompter.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GridMediatorTest : public ::testing::Test {
protected:
    // Before the widgets below: members are made in order.
    QApplication& application = WidgetTest::Application();

    // Types the keys into a new editor of the cell and ends the edit with Return.
    std::string TypeIntoCell(Gui::AdvStringGridMediator& mediator, int column, int row, const char* keys)
    {
        QTableWidget* grid = mediator.GetGrid();
        // The table does not count its header as a row: mediator row 1 is table row 0 while the
        // header is shown, and the two numbers agree once it is hidden. isHidden() is asked
        // because isVisible() would also be false for a grid never shown.
        const int tableRow = row - (grid->horizontalHeader()->isHidden() ? 0 : 1);
        grid->setCurrentCell(tableRow, column);
        grid->edit(grid->model()->index(tableRow, column));
        // The editor is a child of the grid and is found by its type, so an editor left over from
        // an earlier edit would be taken by mistake. A cell that refuses editing has none, which
        // the returned text tells the caller.
        auto* editor = grid->findChild<QLineEdit*>();
        if (editor == nullptr)
            return "<no editor>";
        editor->clear();
        QTest::keyClicks(editor, keys);
        // Read before the commit: the result is what the editor accepted key by key, not what the
        // cell kept afterwards.
        const std::string typed = editor->text().toStdString();
        // These delegate signals do what Return does: the view first writes the editor's text to
        // the model, then closes the editor. Closing first would lose the text.
        grid->itemDelegate()->commitData(editor);
        grid->itemDelegate()->closeEditor(editor);
        // The closed editor goes now, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return typed;
    }

    QTableWidget grid;
};

TEST_F(GridMediatorTest, NewGridHasAHeaderRowAndOneEditableRow)
{
    Gui::AdvStringGridMediator mediator(&grid, 3);
    // The count includes the header row, so a new grid has 2 rows where the table has 1.
    EXPECT_EQ(mediator.GetRowCount(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // At first the first column takes the spare width and the others keep theirs.
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);

    // Each call titles the next column, starting from column 0, and the title can be read back as
    // a cell of row 0.
    mediator.AddColumn("Name", 100);
    mediator.AddColumn("Value", 80);
    EXPECT_EQ(mediator.GetCell(0, 0), "Name");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Value");
    EXPECT_EQ(grid.columnWidth(1), 80);

    mediator.SetRowCount(4);
    // Mediator row 3 is table row 2, because of the header.
    mediator.SetRowTexts(3, {"a", "b", "c"});
    EXPECT_EQ(grid.item(2, 2)->text(), "c");
    std::string first, second;
    mediator.GetRowTexts(3, first, second);
    EXPECT_EQ(first + second, "ab");

    mediator.DisableEditing();
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    mediator.AllowColumnSizing();
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    mediator.StretchAll();
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
}

// Sharing is switched on before any rows exist, so the widths must follow the texts that arrive
// later and each change of the grid's size.
TEST_F(GridMediatorTest, SharedWidthGivesEveryColumnItsWidestTextAndFillsTheGrid)
{
    Gui::AdvStringGridMediator mediator(&grid, 3);
    for (const char* title : {"Version", "Change", "Timestamp"})
        mediator.AddColumn(title, 100);
    mediator.ShareWidthByContents();
    grid.resize(500, 200);
    grid.show();
    // The viewport has its final width only once the grid is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Rows are filled between BeginUpdate and EndUpdate; the widths are checked after the closing
    // call.
    mediator.BeginUpdate();
    mediator.SetRowCount(3);
    mediator.SetRowTexts(1, {"3", "streamer separation", "30 Apr 2024 14:05:12"});
    mediator.SetRowTexts(2, {"2", "sp interval", "16 Apr 2024 09:00:00"});
    mediator.EndUpdate();

    const auto fits = [this](int column) {
        const QFontMetrics metrics = grid.fontMetrics();
        int widest = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(grid.item(row, column)->text()));
        // Strictly greater, because a cell needs some margin around its text to show it without an
        // ellipsis.
        return grid.columnWidth(column) > widest;
    };
    const auto totalWidth = [this] {
        return grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2);
    };
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(fits(column)) << column;
        EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
    }
    // Exact equality leaves no room for rounding: 100 spare pixels split into three times 33 would
    // leave a gap of one pixel.
    EXPECT_EQ(totalWidth(), grid.viewport()->width());
    EXPECT_LT(grid.columnWidth(0), grid.columnWidth(2)) << "the spare width is shared, not the whole width";

    grid.resize(700, 200);
    // Lets work posted by the resize run before the widths are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(totalWidth(), grid.viewport()->width()) << "kept up as the grid grows";

    grid.resize(150, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(totalWidth(), grid.viewport()->width()) << "narrower than the texts: every column gives up width";
}

// Hiding the header turns its titles into the first data row, so "Name" moves to table row 0 and
// the count stays at 2. Bringing the header back makes row 0 the titles again, including the "x"
// written to it meanwhile.
TEST_F(GridMediatorTest, WithoutAFixedRowRowZeroIsData)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.AddColumn("Name", 100);
    mediator.SetFixedColsRows(0, 0);
    EXPECT_EQ(mediator.GetRowCount(), 2);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.item(0, 0)->text(), "Name");
    mediator.SetCell(1, 0, "x");
    EXPECT_EQ(grid.item(0, 1)->text(), "x");
    mediator.SetFixedColsRows(0, 1);
    EXPECT_EQ(mediator.GetRowCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "x");
}

// A first selected row of 0 has two meanings, so callers have to ask GetSelectedRowCount to tell a
// selected row 0 from no selection.
TEST_F(GridMediatorTest, FirstSelectedRowIsZeroForRowZeroAndForNone)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.SetFixedColsRows(0, 0);
    mediator.SetRowCount(3);
    EXPECT_EQ(mediator.GetFirstSelectedRow(), 0);
    EXPECT_EQ(mediator.GetSelectedRowCount(), 0);
    mediator.SelectRow(0);
    EXPECT_EQ(mediator.GetFirstSelectedRow(), 0);
    EXPECT_EQ(mediator.GetSelectedRowCount(), 1);
    // Selecting a row selects each of its cells, one for each of the 2 columns.
    EXPECT_EQ(mediator.GetSelectedCellCount(), 2);
    mediator.SelectLastRow();
    EXPECT_EQ(mediator.GetFirstSelectedRow(), 2);
    EXPECT_TRUE(mediator.IsRowSelected(2));
    EXPECT_FALSE(mediator.IsRowSelected(0));
    mediator.ClearRowSelect();
    EXPECT_EQ(mediator.GetSelectedRowCount(), 0);
}

// The test does not skip when the system has no decimal-comma locale, since the German Qt default
// is set in either case.
TEST_F(GridMediatorTest, NumbersAreReadWithAPointInEveryLocale)
{
    TestSupport::CommaLocale locale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Gui::AdvStringGridMediator mediator(&grid, 2);
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    // A cell is a number only when its whole text is one; otherwise it reads as 0. So "12a" is not
    // 12, "1.5" is 0 as an integer rather than 1, and "1,5" is 0 in both readings even under a
    // German locale.
    const Case cases[] = {{"12a", 0, 0.0}, {"1.5", 0, 1.5}, {"1,5", 0, 0.0}, {" 42 ", 42, 42.0}, {"", 0, 0.0},
                          {"-7", -7, -7.0}};
    for (const Case& c : cases) {
        mediator.SetCell(1, 1, c.text);
        EXPECT_EQ(mediator.GetCellInt(1, 1), c.integer) << c.text;
        EXPECT_EQ(mediator.GetCellFloat(1, 1), c.real) << c.text;
    }
    QLocale::setDefault(QLocale::c());
}

// The check is made when the edit ends, not while typing: each call to TypeIntoCell must return
// the keys unchanged, and only then is the cell compared with its old or new value.
TEST_F(GridMediatorTest, NumberColumnTakesNumbersAsTypedAndRefusesOtherTextByItsColumn)
{
    TestSupport::CommaLocale locale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Messages are collected here instead of waiting for a user to answer them.
    Gui::FakePrompterScope prompter;
    Gui::AdvStringGridMediator mediator(&grid, 3);
    mediator.AddColumn("Name", 100);
    mediator.AddColumn("Crossline offset", 100);
    mediator.AddColumn("Rx groups", 100);
    mediator.SetColumnNumberKind(1, Gui::CellNumberKind::Float);
    mediator.SetColumnNumberKind(2, Gui::CellNumberKind::UnsignedInteger);
    // These values are set by the program; the 7 is what the refused edit of column 2 must leave
    // in place.
    mediator.SetCell(1, 1, "2.25");
    mediator.SetCell(2, 1, "7");

    EXPECT_EQ(TypeIntoCell(mediator, 1, 1, "-1.5"), "-1.5");
    EXPECT_EQ(mediator.GetCell(1, 1), "-1.5");
    EXPECT_EQ(mediator.GetCellFloat(1, 1), -1.5);
    EXPECT_EQ(TypeIntoCell(mediator, 1, 1, "1e3"), "1e3");
    EXPECT_EQ(mediator.GetCellFloat(1, 1), 1000.0);
    // A message may come from the event loop after the edit has ended, so pending events run
    // before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.messages.empty());
    // Every key is kept as typed; a text that is not a number of the column's kind
    // is refused by the column's title and the cell keeps its value.
    struct Refused {
        int column;
        const char* keys;
        const char* message;
    };
    // "1e" and "-" are beginnings of valid numbers, which a check on each key would have to let
    // through; at the end of the edit they are refused. "-3.5" is a number, but the kind of column
    // 2 allows neither a sign nor a fraction.
    for (const Refused& c : {Refused{1, "1,5a", "Crossline offset \"1,5a\" is not a number"},
                             Refused{1, "-", "Crossline offset \"-\" is not a number"},
                             Refused{1, "1e", "Crossline offset \"1e\" is not a number"},
                             Refused{2, "-3.5", "Rx groups \"-3.5\" is not a whole number of 0 or more"}}) {
        // Emptied for each case, so that exactly one message is expected from each refused edit.
        prompter.messages.clear();
        EXPECT_EQ(TypeIntoCell(mediator, c.column, 1, c.keys), c.keys);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{c.message});
    }
    // The last accepted edit of column 1 was "1e3", and it has outlived three refused ones.
    EXPECT_EQ(mediator.GetCell(1, 1), "1e3");
    EXPECT_EQ(mediator.GetCellInt(2, 1), 7);
    // An emptied cell is the default; a text column takes anything.
    EXPECT_EQ(TypeIntoCell(mediator, 2, 1, ""), "");
    EXPECT_EQ(mediator.GetCell(2, 1), "");
    EXPECT_EQ(TypeIntoCell(mediator, 0, 1, "1,5a"), "1,5a");
    EXPECT_EQ(mediator.GetCell(0, 1), "1,5a");
    QLocale::setDefault(QLocale::c());
}

// A fixed column can be written by the program but opens no editor for the user.
TEST_F(GridMediatorTest, FixedColumnsAreNotEdited)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.SetFixedColsRows(1, 1);
    mediator.SetCell(0, 1, "fixed");
    EXPECT_EQ(TypeIntoCell(mediator, 0, 1, "x"), "<no editor>");
    EXPECT_EQ(mediator.GetCell(0, 1), "fixed");
}

TEST_F(GridMediatorTest, CheckBoxes)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.SetRowCount(3);
    EXPECT_FALSE(mediator.GetCheckBoxState(0, 1));
    // The result tells whether the cell has a check box, not its new state: it is false here, and
    // true below where the box is being cleared.
    EXPECT_FALSE(mediator.SetCheckBoxState(0, 1, true));  // no check box there
    mediator.AddCheckBox(0, 1, true);
    EXPECT_TRUE(mediator.GetCheckBoxState(0, 1));
    EXPECT_TRUE(mediator.SetCheckBoxState(0, 1, false));
    EXPECT_FALSE(mediator.GetCheckBoxState(0, 1));
    EXPECT_EQ(grid.item(0, 0)->checkState(), Qt::Unchecked);
}

TEST_F(GridMediatorTest, OutOfRangeCellsAreIgnored)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    // The grid has columns 0 and 1 and rows 0 and 1, so these pairs lie just outside it on each of
    // the four sides. Reads must give empty values, and writes must neither fail nor enlarge the
    // grid.
    for (auto [column, row] : {std::pair{-1, 1}, std::pair{2, 1}, std::pair{0, 2}, std::pair{0, -1}}) {
        mediator.SetCell(column, row, "x");
        EXPECT_EQ(mediator.GetCell(column, row), "");
        EXPECT_EQ(mediator.GetCellInt(column, row), 0);
        EXPECT_FALSE(mediator.GetCheckBoxState(column, row));
        mediator.AddCheckBox(column, row, true);
        mediator.ClearRow(row);
    }
    for (int row : {-1, 0, 2}) {  // row 0 is the header
        // Row 0 cannot be selected while it is the header, unlike in a grid without a fixed row.
        mediator.SelectRow(row);
        EXPECT_FALSE(mediator.IsRowSelected(row));
    }
    EXPECT_EQ(mediator.GetSelectedRowCount(), 0);
    EXPECT_EQ(mediator.GetCell(1, 1), "");  // an item never set
    EXPECT_EQ(mediator.GetRowCount(), 2);
    // A start beyond the last row is ignored as well.
    mediator.ClearRows(5, 1);
}

TEST_F(GridMediatorTest, ClearRowsEmptiesTheirCells)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.SetRowCount(4);
    for (int row = 1; row < 4; ++row)
        mediator.SetRowTexts(row, {"a", "b"});
    // Rows 1 and 2 are to be emptied; row 2 is checked as the last one inside, and row 3 as the
    // first that must keep its texts.
    mediator.ClearRows(1, 2);
    EXPECT_EQ(mediator.GetCell(1, 2), "");
    EXPECT_EQ(mediator.GetCell(1, 3), "b");
}

TEST_F(GridMediatorTest, HoverButtonClickGivesRowAndTag)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    mediator.SetRowCount(3);
    grid.resize(300, 200);
    grid.show();
    int clickedRow = -1;
    int clickedTag = -1;
    // The handler is given the mediator's row, not the table's, and the tag the button was added
    // with.
    mediator.SetHoverButtonHandler([&](int row, int tag) {
        clickedRow = row;
        clickedTag = tag;
    });
    mediator.AddHoverButton(1, "...", "Browse", 7, 24);
    // Table row 1 is mediator row 2, which is the row expected from the click. The cell's position
    // is known only after the grid has been sized and shown.
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    // The button sits at the right end of the cell, so a point 5 pixels inside the right edge hits
    // it.
    const QPoint button(cell.right() - 5, cell.center().y());
    // The pointer is over the cell before the click, as it is for a user.
    QTest::mouseMove(grid.viewport(), button);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
    EXPECT_EQ(clickedRow, 2);
    EXPECT_EQ(clickedTag, 7);

    // Reset so that another call of the handler would show; with the buttons disabled the same
    // click must not reach it.
    clickedRow = -1;
    mediator.SetHoverButtonsEnabled(false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
    EXPECT_EQ(clickedRow, -1);
}

TEST_F(GridMediatorTest, DragAndDropIsLeftToTheCaller)
{
    Gui::AdvStringGridMediator mediator(&grid, 2);
    // Only the grid's own settings are checked: whole rows are selected, and the grid both starts
    // drags and accepts drops.
    mediator.EnableOleDragDrop();
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(grid.dragEnabled());
    EXPECT_EQ(grid.dragDropMode(), QAbstractItemView::DragDrop);
}

TEST_F(GridMediatorTest, GridGoneFirstIsHarmless)
{
    // Here the grid dies before the mediator, against the usual order. Later calls must notice
    // this: setting 5 rows has no effect, the count is 0 without even a header, and cells read as
    // empty.
    auto* owned = new QTableWidget;
    Gui::AdvStringGridMediator mediator(owned, 2);
    delete owned;
    mediator.SetRowCount(5);
    mediator.SetCell(0, 1, "x");
    EXPECT_EQ(mediator.GetRowCount(), 0);
    EXPECT_EQ(mediator.GetCell(0, 1), "");
    EXPECT_EQ(mediator.GetSelectedRowCount(), 0);
}

}  // namespace
