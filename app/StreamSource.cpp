/*
 * Serves lines, fixed-width records and raw bytes from one seekable stream while keeping a single
 * block of it in memory. position_ is where the next sequential read starts, while windowStart_
 * and windowLength_ tell which bytes window_ holds; the two are separate, so counting and backward
 * searches replace the window without moving the position. Readers test for a window miss, call
 * LoadWindow and then test the window again, because a load may deliver less than was asked. The
 * free functions turn bytes gathered by ReadLineBytes or ReadLinesStartingIn into the texts
 * ReadLine would give.
 */
#include "app/StreamSource.h"

#include "app/Cp1252.h"
#include "app/StreamFilter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace App {

namespace {

// The line-end test looks at this many bytes at the start of the data.
constexpr std::int64_t LineEndProbeLength = 1000;
// Read with a part of the file, and then at a time, for its last line, which goes on
// past the part's end.
constexpr std::int64_t PartTailLength = 4096;

// Takes off two bytes at most, enough for one CR LF: "A\r\n\r\n" becomes "A\r\n".
void RemoveTrailingLineEnds(std::string& bytes)
{
    for (int i = 0; i < 2 && !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n'); ++i) {
        bytes.pop_back();
    }
}

// Line feeds in the bytes, found with memchr: lines run to hundreds of bytes, which
// memchr passes many at a step, where counting byte by byte compares each.
int CountLineFeeds(std::string_view bytes)
{
    int count = 0;
    const char* scan = bytes.data();
    const char* const end = scan + bytes.size();
    while (scan < end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(scan, '\n', static_cast<std::size_t>(end - scan)));
        if (lineFeed == nullptr) {
            break;
        }
        ++count;
        scan = lineFeed + 1;
    }
    return count;
}

}  // namespace

std::shared_ptr<IStreamSource> CreateStreamSource(const std::string& path)
{
    // Only an empty path gives a null pointer; a file that cannot be opened still gives an object,
    // with IsOpen false.
    if (path.empty()) {
        return {};
    }
    return std::make_shared<StreamSource>(path);
}

StreamSource::StreamSource(const std::string& path) : path_(path), filter_(CreateStreamFilter(path))
{
    open_ = filter_ != nullptr && filter_->IsOpen();
    if (open_) {
        // open_ must be set before this, as GetSize and CountLines test it. Empty data makes
        // CountLines return -1, so it counts as having no line ends, and so does data whose first
        // line feed is at byte 1200. The probe loads a full window, which the first read then
        // finds in place.
        hasLineEnds_ = CountLines(0, std::min(GetSize(), LineEndProbeLength)) > 0;
    }
}

StreamSource::StreamSource(const std::string& path, bool hasLineEnds)
    : path_(path), filter_(CreateStreamFilter(path))
{
    open_ = filter_ != nullptr && filter_->IsOpen();
    hasLineEnds_ = open_ && hasLineEnds;
}

StreamSource::~StreamSource() = default;

std::int64_t StreamSource::GetSize() const { return open_ ? filter_->GetSize() : -1; }

bool StreamSource::IsValidPosition(std::int64_t position) const
{
    // The size itself is valid: it is the position at the end of the data, where Eof is true.
    return open_ && position >= 0 && position <= GetSize();
}

bool StreamSource::SetPosition(std::int64_t position)
{
    if (!IsValidPosition(position)) {
        return false;
    }
    position_ = position;
    // Moving anywhere else leaves the counter alone, so it tells how many lines were read, not the
    // line number of the position.
    if (position == 0) {
        lineCounter_ = 0;
    }
    return true;
}

bool StreamSource::InWindow(std::int64_t position) const
{
    return windowLength_ > 0 && position >= windowStart_ && position < windowStart_ + windowLength_;
}

