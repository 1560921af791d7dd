/*
 * Checks that the plot window's prompters turn each question into the right dialog, message or
 * file chooser, and turn the answer back into a return value and an output text. A fake prompter
 * scope stands in for the user: a test queues answers, calls the prompter, then reads what the
 * fake recorded. Answers are used in the order queued, so they must match the order of the calls.
 * The last test covers which read failures are repeated and which stay silent.
 */
#include "gui/plot/window/PlotPrompters.h"

#include <gtest/gtest.h>

#include "gui/common/tests/FakePrompter.h"

namespace {

// An accepted dialog with its first text filled in; a default DialogResult serves as the cancelled
// one.
Gui::DialogResult Entered(const std::string& text)
{
    Gui::DialogResult result;
    result.Ok = true;
    result.Text1 = text;
    return result;
}

TEST(PlotPromptersTest, BookmarkNameIsAskedWithTheTextInputDialog)
{
    Gui::FakePrompterScope fake;
    fake.dialogAnswers = {Entered("North"), Gui::DialogResult{}};
    Gui::PromptedPlotBookmarksPrompter prompter;
    // The text goes both ways: "new" is offered as the initial value, then replaced by "North" on
    // acceptance.
    std::string text = "new";
    EXPECT_TRUE(prompter.AskText("New Bookmark", "Name", text));
    EXPECT_EQ(text, "North");
    // An ASSERT, since indexing an empty record below would be undefined behaviour.
    ASSERT_EQ(fake.dialogs.size(), 1u);
    EXPECT_EQ(fake.dialogs[0].kind, Gui::DialogKind::OneText);
    EXPECT_EQ(fake.dialogs[0].parms.Caption, "New Bookmark");
    EXPECT_EQ(fake.dialogs[0].parms.Prompt1, "Name");
    EXPECT_EQ(fake.dialogs[0].parms.Text1, "new");

    // Cancelled: the text stays.
    EXPECT_FALSE(prompter.AskText("Rename Bookmark", "Name", text));
    EXPECT_EQ(text, "North");
}

TEST(PlotPromptersTest, YesNoQuestionsAreWarningsWithYesAndNo)
{
    Gui::FakePrompterScope fake;
    // One queue serves both prompters: the bookmark question takes Yes, the print question No.
    fake.messageAnswers = {Gui::ResultYes, Gui::ResultNo};
    Gui::PromptedPlotBookmarksPrompter bookmarks;
    Gui::PromptedPlotPrintPrompter print;
    EXPECT_TRUE(bookmarks.AskYesNo("Delete bookmark \"A\", are you sure?"));
    EXPECT_FALSE(print.AskYesNo(Gui::PdfReplaceQuestion));
    ASSERT_EQ(fake.messages.size(), 2u);
    for (const auto& message : fake.messages) {
        EXPECT_EQ(message.kind, Gui::MessageWarning);
        EXPECT_EQ(message.buttons, Gui::ButtonsYesNo);
    }
    EXPECT_EQ(fake.messages[1].text, Gui::PdfReplaceQuestion);
}

TEST(PlotPromptersTest, PdfFileIsChosenWithTheSaveChooserOnTheFolder)
{
    Gui::FakePrompterScope fake;
    // The first call gets a path, the second an empty optional, which means cancelled and must
    // return false.
    fake.saveAnswers = {std::string("/data/plots/north"), std::nullopt};
    Gui::PromptedPlotPrintPrompter prompter;
    std::string path;
    EXPECT_TRUE(prompter.ChoosePdfFile("/data/plots", path));
    // The chosen path comes back as given, with no .pdf added at this stage.
    EXPECT_EQ(path, "/data/plots/north");
    ASSERT_EQ(fake.saveChoosers.size(), 1u);
    EXPECT_EQ(fake.saveChoosers[0].Title, "PDF File");
    EXPECT_EQ(fake.saveChoosers[0].Filters, (std::vector<std::string>{"PDF files (*.pdf)", "All files (*)"}));
    EXPECT_EQ(fake.saveChoosers[0].DefaultFolder, "/data/plots");
    EXPECT_TRUE(fake.saveChoosers[0].Path.empty());

    EXPECT_FALSE(prompter.ChoosePdfFile("/data/plots", path));
}

TEST(PlotPromptersTest, ErrorsAndTheWaitCursorGoToThePrompter)
{
    Gui::FakePrompterScope fake;
    Gui::PromptedPlotPrintPrompter prompter;
    prompter.BeginWait();
    // The fake counts depth, so a BeginWait without its EndWait would leave it above 0.
    EXPECT_EQ(fake.waitDepth, 1);
    prompter.EndWait();
    EXPECT_EQ(fake.waitDepth, 0);
    prompter.ShowError(Gui::PlotPrintFailure);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(fake.messages[0].text, Gui::PlotPrintFailure);
    // Without a print dialog nothing is printed.
    EXPECT_FALSE(prompter.RunPrintDialog());
    // A print dialog is passed in as a callable, and its result becomes the return value.
    EXPECT_TRUE(Gui::PromptedPlotPrintPrompter([] { return true; }).RunPrintDialog());
}

// A coastline layer that cannot draw is told once a session, not at every open of a
// project that keeps it ticked (each open makes the window's layers anew); a damaged
// overlay file is told again after a project is opened anew.
TEST(PlotPromptersTest, ACoastlineLayerThatCannotDrawIsToldOnceASession)
{
    Gui::FakePrompterScope prompter;
    const std::string coast = "Coastlines could not be read.\n\nCoastline file not found: GSHHS_f_L1.shp (a test)";
    const std::string overlay = "Graphics files could not be read: bad.csv (a test)";
    Gui::PromptedReadFailureReporter first;
    first.ReportReadFailure(coast);
    first.ReportReadFailure(overlay);
    // Forget clears the memory of the overlay failure but not of the coastline one.
    first.Forget();
    first.ReportReadFailure(coast);
    first.ReportReadFailure(overlay);
    // Another window's reporter, as after a restart of the plot window.
    Gui::PromptedReadFailureReporter second;
    second.ReportReadFailure(coast);
    // Five reports reach the first reporter's two stages and the second reporter, but three
    // messages appear: coast and overlay at first, then overlay alone after Forget. The second
    // reporter stays silent on coast, so that memory outlives a single reporter object.
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{coast, overlay, overlay}));
}

}  // namespace
