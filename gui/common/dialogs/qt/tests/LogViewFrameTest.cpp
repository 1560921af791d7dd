/*
 * Drives the log pane inside a small shown panel, with files in the test's folder and a fake
 * prompter in place of message boxes and choosers. Tests queue answers in the prompter, call a
 * command, then look at the pane's text, the files and what was asked. Shortcuts are sent as key
 * clicks to the text control, so they pass through the pane's event filter. The rest covers
 * scrolling, the mode-dependent filters, titles, the menu and a logger writing into the pane.
 */
#include "gui/common/dialogs/qt/LogViewFrame.h"

#include "app/AppUtils.h"
#include "app/Logger.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/RTFReader.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

class LogViewFrameTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        // Qt needs its application object before the first widget is constructed.
        QtTestSupport::Application();
        panel = std::make_unique<QWidget>();
        // Kept low so that a hundred lines overflow it and the scroll bar gets a range.
        panel->resize(300, 120);
        frame = new Gui::TLogViewFrame(panel.get(), PathOf("upload.log"), "Upload");
        panel->show();
    }

    void AddLines(int count)
    {
        for (int i = 0; i < count; ++i)
            frame->AddLine("Line " + std::to_string(i));
        // The result is dropped; the call is there so that the added lines are in the document
        // before a test looks at the scroll bar or places a cursor.
        frame->Text();
    }

    QScrollBar* Bar() const { return frame->Log->verticalScrollBar(); }

    Gui::FakePrompterScope prompter;
    std::unique_ptr<QWidget> panel;
    // A child of the panel, which deletes it; the tests must not.
    Gui::TLogViewFrame* frame = nullptr;
};

TEST_F(LogViewFrameTest, StartsPlainReadOnlyWithoutStatusBar)
{
    EXPECT_TRUE(frame->Log->isReadOnly());
    EXPECT_FALSE(frame->Log->IsRichMode());
    EXPECT_FALSE(frame->StatusBar->isVisible());
    EXPECT_EQ(frame->parentWidget(), panel.get());
    for (QAction* item : {frame->ReplaceItem, frame->PasteItem, frame->OpenItem, frame->SaveItem, frame->SaveAsItem})
        EXPECT_FALSE(item->isVisible()) << item->text().toStdString();
    frame->SetEditable(true);
    for (QAction* item : {frame->ReplaceItem, frame->PasteItem, frame->OpenItem, frame->SaveItem, frame->SaveAsItem})
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
    EXPECT_FALSE(frame->Log->isReadOnly());
}

TEST_F(LogViewFrameTest, AutoScrollShowsNewLinesAtTheBottom)
{
    AddLines(100);
    // Without a range the next check would hold trivially, with 0 equal to 0.
    EXPECT_GT(Bar()->maximum(), 0);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
    frame->AutoScroll = false;
    frame->ScrollToTop();
    EXPECT_EQ(Bar()->value(), 0);
    AddLines(50);
    EXPECT_EQ(Bar()->value(), 0);
}

TEST_F(LogViewFrameTest, ReplacingAProgressLineDoesNotMoveTheView)
{
    AddLines(100);
    frame->AutoScroll = false;
    // Halfway down, a jump to either end would show up as a changed value.
    Bar()->setValue(Bar()->maximum() / 2);
    const int before = Bar()->value();
    frame->UpdateLastLine("Line 99 done", 5, 0);
    EXPECT_EQ(Bar()->value(), before);
    const std::string text = frame->Text();
    EXPECT_TRUE(text.ends_with("Line 98\nLine 99 done")) << text.substr(text.size() - 30);
}