std::int64_t StreamSource::LoadWindow(std::int64_t start, std::int64_t length)
{
    if (!open_) {
        return 0;
    }
    // The window is emptied before anything can fail. After a failed seek or read InWindow is then
    // false for every position, which is how callers notice the failure; they do not use the
    // return value.
    windowStart_ = start;
    windowLength_ = 0;
    if (filter_->GetPosition() != start) {
        filter_->Seek(start);
        if (filter_->GetPosition() != start) {
            return 0;
        }
    }
    // Bounded by the array and by what is left of the data; a start at or past the end gives zero
    // or less and loads nothing.
    const std::int64_t wanted = std::min({length, WindowSize, GetSize() - start});
    if (wanted <= 0) {
        return 0;
    }
    const std::int64_t got = filter_->Read(window_.data(), wanted);
    // A short or failed read holds only what was really delivered: no stale bytes of
    // an earlier window are taken for data.
    windowLength_ = std::max<std::int64_t>(got, 0);
    // When the filter closed during the read, -1 is returned, but the bytes it delivered stay in
    // the window.
    if (!filter_->IsOpen()) {
        return -1;
    }
    return windowLength_;
}

bool StreamSource::ByteAt(std::int64_t position, char& byte)
{
    if (!InWindow(position)) {
        if (!open_ || position < 0 || position >= GetSize()) {
            return false;
        }
        LoadWindow(position, WindowSize);
        if (!InWindow(position)) {
            return false;
        }
    }
    byte = window_[static_cast<std::size_t>(position - windowStart_)];
    return true;
}

int StreamSource::CountLines(std::int64_t from, std::int64_t to)
{
    // An empty range inside the data counts 0 lines, but one at the very end gives -1, as does
    // empty data.
    if (!IsValidPosition(from) || !IsValidPosition(to) || to < from || from == GetSize()) {
        return -1;
    }
    int count = 0;
    std::int64_t scan = from;
    while (scan < to) {
        if (!InWindow(scan)) {
            LoadWindow(scan, WindowSize);
            if (!InWindow(scan)) {
                return -1;
            }
        }
        // Each pass stops at the window's end or at to, whichever is first. With a window over
        // 0..1048575, counting from 1000000 to 1100000 takes 48576 bytes from it and the other
        // 51424 from a newly loaded one.
        const std::int64_t end = std::min(windowStart_ + windowLength_, to);
        const char* first = window_.data() + (scan - windowStart_);
        const char* last = window_.data() + (end - windowStart_);
        count += CountLineFeeds(std::string_view(first, static_cast<std::size_t>(last - first)));
        scan = end;
    }
    return count;
}

std::string StreamSource::ReadLine()
{
    std::string line;
    ReadLine(line);
    return line;
}

void StreamSource::ReadLine(std::string& line)
{
    line.clear();
    // Counted before any test, so calls made at the end of the data count too.
    ++lineCounter_;
    if (!hasLineEnds_) {
        line = ReadFixed(FixedRecordLength);
        return;
    }
    if (!open_ || Eof()) {
        return;
    }
    if (!InWindow(position_)) {
        LoadWindow(position_, WindowSize);
        if (!InWindow(position_)) {
            // Nothing can be read here any more (the file shrank): end the data so that
            // a reader looping until Eof stops.
            position_ = GetSize();
            return;
        }
    }
    lineBytes_.clear();
    std::int64_t offset = position_ - windowStart_;
    for (;;) {
        const char* begin = window_.data() + offset;
        const auto available = static_cast<std::size_t>(windowLength_ - offset);
        const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
        if (lineFeed != nullptr) {
            position_ = windowStart_ + (lineFeed - window_.data()) + 1;
            std::string_view bytes(begin, static_cast<std::size_t>(lineFeed - begin));
            // A line lying wholly in the window is converted straight from it; only one that began
            // in an earlier window is joined in lineBytes_. The carriage return is looked for
            // after joining, since it may be the last byte of one window and its line feed the
            // first of the next.
            if (!lineBytes_.empty()) {
                lineBytes_.append(bytes);
                bytes = lineBytes_;
            }
            if (!bytes.empty() && bytes.back() == '\r') {
                bytes.remove_suffix(1);
            }
            Utils::AppendCp1252AsUtf8(line, bytes);
            return;
        }
        // Must come before LoadWindow, which overwrites the window these bytes lie in.
        lineBytes_.append(begin, available);
        const std::int64_t next = windowStart_ + windowLength_;
        LoadWindow(next, WindowSize);
        // Reached at the end of the data and also when the read failed; either way the bytes
        // gathered so far become the final line.
        if (windowLength_ == 0) {
            // A final line without a line feed keeps any carriage return it ends with.
            position_ = GetSize();
            Utils::AppendCp1252AsUtf8(line, lineBytes_);
            return;
        }
        position_ = windowStart_;
        offset = 0;
    }
}

