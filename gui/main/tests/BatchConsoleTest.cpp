/*
 * Checks the classes that answer in place of a user when a run has only a terminal. The prompter
 * turns message boxes into text on the error stream and fixed answers, and the view turns progress
 * into lines on the output stream. Both write to string streams here, so the tests can compare the
 * exact text.
 */
#include "gui/main/BatchConsole.h"
#include "gui/main/TerminalOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(BatchConsoleTest, PrompterPrintsEachMessageAndDeclinesEachQuestionWithoutAWord)
{
    std::ostringstream err;
    Gui::BatchPrompter prompter(err);
    EXPECT_EQ(prompter.ShowMessageBox("Processing failed or has warnings, check log.", Gui::MessageError,
                                      Gui::ButtonsOk),
              Gui::ResultOk);
    // The questions from here on are declined: where there is a No the answer is No, and with OK
    // and Cancel it is Cancel.
    EXPECT_EQ(prompter.ShowMessageBox("ABORT PROCESS?", Gui::MessageWarning, Gui::ButtonsYesNo), Gui::ResultNo);
    EXPECT_EQ(prompter.ShowMessageBox("The project has been edited, do you wish to save it now?",
                                      Gui::MessageWarning, Gui::ButtonsYesNoCancel),
              Gui::ResultNo);
    EXPECT_EQ(prompter.ShowMessageBox("Replace?", Gui::MessageWarning, Gui::ButtonsOkCancel), Gui::ResultCancel);
    // Compared after four boxes, so this one line shows that the three questions left no text.
    EXPECT_EQ(err.str(), "Error: Processing failed or has warnings, check log.\n");
    EXPECT_FALSE(prompter.ChooseSaveFile({}).has_value());
    EXPECT_FALSE(prompter.ShowDialog(Gui::DialogKind::OneText, {}).Ok);
}

TEST(BatchConsoleTest, InterruptAnswersTheAbortQuestionWithoutShowingIt)
{
    std::ostringstream err;
    Gui::BatchPrompter prompter(err);
    prompter.SetInterrupted();
    EXPECT_EQ(prompter.ShowMessageBox("ABORT PROCESS?", Gui::MessageWarning, Gui::ButtonsYesNo), Gui::ResultYes);
    // The interrupt changes the answer to the abort question; another Yes/No question still gets
    // No.
    EXPECT_EQ(prompter.ShowMessageBox("Other?", Gui::MessageWarning, Gui::ButtonsYesNo), Gui::ResultNo);
    EXPECT_EQ(err.str(), "");
}

TEST(BatchConsoleTest, ViewShowsProgressAndNeverChoosesAFile)
{
    std::ostringstream out;
    Gui::TerminalOutput output(out, false);
    Gui::BatchConsoleView view(output);
    // A total of 0 prints nothing: the text compared below comes from the second call alone.
    view.ShowProgress(0, 0, "Nothing");
    view.ShowProgress(2, 5, "Computing preplot");
    EXPECT_EQ(out.str(), "Progress: 2/5 Computing preplot\n");
    std::string name = "a.csv";
    EXPECT_FALSE(view.AskSaveFileName(name));
    EXPECT_FALSE(view.HasUnsavedGeodeticChanges());
    view.ProcessStopped();
    EXPECT_TRUE(view.HasStopped());
}

}  // namespace
