/*
 * Gives the program its path, folder and file helpers. The path-part functions work on text alone
 * and build on two searches, for the start of the file name and for the dot of its extension.
 * Those that ask the file system mostly turn a failure into an empty text, zero, false or null,
 * while ReplaceFileWhole hands back an errno that FileFailureText can put into words.
 * MissingFolders has to run before EnsureFolder, and its list then serves RemoveEmptyFolders. The
 * only state that lasts between calls is the counter that numbers temporary files.
 */
#include "app/FileUtils.h"

#include "app/FileIdentity.h"

#include "app/StringUtils.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Utils {
namespace {

bool IsDelimiter(char c)
{
    return c == '/' || c == '\\';
}

// Index just past the last folder delimiter (0 when there is none).
std::size_t FileNameStart(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Index of the dot starting the extension of the file name, npos when none.
std::size_t ExtensionDot(std::string_view path)
{
    const std::size_t start = FileNameStart(path);
    const std::size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder: in "a.b/c" the dot is at 1 and the name
    // starts at 4, so there is no extension. A leading dot does count: ".profile" has the
    // extension "profile" and an empty name before it.
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

// Leaves bytes outside a to z alone, so UTF-8 letters pass unchanged and the locale plays no part.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Wildcard match with "*" and "?", ASCII case ignored.
bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and first lets it stand for nothing; the branch below widens it
            // when the rest fails to match.
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            // Gives the last star one more character and tries the rest again. "xaab" against
            // "*ab": the star takes "x", "aa" fails against "ab", the star takes "xa", and "ab"
            // matches. Only the latest star needs retrying, as an earlier one already has its
            // shortest match.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing, while another character left means no
    // match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string PadNumber(long long value, int width)
{
    std::string digits = std::to_string(value);
    // A number wider than the width keeps all its digits. The value must not be negative, or the
    // zeros would land before its sign; StepNumberedFileName returns before that can happen.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace

// ---------------------------------------------------------------------------
// Path parts and extensions

std::string GetFileName(std::string_view path)
{
    return std::string(path.substr(FileNameStart(path)));
}

std::string GetFileNameWithoutExtension(std::string_view path)
{
    return GetFileName(RemoveExtension(path));
}

std::string GetDirectoryName(std::string_view path)
{
    const std::string trimmed = Trim(path);
    const std::size_t slash = trimmed.find_last_of("/\\");
    if (slash == std::string::npos)
        return {};
    // Drops a run of delimiters as one: "/a//b" gives "/a".
    std::size_t end = slash;
    while (end > 0 && IsDelimiter(trimmed[end - 1]))
        --end;
    // A root keeps its delimiter: "/" and a drive root such as "C:\".
    if (end == 0)
        return trimmed.substr(0, 1);
    if (end == 2 && trimmed[1] == ':')
        return trimmed.substr(0, 3);
    return trimmed.substr(0, end);
}

std::string GetFullPath(std::string_view path)
{
    if (path.empty())
        return {};
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(ToForwardSlashes(path)), error);
    // Without a usable working folder the path comes back as given, with only its delimiters
    // turned.
    if (error)
        return ToForwardSlashes(path);
    return absolute.lexically_normal().string();
}

std::string GetFullPathWithoutExtension(std::string_view path)
{
    if (path.empty())
        return {};
    return GetFullPath(RemoveExtension(path));
}

std::string CombinePath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (name.empty())
        return std::string(folder);
    if (IsDelimiter(name.front()))
        return std::string(name);
    // Neither text is empty from here on, which front() above and back() below rely on.
    std::string result(folder);
    if (!IsDelimiter(result.back()))
        result += '/';
    result.append(name);
    return result;
}

std::string GetExtension(std::string_view path)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string_view::npos)
        return {};
    return std::string(path.substr(dot + 1));
}

std::string RemoveExtension(std::string_view path)
{
    const std::size_t dot = ExtensionDot(path);
    // Without an extension dot is npos, and substr then takes the whole path.
    return std::string(path.substr(0, dot));
}

