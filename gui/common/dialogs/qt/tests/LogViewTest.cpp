/*
 * Tests the stand-alone log viewer: progress lines, scrolling, find and replace, filtering,
 * loading and saving in plain and rich form, and closing. A fake prompter supplies the answers to
 * questions and choosers and records what was asked, so a test queues its answers before it calls
 * a command. Results are read from the view's text, from files in the test's folder and from an
 * observer that counts close and destroy notices. Tests that let a viewer delete itself create it
 * on the heap and run the deferred deletion by hand.
 */
#include "gui/common/dialogs/qt/LogView.h"

#include "app/Logger.h"
#include "app/tests/TestSupport.h"
#include "domain/preplot/output/report/RichTextDocument.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/common/dialogs/qt/FindReplaceDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <array>
#include <cstdio>
#include <memory>

namespace {

// Counts the two notices separately, because a viewer can be closed without being destroyed.
class CountingObserver : public App::LogViewObserver {
public:
    void LogViewClosed() override { ++closed; }
    void LogViewDestroyed() override { ++destroyed; }
    int closed = 0;
    int destroyed = 0;
};

class LogViewTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        QtTestSupport::Application();
    }

    // A length of 0 leaves no selection and just places the caret at start, which the find test
    // uses.
    static void Select(Gui::TLogView& view, int start, int length)
    {
        QTextCursor cursor = view.Memo->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        view.Memo->setTextCursor(cursor);
    }

    // Stands for a filter dialog ended with OK. A default DialogResult serves as the cancelled
    // one, which removes the filter.
    static Gui::DialogResult FilterAnswer(const std::string& phrase, bool caseSensitive = false)
    {
        Gui::DialogResult answer;
        answer.Ok = true;
        answer.Text1 = phrase;
        answer.Checked = caseSensitive;
        return answer;
    }

    Gui::FakePrompterScope prompter;
};

TEST_F(LogViewTest, ProgressLinesOfTheSameKindAreReplaced)
{
    Gui::TLogView view;
    EXPECT_EQ(view.windowTitle(), "LogView");
    EXPECT_EQ(view.size(), QSize(760, 310));
    view.UpdateLastLine("Reading line 10", 8, 0);
    EXPECT_EQ(view.Text(), "Reading line 10");
    view.UpdateLastLine("Reading line 20", 8, 0);
    EXPECT_EQ(view.Text(), "Reading line 20");
    view.UpdateLastLine("Writing line 10", 8, 0);
    EXPECT_EQ(view.Text(), "Reading line 20\nWriting line 10");
    // With a match length of 0 there is nothing to compare, so the last line is replaced whatever
    // it says.
    view.UpdateLastLine("Done", 0, 0);
    EXPECT_EQ(view.Text(), "Reading line 20\nDone");
    view.AddLine("");
    view.AddLine("last");
    EXPECT_EQ(view.Text(), "Reading line 20\nDone\n\nlast");
    view.ClearLog();
    EXPECT_EQ(view.Text(), "");
    // An empty line right after clearing must still count as a line, hence the leading line break
    // in the expected text.
    view.AddLine("");
    view.AddLine("after");
    EXPECT_EQ(view.Text(), "\nafter");
}

TEST_F(LogViewTest, NewLinesScrollTheLogToItsEndWhereverTheUserHadScrolled)
{
    Gui::TLogView view;
    view.show();
    // The size of the viewport and the scroll range can be relied on once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int line = 0; line < 200; ++line)
        view.AddLine("Line " + std::to_string(line));
    (void)view.Text();
    QScrollBar* bar = view.Memo->verticalScrollBar();
    // Makes sure there is something to scroll; otherwise value and maximum would both be 0 and the
    // next check would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The user reads back; a run's next line brings the end into view again.
    bar->setValue(0);
    view.AddLine("Processing finished.");
    (void)view.Text();
    EXPECT_EQ(bar->value(), bar->maximum());
    const QTextBlock last = view.Memo->document()->lastBlock();
    EXPECT_EQ(last.text(), "Processing finished.");
    // Looks at where the last line really lies, since a bar at its maximum alone would not prove
    // that the line is in view.
    EXPECT_TRUE(view.Memo->viewport()->rect().contains(view.Memo->cursorRect(QTextCursor(last)).center()));
}

