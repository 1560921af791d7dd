#include "app/Zip.h"

#include "app/FileUtils.h"
#include "app/ParallelDeflate.h"
#include "app/StreamFilter.h"
#include "app/StringUtils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace App {

namespace {

constexpr std::size_t BufferSize = 32768;
// Zip entry names are at most 65535 bytes.
constexpr std::size_t NameBufferSize = 65536;
constexpr int DefaultCompressionLevel = -1;
constexpr std::int64_t Zip64Threshold = 0xFFFFFFFFLL;
constexpr uLong Utf8NameFlag = 1 << 11;

bool IsFolderEntry(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

bool CurrentEntryName(unzFile archive, std::string& name)
{
    std::vector<char> buffer(NameBufferSize, '\0');
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, buffer.data(), static_cast<uLong>(buffer.size() - 1), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        return false;
    }
    name.assign(buffer.data());
    return true;
}

bool WriteAll(int descriptor, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the folders of the relative path under the root one by one, refusing to
// pass through a symbolic link or anything that is not a folder.
bool EnsureSafeFolders(const std::filesystem::path& root, const std::filesystem::path& relativeFolder)
{
    std::filesystem::path current = root;
    for (const auto& part : relativeFolder) {
        current /= part;
        std::error_code error;
        const auto status = std::filesystem::symlink_status(current, error);
        if (std::filesystem::is_symlink(status)) {
            return false;
        }
        if (std::filesystem::exists(status)) {
            if (!std::filesystem::is_directory(status)) {
                return false;
            }
            continue;
        }
        if (!std::filesystem::create_directory(current, error) && error) {
            return false;
        }
    }
    return true;
}

// Only a regular file is removed: the output may have been a device.
void RemoveBrokenArchive(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        std::filesystem::remove(path, error);
    }
}

}  // namespace

StringList ListZipEntries(const std::string& archivePath)
{
    StringList names;
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        return names;
    }
    int result = unzGoToFirstFile(archive);
    while (result == UNZ_OK) {
        std::string name;
        if (CurrentEntryName(archive, name) && !name.empty() && !IsFolderEntry(name)) {
            names.push_back(name);
        }
        result = unzGoToNextFile(archive);
    }
    unzClose(archive);
    return names;
}

std::string MakeSafeEntryPath(const std::string& entryName)
{
    const std::string name = Utils::ToForwardSlashes(entryName);
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return {};
    }
    std::string safe;
    for (const std::string& part : Utils::Split(name, '/', false)) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return {};
        }
        if (!safe.empty()) {
            safe += '/';
        }
        safe += part;
    }
    if (IsFolderEntry(name)) {
        return {};
    }
    return safe;
}

// ---------------------------------------------------------------------------

ZLibExtractor::ZLibExtractor(ZlibObserver* observer) : observer_(observer) {}

namespace {

// Entries at least this large report their progress while they are written.
constexpr std::uint64_t ProgressEntryBytes = 1 << 20;

std::string Bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

// The file takes the modification time the archive gives its entry (local
// time, to the two seconds the zip format keeps), so that an unpacked project
// reads as the one that was packed: inputs no newer than its last run.
void TakeEntryTime(unzFile archive, const std::filesystem::path& file)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return;
    std::tm local{};
    local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    local.tm_min = static_cast<int>(info.tmu_date.tm_min);
    local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) || info.tmu_date.tm_year < 1980)
        return;
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    (void)::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A name of its own beside the target for the entry's bytes until all of the
// archive is written.
std::filesystem::path PendingPath(const std::filesystem::path& target)
{
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path pending =
            target.parent_path() / ("." + target.filename().string() + ".unpacking" +
                                    (attempt == 0 ? std::string() : "-" + std::to_string(attempt)));
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(pending, error)) || attempt > 1000) {
            return pending;
        }
    }
}

}  // namespace

