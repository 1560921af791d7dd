/*
 * Checks the general input dialog: which rows a kind shows, how the parameters fill them, and what
 * GetResult reads back. Most tests build a TDialog directly and work on its public widgets, some
 * without ever showing it. The browse buttons are tested against a FakePrompterScope, which hands
 * out prepared answers and records what it was asked. The last tests go through the Gui::Show
 * functions with the real QtPrompter, so the dialog runs modally and is answered through
 * WhenModal.
 */
#include "gui/common/qt/TDialog.h"

#include "gui/common/DialogLayout.h"
#include "gui/common/qt/QtPrompter.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QTest>

namespace {

class TDialogTest : public QtTestSupport::ApplicationTest {};

// Fills the texts of all kinds of row, so that whether a row appears depends on the dialog's kind
// and not on a missing caption.
Gui::DialogParms Parms()
{
    Gui::DialogParms parms;
    parms.Caption = "Caption";
    parms.Prompt1 = "First:";
    parms.Prompt2 = "Second:";
    parms.CheckBoxCaption = "Check";
    parms.ComboPrompt = "Choose:";
    parms.ComboItems = {"a", "b"};
    return parms;
}

TEST_F(TDialogTest, EachKindShowsItsRowsAtItsSize)
{
    // The kinds are walked by number, so a kind added after 7 is not covered until this bound is
    // raised.
    for (int value = 0; value <= 7; ++value) {
        const auto kind = static_cast<Gui::DialogKind>(value);
        Gui::TDialog dialog(kind, Parms());
        const Gui::DialogRows rows = Gui::DialogRowsOf(kind);
        // isHidden() is asked because the dialog is never shown: isVisible() would be false for
        // all its rows.
        EXPECT_EQ(!dialog.Edit1Panel->isHidden(), rows.Edit1Panel) << value;
        EXPECT_EQ(!dialog.Edit1->isHidden(), rows.Edit1) << value;
        EXPECT_EQ(!dialog.OpenFileButton1->isHidden(), rows.OpenFileButton1) << value;
        EXPECT_EQ(!dialog.Edit2Panel->isHidden(), rows.Edit2Panel) << value;
        EXPECT_EQ(!dialog.OpenFileButton2->isHidden(), rows.OpenFileButton2) << value;
        EXPECT_EQ(!dialog.CheckBox->isHidden(), rows.CheckBox) << value;
        EXPECT_EQ(!dialog.ComboPanel->isHidden(), rows.ComboPanel) << value;
        EXPECT_EQ(dialog.width(), Gui::DialogClientWidth(kind)) << value;
        // The height follows from the number of edit rows, while the width depends on the kind.
        EXPECT_EQ(dialog.height(), Gui::DialogClientHeight(rows.Edits)) << value;
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint)) << value;
    }
}

TEST_F(TDialogTest, ALongPromptWidensTheDialog)
{
    Gui::DialogParms parms = Parms();
    parms.Prompt1 = std::string(120, 'W');
    Gui::TDialog dialog(Gui::DialogKind::OneText, parms);
    // Measured with the label's own font, so the test holds whatever font the machine has.
    const int textWidth = QFontMetrics(dialog.Label1->font()).horizontalAdvance(dialog.Label1->text());
    EXPECT_GT(dialog.width(), 380);
    // The dialog must leave a tenth more than the text needs: a prompt of 1000 pixels asks for a
    // width of at least 1100.
    EXPECT_GE(dialog.width(), static_cast<int>(1.1 * textWidth));
}

TEST_F(TDialogTest, MessageWithCheckBoxOkOnlyShowsOneButton)
{
    Gui::DialogParms parms;
    parms.Caption = "Parameter Changes";
    parms.Prompt1 = "Any parameter changes made when the project is in read only mode will not be saved.";
    parms.CheckBoxCaption = "Do not show this again";
    parms.OkOnly = true;
    Gui::TDialog dialog(Gui::DialogKind::MessageWithCheckBox, parms);
    // isVisible() is true only for a widget whose window is shown, so the checks below need this
    // call.
    dialog.show();
    EXPECT_TRUE(dialog.Label1->isVisible());
    EXPECT_FALSE(dialog.Edit1->isVisible());
    EXPECT_TRUE(dialog.CheckBox->isVisible());
    EXPECT_EQ(dialog.CheckBox->text(), "Do not show this again");
    EXPECT_TRUE(dialog.OkButton->isVisible());
    EXPECT_FALSE(dialog.CancelButton->isVisible());
    // The click goes near the left edge, onto the box itself, because the middle of a wide check
    // box can lie beside its text and do nothing.
    QTest::mouseClick(dialog.CheckBox, Qt::LeftButton, {}, QPoint(6, dialog.CheckBox->height() / 2));
    dialog.OkButton->click();
    // The result is read from the widgets, which still hold their state after Ok has closed the
    // dialog.
    const Gui::DialogResult result = dialog.GetResult();
    EXPECT_TRUE(result.Ok);
    EXPECT_TRUE(result.Checked);
}