TEST_F(LogViewTest, FindUpAndDownSelectTheHit)
{
    Gui::TLogView view;
    // "ab" occurs at 0 and at 3. Searching up from the end at 5 has to give the one at 3.
    view.AddLine("abcab");
    view.Text();
    view.FindDialog->FindEdit->setText("ab");
    view.FindDialog->Up->setChecked(true);
    QTextCursor cursor = view.Memo->textCursor();
    cursor.movePosition(QTextCursor::End);
    view.Memo->setTextCursor(cursor);
    view.FindAgain();
    EXPECT_EQ(view.Memo->textCursor().selectionStart(), 3);
    EXPECT_EQ(view.Memo->textCursor().selectedText(), "ab");
    // With the caret at 1, the match at 0 runs to 2 and so is not wholly above the caret. Nothing
    // is found, and the caret stays put with no selection.
    Select(view, 1, 0);
    view.FindAgain();
    EXPECT_EQ(view.Memo->textCursor().selectionStart(), 1);
    EXPECT_FALSE(view.Memo->textCursor().hasSelection());
    // An empty find text finds nothing.
    view.FindDialog->FindEdit->clear();
    view.FindDialog->Down->setChecked(true);
    view.FindAgain();
    EXPECT_FALSE(view.Memo->textCursor().hasSelection());
    // The caret is at position 1 of the first block; the status counts lines and columns from 1,
    // which gives column 2.
    EXPECT_EQ(view.StatusBar->currentMessage(), "Line: 1  Col: 2");
}

TEST_F(LogViewTest, ReplaceAllReportsItsScope)
{
    Gui::TLogView view;
    view.AddLine("aXaXa");
    view.Text();
    view.FindDialog->FindEdit->setText("a");
    view.FindDialog->ReplaceEdit->setText("bb");
    // Selects "aXa", so the last "a" must survive. The first replacement adds a character and
    // pushes the second "a" from 2 to 3, the old end of the selection, so the range has to grow
    // with the text for both to be replaced.
    Select(view, 0, 3);
    view.FindDialog->ReplaceAllButton->click();
    EXPECT_EQ(view.Text(), "bbXbbXa");
    view.ClearLog();
    view.AddLine("XXbXa");
    view.Text();
    // Selects "bX", which holds no "a". The one at position 4 lies outside, so the count is 0 and
    // the text stays the same.
    Select(view, 2, 2);
    view.FindDialog->ReplaceAllButton->click();
    EXPECT_EQ(view.Text(), "XXbXa");
    view.ClearLog();
    view.AddLine("XXbX");
    view.FindDialog->ReplaceAllButton->click();
    // An empty search text must end with a count of 0 rather than match at every position.
    view.FindDialog->FindEdit->clear();
    view.FindDialog->ReplaceAllButton->click();
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"2 replacements made throughout selection",
                                        "0 replacements made throughout selection",
                                        "0 replacements made throughout document",
                                        "0 replacements made throughout document"}));
}

TEST_F(LogViewTest, FiltersNarrowAndCancelRestoresEveryLine)
{
    Gui::TLogView view;
    for (const char* line : {"ERROR reading line 4", "error writing", "Reading done", "warning: reading slow"})
        view.AddLine(line);
    // One answer for each of the three Filter calls: two phrases, then a cancel.
    prompter.dialogAnswers = {FilterAnswer("error"), FilterAnswer("reading"), Gui::DialogResult{}};
    view.Filter();
    EXPECT_EQ(view.Text(), "ERROR reading line 4\nerror writing");
    view.Filter();
    // The second phrase narrows what the first one left: "Reading done" contains it too but had
    // already been filtered out.
    EXPECT_EQ(view.Text(), "ERROR reading line 4");
    EXPECT_TRUE(view.IsFiltered());
    // Lines that arrive while filtered show when they match and are kept for later.
    view.AddLine("error reading line 9");
    view.AddLine("plain line");
    EXPECT_EQ(view.Text(), "ERROR reading line 4\nerror reading line 9");
    view.Filter();
    EXPECT_FALSE(view.IsFiltered());
    // The two late lines come after the first four, in order of arrival, including "plain line",
    // which matched neither phrase.
    EXPECT_EQ(view.Text(), "ERROR reading line 4\nerror writing\nReading done\nwarning: reading slow\n"
                           "error reading line 9\nplain line");
    ASSERT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.dialogs[0].kind, Gui::DialogKind::TextWithCheckBox);
    EXPECT_EQ(prompter.dialogs[0].parms.Caption, "Filter");
    EXPECT_EQ(prompter.dialogs[0].parms.Prompt1, "Type filter phrase (cancel to remove filter):");
    EXPECT_EQ(prompter.dialogs[0].parms.CheckBoxCaption, "Case sensitive");
}

