/*
 * Checks how Logger formats a text, splits it into lines and passes them to every stream it holds,
 * whether a view, a frame or a file. FakeLogView serves as both view and frame: it records the
 * lines and lets a test play the closing or destruction of the window through the registered
 * observers. A progress update may replace the last line in a view, whereas a file keeps every
 * update as a line of its own. The views must outlive the logger, which unregisters its observers
 * when it is destroyed.
 */
#include "app/Logger.h"

#include "app/StringUtils.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A log view following the GUI's replace-the-last-line rule.
class FakeLogView final : public App::LogView, public App::LogViewFrame {
public:
    void AddLine(const std::string& text) override { lines.push_back(text); }
    // An empty view simply gets the line, and a match length below 1 replaces the last line
    // whatever it says. Otherwise the two texts are compared over matchLength characters from
    // start: with a length of 10, "Progress: 20%" replaces "Progress: 10%" because both begin with
    // "Progress: ", but is added after "Other".
    void UpdateLastLine(const std::string& text, int matchLength, int start) override
    {
        if (lines.empty()) {
            lines.push_back(text);
            return;
        }
        if (matchLength < 1) {
            lines.back() = text;
            return;
        }
        const auto head = [&](const std::string& s) { return Utils::Utf8Substr(s, start, matchLength); };
        if (head(text) == head(lines.back())) {
            lines.back() = text;
        } else {
            lines.push_back(text);
        }
    }
    void ClearLog() override { lines.clear(); }
    void Clear() override { lines.clear(); }
    void AddObserver(App::LogViewObserver* observer) override { observers.push_back(observer); }
    void RemoveObserver(App::LogViewObserver* observer) override
    {
        // Takes out one registration and returns at once, because erasing makes the iterator
        // invalid.
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if (*it == observer) {
                observers.erase(it);
                return;
            }
        }
    }
    // Closing only notifies: the observers stay registered, unlike in Destroyed. Both loops walk
    // the vector itself, so an observer must not unregister from inside the callback.
    void UserCloses()
    {
        for (auto* observer : observers) {
            observer->LogViewClosed();
        }
    }
    void Destroyed()
    {
        for (auto* observer : observers) {
            observer->LogViewDestroyed();
        }
        observers.clear();
    }

    std::vector<std::string> lines;
    // Borrowed pointers; the view does not delete its observers.
    std::vector<App::LogViewObserver*> observers;
};

using TestSupport::ReadFile;

class LoggerFiles : public TestSupport::FolderTest {};

TEST(Logger, FormatsIndentationWithoutTimeStamps)
{
    Logger logger(false);
    // Without time stamps the tag is dropped too, and the prefix is the indentation alone. A
    // negative indentation, as below, counts as none.
    const Logger::FormattedLine line = logger.FormatLine("ERROR", "a", 4);
    EXPECT_EQ(line.line, "    a");
    EXPECT_EQ(line.prefixLength, 4);
    EXPECT_EQ(logger.FormatLine("", "a", -3).line, "a");
}