std::uint64_t ZLibExtractor::BoundFor(std::uint64_t archiveBytes) const
{
    std::uint64_t bound = bounds_.maxTotalBytes;
    if (bounds_.maxRatio > 0) {
        const std::uint64_t byRatio = std::max(bounds_.ratioFloorBytes, archiveBytes * bounds_.maxRatio);
        if (bound == 0 || byRatio < bound) {
            bound = byRatio;
        }
    }
    return bound;
}

std::string ZLibExtractor::BoundText(std::uint64_t bound, std::uint64_t archiveBytes) const
{
    if (bounds_.maxRatio > 0 && bound == std::max(bounds_.ratioFloorBytes, archiveBytes * bounds_.maxRatio) &&
        bound == archiveBytes * bounds_.maxRatio) {
        return Bytes(bound) + " (" + std::to_string(bounds_.maxRatio) + " times the archive's " +
               Bytes(archiveBytes) + ")";
    }
    return Bytes(bound);
}

bool ZLibExtractor::Extract(const std::string& archivePath, const std::string& destinationFolder, bool overwrite)
{
    extractedNames_.clear();
    unzFile archive = unzOpen64(archivePath.c_str());
    if (archive == nullptr) {
        AddError("Unable to open zip file: " + archivePath);
        return false;
    }
    if (unzGoToFirstFile(archive) != UNZ_OK) {
        unzClose(archive);
        AddError("No files in zip file: " + archivePath);
        return false;
    }
    // What the entries say they hold, checked against the bounds and the free
    // space before anything is written.
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
    };
    std::vector<Entry> entries;
    for (int result = UNZ_OK; result == UNZ_OK; result = unzGoToNextFile(archive)) {
        std::vector<char> buffer(NameBufferSize, '\0');
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, buffer.data(), static_cast<uLong>(buffer.size() - 1), nullptr, 0,
                                    nullptr, 0) == UNZ_OK) {
            const std::string name(buffer.data());
            if (!name.empty() && !IsFolderEntry(name)) {
                entries.push_back({name, info.uncompressed_size});
            }
        }
    }
    std::error_code error;
    const std::uint64_t archiveBytes = std::filesystem::file_size(archivePath, error);
    const std::uint64_t bound = BoundFor(error ? 0 : archiveBytes);
    std::uint64_t declared = 0;
    for (const Entry& entry : entries) {
        declared += entry.size;
        if (bound > 0 && declared > bound) {
            unzClose(archive);
            AddError("Not uncompressed: the zip entry " + entry.name + " (" + Bytes(entry.size) +
                     ") brings what the archive unpacks to " + Bytes(declared) + ", over the bound of " +
                     BoundText(bound, archiveBytes));
            return false;
        }
    }
    std::vector<std::filesystem::path> madeFolders;
    {
        // The first folder that exists on the way to the destination holds the space.
        std::filesystem::path existing = std::filesystem::absolute(destinationFolder, error);
        while (!existing.empty() && !std::filesystem::exists(existing, error) && existing != existing.parent_path()) {
            existing = existing.parent_path();
        }
        const std::filesystem::space_info space = std::filesystem::space(existing, error);
        if (bounds_.checkFreeSpace && !error && declared > space.available) {
            unzClose(archive);
            AddError("Not uncompressed: the archive unpacks to " + Bytes(declared) + ", the disk of " +
                     destinationFolder + " has " + Bytes(space.available) + " free");
            return false;
        }
        // The folders this extraction makes, removed again when it stops.
        for (std::filesystem::path folder = std::filesystem::absolute(destinationFolder, error);
             !folder.empty() && folder != existing && folder != folder.parent_path(); folder = folder.parent_path()) {
            madeFolders.push_back(folder);
        }
    }
    if (!Utils::EnsureFolder(destinationFolder)) {
        unzClose(archive);
        AddError("Unable to create folder: " + destinationFolder);
        return false;
    }
    if (unzGoToFirstFile(archive) != UNZ_OK) {
        unzClose(archive);
        AddError("No files in zip file: " + archivePath);
        return false;
    }

    // Entries are visited in archive order rather than looked up by name, so that two
    // names differing only in case each reach their own data. Each is written under
    // a name of its own and takes its name only once the whole archive is written:
    // an extraction stopped part way (cancelled, or over its bound) leaves nothing.
    Run run;
    run.bound = bound;
    run.boundText = bound > 0 ? BoundText(bound, archiveBytes) : std::string();
    run.madeFolders = &madeFolders;
    run.root = std::filesystem::absolute(destinationFolder, error);
    const auto count = static_cast<long long>(entries.size());
    long long index = 0;
    int result = UNZ_OK;
    bool stopped = false;
    while (!stopped && result == UNZ_OK && index < count) {
        std::string name;
        if (CurrentEntryName(archive, name) && !name.empty() && !IsFolderEntry(name)) {
            if (observer_ != nullptr && (index == 0 || static_cast<int>(index * 100 / count) != run.lastPercent)) {
                run.lastPercent = static_cast<int>(index * 100 / count);
                observer_->OnProgress(run.lastPercent);
            }
            run.first = static_cast<int>(index * 100 / count);
            run.last = static_cast<int>((index + 1) * 100 / count);
            const std::string relative = MakeSafeEntryPath(name);
            if (relative.empty()) {
                AddError("Zip entry outside the target folder not extracted: " + name);
            } else {
                const EntryOutcome outcome =
                    ExtractEntry(archive, name, destinationFolder, relative, overwrite, entries[index].size, run);
                if (outcome == EntryOutcome::Written) {
                    // A later entry of the same name replaces the earlier one.
                    const auto earlier = std::find(extractedNames_.begin(), extractedNames_.end(), relative);
                    if (earlier != extractedNames_.end()) {
                        const auto at = earlier - extractedNames_.begin();
                        std::filesystem::remove(run.pending[static_cast<std::size_t>(at)], error);
                        run.pending.erase(run.pending.begin() + at);
                        extractedNames_.erase(earlier);
                    }
                    extractedNames_.push_back(relative);
                }
                stopped = outcome == EntryOutcome::Stopped;
            }
            ++index;
        }
        result = unzGoToNextFile(archive);
    }
    unzClose(archive);
    if (stopped) {
        for (const std::filesystem::path& pending : run.pending) {
            std::filesystem::remove(pending, error);
        }
        // Folders made on the way, deepest first, when nothing else is in them.
        std::sort(madeFolders.begin(), madeFolders.end(),
                  [](const auto& a, const auto& b) { return a.string().size() > b.string().size(); });
        for (const std::filesystem::path& folder : madeFolders) {
            std::filesystem::remove(folder, error);  // only an empty folder goes
        }
        extractedNames_.clear();
        return false;
    }
    // All written: each entry takes its name, replacing a file there only now.
    StringList placed;
    for (std::size_t i = 0; i < run.pending.size(); ++i) {
        const std::filesystem::path target = run.root / extractedNames_[i];
        std::filesystem::rename(run.pending[i], target, error);
        if (error) {
            std::filesystem::remove(run.pending[i], error);
            AddError("Unable to create file: " + target.string());
        } else {
            placed.push_back(extractedNames_[i]);
        }
    }
    extractedNames_ = placed;
    return true;
}