TEST_F(LogViewTest, ACaseSensitiveFilterTakesWholeLinesAndRemovingItShowsTheSameText)
{
    Gui::TLogView view;
    const std::string all = "ERROR at the start\nno Error here\nEEEE ERRO\nin the xERRORx middle\nerror\nlast ERROR";
    // Holds the phrase at the start, in the middle and at the end of a line, next to near misses:
    // "Error" differs in case, and "EEEE ERRO" has the letters but never the whole word.
    for (const char* line : {"ERROR at the start", "no Error here", "EEEE ERRO", "in the xERRORx middle", "error",
                             "last ERROR"})
        view.AddLine(line);
    // Filtering changes the document's content, but must neither clear this flag nor lose the
    // default font; both are checked while the filter is on.
    view.Memo->document()->setModified(true);
    const QFont font = view.Memo->document()->defaultFont();
    // Filtering and removing twice: the second round starts from the restored text.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        view.Memo->ApplyFilter(u"ERROR", true, nullptr);
        EXPECT_EQ(view.Text(), "ERROR at the start\nin the xERRORx middle\nlast ERROR");
        // Counts blocks as well as comparing text, so a stray empty block would be noticed.
        EXPECT_EQ(view.Memo->document()->blockCount(), 3);
        EXPECT_TRUE(view.Memo->document()->isModified());
        EXPECT_EQ(view.Memo->document()->defaultFont(), font);
        view.Memo->ApplyFilter(u"ERRORx", true, nullptr);
        EXPECT_EQ(view.Text(), "in the xERRORx middle");
        view.Memo->RemoveFilter();
        EXPECT_EQ(view.Text(), all);
        // Reads the document directly as well, so the text the view reports and the text on screen
        // have to agree.
        EXPECT_EQ(view.Memo->document()->toPlainText().toStdString(), all);
        EXPECT_TRUE(view.Memo->document()->isModified());
    }
    // A phrase found nowhere leaves no line; lines logged meanwhile are there after.
    view.Memo->ApplyFilter(u"WARNING", true, nullptr);
    EXPECT_EQ(view.Text(), "");
    // Arrives while nothing is shown, and must become the first line without an empty one before
    // it.
    view.AddLine("a WARNING");
    EXPECT_EQ(view.Text(), "a WARNING");
    view.Memo->RemoveFilter();
    EXPECT_EQ(view.Text(), all + "\na WARNING");
    EXPECT_EQ(view.Memo->document()->toPlainText().toStdString(), all + "\na WARNING");
}

TEST_F(LogViewTest, AMissingFileIsReportedAndTheViewerStaysEmpty)
{
    Gui::TLogView view(nullptr, PathOf("gone.txt"), true, true, true);
    EXPECT_EQ(view.Text(), "");
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"Unable to find file: " + PathOf("gone.txt")}));
}

TEST_F(LogViewTest, LoadedFileIsSavedInItsOwnEncodingAndLineEnds)
{
    // The byte E9 is an accented e in Latin-1 and not valid UTF-8 at this place. Text gives it as
    // the UTF-8 pair C3 A9, and saving has to turn it back into the single byte.
    const std::string path = Write("input.txt", "caf\xE9\r\nline 2\r\n");
    Gui::TLogView view(nullptr, path, true, true, true);
    EXPECT_EQ(view.Text(), "caf\xC3\xA9\nline 2");
    EXPECT_EQ(view.windowTitle().toStdString(), path);
    view.Memo->append("added");
    EXPECT_TRUE(view.Save());
    // The line break after the last line, which Text leaves out, is written again, and the added
    // line gets the file's own CRLF.
    EXPECT_EQ(TestSupport::ReadFile(path), "caf\xE9\r\nline 2\r\nadded\r\n");
}

