#pragma once
// The user's log: a Logger formats each line (optional time stamp, tag, indentation)
// and hands it to its sinks. The view sinks reach their windows only on the GUI
// thread, through the process-wide GuiDispatcher, so a worker thread may log too.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace App {

// Told when the user closes a log viewer window (the main log only hides itself and
// keeps taking lines), and when the viewer is destroyed, after which nobody may call it.
class LogViewObserver {
public:
    virtual void LogViewClosed() = 0;
    virtual void LogViewDestroyed() {}

protected:
    ~LogViewObserver() = default;
};

// A log viewer window, implemented by the GUI; called on the GUI thread only.
class LogView {
public:
    virtual void AddLine(const std::string& text) = 0;
    // Match length below 1: replaces the last line. Otherwise compares the characters
    // start + 1 to start + matchLength (1-based) of the text and of the last line:
    // equal replaces the last line, different appends the text.
    virtual void UpdateLastLine(const std::string& text, int matchLength, int start) = 0;
    virtual void ClearLog() = 0;
    virtual void AddObserver(LogViewObserver* observer) = 0;
    virtual void RemoveObserver(LogViewObserver* observer) = 0;

protected:
    ~LogView() = default;
};

// A log pane embedded in a dialog, implemented by the GUI; called on the GUI thread only.
class LogViewFrame {
public:
    virtual void AddLine(const std::string& text) = 0;
    virtual void UpdateLastLine(const std::string& text, int matchLength, int start) = 0;
    virtual void Clear() = 0;

protected:
    ~LogViewFrame() = default;
};

}  // namespace App

// One sink of a Logger.
class LogStream {
public:
    virtual ~LogStream() = default;
    virtual void WriteLine(const std::string& line) = 0;
    virtual void Clear() = 0;
    // Replaces the sink's last line when it matches on the characters start + 1 to
    // start + matchLength, else adds the line (a file sink adds it when recordInFiles).
    virtual void ReplaceLastLine(const std::string& line, int matchLength, int start, bool recordInFiles) = 0;

    bool IsUsable() const { return usable_; }
    void SetUnusable() { usable_ = false; }

private:
    bool usable_ = true;
};

class Logger {
public:
    struct FormattedLine {
        std::string line;
        int prefixLength = 0;  // in characters
    };

    explicit Logger(bool timeStamps);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Takes ownership. An unusable stream is deleted and -1 returned; else its index.
    int AddStream(LogStream* stream);
    int AddFileStream(const std::string& path, bool keepOpen);
    // The view must outlive the logger.
    int AddLogView(App::LogView* view);
    int AddLogViewFrame(App::LogViewFrame* frame);
    int GetStreamCount() const { return static_cast<int>(streams_.size()); }

    void Write(const std::string& text, int indentation = 0);
    void WriteLines(const std::vector<std::string>& texts, int indentation = 0);
    void WriteError(const std::string& text, int indentation = 0);
    // Each line feed of the text starts a new line with the full prefix.
    void WriteTagged(const std::string& tag, const std::string& text, int indentation = 0);
    // Progress line: a view replaces its last line when it matches on the matchLength
    // characters after the prefix ("Progress: " with 10); a file records every update.
    void UpdateLine(const std::string& text, int matchLength, int indentation = 0);
    void Clear();

    FormattedLine FormatLine(const std::string& tag, const std::string& text, int indentation) const;

private:
    std::vector<std::unique_ptr<LogStream>> streams_;
    bool timeStamps_;
};

class LogViewLogStream final : public LogStream {
public:
    explicit LogViewLogStream(App::LogView* view);
    ~LogViewLogStream() override;

    void WriteLine(const std::string& line) override;
    void Clear() override;
    void ReplaceLastLine(const std::string& line, int matchLength, int start, bool recordInFiles) override;

    // True once the viewer was destroyed: from then on every call is dropped. A viewer
    // the user closed (hid) still takes lines.
    bool IsViewDestroyed() const;

private:
    class Observer;

    App::LogView* view_;
    std::unique_ptr<Observer> observer_;
};

class LogViewFrameLogStream final : public LogStream {
public:
    explicit LogViewFrameLogStream(App::LogViewFrame* frame);

    void WriteLine(const std::string& line) override;
    void Clear() override;
    void ReplaceLastLine(const std::string& line, int matchLength, int start, bool recordInFiles) override;

private:
    App::LogViewFrame* frame_;
};

// Appends lines to a text file (UTF-8, CR LF). Without keepOpen the file is opened
// and closed for every line, so it is complete on disk after each one.
class FileLogStream final : public LogStream {
public:
    FileLogStream(const std::string& path, bool keepOpen);
    ~FileLogStream() override;

    void WriteLine(const std::string& line) override;
    void Clear() override;
    void ReplaceLastLine(const std::string& line, int matchLength, int start, bool recordInFiles) override;

private:
    bool Open(const char* mode);
    void CloseFile();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool keepOpen_;
    bool failed_ = false;
    std::recursive_mutex lock_;
};

namespace App {

// Each returns a new logger owned by the caller.
Logger* CreateLogViewLogger(LogView* view, bool timeStamps);
Logger* CreateLogViewFrameLogger(LogViewFrame* frame, bool timeStamps);
// When the file cannot be opened the logger has no stream and writes go nowhere.
Logger* CreateFileLogger(const std::string& path, bool timeStamps, bool keepOpen);

}  // namespace App