ZLibExtractor::EntryOutcome ZLibExtractor::ExtractEntry(void* handle, const std::string& entryName,
                                                        const std::string& folder, const std::string& relativePath,
                                                        bool overwrite, std::uint64_t declaredSize, Run& run)
{
    unzFile archive = handle;
    const std::filesystem::path root(folder);
    const std::filesystem::path relative(relativePath);
    // The folders the entry needs that are not there yet are this extraction's.
    {
        std::filesystem::path current = run.root;
        std::error_code error;
        for (const auto& part : relative.parent_path()) {
            current /= part;
            if (!std::filesystem::exists(std::filesystem::symlink_status(current, error))) {
                run.madeFolders->push_back(current);
            }
        }
    }
    if (!EnsureSafeFolders(root, relative.parent_path())) {
        AddError("Unable to create folder for zip entry: " + entryName);
        return EntryOutcome::Skipped;
    }
    const std::filesystem::path target = root / relative;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    // An earlier entry of the same name counts as a file there.
    const bool earlier =
        std::find(extractedNames_.begin(), extractedNames_.end(), relativePath) != extractedNames_.end();
    if ((std::filesystem::exists(status) && (!overwrite || !std::filesystem::is_regular_file(status))) ||
        (earlier && !overwrite)) {
        AddError("File exists, zip entry not extracted: " + target.string());
        return EntryOutcome::Skipped;
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        AddError("Unable to read zip entry: " + entryName);
        return EntryOutcome::Skipped;
    }
    const std::filesystem::path pending = PendingPath(target);
    // O_EXCL and O_NOFOLLOW: never write through a link planted at the name.
    const int descriptor = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        unzCloseCurrentFile(archive);
        AddError("Unable to create file: " + target.string());
        return EntryOutcome::Skipped;
    }
    std::vector<char> buffer(BufferSize);
    bool sound = true;
    bool stop = false;
    std::uint64_t written = 0;
    for (;;) {
        if (observer_ != nullptr && observer_->IsCancelled()) {
            AddError("Uncompressing cancelled: nothing of the archive was kept (at the zip entry " + entryName + ")");
            stop = true;
            break;
        }
        const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            sound = false;
            break;
        }
        if (got == 0) {
            break;
        }
        written += static_cast<std::uint64_t>(got);
        run.written += static_cast<std::uint64_t>(got);
        // An entry that brings more than it said, or more than the bound.
        if (written > declaredSize || (run.bound > 0 && run.written > run.bound)) {
            AddError("Uncompressing stopped: the zip entry " + entryName + " unpacks to more than " +
                     (written > declaredSize ? "the " + Bytes(declaredSize) + " it declares"
                                             : "the bound of " + run.boundText) +
                     "; nothing of the archive was kept");
            stop = true;
            break;
        }
        if (!WriteAll(descriptor, buffer.data(), static_cast<std::size_t>(got))) {
            sound = false;
            break;
        }
        if (observer_ != nullptr && declaredSize >= ProgressEntryBytes && run.last > run.first + 1) {
            const int percent =
                run.first + static_cast<int>(static_cast<double>(written) / static_cast<double>(declaredSize) *
                                             (run.last - run.first - 1));
            if (percent > run.lastPercent) {
                run.lastPercent = percent;
                observer_->OnProgress(percent);
            }
        }
    }
    // Closing the entry checks its CRC once all of it was read.
    const int closeResult = unzCloseCurrentFile(archive);
    if (closeResult != UNZ_OK && !stop) {
        sound = false;
    }
    if (::close(descriptor) != 0) {
        sound = false;
    }
    if (stop || !sound) {
        std::filesystem::remove(pending, error);
        if (stop) {
            return EntryOutcome::Stopped;
        }
        AddError("Zip entry damaged or not written, file deleted: " + entryName);
        return EntryOutcome::Skipped;
    }
    TakeEntryTime(archive, pending);
    run.pending.push_back(pending);
    return EntryOutcome::Written;
}