int StreamSource::ReadLineBytes(std::string& bytes, std::int64_t minimum)
{
    if (!open_ || !hasLineEnds_) {
        return 0;
    }
    return AppendLines(bytes, minimum, WindowSize);
}

int StreamSource::AppendLines(std::string& bytes, std::int64_t minimum, std::int64_t loadLength)
{
    if (Eof()) {
        return 0;
    }
    // bytes may already hold text from the caller; the minimum and the line count apply only to
    // what is appended after this offset.
    const std::size_t first = bytes.size();
    bool ended = false;
    while (!Eof()) {
        if (!InWindow(position_)) {
            LoadWindow(position_, loadLength);
            if (!InWindow(position_)) {
                // Nothing more can be read (the file shrank or failed): as with ReadLine,
                // what was read of a line, perhaps nothing, is the final line.
                position_ = GetSize();
                ended = true;
                break;
            }
        }
        const char* begin = window_.data() + (position_ - windowStart_);
        const auto available = windowStart_ + windowLength_ - position_;
        const auto appended = static_cast<std::int64_t>(bytes.size() - first);
        std::int64_t take = available;
        bool done = false;
        if (appended + available >= minimum) {
            // Up to the first line feed at or after the minimum.
            const std::int64_t from = std::max<std::int64_t>(0, minimum - appended - 1);
            const auto* lineFeed = static_cast<const char*>(
                std::memchr(begin + from, '\n', static_cast<std::size_t>(available - from)));
            if (lineFeed != nullptr) {
                take = lineFeed - begin + 1;
                done = true;
            }
        }
        bytes.append(begin, static_cast<std::size_t>(take));
        position_ += take;
        if (done) {
            break;
        }
    }
    const auto read = std::string_view(bytes).substr(first);
    int lines = CountLineFeeds(read);
    // After a failed load a line is added even if nothing of it was read: "a\n" then counts as 2
    // lines, the second empty. FindLineEnds relies on this count to produce that empty line.
    if (ended || (!read.empty() && read.back() != '\n')) {
        ++lines;
    }
    lineCounter_ += lines;
    return lines;
}

int StreamSource::ReadLinesStartingIn(std::string& bytes, std::int64_t from, std::int64_t to)
{
    if (!open_ || !hasLineEnds_ || from < 0 || to <= from || from >= GetSize()) {
        return -1;
    }
    // The part and a little after it, where its last line most often ends; the byte
    // before it tells whether a line starts at from.
    const std::int64_t before = from > 0 ? 1 : 0;
    // The part, with the byte before it, has to fit into one window. LoadWindow cuts longer
    // requests to WindowSize, so a larger part fails this test after loading too and gives -1.
    const auto windowHoldsPart = [&] {
        return InWindow(from - before) && windowStart_ + windowLength_ >= std::min(to, GetSize());
    };
    if (!windowHoldsPart()) {
        LoadWindow(from - before, to - from + before + PartTailLength);
        if (!windowHoldsPart()) {
            return -1;
        }
    }
    // A line cut by the start of a part belongs to the part before. For "ab\ncd\nef\n" cut at 4,
    // part 0..4 reads on to the end of "cd", and part 4..9 finds 'c' before it, skips to 6 and
    // reads only "ef".
    std::int64_t start = from;
    if (before > 0 && window_[static_cast<std::size_t>(from - 1 - windowStart_)] != '\n') {
        // Within a line: the part starts with the next one.
        const char* first = window_.data() + (from - windowStart_);
        const auto* lineFeed = static_cast<const char*>(
            std::memchr(first, '\n', static_cast<std::size_t>(std::min(to, windowStart_ + windowLength_) - from)));
        if (lineFeed == nullptr) {
            return 0;
        }
        start = from + (lineFeed - first) + 1;
        // The next line starts in a later part, so this one has no lines. The position is left
        // unchanged here, as it is when -1 is returned.
        if (start >= to) {
            return 0;
        }
    }
    position_ = start;
    // The minimum reaches up to the byte before to, so the read ends with the line containing that
    // byte and takes none starting at to. Short loads suffice, as only the rest of that last line
    // can be missing from the window.
    return AppendLines(bytes, to - start, PartTailLength);
}

