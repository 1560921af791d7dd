/*
 * Formats log lines and hands them to the streams a Logger owns, in the order they were added.
 * Each write passes through FormatLine and then the stream's WriteLine or ReplaceLastLine; view
 * streams forward to the GUI thread with App::Synchronize, while file streams write under their
 * own lock. A failed file or a destroyed viewer makes its stream drop lines silently, so the
 * caller sees no error. The stream list has no lock, so add streams before several threads log.
 */
#include "app/Logger.h"

#include "app/DateTime.h"
#include "app/GuiDispatcher.h"
#include "app/StringUtils.h"

#include <atomic>
#include <cstdio>

namespace {

// Pads but does not cut: 7 gives "07", 12 stays "12".
std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// The log's date-time text: "yyyy-mm-dd hh:mm:ss", local time.
std::string CurrentDateTimeText()
{
    // One clock reading supplies both date and time; two readings around midnight could pair the
    // old date with the new time.
    const App::TDateTime now = App::Now();
    const App::DateParts date = App::DecodeDate(now);
    const App::TimeParts time = App::DecodeTime(now);
    return std::to_string(date.year) + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day) + " " +
           TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

}  // namespace

Logger::Logger(bool timeStamps) : timeStamps_(timeStamps) {}

Logger::~Logger()
{
    // In list order, as the streams were added.
    for (auto& stream : streams_) {
        // Reset one by one because std::vector does not promise an order for destroying its
        // elements.
        stream.reset();
    }
}

int Logger::AddStream(LogStream* stream)
{
    // Owned from the start, so a rejected stream is deleted on return. A null pointer also gives
    // -1.
    std::unique_ptr<LogStream> owned(stream);
    if (!owned || !owned->IsUsable()) {
        return -1;
    }
    streams_.push_back(std::move(owned));
    return static_cast<int>(streams_.size()) - 1;
}

int Logger::AddFileStream(const std::string& path, bool keepOpen)
{
    // The constructor tries to open the file and marks the stream unusable on failure, which is
    // how a bad path becomes -1 here.
    return AddStream(new FileLogStream(path, keepOpen));
}

// A null view is accepted too: the stream gets an index and ignores its lines.
int Logger::AddLogView(App::LogView* view) { return AddStream(new LogViewLogStream(view)); }

int Logger::AddLogViewFrame(App::LogViewFrame* frame) { return AddStream(new LogViewFrameLogStream(frame)); }

void Logger::Write(const std::string& text, int indentation) { WriteTagged("", text, indentation); }

void Logger::WriteLines(const std::vector<std::string>& texts, int indentation)
{
    for (const std::string& text : texts) {
        WriteTagged("", text, indentation);
    }
}

void Logger::WriteError(const std::string& text, int indentation) { WriteTagged("ERROR", text, indentation); }

void Logger::WriteTagged(const std::string& tag, const std::string& text, int indentation)
{
    const std::vector<std::string> parts = Utils::Split(text, '\n', false);
    for (auto& stream : streams_) {
        for (const std::string& part : parts) {
            // Formatted anew for each stream and part, so time stamps of one text may differ by a
            // second between sinks.
            stream->WriteLine(FormatLine(tag, part, indentation).line);
        }
    }
}

void Logger::UpdateLine(const std::string& text, int matchLength, int indentation)
{
    for (auto& stream : streams_) {
        const FormattedLine formatted = FormatLine("", text, indentation);
        // The prefix length is passed as start, so the changing time stamp stays out of the
        // comparison. With time stamps, no tag and no indentation the prefix has 19 + 3 = 22
        // characters; a matchLength of 10 then compares characters 23 to 32.
        stream->ReplaceLastLine(formatted.line, matchLength, formatted.prefixLength, true);
    }
}

void Logger::Clear()
{
    for (auto& stream : streams_) {
        stream->Clear();
    }
}

Logger::FormattedLine Logger::FormatLine(const std::string& tag, const std::string& text, int indentation) const
{
    std::string prefix;
    if (timeStamps_) {
        // The tag belongs to the time stamp prefix: without time stamps a line is just indentation
        // and text.
        prefix = CurrentDateTimeText() + " " + tag + ": ";
    }
    // The test also keeps a negative indentation from turning into a huge count in the cast.
    if (indentation > 0) {
        prefix.append(static_cast<std::size_t>(indentation), ' ');
    }
    FormattedLine result;
    // Counted in characters, not bytes, because the views compare by character position and a tag
    // may hold multi-byte characters.
    result.prefixLength = static_cast<int>(Utils::Utf8Length(prefix));
    result.line = prefix + text;
    return result;
}

// ---------------------------------------------------------------------------

class LogViewLogStream::Observer final : public App::LogViewObserver {
public:
    void LogViewClosed() override {}
    void LogViewDestroyed() override { destroyed = true; }
    // Set on the GUI thread, read by whichever thread writes.
    std::atomic<bool> destroyed{false};
};

LogViewLogStream::LogViewLogStream(App::LogView* view) : view_(view), observer_(std::make_unique<Observer>())
{
    if (view_ != nullptr) {
        App::Synchronize([this] { view_->AddObserver(observer_.get()); });
    }
}

