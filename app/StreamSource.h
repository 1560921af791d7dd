#pragma once
// Positioned reader over a plain file or one zip entry, with a 1 MiB window: reads
// lines (or 80-character records when the data has no line feed in its first 1000
// bytes), counts lines and searches backwards for line starts. Bytes are
// Windows-1252 on disk; the texts returned are UTF-8.

#include "app/DateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace App {

class IStreamFilter;

class IStreamSource {
public:
    virtual ~IStreamSource() = default;
    virtual bool IsOpen() const = 0;
    // -1 when not open.
    virtual std::int64_t GetSize() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    // Any position from 0 to the size; 0 also restarts the line counter.
    virtual bool SetPosition(std::int64_t position) = 0;
    virtual bool IsValidPosition(std::int64_t position) const = 0;
    virtual bool Eof() const = 0;
    virtual int CountLines(std::int64_t upTo) = 0;
    // Line feeds among the bytes from..to-1; -1 for an invalid range or from at the end.
    virtual int CountLines(std::int64_t from, std::int64_t to) = 0;
    // The next line without its LF or CR LF; lines have no length limit and a lone CR
    // is an ordinary character. In fixed-width mode the next 80-character record.
    virtual std::string ReadLine() = 0;
    // The same into a text the caller reuses: its buffer is kept, so reading line
    // after line allocates nothing once it has grown.
    virtual void ReadLine(std::string& line) = 0;
    // For data with line ends: whole lines from the position, their bytes appended as
    // they are on disk (Windows-1252, line feeds and carriage returns kept), until at
    // least minimum bytes were appended or the data ends. Returns the lines appended,
    // each counting as a ReadLine call: one per line feed, and one more when the data
    // ended within a line (then the bytes after the last line feed, perhaps none, are
    // the final line). LineFromBytes makes of each what ReadLine gives.
    virtual int ReadLineBytes(std::string& bytes, std::int64_t minimum) = 0;
    // As ReadLineBytes, the lines that start at or after from and before to (a line
    // starts at 0 or after a line feed), read from wherever the position is: a file
    // cut anywhere is read part by part, each line in exactly one part. -1 when the
    // part lies outside the data or cannot be read (the file shrank or failed).
    virtual int ReadLinesStartingIn(std::string& bytes, std::int64_t from, std::int64_t to) = 0;
    // Another source over the same plain file, of the same size, with its own position,
    // for reading parts of the file on several threads at once; null for a zip entry,
    // data without line ends, or when the file is not the same any more.
    virtual std::shared_ptr<IStreamSource> OpenAgain() const = 0;
    // The nearest line feed before the position (the byte at it is not examined); -1 when none.
    virtual std::int64_t FindPreviousLineFeed(std::int64_t position) = 0;
    // One past FindPreviousLineFeed: the first line yields -1, not 0.
    virtual std::int64_t GetLineStart(std::int64_t position) = 0;
    // Up to count characters, stopping at a line feed; filled with blanks to count
    // characters unless the data ends with the record.
    virtual std::string ReadFixed(int count) = 0;
    virtual std::int64_t Read(char* destination, std::int64_t count) = 0;
    // ReadLine calls since the position was last set to 0.
    virtual int GetLineCount() const = 0;
    virtual bool HasLineEnds() const = 0;
    // Every line into a Windows-1252 text file with CR LF; false when the source never
    // opened, or the file cannot be created or written.
    virtual bool SaveAsTextFile(const std::string& path) = 0;
    virtual TDateTime GetFileDate() const = 0;
};

// The text ReadLine gives for one line's bytes as ReadLineBytes appends them: a line
// ending in a line feed loses it and a carriage return before it; the final line of
// the data, without a line feed, keeps any carriage return it ends with.
void LineFromBytes(std::string& line, std::string_view bytes);
// Where each of the lineCount lines ReadLineBytes appended to bytes ends: after each
// line feed, and at the end of the bytes for a final line without one.
void FindLineEnds(std::string_view bytes, int lineCount, std::vector<std::size_t>& ends);
// The lines ReadLine gives, made of the lineCount lines ReadLineBytes appended.
std::vector<std::string> LinesFromBytes(std::string_view bytes, int lineCount);

// Never empty for a non-empty path; callers test IsOpen. The path syntax is that of
// CreateStreamFilter: "file", "archive.zip" or "archive.zip > entry".
std::shared_ptr<IStreamSource> CreateStreamSource(const std::string& path);

class StreamSource final : public IStreamSource {
public:
    static constexpr std::int64_t WindowSize = 1048576;
    static constexpr int FixedRecordLength = 80;

    explicit StreamSource(const std::string& path);
    ~StreamSource() override;

    bool IsOpen() const override { return open_; }
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override { return position_; }
    bool SetPosition(std::int64_t position) override;
    bool IsValidPosition(std::int64_t position) const override;
    bool Eof() const override { return GetSize() <= position_; }
    int CountLines(std::int64_t upTo) override { return CountLines(0, upTo); }
    int CountLines(std::int64_t from, std::int64_t to) override;
    std::string ReadLine() override;
    void ReadLine(std::string& line) override;
    int ReadLineBytes(std::string& bytes, std::int64_t minimum) override;
    int ReadLinesStartingIn(std::string& bytes, std::int64_t from, std::int64_t to) override;
    std::shared_ptr<IStreamSource> OpenAgain() const override;
    std::int64_t FindPreviousLineFeed(std::int64_t position) override;
    std::int64_t GetLineStart(std::int64_t position) override;
    std::string ReadFixed(int count) override;
    std::int64_t Read(char* destination, std::int64_t count) override;
    int GetLineCount() const override { return lineCounter_; }
    bool HasLineEnds() const override { return hasLineEnds_; }
    bool SaveAsTextFile(const std::string& path) override;
    TDateTime GetFileDate() const override;

private:
    // Opens path, whose line ends are known, without reading anything.
    StreamSource(const std::string& path, bool hasLineEnds);
    std::int64_t LoadWindow(std::int64_t start, std::int64_t length);
    // ReadLineBytes, loading windows of loadLength bytes.
    int AppendLines(std::string& bytes, std::int64_t minimum, std::int64_t loadLength);
    bool InWindow(std::int64_t position) const;
    bool ByteAt(std::int64_t position, char& byte);

    std::string path_;
    bool open_ = false;
    bool hasLineEnds_ = false;
    int lineCounter_ = 0;
    std::int64_t windowStart_ = 0;
    std::int64_t windowLength_ = 0;
    std::int64_t position_ = 0;
    std::shared_ptr<IStreamFilter> filter_;
    std::string lineBytes_;  // a line that spans two windows
    std::array<char, WindowSize> window_;
};

}  // namespace App
