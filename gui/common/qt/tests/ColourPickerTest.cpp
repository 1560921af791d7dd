/*
 * Checks the colour picker button, its menu of cells and the colour dialog behind "More
 * Colors...". Colours pass as integers with blue in the high byte, 0x00BBGGRR, and are compared
 * with QColor, which takes red first. Tests that open the dialog leave a WhenModal handler before
 * they trigger the action, since the trigger returns only once the dialog has closed. The dialog's
 * custom colours belong to the whole process, not to one picker.
 */
#include "gui/common/qt/ColourPicker.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

class ColourPickerTest : public QtTestSupport::ApplicationTest {};

TEST_F(ColourPickerTest, ColoursAreBlueGreenRed)
{
    const QColor blue = Gui::ColourToQColor(0xFF0000);
    EXPECT_EQ(blue, QColor(0, 0, 255));
    // Red F7, green D5 and blue 8C come out in reverse order as 0x8CD5F7.
    EXPECT_EQ(Gui::QColorToColour(QColor(0xF7, 0xD5, 0x8C)), 0x8CD5F7);
    const QImage square = Gui::ColourSquareIcon(0x0000FF, 16).pixmap(16, 16).toImage();
    // The middle of the 16-pixel square, well away from its edges.
    EXPECT_EQ(square.pixelColor(8, 8), QColor(255, 0, 0));
}

TEST_F(ColourPickerTest, ACellPicksItsColourAndTellsTheHandler)
{
    Gui::TColourPicker picker;
    std::vector<int> picked;
    picker.SetColourPickedHandler([&picked](int colour) { picked.push_back(colour); });
    // Setting the colour from code changes it but does not call the handler; only a pick does.
    picker.SetColour(0xFF0000);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(picker.GetColour(), 0xFF0000);

    const QList<QToolButton*> cells = picker.Menu->findChildren<QToolButton*>();
    // Each colour has one button, and the count is asserted before a cell is taken by its index.
    ASSERT_EQ(cells.size(), static_cast<qsizetype>(Gui::TColourPicker::CellColours().size()));
    QTest::mouseClick(cells[16], Qt::LeftButton);  // the red cell
    EXPECT_EQ(picked, std::vector<int>{0x0000FF});
    EXPECT_EQ(picker.GetColour(), 0x0000FF);
    EXPECT_EQ(picker.menu(), picker.Menu);
    EXPECT_EQ(picker.Menu->actions().back()->text(), "More Colors...");
}

TEST_F(ColourPickerTest, MoreColorsPicksTheDialogsColour)
{
    Gui::TColourPicker picker;
    // No colour has the value -1, so a handler that was never called shows.
    int picked = -1;
    picker.SetColourPickedHandler([&picked](int colour) { picked = colour; });
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Three different bytes, so that a swapped channel would show: 12, 34, 56 comes back as
        // 0x563412.
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    picker.Menu->actions().back()->trigger();
    EXPECT_EQ(picked, 0x563412);
}

TEST_F(ColourPickerTest, AutomaticComesFirstAndPicksItsColour)
{
    Gui::TColourPicker picker;
    int picked = -1;
    picker.SetColourPickedHandler([&picked](int colour) { picked = colour; });
    picker.SetColour(0x000000);
    picker.SetAutomaticColour(0x0084C1FF);
    picker.SetAutomaticColour(0x0084C1FF);  // once only
    const QList<QAction*> actions = picker.Menu->actions();
    EXPECT_EQ(actions.front()->text(), "Automatic");
    // The second SetAutomaticColour call uses the action already in the menu and adds no other.
    EXPECT_EQ(actions.count(picker.AutomaticAction), 1);
    EXPECT_EQ(actions.back(), picker.MoreColorsAction);
    picker.AutomaticAction->trigger();
    EXPECT_EQ(picked, 0x0084C1FF);
    EXPECT_EQ(picker.GetColour(), 0x0084C1FF);
}

TEST_F(ColourPickerTest, CustomColoursGoInAndComeBackOnlyWhenAColourIsChosen)
{
    Gui::TColourPicker picker;
    // The picker works on this vector through the pointer: an accepted dialog writes its colours
    // back into it.
    std::vector<int> custom = {0x0000FF, 0x00FF00};
    picker.SetCustomColours(&custom);
    // Marks the process's first custom colour, so that the test can see it put back after the
    // dialog.
    QColorDialog::setCustomColor(0, QColor(1, 2, 3));
    // Cancelled after an edit: the list stays, the process's colours come back.
    QtTestSupport::WhenModal([](QWidget* modal) {
        // While the dialog is open the process's slots hold the picker's list: 0x0000FF is red,
        // 0x00FF00 green.
        EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
        EXPECT_EQ(QColorDialog::customColor(1), QColor(0, 255, 0));
        QColorDialog::setCustomColor(1, QColor(9, 9, 9));
        qobject_cast<QColorDialog*>(modal)->reject();
    });
    picker.MoreColorsAction->trigger();
    EXPECT_EQ(custom, (std::vector<int>{0x0000FF, 0x00FF00}));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 2, 3));

    QtTestSupport::WhenModal([](QWidget* modal) {
        QColorDialog::setCustomColor(1, QColor(9, 9, 9));
        qobject_cast<QColorDialog*>(modal)->accept();
    });
    picker.MoreColorsAction->trigger();
    // Accepting copies every slot of the dialog, so the list grows from 2 entries to
    // customCount(). Slot 0 was not edited and is still red.
    ASSERT_EQ(custom.size(), static_cast<std::size_t>(QColorDialog::customCount()));
    EXPECT_EQ(custom[0], 0x0000FF);
    EXPECT_EQ(custom[1], 0x090909);
}

}  // namespace
