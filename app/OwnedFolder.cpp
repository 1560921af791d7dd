#include "app/OwnedFolder.h"

#include "app/FileUtils.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace App {

namespace fs = std::filesystem;

namespace {

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    // The name goes into a file name: a "-" would part it from the process id.
    std::string host = name;
    for (char& c : host)
        if (c == '-' || c == '/')
            c = '_';
    return host;
}

// The start of the system's boot id; empty where the system does not tell it.
const std::string& BootMark()
{
    static const std::string mark = [] {
        std::ifstream file("/proc/sys/kernel/random/boot_id");
        std::string id;
        std::getline(file, id);
        std::string hex;
        for (const char c : id) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
            if (hex.size() == 8)
                break;
        }
        return hex;
    }();
    return mark;
}

// A process's start time in clock ticks since the boot; empty when unknown.
std::string StartMark(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    // The command name (the second field) may hold spaces: the fields after its ")".
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::string();
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int number = 3; fields >> field; ++number)
        if (number == 22)
            return field.find_first_not_of("0123456789") == std::string::npos ? field : std::string();
    return std::string();
}

// "<pid>.<boot>.<start>" of this process, or "<pid>" where the marks are unknown.
std::string OwnerMark()
{
    const std::string pid = std::to_string(::getpid());
    const std::string start = StartMark(::getpid());
    if (BootMark().empty() || start.empty())
        return pid;
    return pid + "." + BootMark() + "." + start;
}

struct Owner {
    std::string host;
    pid_t pid = 0;
    std::string boot;   // empty: a name without the marks
    std::string start;
};

// The owner of a folder name "<prefix><host>-<pid>[.<boot>.<start>]-…"; false
// when the name is not one of that prefix.
bool ParseOwner(const std::string& name, const std::string& prefix, Owner& owner)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::size_t hostEnd = name.find('-', prefix.size());
    if (hostEnd == std::string::npos || hostEnd == prefix.size())
        return false;
    owner.host = name.substr(prefix.size(), hostEnd - prefix.size());
    const char* first = name.data() + hostEnd + 1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, owner.pid);
    if (error != std::errc() || end == last || owner.pid <= 0)
        return false;
    if (*end == '-')
        return true;
    if (*end != '.')
        return false;
    const std::size_t marksEnd = name.find('-', static_cast<std::size_t>(end - name.data()));
    const std::size_t dot = name.find('.', static_cast<std::size_t>(end - name.data()) + 1);
    if (marksEnd == std::string::npos || dot == std::string::npos || dot > marksEnd)
        return false;
    owner.boot = name.substr(static_cast<std::size_t>(end - name.data()) + 1,
                             dot - static_cast<std::size_t>(end - name.data()) - 1);
    owner.start = name.substr(dot + 1, marksEnd - dot - 1);
    return !owner.boot.empty() && !owner.start.empty();
}

// Whether the process that made a folder of this host still runs: its id alive
// and, where the name has them, the same boot and the same start time (an id
// alive in another boot or started later is another process).
bool IsRunning(const Owner& owner)
{
    if (::kill(owner.pid, 0) != 0 && errno == ESRCH)
        return false;
    if (owner.boot.empty() || BootMark().empty())
        return true;
    if (owner.boot != BootMark())
        return false;
    const std::string start = StartMark(owner.pid);
    return start.empty() || start == owner.start;
}

}  // namespace

OwnedFolder::OwnedFolder(const std::string& parent, const std::string& prefix)
{
    std::string pattern =
        (fs::path(parent) / (prefix + HostName() + "-" + OwnerMark() + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        path = pattern;
    else
        errorText = Utils::FileFailureText("Cannot create folder", pattern, errno);
}

OwnedFolder::~OwnedFolder() { Remove(); }

namespace {

std::mutex setAsideLock;
// Never destroyed: a removal on its thread may outlast main.
std::vector<std::string>& SetAside()
{
    static auto* folders = new std::vector<std::string>;
    return *folders;
}

}  // namespace

std::uintmax_t OwnedFolder::BytesUnder(const std::string& path)
{
    std::error_code error;
    if (fs::is_regular_file(path, error))
        return fs::file_size(path, error);
    std::uintmax_t bytes = 0;
    for (fs::recursive_directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code failed;
        const std::uintmax_t size = entry->is_regular_file(failed) ? entry->file_size(failed) : 0;
        if (!failed)
            bytes += size;
    }
    return bytes;
}

void OwnedFolder::RemoveAfterward(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(setAsideLock);
    SetAside().push_back(path);
}

void OwnedFolder::RemoveSetAside(bool onThread)
{
    std::vector<std::string> folders;
    {
        const std::lock_guard<std::mutex> lock(setAsideLock);
        folders.swap(SetAside());
    }
    if (folders.empty())
        return;
    const auto remove = [folders] {
        for (const std::string& folder : folders) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    };
    if (onThread) {
        try {
            std::thread(remove).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: removed here.
        }
    }
    remove();
}

void OwnedFolder::Remove()
{
    if (path.empty())
        return;
    std::error_code error;
    fs::remove_all(path, error);
    path.clear();
}

bool OwnedFolder::MoveFilesInto(const std::string& target, std::string& error) const
{
    std::vector<fs::path> files;
    std::error_code code;
    for (fs::directory_iterator entry(path, code), end; !code && entry != end; entry.increment(code))
        files.push_back(entry->path().filename());
    if (code) {
        error = Utils::FileFailureText("Cannot read folder", path, code.value());
        return false;
    }
    // Checked before the first rename: no set of files is left half moved by a
    // name that a rename can never take.
    for (const fs::path& name : files) {
        const fs::path destination = fs::path(target) / name;
        if (fs::is_directory(fs::symlink_status(destination, code))) {
            error = Utils::FileFailureText("Cannot write file", destination.string(), EISDIR);
            return false;
        }
    }
    for (const fs::path& name : files) {
        const fs::path destination = fs::path(target) / name;
        if (std::rename((fs::path(path) / name).c_str(), destination.c_str()) != 0) {
            error = Utils::FileFailureText("Cannot write file", destination.string(), errno);
            return false;
        }
    }
    return true;
}

std::vector<std::string> OwnedFolder::FindStale(const std::string& parent, const std::string& prefix,
                                                bool otherHosts)
{
    const std::string host = HostName();
    std::error_code code;
    std::vector<std::string> stale;
    for (fs::directory_iterator entry(parent, code), end; !code && entry != end; entry.increment(code)) {
        Owner owner;
        if (!ParseOwner(entry->path().filename().string(), prefix, owner))
            continue;
        const bool ended = owner.host == host ? !IsRunning(owner) : otherHosts;
        std::error_code kind;
        if (ended && entry->is_directory(kind))
            stale.push_back(entry->path().string());
    }
    return stale;
}

std::vector<std::string> OwnedFolder::FindUnmarked(const std::string& parent, const std::string& prefix)
{
    std::error_code code;
    std::vector<std::string> found;
    for (fs::directory_iterator entry(parent, code), end; !code && entry != end; entry.increment(code)) {
        Owner owner;
        std::error_code kind;
        if (ParseOwner(entry->path().filename().string(), prefix, owner) && owner.boot.empty() &&
            entry->is_directory(kind))
            found.push_back(entry->path().string());
    }
    return found;
}

void OwnedFolder::RemoveStale(const std::string& parent, const std::string& prefix)
{
    std::error_code code;
    for (const std::string& folder : FindStale(parent, prefix))
        fs::remove_all(folder, code);
}

}  // namespace App
