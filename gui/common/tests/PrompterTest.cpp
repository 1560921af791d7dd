/*
 * Drives the free message, chooser and wait-cursor functions and checks what reaches the installed
 * prompter and what comes back. A FakePrompterScope installs a fake for one test; its answers are
 * queued before the calls, used up in call order, and the requests are recorded for checking
 * afterwards. The test without a prompter relies on the other tests having put back what they
 * replaced.
 */
#include "gui/common/Prompter.h"

#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(PrompterTest, KindsGiveTheirTitles)
{
    EXPECT_EQ(Gui::MessageTitle(Gui::MessageInformation), "Information");
    EXPECT_EQ(Gui::MessageTitle(Gui::MessageWarning), "Warning");
    EXPECT_EQ(Gui::MessageTitle(Gui::MessageError), "Error");
    EXPECT_EQ(Gui::MessageTitle(9), "");
    EXPECT_EQ(Gui::MessageTitle(-1), "");
}

TEST(PrompterTest, ButtonSetsGiveTheirButtons)
{
    // Set 2 and numbers such as 6 and -3 offer OK alone, as set 0 does, so a box is not left
    // without a button.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {1}}, {1, {1, 2}}, {2, {1}}, {3, {6, 7, 2}}, {4, {6, 7}}, {5, {4, 2}}, {6, {1}}, {-3, {1}}};
    for (const auto& [buttons, results] : cases)
        EXPECT_EQ(Gui::MessageButtonResults(buttons), results) << buttons;
}

TEST(PrompterTest, ResultsOutsideTwoToSevenBecomeOk)
{
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                                    {5, 5}, {6, 6}, {7, 7}, {8, 1}, {-1, 1}};
    for (const auto& [result, mapped] : cases)
        EXPECT_EQ(Gui::MapMessageResult(result), mapped) << result;
}

TEST(PrompterTest, FreeFunctionsShowTheirKindThroughTheInstalledPrompter)
{
    Gui::FakePrompterScope prompter;
    // Three answers for four calls. The 7 comes back as No from a box that has OK alone: answers
    // are checked for range, not against the buttons shown. The 0 is out of range and becomes OK;
    // the fourth call, with none left, gives OK too.
    prompter.messageAnswers = {6, 7, 0};
    EXPECT_EQ(Gui::ShowWarning("Save changes?", Gui::ButtonsYesNo), Gui::ResultYes);
    EXPECT_EQ(Gui::ShowInformation("Done."), Gui::ResultNo);
    // A prompter's stray answer is mapped to OK.
    EXPECT_EQ(Gui::ShowError("Cannot open file: a<b>&c", Gui::ButtonsOkCancel), Gui::ResultOk);
    // Kind 9 has no title, yet it reaches the prompter unchanged.
    EXPECT_EQ(Gui::ShowMessageBox("Plain", 9, 2), Gui::ResultOk);
    // ASSERT, not EXPECT, because the indexing below would run past a shorter list.
    ASSERT_EQ(prompter.messages.size(), 4u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
    EXPECT_EQ(prompter.messages[1].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[1].buttons, Gui::ButtonsOk);
    EXPECT_EQ(prompter.messages[2].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[2].text, "Cannot open file: a<b>&c");
    EXPECT_EQ(prompter.messages[3].kind, 9);
}

TEST(PrompterTest, ScopedPrompterPutsBackThePreviousOne)
{
    // Declared before the scopes, so both prompters outlive the time they are installed.
    Gui::FakePrompter outer;
    Gui::FakePrompter inner;
    {
        Gui::ScopedPrompter outerScope(outer);
        {
            Gui::ScopedPrompter innerScope(inner);
            EXPECT_EQ(&Gui::GetPrompter(), &inner);
        }
        EXPECT_EQ(&Gui::GetPrompter(), &outer);
    }
    EXPECT_NE(&Gui::GetPrompter(), &outer);
}

TEST(PrompterTest, WithoutAnInstalledPrompterEveryQuestionIsDeclined)
{
    // Declining picks No where a box has both No and Cancel, Cancel where there is no No, and OK
    // where nothing else is offered.
    EXPECT_EQ(Gui::ShowWarning("Overwrite?", Gui::ButtonsYesNo), Gui::ResultNo);
    EXPECT_EQ(Gui::ShowWarning("Save?", Gui::ButtonsYesNoCancel), Gui::ResultNo);
    EXPECT_EQ(Gui::ShowError("Failed", Gui::ButtonsOkCancel), Gui::ResultCancel);
    EXPECT_EQ(Gui::ShowInformation("Done."), Gui::ResultOk);
    EXPECT_FALSE(Gui::ShowTextInputDialog("New Bookmark", "Name:", "a").Ok);
    EXPECT_FALSE(Gui::ChooseOpenFile({}).has_value());
    EXPECT_FALSE(Gui::ChooseSaveFile({}).has_value());
    EXPECT_FALSE(Gui::ChooseFolder("Select Directory", "/tmp").has_value());
    // A wait must also begin and end with no prompter installed.
    Gui::TWaitCursor wait;
}

TEST(PrompterTest, WaitCursorEndsOnEveryPathOutOfItsScope)
{
    Gui::FakePrompterScope prompter;
    {
        Gui::TWaitCursor wait;
        Gui::ShowInformation("Inside");
        {
            Gui::TWaitCursor nested;
            EXPECT_EQ(prompter.waitDepth, 2);
        }
        EXPECT_EQ(prompter.waitDepth, 1);
    }
    EXPECT_EQ(prompter.waitDepth, 0);
    try {
        Gui::TWaitCursor wait;
        // Unwinding destroys wait before the handler runs, so the depth is back at 0 after the
        // catch.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(prompter.waitDepth, 0);
    // Counts waits begun, not depth: the outer, the nested and the one in the try block make 3.
    EXPECT_EQ(prompter.waitCount, 3);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].waitDepth, 1);
}

