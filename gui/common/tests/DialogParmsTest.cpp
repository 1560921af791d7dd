/*
 * Checks that each dialog function turns its arguments into the right dialog kind and parameters,
 * without opening a window. A FakePrompterScope takes the place of the real prompter for as long
 * as it lives, records the kind and parameters of each call and returns the queued answer. The
 * tests then build the expected parameters from a default object, set the fields the function
 * should fill, and compare the two, so a field filled by mistake is caught as well.
 */
#include "gui/common/DialogParms.h"

#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

namespace {

// Everything but the named fields is at its default.
void ExpectDefaultsBut(Gui::DialogParms parms, const Gui::DialogParms& expected)
{
    // Compared one by one so that a failure names the field. A field added to DialogParms goes
    // unchecked in all these tests until it gets its own line here.
    EXPECT_EQ(parms.Caption, expected.Caption);
    EXPECT_EQ(parms.Prompt1, expected.Prompt1);
    EXPECT_EQ(parms.Text1, expected.Text1);
    EXPECT_EQ(parms.Prompt2, expected.Prompt2);
    EXPECT_EQ(parms.Text2, expected.Text2);
    EXPECT_EQ(parms.CheckBoxCaption, expected.CheckBoxCaption);
    EXPECT_EQ(parms.OkOnly, expected.OkOnly);
    EXPECT_EQ(parms.YesNo, expected.YesNo);
    EXPECT_EQ(parms.ComboPrompt, expected.ComboPrompt);
    EXPECT_EQ(parms.ComboItems, expected.ComboItems);
    EXPECT_EQ(parms.ComboIndex, expected.ComboIndex);
    EXPECT_EQ(parms.ComboEditable, expected.ComboEditable);
    EXPECT_EQ(parms.CheckDisablesEdits, expected.CheckDisablesEdits);
    EXPECT_EQ(parms.BrowseFolders, expected.BrowseFolders);
    EXPECT_EQ(parms.MirrorIntoText2, expected.MirrorIntoText2);
    EXPECT_EQ(parms.OkCaption, expected.OkCaption);
    EXPECT_EQ(parms.CancelCaption, expected.CancelCaption);
}

TEST(DialogParmsTest, DefaultsAreEmptyFalseAndZero)
{
    const Gui::DialogParms parms;
    EXPECT_TRUE(parms.Caption.empty());
    EXPECT_TRUE(parms.ComboItems.empty());
    // The parameters start at the first item, index 0, while a result starts at -1, no item. A
    // dialog that was declined therefore cannot be mistaken for a choice of the first item.
    EXPECT_EQ(parms.ComboIndex, 0);
    EXPECT_FALSE(parms.OkOnly || parms.YesNo || parms.ComboEditable || parms.CheckDisablesEdits ||
                 parms.BrowseFolders || parms.MirrorIntoText2);
    const Gui::DialogResult result;
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ComboIndex, -1);
}

TEST(DialogParmsTest, TextInputIsKindZero)
{
    Gui::FakePrompterScope prompter;
    Gui::DialogResult answer;
    answer.Ok = true;
    answer.Text1 = "Harbour";
    // Answers are taken from the front of this queue, one per dialog. Once it is empty the fake
    // returns a default DialogResult, whose Ok is false.
    prompter.dialogAnswers = {answer};
    const Gui::DialogResult result = Gui::ShowTextInputDialog("New Bookmark", "Name:", "Bookmark 1");
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.Text1, "Harbour");
    // ASSERT rather than EXPECT: with no dialog recorded, the test has to stop before dialogs[0]
    // is read.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::OneText);
    Gui::DialogParms expected;
    expected.Caption = "New Bookmark";
    expected.Prompt1 = "Name:";
    expected.Text1 = "Bookmark 1";
    ExpectDefaultsBut(prompter.dialogs[0].parms, expected);
}