TEST_F(TDialogTest, ChoiceSelectsWithinTheList)
{
    Gui::DialogParms parms;
    parms.ComboItems = {"al", "bea", "cy"};
    // An index past the end falls back to the first item: 5 with three items gives 0, whose text
    // is "al".
    parms.ComboIndex = 5;
    {
        Gui::TDialog dialog(Gui::DialogKind::Choice, parms);
        EXPECT_EQ(dialog.ComboBox->currentIndex(), 0);
        EXPECT_FALSE(dialog.ComboBox->isEditable());
        EXPECT_TRUE(dialog.ComboBox->toolTip().isEmpty());
        EXPECT_EQ(dialog.GetResult().ComboText, "al");
    }
    parms.ComboIndex = 2;
    EXPECT_EQ(Gui::TDialog(Gui::DialogKind::Choice, parms).GetResult().ComboIndex, 2);
    // -1 is kept and means that nothing is selected; it is not moved to the first item as 5 was.
    parms.ComboIndex = -1;
    EXPECT_EQ(Gui::TDialog(Gui::DialogKind::Choice, parms).GetResult().ComboIndex, -1);
    parms.ComboItems.clear();
    parms.ComboIndex = 0;
    // With an empty list there is no first item to fall back to, so index 0 comes back as -1.
    EXPECT_EQ(Gui::TDialog(Gui::DialogKind::Choice, parms).GetResult().ComboIndex, -1);
}

TEST_F(TDialogTest, TextsComeBackTrimmedAndTheChoiceTextAsTyped)
{
    Gui::DialogParms parms = Parms();
    parms.ComboEditable = true;
    Gui::TDialog dialog(Gui::DialogKind::TwoTexts, parms);
    // The hint belongs to an editable list only; the fixed list in the test before has none.
    EXPECT_EQ(dialog.ComboBox->toolTip(), "Enter text to edit");
    dialog.show();
    QTest::keyClicks(dialog.Edit1, "  abc  ");
    // Emptied first, so that the result holds just the typed text and no part of an item.
    dialog.ComboBox->lineEdit()->clear();
    QTest::keyClicks(dialog.ComboBox->lineEdit(), "  x ");
    dialog.OkButton->click();
    const Gui::DialogResult result = dialog.GetResult();
    // Blanks around an edit's text are dropped, but those in the choice text are kept, so a caller
    // that minds them has to trim it.
    EXPECT_EQ(result.Text1, "abc");
    EXPECT_EQ(result.ComboText, "  x ");
}

TEST_F(TDialogTest, SecondEditFollowsTheFirstUntilTheUserTypesInIt)
{
    Gui::DialogParms parms;
    // With mirroring on, this starting text is the folder to which the name typed in the first
    // edit is added.
    parms.Text2 = "/data/projects";
    parms.MirrorIntoText2 = true;
    parms.BrowseFolders = true;
    Gui::TDialog dialog(Gui::DialogKind::TwoTextsWithPath, parms);
    dialog.show();
    EXPECT_EQ(dialog.Edit2->text(), "/data/projects");
    QTest::keyClicks(dialog.Edit1, "North");
    EXPECT_EQ(dialog.Edit2->text(), "/data/projects/North");
    // The End key changes no text, yet it counts as the user working in the second edit and stops
    // the mirroring. The first edit then reads "NorthSea" while the path stays at "North".
    QTest::keyClick(dialog.Edit2, Qt::Key_End);
    QTest::keyClicks(dialog.Edit1, "Sea");
    EXPECT_EQ(dialog.Edit2->text(), "/data/projects/North");
}

TEST_F(TDialogTest, WithoutMirrorTheSecondEditKeepsItsText)
{
    Gui::DialogParms parms;
    // The same start as in the mirroring test, with the switch left at its default.
    parms.Text2 = "/data/projects";
    Gui::TDialog dialog(Gui::DialogKind::TwoTextsWithPath, parms);
    dialog.show();
    QTest::keyClicks(dialog.Edit1, "North");
    EXPECT_EQ(dialog.Edit2->text(), "/data/projects");
}

TEST_F(TDialogTest, YesNoWinsOverCaptionsAndTheCheckBoxCanDisableEdits)
{
    Gui::DialogParms parms = Parms();
    parms.OkCaption = "Save";
    parms.CancelCaption = "Discard";
    parms.CheckDisablesEdits = true;
    Gui::TDialog captions(Gui::DialogKind::TwoTextsWithCheckBox, parms);
    EXPECT_EQ(captions.OkButton->text(), "Save");
    EXPECT_EQ(captions.CancelButton->text(), "Discard");
    // The captions "Save" and "Discard" are still set in these parameters, and Yes and No take
    // their place.
    parms.YesNo = true;
    Gui::TDialog dialog(Gui::DialogKind::TwoTextsWithCheckBox, parms);
    EXPECT_EQ(dialog.OkButton->text(), "Yes");
    EXPECT_EQ(dialog.CancelButton->text(), "No");
    // The edits follow the state of the check box even when code sets it, not only after a click,
    // and they come back when it is cleared.
    dialog.CheckBox->setChecked(true);
    EXPECT_FALSE(dialog.Edit1->isEnabled());
    EXPECT_FALSE(dialog.Edit2->isEnabled());
    dialog.CheckBox->setChecked(false);
    EXPECT_TRUE(dialog.Edit1->isEnabled());
    EXPECT_TRUE(dialog.Edit2->isEnabled());
}

