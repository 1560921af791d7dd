#include "app/Zip.h"

#include "app/FileUtils.h"
#include "app/ParallelDeflate.h"
#include "app/StreamFilter.h"
#include "app/StringUtils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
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

bool ZLibExtractor::Extract(const std::string& archivePath, const std::string& destinationFolder, bool overwrite)
{
    extractedNames_.clear();
    if (!Utils::EnsureFolder(destinationFolder)) {
        AddError("Unable to create folder: " + destinationFolder);
        return false;
    }
    const StringList names = ListZipEntries(archivePath);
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
    // Entries are visited in archive order rather than looked up by name, so that two
    // names differing only in case each reach their own data.
    const auto count = static_cast<long long>(names.size());
    long long index = 0;
    int result = UNZ_OK;
    while (result == UNZ_OK && index < count) {
        std::string name;
        if (CurrentEntryName(archive, name) && !name.empty() && !IsFolderEntry(name)) {
            const std::string relative = MakeSafeEntryPath(name);
            if (relative.empty()) {
                AddError("Zip entry outside the target folder not extracted: " + name);
            } else if (ExtractEntry(archive, name, destinationFolder, relative, overwrite)) {
                extractedNames_.push_back(relative);
            }
            if (observer_ != nullptr) {
                observer_->OnProgress(static_cast<int>(index * 100 / count));
            }
            ++index;
        }
        result = unzGoToNextFile(archive);
    }
    unzClose(archive);
    return true;
}

bool ZLibExtractor::ExtractEntry(void* handle, const std::string& entryName, const std::string& folder,
                                 const std::string& relativePath, bool overwrite)
{
    unzFile archive = handle;
    const std::filesystem::path root(folder);
    const std::filesystem::path relative(relativePath);
    if (!EnsureSafeFolders(root, relative.parent_path())) {
        AddError("Unable to create folder for zip entry: " + entryName);
        return false;
    }
    const std::filesystem::path target = root / relative;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    if (std::filesystem::exists(status)) {
        if (!overwrite || !std::filesystem::is_regular_file(status)) {
            AddError("File exists, zip entry not extracted: " + target.string());
            return false;
        }
        if (!std::filesystem::remove(target, error)) {
            AddError("Unable to replace file: " + target.string());
            return false;
        }
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        AddError("Unable to read zip entry: " + entryName);
        return false;
    }
    // O_EXCL and O_NOFOLLOW: never write through a link planted at the target.
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        unzCloseCurrentFile(archive);
        AddError("Unable to create file: " + target.string());
        return false;
    }
    std::vector<char> buffer(BufferSize);
    bool sound = true;
    for (;;) {
        const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            sound = false;
            break;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(descriptor, buffer.data(), static_cast<std::size_t>(got))) {
            sound = false;
            break;
        }
    }
    // Closing the entry checks its CRC once all of it was read.
    const int closeResult = unzCloseCurrentFile(archive);
    if (closeResult != UNZ_OK) {
        sound = false;
    }
    if (::close(descriptor) != 0) {
        sound = false;
    }
    if (!sound) {
        std::filesystem::remove(target, error);
        AddError("Zip entry damaged or not written, file deleted: " + entryName);
        return false;
    }
    return true;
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