TEST(PrompterTest, OpenChoosersSayWhetherSeveralFilesMayBeChosen)
{
    Gui::FakePrompterScope prompter;
    // One entry per call; the empty list stands for a cancelled dialog.
    prompter.openAnswers = {{"/a/one.txt", "/a/two.txt"}, {"/a/one.txt", "/a/two.txt"}, {}};
    Gui::FileChooserParms parms;
    parms.Title = "Open";
    parms.MultiSelect = true;
    // Takes the first of the two names, and the prompter is asked with MultiSelect off although
    // parms has it on.
    EXPECT_EQ(Gui::ChooseOpenFile(parms), std::optional<std::string>("/a/one.txt"));
    EXPECT_EQ(Gui::ChooseOpenFiles({}), (std::vector<std::string>{"/a/one.txt", "/a/two.txt"}));
    EXPECT_EQ(Gui::ChooseOpenFile(parms), std::nullopt);
    ASSERT_EQ(prompter.openChoosers.size(), 3u);
    EXPECT_FALSE(prompter.openChoosers[0].MultiSelect);
    EXPECT_EQ(prompter.openChoosers[0].Title, "Open");
    EXPECT_TRUE(prompter.openChoosers[1].MultiSelect);
}

TEST(PrompterTest, SaveAndFolderChoosersPassTheirAnswers)
{
    Gui::FakePrompterScope prompter;
    prompter.saveAnswers = {std::string("/out/plot.pdf")};
    prompter.folderAnswers = {std::string("/projects")};
    Gui::FileChooserParms parms;
    parms.DefaultSuffix = "pdf";
    EXPECT_EQ(Gui::ChooseSaveFile(parms), std::optional<std::string>("/out/plot.pdf"));
    // The one queued answer is used up, which the caller sees as a cancelled dialog.
    EXPECT_EQ(Gui::ChooseSaveFile(parms), std::nullopt);
    EXPECT_EQ(Gui::ChooseFolder("Select Directory", "/home"), std::optional<std::string>("/projects"));
    ASSERT_EQ(prompter.folderChoosers.size(), 1u);
    EXPECT_EQ(prompter.folderChoosers[0].title, "Select Directory");
    EXPECT_EQ(prompter.folderChoosers[0].defaultFolder, "/home");
    EXPECT_EQ(prompter.saveChoosers.size(), 2u);
}

}  // namespace
