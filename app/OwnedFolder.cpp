#include "app/OwnedFolder.h"

#include "app/FileUtils.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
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

// The process id of a folder name "<prefix><host>-<pid>-…"; 0 when the name is
// not one of this host's folders of that prefix.
pid_t OwnerOf(const std::string& name, const std::string& prefix, const std::string& host)
{
    const std::string start = prefix + host + "-";
    if (name.compare(0, start.size(), start) != 0)
        return 0;
    const char* first = name.data() + start.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == last || *end != '-' || pid <= 0)
        return 0;
    return pid;
}

bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

OwnedFolder::OwnedFolder(const std::string& parent, const std::string& prefix)
{
    std::string pattern =
        (fs::path(parent) / (prefix + HostName() + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        path = pattern;
    else
        errorText = Utils::FileFailureText("Cannot create folder", pattern, errno);
}

OwnedFolder::~OwnedFolder() { Remove(); }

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

std::vector<std::string> OwnedFolder::FindStale(const std::string& parent, const std::string& prefix)
{
    const std::string host = HostName();
    std::error_code code;
    std::vector<std::string> stale;
    for (fs::directory_iterator entry(parent, code), end; !code && entry != end; entry.increment(code)) {
        const pid_t owner = OwnerOf(entry->path().filename().string(), prefix, host);
        if (owner != 0 && owner != ::getpid() && !IsRunning(owner) && entry->is_directory(code))
            stale.push_back(entry->path().string());
    }
    return stale;
}

void OwnedFolder::RemoveStale(const std::string& parent, const std::string& prefix)
{
    std::error_code code;
    for (const std::string& folder : FindStale(parent, prefix))
        fs::remove_all(folder, code);
}

}  // namespace App