TEST_F(LogViewTest, SaveAsStartsOnTheFilesOwnEntryAndKeepsItsSpelling)
{
    const std::string path = Write("x.log", "one\n");
    Gui::TLogView view(nullptr, path, true, false, true);
    prompter.saveAnswers = {path};
    // The chosen file is the loaded one and already exists, so the overwrite question comes up and
    // needs a Yes.
    prompter.messageAnswers = {Gui::ResultYes};
    EXPECT_TRUE(view.SaveAs());
    ASSERT_EQ(prompter.saveChoosers.size(), 1u);
    // A ".log" name starts the chooser on entry 1, not on the first entry.
    EXPECT_EQ(prompter.saveChoosers[0].SelectedFilter, 1);
    EXPECT_EQ(prompter.saveChoosers[0].Title, "Save File");
    EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{path + "\n\nOverwrite existing file?"}));
    EXPECT_EQ(view.GetFileName(), path);
    // On a case-sensitive file system a changed extension would have left a second file beside the
    // original.
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.LOG")));
    EXPECT_EQ(TestSupport::ReadFile(path), "one\n");
}

TEST_F(LogViewTest, ADeclinedOverwriteWritesNothing)
{
    const std::string path = Write("keep.txt", "old\n");
    Gui::TLogView view;
    view.AddLine("new");
    prompter.saveAnswers = {path};
    prompter.messageAnswers = {Gui::ResultNo};
    // Here a declined overwrite makes SaveAs return false, and the old content must still be in
    // the file.
    EXPECT_FALSE(view.SaveAs());
    EXPECT_EQ(TestSupport::ReadFile(path), "old\n");
}