// ---------------------------------------------------------------------------

ZLibWriter::ZLibWriter(ZlibObserver* observer) : observer_(observer) {}

bool ZLibWriter::Pack(const std::string& archivePath, const StringList& paths, std::int64_t total,
                      const std::string& baseFolder)
{
    zipFile archive = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        AddError("Unable to create zip file: " + archivePath);
        return false;
    }
    const auto failWrite = [&](const std::string& path) {
        zipClose(archive, nullptr);
        RemoveBrokenArchive(archivePath);
        AddError("Unable to write zip file: " + archivePath + " (" + path + ")");
        return false;
    };

    std::int64_t running = 0;
    std::vector<char> buffer;
    for (const std::string& path : paths) {
        const std::string source = Utils::CombinePath(baseFolder, path);
        std::error_code error;
        const bool isFolder = std::filesystem::is_directory(source, error);
        std::FILE* file = nullptr;
        std::int64_t size = 0;
        if (!isFolder) {
            file = Utils::OpenCFile(source, "rb");
            if (file == nullptr) {
                zipClose(archive, nullptr);
                AddError("Unable to open file: " + source);
                return false;
            }
            size = Utils::GetOpenFileSize(file);
        }
        zip_fileinfo info = ZipInfoFromFile(source);
        std::string entryName = Utils::ToForwardSlashes(path);
        while (!entryName.empty() && entryName.front() == '/') {
            entryName.erase(0, 1);
        }
        const bool started = OpenNewZipEntry(archive, entryName, info, size >= Zip64Threshold, true) == ZIP_OK;
        bool written = true;
        // Deflated in parts on worker threads; minizip stores the stream as it stands.
        ParallelDeflate deflate([archive](const char* data, std::size_t length) {
            return zipWriteInFileInZip(archive, data, static_cast<unsigned>(length)) == ZIP_OK;
        });
        if (started && size > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(size, BufferSize));
            buffer.resize(chunk);
            std::int64_t done = 0;
            while (done < size) {
                const auto want = static_cast<std::size_t>(std::min<std::int64_t>(chunk, size - done));
                const std::size_t got = std::fread(buffer.data(), 1, want, file);
                if (got == 0) {
                    break;
                }
                if (!deflate.Write(buffer.data(), got)) {
                    written = false;
                    break;
                }
                done += static_cast<std::int64_t>(got);
                if (observer_ != nullptr && total > 0) {
                    running += static_cast<std::int64_t>(got);
                    observer_->OnProgress(static_cast<int>(running * 100 / total));
                }
            }
        }
        Utils::CloseCFile(file);
        if (started && (!deflate.Finish() || !written ||
                        zipCloseFileInZipRaw64(archive, deflate.Size(), deflate.Crc32()) != ZIP_OK)) {
            written = false;
        }
        if (!written) {
            return failWrite(path);
        }
        if (!started) {
            AddWarning("Unable to add file to zip file: " + path);
        }
    }
    if (zipClose(archive, nullptr) != ZIP_OK) {
        RemoveBrokenArchive(archivePath);
        AddError("Unable to write zip file: " + archivePath);
        return false;
    }
    if (observer_ != nullptr) {
        observer_->OnFinished();
    }
    return true;
}

int OpenNewZipEntry(zipFile archive, const std::string& entryName, const zip_fileinfo& info, bool zip64, bool raw)
{
    const bool ascii = std::all_of(entryName.begin(), entryName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const uLong flags = ascii ? 0 : Utf8NameFlag;
    return zipOpenNewFileInZip4_64(archive, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   DefaultCompressionLevel, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   nullptr, 0, 0, flags, zip64 ? 1 : 0);
}

zip_fileinfo ZipInfoFromDateTime(TDateTime value)
{
    const DateParts date = DecodeDate(value);
    TimeParts time = DecodeTime(value);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(time.second);
    info.tmz_date.tm_min = static_cast<uInt>(time.minute);
    info.tmz_date.tm_hour = static_cast<uInt>(time.hour);
    info.tmz_date.tm_mday = static_cast<uInt>(date.day);
    info.tmz_date.tm_mon = static_cast<uInt>(date.month - 1);
    info.tmz_date.tm_year = static_cast<uInt>(date.year);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    return info;
}

zip_fileinfo ZipInfoFromFile(const std::string& path)
{
    TDateTime value = 0.0;
    if (!GetFileLastWriteTime(path, value)) {
        value = Now();
    }
    return ZipInfoFromDateTime(value);
}

}  // namespace App