std::shared_ptr<IStreamSource> StreamSource::OpenAgain() const
{
    if (!open_ || !hasLineEnds_ || dynamic_cast<const UncompressedStreamFilter*>(filter_.get()) == nullptr) {
        return {};
    }
    // The line ends are this file's: the first kilobyte need not be read again.
    std::shared_ptr<StreamSource> again(new StreamSource(path_, true));
    if (!again->IsOpen() || again->GetSize() != GetSize()) {
        return {};
    }
    return again;
}

void LineFromBytes(std::string& line, std::string_view bytes)
{
    line.clear();
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') {
            bytes.remove_suffix(1);
        }
    }
    Utils::AppendCp1252AsUtf8(line, bytes);
}

void FindLineEnds(std::string_view bytes, int lineCount, std::vector<std::size_t>& ends)
{
    // A negative count, such as the -1 of ReadLinesStartingIn, yields no lines.
    const auto count = static_cast<std::size_t>(std::max(lineCount, 0));
    ends.clear();
    ends.reserve(count);
    std::size_t start = 0;
    while (start < bytes.size() && ends.size() < count) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(bytes.data() + start, '\n', bytes.size() - start));
        if (lineFeed == nullptr) {
            break;
        }
        start = static_cast<std::size_t>(lineFeed - bytes.data()) + 1;
        ends.push_back(start);
    }
    // At most one end is added here, so lineCount must be the number the reader returned. "a\nbc"
    // with 2 lines gives ends 2 and 4; "a\n" with 2 gives 2 and 2, the second line being empty.
    if (ends.size() < count) {
        ends.push_back(bytes.size());
    }
}

std::vector<std::string> LinesFromBytes(std::string_view bytes, int lineCount)
{
    std::vector<std::size_t> ends;
    FindLineEnds(bytes, lineCount, ends);
    std::vector<std::string> lines(ends.size());
    std::size_t start = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        LineFromBytes(lines[k], bytes.substr(start, ends[k] - start));
        start = ends[k];
    }
    return lines;
}

std::string StreamSource::ReadFixed(int count)
{
    if (count <= 0 || !open_ || Eof()) {
        return {};
    }
    std::string bytes;
    // Scanning moves stop only; position_ changes once it is known how the record ends.
    std::int64_t stop = position_;
    bool dataEnded = false;
    char byte = 0;
    while (static_cast<int>(bytes.size()) < count) {
        if (!ByteAt(stop, byte)) {
            dataEnded = true;
            break;
        }
        if (byte == '\n') {
            break;
        }
        bytes.push_back(byte);
        ++stop;
    }
    if (dataEnded) {
        // The final record of the data is returned even when it is short.
        position_ = GetSize();
        RemoveTrailingLineEnds(bytes);
        return Utils::Cp1252ToUtf8(bytes);
    }
    // A line end right after the record is consumed with it, or the next call would return a blank
    // record. With a count of 5, "ABCDE\r\nFG" leaves stop at 5 and next at 7. A lone carriage
    // return is not skipped and begins the next record.
    std::int64_t next = stop;
    if (ByteAt(stop, byte)) {
        char following = 0;
        if (byte == '\n') {
            next = stop + 1;
        } else if (byte == '\r' && ByteAt(stop + 1, following) && following == '\n') {
            next = stop + 2;
        }
    }
    RemoveTrailingLineEnds(bytes);
    // Nothing follows this record, so it is returned without padding.
    if (next >= GetSize()) {
        position_ = GetSize();
        return Utils::Cp1252ToUtf8(bytes);
    }
    // One byte is one character in Windows-1252, so padding the bytes pads the text.
    if (static_cast<int>(bytes.size()) < count) {
        bytes.append(static_cast<std::size_t>(count) - bytes.size(), ' ');
    }
    position_ = next;
    return Utils::Cp1252ToUtf8(bytes);
}

