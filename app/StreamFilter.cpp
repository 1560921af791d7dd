/*
 * Turns a path into a byte source that is read and sought the same way whether the bytes lie in a
 * plain file or in a zip entry. CreateStreamFilter picks the implementation; each constructor
 * opens its source, and on failure leaves an object that is not open and delivers no bytes. The
 * plain source asks the C stream for its position, while the zip source counts delivered bytes
 * itself, because its seek is a restart followed by reading ahead.
 */
#include "app/StreamFilter.h"

#include "app/DateUtils.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace App {

namespace {

// Case-insensitive entry lookup in minizip's unzLocateFile.
constexpr int CaseInsensitive = 2;
// Largest scratch buffer a zip seek reads through.
constexpr std::int64_t SeekChunkSize = 10000000;
// minizip reads at most an unsigned int per call.
constexpr std::int64_t MaxZipReadChunk = 1 << 30;

std::optional<TDateTime> EncodeLocal(int year, int month, int day, int hour, int minute, int second)
{
    const auto date = TryEncodeDate(year, month, day);
    const auto time = TryEncodeTime(hour, minute, second, 0);
    // Either half out of range voids the whole; otherwise the date and the time of day add up to
    // one value.
    if (!date || !time) {
        return std::nullopt;
    }
    return *date + *time;
}

}  // namespace

bool GetFileLastWriteTime(const std::string& path, TDateTime& value)
{
    const Utils::FileStamp stamp = Utils::GetFileStamp(path);
    if (!stamp.IsKnown()) {
        return false;
    }
    // To the whole second below, as the zip entries keep it.
    constexpr std::int64_t PerSecond = 1000000000;
    // The remainder takes the sign of the dividend, so a time before 1970 needs the shift below to
    // round down: -1 ns gives -1, then 999999999, and the time used is -1000000000 ns, not 0.
    std::int64_t below = stamp.modified % PerSecond;
    if (below < 0) {
        below += PerSecond;
    }
    const TDateTime local = LocalTimeOfUnixNanoseconds(stamp.modified - below);
    // A result of 0.0 counts as failure, and value is left as the caller set it.
    if (local == 0.0) {
        return false;
    }
    value = local;
    return true;
}

std::shared_ptr<IStreamFilter> CreateStreamFilter(const std::string& path)
{
    if (path.empty()) {
        return {};
    }
    std::string archive = path;
    std::string entry;
    const bool hasEntry = path.find('>') != std::string::npos;
    if (hasEntry) {
        Utils::SplitAtFirst(path, archive, entry, '>', true);
    }
    const std::filesystem::path archivePath(archive);
    // The extension is tested on the part before ">", so "a.zip > b.txt" opens a.zip, while
    // "data.zip" alone asks for the entry "data".
    if (Utils::SameText(archivePath.extension().string(), ".zip")) {
        if (!hasEntry) {
            entry = archivePath.stem().string();
        }
        return std::make_shared<ZlibStreamFilter>(archive, entry);
    }
    // A plain path holding ">" names no file and does not open.
    return std::make_shared<UncompressedStreamFilter>(path);
}

// ---------------------------------------------------------------------------

UncompressedStreamFilter::UncompressedStreamFilter(const std::string& path) : path_(path)
{
    // c_str() would in effect end at an embedded null character, and fopen would then look for a
    // different, shorter name.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    struct stat info {};
    // On Linux a folder can be opened for reading, so the kind is checked here. Asking the open
    // handle, not the path, ties the size to the very file that was opened.
    if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return;
    }
    file_ = file;
    size_ = static_cast<std::int64_t>(info.st_size);
}

UncompressedStreamFilter::~UncompressedStreamFilter()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::int64_t UncompressedStreamFilter::GetPosition() const
{
    if (file_ == nullptr) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(file_));
}

void UncompressedStreamFilter::Seek(std::int64_t position)
{
    if (file_ != nullptr && position >= 0) {
        fseeko(file_, static_cast<off_t>(position), SEEK_SET);
    }
}

std::int64_t UncompressedStreamFilter::Read(char* destination, std::int64_t count)
{
    if (file_ == nullptr || destination == nullptr || count <= 0) {
        return 0;
    }
    const std::int64_t position = GetPosition();
    if (position < 0) {
        return 0;
    }
    // Stops at the size noted on opening: with size 100 and position 90, a request for 50 becomes
    // 10. A position sought past the end makes this negative, and nothing is read.
    count = std::min(count, size_ - position);
    if (count <= 0) {
        return 0;
    }
    // A file cut short while it is read delivers fewer bytes: the real count is returned.
    const std::size_t read = std::fread(destination, 1, static_cast<std::size_t>(count), file_);
    if (read < static_cast<std::size_t>(count)) {
        // Clears the stream's end and error flags, so that they do not linger into later reads.
        std::clearerr(file_);
    }
    return static_cast<std::int64_t>(read);
}

bool UncompressedStreamFilter::Eof() const
{
    if (file_ == nullptr) {
        return true;
    }
    return GetPosition() >= size_;
}