TEST_F(LogViewFrameTest, CtrlBTwiceLeavesTheSelectionAsItWas)
{
    frame->SetEditable(true);
    frame->AddLine("bold me");
    frame->Text();
    QTextCursor cursor = frame->Log->textCursor();
    cursor.setPosition(0);
    // Anchor at 0 and position at 4 select the word "bold"; the shortcuts below act on this
    // selection.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    frame->Log->setTextCursor(cursor);
    const QTextCharFormat before = frame->Log->textCursor().charFormat();
    QTest::keyClick(frame->Log, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(frame->Log->textCursor().charFormat().fontWeight(), QFont::Bold);
    QTest::keyClick(frame->Log, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(frame->Log->textCursor().charFormat().fontWeight(), before.fontWeight());
    QTest::keyClick(frame->Log, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(frame->Log->textCursor().charFormat().fontUnderline());
    QTest::keyClick(frame->Log, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(frame->Log->textCursor().charFormat().fontItalic());
}

TEST_F(LogViewFrameTest, FiltersFollowTheMode)
{
    EXPECT_EQ(frame->FileFilters(),
              (std::vector<std::string>{"Text files (*.txt)", "Log files (*.log)", "All files (*)"}));
    EXPECT_EQ(frame->DefaultFilter(), 0);
    frame->SetRichText(true);
    EXPECT_EQ(frame->FileFilters(), (std::vector<std::string>{"Text files (*.txt)", "Log files (*.log)",
                                                               "Rich Text Files (*.rtf)", "All files (*)"}));
    EXPECT_EQ(frame->DefaultFilter(), 2);
}

TEST_F(LogViewFrameTest, PrintTitleNamesTheApplicationAndTheTitle)
{
    EXPECT_EQ(frame->PrintTitle(), Utils::GetApplicationTitle() + " - Upload");
    // Lives on the stack inside the same panel. It is destroyed first and drops out of the panel's
    // children, so the panel does not delete it again.
    Gui::TLogViewFrame untitled(panel.get(), "", "");
    EXPECT_EQ(untitled.PrintTitle(), Utils::GetApplicationTitle());
}

TEST_F(LogViewFrameTest, ACancelledSaveAsUnderSaveChangesAbandonsTheOpen)
{
    // The folder does not exist, so answering Yes fails to write and leads on to Save As. No save
    // answer is queued, which makes that chooser end as cancelled.
    Gui::TLogViewFrame pane(panel.get(), PathOf("no/such/folder/out.log"), "");
    pane.SetEditable(true);
    pane.Log->setPlainText("my edits");
    pane.Log->document()->setModified(true);
    const std::string other = Write("other.txt", "other\n");
    prompter.messageAnswers = {Gui::ResultYes};
    prompter.openAnswers = {{other}};
    pane.Open();
    EXPECT_EQ(pane.Text(), "my edits");
    // An open answer was waiting, so the empty list shows that Open stopped before it reached its
    // chooser.
    EXPECT_TRUE(prompter.openChoosers.empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Save changes?");
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    // No discards the edits and opens the file, which Save writes from then on.
    prompter.messageAnswers = {Gui::ResultNo};
    // The text still counts as modified after the abandoned open, so the question comes again, and
    // the open answer queued above is used now.
    pane.Open();
    EXPECT_EQ(pane.Text(), "other");
    EXPECT_EQ(pane.GetFileName(), other);
}

TEST_F(LogViewFrameTest, AnUnreadableFileIsReportedAndTheTextKept)
{
    frame->SetEditable(true);
    frame->AddLine("kept");
    prompter.openAnswers = {{PathOf("missing.txt")}};
    frame->Open();
    EXPECT_EQ(frame->Text(), "kept");
    // One message means there was no "Save changes?" first: a line added through AddLine does not
    // count as an edit.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.starts_with("Unable to open file:\n\n    " + PathOf("missing.txt") + "\n\n"))
        << prompter.messages[0].text;
}

TEST_F(LogViewFrameTest, LoggerWritesIntoThePane)
{
    {
        // The inner block ends the logger before the pane, as the pane requires of whoever owns
        // one.
        Logger logger(false);
        logger.AddLogViewFrame(frame);
        logger.Write("Zipping project");
        // Ten characters cover "Uploading ". They differ from the start of "Zipping project", so
        // this line is added, while the 20% line matches it and takes its place.
        logger.UpdateLine("Uploading 10%", 10);
        logger.UpdateLine("Uploading 20%", 10);
    }
    EXPECT_EQ(frame->Text(), "Zipping project\nUploading 20%");
}

TEST_F(LogViewFrameTest, UnderlineSurvivesASaveAsRtf)
{
    frame->SetEditable(true);
    frame->SetRichText(true);
    frame->AddLine("under plain");
    frame->Text();
    QTextCursor cursor = frame->Log->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    frame->Log->setTextCursor(cursor);
    QTest::keyClick(frame->Log, Qt::Key_U, Qt::ControlModifier);
    prompter.saveAnswers = {PathOf("styled.rtf")};
    ASSERT_TRUE(frame->SaveAs());
    App::RichTextDocument document;
    ASSERT_TRUE(App::ReadRTFFile(PathOf("styled.rtf"), document));
    ASSERT_EQ(document.Paragraphs().size(), 1u);
    const auto& runs = document.Paragraphs()[0].runs;
    // The underline ends after 5 characters, which splits the paragraph into "under" and the
    // remaining " plain".
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "under");
    EXPECT_TRUE(runs[0].format.underline);
    EXPECT_FALSE(runs[1].format.underline);
}

TEST_F(LogViewFrameTest, PopupMenuHoldsItsItemsInOrder)
{
    std::vector<std::string> items;
    for (const QAction* action : frame->PopupMenu->actions())
        items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    // The pane is read only here, yet Paste, Open, Save and Save As are listed, because actions()
    // returns hidden items as well.
    EXPECT_EQ(items, (std::vector<std::string>{"Find", "Replace", "Filter", "-", "Select All", "Copy", "Paste", "-", "Open", "Save", "Save As", "-", "Print"}));
}

}  // namespace