std::int64_t StreamSource::FindPreviousLineFeed(std::int64_t position)
{
    const std::int64_t size = GetSize();
    // Unlike in SetPosition, the size itself is refused here. The result -1 thus stands for a bad
    // position, a failed load or no line feed found.
    if (size <= 0 || position < 0 || position > size - 1) {
        return -1;
    }
    std::int64_t scan = position - 1;
    while (scan >= 0) {
        if (!InWindow(scan)) {
            // The window is laid so that it ends at scan, giving the backward search as many bytes
            // as possible. For scan 3000000 it starts at 1951425; starting it at scan would need a
            // load for each byte.
            const std::int64_t start = std::max<std::int64_t>(0, scan + 1 - WindowSize);
            LoadWindow(start, scan + 1 - start);
            if (!InWindow(scan)) {
                return -1;
            }
        }
        for (std::int64_t p = scan; p >= windowStart_; --p) {
            if (window_[static_cast<std::size_t>(p - windowStart_)] == '\n') {
                return p;
            }
        }
        // Everything down to the window's start was searched, so the next one ends just before it.
        scan = windowStart_ - 1;
    }
    return -1;
}

std::int64_t StreamSource::GetLineStart(std::int64_t position)
{
    const std::int64_t lineFeed = FindPreviousLineFeed(position);
    // In "ab\ncd\nef", position 7 gives 6. Position 5, itself a line feed, gives 3, the start of
    // the line it ends.
    if (lineFeed < 0 || lineFeed + 1 > GetSize()) {
        return -1;
    }
    return lineFeed + 1;
}

std::int64_t StreamSource::Read(char* destination, std::int64_t count)
{
    if (destination == nullptr || count <= 0 || !open_) {
        return 0;
    }
    const std::int64_t size = GetSize();
    std::int64_t copied = 0;
    while (copied < count && position_ + copied < size) {
        const std::int64_t next = position_ + copied;
        if (!InWindow(next)) {
            // The last window of the data ends at its end, so a backward search after
            // reading near the end stays in it.
            const std::int64_t start = size - next < WindowSize ? std::max<std::int64_t>(0, size - WindowSize) : next;
            LoadWindow(start, WindowSize);
            if (!InWindow(next)) {
                break;
            }
        }
        const std::int64_t n = std::min(windowStart_ + windowLength_ - next, count - copied);
        std::memcpy(destination + copied, window_.data() + (next - windowStart_), static_cast<std::size_t>(n));
        copied += n;
    }
    // Moves only past what was copied, so after a failed load the caller gets a short count and
    // can go on from there. The line counter is not touched.
    position_ += copied;
    return copied;
}

bool StreamSource::SaveAsTextFile(const std::string& path)
{
    if (!open_) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = true;
    // The caller's position and line count are lost: the source is left where the writing stopped.
    SetPosition(0);
    while (!Eof() && written) {
        const std::string bytes = Utils::Utf8ToCp1252(ReadLine()) + "\r\n";
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    // fclose writes out what stdio still buffers, so a full disk may show only here. It is called
    // after a failed write too, to release the file.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

TDateTime StreamSource::GetFileDate() const { return filter_ ? filter_->GetFileDate() : 0.0; }

}  // namespace App