TDateTime UncompressedStreamFilter::GetFileDate() const
{
    TDateTime value = 0.0;
    // The date is looked up by path at each call, whereas the size was fixed on opening.
    if (file_ == nullptr || !GetFileLastWriteTime(path_, value)) {
        return 0.0;
    }
    return value;
}

// ---------------------------------------------------------------------------

ZlibStreamFilter::ZlibStreamFilter(const std::string& archivePath, const std::string& entryName)
    : archivePath_(archivePath), entryName_(entryName)
{
    if (archivePath.empty() || entryName.empty()) {
        return;
    }
    archive_ = unzOpen64(archivePath.c_str());
    if (archive_ == nullptr) {
        return;
    }
    // A failed lookup returns with the archive still open; the destructor closes it.
    if (unzLocateFile(archive_, entryName.c_str(), CaseInsensitive) != UNZ_OK) {
        return;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return;
    }
    // Set before the entry is opened, so that size and date are known even if the open below
    // fails.
    entryFound_ = true;
    uncompressedSize_ = info.uncompressed_size;
    entryDate_[0] = static_cast<int>(info.tmu_date.tm_year);
    // minizip counts months from 0.
    entryDate_[1] = static_cast<int>(info.tmu_date.tm_mon) + 1;
    entryDate_[2] = static_cast<int>(info.tmu_date.tm_mday);
    entryDate_[3] = static_cast<int>(info.tmu_date.tm_hour);
    entryDate_[4] = static_cast<int>(info.tmu_date.tm_min);
    entryDate_[5] = static_cast<int>(info.tmu_date.tm_sec);
    open_ = unzOpenCurrentFile(archive_) == UNZ_OK;
}

ZlibStreamFilter::~ZlibStreamFilter()
{
    if (archive_ != nullptr) {
        if (open_) {
            unzCloseCurrentFile(archive_);
        }
        unzClose(archive_);
    }
}

std::int64_t ZlibStreamFilter::GetSize() const
{
    return entryFound_ ? static_cast<std::int64_t>(uncompressedSize_) : 0;
}

std::int64_t ZlibStreamFilter::Read(char* destination, std::int64_t count)
{
    if (!open_ || destination == nullptr || count <= 0) {
        return 0;
    }
    std::int64_t delivered = 0;
    while (delivered < count) {
        // The cap also keeps the byte count within the int that the call returns.
        const auto chunk = static_cast<unsigned>(std::min(count - delivered, MaxZipReadChunk));
        const int result = unzReadCurrentFile(archive_, destination + delivered, chunk);
        if (result < 0) {
            // The error code, unless part of the request was already delivered.
            if (delivered == 0) {
                return result;
            }
            break;
        }
        // Zero means the end of the entry: the loop ends with what has been gathered.
        if (result == 0) {
            break;
        }
        delivered += result;
        position_ += result;
    }
    return delivered;
}

bool ZlibStreamFilter::Eof() const
{
    return position_ >= static_cast<std::int64_t>(uncompressedSize_);
}

bool ZlibStreamFilter::Rewind()
{
    position_ = 0;
    if (archive_ == nullptr || !entryFound_) {
        return false;
    }
    unzCloseCurrentFile(archive_);
    // Locating the entry makes it current again, and opening it starts decompression from its
    // first byte.
    open_ = unzLocateFile(archive_, entryName_.c_str(), CaseInsensitive) == UNZ_OK &&
            unzOpenCurrentFile(archive_) == UNZ_OK;
    return open_;
}

void ZlibStreamFilter::Seek(std::int64_t position)
{
    // Rewinding already lands on position 0, so a target of 0 or less is done here. The plain
    // file, by contrast, ignores a negative target.
    if (!Rewind() || position <= 0) {
        return;
    }
    const std::int64_t skip = std::min(position, static_cast<std::int64_t>(uncompressedSize_));
    const std::int64_t chunkSize = std::min(skip, SeekChunkSize);
    std::vector<char> scratch(static_cast<std::size_t>(chunkSize));
    std::int64_t remaining = skip;
    while (remaining > 0) {
        const std::int64_t want = std::min(remaining, chunkSize);
        const int got = unzReadCurrentFile(archive_, scratch.data(), static_cast<unsigned>(want));
        if (got != want) {
            // The entry could not be read that far: start over so that the position
            // told is the one the next read really starts from.
            Rewind();
            return;
        }
        remaining -= want;
    }
    // The requested position is kept even past the end: for an entry of 100 bytes, Seek(250) reads
    // through 100, reports 250, and Eof holds, as with a plain file.
    position_ = position;
}

TDateTime ZlibStreamFilter::GetFileDate() const
{
    if (!entryFound_) {
        return 0.0;
    }
    // Copied to locals, so that the normalizing below leaves the stored header values as they were
    // read.
    int year = entryDate_[0];
    int month = entryDate_[1];
    int day = entryDate_[2];
    int hour = entryDate_[3];
    int minute = entryDate_[4];
    double seconds = entryDate_[5];
    // Zip headers can hold values out of range (a day 31 in a 30-day month).
    Utils::NormalizeDateTime(year, month, day, hour, minute, seconds);
    const auto value = EncodeLocal(year, month, day, hour, minute, static_cast<int>(seconds));
    return value ? *value : 0.0;
}

}  // namespace App