TEST(Logger, FormatsTimeStampAndTag)
{
    Logger logger(true);
    const Logger::FormattedLine error = logger.FormatLine("ERROR", "a", 0);
    EXPECT_TRUE(std::regex_match(error.line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR: a)")))
        << error.line;
    // The stamp takes 19 characters, then come a blank, the 5 of ERROR, and a colon with its
    // blank, 27 in all.
    EXPECT_EQ(error.prefixLength, 19 + 1 + 5 + 2);
    // The empty tag keeps the blank before the colon.
    EXPECT_TRUE(std::regex_match(logger.FormatLine("", "b", 2).line,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d :   b)")));
}

TEST(Logger, SplitsTextAtLineFeedsOnEveryStream)
{
    FakeLogView first;
    FakeLogView second;
    Logger logger(false);
    EXPECT_EQ(logger.AddLogView(&first), 0);
    EXPECT_EQ(logger.AddLogViewFrame(&second), 1);
    // The line feed at the end opens a third, empty line that still gets the indentation, so this
    // one call gives "  x", "  y" and "  ".
    logger.Write("x\ny\n", 2);
    logger.Write("");
    const std::vector<std::string> expected{"  x", "  y", "  ", ""};
    EXPECT_EQ(first.lines, expected);
    EXPECT_EQ(second.lines, expected);
}

TEST(Logger, ProgressUpdatesReplaceMatchingLastLineInView)
{
    FakeLogView view;
    Logger logger(false);
    logger.AddLogView(&view);
    logger.Write("Start");
    logger.UpdateLine("Progress: 10%", 10);
    logger.UpdateLine("Progress: 20%", 10);
    EXPECT_EQ(view.lines, (std::vector<std::string>{"Start", "Progress: 20%"}));
    logger.Write("Other");
    // The last line is now "Other", whose start does not match, so the update is added and the
    // older progress line stays.
    logger.UpdateLine("Progress: 30%", 10);
    EXPECT_EQ(view.lines, (std::vector<std::string>{"Start", "Progress: 20%", "Other", "Progress: 30%"}));
    // With a length of 0 the update replaces "Progress: 30%" without comparing, so the number of
    // lines remains 4.
    logger.UpdateLine("Done", 0);
    EXPECT_EQ(view.lines.back(), "Done");
    EXPECT_EQ(view.lines.size(), 4u);
}

TEST(Logger, ClosedViewKeepsTakingLinesAndADestroyedOneGetsNothing)
{
    // Declared before the logger and so destroyed after it, which the logger needs in order to
    // unregister from the views.
    FakeLogView closed;
    FakeLogView destroyed;
    FakeLogView open;
    Logger logger(false);
    logger.AddLogView(&closed);
    logger.AddLogView(&destroyed);
    logger.AddLogView(&open);
    logger.Write("one");
    // The main log only hides when closed: "check log" must find every line there.
    closed.UserCloses();
    destroyed.Destroyed();
    logger.Write("two");
    logger.UpdateLine("Progress: 1%", 10);
    EXPECT_EQ(closed.lines, (std::vector<std::string>{"one", "two", "Progress: 1%"}));
    EXPECT_EQ(destroyed.lines, (std::vector<std::string>{"one"}));
    EXPECT_EQ(open.lines, (std::vector<std::string>{"one", "two", "Progress: 1%"}));
}

TEST(Logger, ViewStreamUnregistersItsObserverAlsoAfterClosing)
{
    FakeLogView view;
    {
        Logger logger(false);
        logger.AddLogView(&view);
        ASSERT_EQ(view.observers.size(), 1u);
        view.UserCloses();
    }
    // A later close of the viewer must not reach a deleted observer.
    EXPECT_TRUE(view.observers.empty());
}

TEST_F(LoggerFiles, FileStreamRecordsEveryProgressUpdateWithCrLf)
{
    // Runs once with the file reopened as needed and once with it kept open. Each round uses its
    // own file name, so neither sees the other's lines.
    for (const bool keepOpen : {false, true}) {
        const fs::path path = folder / (keepOpen ? "open.log" : "closed.log");
        Logger logger(false);
        ASSERT_EQ(logger.AddFileStream(path.string(), keepOpen), 0);
        logger.Write("a", 1);
        logger.UpdateLine("Progress: 10%", 10);
        logger.UpdateLine("Progress: 20%", 10);
        if (!keepOpen) {
            // Complete on disk after every line.
            EXPECT_EQ(ReadFile(path), " a\r\nProgress: 10%\r\nProgress: 20%\r\n");
        }
        // Clearing empties the file. The check after the next write holds in both modes with the
        // logger still alive, so a file kept open must also have passed its line on by then.
        logger.Clear();
        logger.Write("b");
        EXPECT_EQ(ReadFile(path), "b\r\n");
    }
}

TEST_F(LoggerFiles, FileStreamInMissingFolderIsNotAdded)
{
    Logger logger(false);
    EXPECT_EQ(logger.AddFileStream((folder / "missing" / "x.log").string(), false), -1);
    EXPECT_EQ(logger.GetStreamCount(), 0);
    logger.Write("goes nowhere");

    // The caller owns the returned logger. It is created even if its file cannot be opened, and
    // then simply has no stream.
    std::unique_ptr<Logger> fileLogger(App::CreateFileLogger((folder / "none" / "y.log").string(), true, true));
    EXPECT_EQ(fileLogger->GetStreamCount(), 0);
}

TEST_F(LoggerFiles, FileStreamKeepsLinesOfTwoWritingThreadsWhole)
{
    const fs::path path = folder / "threads.log";
    Logger logger(false);
    logger.AddFileStream(path.string(), true);
    // Each thread writes lines of 50 equal letters, so a line torn by the other thread would show
    // mixed letters or a wrong length.
    auto write = [&logger](const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            logger.Write(text);
        }
    };
    std::thread worker(write, std::string(50, 'w'));
    write(std::string(50, 'g'));
    worker.join();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        // The carriage return is part of the comparison because getline removes only the line feed
        // from a file opened as binary.
        ASSERT_TRUE(line == std::string(50, 'w') + "\r" || line == std::string(50, 'g') + "\r") << line;
    }
    EXPECT_EQ(count, 400);
}

}  // namespace