// Exactly one flag is set in each round, so passing the two in the wrong order would show up.
TEST(DialogParmsTest, MessageWithCheckBoxIsKindTwoAndPassesItsButtons)
{
    for (const auto& [okOnly, yesNo] : {std::pair{true, false}, std::pair{false, true}}) {
        // Made anew in each round, so the record starts empty and the count below is 1 every time.
        Gui::FakePrompterScope prompter;
        // No answer is queued and the result is ignored; only the recorded question matters here.
        Gui::ShowMessageWithCheckBoxDialog("Parameter Changes", "The project is read only.", "Do not show this again",
                                           okOnly, yesNo);
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::MessageWithCheckBox);
        Gui::DialogParms expected;
        expected.Caption = "Parameter Changes";
        expected.Prompt1 = "The project is read only.";
        expected.CheckBoxCaption = "Do not show this again";
        expected.OkOnly = okOnly;
        expected.YesNo = yesNo;
        ExpectDefaultsBut(prompter.dialogs[0].parms, expected);
    }
}

TEST(DialogParmsTest, TextAndCheckBoxIsKindThree)
{
    Gui::FakePrompterScope prompter;
    // The third text is the starting value of the edit and the fourth the caption of the check
    // box. The button flags are not passed and must stay false.
    Gui::ShowTextAndCheckBoxDialog("Filter", "Type filter phrase (cancel to remove filter):", "ERROR",
                                   "Case sensitive");
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::TextWithCheckBox);
    Gui::DialogParms expected;
    expected.Caption = "Filter";
    expected.Prompt1 = "Type filter phrase (cancel to remove filter):";
    expected.Text1 = "ERROR";
    expected.CheckBoxCaption = "Case sensitive";
    ExpectDefaultsBut(prompter.dialogs[0].parms, expected);
}

TEST(DialogParmsTest, NameAndFolderIsKindFourBrowsingFolders)
{
    // The mirror flag comes from the caller, so both values are tried.
    for (bool mirror : {false, true}) {
        Gui::FakePrompterScope prompter;
        Gui::ShowNameAndFolderDialog("New Project", "Project name:", "", "Project folder", "/data/projects", mirror);
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::TwoTextsWithPath);
        Gui::DialogParms expected;
        expected.Caption = "New Project";
        expected.Prompt1 = "Project name:";
        expected.Prompt2 = "Project folder";
        expected.Text2 = "/data/projects";
        // No argument asks for this: the function itself sets it, so that the path button picks a
        // folder.
        expected.BrowseFolders = true;
        expected.MirrorIntoText2 = mirror;
        ExpectDefaultsBut(prompter.dialogs[0].parms, expected);
    }
}

TEST(DialogParmsTest, ChoiceIsKindSevenAndPassesEditable)
{
    for (bool editable : {false, true}) {
        Gui::FakePrompterScope prompter;
        Gui::DialogResult answer;
        answer.Ok = true;
        answer.ComboIndex = 1;
        answer.ComboText = "bea";
        prompter.dialogAnswers = {answer};
        // The index 1 goes in as the item selected at the start; the 1 in the result comes from
        // the queued answer, not from this argument.
        const Gui::DialogResult result = Gui::ShowChoiceDialog("Select User", "User: ", {"al", "bea"}, 1, editable);
        EXPECT_EQ(result.ComboIndex, 1);
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::Choice);
        Gui::DialogParms expected;
        expected.Caption = "Select User";
        // The blank after the colon is part of the prompt and must arrive untrimmed.
        expected.ComboPrompt = "User: ";
        expected.ComboItems = {"al", "bea"};
        expected.ComboIndex = 1;
        expected.ComboEditable = editable;
        ExpectDefaultsBut(prompter.dialogs[0].parms, expected);
    }
}

// The general entry point takes ready-made parameters. The test sets fields that the functions
// above leave at their defaults, CheckDisablesEdits and OkCaption, to show that they get through
// too.
TEST(DialogParmsTest, ShowDialogPassesKindAndParmsUnchanged)
{
    Gui::FakePrompterScope prompter;
    Gui::DialogParms parms;
    parms.Caption = "Paths";
    parms.CheckDisablesEdits = true;
    parms.OkCaption = "Apply";
    Gui::ShowDialog(Gui::DialogKind::TwoTextsWithCheckBox, parms);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::TwoTextsWithCheckBox);
    // What was passed in is itself the expected value.
    ExpectDefaultsBut(prompter.dialogs[0].parms, parms);
}

}  // namespace
