#include "app/Zip.h"

#include "app/FileUtils.h"
#include "app/ParallelDeflate.h"
#include "app/StreamFilter.h"
#include "app/StringUtils.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

// The current entry's name and record; the buffer (NameBufferSize) is the caller's,
// reused from entry to entry.
bool CurrentEntryName(unzFile archive, std::vector<char>& buffer, std::string& name, unz_file_info64& info)
{
    buffer.resize(NameBufferSize);
    buffer[0] = '\0';
    info = {};
    if (unzGetCurrentFileInfo64(archive, &info, buffer.data(), static_cast<uLong>(buffer.size() - 1), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        name.clear();
        return false;
    }
    buffer[std::min<std::size_t>(info.size_filename, buffer.size() - 1)] = '\0';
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

// How the folders on an entry's way went: made (or there), refused (a link or
// something not a folder on the way: never passed), or failed (a folder that
// could not be made).
enum class FolderWay { Made, Refused, Failed };

// What stands at a path where an entry needs a folder or its file: "a symbolic
// link", "a folder", "a file" or "a special file".
std::string WhatStandsThere(const std::filesystem::file_status& status)
{
    if (std::filesystem::is_symlink(status)) {
        return "a symbolic link";
    }
    if (std::filesystem::is_directory(status)) {
        return "a folder";
    }
    if (std::filesystem::is_regular_file(status)) {
        return "a file";
    }
    return "a special file";
}

// Creates the folders of the relative path under the root one by one, refusing to
// pass through a symbolic link or anything that is not a folder; the folders it
// made are added to made; failed names the one that could not be made, with the
// system's reason (an errno value), or the one refused, with what stands there.
FolderWay EnsureSafeFolders(const std::filesystem::path& root, const std::filesystem::path& relativeFolder,
                            std::vector<std::string>& made, std::filesystem::path& failed, int& reason,
                            std::string& standing)
{
    std::filesystem::path current = root;
    for (const auto& part : relativeFolder) {
        current /= part;
        std::error_code error;
        const auto status = std::filesystem::symlink_status(current, error);
        // Of the link itself (a dangling one too), never of what it points at.
        if (std::filesystem::exists(status)) {
            if (!std::filesystem::is_directory(status)) {
                failed = current;
                standing = WhatStandsThere(status);
                return FolderWay::Refused;
            }
            continue;
        }
        if (::mkdir(current.c_str(), 0777) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            reason = errno;
            failed = current;
            return FolderWay::Failed;
        }
        made.push_back(current.string());
    }
    return FolderWay::Made;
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
    std::vector<char> buffer;
    std::string name;
    unz_file_info64 info{};
    while (result == UNZ_OK) {
        if (CurrentEntryName(archive, buffer, name, info) && !name.empty() && !IsFolderEntry(name)) {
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
// The hidden folder of the destination that holds the entries until all are written.
constexpr const char* StagingName = ".unpacking";

std::string Bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

// The file takes the modification time the archive gives its entry (local
// time, to the two seconds the zip format keeps), so that an unpacked project
// reads as the one that was packed: inputs no newer than its last run.
void TakeEntryTime(const unz_file_info64& info, const std::filesystem::path& file)
{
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

// The first folder (or file) name of a safe relative path.
std::string FirstPart(const std::string& relative) { return relative.substr(0, relative.find('/')); }

// A new hidden folder in the root whose name is none of the archive's top names,
// so that no entry can name a file inside it: ".unpacking", else ".unpacking-2",
// ".unpacking-3" ..., the first that neither an entry nor anything in the root
// has. Empty when none can be made.
std::filesystem::path MakeStagingFolder(const std::filesystem::path& root,
                                        const std::unordered_set<std::string>& topNames)
{
    // Past the archive's own names, a few more for what the root already holds.
    const std::size_t attempts = topNames.size() + 100;
    for (std::size_t n = 1; n <= attempts; ++n) {
        const std::string name = StagingName + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (topNames.count(name) != 0) {
            continue;
        }
        const std::filesystem::path folder = root / name;
        if (::mkdir(folder.c_str(), 0700) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

// The names no archive may hold together: a file entry whose path is the folder
// of another entry ("Input" and "Input/poly.csv"). Gives the two entries' indices.
std::optional<std::pair<std::size_t, std::size_t>> FileAndFolderCollision(const std::vector<std::string>& relatives)
{
    std::unordered_map<std::string, std::size_t> files;
    for (std::size_t i = 0; i < relatives.size(); ++i) {
        if (!relatives[i].empty()) {
            files.emplace(relatives[i], i);
        }
    }
    for (std::size_t i = 0; i < relatives.size(); ++i) {
        const std::string& relative = relatives[i];
        for (std::size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1)) {
            const auto file = files.find(relative.substr(0, slash));
            if (file != files.end()) {
                return std::make_pair(file->second, i);
            }
        }
    }
    return std::nullopt;
}

// Two file entries that name one file ("Input/a.csv" twice, or as
// "Input\\a.csv"): which of them is the file cannot be told. Gives their indices.
std::optional<std::pair<std::size_t, std::size_t>> OneFileOfTwoEntries(const std::vector<std::string>& relatives)
{
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < relatives.size(); ++i) {
        if (relatives[i].empty()) {
            continue;
        }
        const auto [first, fresh] = seen.emplace(relatives[i], i);
        if (!fresh) {
            return std::make_pair(first->second, i);
        }
    }
    return std::nullopt;
}

// Why the extractor cannot read an entry's data: encrypted, or compressed by a
// method other than stored and deflate; empty when it can.
std::string UnreadableEntryReason(const unz_file_info64& info)
{
    if ((info.flag & 1) != 0) {
        return "is encrypted";
    }
    if (info.compression_method == 0 || info.compression_method == Z_DEFLATED) {
        return {};
    }
    const std::pair<uLong, const char*> methods[] = {{9, "Deflate64"}, {12, "bzip2"}, {14, "LZMA"},
                                                     {93, "Zstandard"}, {95, "XZ"}, {98, "PPMd"}};
    std::string method = "method " + std::to_string(info.compression_method);
    for (const auto& [number, name] : methods) {
        if (number == info.compression_method) {
            method += std::string(" (") + name + ")";
        }
    }
    return "is compressed by " + method + ", which this program does not read";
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
    const auto refuse = [&](const std::string& error) {
        unzClose(archive);
        AddError(error);
        return false;
    };
    unz_global_info64 global{};
    if (bounds_.maxEntries > 0 && unzGetGlobalInfo64(archive, &global) == UNZ_OK &&
        global.number_entry > bounds_.maxEntries) {
        return refuse("Not uncompressed: the archive holds " + std::to_string(global.number_entry) +
                      " entries, over the bound of " + std::to_string(bounds_.maxEntries) + " entries");
    }
    if (unzGoToFirstFile(archive) != UNZ_OK) {
        return refuse("No files in zip file: " + archivePath);
    }
    // What the entries say they hold, checked against the bounds and the free
    // space before anything is written.
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
    };
    std::vector<Entry> entries;
    std::vector<std::string> relatives;
    std::unordered_set<std::string> topNames;
    std::vector<char> nameBuffer;
    std::string unreadable;
    std::uint64_t records = 0;
    for (int result = UNZ_OK; result == UNZ_OK; result = unzGoToNextFile(archive)) {
        // The directory's own count may say less than it holds (a count past
        // 65535 without its zip64 record): the entries are counted, no more kept.
        if (bounds_.maxEntries > 0 && ++records > bounds_.maxEntries) {
            continue;
        }
        unz_file_info64 info{};
        std::string name;
        if (CurrentEntryName(archive, nameBuffer, name, info)) {
            if (!name.empty() && !IsFolderEntry(name)) {
                if (unreadable.empty()) {
                    if (const std::string reason = UnreadableEntryReason(info); !reason.empty()) {
                        unreadable = "Not uncompressed: the zip entry " + name + " " + reason;
                    }
                }
                entries.push_back({name, info.uncompressed_size});
                relatives.push_back(MakeSafeEntryPath(name));
                if (!relatives.back().empty()) {
                    topNames.insert(FirstPart(relatives.back()));
                }
            }
        }
    }
    if (bounds_.maxEntries > 0 && records > bounds_.maxEntries) {
        return refuse("Not uncompressed: the archive holds " + std::to_string(records) +
                      " entries, over the bound of " + std::to_string(bounds_.maxEntries) + " entries");
    }
    if (!unreadable.empty()) {
        return refuse(unreadable);
    }
    if (const auto collision = FileAndFolderCollision(relatives)) {
        return refuse("Not uncompressed: the zip entry " + entries[collision->first].name +
                      " is a file where the zip entry " + entries[collision->second].name + " needs a folder");
    }
    if (const auto twice = OneFileOfTwoEntries(relatives)) {
        const std::string& first = entries[twice->first].name;
        const std::string& second = entries[twice->second].name;
        return refuse(first == second ? "Not uncompressed: the archive holds the zip entry " + first + " twice"
                                      : "Not uncompressed: the zip entries " + first + " and " + second +
                                            " name one file, " + relatives[twice->first]);
    }
    std::error_code error;
    const std::uint64_t archiveBytes = std::filesystem::file_size(archivePath, error);
    const std::uint64_t bound = BoundFor(error ? 0 : archiveBytes);
    std::uint64_t declared = 0;
    for (const Entry& entry : entries) {
        declared += entry.size;
        if (bound > 0 && declared > bound) {
            return refuse("Not uncompressed: the zip entry " + entry.name + " (" + Bytes(entry.size) +
                          ") brings what the archive unpacks to " + Bytes(declared) + ", over the bound of " +
                          BoundText(bound, archiveBytes));
        }
    }
    Run run;
    // The folders this extraction makes, removed again when it stops.
    run.madeFolders = Utils::MissingFolders(destinationFolder);
    {
        // The first folder that exists on the way to the destination holds the space.
        std::filesystem::path existing = std::filesystem::absolute(destinationFolder, error);
        while (!existing.empty() && !std::filesystem::exists(existing, error) && existing != existing.parent_path()) {
            existing = existing.parent_path();
        }
        const std::filesystem::space_info space = std::filesystem::space(existing, error);
        if (bounds_.checkFreeSpace && !error && declared > space.available) {
            return refuse("Not uncompressed: the archive unpacks to " + Bytes(declared) + ", the disk of " +
                          destinationFolder + " has " + Bytes(space.available) + " free");
        }
    }
    if (!Utils::EnsureFolder(destinationFolder)) {
        Utils::RemoveEmptyFolders(run.madeFolders);
        return refuse("Unable to create folder: " + destinationFolder);
    }
    run.root = std::filesystem::absolute(destinationFolder, error);
    run.staging = MakeStagingFolder(run.root, topNames);
    if (run.staging.empty() || unzGoToFirstFile(archive) != UNZ_OK) {
        Utils::RemoveEmptyFolders(run.madeFolders);
        return refuse("Unable to create folder: " + (run.root / StagingName).string());
    }

    // Entries are visited in archive order rather than looked up by name, so that two
    // names differing only in case each reach their own data. Each is written into
    // the staging folder and takes its name only once the whole archive is written:
    // an extraction stopped part way (cancelled, damaged, or over its bound) leaves nothing.
    run.bound = bound;
    run.boundText = bound > 0 ? BoundText(bound, archiveBytes) : std::string();
    const std::size_t count = entries.size();
    std::size_t index = 0;
    int result = UNZ_OK;
    bool stopped = false;
    while (!stopped && result == UNZ_OK && index < count) {
        std::string name;
        unz_file_info64 info{};
        (void)CurrentEntryName(archive, nameBuffer, name, info);
        if (!name.empty() && !IsFolderEntry(name)) {
            if (observer_ != nullptr && (index == 0 || static_cast<int>(index * 100 / count) != run.lastPercent)) {
                run.lastPercent = static_cast<int>(index * 100 / count);
                observer_->OnProgress(run.lastPercent);
            }
            run.first = static_cast<int>(index * 100 / count);
            run.last = static_cast<int>((index + 1) * 100 / count);
            const std::string& relative = relatives[index];
            if (relative.empty()) {
                AddError("Zip entry outside the target folder not extracted: " + name);
            } else {
                stopped = ExtractEntry(archive, name, info, relative, index, overwrite, run) == EntryOutcome::Stopped;
            }
            ++index;
        }
        result = unzGoToNextFile(archive);
    }
    unzClose(archive);
    if (stopped || !PlaceEntries(run)) {
        extractedNames_.clear();
        RemoveRunFolders(run);
        return false;
    }
    std::filesystem::remove_all(run.staging, error);
    return true;
}

bool ZLibExtractor::PlaceEntries(Run& run)
{
    // The entries placed, with the file each replaced (set aside in the staging folder).
    struct Placed {
        std::filesystem::path target;
        std::filesystem::path staged;
        std::filesystem::path replaced;
    };
    std::vector<Placed> placed;
    placed.reserve(run.pending.size());
    bool allBack = true;
    for (std::size_t i = 0; i < run.pending.size(); ++i) {
        const Run::Pending& entry = run.pending[i];
        Placed place{run.root / entry.relative, entry.staged, {}};
        std::string failure;
        std::error_code error;
        // Only a regular file is there to be replaced (ExtractEntry let no other through).
        if (std::filesystem::exists(std::filesystem::symlink_status(place.target, error))) {
            place.replaced = run.staging / ("replaced-" + std::to_string(i));
            if (::rename(place.target.c_str(), place.replaced.c_str()) != 0) {
                failure = Utils::FileFailureText("Cannot replace file", place.target.string(), errno);
                place.replaced.clear();
            }
        }
        if (failure.empty() && ::rename(place.staged.c_str(), place.target.c_str()) != 0) {
            failure = Utils::FileFailureText("Cannot create file", place.target.string(), errno);
            if (!place.replaced.empty() && ::rename(place.replaced.c_str(), place.target.c_str()) != 0) {
                allBack = false;
            }
        }
        if (failure.empty()) {
            placed.push_back(place);
            extractedNames_.push_back(entry.relative);
            continue;
        }
        AddError("Uncompressing stopped: the zip entry " + entry.entryName + " could not be written: " + failure +
                 "; nothing of the archive was kept");
        // The entries placed out again, the files they replaced under their names.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (::rename(it->target.c_str(), it->staged.c_str()) != 0) {
                allBack = false;
            }
            if (!it->replaced.empty() && ::rename(it->replaced.c_str(), it->target.c_str()) != 0) {
                allBack = false;
            }
        }
        if (!allBack) {
            // Not removed with the staging folder: the files it replaced may be in it.
            AddError("Some files the unpacking replaced could not be put back; they are kept in " +
                     run.staging.string());
            run.staging.clear();
        }
        return false;
    }
    return true;
}

void ZLibExtractor::RemoveRunFolders(Run& run)
{
    std::error_code error;
    if (!run.staging.empty()) {
        std::filesystem::remove_all(run.staging, error);
    }
    std::sort(run.madeFolders.begin(), run.madeFolders.end(),
              [](const auto& a, const auto& b) { return a.size() > b.size(); });
    Utils::RemoveEmptyFolders(run.madeFolders);
}

ZLibExtractor::EntryOutcome ZLibExtractor::ExtractEntry(void* handle, const std::string& entryName,
                                                        const unz_file_info64& info,
                                                        const std::string& relativePath, std::size_t number,
                                                        bool overwrite, Run& run)
{
    unzFile archive = handle;
    const auto stop = [&](const std::string& reason) {
        AddError("Uncompressing stopped: the zip entry " + entryName + " " + reason +
                 "; nothing of the archive was kept");
        return EntryOutcome::Stopped;
    };
    const std::filesystem::path relative(relativePath);
    std::filesystem::path failedFolder;
    int reason = 0;
    std::string standing;
    switch (EnsureSafeFolders(run.root, relative.parent_path(), run.madeFolders, failedFolder, reason, standing)) {
    case FolderWay::Made:
        break;
    case FolderWay::Refused:
        // Never passed, never written round: the entry has no place of its own.
        return stop("could not be written: " + failedFolder.string() + " is " + standing + ", not a folder");
    case FolderWay::Failed:
        return stop("could not be written: " +
                    Utils::FileFailureText("Cannot create folder", failedFolder.string(), reason));
    }
    const std::filesystem::path target = run.root / relative;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    if (std::filesystem::is_regular_file(status) && !overwrite) {
        // A file of the user's, kept as asked.
        AddError("File exists, zip entry not extracted: " + target.string());
        return EntryOutcome::Skipped;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return stop("could not be written: " + target.string() + " is " + WhatStandsThere(status) + ", not a file");
    }
    // Read as it is stored, inflated here: what the entry truly holds is seen,
    // not only the size it declares.
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
        return stop("is damaged (its headers disagree)");
    }
    const std::uint64_t declaredSize = info.uncompressed_size;
    const std::filesystem::path pending = run.staging / std::to_string(number);
    // O_EXCL and O_NOFOLLOW: never write through a link planted at the name.
    const int descriptor = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        unzCloseCurrentFile(archive);
        return stop("could not be written: " + Utils::FileFailureText("Cannot create file", pending.string(), errno));
    }
    z_stream stream{};
    const bool deflated = info.compression_method == Z_DEFLATED;
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        ::close(descriptor);
        unzCloseCurrentFile(archive);
        return stop("could not be read (out of memory)");
    }
    std::vector<char> input(BufferSize);
    std::vector<char> output(BufferSize);
    std::string failure;
    bool ended = !deflated;
    std::uint64_t written = 0;
    uLong crc = crc32(0, nullptr, 0);
    // Takes the bytes the entry brought; the failure is set when they are more
    // than it or the bound allows, or cannot be written.
    const auto take = [&](const char* data, std::size_t length) {
        written += length;
        run.written += length;
        if (written > declaredSize || (run.bound > 0 && run.written > run.bound)) {
            failure = "unpacks to more than " + (written > declaredSize ? "the " + Bytes(declaredSize) + " it declares"
                                                                        : "the bound of " + run.boundText);
            return;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length));
        if (!WriteAll(descriptor, data, length)) {
            failure = "could not be written: " + Utils::FileFailureText("Cannot write file", pending.string(), errno);
        }
    };
    bool cancelled = false;
    while (failure.empty()) {
        if (observer_ != nullptr && observer_->IsCancelled()) {
            cancelled = true;
            break;
        }
        const int got = unzReadCurrentFile(archive, input.data(), static_cast<unsigned>(input.size()));
        if (got < 0) {
            failure = "is damaged (it cannot be read)";
            break;
        }
        if (got == 0) {
            break;
        }
        if (!deflated) {
            take(input.data(), static_cast<std::size_t>(got));
        } else if (!ended) {
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(got);
            // Until an output buffer is left unfilled: the input is used and
            // nothing more waits to come out.
            bool more = true;
            while (failure.empty() && more && !ended) {
                stream.next_out = reinterpret_cast<Bytef*>(output.data());
                stream.avail_out = static_cast<uInt>(output.size());
                const int inflated = inflate(&stream, Z_NO_FLUSH);
                if (inflated != Z_OK && inflated != Z_STREAM_END && inflated != Z_BUF_ERROR) {
                    failure = "is damaged (its compressed data fails)";
                    break;
                }
                ended = inflated == Z_STREAM_END;
                const std::size_t produced = output.size() - stream.avail_out;
                if (produced > 0) {
                    take(output.data(), produced);
                }
                more = stream.avail_out == 0;
            }
        }
        if (observer_ != nullptr && declaredSize >= ProgressEntryBytes && run.last > run.first + 1 && failure.empty()) {
            const int percent =
                run.first + static_cast<int>(static_cast<double>(written) / static_cast<double>(declaredSize) *
                                             (run.last - run.first - 1));
            if (percent > run.lastPercent) {
                run.lastPercent = percent;
                observer_->OnProgress(percent);
            }
        }
    }
    if (deflated) {
        inflateEnd(&stream);
    }
    unzCloseCurrentFile(archive);
    const bool closed = ::close(descriptor) == 0;
    if (cancelled) {
        AddError("Uncompressing cancelled: nothing of the archive was kept (at the zip entry " + entryName + ")");
        return EntryOutcome::Stopped;
    }
    if (failure.empty() && !ended) {
        failure = "is damaged (its compressed data ends early)";
    } else if (failure.empty() && written != declaredSize) {
        failure = "is damaged (it holds " + Bytes(written) + ", not the " + Bytes(declaredSize) + " it declares)";
    } else if (failure.empty() && crc != info.crc) {
        failure = "is damaged (its checksum fails)";
    } else if (failure.empty() && !closed) {
        failure = "could not be written: " + Utils::FileFailureText("Cannot write file", pending.string(), errno);
    }
    if (!failure.empty()) {
        return stop(failure);
    }
    TakeEntryTime(info, pending);
    run.pending.push_back({pending, relativePath, entryName});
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