TEST_F(TDialogTest, TextsShowAsPlainText)
{
    Gui::DialogParms parms = Parms();
    // As rich text the tags would vanish and make the word bold; as plain text they stay readable.
    parms.Prompt1 = "<b>user</b> & co";
    Gui::TDialog dialog(Gui::DialogKind::OneText, parms);
    EXPECT_EQ(dialog.Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.Label1->text(), "<b>user</b> & co");
}

TEST_F(TDialogTest, BrowseForAFolderStartsAtTheEditsText)
{
    Gui::FakePrompterScope prompter;
    // The first click gets a folder, the second a cancelled chooser, which must leave the edit as
    // it is.
    prompter.folderAnswers = {std::string("/data/chosen"), std::nullopt};
    Gui::DialogParms parms;
    parms.Text2 = "/data/projects";
    parms.BrowseFolders = true;
    Gui::TDialog dialog(Gui::DialogKind::TwoTextsWithPath, parms);
    dialog.OpenFileButton2->click();
    ASSERT_EQ(prompter.folderChoosers.size(), 1u);
    EXPECT_EQ(prompter.folderChoosers[0].title, "Select Directory");
    // The chooser starts from what the edit shows at the time of the click.
    EXPECT_EQ(prompter.folderChoosers[0].defaultFolder, "/data/projects");
    EXPECT_EQ(dialog.Edit2->text(), "/data/chosen");
    dialog.OpenFileButton2->click();
    EXPECT_EQ(dialog.Edit2->text(), "/data/chosen");
}

TEST_F(TDialogTest, BrowseForAFileStartsInTheEditsFolder)
{
    Gui::FakePrompterScope prompter;
    // One answer is itself a list of files, as a chooser may give several.
    prompter.openAnswers = {{"/data/lines.txt"}};
    Gui::DialogParms parms;
    parms.Text1 = "/data/old.txt";
    Gui::TDialog dialog(Gui::DialogKind::OnePath, parms);
    dialog.OpenFileButton1->click();
    ASSERT_EQ(prompter.openChoosers.size(), 1u);
    // The whole path of the old file is passed on, but its name is not to be preset, and the
    // separate default folder stays empty.
    EXPECT_EQ(prompter.openChoosers[0].Path, "/data/old.txt");
    EXPECT_EQ(prompter.openChoosers[0].DefaultFolder, "");
    EXPECT_FALSE(prompter.openChoosers[0].PresetFileName);
    EXPECT_FALSE(prompter.openChoosers[0].MultiSelect);
    EXPECT_EQ(dialog.Edit1->text(), "/data/lines.txt");
}

class ShowDialogTest : public QtTestSupport::ApplicationTest {
protected:
    // The base class makes the application in its constructor, so it exists before these members
    // are built.
    Gui::QtPrompter prompter;
    Gui::ScopedPrompter installed{prompter};
};

TEST_F(ShowDialogTest, OkWithAnEmptyEditIsOk)
{
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<Gui::TDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The first edit has the focus from the start, so the user can type at once.
        EXPECT_EQ(dialog->focusWidget(), dialog->Edit1);
        dialog->Edit1->clear();
        // Return in the edit presses Ok. Clearing the suggested name first shows that an empty
        // text is a valid answer and differs from cancelling, which the caller sees in Ok alone.
        QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    });
    const Gui::DialogResult result = Gui::ShowTextInputDialog("New Bookmark", "Name:", "Bookmark 1");
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Text1, "");
}

TEST_F(ShowDialogTest, TypedTextComesBackAndEscapeCancels)
{
    QtTestSupport::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<Gui::TDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->Edit1, " ERROR ");
        // The space bar turns the check box on through the keyboard, with no need to aim a click.
        QTest::keyClick(dialog->CheckBox, Qt::Key_Space);
        dialog->OkButton->click();
    });
    Gui::DialogResult result = Gui::ShowTextAndCheckBoxDialog(
        "Filter", "Type filter phrase (cancel to remove filter):", "", "Case sensitive");
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Text1, "ERROR");
    EXPECT_TRUE(result.Checked);

    QtTestSupport::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    result = Gui::ShowChoiceDialog("Select User", "User: ", {"al", "bea"}, 1, false);
    EXPECT_FALSE(result.Ok);
    // A cancelled dialog still reports its selection, here the starting index 1, so callers must
    // look at Ok before they use the other values.
    EXPECT_EQ(result.ComboIndex, 1);
}

}  // namespace
