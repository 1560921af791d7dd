#pragma once
// Fixtures the test programs share: scratch folders made and removed by the test, folders made unremovable,
// whole-file reads and writes, a shell command's output, file times set by the test, environment variables set
// for one test, and the decimal-comma locale a Qt program runs in.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace TestSupport {

// The file's bytes as they are on disk; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the shell command prints on its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
            output.append(block, n);
        ::pclose(pipe);
    }
    return output;
}

// Every regular file of a folder by name, with its bytes; hidden ones (names
// starting with ".") only when asked for.
inline std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder, bool hiddenToo = false)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if ((hiddenToo || name[0] != '.') && entry.is_regular_file())
            files[name] = ReadFile(entry.path());
    }
    return files;
}

// Every regular file under the folder, by its path relative to it ("/" between
// its parts), and its size; links are never followed, nor listed.
inline std::map<std::string, std::uintmax_t> RealFilesUnder(const std::filesystem::path& folder)
{
    std::map<std::string, std::uintmax_t> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::file_status status = it->symlink_status(error);
        if (std::filesystem::is_regular_file(status))
            files[std::filesystem::relative(it->path(), folder).generic_string()] = it->file_size(error);
    }
    return files;
}

// SQLite's own text of a whole store (the sqlite3 shell's .dump), with its
// error text when it cannot read it.
inline std::string StoreDump(const std::filesystem::path& store)
{
    return CommandOutput("sqlite3 -readonly '" + store.string() + "' .dump 2>&1");
}

// Writes the bytes as they are (no line-end translation), replacing the file.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Sets the file's access and modification times to the local date and time (month 1..12),
// as if it had last been written then. 0 when done, as utimensat returns.
inline int SetFileLocalTime(const std::string& path, int year, int month, int day, int hour,
                            int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A fresh folder under the system temporary folder, removed with everything in it when
// the object goes; entries a test made read-only are made writable first so that they go too.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "korvatel-test")
        : path_(std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// A folder whose entries cannot be removed or added while the object lives, as
// a folder made read-only or immutable for a moment: immutable for root (whom
// a mode does not stop), without write permission otherwise. IsMade is false
// where the system refuses it (chattr on a file system without the flag).
class Unremovable {
public:
    explicit Unremovable(const std::filesystem::path& folder) : folder_(folder)
    {
        const std::string command = ::geteuid() == 0 ? "chattr +i '" + folder.string() + "' 2>/dev/null"
                                                     : "chmod a-w '" + folder.string() + "'";
        made_ = std::system(command.c_str()) == 0;
    }
    ~Unremovable() { Lift(); }
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;
    void Lift()
    {
        if (!made_)
            return;
        const std::string command = ::geteuid() == 0 ? "chattr -i '" + folder_.string() + "'"
                                                     : "chmod u+w '" + folder_.string() + "'";
        made_ = std::system(command.c_str()) != 0;
    }
    bool IsMade() const { return made_; }
    // The system's words for a removal it refuses so.
    static std::string RefusalText() { return ::geteuid() == 0 ? "Operation not permitted" : "Permission denied"; }

private:
    std::filesystem::path folder_;
    bool made_ = false;
};

// A test fixture with a fresh folder of its own for every test, named after the test.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("korvatel_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        // Parameterised tests have "/" in their names.
        std::replace(name.begin(), name.end(), '/', '_');
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    // Writes the bytes to the named file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        WriteFile(folder / name, bytes);
        return PathOf(name);
    }

    std::filesystem::path folder;
};

// An environment variable set (or, with a null value, removed) for the life of the object;
// its previous value, or its absence, comes back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        const char* previous = std::getenv(name);
        hadPrevious_ = previous != nullptr;
        previous_ = hadPrevious_ ? previous : "";
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (hadPrevious_)
            ::setenv(name_.c_str(), previous_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool hadPrevious_ = false;
    std::string previous_;
};

// The process in a decimal-comma locale for the life of the object, as a Qt program is
// after setlocale(LC_ALL, "") for a German user; the previous locale comes back after.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current != nullptr ? current : "C";
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the locale is not installed; the process locale is then unchanged.
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace TestSupport