TEST_F(LogViewTest, RichModeSavesTxtAsPlainTextAndStaysRich)
{
    App::RichTextDocument document;
    App::RichTextFormat bold;
    bold.bold = true;
    document.AddLine("Summary", bold);
    document.AddLine("plain", App::RichTextFormat{});
    Gui::TLogView view;
    view.SetRichContent(document);
    EXPECT_TRUE(view.IsRichMode());
    // The first fragment of the first block carries the format of "Summary", so this shows that
    // bold reached the document.
    EXPECT_EQ(view.Memo->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    prompter.saveAnswers = {PathOf("report.txt")};
    EXPECT_TRUE(view.SaveAs());
    // The ".txt" name drops the formatting. This text was not loaded from a file, and its lines
    // end in CRLF.
    EXPECT_EQ(TestSupport::ReadFile(PathOf("report.txt")), "Summary\r\nplain\r\n");
    EXPECT_TRUE(view.IsRichMode());
}

TEST_F(LogViewTest, PlainModeSavesRtfThatAnRtfReaderReads)
{
    Gui::TLogView view;
    view.AddLine("Line one");
    // Braces delimit groups in RTF, so unescaped they would vanish from the text a reader gives
    // back.
    view.AddLine("Line two {braces}");
    prompter.saveAnswers = {PathOf("report.rtf")};
    ASSERT_TRUE(view.SaveAs());
    EXPECT_FALSE(view.IsRichMode());
    EXPECT_TRUE(TestSupport::ReadFile(PathOf("report.rtf")).starts_with("{\\rtf1"));
    // Needs the unrtf program on the machine; without it the output stays empty and the searches
    // below fail.
    const std::string command = "unrtf --text '" + PathOf("report.rtf") + "' 2>/dev/null";
    // The deleter closes the pipe on every way out of the test.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    // Reads at most 255 characters at a time; a longer line arrives in pieces that the appending
    // joins again.
    while (fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        output += buffer.data();
    EXPECT_NE(output.find("Line one"), std::string::npos) << output;
    EXPECT_NE(output.find("Line two {braces}"), std::string::npos) << output;
}

TEST_F(LogViewTest, OpenedFileIsTheOneSaveWrites)
{
    const std::string own = Write("own.txt", "own\n");
    const std::string other = Write("other.txt", "other\n");
    Gui::TLogView view(nullptr, own, true, true, true);
    prompter.openAnswers = {{other}};
    view.Open();
    EXPECT_EQ(view.Text(), "other");
    EXPECT_EQ(view.GetFileName(), other);
    // This edit must go to the opened file alone, so the first one is compared with its original
    // content below.
    view.Memo->append("edit");
    ASSERT_TRUE(view.Save());
    EXPECT_EQ(TestSupport::ReadFile(own), "own\n");
    EXPECT_EQ(TestSupport::ReadFile(other), "other\nedit\n");
}

TEST_F(LogViewTest, AFailedSaveOffersSaveAs)
{
    // The folder is missing, so the write fails and Save turns to the chooser. With no answer
    // queued no file is chosen, and Save returns false.
    Gui::TLogView view(nullptr, PathOf("missing/folder/out.txt"), false);
    view.AddLine("text");
    EXPECT_FALSE(view.Save());
    EXPECT_EQ(prompter.saveChoosers.size(), 1u);
}

TEST_F(LogViewTest, MainLogHidesOnCloseAndKeepsTakingLines)
{
    CountingObserver observer;
    auto view = std::make_unique<Gui::TLogView>();
    view->AllowClose = false;
    // Declared after the view and therefore destroyed before it, so the logger never outlives the
    // view it writes to.
    Logger logger(false);
    logger.AddLogView(view.get());
    view->AddObserver(&observer);
    view->show();
    logger.Write("before");
    // close reports false because the window refuses to close, yet it is hidden and the observer
    // is told once.
    EXPECT_FALSE(view->close());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(observer.closed, 1);
    logger.Write("after");
    EXPECT_EQ(view->Text(), "before\nafter");
    view->RemoveObserver(&observer);
}

TEST_F(LogViewTest, ClosableViewerTellsObserversAndGoes)
{
    CountingObserver observer;
    // On the heap because the viewer deletes itself after closing; the QPointer turns null when
    // that has happened.
    QPointer<Gui::TLogView> view = new Gui::TLogView;
    view->AddObserver(&observer);
    view->show();
    EXPECT_TRUE(view->close());
    EXPECT_EQ(observer.closed, 1);
    // Deletion is merely scheduled by then. No event loop is running here, so the pending delete
    // events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(observer.destroyed, 1);
}

TEST_F(LogViewTest, SaveChangesYesSavesCancelKeepsNoCloses)
{
    const std::string path = Write("edit.txt", "one\n");
    for (const int answer : {Gui::ResultYes, Gui::ResultCancel, Gui::ResultNo}) {
        // The Yes round leaves "two" in the file, so the content is reset before each answer is
        // tried.
        TestSupport::WriteFile(path, "one\n");
        QPointer<Gui::TLogView> view = new Gui::TLogView(nullptr, path, true, true, true);
        view->show();
        view->Memo->append("two");
        prompter.messageAnswers = {answer};
        const bool closed = view->close();
        EXPECT_EQ(closed, answer != Gui::ResultCancel) << answer;
        // Just the Yes round may change the file; Cancel and No must both leave the single line.
        EXPECT_EQ(TestSupport::ReadFile(path), answer == Gui::ResultYes ? "one\ntwo\n" : "one\n") << answer;
        EXPECT_EQ(prompter.messages.back().text, "Save changes?");
        EXPECT_EQ(prompter.messages.back().buttons, Gui::ButtonsYesNoCancel);
        // After Cancel the viewer stays open and no deletion is scheduled, so it is deleted here;
        // otherwise the null check below would fail.
        if (!closed)
            delete view.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
    }
}

TEST_F(LogViewTest, PopupMenuHoldsItsItemsInOrder)
{
    Gui::TLogView view;
    std::vector<std::string> items;
    for (const QAction* action : view.PopupMenu->actions())
        items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    // The menu differs from the pane's: Print comes before Save As and Open, there is no Save, and
    // Close ends the list.
    EXPECT_EQ(items, (std::vector<std::string>{"Find", "Replace", "Filter", "-", "Select All", "Copy", "Paste", "-", "Print", "Save As", "Open", "-", "Close"}));
}

}  // namespace