LogViewLogStream::~LogViewLogStream()
{
    // Unregistered also after the viewer reported closing: the viewer keeps its
    // observers, and would otherwise call into a deleted one on its next close.
    if (view_ != nullptr) {
        // The flag is tested inside the GUI call, on the thread that sets it, so the viewer cannot
        // go away between test and removal. The lambda uses this and must have run before the
        // destructor ends.
        App::Synchronize([this] {
            if (!IsViewDestroyed())
                view_->RemoveObserver(observer_.get());
        });
    }
}

bool LogViewLogStream::IsViewDestroyed() const { return observer_->destroyed.load(); }

void LogViewLogStream::WriteLine(const std::string& line)
{
    if (view_ == nullptr || IsViewDestroyed()) {
        return;
    }
    // Captures copies of the pointer and the line rather than this, so the call does not depend on
    // the stream's members.
    App::Synchronize([view = view_, line] { view->AddLine(line); });
}

void LogViewLogStream::Clear()
{
    if (view_ == nullptr || IsViewDestroyed()) {
        return;
    }
    App::Synchronize([view = view_] { view->ClearLog(); });
}

void LogViewLogStream::ReplaceLastLine(const std::string& line, int matchLength, int start, bool)
{
    if (view_ == nullptr || IsViewDestroyed()) {
        return;
    }
    App::Synchronize([view = view_, line, matchLength, start] { view->UpdateLastLine(line, matchLength, start); });
}

// ---------------------------------------------------------------------------

LogViewFrameLogStream::LogViewFrameLogStream(App::LogViewFrame* frame) : frame_(frame) {}

// A frame has no observer to announce its end, so only null is checked here and the frame must
// outlive the stream.
void LogViewFrameLogStream::WriteLine(const std::string& line)
{
    if (frame_ != nullptr) {
        App::Synchronize([frame = frame_, line] { frame->AddLine(line); });
    }
}

void LogViewFrameLogStream::Clear()
{
    if (frame_ != nullptr) {
        App::Synchronize([frame = frame_] { frame->Clear(); });
    }
}

void LogViewFrameLogStream::ReplaceLastLine(const std::string& line, int matchLength, int start, bool)
{
    if (frame_ != nullptr) {
        App::Synchronize(
            [frame = frame_, line, matchLength, start] { frame->UpdateLastLine(line, matchLength, start); });
    }
}

// ---------------------------------------------------------------------------

FileLogStream::FileLogStream(const std::string& path, bool keepOpen) : path_(path), keepOpen_(keepOpen)
{
    // Opened even without keepOpen, to find out at once whether the path can be written. Append
    // mode creates a missing file and keeps existing content.
    if (!Open("ab")) {
        SetUnusable();
        return;
    }
    if (!keepOpen_) {
        CloseFile();
    }
}

FileLogStream::~FileLogStream()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    CloseFile();
}

bool FileLogStream::Open(const char* mode)
{
    file_ = std::fopen(path_.c_str(), mode);
    if (file_ == nullptr) {
        // Nothing resets this flag: one failed open, write or close ends all output to this file,
        // and Clear then does nothing either.
        failed_ = true;
    }
    return file_ != nullptr;
}

void FileLogStream::CloseFile()
{
    if (file_ != nullptr) {
        if (std::fclose(file_) != 0) {
            failed_ = true;
        }
        // Nulled so that a further call does nothing; Clear and the destructor call this whether
        // or not the file is open.
        file_ = nullptr;
    }
}

void FileLogStream::WriteLine(const std::string& line)
{
    // The mutex is recursive because ReplaceLastLine already holds it when it calls this method.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // After a failure every later line is dropped: logging never stops the caller.
    if (failed_) {
        return;
    }
    if (!keepOpen_ && !Open("ab")) {
        return;
    }
    if (file_ == nullptr) {
        return;
    }
    // Lines end with CR LF on disk, as every text file the program writes.
    const std::string bytes = line + "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
    }
    if (keepOpen_) {
        // Flushed after each line, so a crash of the program does not lose lines still in the C
        // library's buffer.
        if (std::fflush(file_) != 0) {
            failed_ = true;
        }
    } else {
        CloseFile();
    }
}

void FileLogStream::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (failed_) {
        return;
    }
    // An open handle must go first, since Open overwrites file_ and would leak it. Mode "wb" then
    // empties the file, and with keepOpen later lines go on through this new handle.
    CloseFile();
    if (!Open("wb")) {
        return;
    }
    if (!keepOpen_) {
        CloseFile();
    }
}

void FileLogStream::ReplaceLastLine(const std::string& line, int, int, bool recordInFiles)
{
    // A file cannot replace a line: each recorded update is a line of its own.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (recordInFiles) {
        WriteLine(line);
    }
}

// ---------------------------------------------------------------------------

namespace App {

Logger* CreateLogViewLogger(LogView* view, bool timeStamps)
{
    auto* logger = new Logger(timeStamps);
    logger->AddLogView(view);
    return logger;
}

Logger* CreateLogViewFrameLogger(LogViewFrame* frame, bool timeStamps)
{
    auto* logger = new Logger(timeStamps);
    logger->AddLogViewFrame(frame);
    return logger;
}

Logger* CreateFileLogger(const std::string& path, bool timeStamps, bool keepOpen)
{
    auto* logger = new Logger(timeStamps);
    logger->AddFileStream(path, keepOpen);
    return logger;
}

}  // namespace App
