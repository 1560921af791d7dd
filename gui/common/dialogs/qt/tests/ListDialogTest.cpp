/*
 * Runs the list dialog and checks the result of exec together with SelectedIndex after OK, Cancel,
 * Escape and a double click. Since exec blocks, the modal tests queue their input with WhenModal
 * beforehand, and the callback then gets the open dialog. The last test shows the dialog without
 * exec and sends keys to it directly.
 */
#include "gui/common/dialogs/qt/ListDialog.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class ListDialogTest : public QtTestSupport::ApplicationTest {
protected:
    void Fill(Gui::TListDialog& dialog)
    {
        for (const char* name : {"Amersfoort to WGS 84 (1)", "Amersfoort to WGS 84 (2)", "Amersfoort to WGS 84 (3)"})
            dialog.ListBox->addItem(name);
    }
};

TEST_F(ListDialogTest, OkWithNothingSelectedEndsAsCancel)
{
    Gui::TListDialog dialog;
    Fill(dialog);
    QtTestSupport::WhenModal([](QWidget* modal) { dynamic_cast<Gui::TListDialog*>(modal)->OKBtn->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.SelectedIndex, -1);
}

TEST_F(ListDialogTest, OkGivesTheSelectedEntryAndCancelNone)
{
    Gui::TListDialog dialog;
    Fill(dialog);
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* list = dynamic_cast<Gui::TListDialog*>(modal);
        list->ListBox->setCurrentRow(2);
        list->OKBtn->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedIndex, 2);
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* list = dynamic_cast<Gui::TListDialog*>(modal);
        list->ListBox->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Escape);
    });
    dialog.exec();
    // The dialog object is reused, so this 2 is still the one from the first run: Escape leaves it
    // although row 1 was made current, while the Cancel button below sets it to -1.
    EXPECT_EQ(dialog.SelectedIndex, 2);
    QtTestSupport::WhenModal([](QWidget* modal) { dynamic_cast<Gui::TListDialog*>(modal)->CancelBtn->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.SelectedIndex, -1);
}

TEST_F(ListDialogTest, DoubleClickOnAnEntryEndsWithItsIndex)
{
    Gui::TListDialog dialog;
    Fill(dialog);
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* list = dynamic_cast<Gui::TListDialog*>(modal);
        QListWidget* box = list->ListBox;
        // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not
        // to the list itself.
        const QRect entry = box->visualItemRect(box->item(1));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, entry.center());
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, entry.center());
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedIndex, 1);
}

TEST_F(ListDialogTest, CtrlASelectsAllOnlyInAMultipleSelectionList)
{
    Gui::TListDialog dialog;
    Fill(dialog);
    dialog.show();
    // Just the release is sent, so the dialog has to react to that and not to the press.
    QTest::keyRelease(&dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.ListBox->selectedItems().size(), 0);
    dialog.ListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    QTest::keyRelease(&dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.ListBox->selectedItems().size(), 3);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