std::string ChangeExtension(std::string_view path, std::string_view extension)
{
    if (path.empty())
        return {};
    std::string result = RemoveExtension(path);
    if (!extension.empty()) {
        result += '.';
        result.append(extension);
    }
    return result;
}

std::string EnsureExtension(std::string_view path, std::string_view extension)
{
    if (path.empty())
        return {};
    if (extension.empty() || GetExtension(path) == extension)
        return std::string(path);
    std::string result(path);
    result += '.';
    result.append(extension);
    return result;
}

std::string MakeValidFileName(std::string_view text)
{
    static constexpr std::array<const char*, 25> reservedNames{
        "CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM0", "COM1", "COM2", "COM3",
        "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9", "LPT0", "LPT1", "LPT2",
        "LPT3", "LPT4", "LPT5", "LPT6",   "LPT7", "LPT8", "LPT9"};
    std::string result(text);
    const std::string upper = UpperCase(text);
    // The whole text has to equal a reserved name: "con" becomes "_con_", "console" stays.
    const bool reserved = std::any_of(reservedNames.begin(), reservedNames.end(),
                                      [&upper](const char* name) { return upper == name; });
    // "." and ".." would name the folder itself or its parent.
    if (reserved || text == "." || text == "..")
        result = "_" + result + "_";
    for (char& c : result) {
        // As a plain signed char, the bytes of UTF-8 letters would be negative, fall below 0x20
        // and be replaced.
        const auto byte = static_cast<unsigned char>(c);
        // Control characters (a NUL would cut the name short) are as unusable as the nine.
        if (byte < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return result;
}

std::string StepNumberedFileName(std::string_view path, int step)
{
    if (path.empty())
        return {};
    // Tested on the file name: a dot in a folder name does not make a series.
    if (GetFileName(path).find('.') == std::string::npos)
        return std::string(path);
    const std::string extension = GetExtension(path);
    const std::string base = RemoveExtension(path);
    const std::string numberText = GetExtension(base);
    const int number = GetTrailingNumber(numberText);
    const std::size_t width = Utf8Length(numberText);
    // The width follows the old number part, counted in characters: "7" steps to "8", "v5" to
    // "06", and an empty or longer part gets at least three digits.
    const int digits = width == 1 ? 1 : (width == 2 ? 2 : 3);
    // Widened before the addition, so that a number near the end of int cannot overflow.
    const long long stepped = static_cast<long long>(number) + step;
    if (stepped < 0)
        return std::string(path);
    // For 'survey.007.txt' the base is 'survey.007' and the number 7, so a step of 1 joins
    // "survey", "008" and "txt". 'survey.999.txt' grows to 'survey.1000.txt'.
    return RemoveExtension(base) + "." + PadNumber(stepped, digits) + "." + extension;
}

std::string NextNumberedFileName(std::string_view path)
{
    return StepNumberedFileName(path, 1);
}

std::string PreviousNumberedFileName(std::string_view path)
{
    return StepNumberedFileName(path, -1);
}

std::string ToForwardSlashes(std::string_view path)
{
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string GetCanonicalPath(std::string_view path)
{
    if (path.empty())
        return {};
    std::error_code error;
    // Links are resolved in the part of the path that exists and the rest is only normalised, so a
    // file not yet made has an identity too.
    const fs::path canonical = fs::weakly_canonical(fs::path(path), error);
    if (error)
        return fs::path(path).lexically_normal().string();
    return canonical.string();
}

bool IsSameFile(std::string_view first, std::string_view second)
{
    if (first.empty() || second.empty())
        return false;
    // Compares paths, not inodes: two hard links to one file count as two files here, unlike in
    // App::FileIdentity::IsSameFile.
    return GetCanonicalPath(first) == GetCanonicalPath(second);
}

// ---------------------------------------------------------------------------
// Folders and program paths

bool EnsureFolder(std::string_view folder)
{
    if (Trim(folder).empty())
        return false;
    const fs::path path(ToForwardSlashes(folder));
    std::error_code error;
    if (!fs::is_directory(path, error))
        fs::create_directories(path, error);
    // Asks again instead of trusting the creation's result, so a folder that another process made
    // in the meantime counts as success.
    return fs::is_directory(path, error);
}

std::vector<std::string> MissingFolders(std::string_view folder)
{
    std::vector<std::string> missing;
    if (Trim(folder).empty())
        return missing;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(ToForwardSlashes(folder)), error).lexically_normal();
    // "/a/b/" ends in an empty name; without this step the same folder would be listed twice, as
    // "/a/b/" and "/a/b".
    if (!path.has_filename())
        path = path.parent_path();
    // Climbs until something exists or the root, its own parent, is reached. With only "/a" there,
    // "/a/b/c" gives "/a/b/c" and "/a/b". The link itself is looked at, so a dangling link counts
    // as existing.
    while (!path.empty() && path != path.parent_path() &&
           !fs::exists(fs::symlink_status(path, error))) {
        missing.push_back(path.string());
        path = path.parent_path();
    }
    return missing;
}

void RemoveEmptyFolders(const std::vector<std::string>& folders)
{
    // Deepest first matters: a parent is empty only once its child has gone.
    for (const std::string& folder : folders) {
        std::error_code error;
        // A link to a folder is left alone. Should a file arrive after this check, the removal
        // fails, as the system removes only empty folders.
        if (fs::is_directory(fs::symlink_status(folder, error)) && fs::is_empty(folder, error) && !error)
            fs::remove(folder, error);
    }
}

std::string GetProgramPath()
{
    std::error_code error;
    // Linux keeps this link to the running executable. When it cannot be read, the program's name
    // and folder come out empty too.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

std::string GetProgramName()
{
    return GetFileNameWithoutExtension(GetProgramPath());
}

std::string GetProgramFolder()
{
    return GetDirectoryName(GetProgramPath());
}

std::string GetHomePath()
{
    // A variable set to nothing counts as not set.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0')
        return dataHome;
    const char* home = std::getenv("HOME");
    // Without HOME the folder lies below the working folder, "./.local/share".
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.local/share";
}

std::string GetConfigHome()
{
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome != nullptr && *configHome != '\0')
        return configHome;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

std::string GetUserDataFolder(std::string_view subPath)
{
    // Only builds the text; the folder may still have to be made with EnsureFolder.
    return GetHomePath() + "/Vorn/" + std::string(subPath);
}

std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern)
{
    std::vector<std::string> names;
    // Matched as a real pattern, "*.*" would ask for a dot and miss names such as "README".
    const bool everything = pattern == "*.*" || pattern == "*";
    std::error_code error;
    fs::directory_iterator entries(fs::path(ToForwardSlashes(folder)), error);
    if (error)
        return names;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (everything || MatchesPattern(name, pattern))
            names.push_back(std::move(name));
    }
    // The system lists entries in no set order. The sort is by byte, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------
// Files on C streams

void StripToFileName(std::string& path)
{
    path = GetFileNameWithoutExtension(path);
}

std::FILE* OpenCFileNarrow(const std::string& path, const char* mode)
{
    if (path.empty() || mode == nullptr || *mode == '\0')
        return nullptr;
    // Covers "r+" as well. The other modes go straight to fopen, which may create the file.
    if (mode[0] == 'r') {
        std::error_code error;
        if (!fs::exists(fs::path(path), error))
            return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

std::FILE* OpenCFile(std::string_view path, std::string_view mode)
{
    // The temporary string supplies the closing NUL that a string_view may lack, and lives until
    // the call returns.
    return OpenCFileNarrow(ToForwardSlashes(path), std::string(mode).c_str());
}

void CloseCFile(std::FILE*& file)
{
    if (file != nullptr)
        std::fclose(file);
    // Nulled through the reference, so a second call on the same variable does nothing.
    file = nullptr;
}

std::int64_t GetOpenFileSize(std::FILE* file)
{
    if (file == nullptr)
        return 0;
    const off_t position = ftello(file);
    // A pipe has no position and ends here. On a file the seek first flushes buffered writes, so
    // they count in the size.
    if (position < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(file);
    fseeko(file, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::int64_t>(size);
}

std::int64_t GetFileSize(std::string_view path)
{
    std::error_code error;
    const fs::path file(ToForwardSlashes(path));
    // Keeps folders and devices out. An empty file gives 0 as well; where the difference matters,
    // GetFileStamp reports -1 for a missing one.
    if (!fs::is_regular_file(file, error))
        return 0;
    const auto size = fs::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

FileStamp GetFileStamp(std::string_view path)
{
    struct stat status {};
    // The default stamp has size -1, so IsKnown() is false for it.
    if (path.empty() || ::stat(ToForwardSlashes(path).c_str(), &status) != 0)
        return {};
    constexpr std::int64_t NanosecondsPerSecond = 1000000000;
    // 2 seconds and 5 nanoseconds become 2000000005. The values fill FileStamp in the order its
    // fields are declared.
    return {static_cast<std::int64_t>(status.st_mtim.tv_sec) * NanosecondsPerSecond + status.st_mtim.tv_nsec,
            static_cast<std::int64_t>(status.st_size)};
}

// ---------------------------------------------------------------------------
// Failures

std::string SystemErrorText(int errorNumber)
{
    // std::error_code's message is strerror's text without strerror's shared buffer.
    return std::error_code(errorNumber, std::generic_category()).message();
}

std::string FileFailureText(std::string_view what, std::string_view path, int errorNumber)
{
    std::string text = std::string(what) + ": " + std::string(path);
    if (errorNumber != 0)
        text += ": " + SystemErrorText(errorNumber);
    return text;
}

std::string NonRegularFileFault(std::string_view what, std::string_view path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A path that cannot be examined counts as not existing here, which leaves the reason to the
    // open that follows.
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return {};
    if (std::filesystem::is_directory(status))
        return FileFailureText(what, path, EISDIR);
    return std::string(what) + ": " + std::string(path) + ": not a regular file";
}

namespace {

bool WriteWhole(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // The system may take only part of the bytes, so each round continues after those already
        // written.
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could turn for ever without progress.
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

int ReplaceFileWhole(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target = path;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    static std::atomic<unsigned> serial{0};
    // The process id and counter keep processes and threads apart, as in "a.txt.tmp1234-0". It
    // must lie beside the target, since a rename cannot cross file systems.
    const std::string temporary = target.string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                  std::to_string(serial.fetch_add(1));
    // Created with the usual mode (the umask applies) unless the old file gives its own.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Returns without the unlink below: with O_EXCL a file already of that name is not ours to
    // remove.
    if (descriptor < 0)
        return errno;
    int failure = 0;
    if (existed) {
        // Set explicitly, because the umask would have taken bits from a mode given to open.
        if (::fchmod(descriptor, old.st_mode & 07777) != 0)
            failure = errno;
        // Keeping the group is a courtesy the system may refuse (not a member).
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
    // A write that takes nothing may set no errno; EIO keeps the failure from being returned as 0,
    // which means success.
    if (failure == 0 && !WriteWhole(descriptor, bytes))
        failure = errno != 0 ? errno : EIO;
    // Has to come before the rename, or a power cut could leave the new name on incomplete
    // content.
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    // Closes after a failure too, but lets the first failure stand as the one reported.
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    // The single step at which readers change from the old content to the new.
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    // The target has not been touched in this case; only the temporary file has to go.
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The rename itself lasts once the folder is on the disk too.
    SyncFolder(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    return 0;
}

// Done as far as the system allows and without a result: by then ReplaceFileWhole has the new file
// in place and reports success either way.
void SyncFolder(const std::string& folder)
{
    // Reading is enough to flush a folder, and O_DIRECTORY refuses anything else at the path.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

std::string GetFolderIdentity(const std::string& path)
{
    const App::FileIdentity identity = App::FileIdentity::Of(path, true);
    // A plain file at the path gives the same empty text as nothing at all. FileLock takes this
    // text when it locks and compares it later, reading an empty one as nothing to compare.
    return identity.kind == App::FileIdentity::Kind::Folder ? identity.MarkText() : std::string();
}

}  // namespace Utils
